/*
 * Looks up two fixed facts about an event type: whether it bubbles, and its name as text.
 */
#include "runtime/events.h"

namespace rt {

bool EventBubbles(EventType t) {
  switch (t) {
    case EventType::MouseDown:
    case EventType::MouseUp:
    case EventType::MouseMove:
    case EventType::Click:
    case EventType::KeyDown:
    case EventType::KeyUp:
      return true;
    default:
      return false;
  }
}

const char* EventTypeName(EventType t) {
  // Entries follow the declaration order of EventType, since the enum value is the index: Click is
  // 3, giving "click".
  static const char* const kNames[kEventTypeCount] = {
      "mouseDown", "mouseUp",   "mouseMove",   "click",     "rollOver",   "rollOut",
      "enterFrame", "exitFrame", "addedToStage", "removedFromStage", "keyDown", "keyUp",
      "backKeyDown", "backKeyUp", "activate",  "deactivate", "exiting"};
  return kNames[static_cast<int>(t)];
}

}  // namespace rt
