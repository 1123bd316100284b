// The scripted player's readings of the screens of play and of the end: test tooling, not
// part of the game.
//
//   score   the engine's `Puntaje`, computed when the game is won
//   pais    the engine's `pais`, the score's digit sum
//   scoreframes  the frames the score is computed from (the score frame counter, or the
//           frame counter while that stands at 1)
//
// The settings the panel writes and the saves it asks for are read by the stored files'
// readings (`settings`, `savedgames`).
#pragma once

#include "tools/script/script_player.h"

namespace eng {
struct Engine;
}

namespace rt {

void AddScreenReaders(ScriptPlayer& script, eng::Engine& engine);

}  // namespace rt
