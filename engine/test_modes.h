// The test build's controls (frame rate, fast testing, fast panel and flow abort) and
// the tips wrapper.
#pragma once

#include <string_view>

namespace eng {

struct Engine;

// `GameFrameRate` and the stage's rate := the rate.
void SetFrameRate(Engine& e, double rate);
void OnFps1Click(Engine& e);
void OnAbortFlowClick(Engine& e);
void OnFastTestingClick(Engine& e);
void OnNormalTestingClick(Engine& e);
void OnFastPanelClick(Engine& e);
void OnNormalPanelClick(Engine& e);

// Hands a tip to the tips manager, made on the first call.
void AddTip(Engine& e, std::string_view id, std::string_view spanish, std::string_view english,
            std::string_view action, std::string_view action2);

}  // namespace eng
