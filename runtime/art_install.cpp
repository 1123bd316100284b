// Loading the art folder and installing its symbols into a player: cross-file checks,
// missing child symbols, cycles and instance sizes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "runtime/art_loader.h"
#include "runtime/player.h"

namespace rt {
namespace {

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

bool ReadFile(const std::filesystem::path& path, std::string& text, std::string& error) {
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read: " + ec.message();
    return false;
  }
  if (size > kArtMaxFileBytes) {
    error = "larger than " + std::to_string(kArtMaxFileBytes) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open";
    return false;
  }
  // The measured size and one byte more; a file that grew after it was measured is read on,
  // to no more than the limit and one byte, which the parser then refuses.
  text.resize(static_cast<size_t>(size) + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  size_t got = static_cast<size_t>(in.gcount());
  if (got == text.size() && !in.bad()) {
    text.resize(kArtMaxFileBytes + 1);
    in.read(text.data() + got, static_cast<std::streamsize>(text.size() - got));
    got += static_cast<size_t>(in.gcount());
  }
  if (in.bad()) {
    error = "cannot read";
    return false;
  }
  text.resize(got);
  return true;
}

// Shapes of the same outline share its points: the art repeats its ellipses and rectangles
// (of the 2,109 ellipses, 580 are different), and an ellipse's outline is 48 points.
void ShareOutlines(std::vector<Symbol>& symbols) {
  std::unordered_map<size_t, std::vector<Outline>> seen;
  for (Symbol& symbol : symbols)
    for (Shape& shape : symbol.Shapes) {
      const Outline& points = shape.Points;
      if (points.empty()) continue;
      size_t key = points.size();
      for (double d : {shape.Box.X, shape.Box.Y, shape.Box.Width, shape.Box.Height,
                       points.front().X, points.front().Y, points.back().X, points.back().Y})
        key = key * 1000003u ^ std::hash<double>()(d);
      std::vector<Outline>& same = seen[key];
      auto it = std::find(same.begin(), same.end(), points);
      if (it == same.end())
        same.push_back(points);
      else
        shape.Points = *it;
    }
}

}  // namespace

ArtBundle LoadArtFolder(const std::string& folder) {
  ArtBundle out;
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  fs::directory_iterator it(folder, ec), end;
  if (ec) {
    out.Errors.push_back({folder, {}, {}, "cannot read the art folder: " + ec.message()});
    return out;
  }
  while (it != end) {
    std::error_code fileEc;
    if (it->path().extension() == ".json" && it->is_regular_file(fileEc))
      files.push_back(it->path());
    it.increment(ec);
    if (ec) {
      out.Errors.push_back({folder, {}, {}, "cannot list the art folder: " + ec.message()});
      break;
    }
  }
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  if (files.empty() && out.Errors.empty())
    out.Errors.push_back({folder, {}, {}, "no .json art files"});

  std::unordered_map<std::string, std::string> symbolFile, soundFile;
  for (const fs::path& path : files) {
    std::string name = path.filename().string(), text, error;
    if (!ReadFile(path, text, error)) {
      out.Errors.push_back({name, {}, {}, error});
      continue;
    }
    ArtBundle one = ParseArt(text, name);
    std::move(one.Errors.begin(), one.Errors.end(), std::back_inserter(out.Errors));
    for (Symbol& s : one.Symbols) {
      auto [prev, fresh] = symbolFile.emplace(s.ClassName, name);
      if (fresh)
        out.Symbols.push_back(std::move(s));
      else
        out.Errors.push_back({name, s.ClassName, "class", "already defined in " + prev->second});
    }
    for (SoundDef& s : one.Sounds) {
      auto [prev, fresh] = soundFile.emplace(s.ClassName, name);
      if (fresh)
        out.Sounds.push_back(std::move(s));
      else
        out.Errors.push_back({name, s.ClassName, "class", "already defined in " + prev->second});
    }
  }
  ShareOutlines(out.Symbols);
  return out;
}

namespace {

// What the folder's art files are now: each one's name, size and time of change.
std::string FolderStamp(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    std::error_code fileEc;
    const uintmax_t size = fs::file_size(it->path(), fileEc);
    const auto changed = fs::last_write_time(it->path(), fileEc).time_since_epoch().count();
    files.push_back(it->path().filename().string() + " " + std::to_string(size) + " " +
                    std::to_string(changed) + (fileEc ? " ?" : ""));
  }
  if (ec) return {};  // an unreadable folder is read again each time, and reported then
  std::sort(files.begin(), files.end());
  std::string stamp;
  for (const std::string& f : files) stamp += f + "\n";
  return stamp;
}

}  // namespace

