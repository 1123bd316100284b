// The test build's controls: frame rate, fast testing, fast panel and flow abort.
#pragma once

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

}  // namespace eng
