// The scripted player's set-up lines, command and readings of the app shell: test tooling,
// not part of the game.
//
// Set-up lines (at the head of a script, before the app starts; `advert` also later):
//   advert fill [MS]      the next advert load is filled MS ms after the request (on the
//                         next frame without MS); it shows until `advert dismiss`
//   advert nofill [MS]    the next load fails to fill, MS ms after the request
//   advert never          the next load never answers (the app's time-out ends it)
//   device lang CODE      the device's language code ("es", "de", "zh", ...)
//   device version X.Y.Z  the application's version
//   seed N                the engine's one random generator starts from N (a whole
//                         number), so that every draw of the play-through repeats
//   start KEY             a new game without the title, in the scene KEY, so that its
//                         test start state runs; the start character there is "mcKorvo",
//                         unless KEY is the bedroom "CUARTO_DORMITORIO", whose start
//                         character is the game's own
// Commands:
//   advert dismiss        the advert on screen is closed, as by the player
//   close                 the window's close button (SIGTERM arrives as the same request)
//   storage full|ok       the device's storage refuses every write, as a full disk does, or
//                         takes them again
// Readings:
//   rootvar NAME          a root variable's value ("" when the root has none)
//   advert                the advert's state: idle, loading, ready, showing
//   urls                  the addresses the app opened, joined by ";"
//   exitcode              the app's exit code, "" while it runs
//   sound NAME            whether a sound of that class plays
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "tools/script/clip_readers.h"
#include "tools/script/save_anywhere.h"
#include "tools/script/script_player.h"

namespace rt {

// The set-up lines and the advert command; they act on the host's player and system,
// which exist before the app.
void AddAppSetupCommands(ScriptPlayer& script, HeadlessHost& host);
// The `seed` line; the game applies `seed` to its engine once it made one.
void AddSeedCommand(ScriptPlayer& script, std::optional<uint64_t>& seed);
// The `start` line; the key is a scene of the scene table. `ApplyStartScene` sets it on an
// app made but not launched yet, and `EnterStartScene` on one just launched. The start
// character is the protagonist, or the block-world figure "mcSkin" in a room that declares
// it ("SKIN_" + KEY).
void AddStartCommand(ScriptPlayer& script, std::optional<std::string>& key);
void ApplyStartScene(app::App& app, const std::string& key);
void EnterStartScene(app::App& app);
void AddAppReaders(ScriptPlayer& script, app::App& app);

// The readings of every layer, and the engine's trace, over one game's engine.
void AddGameReadings(ScriptPlayer& script, eng::Engine& engine);

// The game played by a script on a headless host: the set-up lines, and at the script's
// start the app built with the readings and traces of every layer, launched and, after a
// `start` line, entered at its start scene. It lives as long as the script plays.
class HeadlessGame {
 public:
  HeadlessGame(HeadlessHost& host, ScriptPlayer& script, app::AppOptions options = {});
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;
  // Builds and launches the game now (for a run without a script); false with the reason.
  bool Start(std::string& error);
  app::App* Game() { return game_.get(); }

 private:
  HeadlessHost& host_;
  ScriptPlayer& script_;
  // Every start of the app in this run reads its art from here: a relaunch reads the files
  // again only when one has changed.
  ArtCache art_;
  app::AppOptions options_;
  std::unique_ptr<app::App> game_;
  std::unique_ptr<ClipTrace> clipTrace_;  // goes before the game it stands in
  std::unique_ptr<SaveAnywhere> saveAnywhere_;
  std::optional<uint64_t> seed_;
  std::optional<std::string> startScene_;
  // The set-up's `hold` objects with their counts, given once the test start flow has run.
  std::vector<std::pair<std::string, int>> held_;
  bool heldGiven_ = false;
  void HoldAfterTheStartFlow(eng::Engine& e);
};

}  // namespace rt
