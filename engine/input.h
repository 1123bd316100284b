// Input routing of the engine: the keyboard state table, the root's mouse handlers, the
// settings button and the test build's debug buttons. Taps reach the pause only through
// `HandleBackPressed`.
#pragma once

#include <array>

#include "runtime/events.h"

namespace rt {
class Node;
}

namespace eng {

struct Engine;

// The keyboard state: one flag per key code 0 .. 256; other codes are never stored.
struct Key {
  static constexpr int ESCAPE = 27;
  std::array<bool, 257> KeyStates{};
  // Escape is down since its last press: the key's repeats are not presses of their own.
  bool EscapeHeld = false;
  // That press was taken as the back key: the table does not show Escape down for it.
  bool EscapeIsBack = false;
  // The stage key-down handler of the app shell (`OnKeyDown`) is attached under this key.
  const void* KeyDownHandlerKey() const { return &handlerMark_; }
  // The root's mouse handlers and the debug buttons are attached under this key.
  const void* MouseHandlerKey() const { return &mouseMark_; }

 private:
  char handlerMark_ = 0;
  char mouseMark_ = 0;
};

// Clears the table and keeps it up to date from the stage's key events.
void InitKeys(Engine& e);
bool isDown(const Engine& e, int code);
// The key under which the stage's key handlers are attached.
const void* OnKeyDownKey(const Engine& e);
// The stage's key-down and key-up handlers of the app shell, from the engine's bootstrap
// until the engine stops; attaching twice has no effect.
void AttachKeyHandlers(Engine& e);
void DetachKeyHandlers(Engine& e);
// The stage key-down handler: logs the key code. Escape is the desktop's back key wherever
// it does not cancel a dialogue: outside a dialogue, and over the pause panel.
void OnKeyDown(Engine& e, rt::Event& ev);
void OnKeyUp(Engine& e, rt::Event& ev);

// Attaches the root's mouse-down (unless a saved game is being continued), mouse-up and
// mouse-move handlers, and the debug buttons the root holds. Attaching twice has no effect.
void AttachInputListeners(Engine& e);
void OnMouseDown(Engine& e, rt::Event& ev);
void OnMouseUp(Engine& e, rt::Event& ev);
void OnMouseMove(Engine& e, rt::Event& ev);

// Close the text panel of the main or of the free-flow balloon, and its flow with `endFlow`.
void ClosePanelTask(Engine& e, bool endFlow);
void ClosePanelTaskFreeFlow(Engine& e, bool endFlow);

// The settings button: its press raises a pause request and goes no further.
void OnSetupGameClick(Engine& e, rt::Event& ev);
// Attaches `OnSetupGameClick` to the button's mouse-down (the title and game frames do).
void AttachSetupGameButton(Engine& e, rt::Node* button);

// Test build debug buttons.
void OnShowMapClick(Engine& e);
void OnShowVisClick(Engine& e);

}  // namespace eng
