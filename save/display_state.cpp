#include "save/display_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "runtime/clip.h"
#include "save/clip_paths.h"
#include "save/record_table.h"
#include "save/save_game.h"
#include "save/slot.h"
#include "save/value_codec.h"
#include "scene/game_scene.h"

namespace eng {
namespace {

constexpr int kMaxDirectChildren = 999;  // the count is read as exactly three digits
constexpr const char* kRoomKey = "SCENE";
constexpr std::string_view kStateNameSeparators[] = {"%", "$", "\r", "\n"};
constexpr std::string_view kPropertySeparators[] = {"%", "|", "@", "\r", "\n"};
// The same separators' characters, each separator being one.
constexpr std::string_view kStateNameChars = "%$\r\n";
constexpr std::string_view kPropertyChars = "%|@\r\n";

char KindLetter(rt::NodeKind kind) {
  switch (kind) {
    case rt::NodeKind::Clip:
      return 'M';
    case rt::NodeKind::Shape:
      return 'S';
    case rt::NodeKind::Button:
      return 'B';
    case rt::NodeKind::Text:
      return 'T';
    case rt::NodeKind::Container:
      return 'P';
  }
  return 'P';
}

// The bounds whose width and height a clip's `Width` and `Height` give, found once for both.
rt::Rect SizeBounds(const rt::Node& n) {
  return n.Parent() ? n.GetBounds(n.Parent()) : n.LocalTransform().Apply(n.GetBounds(&n));
}

// The walk descends into clips and containers; a button's states are its own.
bool IsContainer(const rt::Node& n) {
  return n.Kind() == rt::NodeKind::Clip || n.Kind() == rt::NodeKind::Container;
}

// The first of the one-character separators that the text holds, or "": the text, which
// mostly holds none, is looked through once for any of their characters.
std::string_view FindCharSeparator(std::string_view text,
                                   std::span<const std::string_view> separators,
                                   std::string_view chars) {
  return text.find_first_of(chars) == std::string_view::npos ? std::string_view()
                                                             : FindSeparator(text, separators);
}

// The first `N` pieces of a text cut at a one-character separator, and how many pieces it
// has in all: a line's parts, read without a list made for each line.
template <size_t N>
struct Pieces {
  std::array<std::string_view, N> At{};
  size_t Count = 0;
  size_t size() const { return Count; }
  std::string_view operator[](size_t k) const { return At[k]; }
};
template <size_t N>
Pieces<N> SplitAt(std::string_view text, char sep) {
  Pieces<N> pieces;
  for (size_t start = 0;;) {
    const size_t at = text.find(sep, start);
    if (pieces.Count < N)
      pieces.At[pieces.Count] = text.substr(start, at == std::string_view::npos ? at : at - start);
    ++pieces.Count;
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

// A clip line's parts (depth, name, index, kind, values) and a values part's numbers.
using LineParts = Pieces<5>;
using ValueParts = Pieces<10>;

std::vector<std::string_view> Split(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + sep.size();
  }
}

std::optional<double> Finite(std::string_view text) {
  const double n = rt::TextToNumber(text);
  return std::isfinite(n) ? std::optional<double>(n) : std::nullopt;
}

// ---------------------------------------------------------------- writing the display state

class StateWriter {
 public:
  StateWriter(Engine& e, std::string& out) : e_(e), out_(out) {}

  int Walk(rt::Node& container, int depth) {
    for (int k = container.NumChildren() - 1; k >= 0; --k) {
      rt::Node* child = container.ChildAt(k);
      if (!child) continue;
      if (int r = Line(*child, k, depth); r != kSaved) return r;
      if (IsContainer(*child))
        if (int r = Walk(*child, depth + 1); r != kSaved) return r;
    }
    return kSaved;
  }

 private:
  int Line(rt::Node& child, int index, int depth) {
    const std::string& name = child.Name;
    if (std::string_view sep = FindCharSeparator(name, kStateNameSeparators, kStateNameChars);
        !sep.empty())
      return CannotSave(e_, "the clip " + DotPathOf(&child, e_.Player.Root()),
                        "its name holds " + SeparatorName(sep)),
             kSaveWriteFailed;
    const char kind = KindLetter(child.Kind());
    const bool signature = depth == 0 && name == "mcGraph";
    rt::AppendNumberText(out_, depth);
    out_ += '%';
    out_ += signature ? ClipSignature(child) : name;
    out_ += '%';
    rt::AppendNumberText(out_, index);
    out_ += '%';
    out_ += kind;
    if (kind == 'M') {
      if (name.starts_with("mc")) {
        Values(*child.AsClip(), depth);
      } else if (!name.starts_with("instance") && !name.starts_with("btn")) {
        Log(e_, "FATAL ERROR ... HAY UN MOVIE QUE TIENE NOMBRE PERO NO COMIENZA CON MC " +
                    DotPathOf(&child, e_.Player.Root()) + " CAMBIAR NOMBRE!!!!!!!!!!!!!!!");
        StopEngine(e_);
        return kSaveAuthoringError;
      }
    }
    out_ += Engine::LineSeparator;
    return kSaved;
  }

  void Values(const rt::Clip& clip, int depth) {
    out_ += '%';
    rt::AppendNumberText(out_, clip.CurrentFrame());
    out_ += clip.Visible ? "$1$" : "$0$";
    rt::AppendNumberText(out_, clip.Alpha);
    if (depth != 0) return;
    // Our clips do not rotate.
    const rt::Rect size = SizeBounds(clip);
    for (double v : {size.Height, 0.0, clip.ScaleX, clip.ScaleY, size.Width, clip.X, clip.Y}) {
      out_ += '$';
      rt::AppendNumberText(out_, v);
    }
  }

  Engine& e_;
  std::string& out_;
};

// ---------------------------------------------------------------- reading the display state

class StateReader {
 public:
  StateReader(Engine& e, GameScene& scene, std::string_view entry)
      : e_(e), room_(*scene.Movie), scene_(scene), entry_(entry) {
    parents_.push_back(&room_);
  }

  bool Read(std::string_view text) {
    if (text.size() < 3 || !IsDigits(text.substr(0, 3)))
      return NotFit(e_, entry_, "", "it does not begin with the room's three-digit count");
    const int saved = std::stoi(std::string(text.substr(0, 3)));
    if (saved != room_.NumChildren()) {
      Log(e_, "Cantidad grabado movies=" + std::string(text.substr(0, 3)));
      Log(e_, "Cantidad actual numChildren=" + std::to_string(room_.NumChildren()));
      Log(e_, "La cantidad grabada de Movies de la escena :" + scene_.Name +
                  " no coincide con la cantidad de Movies de la escena en el juego "
                  "actual!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
      return NotFit(e_, entry_, "",
                    "the save counts " + std::to_string(saved) +
                        " children of the room, the game " + std::to_string(room_.NumChildren()));
    }
    const std::vector<std::string_view> lines = Split(text.substr(3), Engine::LineSeparator);
    if (!Arrange(lines)) return false;
    for (std::string_view line : lines) {
      if (line.empty()) continue;
      if (sawRoom_) return NotFit(e_, entry_, "", "a line after the room's own line");
      if (!(line.starts_with("-1%") ? RoomLine(line) : ChildLine(line))) return false;
    }
    return sawRoom_ || NotFit(e_, entry_, "", "the room's own line is missing");
  }

 private:
  static bool IsDigits(std::string_view s) {
    for (char c : s)
      if (c < '0' || c > '9') return false;
    return true;
  }

  // The room's children put in their saved order before any line is replayed: the named
  // top-level clips at their saved indices, the others in their present order in the
  // places left. Moving each named clip as its line comes would shift the children below
  // it, and the lines that find an unnamed child by its index would find another one.
  bool Arrange(const std::vector<std::string_view>& lines) {
    const int count = room_.NumChildren();
    std::vector<rt::Node*> order(static_cast<size_t>(count), nullptr);
    std::vector<const rt::Node*> placed;
    for (std::string_view line : lines) {
      const LineParts parts = SplitAt<5>(line, '%');
      if (parts.size() < 4 || parts[0] != "0" || parts[3] != "M" || !parts[1].starts_with("mc") ||
          parts[1].find(Engine::SignatureSeparator) != std::string_view::npos)
        continue;
      rt::Node* clip = room_.ChildByName(parts[1]);
      const std::optional<int> index = WholeIn(parts[2], 0, std::numeric_limits<int>::max());
      if (!clip || !index) continue;  // the line's own reading names the misfit
      if (*index >= count)
        return NotFit(e_, entry_, parts[1],
                      "its saved index " + std::to_string(*index) + " is beyond the room's " +
                          std::to_string(count) + " children");
      rt::Node*& slot = order[static_cast<size_t>(*index)];
      if (slot || std::find(placed.begin(), placed.end(), clip) != placed.end())
        return NotFit(e_, entry_, parts[1],
                      "two top-level clips share the saved index " + std::to_string(*index));
      slot = clip;
      placed.push_back(clip);
    }
    size_t next = 0;
    for (int k = 0; k < count; ++k) {
      rt::Node* child = room_.ChildAt(k);
      if (std::find(placed.begin(), placed.end(), child) != placed.end()) continue;
      while (order[next]) ++next;
      order[next] = child;
    }
    for (int k = 0; k < count; ++k) room_.SetChildIndex(order[static_cast<size_t>(k)], k);
    return true;
  }

  bool WrongKind(std::string_view line) {
    return NotFit(e_, entry_, "", "a line of the wrong kind: " + std::string(line));
  }

  void ApplyPending() {
    if (!pending_) return;
    pending_->ScaleX = pendingValues_[0];
    pending_->ScaleY = pendingValues_[1];
    pending_->X = pendingValues_[2];
    pending_->Y = pendingValues_[3];
    pending_ = nullptr;
  }

  // Numbers of a values part, the ones at `wanted` positions (six at most); nothing when one
  // is missing or not a number.
  static std::optional<std::array<double, 6>> Numbers(const ValueParts& parts,
                                                      std::initializer_list<size_t> wanted) {
    std::array<double, 6> out{};
    size_t at = 0;
    for (size_t k : wanted) {
      if (k >= parts.size()) return std::nullopt;
      std::optional<double> n = Finite(parts[k]);
      if (!n) return std::nullopt;
      out[at++] = *n;
    }
    return out;
  }

  bool RoomLine(std::string_view line) {
    const ValueParts values = SplitAt<10>(line.substr(3), '$');
    // visible $ alpha $ height $ scaleX $ scaleY $ width $ x $ y; height and width unapplied
    const auto n = Numbers(values, {1, 3, 4, 6, 7});
    if (!n) return WrongKind(line);
    ApplyPending();
    room_.Visible = values[0] == "1";
    room_.Alpha = (*n)[0];
    room_.ScaleX = (*n)[1];
    room_.ScaleY = (*n)[2];
    room_.X = (*n)[3];
    room_.Y = (*n)[4];
    sawRoom_ = true;
    return true;
  }

  bool ChildLine(std::string_view line) {
    const LineParts parts = SplitAt<5>(line, '%');
    if (parts.size() < 4) return WrongKind(line);
    const std::optional<int> depth = WholeIn(parts[0], 0, static_cast<int>(parents_.size()) - 1);
    const std::optional<int> index = WholeIn(parts[2], 0, std::numeric_limits<int>::max());
    if (!depth || !index || parts[3].size() != 1) return WrongKind(line);
    const std::string_view name = parts[1];
    const bool bySignature = name.find(Engine::SignatureSeparator) != std::string_view::npos;
    const bool named = parts[3] == "M" && name.starts_with("mc");
    rt::Node* parent = parents_[*depth];
    if (*depth == 0) ApplyPending();

    rt::Node* found = nullptr;
    if (bySignature) {
      found = parent ? FindChildBySignature(e_, *parent, name) : nullptr;
    } else if (named && *depth == 0) {
      found = room_.ChildByName(name);
      if (!found) return NotFit(e_, entry_, name, "the room has no such clip");
      if (*index >= room_.NumChildren())
        return NotFit(e_, entry_, name,
                      "its saved index " + std::to_string(*index) + " is beyond the room's " +
                          std::to_string(room_.NumChildren()) + " children");
      room_.SetChildIndex(found, *index);
    } else {
      found = parent && *index < parent->NumChildren() ? parent->ChildAt(*index) : nullptr;
      if (!found) Log(e_, "ChilNotFound=true");
    }
    // What lies below an object that was not found is not found either.
    parents_.resize(static_cast<size_t>(*depth) + 2);
    parents_[*depth + 1] = found && IsContainer(*found) ? found : nullptr;
    if (!found || !named || bySignature) return true;

    rt::Clip* clip = found->AsClip();
    const ValueParts values = parts.size() > 4 ? SplitAt<10>(parts[4], '$') : ValueParts{};
    // frame $ visible $ alpha, and at depth 0 $ height $ rotation $ scaleX $ scaleY $
    // width $ x $ y, of which height, rotation and width are not applied
    const auto n = *depth == 0 ? Numbers(values, {0, 2, 5, 6, 8, 9}) : Numbers(values, {0, 2});
    if (!clip || !n || (*n)[0] < 1 || (*n)[0] != std::floor((*n)[0])) return WrongKind(line);
    // The frame's guarded actions do not run while the game is loading.
    clip->GotoAndStop(static_cast<int>(std::min((*n)[0], 1e9)));
    clip->Visible = values[1] == "1";
    clip->Alpha = (*n)[1];
    if (*depth == 0) {
      pending_ = clip;
      pendingValues_ = {(*n)[2], (*n)[3], (*n)[4], (*n)[5]};
    }
    return true;
  }

  Engine& e_;
  rt::Node& room_;
  GameScene& scene_;
  std::string_view entry_;
  std::vector<rt::Node*> parents_;  // by depth; null below an object not found
  rt::Node* pending_ = nullptr;     // a top-level clip whose transform waits
  std::array<double, 4> pendingValues_{};
  bool sawRoom_ = false;
};

// ---------------------------------------------------------------- run-time properties

// The properties part of a clip's line ("" for none) appended; false (logged, what was
// appended taken back) when one cannot be written. `entry` and `key` name the clip in a log line.
bool AppendProperties(Engine& e, const rt::Node& clip, std::string_view entry, std::string_view key,
                      std::string& out) {
  const size_t start = out.size();
  auto where = [&](std::string_view name) {
    return std::string(entry) + " " + std::string(key) + " " + std::string(name);
  };
  for (const std::string& name : clip.PropNames()) {
    const SavedValue v = FromRtValue(e, clip.GetProp(name));
    if (rt::Node* const* n = v.Get<rt::Node*>();
        n && *n && ((*n)->Kind() == rt::NodeKind::Text || (*n)->Kind() == rt::NodeKind::Button) &&
        (*n)->Name != name) {
      Log(e, "WARNING: " + where(name) +
                 " is not saved: a text field or button reads back as another kind");
      continue;
    }
    const size_t at = out.size();
    out += name;
    out += '%';
    const size_t value = out.size();
    AppendValueText(e, out, v, name);
    const std::string_view text = std::string_view(out).substr(value);
    if (text == kDesignVerdict || text == kFunctionVerdict || text == kErrorVerdict) {
      out.resize(at);
      continue;
    }
    std::string_view sep = FindCharSeparator(name, kPropertySeparators, kPropertyChars);
    if (sep.empty()) sep = FindCharSeparator(text.substr(2), kPropertySeparators, kPropertyChars);
    if (!sep.empty()) {
      out.resize(start);
      return CannotSave(e, where(name), "its text holds " + SeparatorName(sep));
    }
    out += '|';
  }
  return true;
}

// The run-time properties of the room's clips, a line per clip that has any: its dot path
// from the room, "@" and its properties.
class DynVarWriter {
 public:
  DynVarWriter(Engine& e, std::string_view entry, std::string& out)
      : e_(e), entry_(entry), out_(out) {}

  // `path` is the container's dot path, extended and restored for each child.
  bool Walk(const rt::Node& container, std::string& path) {
    const size_t length = path.size();
    for (int k = container.NumChildren() - 1; k >= 0; --k) {
      const rt::Node* child = container.ChildAt(k);
      if (!child) continue;
      if (length > 0) path += '.';
      path += child->Name;
      const bool ok = (child->Kind() != rt::NodeKind::Clip || !child->Name.starts_with("mc") ||
                       Line(*child, path)) &&
                      (!IsContainer(*child) || Walk(*child, path));
      path.resize(length);
      if (!ok) return false;
    }
    return true;
  }

  bool Line(const rt::Node& clip, std::string_view key) {
    if (std::string_view sep = FindCharSeparator(key, kPropertySeparators, kPropertyChars);
        !sep.empty())
      return CannotSave(e_, std::string(entry_) + " " + std::string(key),
                        "its path holds " + SeparatorName(sep));
    const size_t start = out_.size();
    out_ += key;
    out_ += '@';
    const size_t props = out_.size();
    if (!AppendProperties(e_, clip, entry_, key, out_)) {
      out_.resize(start);
      return false;
    }
    if (out_.size() == props) {
      out_.resize(start);
      return true;
    }
    out_ += Engine::LineSeparator;
    return true;
  }

 private:
  Engine& e_;
  std::string_view entry_;
  std::string& out_;
};

bool LoadProperties(Engine& e, std::string_view entry, std::string_view key, rt::Node& target,
                    std::string_view props) {
  for (size_t start = 0, end = 0; end != std::string_view::npos; start = end + 1) {
    end = props.find('|', start);
    const std::string_view piece =
        props.substr(start, end == std::string_view::npos ? end : end - start);
    if (piece.empty()) continue;
    // The save refuses a property whose name or text holds a line break.
    if (HoldsLoneLineBreak(piece))
      return NotFit(e, entry, key, "a property holds a line break, which no save writes");
    // name % letter % value text; anything after a third % is not part of the value.
    const Pieces<3> parts = SplitAt<3>(piece, '%');
    if (parts.size() < 2 || parts[0].empty())
      return NotFit(e, entry, key, "a property of the wrong kind: " + std::string(piece));
    // The value's text is the piece's own from its letter on, but for a piece that lacks its
    // second %, which the value gets.
    const std::string_view rest = piece.substr(parts[0].size() + 1);
    std::string lacking;
    std::string_view value;
    if (parts.size() > 2)
      value = rest.substr(0, parts[1].size() + 1 + parts[2].size());
    else
      value = lacking = std::string(rest) + "%";
    if (value.starts_with("S%")) {  // a text, the most: made once, as the property's own
      target.SetProp(parts[0], rt::Value(std::string(value.substr(2))));
      continue;
    }
    const SavedValue v = StringToValue(e, value);
    if (v.IsBadRef())
      return NotFit(e, entry, std::string(key) + " " + std::string(parts[0]),
                    "a reference to nothing: " + std::string(value));
    if (v.Get<std::shared_ptr<SavedList>>()) {
      Log(e, "WARNING: " + std::string(entry) + " " + std::string(key) + " " +
                 std::string(parts[0]) + " holds a list, which no clip property can; skipped");
      continue;
    }
    target.SetProp(parts[0], ToRtValue(e, v));
  }
  return true;
}

}  // namespace

std::string SceneStateEntry(int i) {
  return "scene_" + std::to_string(i) + ".txt";
}

std::string SceneDynVarEntry(int i) {
  return "scene_" + std::to_string(i) + "_dynvar.txt";
}

int SceneStateText(Engine& e, GameScene& scene, std::string& out) {
  rt::Node* room = scene.Movie;
  const std::string entry = SceneStateEntry(scene.Index);
  if (!room) return CannotSave(e, entry, "the scene has no room clip"), kSaveWriteFailed;
  const int n = room->NumChildren();
  if (n > kMaxDirectChildren)
    return CannotSave(e, entry,
                      "the room " + room->Name + " has " + std::to_string(n) +
                          " direct children; the count holds three digits"),
           kSaveWriteFailed;
  out += std::to_string(n / 100) + std::to_string(n / 10 % 10) + std::to_string(n % 10);
  StateWriter writer(e, out);
  if (int r = writer.Walk(*room, 0); r != kSaved) return r;
  out += "-1%";
  out += room->Visible ? "1" : "0";
  const rt::Rect size = SizeBounds(*room);
  for (double v :
       {room->Alpha, size.Height, room->ScaleX, room->ScaleY, size.Width, room->X, room->Y}) {
    out += '$';
    rt::AppendNumberText(out, v);
  }
  return kSaved;
}

int SceneDynVarText(Engine& e, GameScene& scene, std::string& out) {
  rt::Node* room = scene.Movie;
  const std::string entry = SceneDynVarEntry(scene.Index);
  if (!room) return CannotSave(e, entry, "the scene has no room clip"), kSaveWriteFailed;
  DynVarWriter writer(e, entry, out);
  std::string path;
  return writer.Walk(*room, path) && writer.Line(*room, kRoomKey) ? kSaved : kSaveWriteFailed;
}

namespace {

// Every scene's entry of one kind, each written straight into the slot.
int SaveSceneEntries(Engine& e, std::string (*entry)(int),
                     int (*write)(Engine&, GameScene&, std::string&)) {
  for (int i = 1; i <= e.nScenes; ++i) {
    GameScene* scene = At(e.Scenes, i);
    if (!scene) continue;
    const std::string name = entry(i);
    SlotEntryWriter writer(e, name);
    if (int r = write(e, *scene, writer.Text()); r != kSaved) return r;
    if (!writer.Close()) return kSaveWriteFailed;
  }
  return kSaved;
}

}  // namespace

int SaveSceneStates(Engine& e) {
  return SaveSceneEntries(e, SceneStateEntry, SceneStateText);
}

int SaveSceneDynVars(Engine& e) {
  return SaveSceneEntries(e, SceneDynVarEntry, SceneDynVarText);
}

bool LoadSceneState(Engine& e, GameScene& scene, std::string_view entry, std::string_view text) {
  if (!scene.Movie) return NotFit(e, entry, "", "the scene has no room clip");
  StateReader reader(e, scene, entry);
  return reader.Read(text);
}

bool LoadSceneDynVar(Engine& e, GameScene& scene, std::string_view entry, std::string_view text) {
  rt::Node* room = scene.Movie;
  if (!room) return NotFit(e, entry, "", "the scene has no room clip");
  for (std::string_view line : Split(text, Engine::LineSeparator)) {
    if (line.empty()) continue;
    const Pieces<2> parts = SplitAt<2>(line, '@');
    const std::string_view key = parts[0];
    if (parts.size() < 2) return NotFit(e, entry, key, "no @ after the path");
    rt::Node* target = room;
    if (key != kRoomKey) {
      const DotPathTarget found = ResolveDotPath(room, key);
      if (!found.Found) return NotFit(e, entry, key, "the path leads to no clip");
      target = found.Found;
    }
    if (!LoadProperties(e, entry, key, *target, parts[1])) return false;
  }
  return true;
}

bool LoadSceneStates(Engine& e) {
  for (int i = 1; i <= e.nScenes; ++i) {
    GameScene* scene = At(e.Scenes, i);
    if (!scene) continue;
    const std::string entry = SceneStateEntry(i);
    const std::optional<std::string_view> text = RequiredEntry(e, entry);
    if (!text || !LoadSceneState(e, *scene, entry, *text)) return false;
  }
  return true;
}

bool LoadSceneDynVars(Engine& e) {
  for (int i = 1; i <= e.nScenes; ++i) {
    GameScene* scene = At(e.Scenes, i);
    if (!scene) continue;
    const std::string entry = SceneDynVarEntry(i);
    const std::optional<std::string_view> text = RequiredEntry(e, entry);
    if (!text || !LoadSceneDynVar(e, *scene, entry, *text)) return false;
  }
  return true;
}

}  // namespace eng
