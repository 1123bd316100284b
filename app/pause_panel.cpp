#include "app/pause_panel.h"

#include <functional>
#include <span>

#include "app/main_doc.h"
#include "app/screen_parts.h"
#include "app/title_screen.h"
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
constexpr const char* kContinueY = "ContinueY";
constexpr const char* kChecks[] = {"mcShortTimeCheck", "mcNormalTimeCheck", "mcLongTimeCheck"};

rt::Node* Kid(rt::Node& panel, const char* name) {
  return panel.ChildByName(name);
}

bool BeforePlay(const Engine& e) {
  rt::Node* start = e.RootChild("mcComenzar");
  return e.GameState == Engine::GAME_MENU || (start && start->Visible);
}

bool SaveRowsAvailable(const Engine& e) {
  return e.LocalStorageEnabled && e.AutoSaveAvailable;
}

void OnClick(rt::Node& owner, const char* name, const void* key, std::function<void()> fn) {
  OnTap(Kid(owner, name), std::move(fn), key);
}

// A backdrop: its taps reach nothing behind it.
void Consume(rt::Node* n, const void* key) {
  if (n)
    n->AddEventListener(
        rt::EventType::Click, [](rt::Event& ev) { ev.StopPropagation(); }, key);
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
    if (resume && panel.HasProp(kContinueY)) resume->Y = panel.GetProp(kContinueY).AsNumber();
    for (const char* name : {"mcExit", "mcTextoComoJugar", "btnMainComoJugar"})
      SetVisible(Kid(panel, name), show);
  }
  ShowSettingsRows(e, panel, show);
}

void RemoveMenuListeners(rt::Node& panel) {
  for (const char* name : {"mcExit", "mcContinue", "mcSave", "mcSaveExit", "mcExitMovieBackground"})
    Detach(panel, name, &panel);
}

// Both save buttons only raise the request; the pause control saves two frames later. The
// settled pause runs at 1 frame per second: the save frames run at the authored rate, also
// before an exit, so the panel does not stand frozen for two seconds first.
// After a save that could not be written, save and exit closes the app without trying
// again, as exit does: the player was told, and the previous save is kept.
void RequestSave(Engine& e, rt::Node& panel, bool exitAfter) {
  if (e.SavingFromPause) return;
  if (exitAfter && e.SaveFailed) {
    e.Player.GetSystem().Exit(0);
    return;
  }
  SetVisible(Kid(panel, "mcSaveFailed"), false);
  e.Player.SetFrameRate(e.TheMain.InitialFrameRate);
  RemoveMenuListeners(panel);
  SetVisible(Kid(panel, "mcSaving"), true);
  ShowMenuRows(e, panel, false);
  e.SaveFrameCounter = 0;
  e.SavingFromPause = true;
  if (exitAfter) e.ExitAfterSave = true;
}

