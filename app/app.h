// The app: what the runtime starts. It loads the game's art and the app shell's
// configuration, gives the classes their behaviour (the main timeline, the launch clips,
// the title and the screens), reads the room files and registers their room scripts and the world's
// data hooks, and makes the engine of the run. `Launch` then makes the document object, the root
// clip of class "Main", and puts it on the stage: stage entry and frame 1 run at once, and the
// frames after it as the stage plays.
#pragma once

#include <string>
#include <vector>

#include "app/main_doc.h"
#include "engine/engine.h"
#include "rooms/loader/room_hooks.h"
#include "rooms/loader/room_world.h"
#include "runtime/art_loader.h"
#include "runtime/player.h"

namespace app {

// The application's version, as its package gives it to the platform (the project's
// version, from the build): its major number is the release that saved games carry.
inline constexpr const char* kApplicationVersion = APP_VERSION;

// The game's data is one folder laid out as the source tree keeps it: art/, rooms/ (one
// folder per wing), app/config.json and app/tables/. The install copies it to
// share/adventure.
struct AppOptions {
  // The data of the folder found beside the program (`FindDataFolder`).
  AppOptions();
  explicit AppOptions(const std::string& dataFolder);
  std::string ArtFolder, ConfigFile, TablesFolder, RoomsFolder;
  // The art kept from an earlier start in this process, read from ArtFolder where none is.
  rt::ArtCache* Art = nullptr;
};

// Whether the folder holds the game's data (the art of its main timeline).
bool HoldsGameData(const std::string& folder);
// Where the running program's data is: the install's share/adventure beside its executable
// (found through /proc/self/exe, so the install can be moved whole), else the source tree
// of the build folder it was built in (named by the build's file "data-folder" beside it);
// "" when neither holds the game's data.
std::string FindDataFolder();

class App {
 public:
  explicit App(rt::Player& player, AppOptions options = {});
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // False when the art has no main timeline (`Error` says so); art errors elsewhere are
  // logged by the art loader and leave their symbols out.
  bool Ready() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  // What the art loader found wrong, one text per error (file, symbol, field).
  const std::vector<std::string>& ArtErrors() const { return artErrors_; }

  // Makes the document object and puts it on the stage; false when it cannot be made.
  bool Launch();

  rt::Player& Player;
  app::Main Main;
  eng::Engine Engine;
  // The code the rooms name, registered before the room files are read.
  rooms::RoomHooks RoomHooks;
  // Every room file, read and checked at start-up; the engine's loader declares them.
  rooms::RoomWorld Rooms;

 private:
  std::string error_;
  std::vector<std::string> artErrors_;
};

// Test build: re-applies the frame rate of the visible frame-rate border (the last in the
// order 1, 5, 150, 10, 25, 50 wins; the last three only with the 10 border) and shows the
// test pause button that fits the game state.
void RefreshTestPanel(app::Main& main);

}  // namespace app
