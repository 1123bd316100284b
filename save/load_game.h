// Restoring a saved game into the world the loading stages built, and the road out when
// the save does not fit it.
#pragma once

#include <string_view>

namespace eng {

struct Engine;

// Restores the saved game of the player folder in one call, with `LoadingGame` set, entry
// by entry and then the restore steps; nothing is created or removed. 2, after a log line
// naming the entry, when the slot is missing or empty or does not fit the running game
// (the state restored so far must not be played); else 0.
int LoadGame(Engine& e, std::string_view playerName);
// After a failed load: the slot file is kept beside it as "slot1.aborted.txt" and then
// emptied, the engine stopped, the root's `LoadAborted` set, and the title's incompatible
// page shown (the main timeline at "BeginGame2", "mcPresentation" at "Incompatible").
void AbortLoadAndExit(Engine& e);
// Asks every scene to refresh its graph rectangles; -2 at once after a fatal error.
int UpdateGraphRects(Engine& e);

}  // namespace eng
