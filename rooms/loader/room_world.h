// The game's rooms: every room file of every wing read and checked together, and each
// room registered under its room script class ("SF_" + camel-cased key + "Tasks"), which
// the engine's loader runs while the world is built.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rooms/loader/room_hooks.h"
#include "rooms/loader/room_reader.h"
#include "rooms/loader/room_script.h"

namespace eng {
struct Engine;
}
namespace rt {
class Player;
}

namespace rooms {

struct RoomWorld {
  std::vector<RoomScript> Rooms;
  std::vector<RoomIndex> Indexes;  // parallel to `Rooms`
  std::vector<LoadError> Errors;
  // Findings that do not stop the game, logged as WARNING lines when their room is declared.
  std::vector<LoadError> Warnings;

  bool Ok() const { return Errors.empty(); }
  const RoomScript* Find(std::string_view key) const;
};

// One room file: its name as errors give it, and its text.
struct RoomFileText {
  std::string Name, Text;
};

// Reads and checks the rooms of these files as the whole game: each file on its own, then
// what only all of them can tell (two files for one key, a key no scene has, a scene with
// no room, an item, flow or block that no room declares, a block name used twice).
RoomWorld LoadRooms(const std::vector<RoomFileText>& files, const std::vector<std::string>& scenes,
                    const RoomHooks& hooks, const RoomSettings& settings);

// Every *.json file in the wing folders directly under `folder` (rooms/start/, ...), in
// sorted path order, named in errors from the folder's own name ("rooms/start/x.json").
RoomWorld LoadRoomFolder(const std::string& folder, const std::vector<std::string>& scenes,
                         const RoomHooks& hooks, const RoomSettings& settings);

// The whole-game checks over rooms read already, appended to `world.Errors`.
void CheckWorld(RoomWorld& world, const std::vector<std::string>& scenes);

// Registers every room's class with the player. A world with errors declares no room: the
// class of every scene logs every error as a FATAL ERROR and sets the build error, so the
// load stops at the first room, before any saved game is read. The world and the hooks
// must outlive the engine's load.
void RegisterRooms(eng::Engine& e, const RoomWorld& world, const RoomHooks& hooks,
                   const std::vector<std::string>& scenes);

}  // namespace rooms
