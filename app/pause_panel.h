// The pause and settings panel "mcExit": the pause menu during play and the settings menu
// on the title. The engine opens and closes it; the panel offers continue, save, save and
// exit, exit and the sound settings, and carries the saving sign. A save is only asked for
// here: the engine's pause control runs it on a later frame.
#pragma once

namespace rt {
class Node;
}
namespace eng {
struct Engine;
}

namespace app {

// Gives the panel clip its operations (`ShowExitMenu`, `AddMenuListeners`,
// `RemoveMenuListeners`, `ShowMenuRows`, `ShowSettingsRows`, `MusicOn`), sets its
// controls from the settings and wires the controls that are always live. Its buttons:
// "mcContinue", "mcSave", "mcSaveExit", "mcExit", the backdrop "mcExitMovieBackground",
// the toggles "mcEfectoSonido" and "mcSonidoAmbiental" (frame 1 off, 2 on), the music
// dialog "mcMovieConfirmMusic" and the saving sign "mcSaving"; missing ones are skipped.
void InstallPausePanel(eng::Engine& e, rt::Node* panel);

}  // namespace app
