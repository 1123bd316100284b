#include "engine/pause_control.h"

namespace eng {

// Pause requests come with the pause control; until then nothing pauses.
void HandleBackPressed(Engine&) {}
void CheckDeactivatePause(Engine&) {}
PauseResult ControlBackPressedMobile(Engine&) {
  return PauseResult::Continue;
}

}  // namespace eng
