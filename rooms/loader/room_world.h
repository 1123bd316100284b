// The game's rooms: every room file of every wing read and checked together, and each
// room registered under its room script class ("SF_" + camel-cased key + "Tasks"), which
// the engine's loader runs while the world is built.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>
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
  // Each room's declarations are let go once the engine has declared the room.
  std::vector<RoomScript> Rooms;
  size_t Declared = 0;  // the rooms that the engine has declared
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

// Room files read and checked as the whole game by threads of their own, which start at once,
// while the caller does something else (the app reads its art meanwhile); `Finish` reads
// what they have not taken yet beside them and returns the world, as `LoadRooms` and
// `LoadRoomFolder` would. The hooks must outlive the reading.
class RoomReading {
 public:
  RoomReading(std::vector<RoomFileText> files, std::vector<std::string> scenes,
              const RoomHooks& hooks, RoomSettings settings);
  // The files of the folder, as `LoadRoomFolder` reads them.
  RoomReading(const std::string& folder, std::vector<std::string> scenes, const RoomHooks& hooks,
              RoomSettings settings);
  // Waits for the threads; a reading that is not finished leaves its files unread.
  ~RoomReading();
  RoomReading(const RoomReading&) = delete;
  RoomReading& operator=(const RoomReading&) = delete;

  // Once.
  RoomWorld Finish();

 private:
  void Start();
  void ReadFiles();

  // A file given with its text, or one of a folder, which the reading thread reads (`Path`).
  struct Source {
    std::string Name, Text, Path;
    size_t Size = 0;
    bool Unreadable = false;
  };
  std::vector<Source> files_;
  std::optional<LoadError> listing_;  // the folder could not be listed
  std::vector<std::string> scenes_;
  const RoomHooks& hooks_;
  RoomSettings settings_;
  std::vector<size_t> order_;     // the files by size, the largest first
  std::vector<ReadResult> read_;  // parallel to `files_`
  std::atomic<size_t> next_{0};   // the next of `order_` to read
  std::vector<std::thread> helpers_;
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

// The whole-game checks over rooms read already, with what each names (`indexes`, parallel
// to `world.Rooms`), appended to `world.Errors`.
void CheckWorld(RoomWorld& world, const std::vector<RoomIndex>& indexes,
                const std::vector<std::string>& scenes);

// Registers every room's class with the player. A world with errors declares no room: the
// class of every scene logs every error as a FATAL ERROR and sets the build error, so the
// load stops at the first room, before any saved game is read. The world and the hooks
// must outlive the engine's load. The engine runs each room's class once in a run: the
// class lets the room's declarations go once it has declared them, so that they do not stay
// beside the world they built.
void RegisterRooms(eng::Engine& e, RoomWorld& world, const RoomHooks& hooks,
                   const std::vector<std::string>& scenes);

}  // namespace rooms
