/*
 * Drives the app from configuration to the running game, one handler per timeline frame.
 * InstallMainTimeline binds the handlers; the first frame fills the root variables that later
 * frames and the document read, and the second prepares the engine before the playhead moves on.
 * Frames can be entered again, so EngineClass guards the bootstrap and the engine's Started flag
 * guards its start. Button handlers hold references to the app or its engine, which must outlive
 * them.
 */
#include "app/main_timeline.h"

#include <optional>
#include <string>

#include "app/ads_manager.h"
#include "app/app.h"
#include "app/end_screen.h"
#include "app/languages.h"
#include "app/launch_clips.h"
#include "app/screen_clips.h"
#include "engine/actions.h"
#include "engine/input.h"
#include "engine/languages.h"
#include "engine/loader.h"
#include "engine/logger.h"
#include "engine/pause_control.h"
#include "engine/utils.h"
#include "flow/task.h"
#include "save/load_game.h"
#include "save/save_game.h"
#include "save/slot.h"
#include "save/storage.h"

namespace app {
namespace {

// Frame 1's first release, kept when the application's version has no major number: the
// release that the saves of this game carry.
constexpr int kFirstRelease = 7;
// One string with its parts separated by semicolons, the same form in which Frame1Configure joins
// the site fragments.
constexpr const char* kOtherLanguages = "Portugues;Frances;Aleman;Italiano;Ruso";
constexpr const char* kGameFolder = "zandro_vexa_game";
constexpr const char* kTitleMusic = "mordag_music";
constexpr const char* kWinMusic = "gana2";

rt::Node* Child(const App& app, const char* name) {
  rt::Clip* root = app.Main.Root();
  return root ? root->ChildByName(name) : nullptr;
}

// An option of the configuration file, or none when the file does not give it.
void SetOption(app::Main& main, const char* name, const std::optional<std::string>& value) {
  // The variable is written in either case: a missing option becomes an empty Value, replacing
  // whatever the root held before.
  main.SetRootVar(name, value ? rt::Value(*value) : rt::Value());
}

// A missing button is ignored, so callers can pass the result of Child without checking it. The
// listener owns the moved function and is registered under the app's address.
void OnClick(App& app, rt::Node* button, std::function<void()> fn) {
  if (!button) return;
  button->AddEventListener(
      rt::EventType::Click, [fn = std::move(fn)](rt::Event&) { fn(); }, &app);
}

// The settings button opens the pause panel; wired again, it still runs once per press.
void WireSetupButton(App& app) {
  rt::Node* setup = Child(app, "mcSetupGame");
  if (!setup) return;
  setup->ButtonMode = true;
  setup->UseHandCursor = true;
  eng::AttachSetupGameButton(app.Engine, setup);
}

// The timer test buttons act on the running timer task.
void WireTimerButtons(App& app) {
  eng::Engine& e = app.Engine;
  // The buttons start hidden but are wired all the same, so they work as soon as something shows
  // them.
  for (const char* name : {"btnTimerAlcanzar", "btnTimerPausar", "btnTimerContinuar"})
    eng::SetVisible(Child(app, name), false);
  // TimerTask is read at the press, not at wiring, so the button acts on whichever task is current
  // then, or does nothing without one. This handler writes the task's fields directly, while the
  // other two queue an action that the task carries.
  OnClick(app, Child(app, "btnTimerAlcanzar"), [&e] {
    if (!e.TimerTask) return;
    e.TimerTask->TimerState = "E";
    e.TimerTask->TimerCounter = 0;
  });
  OnClick(app, Child(app, "btnTimerPausar"), [&e] {
    if (e.TimerTask) eng::AddAction(e, e.TimerTask->PauseAction);
  });
  OnClick(app, Child(app, "btnTimerContinuar"), [&app, &e] {
    // The two buttons swap even when there is no timer task; only the queued action needs one.
    eng::SetVisible(Child(app, "btnTimerPausar"), true);
    eng::SetVisible(Child(app, "btnTimerContinuar"), false);
    if (e.TimerTask) eng::AddAction(e, e.TimerTask->EnableAction);
  });
}

}  // namespace

void Frame1Configure(App& app) {
  app::Main& m = app.Main;
  eng::Engine& e = app.Engine;
  rt::Clip* root = m.Root();
  // Halts the playhead first, so it does not run on to the bootstrap by itself once this script
  // ends.
  root->Stop();
  m.SetRootVar("OtherLanguages", "");
  m.SetRootVar("Release", kFirstRelease);
  m.ShowVersion();

  SetOption(m, "AdsLibrary", m.Config.AdsLibrary);
  SetOption(m, "AdsApplicationId", m.Config.AdsApplicationId);
  SetOption(m, "AdsInterstitialUnitId", m.Config.AdsInterstitialUnitId);
  // The three advert options above are already on the root when the manager is made.
  CreateAdsManager(m, e);

  m.SetRootVar("OtherLanguages", kOtherLanguages);
  m.SetRootVar("DefaultAdjustPanelPosition", false);
  m.SetRootVar("PopUpLayout", true);
  m.SetRootVar("GameFolderName", kGameFolder);
  m.SetRootVar("GameName", "Zandro");
  // Both page names can be the same, because LanguagePageUrl adds "_es" or the language code after
  // them.
  m.SetRootVar("PageNameSpanish", kGameFolder);
  m.SetRootVar("PageNameOther", kGameFolder);
  m.TitleMusic = kTitleMusic;
  m.SetRootVar("DefaultAmbientalSound", true);
  m.SetRootVar("WinMusic", kWinMusic);
  m.SetRootVar("NoSound", false);
  // Read by Frame4Dispatch: false sends the root to the title frame "BeginGame2".
  m.SetRootVar("StartDirectly", false);
  m.SetRootVar("DefaultLanguage", "Spanish");
  m.SetRootVar("FastTesting", false);
  m.SetRootVar("FastTestingSkipAnimations", false);
  // Stays without a value when the configuration has no list, which differs from an empty list.
  // Fragments "a", "b" and "c" become "a;b;c", the separator being left out while the result is
  // still empty. LanguageFromReferrer reads the configured list itself, not this string.
  std::optional<std::string> fragments;
  if (m.Config.SpanishSiteFragments) {
    fragments.emplace();
    for (const std::string& f : *m.Config.SpanishSiteFragments)
      *fragments += (fragments->empty() ? "" : ";") + f;
  }
  SetOption(m, "SpanishSiteFragments", fragments);

  m.SetRootVar("OfferLanguagePage", true);
  m.SetRootVar("MusicStarted", rt::Value());
  m.SetRootVar("FromPage", true);
  m.SetRootVar("PageScriptsAvailable", false);
  // Runs after the default language, the other languages and the page variables are set, and
  // before the launch advert begins.
  SettleLaunchLanguage(m);

  m.WaitingForLoader = false;
  // The separate watcher is started only when the root has no preloader clip.
  if (!Child(app, "mcPreloader")) WatchLoadingWithoutPreloader(m);
  LaunchAdvert(m, e);
}

void Frame2BootstrapEngine(App& app) {
  app::Main& m = app.Main;
  eng::Engine& e = app.Engine;
  rt::Clip* root = m.Root();
  // The bootstrap runs once; a second visit only plays on.
  if (m.EngineClass) {
    root->Play();
    return;
  }
  // Set before the rest of the bootstrap; from here on a new visit takes the early return above.
  m.EngineClass = &e;
  eng::StartTiming(e);
  e.TouchMode = true;
  eng::AttachKeyHandlers(e);
  // Both buttons use the same player name, so btnRead loads the slot that btnScan writes. Only a
  // load result of 2 leads to the abort; other results are not acted on here.
  OnClick(app, Child(app, "btnScan"), [&e] { eng::SaveGame(e, eng::Engine::PlayerName); });
  OnClick(app, Child(app, "btnRead"), [&e] {
    if (eng::LoadGame(e, eng::Engine::PlayerName) == 2) eng::AbortLoadAndExit(e);
  });
  if (Child(app, "mcMain2")) {
    eng::AttachTitleFrames(e);
    eng::InitLanguages(e);
  }
  m.SetupNativeApplication();
  eng::InitStorage(e);
  // Playing on comes last, so the frames after this one find storage and key handlers already set
  // up.
  root->Play();
}

void Frame4Dispatch(App& app) {
  rt::Clip* root = app.Main.Root();
  root->GotoAndStop(app.Main.RootVar("StartDirectly").AsBool() ? "BeginGame" : "BeginGame2");
}

void Frame5Title(App& app) {
  // Hidden before PrepareFrame, which asks the engine to show the settings button; in the opposite
  // order this line would hide it again.
  eng::SetVisible(Child(app, "mcSetupGame"), false);
  app.Main.PrepareFrame();
  app.Main.Root()->Stop();
  WireSetupButton(app);
}

void Frame7Game(App& app) {
  app::Main& m = app.Main;
  eng::Engine& e = app.Engine;
  // The layout and the settings button are redone on each entry, ahead of the Started check;
  // everything below that check is for the first start only.
  m.PrepareFrame();
  WireSetupButton(app);
  if (e.Started) {
    m.Log("The game frame is entered again; the engine runs already");
    return;
  }
  eng::SetStartButton(e, Child(app, "mcComenzar"));
  eng::SetLoaderBar(e, Child(app, "mcStageLoader"));
  e.SceneFadeEnabled = false;
  eng::SetVisible(Child(app, "mcTimer"), false);
  eng::SetVisible(Child(app, "mcTimer2"), false);
  WireTimerButtons(app);
  eng::SetTimeMonitoring(e, false);
  eng::SetMapViewOn(e, false);
  e.UseTerrainCache = true;
  e.IgnoreTerrain = false;
  SetUpSkipIntroButton(e, Child(app, "mcSkipIntroText"));
  eng::SetVisible(Child(app, "mcXFiles"), false);
  if (rt::Node* cross = Child(app, "mcCruzTest"))
    cross->MouseEnabled = cross->MouseChildren = false;
  for (const char* screen : {"mcIngresoCodigo", "mcPerdiste", "mcScreen"})
    eng::SetVisible(Child(app, screen), false);
  // Comes last, so the engine starts with its start button, loader bar and flags in place and the
  // overlay screens hidden.
  eng::StartEngine(e);
}

void InstallMainTimeline(App& app) {
  rt::ClassBehaviour& b = app.Player.Behaviour(kMainTimelineClass);
  b.OnCreate = [&app](rt::Clip& root) { app.Main.Construct(root); };
  b.FrameScripts[1] = [&app](rt::Clip&) { Frame1Configure(app); };
  b.FrameScripts[2] = [&app](rt::Clip&) { Frame2BootstrapEngine(app); };
  b.FrameScripts[4] = [&app](rt::Clip&) { Frame4Dispatch(app); };
  b.FrameScripts[5] = [&app](rt::Clip&) { Frame5Title(app); };
  // Entering this frame changes nothing, and the playhead is not stopped here.
  b.FrameScripts[6] = [](rt::Clip&) {};
  b.FrameScripts[7] = [&app](rt::Clip&) { Frame7Game(app); };
  b.FrameScripts[12] = [&app](rt::Clip& root) {
    root.Stop();
    ShowEndScreen(app.Main, app.Engine);
  };
}

}  // namespace app
