// The pause and settings panel "mcExitMovie_72" (the root's "mcExit"): the pause menu during
// play and the settings menu on the title. The engine opens and closes it; the panel offers
// continue, save, save and exit, exit, the four settings and a how-to-play page, and carries
// the saving sign. Every change of a setting rewrites the settings file at once. A save is
// only asked for here: the engine's pause control runs it two frames later.
#pragma once

#include <string_view>

namespace eng {
struct Engine;
}

namespace app {

struct Main;

inline constexpr const char* kPausePanelClass = "mcExitMovie_72";
inline constexpr const char* kMusicDialogClass = "mcMovieConfirmMusic_95";
inline constexpr const char* kHowToPlayClass = "mcInstrucciones2_92";

// Gives the panel's symbol its first frame (`ContinueY` recorded once, `Init`) and its
// operations (`Init`, `ShowExitMenu`, `AddMenuListeners`, `RemoveMenuListeners`,
// `ShowMenuRows`, `ShowSettingsRows`, `MusicOn`, `ChangeLanguage`), and the music dialog and
// the how-to-play page their first frames. Missing children are skipped. Another class may
// take the panel's behaviour (a test's small panel).
void InstallPausePanel(Main& main, eng::Engine& engine,
                       std::string_view className = kPausePanelClass);

}  // namespace app
