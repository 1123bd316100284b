// Tips: hints offered after a wait. No room of this game adds one.
#pragma once

#include <string_view>

#include "runtime/value.h"

namespace eng {

struct Engine;

struct Tips : rt::Object {
  void AddTip(Engine& e, std::string_view id, std::string_view spanish, std::string_view english,
              std::string_view action, std::string_view action2);
  // The per-frame tick: progress bar and tip button.
  void UpdateTips(Engine& e);
};

}  // namespace eng
