// The scripted player's readings and commands of the inventory: test tooling, not part of
// the game.
//
//   inventory             the held objects' IDs in list order, joined by ";"
//   box N                 the ID shown in mcBoxN ("" when empty)
//   count ID              a held object's stack count (1 for an object that is no stack),
//                         0 when it is not held
//   selected              the ID of the dragged or selected object ("" when none)
//   bar                   whether the inventory bar shows
//   caption               the ID of the object whose caption the pointer raised ("")
//   targeted              the ID of the object the last tap or drop was handed to, the
//                         ground's included ("" before any)
//   tap box N | tap box ID        a tap on the hit area of box N, or of the box showing ID
//   use ID TARGET                 a tap on the box showing ID, then one inside the drop area
//                                 of the room object TARGET (or on the box of a held TARGET)
//
// The engine's trace adds "inv+ ID" and "inv- ID" when an object is taken or used up, and
// "release SOURCE TARGET FLOW" at every hand-over of a click or a drop that starts a flow.
#pragma once

#include "tools/script/script_player.h"

namespace eng {
struct Engine;
}

namespace rt {

void AddInventoryReaders(ScriptPlayer& script, eng::Engine& engine);

}  // namespace rt