void ArtCache::Install(Player& player, const std::string& folder, ArtBundle& art) {
  // A player that holds symbols already would refuse some of them, and say so: that is a
  // fresh install's work, and what it keeps is no longer the folder's art alone.
  if (player.HasSymbols()) {
    art = LoadArtFolder(folder);
    InstallArt(player, art, ArtInstall::Take);
    return;
  }
  std::string stamp = FolderStamp(folder);
  // Nothing is kept before the first read, nor from a folder that could not be listed.
  if (!stamp.empty() && stamp == stamp_ && folder == folder_) {
    player.AddSymbols(symbols_);
    for (const ArtError& e : errors_) player.Log("ERROR art: " + e.Text());
  } else {
    ArtBundle read = LoadArtFolder(folder);
    InstallArt(player, read, ArtInstall::Take);
    symbols_ = player.InstalledSymbols();
    errors_ = std::move(read.Errors);
    sounds_ = std::move(read.Sounds);
    folder_ = folder;
    stamp_ = std::move(stamp);
  }
  art.Symbols.clear();
  art.Errors = errors_;
  art.Sounds = sounds_;
}

// ---------------------------------------------------------------- install

namespace {

// The symbols being installed, seen together with those the player already has.
class Library {
 public:
  Library(const Player& player, std::vector<Symbol>& work) : player_(player), work_(work) {
    for (size_t i = 0; i < work_.size(); ++i)
      index_.emplace(work_[i].ClassName, static_cast<int>(i));
    dropped_.resize(work_.size());
    for (size_t i = 0; i < work_.size(); ++i) dropped_[i].assign(work_[i].Children.size(), false);
  }
  // -1 for a symbol of the player's, -2 for none.
  int WorkIndex(const std::string& name) const {
    auto it = index_.find(name);
    if (it != index_.end()) return it->second;
    return player_.FindSymbol(name) ? -1 : -2;
  }
  const std::vector<Placement>& Children(const std::string& name) const {
    int w = WorkIndex(name);
    return w >= 0 ? work_[w].Children : player_.FindSymbol(name)->Children;
  }
  int Frames(const std::string& name) const {
    int w = WorkIndex(name);
    return w >= 0 ? work_[w].TotalFrames : player_.FindSymbol(name)->TotalFrames;
  }
  bool Dropped(const std::string& name, size_t child) const {
    int w = WorkIndex(name);
    return w >= 0 && dropped_[w][child];
  }
  void Drop(int w, size_t child) { dropped_[w][child] = true; }
  void EraseDropped() {
    for (size_t w = 0; w < work_.size(); ++w) {
      auto& ch = work_[w].Children;
      for (size_t i = ch.size(); i-- > 0;)
        if (dropped_[w][i]) ch.erase(ch.begin() + static_cast<long>(i));
    }
  }

