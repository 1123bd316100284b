/*
 * Runs the game one step per display frame. The enter-frame event arms a flag, and the exit-frame
 * event spends it on one `RunPass`, which goes through its steps in a fixed order and returns
 * early whenever a step claims the whole frame. Two counters raised near the middle of the pass
 * serve as the clocks for autosaving and for the score, so a pass that leaves before them adds no
 * time to either. An exception ends in `StopEngine`, which detaches the driver.
 */
#include "engine/frame_driver.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/input.h"
#include "engine/loader.h"
#include "engine/logger.h"
#include "engine/menus.h"
#include "engine/minigames.h"
#include "engine/pause_control.h"
#include "flow/scheduler.h"
#include "scene/depth_sort.h"
#include "scene/disguises.h"
#include "scene/walking.h"
#include "ui/balloons.h"
#include "ui/block_admin.h"

namespace eng {
namespace {

bool Shows(const rt::Node* n) {
  return n && n->Visible;
}

// The pass ends with `ProcessingExitFrame` cleared, whichever way it leaves.
struct PassMark {
  explicit PassMark(Engine& e) : e_(e) { e_.ProcessingExitFrame = true; }
  ~PassMark() { e_.ProcessingExitFrame = false; }
  PassMark(const PassMark&) = delete;
  PassMark& operator=(const PassMark&) = delete;

