// The scripted player's readings of the stored files and its relaunch commands: test
// tooling, not part of the game.
//
//   settings       "settings.txt" read back through the stored-file layer
//   savedgames     1 when the stored slot holds a saved game, as the start-up check would
//                  find it now, else 0
//   savedversion   `SavedGameVersion` (the version file as the start-up read it)
//   language       the root's `Language`
//   slotentries    the stored slot's entry names, joined by ";"
//   slot NAME      the text of the stored slot's entry NAME (fails when there is none)
//   loadaborted    whether the root's `LoadAborted` is set (a continued game did not fit)
//
//   damage FILE         a stored file of the game folder ("Player1/slot1.txt",
//                       "game_version.txt") cut to half its bytes
//
//   relaunch            the app started again over the same storage, as a player starts
//                       it: a fresh player and engine from the launch frame; of the set-up
//                       lines only `advert`, `device` and `seed` still hold (a `start` scene
//                       and `hold` objects do not), so the title shows
//   relaunch continue   the same, with the engine's `ContinueGame` set as the title's play
//                       sets it when a game is saved
#pragma once

#include <functional>
#include <string>

#include "tools/script/script_player.h"

namespace eng {
struct Engine;
}

namespace rt {

void AddSaveReaders(ScriptPlayer& script, eng::Engine& engine);
// `relaunch` builds the fresh game (continuing the saved one when asked); false with a
// reason when it could not.
using Relaunch = std::function<bool(bool continueGame, std::string& error)>;
void AddRelaunchCommands(ScriptPlayer& script, Relaunch relaunch);

}  // namespace rt
