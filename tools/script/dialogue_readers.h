// The scripted player's readings and command of conversations, and their trace lines: test
// tooling, not part of the game.
//
//   dialog                the current dialogue block's name ("" while no conversation runs);
//                         a block that was left stays current until the next one begins
//   options               "" while the dialogue window is hidden, else the shown option rows'
//                         texts ("1. ..."), joined by ";"
//   blockused NAME        whether the block of that name has been played (fails for a name
//                         that no block has)
//   choose N              chooses option row N (1 to 3): a tap on the row's button in touch
//                         mode, on the row itself in mouse mode; fails while the row is hidden
#pragma once

#include "tools/script/script_player.h"

namespace eng {
struct Engine;
}

namespace rt {

void AddDialogueReaders(ScriptPlayer& script, eng::Engine& engine);
// Writes a frame-stamped trace line when a block begins ("dialog NAME"), when a conversation
// ends ("dialog-end") and when it is cancelled ("dialog-cancel"). Call it after
// `TraceEngine`: the other trace lines go on to the hook set before.
void TraceDialogue(ScriptPlayer& script, eng::Engine& engine);

}  // namespace rt
