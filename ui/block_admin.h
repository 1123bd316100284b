// The dialogue manager: runs the dialogue blocks of a talk task in the dialogue window.
#pragma once

#include <optional>

#include "runtime/node.h"
#include "runtime/value.h"

namespace eng {

struct Engine;

class BlockAdmin : public rt::Object {
 public:
  explicit BlockAdmin(rt::Node* window) : DialogWindow(window) {}

  rt::Node* DialogWindow = nullptr;
  std::optional<bool> AdjustPanelPosition;  // until set, the root's default applies
  int OptionFrame1 = 0, OptionFrame2 = 0;

  // The per-frame step of the running block.
  void Perform(Engine& e);
  // One frame more on the counter of the running block's phase.
  void UpdateDelays(Engine& e);
  // Ends the running dialogue at once.
  void CancelDialog(Engine& e);
};

}  // namespace eng
