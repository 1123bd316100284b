// The document object and the main timeline's frames over the game's art: stage entry,
// frame 1's options, the bootstrap of frame 2, the dispatch of frame 4 both ways, the title
// and game frames, each with optional stage instances missing.
#include "app/main_timeline.h"

#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/languages.h"
#include "engine/loader.h"
#include "engine/pause_control.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "tests/app/app_fixture.h"

namespace app {
namespace {

using test::Advert;
using test::AppRun;

AppRun::Options WithAdvert(Advert a) {
  AppRun::Options o;
  o.Launch = a;
  return o;
}

TEST(StageEntry, RunsWhenTheRootArrivesAndBeforeFrameOne) {
  AppRun run(WithAdvert(Advert::Filled));
  // Set before the launch, because stage entry first records the player's rate as the initial one
  // and then raises it to 250, which is 4 ms a frame. In the other order the initial rate would
  // read 250 and the authored 30 would be lost.
  run.player.SetFrameRate(30);  // the authored rate
  run.Launch();
  ASSERT_TRUE(run.launched);
  Main& m = run.app->Main;
  EXPECT_TRUE(m.StageEntered);
  EXPECT_TRUE(m.IsMobileApp);
  EXPECT_EQ(m.InitialFrameRate, 30);
  EXPECT_EQ(run.player.FrameRate(), 250);
  EXPECT_FALSE(run.Node("txtLog")->Visible);
  EXPECT_TRUE(run.Node("txtLog")->AsText()->Multiline());
  EXPECT_FALSE(run.Node("mcAdBackground")->Visible);
  EXPECT_FALSE(run.Node("mcPreloader")->Visible);
  EXPECT_EQ(m.RootVar("DeviceLanguage").AsText(), "Spanish");
  EXPECT_TRUE(run.Logged("Se detectó DeviceLanguage=Spanish"));
  for (const char* name : {"btnShowLog", "btnSaveLog", "btnRestartGame", "btn1FPS", "btn150FPS",
                           "mcFastTestingBorder25"})
    EXPECT_FALSE(run.Node(name)->Visible) << name;
  // The stage-entry listener went with it, and frame 1 ran after it (the advert's request).
  EXPECT_FALSE(run.Root()->HasEventListener(rt::EventType::AddedToStage));
  EXPECT_EQ(run.Root()->CurrentFrame(), 1);
  // The advert is already loading although the test has run no frame of its own: the launch call
  // covers stage entry and the script of frame 1.
  EXPECT_EQ(run.player.Ads().StateName(), std::string("loading"));
}

// Without the fixture: the root is put on the player before the document object is constructed, so
// no later arrival would trigger the entry and the constructor has to do it.
TEST(StageEntry, RunsInTheConstructorWhenTheRootIsOnTheStageAlready) {
  rt::Player player;
  // The symbol gets nothing but a class name, so the entry also runs here with none of the stage
  // instances it normally hides.
  rt::Symbol s;
  s.ClassName = "Plain";
  player.AddSymbol(s);
  auto root = player.CreateClip("Plain", "root");
  player.SetRoot(root);
  player.SetFrameRate(24);
  Main m(player);
  m.Construct(*root);
  EXPECT_TRUE(m.StageEntered);
  EXPECT_EQ(m.InitialFrameRate, 24);
  EXPECT_EQ(player.FrameRate(), 250);
  EXPECT_FALSE(root->HasEventListener(rt::EventType::AddedToStage));
  // Once only.
  player.SetFrameRate(10);
  // The rate was lowered to 10 just before. A second entry that did its work would record 10 as
  // the initial rate; 24 shows that the call changes nothing.
  m.EnterStage();
  EXPECT_EQ(m.InitialFrameRate, 24);
}

TEST(StageEntry, ZhAndJaDevicesPlayInEnglishThoughTheirRecordsExist) {
  // The first two codes belong to languages the game has no play for, and xx is no known code; all
  // three fall back to English.
  for (const char* code : {"zh", "ja", "xx"}) {
    AppRun::Options o;
    o.DeviceLanguage = code;
    AppRun run(o);
    run.Launch();
    EXPECT_EQ(run.app->Main.RootVar("DeviceLanguage").AsText(), "English") << code;
  }
}

TEST(FrameOne, SetsTheOptionsAndStaysUntilTheAdvertRoadMovesOn) {
  // An advert that does not answer keeps the root on frame 1, so the options are read as that
  // frame left them, before a later frame can change one.
  AppRun run(WithAdvert(Advert::Never));
  run.Launch();
  Main& m = run.app->Main;
  auto var = [&m](const char* name) { return m.RootVar(name); };
  EXPECT_FALSE(run.Root()->IsPlaying());
  EXPECT_EQ(var("OtherLanguages").AsText(), "Portugues;Frances;Aleman;Italiano;Ruso");
  EXPECT_EQ(var("Release").AsNumber(), 7);
  EXPECT_EQ(var("AdsLibrary").AsText(), rt::AdExtension::kSelector);
  EXPECT_FALSE(var("AdsApplicationId").AsText().empty());
  EXPECT_FALSE(var("AdsInterstitialUnitId").AsText().empty());
  // The type is checked along with the value, so an option set to false is told apart from one
  // that was not set as a truth value.
  EXPECT_TRUE(var("DefaultAdjustPanelPosition").IsBool());
  EXPECT_FALSE(var("DefaultAdjustPanelPosition").AsBool());
  EXPECT_TRUE(var("PopUpLayout").AsBool());
  EXPECT_EQ(var("GameFolderName").AsText(), "zandro_vexa_game");
  EXPECT_EQ(var("GameName").AsText(), "Zandro");
  EXPECT_EQ(var("PageNameSpanish").AsText(), "zandro_vexa_game");
  EXPECT_EQ(var("PageNameOther").AsText(), "zandro_vexa_game");
  EXPECT_EQ(m.TitleMusic, "mordag_music");
  EXPECT_TRUE(var("DefaultAmbientalSound").AsBool());
  EXPECT_EQ(var("WinMusic").AsText(), "gana2");
  EXPECT_TRUE(var("NoSound").IsBool());
  EXPECT_FALSE(var("StartDirectly").AsBool());
  EXPECT_EQ(var("DefaultLanguage").AsText(), "Spanish");
  EXPECT_FALSE(var("FastTesting").AsBool());
  EXPECT_FALSE(var("FastTestingSkipAnimations").AsBool());
  // 51 host fragments, two of them twice.
  const std::string fragments = var("SpanishSiteFragments").AsText();
  // 51 fragments joined by semicolons have 50 separators. The two repeated ones count again, so
  // removing doubles would fail this.
  EXPECT_EQ(std::count(fragments.begin(), fragments.end(), ';'), 50);
  EXPECT_TRUE(var("OfferLanguagePage").AsBool());
  EXPECT_TRUE(var("MusicStarted").IsEmpty());
  EXPECT_TRUE(var("FromPage").AsBool());
  EXPECT_FALSE(var("PageScriptsAvailable").AsBool());
  EXPECT_TRUE(var("RequestedLanguage").IsEmpty());
  EXPECT_EQ(var("Language").AsText(), "Spanish");
  EXPECT_FALSE(m.WaitingForLoader);
  // 1000 frames are 4 seconds, well inside the 15 or so that an unanswered advert is given, so the
  // root must still be waiting.
  run.Frames(1000);
  EXPECT_EQ(run.Root()->CurrentFrame(), 1);
}

// The release is the number before the first dot: 3.2.1 gives 3 and 9, with no dot, gives 9. An
// empty version and one that does not begin with a number leave the default of 7.
TEST(FrameOne, ReleaseIsTheVersionsMajorNumberOrStaysSeven) {
  struct Case {
    const char* version;
    double release;
  } cases[] = {{"7.0.0", 7}, {"3.2.1", 3}, {"9", 9}, {"", 7}, {"seven", 7}};
  for (const Case& c : cases) {
    AppRun::Options o;
    o.Version = c.version;
    AppRun run(o);
    run.Launch();
    EXPECT_EQ(run.app->Main.RootVar("Release").AsNumber(), c.release) << c.version;
    // The expected text goes through the runtime's own number formatting, so 7 is compared as the
    // stage would write it.
    EXPECT_EQ(run.Node("txtVersion")->AsText()->Text(), rt::NumberToText(c.release));
    EXPECT_FALSE(run.Node("txtVersion")->MouseEnabled);
  }
}

TEST(FrameTwo, BootstrapsTheEngineAndPlaysOn) {
  AppRun run;
  run.Launch();
  eng::Engine& e = run.app->Engine;
  ASSERT_TRUE(run.RunUntil([&] { return run.Root()->CurrentFrame() >= 2; }));
  EXPECT_EQ(run.app->Main.EngineClass, &e);
  EXPECT_TRUE(e.TouchMode);
  EXPECT_GT(e.TimingStart, 0);
  EXPECT_EQ(e.nLanguages, 9);
  // Records are numbered from 1, so with nine languages the last one is at index 9.
  EXPECT_EQ(e.Languages[9]->Name, "Japones");
  // The frame's three kinds of hook sit on different objects: the step on the title's clip, the
  // keys on the stage and the back key on the application object.
  EXPECT_TRUE(run.Node("mcMain2")->HasEventListener(rt::EventType::ExitFrame));
  EXPECT_TRUE(run.player.Stage().HasEventListener(rt::EventType::KeyDown));
  EXPECT_TRUE(run.player.App().HasEventListener(rt::EventType::BackKeyDown));
  EXPECT_TRUE(run.player.GetSystem().KeptAwake());
  EXPECT_TRUE(e.LocalStorageEnabled);
  EXPECT_EQ(e.GameFolder, "zandro_vexa_game");
  EXPECT_TRUE(run.Root()->IsPlaying());
  // On through frames 3 and 4 to the title.
  EXPECT_TRUE(run.OnTitle());
  EXPECT_EQ(run.Root()->CurrentFrame(), 5);
}

// The language records depend on this instance, while the storage set-up does not: without it the
// count stays 0, but the storage is on and the title is still reached.
TEST(FrameTwo, WithoutTheTitlePairThereAreNoLanguageRecords) {
  AppRun run;
  run.DropFromMain({"mcMain2"});
  run.Launch();
  ASSERT_TRUE(run.OnTitle());
  EXPECT_EQ(run.app->Engine.nLanguages, 0);
  EXPECT_TRUE(run.app->Engine.LocalStorageEnabled);
}

TEST(FrameFour, GoesToTheTitleOrWithStartDirectlyToTheGameFrame) {
  AppRun title;
  title.Launch();
  ASSERT_TRUE(title.OnTitle());
  EXPECT_FALSE(title.Root()->IsPlaying());
  EXPECT_EQ(title.Page(), "Intro");

  AppRun direct;
  direct.Launch();
  // Set after the launch on purpose: frame 1 writes false into this option, so an earlier value
  // would be overwritten. Frame 4 reads it later, which leaves room for the change.
  direct.app->Main.SetRootVar("StartDirectly", true);
  ASSERT_TRUE(direct.RunUntil([&] { return direct.Label() == "BeginGame"; }));
  // The title never showed (its music never started), and the game frame wired the
  // settings button all the same.
  EXPECT_TRUE(direct.app->Main.RootVar("MusicStarted").IsEmpty());
  // On this road frame 5 is skipped, so the listener found here can come from the game frame
  // alone.
  EXPECT_TRUE(direct.Node("mcSetupGame")->HasEventListener(rt::EventType::MouseDown));
  EXPECT_TRUE(direct.app->Engine.Started);
  EXPECT_TRUE(direct.Playing());
  EXPECT_EQ(direct.app->Engine.curScene->Name, "CUARTO_DORMITORIO");
}

TEST(FrameFive, HidesThePanelShowsTheSettingsButtonAndWiresItOnce) {
  AppRun run;
  run.Launch();
  ASSERT_TRUE(run.OnTitle());
  EXPECT_FALSE(run.Root()->IsPlaying());
  EXPECT_TRUE(run.Node("mcSetupGame")->Visible);
  EXPECT_TRUE(run.Node("mcSetupGame")->ButtonMode);
  EXPECT_FALSE(run.Node("mcExit")->Visible);
  EXPECT_TRUE(run.Node("mcExit")->HasOperation("ShowExitMenu"));
  // A press opens the settings panel in its title state, through the back-key road.
  run.Press("mcSetupGame");
  EXPECT_TRUE(run.app->Engine.BackPressed);
  // The press just raises the back flag; the panel is opened by a later step, so a few frames must
  // pass before it is looked at.
  run.Frames(3);
  EXPECT_TRUE(run.Node("mcExit")->Visible);
  EXPECT_TRUE(run.Node("mcExit.mcContinue")->Visible);
  EXPECT_EQ(run.Node("mcExit.mcContinue")->Y, 91);
}

TEST(FrameSeven, WiresTheGameFrameAndStartsTheEngineOnce) {
  AppRun run;
  run.Launch();
  ASSERT_TRUE(run.OnTitle());
  // No frame is run before the checks: the jump executes the frame's script within the call.
  run.app->Main.GotoBeginGame();
  eng::Engine& e = run.app->Engine;
  EXPECT_EQ(run.Label(), "BeginGame");
  EXPECT_FALSE(run.Root()->IsPlaying());
  EXPECT_TRUE(e.Started);
  EXPECT_FALSE(e.SceneFadeEnabled);
  EXPECT_TRUE(e.UseTerrainCache);
  EXPECT_FALSE(e.IgnoreTerrain);
  EXPECT_FALSE(eng::MapViewOn(e));
  // These two read back what the frame handed to the engine: the start button, hidden until
  // needed, and the loader bar, visible from the start.
  EXPECT_EQ(eng::StartButton(e), run.Node("mcComenzar"));
  EXPECT_FALSE(run.Node("mcComenzar")->Visible);
  EXPECT_EQ(eng::LoaderBar(e), run.Node("mcStageLoader"));
  EXPECT_TRUE(run.Node("mcStageLoader")->Visible);
  rt::Node* skip = run.Node("mcSkipIntroText");
  EXPECT_FALSE(skip->Visible);
  EXPECT_TRUE(skip->ButtonMode);
  EXPECT_TRUE(skip->HasEventListener(rt::EventType::Click));
  for (const char* name :
       {"mcTimer", "mcTimer2", "mcXFiles", "mcIngresoCodigo", "mcPerdiste", "mcScreen", "mcExit"})
    EXPECT_FALSE(run.Node(name)->Visible) << name;
  EXPECT_TRUE(run.Node("mcPerdiste")->HasOperation("Init"));
  EXPECT_TRUE(run.Node("mcMain")->HasEventListener(rt::EventType::ExitFrame));

  // Entered again, the frame starts nothing a second time.
  eng::SetLoaderBar(e, nullptr);
  // The bar was cleared as a marker. Start-up would hand the clip to the engine again, so a null
  // that survives the second entry proves that start-up was skipped.
  run.Root()->GotoAndStop(7);
  EXPECT_EQ(eng::LoaderBar(e), nullptr);
  EXPECT_TRUE(run.Logged("The game frame is entered again; the engine runs already"));
  EXPECT_TRUE(run.Playing());
}

TEST(FrameSeven, MissingScreensAreSkippedOneByOne) {
  AppRun run;
  // Six of the frame's instances are removed at once. The timer and the screen, which remain, are
  // still hidden, so a gap does not cut short the work on the others.
  run.DropFromMain(
      {"mcPerdiste", "mcIngresoCodigo", "mcXFiles", "mcTimer2", "mcSkipIntroText", "mcComenzar"});
  run.Launch();
  ASSERT_TRUE(run.OnTitle());
  run.app->Main.GotoBeginGame();
  EXPECT_FALSE(run.Node("mcScreen")->Visible);
  EXPECT_FALSE(run.Node("mcTimer")->Visible);
  EXPECT_TRUE(run.app->Engine.Started);
  EXPECT_TRUE(run.Playing());
  EXPECT_FALSE(run.LoggedStart("FATAL"));
}

// The settings button, wired by the title frame and again by the game frame, pauses the
// game with one press.
TEST(FrameSeven, TheSettingsButtonWiredTwicePausesOncePerPress) {
  AppRun run;
  ASSERT_TRUE(run.ToPlay());
  eng::Engine& e = run.app->Engine;
  run.Press("mcSetupGame");
  EXPECT_TRUE(e.BackPressed);
  // The press leaves a request and the state changes in one of the frames that follow, hence the
  // wait between the two checks.
  run.Frames(10);
  EXPECT_EQ(e.GameState, eng::Engine::GAME_PAUSED);
  EXPECT_TRUE(run.Node("mcExit")->Visible);
}

// The timer test buttons, hidden, act on the running timer task.
TEST(FrameSeven, TheTimerTestButtonsActOnTheTimerTask) {
  AppRun run;
  ASSERT_TRUE(run.ToPlay());
  eng::Engine& e = run.app->Engine;
  for (const char* name : {"btnTimerAlcanzar", "btnTimerPausar", "btnTimerContinuar"})
    EXPECT_FALSE(run.Node(name)->Visible) << name;
  // The timer is built by hand and handed to the engine, so the test needs no scene that has one.
  // The two actions get names of their own, by which each button's effect can be told.
  eng::Task* timer = e.Make<eng::Task>("T", "TIMER", "", rt::Value(), e.Make<eng::Friend>("RELOJ"));
  timer->TimerCounter = 120;
  timer->PauseAction = "PAUSA_RELOJ";
  timer->EnableAction = "SIGUE_RELOJ";
  e.TimerTask = timer;
  // Reaching the end takes the counter from 120 straight to 0 without waiting for it to run down.
  run.Click("btnTimerAlcanzar");
  EXPECT_EQ(timer->TimerState, "E");
  EXPECT_EQ(timer->TimerCounter, 0);
  // Pausing and continuing each put the task's own action on the engine's list. Continuing also
  // swaps the pair of buttons, so that the pause button is offered and the continue button is not.
  run.Click("btnTimerPausar");
  EXPECT_TRUE(eng::HasAction(e, "PAUSA_RELOJ"));
  run.Click("btnTimerContinuar");
  EXPECT_TRUE(eng::HasAction(e, "SIGUE_RELOJ"));
  EXPECT_TRUE(run.Node("btnTimerPausar")->Visible);
  EXPECT_FALSE(run.Node("btnTimerContinuar")->Visible);
}

TEST(FrameTwelve, TheEndFrameStopsTheRoot) {
  AppRun run;
  run.Launch();
  ASSERT_TRUE(run.OnTitle());
  // The label is looked up within its scene and leads to frame 12. The jump asks for play, so a
  // root at rest shows that the frame's own script stops it.
  run.Root()->GotoAndPlay("Ganaste", "Scene2");
  EXPECT_EQ(run.Root()->CurrentFrame(), 12);
  EXPECT_FALSE(run.Root()->IsPlaying());
}

}  // namespace
}  // namespace app