 private:
  const Player& player_;
  std::vector<Symbol>& work_;
  std::unordered_map<std::string, int> index_;
  std::vector<std::vector<bool>> dropped_;
};

struct Visit {
  std::string Name;
  size_t Next = 0;  // the child being looked at
  long long Nodes = 1;
  int Depth = 1;  // symbols on the deepest chain from here down, counting this one
};

// What one instance of a symbol would take to build, each part counted up to just past its
// limit.
struct InstanceSize {
  long long Nodes = 0;
  int Depth = 0;
};

// Depth-first over child symbols, without recursion (a chain of symbols may be long).
// Closing a cycle drops the deepest placement on it that belongs to the new symbols.
void BreakCycles(Library& lib, std::vector<Symbol>& work, ArtBundle& bundle) {
  std::unordered_map<std::string, int> state;  // 1 on the path, 2 done
  for (const Symbol& root : work) {
    if (state[root.ClassName]) continue;
    std::vector<Visit> path{{root.ClassName}};
    state[root.ClassName] = 1;
    while (!path.empty()) {
      Visit& top = path.back();
      const auto& children = lib.Children(top.Name);
      if (top.Next >= children.size()) {
        state[top.Name] = 2;
        path.pop_back();
        if (!path.empty()) ++path.back().Next;
        continue;
      }
      const std::string& child = children[top.Next].Symbol;
      if (child.empty() || lib.Dropped(top.Name, top.Next) || lib.WorkIndex(child) == -2 ||
          state[child] == 2) {
        ++top.Next;
        continue;
      }
      if (state[child] == 0) {
        state[child] = 1;
        path.push_back({child});
        continue;
      }
      size_t from = 0;
      while (path[from].Name != child) ++from;
      std::string cycle;
      for (size_t i = from; i < path.size(); ++i) cycle += path[i].Name + " > ";
      cycle += child;
      size_t at = path.size();
      for (size_t i = path.size(); i-- > from;)
        if (lib.WorkIndex(path[i].Name) >= 0) {
          at = i;
          break;
        }
      if (at == path.size()) {
        bundle.Errors.push_back(
            {root.SourceFile, root.ClassName, "children", "reaches the symbol cycle " + cycle});
      } else {
        int w = lib.WorkIndex(path[at].Name);
        const Placement& p = work[w].Children[path[at].Next];
        lib.Drop(w, path[at].Next);
        bundle.Errors.push_back(
            {work[w].SourceFile, work[w].ClassName,
             "children[" + std::to_string(path[at].Next) + "].symbol",
             "symbol cycle " + cycle + "; the child " + Quoted(p.Name) + " is left out"});
      }
      ++top.Next;
    }
  }
}

// Nodes in one instance of name, and how deeply its symbols nest.
InstanceSize SizeOf(const Library& lib, const std::string& name,
                    std::unordered_map<std::string, InstanceSize>& memo) {
  constexpr long long kNodeCap = kArtMaxInstanceNodes + 1LL;
  constexpr int kDepthCap = Player::kMaxInstanceDepth + 1;
  if (auto it = memo.find(name); it != memo.end()) return it->second;
  std::unordered_set<std::string> onPath{name};
  std::vector<Visit> path{{name}};
  while (!path.empty()) {
    Visit& top = path.back();
    const auto& children = lib.Children(top.Name);
    if (top.Next >= children.size()) {
      memo[top.Name] = {top.Nodes, top.Depth};
      onPath.erase(top.Name);
      path.pop_back();
      continue;
    }
    const Placement& p = children[top.Next];
    if (p.TextField) {
      ++top.Nodes;
    } else if (!p.Symbol.empty() && !lib.Dropped(top.Name, top.Next) &&
               lib.WorkIndex(p.Symbol) != -2) {
      if (auto it = memo.find(p.Symbol); it != memo.end()) {
        top.Nodes = std::min(top.Nodes + it->second.Nodes, kNodeCap);
        top.Depth = std::max(top.Depth, std::min(it->second.Depth + 1, kDepthCap));
      } else if (onPath.count(p.Symbol)) {
        ++top.Nodes;  // a cycle the player had before; its own depth guard stops it
      } else {
        onPath.insert(p.Symbol);
        path.push_back({p.Symbol});
        continue;  // counted when it is done
      }
    }
    ++top.Next;
  }
  return memo[name];
}

// Why a child action on `frame` of `s` finds no clip at its path ("" when it finds one). The
// first name must be placed on that frame; a deeper name on every frame of its parent, whose
// frame is not known when the action runs.
std::string ChildPathFault(const Library& lib, const Symbol& s, int frame,
                           const std::string& path) {
  const std::string* symbol = &s.ClassName;
  size_t start = 0;
  for (bool first = true;; first = false) {
    const size_t dot = path.find('.', start);
    const std::string name = path.substr(start, dot == std::string::npos ? dot : dot - start);
    const std::vector<Placement>& children = lib.Children(*symbol);
    const int frames = lib.Frames(*symbol);
    const Placement* found = nullptr;
    for (size_t i = 0; i < children.size() && !found; ++i) {
      const Placement& p = children[i];
      const bool placed =
          first ? p.Frames.Contains(frame) : p.Frames.First <= 1 && p.Frames.Last >= frames;
      if (p.Name == name && placed && !lib.Dropped(*symbol, i)) found = &p;
    }
    if (!found)
      return first ? "no child " + Quoted(name) + " is placed on frame " + std::to_string(frame)
                   : Quoted(name) + " is not placed on every frame of " + *symbol;
    if (found->TextField || lib.WorkIndex(found->Symbol) == -2)
      return Quoted(name) + " is not a clip";
    if (dot == std::string::npos) return {};
    symbol = &found->Symbol;
    start = dot + 1;
  }
}

}  // namespace

