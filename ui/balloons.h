// The speech balloons and the hover captions.
#pragma once

namespace eng {

struct Engine;

// Hides a balloon whose display time is up and finishes its panel task.
void CheckPopUpDelay(Engine& e);
// Hides the settings button while a balloon covers it.
void AutoHideSetupButton(Engine& e);

}  // namespace eng
