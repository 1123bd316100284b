// The back key, the pause control and the app's lifecycle events: every pause and resume
// is a request (`HandleBackPressed`) that a control consumes on a later frame. The game
// frame's control is run by the frame pass; the title's by a frame pair on "mcMain2"
// until play begins.
#pragma once

#include <span>
#include <string_view>

#include "runtime/events.h"
#include "runtime/value.h"

namespace rt {
class Node;
}

namespace eng {

struct Engine;

// The pause panel "mcExit" of the root, or null.
rt::Node* PausePanel(const Engine& e);
// Calls one of the panel's operations (`ShowExitMenu`, `AddMenuListeners`,
// `RemoveMenuListeners`, `ShowMenuRows`, which the app shell gives it); a panel without
// that operation is logged and skipped.
void CallPanel(Engine& e, std::string_view op, std::span<const rt::Value> args = {});

// What the game-frame pause control did in this frame.
enum class PauseResult {
  Continue,    // nothing to do: the frame goes on
  Handled,     // a pause, a resume or a save step took the frame
  Exiting,     // the app closes after a save
  SaveFailed,  // the save hit an authoring error; the engine has stopped
};

// Raises a pause or resume request; refused while a pause, a resume or a save is under way.
void HandleBackPressed(Engine& e);
// Raises the pause request left pending by the app's deactivation.
void CheckDeactivatePause(Engine& e);
// The game-frame pause and save control, run by the frame pass.
PauseResult ControlBackPressedMobile(Engine& e);
// The title's pause control; true when it took the frame.
bool ControlBackPressedTitle(Engine& e);
// Opens the pause panel in its title layout, or closes it.
void ShowExitMenu(Engine& e);

// The title frame pair on "mcMain2": attached by the app shell, detached when play begins.
void AttachTitleFrames(Engine& e);
void DetachTitleFrames(Engine& e);
void OnEnterFrame3(Engine& e);
void OnExitFrame3(Engine& e);

// Keeps the device awake and attaches the back-key and lifecycle handlers to the app.
void SetupNativeApplication(Engine& e);
void OnBackKeyDown(Engine& e, rt::Event& ev);
void OnBackKeyUp(Engine& e, rt::Event& ev);
void OnAppActivate(Engine& e);
void OnAppDeactivate(Engine& e);
void OnAppExiting(Engine& e, rt::Event& ev);

// The storage permission of the test build. App-private storage needs no permission here,
// so it is always granted.
void RequestStoragePermission(Engine& e);
void HandlePermission(Engine& e, bool granted);

}  // namespace eng
