// The end screen: the main timeline's frame 12 ("Ganaste" in "Scene2"), where the engine's
// `FinishGame` sends the root when the game is won. It offers exit and the store, and plays
// the win music. The score `Puntaje` is computed by the engine and shown nowhere.
#pragma once

namespace eng {
struct Engine;
}

namespace app {

struct Main;

// The end frame's script: exit and store buttons shown, the more-games button hidden, the
// exit button's caption leaving the taps to the button, every sound stopped and the win
// music started; the root gets `ExitClick` and `OpenStoreAndExit`.
void ShowEndScreen(Main& main, eng::Engine& e);

// Opens the store's developer page (a setting) and exits with code 0, also when the page
// cannot be opened (which is logged).
void OpenStoreAndExit(Main& main, eng::Engine& e);

}  // namespace app
