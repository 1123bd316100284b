// Fuzz target of the room loader: the bytes are one room file, read and checked as the game
// reads its rooms (with the game's own hooks), printed, checked as a game of that one room,
// and, when it reads without an error, declared into an engine whose scene has an empty
// room clip. Besides crashes, it stops on errors that do not say where and what.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/map_screen.h"
#include "engine/registry.h"
#include "rooms/blockworld/crafting_screen.h"
#include "rooms/loader/room_declare.h"
#include "rooms/loader/room_reader.h"
#include "rooms/loader/room_world.h"
#include "runtime/player.h"
#include "tests/engine/engine_fixture.h"

namespace {

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  rooms::RoomHooks hooks;
  app::AddMapRoomHooks(hooks);
  rooms::blockworld::AddCraftingRoomHooks(hooks);
  rooms::RoomSettings settings;
  settings.ChannelPage = "https://videos.example/channel";

  const rooms::ReadResult read = rooms::ReadRoom(text, "fuzz.json", hooks, settings);
  for (const rooms::LoadError& error : read.Errors)
    Require(error.File == "fuzz.json" && !error.Message.empty());
  if (!read.Room || !read.Errors.empty()) return 0;
  const rooms::RoomScript& room = *read.Room;
  (void)rooms::PrintRoom(room);

  const rooms::RoomWorld world =
      rooms::LoadRooms({{"fuzz.json", text}}, {room.Key}, hooks, settings);
  for (const rooms::LoadError& error : world.Errors) Require(!error.Message.empty());

  rt::Player player;
  player.SetLogSink([](std::string_view) {});
  eng::test::World w(player);
  eng::AddScene(w.engine, room.Key, w.AddRoom(room.Key, 2), "");
  rooms::DeclareRoom(w.engine, room, hooks);
  return 0;
}
