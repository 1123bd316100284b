#include "rooms/loader/room_world.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/engine.h"
#include "engine/loader.h"
#include "engine/logger.h"
#include "rooms/loader/room_declare.h"
#include "runtime/player.h"

namespace rooms {
namespace {

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

LoadError At(const RoomScript& room, const RoomIndex::Where& where, std::string message) {
  return {room.File, room.Key, where.Flow, where.Task, where.Field, std::move(message)};
}

// The tank antechamber's test start gives a magnet that no room declares. A test start
// never runs in play, so the add only logs its missing object and changes nothing: the
// one gap the reference check lets through, as a warning.
bool IsKnownStartGap(const RoomIndex::FlowRef& ref) {
  return ref.Item == "IMAN_CABALLO_INV" && ref.At.Flow == "SCENE_START on SCENE_START";
}

// The threads that read the room files at most, as many as a phone has cores; the world
// load is over in a few milliseconds, so more would cost more to start than they save.
constexpr size_t kRoomReadThreads = 8;

// The threads that read the rooms keep the memory they used, resident though free once the
// declarations are let go: with the last room declared it goes back to the system.
void ReturnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// A room file's text, up to one byte past the largest that is read, so that the reader can
// refuse a larger file; false when it cannot be read.
bool ReadText(const std::string& path, std::string& text) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) return false;
  text.assign(static_cast<size_t>(std::min<uintmax_t>(size, kRoomMaxFileBytes + 1)), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return false;
  text.resize(static_cast<size_t>(in.gcount()));
  return true;
}

struct PairHash {
  size_t operator()(const std::pair<std::string_view, std::string_view>& p) const {
    const size_t a = std::hash<std::string_view>()(p.first);
    return a ^
           (std::hash<std::string_view>()(p.second) + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
  }
};

}  // namespace

const RoomScript* RoomWorld::Find(std::string_view key) const {
  for (const RoomScript& room : Rooms)
    if (room.Key == key) return &room;
  return nullptr;
}

RoomReading::RoomReading(std::vector<RoomFileText> files, std::vector<std::string> scenes,
                         const RoomHooks& hooks, RoomSettings settings)
    : scenes_(std::move(scenes)), hooks_(hooks), settings_(std::move(settings)) {
  for (RoomFileText& f : files) {
    const size_t size = f.Text.size();
    files_.push_back({std::move(f.Name), std::move(f.Text), "", size});
  }
  Start();
}

RoomReading::RoomReading(const std::string& folder, std::vector<std::string> scenes,
                         const RoomHooks& hooks, RoomSettings settings)
    : scenes_(std::move(scenes)), hooks_(hooks), settings_(std::move(settings)) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> paths;
  const fs::path base(folder);
  for (const fs::directory_entry& wing : fs::directory_iterator(base, ec)) {
    if (!wing.is_directory()) continue;
    for (const fs::directory_entry& f : fs::directory_iterator(wing.path(), ec))
      if (f.is_regular_file() && f.path().extension() == ".json") paths.push_back(f.path());
  }
  if (ec) listing_ = LoadError{folder, "", "", "", "", "cannot be read: " + ec.message()};
  std::sort(paths.begin(), paths.end());
  const std::string shown =
      base.filename().empty() ? base.parent_path().filename().string() : base.filename().string();
  // The files are read by the threads that read their rooms; their sizes only say which to
  // hand out first.
  for (const fs::path& p : paths) {
    const fs::path wing = p.parent_path().filename();
    const uintmax_t size = fs::file_size(p, ec);
    files_.push_back({(fs::path(shown) / wing / p.filename()).generic_string(), "", p.string(),
                      ec ? 0 : static_cast<size_t>(size)});
  }
  Start();
}

