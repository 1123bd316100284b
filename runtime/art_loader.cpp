/*
 * Turns the text of one art file, written in a JSON dialect, into an ArtBundle of symbols, sounds
 * and errors. ParseArt sets up a capped error report and hands over to ParseInto, which parses the
 * text, then gives each symbol to its own SymbolReader and the sounds to ReadSounds. A Checker
 * tests single values and reports what is wrong under the name of the symbol or sound being read.
 * Reading goes on after an error so that one run reports many of them, but a symbol or sound with
 * an error of its own is left out of the bundle. One FileReport and one Budget are shared by the
 * readers of a file, so limits hold over the whole file.
 */
#include "runtime/art_loader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <unordered_map>

#include "runtime/json_dialect.h"

namespace rt {
namespace {

// Ordered, so that labels sharing a frame keep the order the author wrote them in.
using Json = OrderedJson;

// A file with this many errors is not worth reading on; the rest are counted.
constexpr size_t kMaxErrorsPerFile = 100;
// Actions are stored per frame up to the last frame with actions; this bounds the slots.
constexpr size_t kMaxActionFramesPerFile = 200000;
// Counted in bytes, so a name in a multi-byte script reaches the limit with fewer characters.
constexpr size_t kMaxNameBytes = 256;
constexpr double kMaxCoord = 100000;
constexpr double kMaxScale = 1000;
// Bounds a single note, a single rest, a plain tone, and also the total length of one score.
constexpr double kMaxSoundMs = 5 * 60 * 1000;
// Tones are generated at start-up; this bounds the samples one file can ask for.
constexpr double kMaxSoundMsPerFile = 20 * 60 * 1000;
// Default text-shape box from the fallback font's metrics.
constexpr double kFallbackEm = 0.6, kFallbackLine = 1.17;

// A value as compact JSON for use inside a message. The replace handler matters: with the default
// one, dump throws on invalid UTF-8, and the report of a bad value would end the reading of the
// file. Long text is cut to 37 bytes plus "...", 40 in all.
std::string Brief(const Json& v) {
  std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Where a value sits in its symbol ("shapes[3].polygon[2]"): spelled out only when a
// report names it, since a file is read value by value and nearly all of them are good.
// A Where refers to the one it lies in, which must outlive it.
class Where {
 public:
  // The constructors are implicit so that a literal or a string can be passed wherever a field is
  // expected. The key's characters are not copied, so they too must outlive the Where.
  Where(const char* key) : key_(key) {}
  Where(std::string_view key) : key_(key) {}
  Where(const std::string& key) : key_(key) {}
  static Where Key(const Where& in, std::string_view key) { return Where(&in, key, 0, false); }
  static Where At(const Where& in, size_t index) { return Where(&in, {}, index, true); }

  // "in.key" ("key" when in is ""), "in[index]".
  std::string Text() const {
    // Recursion goes outwards first, then each level appends its part on the way back: "shapes",
    // "shapes[3]", "shapes[3].polygon", "shapes[3].polygon[2]".
    if (!in_) return std::string(key_);
    std::string out = in_->Text();
    if (isIndex_) return out + "[" + std::to_string(index_) + "]";
    // An empty outer text is the top level of a symbol or file, where a leading '.' would be
    // wrong.
    return out.empty() ? std::string(key_) : out + "." + std::string(key_);
  }

 private:
  // Takes the address of the outer Where. In a call such as ReadChild(v[i], At("children", i)) the
  // temporary for "children" lives until the call returns, which is long enough; a Where kept in a
  // variable needs an outer one that is itself a variable or a parameter.
  Where(const Where* in, std::string_view key, size_t index, bool isIndex)
      : in_(in), key_(key), index_(index), isIndex_(isIndex) {}

  const Where* in_ = nullptr;
  std::string_view key_;
  size_t index_ = 0;
  bool isIndex_ = false;
};

Where Sub(const Where& field, std::string_view key) {
  return Where::Key(field, key);
}

Where At(const Where& field, size_t i) {
  return Where::At(field, i);
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// ---------------------------------------------------------------- reports

// The errors of one file, capped so that a broken file cannot flood the log.
struct FileReport {
  std::string File;
  // Refers to the bundle's own error list, so whatever is added here is already in the result; the
  // bundle must outlive the report.
  std::vector<ArtError>& Out;
  // Errors seen, including those past the cap that were not stored.
  size_t Count = 0;

  void Add(const std::string& symbol, std::string field, std::string message) {
    // Counts first and then compares, so errors 1 to 100 are stored and number 101 is just
    // counted.
    if (++Count <= kMaxErrorsPerFile)
      Out.push_back({File, symbol, std::move(field), std::move(message)});
  }
  // To be called once, after the last Add. With 130 errors the list ends up with 100 entries and a
  // closing "30 more errors".
  void Finish() {
    if (Count > kMaxErrorsPerFile)
      Out.push_back({File, {}, {}, std::to_string(Count - kMaxErrorsPerFile) + " more errors"});
  }
};

// What one file may spend, over all its symbols and sounds.
struct Budget {
  // Points held by the shapes of the file's symbols, compared with kArtMaxVerticesPerFile.
  size_t Vertices = 0;
  // Slots rather than frames with actions: a symbol whose one action is on frame 500 spends 500.
  size_t ActionFrames = 0;
  double SoundMs = 0;
};

// A path is instance names joined by '.', each of them a name of its own.
enum class NameKind { Class, Instance, Label, Path };

// Reads the values of one symbol (or of the file's top level) and reports what is wrong
// with them under that symbol's name.
class Checker {
 public:
  // Keeps a reference to the report, which several checkers of the same file write to in turn.
  Checker(FileReport& report, std::string symbol) : report_(report), symbol_(std::move(symbol)) {}

  void Fail(const Where& field, std::string message) {
    // Goes up even when the report is full and drops the message. Callers decide whether to keep a
    // value by this count, so it must not depend on the cap.
    ++errors_;
    report_.Add(symbol_, field.Text(), std::move(message));
  }
  // Callers take the count before reading a part and compare afterwards; a higher count means the
  // part is bad, even where a default was put in place of the bad value.
  size_t Errors() const { return errors_; }
  // Affects later errors; those already reported keep the earlier name.
  void Rename(std::string symbol) { symbol_ = std::move(symbol); }

  bool Object(const Json& v, const Where& field) {
    if (v.is_object()) return true;
    Fail(field, "must be an object {...}, not " + Brief(v));
    return false;
  }
  bool Array(const Json& v, const Where& field) {
    if (v.is_array()) return true;
    Fail(field, "must be a list [...], not " + Brief(v));
    return false;
  }

  // Unknown keys are errors so that a misspelt key is never silently ignored.
  void Keys(const Json& obj, const Where& field, std::initializer_list<std::string_view> allowed) {
    // Reports each unknown key and carries on, so the known keys of the same object are still read
    // by the caller.
    for (const auto& item : obj.items())
      if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
        Fail(Sub(field, item.key()), "unknown key");
  }

  // Bounds are inclusive. A number parsed as floating point is refused even when it has no
  // fraction, so 3.0 does not pass for 3.
  std::optional<int> Int(const Json& v, const Where& field, int lo, int hi) {
    // True for unsigned values as well, which the library treats as a kind of integer.
    bool whole = v.is_number_integer();
    long long n = 0;
    // An unsigned value above LLONG_MAX would turn negative in the cast. It is pinned to LLONG_MAX
    // instead, which lies above any int bound and so fails the range test.
    if (v.is_number_unsigned())
      n = v.get<Json::number_unsigned_t>() > static_cast<unsigned long long>(LLONG_MAX)
              ? LLONG_MAX
              : static_cast<long long>(v.get<Json::number_unsigned_t>());
    else if (whole)
      n = v.get<Json::number_integer_t>();
    if (whole && n >= lo && n <= hi) return static_cast<int>(n);
    Fail(field, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                    ", not " + Brief(v));
    return std::nullopt;
  }

  // Accepts integers and floating-point numbers alike, with inclusive bounds; infinities and NaN
  // are refused.
  std::optional<double> Num(const Json& v, const Where& field, double lo, double hi) {
    if (v.is_number()) {
      double d = v.get<double>();
      if (std::isfinite(d) && d >= lo && d <= hi) return d;
    }
    Fail(field, "must be a number from " + Format(lo) + " to " + Format(hi) + ", not " + Brief(v));
    return std::nullopt;
  }

  std::optional<bool> Bool(const Json& v, const Where& field) {
    if (v.is_boolean()) return v.get<bool>();
    Fail(field, "must be true or false, not " + Brief(v));
    return std::nullopt;
  }

  std::optional<std::string> String(const Json& v, const Where& field) {
    if (v.is_string()) return v.get<std::string>();
    Fail(field, "must be a string, not " + Brief(v));
    return std::nullopt;
  }

  // Tests run from general to particular, and the first that fails gives the message. Class names
  // and labels may contain '.', instance names may not, because a path could not be split
  // otherwise. As a path "door.lamp" passes, while ".door", "door." and "door..lamp" fail.
  std::optional<std::string> Name(const Json& v, const Where& field, NameKind kind) {
    std::optional<std::string> s = String(v, field);
    if (!s) return s;
    const char* problem = nullptr;
    // Must come first: front() and back() in the path test below need at least one character.
    if (s->empty())
      problem = "must not be empty";
    else if (s->size() > kMaxNameBytes)
      problem = "is too long";
    else if (std::any_of(s->begin(), s->end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
      problem = "must not contain control characters";
    else if (kind == NameKind::Instance && s->find('.') != std::string::npos)
      problem = "must not contain '.' (it separates the names of a path)";
    else if (kind == NameKind::Path &&
             (s->front() == '.' || s->back() == '.' || s->find("..") != std::string::npos))
      problem = "must be instance names joined by single '.'";
    if (!problem) return s;
    Fail(field, std::string(problem) + ": " + Brief(v));
    return std::nullopt;
  }

  std::optional<uint32_t> Colour(const Json& v, const Where& field) {
    // Exactly '#' and six hex digits, so the short form "#fff" is refused. The digits are checked
    // before stoul runs, which therefore cannot throw; "#ff8000" gives 0xff8000.
    if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      if (s.size() == 7 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
          }))
        return static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    }
    Fail(field, "must be a colour \"#rrggbb\", not " + Brief(v));
    return std::nullopt;
  }

  // [first, last] or [first] (to the end), within the symbol's frames.
  std::optional<FrameRange> Range(const Json& v, const Where& field, int total) {
    // With 10 frames, [3] gives 3 to INT_MAX and [3, 7] gives 3 to 7. [7, 3] fails because the
    // first number is the lower bound of the second.
    if (v.is_array() && (v.size() == 1 || v.size() == 2)) {
      // When this one is bad the second is not checked, having no lower bound to be checked
      // against.
      std::optional<int> first = Int(v[0], At(field, 0), 1, total);
      std::optional<int> last = v.size() == 2 && first ? Int(v[1], At(field, 1), *first, total)
                                                       : std::optional<int>(INT_MAX);
      if (!first || !last) return std::nullopt;
      return FrameRange{*first, *last};
    }
    Fail(field, "must be [first, last] or [first], not " + Brief(v));
    return std::nullopt;
  }

  // A list of exactly n numbers within [lo, hi].
  bool Numbers(const Json& v, const Where& field, size_t n, double lo, double hi, double* out) {
    // The length is checked before anything is written, so out is left untouched on this path;
    // otherwise it must have room for n values.
    if (!v.is_array() || v.size() != n) {
      Fail(field, "must be a list of " + std::to_string(n) + " numbers, not " + Brief(v));
      return false;
    }
    bool ok = true;
    // Does not stop at a bad element, so each one is reported; its place in out gets 0.
    for (size_t i = 0; i < n; ++i) {
      std::optional<double> d = Num(v[i], At(field, i), lo, hi);
      ok = ok && d;
      out[i] = d.value_or(0);
    }
    return ok;
  }

 private:
  static std::string Format(double d) {
    // to_string writes six decimals, which are trimmed: 0.01 comes as "0.010000" and ends as
    // "0.01". The decimal point stops the trimming, so "100000.000000" becomes "100000." and then
    // "100000", keeping the zeros of the whole part.
    std::string s = std::to_string(d);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }

  FileReport& report_;
  std::string symbol_;
  size_t errors_ = 0;
};

// ---------------------------------------------------------------- symbols

struct ActionName {
  std::string_view Name;
  ActionKind Kind;
  bool TakesName;  // its value is a direction or a child's instance name
};

// The action names a file may use, matched exactly. Those marked true cannot be written as a bare
// string, because they need a value to go with them.
constexpr ActionName kActions[] = {
    {"stop", ActionKind::Stop, false},
    {"stop_unlinked", ActionKind::StopUnlinked, false},
    {"segment_end", ActionKind::SegmentEnd, false},
    {"stop_segment_end", ActionKind::StopSegmentEnd, false},
    {"walk_loop_end", ActionKind::WalkLoopEnd, true},
    {"child_stop", ActionKind::ChildStop, true},
    {"child_goto_stop", ActionKind::ChildGotoStop, true},
    {"language_by_frame", ActionKind::LanguageByFrame, false},
    {"language_by_label", ActionKind::LanguageByLabel, false},
};

// The keys that say what a shape is. ReadShape demands exactly one of them in each shape object.
constexpr std::string_view kGeometry[] = {"rect", "roundRect", "ellipse", "polygon",
                                          "line", "text",      "label"};

// Returns a pointer into the static table, valid for the whole run, or null when the name is
// unknown.
const ActionName* FindAction(std::string_view name) {
  for (const ActionName& a : kActions)
    if (a.Name == name) return &a;
  return nullptr;
}

// Reads one symbol. Read moves the finished symbol out, so a reader serves for one call; the
// checker and the class name stay usable afterwards, and ParseInto relies on both to report
// duplicates under the right name.
class SymbolReader {
 public:
  SymbolReader(FileReport& report, Budget& budget, size_t index)
      : c_(report, "symbols[" + std::to_string(index) + "]"), budget_(budget) {}

  Checker& Check() { return c_; }

  std::optional<Symbol> Read(const Json& j, std::string_view file) {
    if (!c_.Object(j, "")) return std::nullopt;
    // Read before anything else so that the errors that follow carry the class name instead of
    // "symbols[4]".
    if (const Json* v = Find(j, "class"))
      if (std::optional<std::string> name = c_.Name(*v, "class", NameKind::Class)) {
        s_.ClassName = *name;
        name_ = *name;
        c_.Rename(*name);
      }
    // A class that is present but bad has already been reported by Name; this covers the key being
    // absent.
    if (s_.ClassName.empty() && !Find(j, "class")) c_.Fail("class", "missing");
    c_.Keys(j, "",
            {"class", "kind", "frames", "labels", "scenes", "actions", "children", "shapes"});
    if (const Json* v = Find(j, "kind")) ReadKind(*v);
    // Broken frame counts must not make every later range check fail as well.
    s_.TotalFrames = kArtMaxFrames;
    // Three cases: a good count is used, a bad one leaves the widest range set above, and no
    // "frames" at all means a single frame.
    if (const Json* v = Find(j, "frames")) {
      if (std::optional<int> n = c_.Int(*v, "frames", 1, kArtMaxFrames)) s_.TotalFrames = *n;
    } else {
      s_.TotalFrames = 1;
    }
    if (s_.Kind == NodeKind::Container && s_.TotalFrames > 1)
      c_.Fail("frames", "a container has one frame");
    // Scenes must be read before labels, because AddLabel asks SceneOf which scene a frame belongs
    // to. TotalFrames must be settled before either, as it bounds their frames.
    if (const Json* v = Find(j, "scenes")) ReadScenes(*v);
    if (const Json* v = Find(j, "labels")) ReadLabels(*v);
    if (const Json* v = Find(j, "actions")) ReadActions(*v);
    if (const Json* v = Find(j, "children")) ReadChildren(*v);
    if (const Json* v = Find(j, "shapes")) ReadShapes(*v);
    s_.SourceFile = std::string(file);
    // One error anywhere refuses the whole symbol, which is why the readers above may drop a bad
    // part or use a default without marking it.
    if (c_.Errors() > 0) return std::nullopt;
    return std::move(s_);
  }

  // Kept apart from the symbol, which Read hands away.
  const std::string& ClassName() const { return name_; }

 private:
  // The pointer leads into the parsed document and is valid as long as that is; null means the key
  // is absent.
  static const Json* Find(const Json& obj, std::string_view key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }

  void ReadKind(const Json& v) {
    std::optional<std::string> k = c_.String(v, "kind");
    if (!k) return;
    if (*k == "clip")
      s_.Kind = NodeKind::Clip;
    else if (*k == "button")
      s_.Kind = NodeKind::Button;
    else if (*k == "container")
      s_.Kind = NodeKind::Container;
    else
      c_.Fail("kind", "must be \"clip\", \"button\" or \"container\", not " + Brief(v));
  }

  void ReadScenes(const Json& v) {
    if (!c_.Array(v, "scenes")) return;
    // Needs a name of its own: field below is a variable that points to it, and a temporary would
    // be gone by the time an error spells the place out.
    const Where scenes("scenes");
    for (size_t i = 0; i < v.size(); ++i) {
      const Where field = At(scenes, i);
      const Json& e = v[i];
      if (!c_.Object(e, field)) continue;
      c_.Keys(e, field, {"name", "frame"});
      const Json* name = Find(e, "name");
      const Json* frame = Find(e, "frame");
      if (!name || !frame) {
        c_.Fail(field, "needs \"name\" and \"frame\"");
        continue;
      }
      // Both values are checked before either is judged, so a scene with two mistakes gets two
      // messages.
      std::optional<std::string> n = c_.Name(*name, Sub(field, "name"), NameKind::Label);
      std::optional<int> f = c_.Int(*frame, Sub(field, "frame"), 1, s_.TotalFrames);
      if (!n || !f) continue;
      // Compares with the scenes accepted so far. Those that pass are strictly increasing in
      // First, which SceneOf depends on: after scenes on 1 and 10, another on 10 is refused.
      if (std::any_of(s_.Scenes.begin(), s_.Scenes.end(),
                      [&](const TimelineScene& s) { return s.Name == *n; }))
        c_.Fail(Sub(field, "name"), "scene " + Quoted(*n) + " is listed twice");
      else if (!s_.Scenes.empty() && *f <= s_.Scenes.back().First)
        c_.Fail(Sub(field, "frame"), "scenes must start on increasing frames");
      else
        s_.Scenes.push_back({*n, *f});
    }
  }

  // The index of the last scene that starts on or before the frame, or -1 if none does. With
  // scenes starting on 1 and 10, frame 9 is in scene 0 and frame 10 in scene 1. Frames before the
  // first scene share -1, and without scenes all frames do, so label names must then be unique in
  // the symbol.
  int SceneOf(int frame) const {
    int scene = -1;
    for (size_t i = 0; i < s_.Scenes.size(); ++i)
      if (s_.Scenes[i].First <= frame) scene = static_cast<int>(i);
    return scene;
  }

  // Takes the name as a JSON value so that both ways of writing labels go through the same checks.
  // With scenes starting on 1 and 10, "idle" may stand on 3 and 12 but not on 3 and 7.
  void AddLabel(const Json& nameValue, const Json& frameValue, const Where& field) {
    std::optional<std::string> name = c_.Name(nameValue, field, NameKind::Label);
    std::optional<int> frame = c_.Int(frameValue, field, 1, s_.TotalFrames);
    if (!name || !frame) return;
    // The same name may stand once in each timeline scene; twice in one, the second
    // could never be reached.
    for (const Label& l : s_.Labels)
      if (l.Name == *name && SceneOf(l.Frame) == SceneOf(*frame)) {
        c_.Fail(field,
                "label " + Quoted(*name) + " is already on frame " + std::to_string(l.Frame));
        return;
      }
    s_.Labels.push_back({*name, *frame});
  }

  // Two forms are accepted. The list form is the one that can give the same name in two scenes,
  // since an object holds each key once.
  void ReadLabels(const Json& v) {
    if (v.is_object()) {
      for (const auto& item : v.items())
        AddLabel(Json(item.key()), item.value(), Sub("labels", item.key()));
      return;
    }
    if (!v.is_array()) {
      c_.Fail("labels",
              "must be {\"Name\": frame, ...} or [[\"Name\", frame], ...], not " + Brief(v));
      return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
      const Json& e = v[i];
      if (e.is_array() && e.size() == 2)
        AddLabel(e[0], e[1], At("labels", i));
      else
        c_.Fail(At("labels", i), "must be [\"Name\", frame], not " + Brief(e));
    }
  }

  void ReadActions(const Json& v) {
    if (!c_.Object(v, "actions")) return;
    // Kept in a variable because field, made from it in the loop, points to it.
    const Where actions("actions");
    // Slot 0 belongs to frame 1. The list reaches up to the highest frame named: actions on 3 and
    // 40 give 40 slots, 38 of them empty.
    std::vector<std::vector<FrameAction>> byFrame;
    // Grows along with byFrame. An empty slot does not tell whether its frame was listed, since
    // its list may be empty or bad.
    std::vector<bool> seen;
    for (const auto& item : v.items()) {
      const Where field = Sub(actions, item.key());
      const std::string& key = item.key();
      // Stays 0 when the key is not a plain number, and the range check then refuses it. At most
      // five digits reach stoi, so it cannot overflow.
      int frame = 0;
      if (!key.empty() && key.size() <= 5 &&
          std::all_of(key.begin(), key.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        frame = std::stoi(key);
      if (frame < 1 || frame > s_.TotalFrames) {
        c_.Fail(field, "must be a frame number from 1 to " + std::to_string(s_.TotalFrames));
        continue;
      }
      if (static_cast<size_t>(frame) > byFrame.size()) {
        byFrame.resize(frame);
        seen.resize(frame);
      }
      // The keys "5" and "05" differ as JSON but name the same frame, so the parser's check for
      // duplicate keys does not catch them.
      if (seen[frame - 1]) {
        c_.Fail(field, "frame " + std::to_string(frame) + " is listed twice");
        continue;
      }
      // Set before the value is checked, so a second listing is reported even if this one turns
      // out bad.
      seen[frame - 1] = true;
      if (!c_.Array(item.value(), field)) continue;
      for (size_t i = 0; i < item.value().size(); ++i)
        if (std::optional<FrameAction> a = ReadAction(item.value()[i], At(field, i)))
          byFrame[frame - 1].push_back(std::move(*a));
    }
    // The sum is not taken back after going over, so later symbols of the file that have "actions"
    // fail here as well.
    budget_.ActionFrames += byFrame.size();
    if (budget_.ActionFrames > kMaxActionFramesPerFile) {
      c_.Fail("actions", "the file has actions on more than " +
                             std::to_string(kMaxActionFramesPerFile) + " frames in all");
      return;
    }
    // Growing step by step can leave spare capacity, and this list is kept with the symbol.
    byFrame.shrink_to_fit();
    s_.Actions = std::move(byFrame);
  }

  // An action is either a bare name, "stop", or an object with one action key and its options. For
  // example {"child_goto_stop": "door.lamp", "frame": 3, "unguarded": true} gives Arg "door.lamp",
  // Frame 3 and Guarded false.
  std::optional<FrameAction> ReadAction(const Json& v, const Where& field) {
    if (v.is_string()) {
      const ActionName* a = FindAction(v.get_ref<const std::string&>());
      if (!a) {
        c_.Fail(field, "unknown action " + Brief(v));
        return std::nullopt;
      }
      if (a->TakesName) {
        c_.Fail(field, Quoted(a->Name) + " needs its argument: {" + Quoted(a->Name) + ": ...}");
        return std::nullopt;
      }
      return FrameAction(a->Kind);
    }
    if (!v.is_object()) {
      c_.Fail(field, "must be an action name or {\"action\": value}, not " + Brief(v));
      return std::nullopt;
    }
    const ActionName* action = nullptr;
    const Json* value = nullptr;
    // Collects the outcome of the checks below instead of returning at the first bad one, so that
    // all the mistakes of one action are reported together.
    bool ok = true;
    for (const auto& item : v.items()) {
      const ActionName* a = FindAction(item.key());
      // Not reported here: which other keys are allowed depends on the action, so Keys deals with
      // them once it is known.
      if (!a) continue;
      if (action) {
        c_.Fail(field,
                "one action per object: " + Quoted(action->Name) + " and " + Quoted(a->Name));
        return std::nullopt;
      }
      action = a;
      value = &item.value();
    }
    if (!action) {
      c_.Fail(field, "names no action: " + Brief(v));
      return std::nullopt;
    }
    FrameAction out(action->Kind);
    const Where valueField = Sub(field, action->Name);
    if (action->Kind == ActionKind::ChildGotoStop)
      c_.Keys(v, field, {action->Name, "unguarded", "frame"});
    else
      c_.Keys(v, field, {action->Name, "unguarded"});
    if (action->TakesName) {
      // The loop action takes a label, where a '.' is an ordinary character; the two child actions
      // take a path, where it separates names.
      NameKind kind = action->Kind == ActionKind::WalkLoopEnd ? NameKind::Label : NameKind::Path;
      std::optional<std::string> arg = c_.Name(*value, valueField, kind);
      ok = ok && arg;
      out.Arg = arg.value_or("");
    } else if (!value->is_boolean() || !value->get<bool>()) {
      c_.Fail(valueField, "must be true, not " + Brief(*value));
      ok = false;
    }
    // The child's own frame count is not known here, so the limit is the general one and not this
    // symbol's TotalFrames.
    if (action->Kind == ActionKind::ChildGotoStop) {
      const Json* frame = Find(v, "frame");
      std::optional<int> f =
          frame ? c_.Int(*frame, Sub(field, "frame"), 1, kArtMaxFrames) : std::nullopt;
      if (!frame) c_.Fail(Sub(field, "frame"), "missing");
      ok = ok && f;
      out.Frame = f.value_or(1);
    }
    // The file states the exception and the struct the rule, hence the negation. Without the key,
    // Guarded keeps the default of FrameAction.
    if (const Json* u = Find(v, "unguarded")) {
      std::optional<bool> b = c_.Bool(*u, Sub(field, "unguarded"));
      ok = ok && b;
      out.Guarded = !b.value_or(false);
    }
    if (!ok) return std::nullopt;
    return out;
  }

  void ReadChildren(const Json& v) {
    if (!c_.Array(v, "children")) return;
    s_.Children.reserve(v.size());  // kept for the whole run: no room to spare
    for (size_t i = 0; i < v.size(); ++i)
      if (std::optional<Placement> p = ReadChild(v[i], At("children", i)))
        s_.Children.push_back(std::move(*p));
  }

  // Reads one placed child, which is either an instance of a symbol or a text field. Bad values
  // are replaced by defaults while reading goes on; the error count at the end decides whether the
  // placement is returned.
  std::optional<Placement> ReadChild(const Json& v, const Where& field) {
    if (!c_.Object(v, field)) return std::nullopt;
    size_t before = c_.Errors();
    c_.Keys(v, field,
            {"name", "symbol", "text", "x", "y", "scale", "scaleX", "scaleY", "alpha", "visible",
             "frames"});
    Placement p;
    const Json* symbol = Find(v, "symbol");
    const Json* text = Find(v, "text");
    // Comparing the negations catches both mistakes, neither key given and both given.
    if (!symbol == !text) c_.Fail(field, "needs either \"symbol\" or \"text\"");
    if (const Json* n = Find(v, "name"))
      p.Name = c_.Name(*n, Sub(field, "name"), NameKind::Instance).value_or("");
    if (symbol) p.Symbol = c_.Name(*symbol, Sub(field, "symbol"), NameKind::Class).value_or("");
    if (text) p.TextField = ReadTextField(*text, Sub(field, "text"));
    // An absent or bad value leaves the member as it was, which is the default unless something
    // above has set it.
    auto num = [&](const char* key, double lo, double hi, double& out) {
      if (const Json* x = Find(v, key)) out = c_.Num(*x, Sub(field, key), lo, hi).value_or(out);
    };
    num("x", -kMaxCoord, kMaxCoord, p.X);
    num("y", -kMaxCoord, kMaxCoord, p.Y);
    if (Find(v, "scale")) {
      if (Find(v, "scaleX") || Find(v, "scaleY"))
        c_.Fail(Sub(field, "scale"), "give \"scale\" or \"scaleX\"/\"scaleY\", not both");
      num("scale", -kMaxScale, kMaxScale, p.ScaleX);
      // Copied after "scale" is read and before "scaleX" and "scaleY", so a single factor applies
      // to both axes.
      p.ScaleY = p.ScaleX;
    }
    num("scaleX", -kMaxScale, kMaxScale, p.ScaleX);
    num("scaleY", -kMaxScale, kMaxScale, p.ScaleY);
    num("alpha", 0, 1, p.Alpha);
    if (const Json* x = Find(v, "visible"))
      p.Visible = c_.Bool(*x, Sub(field, "visible")).value_or(true);
    if (const Json* x = Find(v, "frames"))
      p.Frames = c_.Range(*x, Sub(field, "frames"), s_.TotalFrames).value_or(FrameRange{});
    if (c_.Errors() > before) return std::nullopt;
    return p;
  }

  // Returns a definition even when some of its values were bad. ReadChild notices from the error
  // count and drops the placement.
  std::optional<TextFieldDef> ReadTextField(const Json& v, const Where& field) {
    if (!c_.Object(v, field)) return std::nullopt;
    c_.Keys(v, field,
            {"text", "width", "height", "size", "color", "glow", "bold", "wordWrap", "multiline",
             "autoSize", "selectable", "align"});
    TextFieldDef d;
    if (const Json* x = Find(v, "text")) d.Text = c_.String(*x, Sub(field, "text")).value_or("");
    auto num = [&](const char* key, double lo, double hi, double& out) {
      if (const Json* x = Find(v, key)) out = c_.Num(*x, Sub(field, key), lo, hi).value_or(out);
    };
    num("width", 0, kMaxCoord, d.Width);
    num("height", 0, kMaxCoord, d.Height);
    num("size", 1, 500, d.FontSize);
    auto flag = [&](const char* key, bool& out) {
      if (const Json* x = Find(v, key)) out = c_.Bool(*x, Sub(field, key)).value_or(out);
    };
    flag("bold", d.Bold);
    flag("wordWrap", d.WordWrap);
    flag("multiline", d.Multiline);
    flag("selectable", d.Selectable);
    if (const Json* x = Find(v, "color")) d.Color = c_.Colour(*x, Sub(field, "color")).value_or(0);
    // Stays an optional, so a field without a glow differs from one whose glow is black; an absent
    // "color" keeps the default of TextFieldDef.
    if (const Json* x = Find(v, "glow")) d.Glow = c_.Colour(*x, Sub(field, "glow"));
    if (const Json* x = Find(v, "autoSize")) {
      // Comparing JSON with a literal is simply false for a number or a list, so wrong types end
      // in the same message as wrong words.
      if (*x == "left")
        d.AutoSizeLeft = true;
      else if (*x != "none")
        c_.Fail(Sub(field, "autoSize"), "must be \"left\" or \"none\", not " + Brief(*x));
    }
    d.Centred = Align(v, field);
    return d;
  }

  // "align": "left" (the default) or "center"; true for centred.
  bool Align(const Json& v, const Where& field) {
    const Json* x = Find(v, "align");
    if (!x || *x == "left") return false;
    if (*x == "center") return true;
    c_.Fail(Sub(field, "align"), "must be \"left\" or \"center\", not " + Brief(*x));
    return false;
  }

  void ReadShapes(const Json& v) {
    if (!c_.Array(v, "shapes")) return;
    s_.Shapes.reserve(v.size());  // kept for the whole run: no room to spare
    for (size_t i = 0; i < v.size(); ++i)
      if (std::optional<Shape> s = ReadShape(v[i], At("shapes", i)))
        s_.Shapes.push_back(std::move(*s));
  }

  // Points of a polygon or line: [[x, y], ...]; a polygon's are whole numbers, so that
  // walk areas scan the same on every machine.
  std::optional<std::vector<Point>> ReadPoints(const Json& v, const Where& field, size_t least,
                                               bool integers) {
    if (!v.is_array() || v.size() < least) {
      c_.Fail(field, "must be a list of at least " + std::to_string(least) +
                         " points [x, y], not " + Brief(v));
      return std::nullopt;
    }
    // Checked against the raw list before any memory is reserved for it. Nothing is added here;
    // ReadShape charges the points once the shape exists.
    if (budget_.Vertices + v.size() > kArtMaxVerticesPerFile) {
      c_.Fail(field, "the file has more than " + std::to_string(kArtMaxVerticesPerFile) +
                         " vertices in all");
      // Pins the count to the limit, so that any later point list in this file is refused too.
      budget_.Vertices = kArtMaxVerticesPerFile;
      return std::nullopt;
    }
    std::vector<Point> pts;
    pts.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      const Json& p = v[i];
      const Where pf = At(field, i);
      // Numbers below would accept 1.5, so whole coordinates have to be checked first; 3.0 is
      // refused as well.
      if (integers && !(p.is_array() && p.size() == 2 && p[0].is_number_integer() &&
                        p[1].is_number_integer())) {
        c_.Fail(pf, "must be a point of whole numbers [x, y], not " + Brief(p));
        // Gives up at the first bad point: a long list with the same mistake throughout yields one
        // error and does not use up the report.
        return std::nullopt;
      }
      double xy[2];
      if (!c_.Numbers(p, pf, 2, -kMaxCoord, kMaxCoord, xy)) return std::nullopt;
      pts.push_back({xy[0], xy[1]});
    }
    return pts;
  }

  // Finds the one geometry key, builds the shape from it, then applies the fill, alpha, stroke and
  // frames that the kinds have in common. Each kind has its own list of allowed keys, so the
  // common part needs no further test of which options suit which kind.
  std::optional<Shape> ReadShape(const Json& v, const Where& field) {
    if (!c_.Object(v, field)) return std::nullopt;
    std::string_view kind;
    for (std::string_view g : kGeometry)
      if (Find(v, g)) {
        if (!kind.empty()) {
          c_.Fail(field, "one shape per object: " + Quoted(kind) + " and " + Quoted(g));
          return std::nullopt;
        }
        kind = g;
      }
    if (kind.empty()) {
      c_.Fail(field,
              "needs one of \"rect\", \"roundRect\", \"ellipse\", \"polygon\", \"line\", \"text\", "
              "\"label\"");
      return std::nullopt;
    }
    // Taken before the geometry is read, so errors from any step below make the shape fail.
    size_t before = c_.Errors();
    const Json& g = *Find(v, kind);
    const Where gf = Sub(field, kind);
    std::optional<Shape> s;
    if (kind == "line") {
      c_.Keys(v, field, {"line", "stroke", "width", "frames"});
      double width = 1;
      if (const Json* w = Find(v, "width"))
        width = c_.Num(*w, Sub(field, "width"), 0.01, 1000).value_or(1);
      if (auto pts = ReadPoints(g, gf, 2, false)) s = MakeLine(std::move(*pts), width);
      // Opaque black, replaced below if a "stroke" colour is given.
      if (s) s->Stroke = {true, 0, 1};
    } else if (kind == "text" || kind == "label") {
      c_.Keys(v, field,
              {kind, "x", "y", "size", "width", "height", "fill", "alpha", "frames", "align"});
      std::optional<std::string> text = c_.String(g, gf);
      const bool centred = Align(v, field);
      double x = 0, y = 0, size = 12;
      auto num = [&](const char* key, double lo, double hi, double& out) {
        if (const Json* n = Find(v, key)) out = c_.Num(*n, Sub(field, key), lo, hi).value_or(out);
      };
      num("x", -kMaxCoord, kMaxCoord, x);
      num("y", -kMaxCoord, kMaxCoord, y);
      num("size", 1, 500, size);
      // An estimate that "width" and "height" may replace: "Hello" at size 12 gets 0.6 * 12 * 5 =
      // 36 by 1.17 * 12 = 14.04.
      double w = kFallbackEm * size * static_cast<double>(Utf8Length(text.value_or(""))),
             h = kFallbackLine * size;
      num("width", 0, kMaxCoord, w);
      num("height", 0, kMaxCoord, h);
      // A centred text's x is its middle.
      if (centred) x -= w / 2;
      if (text)
        s = kind == "text" ? MakeText(*text, x, y, size, w, h) : MakeLabel(*text, x, y, size, w, h);
      if (s) s->Fill = {true, 0, 1};  // text is drawn in its fill colour, black unless given
      if (s) s->Centred = centred;
    } else {
      c_.Keys(v, field, {kind, "fill", "alpha", "stroke", "strokeWidth", "frames"});
      // Zeroed, because roundRect fills five values and the rect and ellipse four.
      double n[5] = {};
      if (kind == "polygon") {
        if (auto pts = ReadPoints(g, gf, 3, true)) s = MakePolygon(std::move(*pts));
      } else if (kind == "rect") {
        if (c_.Numbers(g, gf, 4, -kMaxCoord, kMaxCoord, n)) s = MakeRect(n[0], n[1], n[2], n[3]);
      } else if (kind == "roundRect") {
        if (c_.Numbers(g, gf, 5, -kMaxCoord, kMaxCoord, n))
          s = MakeRoundRect(n[0], n[1], n[2], n[3], n[4]);
      } else if (c_.Numbers(g, gf, 4, -kMaxCoord, kMaxCoord, n)) {
        s = MakeEllipse(n[0], n[1], n[2], n[3]);
      }
      // Numbers allows negatives because positions may be negative; sizes and the corner value are
      // tested here. Zero passes. A polygon does not use n.
      if (s && kind != "polygon" && (n[2] < 0 || n[3] < 0 || (kind == "roundRect" && n[4] < 0)))
        c_.Fail(gf, "sizes must not be negative");
      if (!Find(v, "fill") && !Find(v, "stroke"))
        c_.Fail(field, "draws nothing: give \"fill\" or \"stroke\"");
      if (Find(v, "alpha") && !Find(v, "fill"))
        c_.Fail(Sub(field, "alpha"), "is the fill's alpha: give \"fill\"");
      if (Find(v, "strokeWidth") && !Find(v, "stroke"))
        c_.Fail(Sub(field, "strokeWidth"), "needs a \"stroke\" colour");
      // The shape may be missing after a geometry error, in which case the width has nowhere to
      // go.
      if (const Json* x = Find(v, "strokeWidth"); x && s)
        s->StrokeWidth = c_.Num(*x, Sub(field, "strokeWidth"), 0.01, 1000).value_or(1);
    }
    if (!s) return std::nullopt;
    // Sets the alpha to 1, so it has to come before "alpha" is applied. On text without a "fill",
    // alpha acts on the default black.
    if (const Json* x = Find(v, "fill")) {
      std::optional<uint32_t> rgb = c_.Colour(*x, Sub(field, "fill"));
      s->Fill = {true, rgb.value_or(0), 1};
    }
    if (const Json* x = Find(v, "alpha"))
      s->Fill.Alpha = c_.Num(*x, Sub(field, "alpha"), 0, 1).value_or(1);
    if (const Json* x = Find(v, "stroke"))
      s->Stroke = {true, c_.Colour(*x, Sub(field, "stroke")).value_or(0), 1};
    if (const Json* x = Find(v, "frames"))
      s->Frames = c_.Range(*x, Sub(field, "frames"), s_.TotalFrames).value_or(FrameRange{});
    // Charges what the finished shape holds in Points, whichever way they came about.
    budget_.Vertices += s->Points.size();
    // Reported when the shape has no error of its own, so that a shape already refused does not
    // get a second message.
    if (budget_.Vertices > kArtMaxVerticesPerFile && c_.Errors() == before)
      c_.Fail(field, "the file has more than " + std::to_string(kArtMaxVerticesPerFile) +
                         " vertices in all");
    if (c_.Errors() > before) return std::nullopt;
    return s;
  }

  Checker c_;
  // Shared with the readers of the file's other symbols, so the order of symbols decides which one
  // goes over a limit.
  Budget& budget_;
  // Filled while reading, errors or not; Read hands it out if there were none.
  Symbol s_;
  std::string name_;
};

// ---------------------------------------------------------------- sounds

constexpr int kMinPitchHz = 20, kMaxPitchHz = 10000;
// Bounds each attack and release, for single notes and for the score.
constexpr double kMaxEnvelopeMs = 10000;
constexpr size_t kMaxHarmonics = 8;

// A note name ("A4", "F#3", "Bb2": a letter, a sharp or flat, an octave 0 to 8) in Hz, the
// A above middle C being 440; nothing when the text is no note name.
std::optional<double> NoteNameHz(const std::string& name) {
  // In semitones above C of the same octave. A and B come last in it, hence 9 and 11 at the front.
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = kSemitone[name[0] - 'A'];
  size_t at = 1;
  // The accidental moves the note by one and may cross the octave: "Cb4" has semitone -1, which
  // gives the same pitch as "B3".
  if (name[at] == '#' || name[at] == 'b') semitone += name[at++] == '#' ? 1 : -1;
  // The octave must be the last character. For "A#" the position is already past the end, and the
  // length test fails before the character is looked at.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return std::nullopt;
  // Numbers semitones so that A4 is 12 * 5 + 9 = 69. "Bb2" is 12 * 3 + 10 = 46, which the next
  // line turns into 440 * 2^(-23/12), about 116.5 Hz.
  const int midi = 12 * (name[at] - '0' + 1) + semitone;
  return 440 * std::pow(2.0, (midi - 69) / 12.0);
}

std::optional<double> ReadPitch(Checker& c, const Json& v, const Where& field) {
  std::optional<double> hz;
  if (v.is_number() && std::isfinite(v.get<double>()))
    hz = v.get<double>();
  else if (v.is_string())
    hz = NoteNameHz(v.get_ref<const std::string&>());
  // The limits apply to note names too: "C0" is about 16.4 Hz and is refused, while "E0", about
  // 20.6 Hz, passes.
  if (hz && *hz >= kMinPitchHz && *hz <= kMaxPitchHz) return hz;
  c.Fail(field, "must be a note name such as \"A4\", \"F#3\" or \"Bb2\", or a number of Hz, from " +
                    std::to_string(kMinPitchHz) + " to " + std::to_string(kMaxPitchHz) +
                    " Hz, not " + Brief(v));
  return std::nullopt;
}

// For keys that must be there: reports an absent one at its own place and returns null, so callers
// test the result before they read on.
const Json* Need(Checker& c, const Json& obj, const Where& field, const char* key) {
  auto f = obj.find(key);
  if (f != obj.end()) return &*f;
  c.Fail(Sub(field, key), "missing");
  return nullptr;
}

void ReadNote(Checker& c, const Json& e, const Where& field, std::vector<ScoreNote>& out) {
  if (!c.Object(e, field)) return;
  c.Keys(e, field, {"pitch", "to", "ms", "rest", "attack", "release"});
  ScoreNote note;
  const size_t before = c.Errors();
  // Sets both ends to the same pitch, so a note without "to" stays level; "to" is read afterwards
  // and replaces the end.
  if (const Json* v = Need(c, e, field, "pitch"))
    note.Hz = note.ToHz = ReadPitch(c, *v, Sub(field, "pitch")).value_or(0);
  if (auto v = e.find("to"); v != e.end())
    note.ToHz = ReadPitch(c, *v, Sub(field, "to")).value_or(0);
  if (const Json* v = Need(c, e, field, "ms"))
    note.Ms = c.Num(*v, Sub(field, "ms"), 1, kMaxSoundMs).value_or(0);
  if (auto v = e.find("rest"); v != e.end())
    note.RestMs = c.Num(*v, Sub(field, "rest"), 0, kMaxSoundMs).value_or(0);
  if (auto v = e.find("attack"); v != e.end())
    note.AttackMs = c.Num(*v, Sub(field, "attack"), 0, kMaxEnvelopeMs).value_or(0);
  if (auto v = e.find("release"); v != e.end())
    note.ReleaseMs = c.Num(*v, Sub(field, "release"), 0, kMaxEnvelopeMs).value_or(0);
  // A note with any mistake is left out, while the notes after it are still read and checked.
  if (c.Errors() == before) out.push_back(note);
}

// {"notes": [...], "volume", "attack", "release", "timbre"}.
void ReadScore(Checker& c, const Json& e, Score& score) {
  // These two get a message that says why they are wrong. They are listed as known keys below so
  // that they are not reported a second time.
  for (const char* key : {"ms", "tone"})
    if (e.contains(key)) c.Fail(key, "a score has no " + std::string(key) + ": its notes give it");
  c.Keys(e, "", {"class", "notes", "volume", "attack", "release", "timbre", "ms", "tone"});
  // The caller must have made sure that "notes" exists, since [] on a const object does not allow
  // for an absent key.
  const Json& notes = e["notes"];
  if (c.Array(notes, "notes")) {
    if (notes.empty()) c.Fail("notes", "must hold at least one note");
    for (size_t i = 0; i < notes.size(); ++i) ReadNote(c, notes[i], At("notes", i), score.Notes);
  }
  if (auto v = e.find("volume"); v != e.end()) score.Volume = c.Num(*v, "volume", 0, 1).value_or(0);
  if (auto v = e.find("attack"); v != e.end())
    score.AttackMs = c.Num(*v, "attack", 0, kMaxEnvelopeMs).value_or(0);
  if (auto v = e.find("release"); v != e.end())
    score.ReleaseMs = c.Num(*v, "release", 0, kMaxEnvelopeMs).value_or(0);
  if (auto v = e.find("timbre"); v != e.end()) {
    if (!v->is_array() || v->empty() || v->size() > kMaxHarmonics) {
      c.Fail("timbre", "must be a list of 1 to " + std::to_string(kMaxHarmonics) +
                           " harmonic strengths, not " + Brief(*v));
    } else {
      // A timbre from the file replaces the default one as a whole instead of adding to it.
      score.Timbre.clear();
      for (size_t i = 0; i < v->size(); ++i)
        score.Timbre.push_back(c.Num((*v)[i], At("timbre", i), 0, 1).value_or(0));
      // Strengths of zero throughout would make the score silent.
      if (std::none_of(score.Timbre.begin(), score.Timbre.end(), [](double h) { return h > 0; }))
        c.Fail("timbre", "must have a harmonic above 0");
    }
  }
  // Notes that pass one by one can still be too long together: two of 200000 ms make 400000, above
  // the limit of 300000.
  if (score.LengthMs() > kMaxSoundMs)
    c.Fail("notes", "the notes and rests last more than " +
                        std::to_string(static_cast<int>(kMaxSoundMs / 60000)) + " minutes");
}

// {"ms", "tone"}: one plain tone.
void ReadTone(Checker& c, const Json& e, Score& score) {
  // Having either key is enough for ReadSounds to come here; Need then reports the other one if it
  // is absent.
  c.Keys(e, "", {"class", "ms", "tone"});
  const Json* ms = Need(c, e, "", "ms");
  const Json* tone = Need(c, e, "", "tone");
  double lengthMs = 0, hz = 0;
  if (ms) lengthMs = c.Num(*ms, "ms", 1, kMaxSoundMs).value_or(0);
  if (tone) hz = c.Num(*tone, "tone", 0, 20000).value_or(0);
  // Also runs with zeros after an error, which does no harm because ReadSounds drops a sound that
  // has errors.
  score = PlainTone(lengthMs, hz);
}

// Each sound is reported under its class name, as a symbol is, or under its place in the
// list until the name is known.
void ReadSounds(const Json& v, FileReport& report, Checker& top, Budget& budget, ArtBundle& out) {
  if (!top.Array(v, "sounds")) return;
  // Separate from the symbols' list, so a sound may have the same class name as a symbol.
  std::unordered_map<std::string, size_t> seen;
  for (size_t i = 0; i < v.size(); ++i) {
    Checker c(report, At("sounds", i).Text());
    const Json& e = v[i];
    if (!c.Object(e, "")) continue;
    SoundDef d;
    if (const Json* cls = Need(c, e, "", "class"))
      if (std::optional<std::string> name = c.Name(*cls, "class", NameKind::Class)) {
        d.ClassName = *name;
        c.Rename(*name);
      }
    // "notes" decides when both forms are mixed, and ReadScore then reports the stray keys.
    if (e.contains("notes"))
      ReadScore(c, e, d.Sheet);
    else if (e.contains("ms") || e.contains("tone"))
      ReadTone(c, e, d.Sheet);
    else
      c.Fail("notes", "missing (or \"ms\" and \"tone\" for a plain tone)");
    // Without a name there is nothing to compare with other sounds, and the error behind it has
    // been reported already.
    if (d.ClassName.empty()) continue;
    // Comes before the test for errors, so a bad sound still claims its name and a repeat of it is
    // reported.
    if (auto [prev, fresh] = seen.emplace(d.ClassName, i); !fresh) {
      c.Fail("class", "already defined by sounds[" + std::to_string(prev->second) + "]");
      continue;
    }
    if (c.Errors() > 0) continue;
    // Charged for sounds that passed their checks. The sum stays above the limit once it is
    // exceeded, so the sounds that follow are refused too.
    budget.SoundMs += d.Sheet.LengthMs();
    if (budget.SoundMs > kMaxSoundMsPerFile) {
      c.Fail("notes", "the file's sounds last more than " +
                          std::to_string(static_cast<int>(kMaxSoundMsPerFile / 60000)) +
                          " minutes in all");
      continue;
    }
    out.Sounds.push_back(std::move(d));
  }
}

void ParseInto(std::string_view text, FileReport& report, ArtBundle& out) {
  Checker top(report, "");
  // Tested before parsing, so that an oversized file costs no parsing work.
  if (text.size() > kArtMaxFileBytes) {
    top.Fail("", "larger than " + std::to_string(kArtMaxFileBytes) + " bytes");
    return;
  }
  JsonDocument pre = ParseJsonDialect(text);
  if (!pre.Failure.empty()) {
    top.Fail("", pre.Failure);
    return;
  }
  const Json& doc = pre.Doc;
  if (!top.Object(doc, "")) return;
  top.Keys(doc, "", {"symbols", "sounds"});

  // Duplicate keys inside a symbol make that symbol bad; elsewhere they are reported.
  std::unordered_map<size_t, std::vector<std::string>> symbolDuplicates;
  // A path is a list of steps, each a flag for "index" and its text. A key repeated within
  // symbols[2] is filed under 2 and held until that symbol has been read; elsewhere, in a sound
  // for instance, the error is reported but the sound can still be loaded.
  for (const JsonPath& p : pre.Duplicates) {
    if (p.size() >= 3 && !p[0].first && p[0].second == "symbols" && p[1].first)
      symbolDuplicates[std::stoul(p[1].second)].push_back(JoinJsonPath(p, 2));
    else
      top.Fail(JoinJsonPath(p, 0), "duplicate key; only the last is read");
  }

  Budget budget;
  // A "symbols" value that is not a list is reported by the test itself, and the sounds are still
  // read.
  if (auto it = doc.find("symbols"); it != doc.end() && top.Array(*it, "symbols")) {
    std::unordered_map<std::string, size_t> seen;
    for (size_t i = 0; i < it->size(); ++i) {
      SymbolReader reader(report, budget, i);
      std::optional<Symbol> s = reader.Read((*it)[i], report.File);
      // Done after Read so that the errors appear under the class name. The symbol is dropped even
      // if it read well, since one of the two values was lost in parsing.
      if (auto d = symbolDuplicates.find(i); d != symbolDuplicates.end()) {
        for (const std::string& field : d->second) reader.Check().Fail(field, "duplicate key");
        s.reset();
      }
      // Asked of the reader because the symbol may be absent by now.
      const std::string& name = reader.ClassName();
      if (name.empty()) continue;
      // A refused symbol claims its name too. If the first "Door" has an error and the second is
      // good, the second is still reported as a duplicate and neither is loaded.
      if (auto [prev, fresh] = seen.emplace(name, i); !fresh) {
        reader.Check().Fail("class",
                            "already defined by symbols[" + std::to_string(prev->second) + "]");
        continue;
      }
      if (s) out.Symbols.push_back(std::move(*s));
    }
  }
  if (auto it = doc.find("sounds"); it != doc.end()) ReadSounds(*it, report, top, budget, out);
}

}  // namespace

// Joins the parts that are not empty, as in "doors.json: Door: shapes[3].fill: unknown key"; an
// error of the file as a whole has no symbol or field and reads "doors.json: 7 more errors".
std::string ArtError::Text() const {
  std::string out;
  for (const std::string* part : {&File, &Symbol, &Field, &Message})
    if (!part->empty()) out += (out.empty() ? "" : ": ") + *part;
  return out;
}

// Problems in the text come back in Errors rather than as exceptions, so a caller has to look
// there; the bundle may hold good symbols and errors at once.
ArtBundle ParseArt(std::string_view text, std::string_view fileName) {
  ArtBundle out;
  FileReport report{std::string(fileName), out.Errors};
  try {
    ParseInto(text, report, out);
  } catch (const std::exception& e) {
    // Syntax errors are reported without exceptions; this is a fault of ours or memory.
    out.Symbols.clear();
    // What was read before the exception is dropped, but the errors gathered so far are kept and
    // one more is added.
    out.Sounds.clear();
    report.Add("", "", std::string("could not be read: ") + e.what());
  }
  // Outside the try block, so the count of dropped errors is added whichever way the reading
  // ended.
  report.Finish();
  return out;
}

}  // namespace rt
