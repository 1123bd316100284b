// Restoring a saved game, and the engine-wide steps around it.
#pragma once

#include <string_view>

namespace eng {

struct Engine;

// Restores the saved game of the player folder; 2 when the saved scenes do not match the
// registered ones, else 0. A failure raised inside reaches the caller.
int LoadGame(Engine& e, std::string_view playerName);
// After a failed load: empties the save slot, stops the engine and returns to the title.
void AbortLoadAndExit(Engine& e);
// Asks every scene to refresh its graph rectangles; -2 at once after a fatal error.
int UpdateGraphRects(Engine& e);

}  // namespace eng