void RoomReading::Start() {
  // Each file reads on its own (the reader shares nothing but the hooks and settings, which it
  // only looks up), so a few threads share the files out; the results are taken in file
  // order, so the world is the same whichever thread read which file.
  // The largest files are handed out first, so that no thread is left with a large one
  // at the end while the others wait.
  order_.resize(files_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::stable_sort(order_.begin(), order_.end(),
                   [this](size_t a, size_t b) { return files_[a].Size > files_[b].Size; });
  read_.resize(files_.size());
  // The caller reads beside them once it finishes.
  const size_t threads = std::min<size_t>(
      {kRoomReadThreads, files_.size(), std::max<size_t>(1, std::thread::hardware_concurrency())});
  // A thread the system refuses leaves its share to the others.
  try {
    for (size_t t = 1; t < threads; ++t) helpers_.emplace_back([this] { ReadFiles(); });
  } catch (const std::system_error&) {
  }
}

void RoomReading::ReadFiles() {
  for (size_t k = next_++; k < order_.size(); k = next_++) {
    const size_t i = order_[k];
    Source& file = files_[i];
    if (!file.Path.empty() && !ReadText(file.Path, file.Text)) {
      file.Unreadable = true;
      continue;
    }
    read_[i] = ReadRoom(file.Text, file.Name, hooks_, settings_);
    std::string().swap(file.Text);  // read: not needed again
  }
}

RoomReading::~RoomReading() {
  next_ = order_.size();  // what is left unread stays so
  for (std::thread& t : helpers_)
    if (t.joinable()) t.join();
}

RoomWorld RoomReading::Finish() {
  ReadFiles();
  for (std::thread& t : helpers_) t.join();
  helpers_.clear();

  RoomWorld world;
  if (listing_) world.Errors.push_back(std::move(*listing_));
  for (const Source& file : files_)
    if (file.Unreadable) world.Errors.push_back({file.Name, "", "", "", "", "cannot be read"});
  std::vector<RoomIndex> indexes;
  for (ReadResult& r : read_) {
    world.Errors.insert(world.Errors.end(), r.Errors.begin(), r.Errors.end());
    if (!r.Room) continue;
    world.Rooms.push_back(std::move(*r.Room));
    indexes.push_back(std::move(r.Index));
  }
  read_.clear();
  CheckWorld(world, indexes, scenes_);
  return world;
}

RoomWorld LoadRooms(const std::vector<RoomFileText>& files, const std::vector<std::string>& scenes,
                    const RoomHooks& hooks, const RoomSettings& settings) {
  return RoomReading(files, scenes, hooks, settings).Finish();
}

RoomWorld LoadRoomFolder(const std::string& folder, const std::vector<std::string>& scenes,
                         const RoomHooks& hooks, const RoomSettings& settings) {
  return RoomReading(folder, scenes, hooks, settings).Finish();
}

void CheckWorld(RoomWorld& world, const std::vector<RoomIndex>& indexes,
                const std::vector<std::string>& scenes) {
  std::vector<LoadError>& errors = world.Errors;
  std::map<std::string, const RoomScript*> byKey;
  for (const RoomScript& room : world.Rooms) {
    auto [it, fresh] = byKey.emplace(room.Key, &room);
    if (!fresh)
      errors.push_back({room.File, room.Key, "", "", "Room",
                        "the room is declared by " + it->second->File + " already"});
    if (std::find(scenes.begin(), scenes.end(), room.Key) == scenes.end())
      errors.push_back({room.File, room.Key, "", "", "Room", "no scene has the key " + room.Key});
  }
  for (const std::string& key : scenes)
    if (!byKey.count(key)) errors.push_back({"", key, "", "", "", "the scene has no room file"});

  // Views of the indexes' names, which outlive the checks.
  std::unordered_set<std::string_view> items;
  std::unordered_set<std::pair<std::string_view, std::string_view>, PairHash> flows;
  std::unordered_map<std::string_view, const RoomIndex::BlockInfo*> blocks;
  for (size_t r = 0; r < world.Rooms.size(); ++r) {
    const RoomIndex& index = indexes[r];
    items.insert(index.Items.begin(), index.Items.end());
    flows.insert(index.Flows.begin(), index.Flows.end());
    for (const RoomIndex::BlockInfo& b : index.Blocks)
      if (!blocks.emplace(b.Name, &b).second)
        errors.push_back({world.Rooms[r].File, world.Rooms[r].Key, "", "", "Blocks",
                          "the block " + Quoted(b.Name) +
                              " is declared twice in the game; only the first would be reached"});
  }

  for (size_t r = 0; r < world.Rooms.size(); ++r) {
    const RoomScript& room = world.Rooms[r];
    const RoomIndex& index = indexes[r];
    for (const RoomIndex::FlowRef& ref : index.ItemRefs)
      if (!items.count(ref.Item) && IsKnownStartGap(ref))
        world.Warnings.push_back(At(room, ref.At,
                                    "names the item " + Quoted(ref.Item) +
                                        ", which no room declares; the test start skips it"));
      else if (!items.count(ref.Item))
        errors.push_back(
            At(room, ref.At, "names the item " + Quoted(ref.Item) + ", which no room declares"));
    for (const RoomIndex::FlowRef& ref : index.FlowRefs) {
      if (!items.count(ref.Item))
        errors.push_back(At(room, {ref.At.Flow, ref.At.Task, "ItemName"},
                            "names the item " + Quoted(ref.Item) + ", which no room declares"));
      else if (!flows.count({std::string_view(ref.Item), std::string_view(ref.Flow)}))
        errors.push_back(At(room, ref.At,
                            "names the flow " + Quoted(ref.Flow) + " of " + ref.Item +
                                ", which has no flow of that name"));
    }
    for (const RoomIndex::TalkRef& ref : index.TalkRefs) {
      if (!blocks.count(ref.Block)) {
        errors.push_back(
            At(room, ref.At, "names the block " + Quoted(ref.Block) + ", which no room declares"));
        continue;
      }
      // Every block the dialogue can reach starts its `TaskOnStart` in the talking flow.
      std::vector<std::string_view> todo{ref.Block};
      std::unordered_set<std::string_view> seen;
      while (!todo.empty()) {
        const std::string_view name = todo.back();
        todo.pop_back();
        auto it = blocks.find(name);
        if (it == blocks.end() || !seen.insert(name).second) continue;
        const RoomIndex::BlockInfo& b = *it->second;
        if (!b.TaskOnStart.empty()) {
          const long n = std::count(ref.FlowTasks.begin(), ref.FlowTasks.end(), b.TaskOnStart);
          if (n != 1)
            errors.push_back(
                At(room, {ref.At.Flow, ref.At.Task, "TaskOnStart"},
                   "the block " + Quoted(b.Name) + " starts the task " + Quoted(b.TaskOnStart) +
                       ", which " +
                       (n == 0 ? "no task of the flow bears" : "several tasks of the flow bear")));
        }
        for (const std::string& next : b.Next) todo.push_back(next);
      }
    }
  }
}

void RegisterRooms(eng::Engine& e, RoomWorld& world, const RoomHooks& hooks,
                   const std::vector<std::string>& scenes) {
  if (!world.Ok()) {
    for (const std::string& key : scenes)
      e.Player.RegisterScriptClass(eng::RoomScriptClassName(key), [&e, &world] {
        for (const LoadError& error : world.Errors) eng::Log(e, error.Text());
        e.FatalBuildError = true;
      });
    return;
  }
  for (RoomScript& room : world.Rooms) {
    RoomScript* script = &room;
    e.Player.RegisterScriptClass(eng::RoomScriptClassName(room.Key), [&e, &hooks, &world, script] {
      for (const LoadError& w : world.Warnings)
        if (w.Room == script->Key) eng::Log(e, w.Text("WARNING: "));
      DeclareRoom(e, *script, hooks);
      std::vector<Decl>().swap(script->Decls);
      if (++world.Declared == world.Rooms.size()) ReturnFreeMemory();
    });
  }
}

}  // namespace rooms
