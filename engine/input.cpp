#include "engine/input.h"

#include <string>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/pause_control.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "scene/depth_sort.h"
#include "scene/terrain_export.h"
#include "ui/balloons.h"
#include "ui/block_admin.h"
#include "ui/inventario.h"
#include "ui/voices.h"

namespace eng {
namespace {

bool ValidCode(int code) {
  return code >= 0 && code < 257;
}

bool Shows(const rt::Node* n) {
  return n && n->Visible;
}

bool PanelShows(const Engine& e) {
  return Shows(e.RootChild("mcExit"));
}

bool FastTesting(const Engine& e) {
  return e.TheMain.RootVar("FastTesting").AsBool();
}

// A shape hit test of the press against a root clip (hidden clips count, like the
// platform's own test).
bool PressOn(const Engine& e, const char* name, const rt::Event& ev) {
  rt::Node* n = e.RootChild(name);
  return n && n->HitTestPoint(ev.StageX, ev.StageY, true);
}

constexpr const char* kTestButtons[] = {
    "btnPauseGame", "btnContinueGame", "btnNormalTesting", "btnFastTesting", "btnShowMap",
    "btnShowVis",   "btn1FPS",         "btn5FPS",          "btn10FPS",       "btn25FPS",
    "btn50FPS",     "btn150FPS",       "btnShowActions",   "btnAbortFlow"};

// A click may close a text when the task allows it, or in the fast test modes, never when
// the task forbids it.
bool ClickCloses(const Engine& e, bool noClickClose, bool clickToClose) {
  return !noClickClose && (clickToClose || e.FastPanel || FastTesting(e));
}

// A spoken dialogue line in its balloon moves on at the manager's next update.
void SkipDialogLine(Engine& e) {
  if (!e.DialogTask || !e.DialogManager) return;
  Block* block = e.DialogManager->curBlock;
  bool freeFlow = e.DialogTask->Flow && e.DialogTask->Flow->FreeFlow;
  if (!block || !Shows(e.RootChild(freeFlow ? "mcPopUp2" : "mcPopUp"))) return;
  if (block->BlockType != "B" || block->NoClickClose) return;
  bool allowed = block->ClickToClose && e.DialogTask->Talk().ClickToClose;
  if (!allowed && !e.FastPanel && !FastTesting(e)) return;
  block->curTalkDelay = block->TalkDelay;
  block->curAditionalDelay = block->AditionalDelay;
  if (block->Voice && block->Voice->CurDialog) block->Voice->CancelDialog(e);
}

void AttachClick(Engine& e, const char* name, void (*handler)(Engine&)) {
  rt::Node* n = e.RootChild(name);
  if (!n) return;
  n->AddEventListener(
      rt::EventType::Click,
      [&e, handler](rt::Event&) {
        if (handler) handler(e);
      },
      e.Keys->MouseHandlerKey());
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
        if (ev.KeyCode == Key::ESCAPE && keys->EscapeIsBack) return;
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

void AttachKeyHandlers(Engine& e) {
  rt::Node& stage = e.Player.Stage();
  const void* key = OnKeyDownKey(e);
  stage.AddEventListener(
      rt::EventType::KeyDown, [&e](rt::Event& ev) { OnKeyDown(e, ev); }, key);
  stage.AddEventListener(
      rt::EventType::KeyUp, [&e](rt::Event& ev) { OnKeyUp(e, ev); }, key);
}

void DetachKeyHandlers(Engine& e) {
  rt::Node& stage = e.Player.Stage();
  stage.RemoveEventListener(rt::EventType::KeyDown, OnKeyDownKey(e));
  stage.RemoveEventListener(rt::EventType::KeyUp, OnKeyDownKey(e));
  e.Keys->EscapeHeld = e.Keys->EscapeIsBack = false;
}

void OnKeyDown(Engine& e, rt::Event& ev) {
  Log(e, "Presiona la tecla: " + std::to_string(ev.KeyCode));
  if (ev.KeyCode != Key::ESCAPE || e.Keys->EscapeHeld) return;
  e.Keys->EscapeHeld = true;
  // In a dialogue the frame driver cancels it on Escape; the pause panel over a paused
  // dialogue closes first.
  if (e.DialogTask && !PanelShows(e)) return;
  if (e.AdShowing || e.GameOver) return;
  HandleBackPressed(e);
  // Taken as the back key, the press is not also a cancel of the dialogue that play may
  // resume into while the key is still down.
  e.Keys->EscapeIsBack = true;
  e.Keys->KeyStates[Key::ESCAPE] = false;
  e.Player.RequestRedraw();
}

void OnKeyUp(Engine& e, rt::Event& ev) {
  if (ev.KeyCode != Key::ESCAPE) return;
  e.Keys->EscapeHeld = e.Keys->EscapeIsBack = false;
}

void AttachInputListeners(Engine& e) {
  rt::Node* root = e.Player.Root();
  if (!root) return;
  const void* key = e.Keys->MouseHandlerKey();
  if (!e.ContinueGame)
    root->AddEventListener(
        rt::EventType::MouseDown, [&e](rt::Event& ev) { OnMouseDown(e, ev); }, key);
  root->AddEventListener(
      rt::EventType::MouseUp, [&e](rt::Event& ev) { OnMouseUp(e, ev); }, key);
  root->AddEventListener(
      rt::EventType::MouseMove, [&e](rt::Event& ev) { OnMouseMove(e, ev); }, key);
  AttachClick(e, "btnShowMap", OnShowMapClick);
  AttachClick(e, "btnShowActions", nullptr);  // shows nothing
  AttachClick(e, "btnShowVis", OnShowVisClick);
}

void RemoveMouseListeners(Engine& e) {
  rt::Node* root = e.Player.Root();
  if (!root) return;
  const void* key = e.Keys->MouseHandlerKey();
  for (rt::EventType t :
       {rt::EventType::MouseDown, rt::EventType::MouseUp, rt::EventType::MouseMove})
    root->RemoveEventListener(t, key);
}

void OnMouseDown(Engine& e, rt::Event& ev) {
  if (PanelShows(e) || PressOn(e, "mcSetupGame", ev)) return;
  if (e.TheMain.TestVersion)
    for (const char* name : kTestButtons)
      if (PressOn(e, name, ev)) return;
  SkipDialogLine(e);
  // A flow's first two frames are the tap that started it: that tap must not close the
  // panel the flow opens.
  if (Task* t = e.PanelTask; t && e.curFlowFriend && e.curFlowFriend->PassedFrames > 2 &&
                             ClickCloses(e, t->Talk().NoClickClose, t->Talk().ClickToClose))
    ClosePanelTask(e, t->EndFlowOnClick);
  if (Task* t = e.PanelTaskFreeFlow; t && t->Flow && t->Flow->PassedFrames > 2 &&
                                     ClickCloses(e, t->Talk().NoClickClose, t->Talk().ClickToClose))
    ClosePanelTaskFreeFlow(e, t->EndFlowOnClick);
  ReleaseDrag(e);
}

void OnMouseUp(Engine& e, rt::Event&) {
  if (PanelShows(e)) return;
  ClearRollOver(e);
}

// Dragged objects follow the finger between frames.
void OnMouseMove(Engine& e, rt::Event&) {
  if (PanelShows(e)) return;
  e.Player.RequestRedraw();
}

void ClosePanelTask(Engine& e, bool endFlow) {
  Task* task = e.PanelTask;
  if (!task) return;
  EndPanelTask(e, task);
  HidePopUpNow(e, false);
  ExpirePanelText(e, false);
  if (endFlow && task->Flow) FinishFlow(e, task->Flow);
  e.PanelTask = nullptr;
}

void ClosePanelTaskFreeFlow(Engine& e, bool endFlow) {
  Task* task = e.PanelTaskFreeFlow;
  if (!task) return;
  EndPanelTask(e, task);
  HidePopUpNow(e, true);
  ExpirePanelText(e, true);
  if (endFlow && task->Flow) FinishFlow(e, task->Flow);
  e.PanelTaskFreeFlow = nullptr;
}

void OnSetupGameClick(Engine& e, rt::Event& ev) {
  if (e.AdShowing || !PressOn(e, "mcSetupGame", ev)) return;
  HandleBackPressed(e);
  ev.PreventDefault();
  ev.StopImmediatePropagation();
  e.Player.RequestRedraw();
}

void AttachSetupGameButton(Engine& e, rt::Node* button) {
  if (!button) return;
  button->AddEventListener(
      rt::EventType::MouseDown, [&e](rt::Event& ev) { OnSetupGameClick(e, ev); },
      e.Keys->MouseHandlerKey());
}

void OnShowMapClick(Engine& e) {
  if (!e.MapShown) {
    ShowMap(e, true);
    e.MapShown = true;
  } else {
    HideMap(e);
    e.MapShown = false;
  }
}

void OnShowVisClick(Engine& e) {
  e.LogSlotsEnabled = e.LogVisibilityEnabled = true;
  ProcessVisibility(e);
  e.LogSlotsEnabled = e.LogVisibilityEnabled = false;
}

}  // namespace eng
