// The scripted player's readings of the balloons and the context menus, and its pointer
// commands for roll-overs and item taps: test tooling, not part of the game.
//
//   balloon main|free        the text the balloon shows ("" while hidden)
//   balloonsource main|free  the source keyword of what it shows ("" while hidden)
//   balloonbox main|free     "x,y,w,h" of the balloon clip in whole stage pixels
//   panel main|free          the ID of the balloon's panel task ("" for none)
//   paneltime main|free      "count/time" of its panel text; the time "ASYNC" for none
//   menu inv|scene           "" while hidden; the inventory menu's shown captions joined by
//                            ";", the scene menu "open"
//   move X Y | move PATH     the pointer moves there without a press, then a frame
//   tap item ID              a tap at the centre of the item's art "mcGraph" in the current
//                            room, as a player taps what is drawn (else at a point of what
//                            it is tapped on: its touch area, its art, a character's clip)
//
// The engine's trace gains "popup main|free SOURCE TEXT" at every show of a balloon and
// "popup- main|free" at every hide of a showing one.
#pragma once

#include "tools/script/script_player.h"

namespace eng {
struct Engine;
}

namespace rt {

void AddBalloonReaders(ScriptPlayer& script, eng::Engine& engine);

}  // namespace rt
