// Input routing of the engine: the keyboard state table and the root's mouse handlers.
#pragma once

#include <array>

#include "runtime/events.h"

namespace eng {

struct Engine;

// The keyboard state: one flag per key code 0 .. 256.
struct Key {
  static constexpr int ESCAPE = 27;
  std::array<bool, 257> KeyStates{};
  // The stage key-down handler of the app shell (`OnKeyDown`) is attached under this key.
  const void* KeyDownHandlerKey() const { return &handlerMark_; }

 private:
  char handlerMark_ = 0;
};

// Clears the table and keeps it up to date from the stage's key events.
void InitKeys(Engine& e);
bool isDown(const Engine& e, int code);
// The key under which the app shell attaches `OnKeyDown` to the stage.
const void* OnKeyDownKey(const Engine& e);
// The stage key-down handler: logs the key code.
void OnKeyDown(Engine& e, rt::Event& ev);
// Attaches the root's mouse-down (unless continuing), mouse-up and mouse-move handlers.
void AttachInputListeners(Engine& e);

}  // namespace eng