int InstallArt(Player& player, ArtBundle& bundle, ArtInstall how) {
  size_t first = bundle.Errors.size();
  auto fail = [&](const Symbol& s, std::string field, std::string message) {
    bundle.Errors.push_back({s.SourceFile, s.ClassName, std::move(field), std::move(message)});
  };

  std::vector<Symbol> work;
  std::unordered_set<std::string> names;
  for (Symbol& s : bundle.Symbols) {
    if (s.ClassName.empty())
      fail(s, "class", "missing");
    else if (player.FindSymbol(s.ClassName))
      fail(s, "class", "the player already has this class; the first is kept");
    else if (!names.insert(s.ClassName).second)
      fail(s, "class", "defined twice; the first is kept");
    else if (how == ArtInstall::Take)
      work.push_back(std::move(s));
    else
      work.push_back(s);
  }
  if (how == ArtInstall::Take) bundle.Symbols.clear();

  Library lib(player, work);
  BreakCycles(lib, work, bundle);
  for (const Symbol& s : work)
    for (size_t i = 0; i < s.Children.size(); ++i) {
      const Placement& p = s.Children[i];
      if (!p.TextField && !lib.Dropped(s.ClassName, i) &&
          (p.Symbol.empty() || lib.WorkIndex(p.Symbol) == -2))
        fail(s, "children[" + std::to_string(i) + "].symbol",
             "no symbol " + Quoted(p.Symbol) + " for the child " + Quoted(p.Name));
    }
  // A walk-loop end replays "Walk_" + its direction while the character walks: without that
  // label every replay is a logged no-op and the walker runs on into the frames after it.
  for (const Symbol& s : work)
    for (size_t f = 0; f < s.Actions.size(); ++f)
      for (size_t i = 0; i < s.Actions[f].size(); ++i) {
        const FrameAction& a = s.Actions[f][i];
        if (a.Kind != ActionKind::WalkLoopEnd) continue;
        const std::string label = "Walk_" + (a.Arg.empty() ? std::string("Lateral") : a.Arg);
        if (s.FrameOfLabel(label) == 0)
          fail(s, "actions." + std::to_string(f + 1) + "[" + std::to_string(i) + "].walk_loop_end",
               "frame " + std::to_string(f + 1) + " replays the walk label " + Quoted(label) +
                   ", which the symbol lacks");
      }
  // A child action whose path names no clip there would act on nothing, every time.
  for (Symbol& s : work)
    for (size_t f = 0; f < s.Actions.size(); ++f)
      for (size_t i = s.Actions[f].size(); i-- > 0;) {
        const FrameAction& a = s.Actions[f][i];
        if (a.Kind != ActionKind::ChildStop && a.Kind != ActionKind::ChildGotoStop) continue;
        const int frame = static_cast<int>(f + 1);
        const std::string fault = ChildPathFault(lib, s, frame, a.Arg);
        if (fault.empty()) continue;
        fail(s,
             "actions." + std::to_string(frame) + "[" + std::to_string(i) + "]." +
                 (a.Kind == ActionKind::ChildStop ? "child_stop" : "child_goto_stop"),
             "the path " + Quoted(a.Arg) + " names no clip on frame " + std::to_string(frame) +
                 ": " + fault + "; the action is left out");
        s.Actions[f].erase(s.Actions[f].begin() + static_cast<long>(i));
      }
  std::unordered_map<std::string, InstanceSize> memo;
  std::vector<bool> tooLarge(work.size());
  for (size_t i = 0; i < work.size(); ++i) {
    const InstanceSize size = SizeOf(lib, work[i].ClassName, memo);
    if (size.Nodes > kArtMaxInstanceNodes) {
      tooLarge[i] = true;
      fail(work[i], "children",
           "an instance would hold more than " + std::to_string(kArtMaxInstanceNodes) +
               " nodes; the symbol is left out");
    } else if (size.Depth > Player::kMaxInstanceDepth) {
      // The runtime would cut such an instance short; refusing it here says so at load.
      tooLarge[i] = true;
      fail(work[i], "children",
           "its symbols nest more than " + std::to_string(Player::kMaxInstanceDepth) +
               " deep; the symbol is left out");
    }
  }
  lib.EraseDropped();
  for (size_t i = 0; i < work.size(); ++i)
    if (!tooLarge[i]) player.AddSymbol(std::move(work[i]));

  for (const ArtError& e : bundle.Errors) player.Log("ERROR art: " + e.Text());
  return static_cast<int>(bundle.Errors.size() - first);
}

}  // namespace rt
