// The scripted player's readings of the engine's state, and a trace of what the engine
// does: test tooling, not part of the game.
//
//   scene                 key of the current scene ("" before there is one)
//   gamestate             100 title, 101 playing, 102 paused
//   loadstage             1 .. 13 while loading, 14 after
//   action NAME           whether the action is set
//   dynvar NAME           a dynamic variable's value (fails when it does not exist)
//   mainflow              name of the running main flow ("" when none)
//   freeflows             names of the running free flows, joined by ";"
#pragma once

#include "tools/script/script_player.h"

namespace eng {
struct Engine;
}

namespace rt {

void AddEngineReaders(ScriptPlayer& script, eng::Engine& engine);
// Writes a frame-stamped trace line for every action added ("action+ NAME") or removed
// ("action- NAME"), every scene change ("scene KEY") and every fatal or critical log line
// ("log TEXT").
void TraceEngine(ScriptPlayer& script, eng::Engine& engine);

}  // namespace rt
