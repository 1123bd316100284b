#include "engine/pause_control.h"

#include <string>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/frame_driver.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/sound.h"
#include "runtime/node.h"
#include "save/save_game.h"
#include "save/slot.h"
#include "save/storage.h"
#include "scene/disguises.h"

namespace eng {
namespace {

// How long a closed window waits for the save before it: far longer than the few frames a
// save takes, short enough for a system that is shutting down.
constexpr double kCloseSaveMs = 5000;

bool Shows(const rt::Node* n) {
  return n && n->Visible;
}

void SetPanelInput(Engine& e, bool on) {
  if (rt::Node* panel = PausePanel(e)) panel->MouseEnabled = panel->MouseChildren = on;
}

void ShowSavingSign(Engine& e, bool shown) {
  rt::Node* panel = PausePanel(e);
  if (rt::Node* sign = panel ? panel->ChildByName("mcSaving") : nullptr) sign->Visible = shown;
}

void ShowMenuRows(Engine& e, bool shown) {
  rt::Value arg(shown);
  CallPanel(e, "ShowMenuRows", std::span<const rt::Value>(&arg, 1));
}

// The closing frames run at the rate in force before the panel opened: the play rate in
// the game, and on the title (where the play rate has no value yet) the rate that the
// title ran at when its panel opened.
void RestoreRateForClosing(Engine& e) {
  std::optional<double> rate =
      e.GameState == Engine::GAME_MENU ? e.TitlePanelFrameRate : e.GameFrameRate;
  if (rate) e.Player.SetFrameRate(*rate);
}

PauseResult ExitApp(Engine& e) {
  DetachFrameDriver(e);
  SaveLog(e);
  e.Player.GetSystem().Exit(0);
  return PauseResult::Exiting;
}

// A save that could not be written loses nothing: the previous save stays, an autosave
// gives way to play and comes again one period later, and a save asked for on the panel
// brings the panel back with a line that says so, so that the player can try again or go
// on; its exit then closes the app without trying again. A closed window closes all the
// same.
PauseResult AfterFailedWrite(Engine& e, bool autosave) {
  Log(e, "WARNING: the game could not be saved; the previous save is kept");
  if (e.ClosingApp) return ExitApp(e);
  ShowSavingSign(e, false);
  e.SavingFromPause = false;
  e.ExitAfterSave = false;
  if (autosave) {
    RestartGame(e);
    if (rt::Node* panel = PausePanel(e)) panel->Visible = false;
    return PauseResult::Handled;
  }
  e.SaveFailed = true;
  CallPanel(e, "AddMenuListeners");
  ShowMenuRows(e, true);
  if (rt::Node* panel = PausePanel(e)) SetVisible(panel->ChildByName("mcSaveFailed"), true);
  SetPanelInput(e, true);
  e.Player.SetFrameRate(1);
  return PauseResult::Handled;
}

PauseResult SaveStep(Engine& e) {
  if (e.SaveFrameCounter == 0) {
    ++e.SaveFrameCounter;  // this frame draws the saving sign
    return PauseResult::Handled;
  }
  bool autosave = e.AutoSaving;
  int result = SaveGame(e, Engine::PlayerName);
  e.AutoSaving = false;
  if (result == kSaveAuthoringError) return PauseResult::SaveFailed;
  if (result == kSaveWriteFailed) return AfterFailedWrite(e, autosave);
  e.SaveFailed = false;
  if (e.ExitAfterSave) return ExitApp(e);
  RestartGame(e);
  ShowSavingSign(e, false);
  if (rt::Node* panel = PausePanel(e)) panel->Visible = false;
  return PauseResult::Handled;
}

void DetachMouseForPause(Engine& e) {
  RemoveMouseListeners(e);
  e.PauseDetachedMouse = true;
}

// The panel gives way to its saving sign, and the save runs two frames later.
void BeginSave(Engine& e) {
  ShowMenuRows(e, false);
  CallPanel(e, "RemoveMenuListeners");
  ShowSavingSign(e, true);
  e.SaveFrameCounter = 0;
  e.SavingFromPause = true;
}

// The pause spreads over its phases: 0 -> 1 -> 2 (second snapshot) -> 3 (settled).
PauseResult PausePhaseStep(Engine& e) {
  if (e.PausePhase == 2) {
    Log(e, "-----------JUEGO PAUSADO!!!!!!!!!!!!!!!!!!!!!!!!!!");
    if (e.AutoSaving) {
      BeginSave(e);
    } else {
      SetPanelInput(e, true);
      e.Player.SetFrameRate(1);
    }
    e.BackPausing = false;
    e.PausePhase = 3;
    if (e.FullPause) RefreshDisfraces(e, "PAUSING", true);
    return PauseResult::Handled;
  }
  if (e.FullPause) {
    if (e.PausePhase == 0) {
      e.PausePhase = 1;
      RefreshDisfraces(e, "PAUSING", true);
    } else if (e.PausePhase == 1) {
      RefreshDisfraces(e, "PAUSING", true);
      e.nPlayingMovies = 0;
      SnapshotFrames(e, 2);
      RefreshDisfraces(e, "PAUSING", true);
      DetachMouseForPause(e);
      e.PausePhase = 2;
    }
  } else if (e.PausePhase == 0) {
    DetachMouseForPause(e);
    e.PausePhase = 2;
  }
  return PauseResult::Handled;
}

void SwallowKey(Engine& e, rt::Event& ev) {
  ev.PreventDefault();
  ev.StopImmediatePropagation();
  e.Player.RequestRedraw();
}

void SetRootAlpha(Engine& e, double alpha) {
  if (rt::Node* root = e.Player.Root()) root->Alpha = alpha;
}

void ListenForBackKeyDown(Engine& e) {
  rt::Node& app = e.Player.App();
  app.RemoveEventListener(rt::EventType::BackKeyUp, &e);
  app.AddEventListener(
      rt::EventType::BackKeyDown, [&e](rt::Event& ev) { OnBackKeyDown(e, ev); }, &e);
}

void ListenForBackKeyUp(Engine& e) {
  rt::Node& app = e.Player.App();
  app.RemoveEventListener(rt::EventType::BackKeyDown, &e);
  app.AddEventListener(
      rt::EventType::BackKeyUp, [&e](rt::Event& ev) { OnBackKeyUp(e, ev); }, &e);
}

}  // namespace

rt::Node* PausePanel(const Engine& e) {
  return e.RootChild("mcExit");
}

void CallPanel(Engine& e, std::string_view op, std::span<const rt::Value> args) {
  rt::Node* panel = PausePanel(e);
  if (!panel) return;
  if (!panel->HasOperation(op)) {
    Log(e, "WARNING: the pause panel mcExit has no operation " + std::string(op));
    return;
  }
  panel->Call(op, args);
}

void HandleBackPressed(Engine& e) {
  if (e.BackPausing || e.BackResuming || e.SavingFromPause) {
    Log(e, "sale de HandleBackPressed por  1");
    return;
  }
  if (e.Started) {
    e.BackPressed = true;  // repeated requests merge into one
  } else {
    if (e.BackPressed) return;
    e.BackPressed = true;
    e.BackStep = 0;
    e.BackResuming = false;
    e.BackPausing = false;
  }
  // The settled pause runs at 1 frame per second; the request closes the panel at speed.
  if (Shows(PausePanel(e))) RestoreRateForClosing(e);
}

void CheckDeactivatePause(Engine& e) {
  if (!e.DeactivatePending || e.BackPausing || e.BackResuming || e.SavingFromPause) return;
  if (!Shows(PausePanel(e))) HandleBackPressed(e);
  e.DeactivatePending = false;
}

PauseResult ControlBackPressedMobile(Engine& e) {
  bool panelShows = Shows(PausePanel(e));
  if (panelShows && e.SavingFromPause && e.SaveFrameCounter <= 1) return SaveStep(e);
  if (!panelShows && e.SavingFromPause) {
    e.SavingFromPause = false;
    return PauseResult::Continue;
  }
  if (e.BackPressed) {
    if (e.GameState == Engine::GAME_PAUSED) {
      RestartGame(e);
    } else {
      Log(e, "1.BackPausing=true");
      e.BackPausing = true;
      PauseGame(e);
    }
    e.BackPressed = false;
    RefreshDisfraces(e, "PAUSING", true);
    return PauseResult::Handled;
  }
  if (e.GameState == Engine::GAME_PAUSED) return PausePhaseStep(e);
  return PauseResult::Continue;
}

bool ControlBackPressedTitle(Engine& e) {
  // The stage keeps the keyboard focus by itself here.
  if (!e.BackPressed) return false;
  rt::Node* panel = PausePanel(e);
  if (e.BackStep == 0) {
    if (Shows(panel))
      e.BackResuming = true;
    else
      e.BackPausing = true;
  }
  if (e.BackPausing) {
    if (e.BackStep == 0) {
      e.TitlePanelFrameRate = e.Player.FrameRate();
      ShowExitMenu(e);
      StopMusic(e);
    } else {
      e.Player.SetFrameRate(1);
      e.BackPressed = false;
      e.BackStep = 0;
      e.BackPausing = false;
      return true;
    }
  } else if (e.BackResuming) {
    CallPanel(e, "RemoveMenuListeners");
    if (panel) panel->Visible = false;
    ResumeMusic(e);
    e.BackPressed = false;
    e.BackStep = 0;
    e.BackResuming = false;
    return true;
  }
  ++e.BackStep;
  return true;
}

void ShowExitMenu(Engine& e) {
  rt::Node* panel = PausePanel(e);
  if (!panel) return;
  if (!panel->Visible) {
    CallPanel(e, "ShowExitMenu");
  } else {
    CallPanel(e, "RemoveMenuListeners");
    panel->Visible = false;
  }
}

void AttachTitleFrames(Engine& e) {
  rt::Node* title = e.RootChild("mcMain2");
  if (!title) return;
  title->AddEventListener(
      rt::EventType::EnterFrame, [&e](rt::Event&) { OnEnterFrame3(e); }, &e);
  title->AddEventListener(
      rt::EventType::ExitFrame, [&e](rt::Event&) { OnExitFrame3(e); }, &e);
}

void DetachTitleFrames(Engine& e) {
  rt::Node* title = e.RootChild("mcMain2");
  if (!title) return;
  title->RemoveEventListener(rt::EventType::EnterFrame, &e);
  title->RemoveEventListener(rt::EventType::ExitFrame, &e);
}

void OnEnterFrame3(Engine& e) {
  e.CanProcessExitFrame3 = true;
}

void OnExitFrame3(Engine& e) {
  if (!e.CanProcessExitFrame3) return;
  e.CanProcessExitFrame3 = false;
  ControlBackPressedTitle(e);
  CheckDeactivatePause(e);
}

void SetupNativeApplication(Engine& e) {
  e.Player.GetSystem().KeepAwake(true);
  e.LastBackKeyDown = e.Player.GetClock().NowMs();
  rt::Node& app = e.Player.App();
  ListenForBackKeyDown(e);
  app.AddEventListener(
      rt::EventType::Activate, [&e](rt::Event&) { OnAppActivate(e); }, &e);
  app.AddEventListener(
      rt::EventType::Deactivate, [&e](rt::Event&) { OnAppDeactivate(e); }, &e);
  app.AddEventListener(
      rt::EventType::Exiting, [&e](rt::Event& ev) { OnAppExiting(e, ev); }, &e);
}

void OnBackKeyDown(Engine& e, rt::Event& ev) {
  if (e.AdShowing) {
    SwallowKey(e, ev);
    return;
  }
  if (ev.Type != rt::EventType::BackKeyDown) return;
  // At game over the platform's own back action applies.
  if (e.GameOver) return;
  double elapsed = GetElapsedTime(e, e.LastBackKeyDown);
  e.LastBackKeyDown = e.Player.GetClock().NowMs();
  if (elapsed < 100) {
    e.BackKeyHeld = true;
    ListenForBackKeyUp(e);
    SetRootAlpha(e, 0.5);
  }
  Log(e, "Presiono tecla BACK!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!", true);
  if (!e.BackKeyHeld) HandleBackPressed(e);
  SwallowKey(e, ev);
}

void OnBackKeyUp(Engine& e, rt::Event& ev) {
  if (e.AdShowing) {
    SwallowKey(e, ev);
    return;
  }
  if (ev.Type == rt::EventType::BackKeyUp) {
    ListenForBackKeyDown(e);
    e.BackKeyHeld = false;
    HandleBackPressed(e);
    SetRootAlpha(e, 1);
  }
  SwallowKey(e, ev);
}

void OnAppActivate(Engine&) {}

void OnAppDeactivate(Engine& e) {
  if (rt::Node* panel = PausePanel(e); panel && !panel->Visible) {
    e.DeactivatePending = true;
    HandleBackPressed(e);
  }
  SaveLog(e);
}

// Closing the window acts as the panel's exit: with the autosave on, during play, the game
// is saved first and the app closes after the save, written or not; in every other case
// the close goes through at once. A save that never ends cannot hold the app open.
void OnAppExiting(Engine& e, rt::Event& ev) {
  Log(e, "onApplicationExiting!!!!!!!!!!!!!", true);
  SaveLog(e);
  ev.StopPropagation();
  const bool inPlay = e.Started && !e.GameOver && !e.ContinueGame &&
                      (e.GameState == Engine::GAME_PLAYING || e.GameState == Engine::GAME_PAUSED);
  if (!inPlay || !e.AutoSave || !e.AutoSaveAvailable || !e.LocalStorageEnabled || e.SaveFailed)
    return;
  ev.PreventDefault();
  if (e.ClosingApp) return;  // the save asked for by the first close is under way
  Log(e, "The window is closed: the game is saved before the app closes");
  e.ClosingApp = true;
  e.ExitAfterSave = true;
  e.Player.SetFrameRate(e.TheMain.InitialFrameRate > 0 ? e.TheMain.InitialFrameRate : 24);
  e.Player.SetTimeout(kCloseSaveMs, [&e] {
    Log(e, "WARNING: the save before closing did not end in time; the app closes");
    ExitApp(e);
  });
  if (e.SavingFromPause) return;  // the save under way closes the app when it ends
  if (e.GameState == Engine::GAME_PAUSED && e.PausePhase == 3) {
    e.BackPressed = false;  // a resume asked for gives way to the save
    BeginSave(e);           // the settled pause saves as its save-and-exit would
    return;
  }
  // In play, or on the way into the pause: the pause saves as an autosave does.
  e.AutoSaving = true;
  if (e.GameState == Engine::GAME_PLAYING) HandleBackPressed(e);
}

void RequestStoragePermission(Engine& e) {
  e.LocalStorageEnabled = true;
  OpenStorageFolders(e);
}

void HandlePermission(Engine& e, bool granted) {
  if (granted) {
    Log(e, "usuario dio permiso!!!!!!");
    e.LocalStorageEnabled = true;
    OpenStorageFolders(e);
  } else {
    Log(e, "usuario NEGO permiso!!!!!!");
  }
  Log(e, " HandlePermission Avanza el timeline");
}

}  // namespace eng
