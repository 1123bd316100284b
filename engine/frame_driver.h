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

// An autosave at most 10 seconds overdue (or not yet due) waits `seconds` more of play, so
// that it does not follow at once what the player has just closed (an advert, a panel).
// The autosave clock counts frames, so the frames of the last save move on with it.
void PushBackAutoSave(Engine& e, int seconds);

}  // namespace eng
