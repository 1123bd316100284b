// Tiny room files for the loader's tests: a room "CUARTO_X" with one object "OBJ" whose tap
// flow holds the tasks given, read on their own or as a whole game of a few rooms.
#pragma once

#include <string>
#include <vector>

#include "rooms/loader/room_hooks.h"
#include "rooms/loader/room_reader.h"
#include "rooms/loader/room_world.h"

namespace rooms::test {

inline constexpr const char* kChannel = "https://videos.example/zandro";

// The seven languages of a text, each its own word.
inline constexpr const char* kSeven =
    R"({"es": "hola", "en": "hello", "pt": "ola", "fr": "salut", "de": "hallo", "it": "ciao",
        "ru": "privet"})";

// The six translations of `kSeven` as declared after its Spanish text.
inline const std::string kTranslations =
    "AddMessage \"hello\"\nAddMessage \"ola\"\nAddMessage \"salut\"\nAddMessage \"hallo\"\n"
    "AddMessage \"ciao\"\nAddMessage \"privet\"\n";

inline RoomSettings Settings() {
  RoomSettings s;
  s.ChannelPage = kChannel;
  return s;
}

// The room "CUARTO_X" with one object "OBJ" on "mcObj" whose `MOUSE` flow holds `tasks`
// (the inside of a JSON list), and `more` after its items (",\"Blocks\": [...]").
inline std::string ObjectRoom(const std::string& tasks, const std::string& more = "") {
  return R"({"Room": "CUARTO_X", "Items": [{"ID": "OBJ", "Clip": "mcObj", "Friends": [)"
         R"({"Trigger": "MOUSE", "Tasks": [)" +
         tasks + "]}]}]" + more + "}";
}

// The whole game of these files, whose scenes are `scenes`.
inline RoomWorld Game(const std::vector<RoomFileText>& files,
                      const std::vector<std::string>& scenes, const RoomHooks& hooks = {}) {
  return LoadRooms(files, scenes, hooks, Settings());
}

// One room's declarations as printed, and the errors of reading it alone.
inline std::string Printed(const std::string& text, const RoomHooks& hooks = {}) {
  ReadResult r = ReadRoom(text, "x.json", hooks, Settings());
  return r.Room ? PrintRoom(*r.Room) : std::string();
}

// The printed declarations after the room frame's eight (scene, five items, the ground's
// flow and walk).
inline std::string AfterFrame(const std::string& printed) {
  size_t at = 0;
  for (int line = 0; line < 8 && at != std::string::npos; ++line) {
    at = printed.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? std::string() : printed.substr(at);
}

}  // namespace rooms::test
