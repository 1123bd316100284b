// The stand-in game that the design-time export runs until the game's own rooms exist: the
// stand-in art of art/fixtures/rooms (a main timeline with three small rooms) over the game's
// own art in art/ (the interface clips its stage places), their room scripts and the app
// shell's scene and character hooks. The tests and benchmarks build the same game, so the
// shipped tables can be checked against it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_doc.h"
#include "engine/engine.h"
#include "runtime/player.h"

namespace tools {

// The stand-in scene keys, in registration order.
std::vector<std::string> StandInSceneKeys();

// The frame-1 options that the storage start-up reads, with this game's values, until the
// app shell's frame 1 sets them: the game folder, the offered languages, the ambient
// music of a first run, the device language and the release.
void SetStorageOptions(app::Main& main);

class StandInGame {
 public:
  // Loads the game's art (the interface that the stand-in stage places) and the stand-in
  // rooms' art folder, and installs the rooms; `Ready` tells whether it worked (`Error`
  // says why not). Plays on a player of its own, or on the given one (a headless host's,
  // for the scripted player), which must outlive the game.
  StandInGame(const std::string& artFolder, const std::string& gameArtFolder);
  StandInGame(rt::Player& player, const std::string& artFolder, const std::string& gameArtFolder);
  StandInGame(const StandInGame&) = delete;
  StandInGame& operator=(const StandInGame&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Error() const { return error_; }

  // What the app shell's frame 2 does before play, as far as the stand-in needs it: storage
  // (the saved-game check and the settings), the app's back-key and lifecycle handlers and
  // the pause panel.
  void Boot();
  // The stage entry and the game frame's engine start.
  void Start();
  // Frames until `done` holds, the engine stops or `maxFrames` passed; whether `done` held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);

  // Every engine log line, unstamped, whatever the log switch says.
  const std::vector<std::string>& Log() const { return log_; }
  bool Logged(std::string_view line) const;

 private:
  std::unique_ptr<rt::Player> ownPlayer_;

 public:
  rt::Player& Player;
  app::Main Main;
  eng::Engine Engine;

 private:
  void Load(const std::string& artFolder, const std::string& gameArtFolder);
  void InstallRooms();
  bool ready_ = false;
  std::string error_;
  std::vector<std::string> log_;
};

}  // namespace tools
