// The frame driver: one pass per display frame, after the clips' own frame actions of that
// frame. The pass serves pausing and saving, then loading, then advances every running
// part of the game by one frame in a fixed order.
#pragma once

namespace eng {

struct Engine;

// Attaches the pair to the enter-frame and exit-frame events of the root's "mcMain";
// false when the root has none. Attaching twice has no effect.
bool AttachFrameDriver(Engine& e);
void DetachFrameDriver(Engine& e);

// Marks a frame; the exit-frame event then runs one pass for it.
void OnEnterFrame(Engine& e);
void OnExitFrame(Engine& e);

}  // namespace eng