 private:
  Engine& e_;
};

double FramesPerSecond(const Engine& e) {
  return e.TheMain.IsMobileApp ? 20 : 25;
}

// A due autosave starts unless a timer task or a free flow runs; a main flow holds it up
// to the tolerance past due. True when the save was requested.
bool CheckAutoSave(Engine& e) {
  if (!e.LocalStorageEnabled || !e.AutoSave || !e.AutoSaveAvailable || e.AutoSaving) return false;
  e.MarkStep("AutoSaveCheck");
  // The clock counts passes, not real time: at 25 frames a second the 300 seconds are up after
  // 7500 counted frames, at 20 after 6000.
  e.SecondsSinceSave = (e.NewVersion - e.NewVersionSaved) / FramesPerSecond(e);
  if (e.SecondsSinceSave < e.SecondsAutoSave || Shows(e.RootChild("mcFacebookShare"))) return false;
  double overdue = e.SecondsSinceSave - e.SecondsAutoSave;
  if (e.TimerRunning || e.nFreeFlows != 0) return false;
  // With the tolerance of 60 seconds, a running main flow holds the save until more than 360
  // seconds have been counted.
  if (e.curFlowFriend && overdue <= e.AutoSaveToleranciaSeconds) return false;
  // Set before the request goes out: it keeps later checks from asking again, and `PauseGame`
  // reads it to hide the menu rows.
  e.AutoSaving = true;
  HandleBackPressed(e);
  return true;
}

void CreateDialogManager(Engine& e) {
  e.MarkStep("CreateDialogManager");
  e.DialogManagerPending = false;
  e.DialogManager = e.Make<BlockAdmin>(e, e.DialogWindow);
  rt::Value adjust = e.TheMain.RootVar("DefaultAdjustPanelPosition");
  if (!adjust.IsEmpty()) e.DialogManager->AdjustPanelPosition = adjust.AsBool();
  InitDialogOptionFrames(e);
}

// Steps above the frame counters also run on frames that are not counted. A step placed below them
// is skipped during loading, on the frame that requests an autosave and, past the minigame branch,
// in minigame-only mode.
void RunPass(Engine& e) {
  if (e.GameState == Engine::GAME_MENU && Shows(e.RootChild("mcExit"))) return;
  if (Shows(e.RootChild("mcComenzar"))) return;
  e.MarkStep("CheckDeactivatePause");
  CheckDeactivatePause(e);

  if (!e.ContinueGame) {
    if (!e.DialogWindow) return;
    if (e.GameState != Engine::GAME_MENU) {
      e.MarkStep("ControlBackPressedMobile");
      switch (ControlBackPressedMobile(e)) {
        case PauseResult::Continue:
          break;
        case PauseResult::SaveFailed:
          Log(e, "3.b");
          return;
        case PauseResult::Exiting:
          return;
        case PauseResult::Handled:
          Log(e, "Sale por ControlBackPressedMobile");
          return;
      }
    }
    if (e.FriendToLunch && e.curFramesDelay < e.TotalFramesDelay) {
      e.MarkStep("DelayedFlowCounter");
      ++e.curFramesDelay;
    }
  }
  if (e.DialogManagerPending) CreateDialogManager(e);

  // `LoadStage` starts at 1, and until it passes 13 each pass does loading work and nothing
  // further down.
  if (e.LoadStage <= Engine::nLoadStages) {
    e.MarkStep("ProcessLoadStage");
    ProcessLoadStage(e);
    return;
  }
  e.MarkStep("WalkGridFill");
  if (!ProcessWalkGridFill(e)) return;

  if (isDown(e, Key::ESCAPE) && !e.DialogsLocked && e.DialogTask && e.DialogManager) {
    e.MarkStep("CancelDialog");
    e.DialogManager->CancelDialog(e);
  }
  if (e.DialogTask && e.DialogManager) {
    e.MarkStep("UpdateDelays");
    e.DialogManager->UpdateDelays(e);
  } else {
    e.MarkStep("TextCounters");
    CountPanelTexts(e);
  }
  // Returning here leaves the frame that requested the save uncounted.
  if (CheckAutoSave(e)) return;

  e.MarkStep("FrameCounters");
  ++e.NewVersion;
  if (e.ProcessScoreTimer) ++e.NewVersion2;
  if (e.JustProcessMiniGames) {
    e.MarkStep("ProcessMinigames");
    ProcessMinigames(e);
    return;
  }
  e.MarkStep("ProcessWalking");
  ProcessWalking(e);
  e.MarkStep("OnFrameStart");
  CallHook(e.TheMain.OnFrameStart);
  if (!e.curFlowFriend) {
    e.MarkStep("CheckDragHover");
    CheckDragHover(e);
  }
  e.MarkStep("ProcessFlows");
  ProcessFlows(e);
  // A flow may have ended the game through `StopEngine`, so the remaining steps must not run on
  // it.
  if (e.GameOver) return;

  e.MarkStep("ProcessDialogs");
  ProcessDialogs(e);
  e.MarkStep("CheckPopUpDelay");
  CheckPopUpDelay(e);
  e.MarkStep("ProcessTips");
  ProcessTips(e);
  e.MarkStep("RefreshCharacterHeads");
  RefreshCharacterHeads(e);
  e.MarkStep("RefreshDisfraces");
  RefreshDisfraces(e, "AFTER_PERFORM");
  // However often the flag was raised before this point, it costs one call per frame.
  if (e.CheckVisibilityEnterFrame) {
    e.MarkStep("ProcessVisibility");
    ProcessVisibility(e);
    e.CheckVisibilityEnterFrame = false;
  }
  e.MarkStep("ProcessMinigames");
  ProcessMinigames(e);
  e.MarkStep("OnFrameEnd");
  CallHook(e.TheMain.OnFrameEnd);
  e.MarkStep("AutoHideSetupButton");
  AutoHideSetupButton(e);
}

}  // namespace

bool AttachFrameDriver(Engine& e) {
  rt::Node* main = e.RootChild("mcMain");
  if (!main) return false;
  // The engine's address is the key by which `DetachFrameDriver` finds both listeners again. The
  // lambdas hold the engine by reference, so they must be detached before it goes away.
  main->AddEventListener(
      rt::EventType::EnterFrame, [&e](rt::Event&) { OnEnterFrame(e); }, &e);
  main->AddEventListener(
      rt::EventType::ExitFrame, [&e](rt::Event&) { OnExitFrame(e); }, &e);
  return true;
}

void DetachFrameDriver(Engine& e) {
  rt::Node* main = e.RootChild("mcMain");
  if (!main) return;
  main->RemoveEventListener(rt::EventType::EnterFrame, &e);
  main->RemoveEventListener(rt::EventType::ExitFrame, &e);
}

void PushBackAutoSave(Engine& e, int seconds) {
  if (e.SecondsSinceSave - e.SecondsAutoSave > 10) return;
  // `CheckAutoSave` recomputes this field from the frame counters, so the lasting change is the
  // one to `NewVersionSaved`: 30 seconds at 25 frames a second move it by 750 frames. Capping it
  // at `NewVersion` keeps the elapsed time from going negative.
  e.SecondsSinceSave = std::max(1.0, e.SecondsSinceSave - seconds);
  e.NewVersionSaved =
      std::min(e.NewVersion, e.NewVersionSaved + static_cast<int>(seconds * FramesPerSecond(e)));
}

void OnEnterFrame(Engine& e) {
  e.CanProcessExitFrame = true;
}

void OnExitFrame(Engine& e) {
  if (!e.CanProcessExitFrame) return;
  // Cleared before the pass, so that an exit-frame event raised inside it cannot start a second
  // one.
  e.CanProcessExitFrame = false;
  // Declared outside the `try`, so the mark still stands while the handler below logs and stops
  // the engine.
  PassMark mark(e);
  // Nothing thrown by a room script or a step may cross the frame: it is an authoring
  // error like any other, and the engine stops.
  try {
    RunPass(e);
  } catch (const std::exception& ex) {
    Log(e, std::string("CRITICAL ERROR: the frame pass stopped: ") + ex.what());
    StopEngine(e);
  }
}

}  // namespace eng
