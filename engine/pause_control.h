// The back key, the pause control and the app's lifecycle events: every pause and resume
// is a request that the pause control consumes on a later frame.
#pragma once

namespace eng {

struct Engine;

// What the game-frame pause control did in this frame.
enum class PauseResult {
  Continue,    // nothing to do: the frame goes on
  Handled,     // a pause, a resume or a save step took the frame
  Exiting,     // the app closes after a save
  SaveFailed,  // the save hit an authoring error; the engine has stopped
};

// Raises a pause or resume request.
void HandleBackPressed(Engine& e);
// Raises a pause request left pending by the app's deactivation.
void CheckDeactivatePause(Engine& e);
// The game-frame pause and save control, run by the frame pass.
PauseResult ControlBackPressedMobile(Engine& e);

}  // namespace eng