// Without storage no save can happen, and after a save that could not be written the player
// was told: exit then closes at once whatever the autosave says.
void ExitClick(Engine& e, rt::Node& panel) {
  if (e.AutoSave && e.GameState != Engine::GAME_MENU && e.LocalStorageEnabled && !e.SaveFailed)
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

void ShowReadingTime(rt::Node& panel, int time) {
  for (int k = 0; k < 3; ++k) GotoFrame(Kid(panel, kChecks[k]), k == time ? 2 : 1);
}

// A radio group: the tapped check is ticked, the file rewritten even when it was already.
void ChooseReadingTime(Engine& e, rt::Node& panel, int time) {
  ShowReadingTime(panel, time);
  e.TextTime = time;
  eng::SaveSettings(e);
}

void ToggleAutoSave(Engine& e, rt::Node& panel) {
  rt::Node* toggle = Kid(panel, "mcAutoSave");
  e.AutoSave = FrameOf(toggle) != 2;
  GotoFrame(toggle, e.AutoSave ? 2 : 1);
  eng::SaveSettings(e);
}

// The settings controls keep their handlers (under the engine's key) when the menu's go.
void AttachSettings(Engine& e, rt::Node& panel) {
  const void* key = &e;
  OnClick(panel, "mcEfectoSonido", key, [&e, &panel] { ToggleEffects(e, panel); });
  OnClick(panel, "mcSonidoAmbiental", key, [&e, &panel] { ToggleMusic(e, panel); });
  for (int k = 0; k < 3; ++k)
    OnClick(panel, kChecks[k], key, [&e, &panel, k] { ChooseReadingTime(e, panel, k); });
  OnClick(panel, "mcAutoSave", key, [&e, &panel] { ToggleAutoSave(e, panel); });
  OnClick(panel, "btnMainComoJugar", key,
          [&panel] { SetVisible(Kid(panel, "mcInstrucciones2"), true); });
}

void AttachMenuButtons(Engine& e, rt::Node& panel, bool withSave) {
  const void* key = &panel;
  OnClick(panel, "mcExit", key, [&e, &panel] { ExitClick(e, panel); });
  OnClick(panel, "mcContinue", key, [&e] { eng::HandleBackPressed(e); });
  AttachSettings(e, panel);
  if (!withSave) return;
  OnClick(panel, "mcSave", key, [&e, &panel] { RequestSave(e, panel, false); });
  OnClick(panel, "mcSaveExit", key, [&e, &panel] { RequestSave(e, panel, true); });
  Consume(Kid(panel, "mcExitMovieBackground"), key);
}

void ShowExitMenu(Engine& e, rt::Node& panel) {
  SetVisible(Kid(panel, "mcMovieConfirmMusic"), false);
  panel.Visible = true;
  panel.Alpha = 1;
  RemoveMenuListeners(panel);
  ShowMenuRows(e, panel, false);
  ShowSettingsRows(e, panel, true);
  SetVisible(Kid(panel, "mcExit"), true);
  AttachMenuButtons(e, panel, false);
}

// Every caption of the panel, its music dialog and its how-to-play page to the current
// language; captions leave the taps to the buttons under them.
void ChangeLanguage(Main& main, rt::Node& panel) {
  if (rt::Clip* clip = panel.AsClip()) RefreshCaptions(main, *clip);
}

void Init(Main& main, Engine& e, rt::Node& panel) {
  for (const char* name :
       {"mcInstrucciones2", "mcTextoJuegoPausa", "mcMovieConfirmMusic", "mcSaving", "mcSaveFailed"})
    SetVisible(Kid(panel, name), false);
  Deafen(Kid(panel, "mcSaving"));
  Deafen(Kid(panel, "mcSaveFailed"));
  // Every pause comes back here: a new pause tries to save again.
  e.SaveFailed = false;
  ChangeLanguage(main, panel);
  for (const char* name : {"mcContinue", "mcSave", "mcSaveExit", "mcExit"})
    if (rt::Node* button = Kid(panel, name)) {
      button->ButtonMode = button->UseHandCursor = true;
      Deafen(button->ChildByName("mcTexto"));
    }
  Deafen(Kid(panel, "mcTextoComoJugar"));
  GotoFrame(Kid(panel, "mcSonidoAmbiental"), e.AmbientalSoundEnabled ? 2 : 1);
  ShowReadingTime(panel, e.TextTime);
  GotoFrame(Kid(panel, "mcEfectoSonido"), e.SoundEffectsEnabled ? 2 : 1);
  GotoFrame(Kid(panel, "mcAutoSave"), e.AutoSave ? 2 : 1);
  AttachSettings(e, panel);
}

// The panel's first frame, entered again by every pause: the continue button's authored
// place is taken the first time only, before any title layout has moved it.
void FirstFrame(Main& main, Engine& e, rt::Clip& panel) {
  rt::Node* resume = Kid(panel, "mcContinue");
  if (resume && !panel.HasProp(kContinueY)) panel.SetProp(kContinueY, resume->Y);
  if (rt::Node* exit = Kid(panel, "mcExit")) {
    Deafen(exit->ChildByName("mcTexto"));
    exit->ButtonMode = exit->UseHandCursor = true;
  }
  Detach(panel, "mcExit", &panel);
  Init(main, e, panel);
  panel.Stop();
}

bool FirstArg(std::span<const rt::Value> args) {
  return !args.empty() && args[0].AsBool();
}

using PanelFn = std::function<void(rt::Node&, std::span<const rt::Value>)>;
rt::Operation Op(PanelFn fn) {
  return [fn = std::move(fn)](rt::Node& self, std::span<const rt::Value> args) {
    fn(self, args);
    return rt::Value();
  };
}

// The music dialog over the panel: its parent is the owner that activate calls back.
void MusicDialogFirstFrame(rt::Clip& dialog) {
  dialog.Stop();
  rt::Node* owner = dialog.Parent();
  const void* key = &dialog;
  for (const char* name : {"mcActivate", "mcNoActivate"})
    if (rt::Node* button = Kid(dialog, name)) Deafen(button->ChildByName("mcTexto"));
  OnClick(dialog, "mcActivate", key, [&dialog, owner] {
    dialog.Visible = false;
    if (owner && owner->HasOperation("MusicOn")) owner->Call("MusicOn");
  });
  OnClick(dialog, "mcNoActivate", key, [&dialog] { dialog.Visible = false; });
  Consume(Kid(dialog, "mcBackground"), key);
}

void HowToPlayFirstFrame(rt::Clip& page) {
  page.Stop();
  Deafen(Kid(page, "mcCerrar"));
  OnClick(page, "mcBotonCerrar", &page, [&page] { page.Visible = false; });
  // The page covers the panel: a tap beside its close button reaches nothing behind it.
  Consume(&page, &page);
}

}  // namespace

void InstallPausePanel(Main& main, Engine& e, std::string_view className) {
  rt::ClassBehaviour& b = main.Player.Behaviour(className);
  b.FrameScripts[1] = [&main, &e](rt::Clip& panel) { FirstFrame(main, e, panel); };
  b.Operations["Init"] = Op([&main, &e](rt::Node& p, auto) { Init(main, e, p); });
  b.Operations["ShowExitMenu"] = Op([&e](rt::Node& p, auto) { ShowExitMenu(e, p); });
  b.Operations["AddMenuListeners"] = Op([&e](rt::Node& p, auto) { AttachMenuButtons(e, p, true); });
  b.Operations["RemoveMenuListeners"] = Op([](rt::Node& p, auto) { RemoveMenuListeners(p); });
  b.Operations["ShowMenuRows"] =
      Op([&e](rt::Node& p, std::span<const rt::Value> a) { ShowMenuRows(e, p, FirstArg(a)); });
  b.Operations["ShowSettingsRows"] =
      Op([&e](rt::Node& p, std::span<const rt::Value> a) { ShowSettingsRows(e, p, FirstArg(a)); });
  b.Operations["MusicOn"] = Op([&e](rt::Node& p, auto) { MusicOn(e, p); });
  b.Operations["ChangeLanguage"] = Op([&main](rt::Node& p, auto) { ChangeLanguage(main, p); });
  main.Player.Behaviour(kMusicDialogClass).FrameScripts[1] = MusicDialogFirstFrame;
  main.Player.Behaviour(kHowToPlayClass).FrameScripts[1] = HowToPlayFirstFrame;
}

}  // namespace app
