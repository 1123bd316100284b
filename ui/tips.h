// Tips: hints offered after a wait. No room of this game adds one.
#pragma once

#include "runtime/value.h"

namespace eng {

struct Engine;

struct Tips : rt::Object {
  // The per-frame tick: progress bar and tip button.
  void UpdateTips(Engine& e);
};

}  // namespace eng
