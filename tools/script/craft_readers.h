// The scripted player's readings of the crafting screen. Test tooling, not part of the game.
//
//   craftmode      the screen's mode: "BUILD", "MELT", or "" before it is first opened
//   craftresult    the result shown, "FRAME/COUNT" ("-1/-1" when no recipe matches)
//   craftgrid      the frames the nine slots show (1 for an empty slot), rows by "/" and
//                  slots by ","
//
// All fail before the screen's clip has had its first frame.
#pragma once

#include "tools/script/script_player.h"

namespace eng {
struct Engine;
}

namespace rt {

void AddCraftReaders(ScriptPlayer& script, eng::Engine& engine);

}  // namespace rt
