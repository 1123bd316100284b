// The scripted player's readings of the engine's state, and a trace of what the engine
// does: test tooling, not part of the game.
//
//   scene                 key of the current scene ("" before there is one)
//   gamestate             100 title, 101 playing, 102 paused
//   loadstage             1 .. 13 while loading, 14 after
//   action NAME           whether the action is set
//   actions               every action set, in the list's order, joined by ";"
//   dynvar NAME           a dynamic variable's value (fails when it does not exist)
//   dynvars               every dynamic variable as NAME=VALUE, in the list's order, by ";"
//   mainflow              name of the running main flow ("" when none)
//   freeflows             names of the running free flows, joined by ";"
//   cell CLIP             walk-grid cell "ROW,COL" under the character of that clip name, in
//                         its current scene ("" without a clip or a grid)
//   facing CLIP           the character clip's facing: LEFT, RIGHT, FRONT or BACK, from its
//                         last stand pose ("" before it has one)
//   walking CLIP          whether the character is walking
//   walkmode CLIP         its walk loop now: Front, Back, Lateral ("" before the first step)
// A CLIP that names no character makes the expression fail.
#pragma once

#include <string>

#include "tools/script/script_player.h"

namespace eng {
struct Engine;
struct MovieCharacter;
}  // namespace eng

namespace rt {

void AddEngineReaders(ScriptPlayer& script, eng::Engine& engine);
// The walking character of that clip name, as the readings name it; null for none.
eng::MovieCharacter* ScriptCharacter(const eng::Engine& e, const std::string& clipName);
// Writes a frame-stamped trace line for every action added ("action+ NAME") or removed
// ("action- NAME"), every scene change ("scene KEY"), every path a walk starts to follow
// ("path CLIP ROW,COL ROW,COL ...": the character's clip name, then the cells in walking
// order, from the start cell to the target cell; a slow walk's midpoints have halves, as in
// "5,5.5") and every fatal or critical log line ("log TEXT").
void TraceEngine(ScriptPlayer& script, eng::Engine& engine);

}  // namespace rt
