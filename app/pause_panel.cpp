#include "app/pause_panel.h"

#include <span>

#include "app/main_doc.h"
#include "engine/engine.h"
#include "engine/pause_control.h"
#include "engine/sound.h"
#include "engine/utils.h"
#include "runtime/clip.h"
#include "save/settings.h"

namespace app {
namespace {

using eng::Engine;
using eng::SetVisible;

constexpr double kTitleContinueY = 91;

rt::Node* Kid(rt::Node& panel, const char* name) {
  return panel.ChildByName(name);
}

int FrameOf(rt::Node* n) {
  rt::Clip* c = n ? n->AsClip() : nullptr;
  return c ? c->CurrentFrame() : 1;
}

void GotoFrame(rt::Node* n, int frame) {
  if (rt::Clip* c = n ? n->AsClip() : nullptr) c->GotoAndStop(frame);
}

bool BeforePlay(const Engine& e) {
  rt::Node* start = e.RootChild("mcComenzar");
  return e.GameState == Engine::GAME_MENU || (start && start->Visible);
}

bool SaveRowsAvailable(const Engine& e) {
  return e.LocalStorageEnabled && e.AutoSaveAvailable;
}

// Click handlers by child name. The menu's own handlers are attached under the panel's
// key; the settings controls keep theirs under the engine's.
void OnClick(rt::Node& panel, const char* name, const void* key, std::function<void()> fn,
             bool button = true) {
  rt::Node* n = Kid(panel, name);
  if (!n) return;
  if (button) n->ButtonMode = true;
  n->AddEventListener(
      rt::EventType::Click,
      [fn = std::move(fn)](rt::Event& ev) {
        ev.StopPropagation();
        fn();
      },
      key);
}

void Detach(rt::Node& panel, const char* name, const void* key) {
  if (rt::Node* n = Kid(panel, name)) n->RemoveEventListener(rt::EventType::Click, key);
}

void ShowSettingsRows(Engine& e, rt::Node& panel, bool show) {
  SetVisible(Kid(panel, "mcMovieConfirmMusic"), false);
  for (const char* name :
       {"mcSoundEffectsLabel", "mcAmbMusicLabel", "mcReadingTimeLabel", "mcShortReadingTimeLabel",
        "mcNormalReadingTimeLabel", "mcLongReadingTimeLabel", "mcBordeSetupOptions",
        "mcEfectoSonido", "mcSonidoAmbiental", "mcShortTimeCheck", "mcNormalTimeCheck",
        "mcLongTimeCheck"})
    SetVisible(Kid(panel, name), show);
  bool autosave = show && SaveRowsAvailable(e);
  SetVisible(Kid(panel, "mcAutoSave"), autosave);
  SetVisible(Kid(panel, "mcAutoSaveLabel"), autosave);
}

void ShowMenuRows(Engine& e, rt::Node& panel, bool show) {
  rt::Node* resume = Kid(panel, "mcContinue");
  if (BeforePlay(e)) {
    SetVisible(Kid(panel, "mcTextoJuegoPausa"), false);
    SetVisible(Kid(panel, "mcExit"), true);
    SetVisible(resume, true);
    SetVisible(Kid(panel, "mcSave"), false);
    SetVisible(Kid(panel, "mcSaveExit"), false);
    if (resume) resume->Y = kTitleContinueY;
  } else {
    SetVisible(resume, show);
    SetVisible(Kid(panel, "mcTextoJuegoPausa"), show);
    SetVisible(Kid(panel, "mcSave"), show && SaveRowsAvailable(e));
    SetVisible(Kid(panel, "mcSaveExit"), show && SaveRowsAvailable(e));
    if (resume) resume->Y = panel.GetProp("ContinueY").AsNumber();
    for (const char* name : {"mcExit", "mcTextoComoJugar", "btnMainComoJugar"})
      SetVisible(Kid(panel, name), show);
  }
  ShowSettingsRows(e, panel, show);
}

// Both save buttons only raise the request; the pause control saves two frames later.
void RequestSave(Engine& e, rt::Node& panel, bool exitAfter) {
  if (e.SavingFromPause) return;
  // The settled pause runs at 1 frame per second; the save frames run at the authored rate.
  if (!exitAfter) e.Player.SetFrameRate(e.TheMain.InitialFrameRate);
  eng::CallPanel(e, "RemoveMenuListeners");
  SetVisible(Kid(panel, "mcSaving"), true);
  ShowMenuRows(e, panel, false);
  e.SaveFrameCounter = 0;
  e.SavingFromPause = true;
  if (exitAfter) e.ExitAfterSave = true;
}

void ExitClick(Engine& e, rt::Node& panel) {
  if (e.AutoSave && e.GameState != Engine::GAME_MENU)
    RequestSave(e, panel, true);
  else
    e.Player.GetSystem().Exit(0);
}

void MusicOn(Engine& e, rt::Node& panel) {
  GotoFrame(Kid(panel, "mcSonidoAmbiental"), 2);
  e.AmbientalSoundEnabled = true;
  eng::SaveSettings(e);
}

void ToggleEffects(Engine& e, rt::Node& panel) {
  rt::Node* toggle = Kid(panel, "mcEfectoSonido");
  bool on = FrameOf(toggle) != 2;
  GotoFrame(toggle, on ? 2 : 1);
  e.SoundEffectsEnabled = on;
  if (!BeforePlay(e)) eng::SetRootVolume(e, on ? 1 : 0);
  eng::SaveSettings(e);
}

// Turning the music on asks first; turning it off does not.
void ToggleMusic(Engine& e, rt::Node& panel) {
  rt::Node* toggle = Kid(panel, "mcSonidoAmbiental");
  if (FrameOf(toggle) == 2) {
    GotoFrame(toggle, 1);
    e.AmbientalSoundEnabled = false;
    eng::SaveSettings(e);
  } else if (rt::Node* dialog = Kid(panel, "mcMovieConfirmMusic")) {
    dialog->Visible = true;
  } else {
    MusicOn(e, panel);
  }
}

void AttachMenuButtons(Engine& e, rt::Node& panel, bool withSave) {
  const void* key = &panel;
  OnClick(panel, "mcExit", key, [&e, &panel] { ExitClick(e, panel); });
  OnClick(panel, "mcContinue", key, [&e] { eng::HandleBackPressed(e); });
  if (!withSave) return;
  OnClick(panel, "mcSave", key, [&e, &panel] { RequestSave(e, panel, false); });
  OnClick(panel, "mcSaveExit", key, [&e, &panel] { RequestSave(e, panel, true); });
  OnClick(
      panel, "mcExitMovieBackground", key, [] {}, false);  // nothing behind it reacts
}

void AttachSettings(Engine& e, rt::Node& panel) {
  const void* key = &e;
  OnClick(panel, "mcEfectoSonido", key, [&e, &panel] { ToggleEffects(e, panel); });
  OnClick(panel, "mcSonidoAmbiental", key, [&e, &panel] { ToggleMusic(e, panel); });
  rt::Node* dialog = Kid(panel, "mcMovieConfirmMusic");
  if (!dialog) return;
  OnClick(*dialog, "mcActivate", key, [&e, &panel, dialog] {
    dialog->Visible = false;
    MusicOn(e, panel);
  });
  OnClick(*dialog, "mcNoActivate", key, [dialog] { dialog->Visible = false; });
}

void RemoveMenuListeners(rt::Node& panel) {
  for (const char* name : {"mcExit", "mcContinue", "mcSave", "mcSaveExit", "mcExitMovieBackground"})
    Detach(panel, name, &panel);
}

void Op(rt::Node& panel, const char* name, std::function<void(std::span<const rt::Value>)> fn) {
  panel.SetOperation(name, [fn = std::move(fn)](rt::Node&, std::span<const rt::Value> args) {
    fn(args);
    return rt::Value();
  });
}

bool FirstArg(std::span<const rt::Value> args) {
  return !args.empty() && args[0].AsBool();
}

}  // namespace

void InstallPausePanel(eng::Engine& e, rt::Node* node) {
  if (!node) return;
  rt::Node& panel = *node;
  if (rt::Node* resume = Kid(panel, "mcContinue")) panel.SetProp("ContinueY", resume->Y);
  for (const char* name :
       {"mcInstrucciones2", "mcTextoJuegoPausa", "mcMovieConfirmMusic", "mcSaving"})
    SetVisible(Kid(panel, name), false);
  if (rt::Node* sign = Kid(panel, "mcSaving")) sign->MouseEnabled = sign->MouseChildren = false;
  GotoFrame(Kid(panel, "mcSonidoAmbiental"), e.AmbientalSoundEnabled ? 2 : 1);
  GotoFrame(Kid(panel, "mcEfectoSonido"), e.SoundEffectsEnabled ? 2 : 1);
  AttachSettings(e, panel);

  Op(panel, "ShowExitMenu", [&e, &panel](std::span<const rt::Value>) {
    SetVisible(Kid(panel, "mcMovieConfirmMusic"), false);
    panel.Visible = true;
    panel.Alpha = 1;
    RemoveMenuListeners(panel);
    ShowMenuRows(e, panel, false);
    ShowSettingsRows(e, panel, true);
    SetVisible(Kid(panel, "mcExit"), true);
    AttachMenuButtons(e, panel, false);
  });
  Op(panel, "AddMenuListeners",
     [&e, &panel](std::span<const rt::Value>) { AttachMenuButtons(e, panel, true); });
  Op(panel, "RemoveMenuListeners",
     [&panel](std::span<const rt::Value>) { RemoveMenuListeners(panel); });
  Op(panel, "ShowMenuRows",
     [&e, &panel](std::span<const rt::Value> a) { ShowMenuRows(e, panel, FirstArg(a)); });
  Op(panel, "ShowSettingsRows",
     [&e, &panel](std::span<const rt::Value> a) { ShowSettingsRows(e, panel, FirstArg(a)); });
  Op(panel, "MusicOn", [&e, &panel](std::span<const rt::Value>) { MusicOn(e, panel); });
}

}  // namespace app
