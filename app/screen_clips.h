// The app shell's screen clips that the flows show: the lose screen "mcPerdiste" and the
// skip-intro button "mcSkipIntroText".
#pragma once

namespace rt {
class Node;
}

namespace eng {
struct Engine;
}

namespace app {

// Gives the lose screen its operations: `Init` (label) goes to the picture of that death
// and, during play, plays the lose sound "Pierde" after stopping every sound; `Close`
// finishes the task that showed the screen and stops the lose sound. A tap on its return
// button "btnCerrarSpanish" closes it.
void InstallLoseScreen(eng::Engine& e, rt::Node* screen);

// The game frame's wiring of the skip-intro button: hidden, and a tap skips the intro.
void SetUpSkipIntroButton(eng::Engine& e, rt::Node* button);

}  // namespace app
