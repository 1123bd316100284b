#include "ui/balloons.h"

namespace eng {

// Balloon time-outs and the settings button's auto-hide come with the balloons.
void CheckPopUpDelay(Engine&) {}
void AutoHideSetupButton(Engine&) {}

}  // namespace eng
