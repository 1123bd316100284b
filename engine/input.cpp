#include "engine/input.h"

#include <string>

#include "engine/engine.h"
#include "engine/logger.h"

namespace eng {
namespace {

bool ValidCode(int code) {
  return code >= 0 && code < 257;
}

}  // namespace

void InitKeys(Engine& e) {
  Key* keys = e.Keys.get();
  keys->KeyStates.fill(false);
  rt::Node& stage = e.Player.Stage();
  // Keyed by the table, so a second call does not attach the handlers twice.
  stage.AddEventListener(
      rt::EventType::KeyDown,
      [keys](rt::Event& ev) {
        if (ValidCode(ev.KeyCode)) keys->KeyStates[ev.KeyCode] = true;
      },
      keys);
  stage.AddEventListener(
      rt::EventType::KeyUp,
      [keys](rt::Event& ev) {
        if (ValidCode(ev.KeyCode)) keys->KeyStates[ev.KeyCode] = false;
      },
      keys);
}

bool isDown(const Engine& e, int code) {
  return ValidCode(code) && e.Keys->KeyStates[code];
}

const void* OnKeyDownKey(const Engine& e) {
  return e.Keys->KeyDownHandlerKey();
}

void OnKeyDown(Engine& e, rt::Event& ev) {
  Log(e, "Presiona la tecla: " + std::to_string(ev.KeyCode));
}

// The root's mouse handlers come with input routing.
void AttachInputListeners(Engine&) {}

}  // namespace eng
