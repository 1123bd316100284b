// The scripted player's readings and command of what the rooms' scripts drive: the flows
// that run or wait, the objects, the characters' places and looks, the rooms' sound and the
// choices on offer. Test tooling, not part of the game.
//
//   character          the clip name of the current scene's character ("" for none)
//   delayedflow        the name of the delayed flow that waits to start ("" for none)
//   idle               whether no main flow, no free flow and no delayed flow is left
//   itemcaption ID     the object's caption in the current language
//   itemvisible ID     whether the object's clip is visible (fails without a clip)
//   standson CLIP      the guide ("mcGuia...") or target ("mcTarget") the character of
//                      that clip name stands on: the path from its room clip of the first
//                      whose origin or centre is the character's origin, "" for none
//   scale PATH         the node's horizontal scale, or "X,Y" when the two differ
//   exprlock ID        the expression the object's clip is locked on ("" when unlocked)
//   mask CLIP          the instance name of the clip masking that path ("" for none)
//   ambient            the current scene's ambient sound class ("" for none)
//   optiontargets      the next blocks of the dialogue options on show, joined by ";"
//   menutargets        the tasks of the inventory menu's rows on show, joined by ";"
//   choose menu N      a tap on row N (1 to 4) of the open inventory menu; fails while
//                      the row is hidden
// ID is an object ID or "CURRENT_CHARACTER"; PATH a dotted path from the root. An ID,
// CLIP or PATH that names nothing makes the expression fail.
#pragma once

#include "tools/script/script_player.h"

namespace eng {
struct Engine;
}

namespace rt {

void AddRoomReaders(ScriptPlayer& script, eng::Engine& engine);
// Writes "base CLIP free" on the frame the flows fall idle (no main, free or delayed flow
// left) for each visible character of the current room, other than the current one, whose
// base does not block its cells: the player would walk through it.
void TraceReleasedBases(ScriptPlayer& script, eng::Engine& engine);

}  // namespace rt
