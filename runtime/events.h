// Events delivered to display nodes, the stage and the application object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rt {

class Node;

enum class EventType {
  MouseDown,
  MouseUp,
  MouseMove,
  Click,
  RollOver,
  RollOut,
  EnterFrame,
  ExitFrame,
  AddedToStage,
  RemovedFromStage,
  KeyDown,
  KeyUp,
  BackKeyDown,  // the device back key, delivered to the application object
  BackKeyUp,
  Activate,
  Deactivate,
  Exiting,
};
constexpr int kEventTypeCount = static_cast<int>(EventType::Exiting) + 1;

// Key codes of the engine's keyboard table (0..256).
namespace key {
constexpr int Backspace = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Escape = 27,
              Space = 32, Left = 37, Up = 38, Right = 39, Down = 40, Delete = 46;
}  // namespace key

bool EventBubbles(EventType t);
const char* EventTypeName(EventType t);

struct Event {
  EventType Type = EventType::MouseDown;
  Node* Target = nullptr;
  Node* CurrentTarget = nullptr;
  double StageX = 0, StageY = 0;
  int KeyCode = 0;

  void StopPropagation() { propagationStopped_ = true; }
  void StopImmediatePropagation() { propagationStopped_ = immediateStopped_ = true; }
  void PreventDefault() { defaultPrevented_ = true; }
  bool PropagationStopped() const { return propagationStopped_; }
  bool ImmediateStopped() const { return immediateStopped_; }
  bool DefaultPrevented() const { return defaultPrevented_; }

 private:
  bool propagationStopped_ = false, immediateStopped_ = false, defaultPrevented_ = false;
};

using Listener = std::function<void(Event&)>;
using ListenerId = uint64_t;

}  // namespace rt
