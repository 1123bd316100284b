// The room files as shipped, read once as the whole game, and their declarations as
// printed, for the tests of the built rooms.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/map_screen.h"
#include "app/scene_tables.h"
#include "rooms/blockworld/crafting_screen.h"
#include "rooms/loader/room_script.h"
#include "tests/rooms/rooms_fixture.h"

namespace rooms::test {

inline std::vector<std::string> SceneKeys() {
  std::vector<std::string> keys;
  for (const app::SceneRow& row : app::SceneTable()) keys.push_back(row.Key);
  return keys;
}

inline const RoomWorld& Shipped() {
  static const RoomWorld world = [] {
    RoomHooks hooks;
    app::AddMapRoomHooks(hooks);
    rooms::blockworld::AddCraftingRoomHooks(hooks);
    return LoadRoomFolder(ROOMS_DIR, SceneKeys(), hooks, Settings());
  }();
  return world;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The printed declarations of a shipped room that begin with `op`, in their order.
inline std::vector<std::string> Declared(const std::string& key, const std::string& op) {
  const RoomScript* room = Shipped().Find(key);
  if (!room) return {"no room " + key};
  std::vector<std::string> out;
  for (const std::string& line : Lines(PrintRoom(*room)))
    if (line.starts_with(op + " ")) out.push_back(line.substr(op.size() + 1));
  return out;
}

// The item IDs of a shipped room in declaration order.
inline std::vector<std::string> ItemIds(const std::string& key) {
  std::vector<std::string> ids;
  for (const std::string& rest : Declared(key, "AddItem")) {
    const size_t open = rest.find('"', rest[0] == '-' ? 0 : rest.find('"', 1) + 1);
    const size_t close = rest.find('"', open + 1);
    ids.push_back(rest.substr(open + 1, close - open - 1));
  }
  return ids;
}

}  // namespace rooms::test
