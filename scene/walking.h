// The walking step: every walking character takes its next path point.
#pragma once

namespace eng {

struct Engine;

void ProcessWalking(Engine& e);

}  // namespace eng
