// The lose screen "mcPerdiste_1327" (the root's "mcPerdiste"), shown by a room's `SCREEN`
// task at the label of the way the player died, and its return button
// "mcVolverJuegoGameOver_1329".
#pragma once

namespace eng {
struct Engine;
}

namespace app {

struct Main;

inline constexpr const char* kLoseScreenClass = "mcPerdiste_1327";
inline constexpr const char* kLoseReturnClass = "mcVolverJuegoGameOver_1329";

// The screen's first frame only stops it; `Init` (label) goes to the picture of that death
// and, during play, plays the lose sound "Pierde" after stopping every sound; `Close`
// finishes the task that showed the screen and stops the lose sound. The return button's
// "btnCerrarSpanish" calls `Close` of the screen two levels above it.
void InstallLoseScreen(Main& main, eng::Engine& e);

}  // namespace app
