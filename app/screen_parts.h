// Small helpers that the screen clips share for their children, any of which may be missing
// from the art.
#pragma once

#include <functional>

#include "runtime/clip.h"
#include "runtime/events.h"

namespace app {

// The clip's current frame; 1 for a missing node or one that is no clip.
inline int FrameOf(const rt::Node* n) {
  const rt::Clip* c = n ? n->AsClip() : nullptr;
  return c ? c->CurrentFrame() : 1;
}

inline void GotoFrame(rt::Node* n, int frame) {
  if (rt::Clip* c = n ? n->AsClip() : nullptr) c->GotoAndStop(frame);
}

// A caption over a button: it and its children leave the taps to the button.
inline void Deafen(rt::Node* n) {
  if (n) n->MouseEnabled = n->MouseChildren = false;
}

// A click handler under `key` that the click goes no further than; the node shows the hand
// cursor. A second one under the same key keeps the first, so a tap never runs it twice.
inline void OnTap(rt::Node* n, std::function<void()> fn, const void* key) {
  if (!n) return;
  n->ButtonMode = n->UseHandCursor = true;
  n->AddEventListener(
      rt::EventType::Click,
      [fn = std::move(fn)](rt::Event& ev) {
        ev.StopPropagation();
        fn();
      },
      key);
}

}  // namespace app
