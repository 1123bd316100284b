// The pause control: requests consumed on later frames, the pause's phases with their two
// snapshots, the settled pause, resuming, saving from the panel and the autosave, the back
// key with its double press, and the app's lifecycle events.
#include "engine/pause_control.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/game_control.h"
#include "tests/engine/play_fixture.h"

namespace eng {
namespace {

using test::PlayGame;

TEST(PauseControl, APauseSpreadsOverItsPhasesAndSettlesAtOneFramePerSecond) {
  PlayGame g;
  double rate = g.player.FrameRate();
  HandleBackPressed(g.e);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);  // nothing happens before the next frame
  std::vector<int> phases;
  for (int k = 0; k < 5; ++k) {
    g.Frame();
    phases.push_back(g.e.PausePhase);
    if (k == 0) {
      EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
      EXPECT_TRUE(g.panel->Visible);
      EXPECT_FALSE(g.panel->MouseChildren);  // not yet live
      EXPECT_TRUE(g.e.BackPausing);
      EXPECT_EQ(g.player.Sound().MasterVolume(), 0);
    }
  }
  EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 3, 3}));
  EXPECT_FALSE(g.e.BackPausing);
  EXPECT_TRUE(g.panel->MouseChildren);
  EXPECT_EQ(g.player.FrameRate(), 1);
  EXPECT_TRUE(g.w.Logged("-----------JUEGO PAUSADO!!!!!!!!!!!!!!!!!!!!!!!!!!"));

  // A resume request puts the play rate back at once and resumes on the next frame.
  HandleBackPressed(g.e);
  EXPECT_EQ(g.player.FrameRate(), rate);
  g.Frame();
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
  EXPECT_FALSE(g.panel->Visible);
  EXPECT_EQ(g.player.Sound().MasterVolume(), 1);
  EXPECT_EQ(g.player.FrameRate(), rate);
}

TEST(PauseControl, RequestsMergeInAFrameAndAreRefusedWhilePausing) {
  PlayGame g;
  HandleBackPressed(g.e);
  HandleBackPressed(g.e);  // the same frame: one pause
  g.Frame();
  EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  EXPECT_FALSE(g.e.BackPressed);
  // During the pausing frames a request is refused and nothing resumes.
  for (int k = 0; k < 2; ++k) {
    HandleBackPressed(g.e);
    EXPECT_FALSE(g.e.BackPressed);
    g.Frame();
    EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  }
  EXPECT_TRUE(g.w.Logged("sale de HandleBackPressed por  1"));
  g.Frame();  // phase 2 -> 3: the panel is live
  HandleBackPressed(g.e);
  g.Frame();
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
}

TEST(PauseControl, PauseWithoutTheGameLoaderStillGivesTheMouseBack) {
  for (bool loader : {true, false}) {
    PlayGame::Options o;
    o.GameLoader = loader;
    PlayGame g(o);
    rt::Node* root = g.w.root;
    ASSERT_TRUE(root->HasEventListener(rt::EventType::MouseDown));
    g.PauseFully();
    EXPECT_EQ(g.e.FullPause, loader);
    EXPECT_FALSE(root->HasEventListener(rt::EventType::MouseDown)) << loader;
    HandleBackPressed(g.e);
    g.Frame();
    EXPECT_TRUE(root->HasEventListener(rt::EventType::MouseDown)) << loader;
    EXPECT_TRUE(root->HasEventListener(rt::EventType::MouseUp)) << loader;
  }
}

// Clips of the room: one that plays on, one that stands still, and a two-frame loop that
// is back on the same frame two frames later.
PlayGame::Options AnimatedRoom() {
  PlayGame::Options o;
  o.AddSymbols = [](rt::Player& p) {
    test::AddSymbol(p, "Ticker", 10);
    test::AddSymbol(p, "Flip", 2);
    rt::Symbol still;
    still.ClassName = "Still";
    still.TotalFrames = 10;
    still.Actions.resize(10);
    still.Actions[0].push_back(rt::FrameAction(rt::ActionKind::Stop));
    p.AddSymbol(still);
  };
  o.RoomKids = {test::Kid("mcTicker", "Ticker"), test::Kid("mcStill", "Still"),
                test::Kid("mcFlip", "Flip")};
  return o;
}

TEST(PauseControl, ClipsThatWerePlayingResumeWhereTheyStood) {
  PlayGame g(AnimatedRoom());
  rt::Clip* ticker = g.Room()->ChildByName("mcTicker")->AsClip();
  rt::Clip* flip = g.Room()->ChildByName("mcFlip")->AsClip();
  rt::Clip* still = g.Room()->ChildByName("mcStill")->AsClip();
  HandleBackPressed(g.e);
  g.Frame();  // the request frame: the first snapshot
  int tickerFrame = ticker->CurrentFrame(), flipFrame = flip->CurrentFrame();
  // The tree changes between the snapshots: clips are matched as themselves, not by place.
  g.Room()->AddChildAt(g.player.CreateClip("Blank", "mcNew"), 0);
  g.Frames(2);  // the second snapshot
  EXPECT_EQ(ticker->CurrentFrame(), tickerFrame);
  EXPECT_FALSE(ticker->IsPlaying());
  EXPECT_EQ(flip->CurrentFrame(), flipFrame);
  EXPECT_FALSE(flip->IsPlaying());
  EXPECT_EQ(still->CurrentFrame(), 1);
  ASSERT_EQ(g.e.nPlayingMovies, 2);
  std::set<rt::Clip*> playing{g.e.PlayingMovies[1], g.e.PlayingMovies[2]};
  EXPECT_EQ(playing, (std::set<rt::Clip*>{ticker, flip}));

  g.Frames(3);  // paused: nothing moves
  EXPECT_EQ(ticker->CurrentFrame(), tickerFrame);
  HandleBackPressed(g.e);
  g.Frame();  // the resume plays them on from where they stood
  g.Frame();
  EXPECT_EQ(ticker->CurrentFrame(), tickerFrame % 10 + 1);
  EXPECT_TRUE(flip->IsPlaying());
  EXPECT_EQ(still->CurrentFrame(), 1);
  EXPECT_FALSE(still->IsPlaying());
}

TEST(PauseControl, SaveFromThePanelShowsTheSignSavesOnTheNextFrameAndResumes) {
  PlayGame g;
  g.e.LocalStorageEnabled = true;
  g.PauseFully();
  EXPECT_TRUE(g.Panel("mcSave")->Visible);
  PlayGame::Click(g.Panel("mcSave"));
  EXPECT_TRUE(g.e.SavingFromPause);
  EXPECT_TRUE(g.Panel("mcSaving")->Visible);
  EXPECT_FALSE(g.Panel("mcSave")->Visible);
  EXPECT_EQ(g.player.FrameRate(), g.w.main.InitialFrameRate);
  PlayGame::Click(g.Panel("mcSave"));  // a second tap while saving is ignored
  HandleBackPressed(g.e);              // and so is a request
  g.Frame();                           // the frame that draws the saving sign
  EXPECT_FALSE(g.Slot().has_value());
  EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  g.Frame();  // the save, then play
  EXPECT_TRUE(g.Slot().has_value());
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
  EXPECT_FALSE(g.panel->Visible);
  EXPECT_FALSE(g.Panel("mcSaving")->Visible);
  EXPECT_TRUE(g.e.SavingFromPause);  // cleared by the next frame
  g.Frame();
  EXPECT_FALSE(g.e.SavingFromPause);
  EXPECT_FALSE(g.player.GetSystem().ExitRequested());
}

TEST(PauseControl, SaveAndExitClosesTheAppOnlyAfterAWrittenSave) {
  for (bool fails : {false, true}) {
    PlayGame g;
    g.e.LocalStorageEnabled = true;
    g.player.GetStorage().Write("Player1/slot1.txt", "old save");
    g.PauseFully();
    g.Storage().SetFailWrites(fails);
    PlayGame::Click(g.Panel("mcSaveExit"));
    EXPECT_TRUE(g.e.ExitAfterSave);
    g.Frames(2);
    EXPECT_EQ(g.player.GetSystem().ExitRequested(), !fails) << fails;
    if (!fails) {
      EXPECT_EQ(g.player.GetSystem().ExitCode(), 0);
      EXPECT_NE(g.Slot(), "old save");
      int frames = g.e.NewVersion;
      g.Frame();  // the frame pass is gone
      EXPECT_EQ(g.e.NewVersion, frames);
      continue;
    }
    // A failed write keeps the old save and brings the panel back, live.
    EXPECT_EQ(g.Slot(), "old save");
    EXPECT_TRUE(g.w.Logged("WARNING: the game could not be saved; the previous save is kept"));
    EXPECT_FALSE(g.Panel("mcSaving")->Visible);
    EXPECT_TRUE(g.panel->Visible);
    EXPECT_TRUE(g.Panel("mcSave")->Visible);
    EXPECT_TRUE(g.panel->MouseChildren);
    EXPECT_FALSE(g.e.SavingFromPause);
    EXPECT_FALSE(g.e.ExitAfterSave);
    EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
    EXPECT_EQ(g.player.FrameRate(), 1);
    // The player tries again once the storage works.
    g.Storage().SetFailWrites(false);
    PlayGame::Click(g.Panel("mcSave"));
    g.Frames(2);
    EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
    EXPECT_NE(g.Slot(), "old save");
  }
}

TEST(PauseControl, AnAutosaveShowsOnlyTheSavingSignAndReturnsToPlayByItself) {
  for (bool fails : {false, true}) {
    PlayGame g;
    g.e.LocalStorageEnabled = true;
    g.Storage().SetFailWrites(fails);
    g.e.NewVersion = 6000;  // 300 s of 20 frames since the last save
    g.e.NewVersionSaved = 0;
    g.Frame();  // the autosave check raises the request
    EXPECT_TRUE(g.e.AutoSaving);
    bool signShown = false, saveRowShown = false;
    int frames = 0;
    do {
      g.Frame();
      ++frames;
      signShown |= g.Panel("mcSaving")->Visible;
      saveRowShown |= g.Panel("mcSave")->Visible;
    } while (frames < 10 && g.e.GameState != Engine::GAME_PLAYING);
    EXPECT_EQ(frames, 6) << fails;  // request, phases 0 -> 1 -> 2 -> 3, the sign, the save
    EXPECT_TRUE(signShown);
    EXPECT_FALSE(saveRowShown);
    EXPECT_FALSE(g.panel->Visible);
    EXPECT_FALSE(g.e.AutoSaving) << fails;
    EXPECT_EQ(g.Slot().has_value(), !fails);
    // Whatever the outcome, the next autosave is one period away, not the next frame.
    g.Frames(5);
    EXPECT_FALSE(g.e.AutoSaving);
    EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
    g.e.NewVersion += 6000;
    g.Frame();
    EXPECT_TRUE(g.e.AutoSaving);
  }
}

TEST(PauseControl, BackKeyPausesAndADoublePressDimsTheScreenUntilReleased) {
  PlayGame g;
  SetupNativeApplication(g.e);
  EXPECT_TRUE(g.player.GetSystem().KeptAwake());
  g.Frame(500);
  g.player.PostBackKey(true);
  g.player.PostBackKey(false);
  g.Frame();
  EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  EXPECT_FALSE(g.player.GetSystem().ExitRequested());  // the game took the key
  EXPECT_TRUE(g.w.Logged("Presiono tecla BACK!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"));
  g.Frames(4);  // settled
  // Two presses within 100 ms: no request, the root dimmed until the key comes up.
  g.Frame(500);
  g.player.PostBackKey(true);
  g.Frame(50);
  g.player.PostBackKey(true);
  g.Frame(40);
  EXPECT_TRUE(g.e.BackKeyHeld);
  EXPECT_EQ(g.w.root->Alpha, 0.5);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);  // the first press resumed
  g.player.PostBackKey(false);
  g.Frame();
  EXPECT_FALSE(g.e.BackKeyHeld);
  EXPECT_EQ(g.w.root->Alpha, 1);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);  // the release raised one more request
}

TEST(PauseControl, BackKeyDoesNothingWhileAnAdvertShowsAndIsNotTakenAtGameOver) {
  PlayGame g;
  SetupNativeApplication(g.e);
  g.e.AdShowing = true;
  g.Frame(500);
  g.player.PostBackKey(true);
  g.Frames(3);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
  EXPECT_FALSE(g.player.GetSystem().ExitRequested());
  g.e.AdShowing = false;
  StopEngine(g.e);
  g.Frame(500);
  g.player.PostBackKey(true);
  g.Frame();
  EXPECT_TRUE(g.player.GetSystem().ExitRequested());  // the platform's own back action
}

TEST(PauseControl, DeactivationPausesOnceWhilePlayingAndChangesNothingWhilePaused) {
  PlayGame g;
  SetupNativeApplication(g.e);
  g.player.PostLifecycle(rt::EventType::Deactivate);
  g.Frame();
  EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  EXPECT_FALSE(g.e.DeactivatePending);
  g.Frames(4);
  g.player.PostLifecycle(rt::EventType::Activate);
  g.player.PostLifecycle(rt::EventType::Deactivate);
  g.Frames(3);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  EXPECT_TRUE(g.panel->Visible);
  int pauses = 0;
  for (const std::string& line : g.w.log) pauses += line == "1.BackPausing=true";
  EXPECT_EQ(pauses, 1);
}

TEST(PauseControl, TheWindowsCloseRequestIsLoggedAndLetThrough) {
  PlayGame g;
  SetupNativeApplication(g.e);
  g.player.PostLifecycle(rt::EventType::Exiting);
  g.Frame();
  EXPECT_TRUE(g.w.Logged("onApplicationExiting!!!!!!!!!!!!!"));
  EXPECT_TRUE(g.player.GetSystem().ExitRequested());
}

TEST(PauseControl, TheTitlePanelOpensOverTwoFramesAndClosesAtTheTitlesOwnRate) {
  PlayGame::Options o;
  o.Start = false;
  PlayGame g(o);
  AttachTitleFrames(g.e);
  ASSERT_EQ(g.player.FrameRate(), 250);
  ASSERT_FALSE(g.e.GameFrameRate);
  HandleBackPressed(g.e);
  g.Frame();
  EXPECT_TRUE(g.panel->Visible);
  EXPECT_EQ(g.player.FrameRate(), 250);
  EXPECT_FALSE(g.Panel("mcSave")->Visible);  // the title layout
  EXPECT_FALSE(g.Panel("mcTextoJuegoPausa")->Visible);
  EXPECT_EQ(g.Panel("mcContinue")->Y, 91);
  g.Frame();
  EXPECT_EQ(g.player.FrameRate(), 1);
  EXPECT_FALSE(g.e.BackPressed);
  // Continue closes it in one frame; the title runs at the rate it had before.
  PlayGame::Click(g.Panel("mcContinue"));
  EXPECT_EQ(g.player.FrameRate(), 250);
  g.Frame();
  EXPECT_FALSE(g.panel->Visible);
  EXPECT_EQ(g.player.FrameRate(), 250);
}

TEST(PauseControl, ExitSavesFirstDuringPlayWithAutosaveOnAndElseClosesAtOnce) {
  struct Case {
    const char* what;
    bool title, autosave;
    int framesToExit;
  } cases[] = {
      {"play, autosave on", false, true, 2},
      {"play, autosave off", false, false, 0},
      {"the title", true, true, 0},
  };
  for (const Case& c : cases) {
    PlayGame::Options o;
    o.Start = !c.title;
    PlayGame g(o);
    g.e.LocalStorageEnabled = true;
    g.e.AutoSave = c.autosave;
    if (c.title) {
      AttachTitleFrames(g.e);
      HandleBackPressed(g.e);
      g.Frames(2);
    } else {
      g.PauseFully();
    }
    PlayGame::Click(g.Panel("mcExit"));
    g.Frames(c.framesToExit);
    EXPECT_TRUE(g.player.GetSystem().ExitRequested()) << c.what;
    EXPECT_EQ(g.Slot().has_value(), c.framesToExit > 0) << c.what;
  }
}

TEST(PauseControl, TheSoundSettingsOfThePanel) {
  PlayGame g;
  g.PauseFully();
  rt::Clip* effects = g.Panel("mcEfectoSonido")->AsClip();
  rt::Clip* music = g.Panel("mcSonidoAmbiental")->AsClip();
  EXPECT_EQ(effects->CurrentFrame(), 2);
  PlayGame::Click(effects);
  EXPECT_FALSE(g.e.SoundEffectsEnabled);
  EXPECT_EQ(g.player.Sound().ClipVolume(), 0);  // during play the clips' sounds go too
  PlayGame::Click(effects);
  EXPECT_TRUE(g.e.SoundEffectsEnabled);
  EXPECT_EQ(g.player.Sound().ClipVolume(), 1);
  // Music off needs no confirmation; on asks first, and "no" changes nothing.
  PlayGame::Click(music);
  EXPECT_FALSE(g.e.AmbientalSoundEnabled);
  EXPECT_EQ(music->CurrentFrame(), 1);
  PlayGame::Click(music);
  rt::Node* dialog = g.Panel("mcMovieConfirmMusic");
  EXPECT_TRUE(dialog->Visible);
  PlayGame::Click(dialog->ChildByName("mcNoActivate"));
  EXPECT_FALSE(dialog->Visible);
  EXPECT_FALSE(g.e.AmbientalSoundEnabled);
  PlayGame::Click(music);
  PlayGame::Click(dialog->ChildByName("mcActivate"));
  EXPECT_TRUE(g.e.AmbientalSoundEnabled);
  EXPECT_EQ(music->CurrentFrame(), 2);
  // The music itself comes back with the resume.
  HandleBackPressed(g.e);
  g.Frame();
  EXPECT_TRUE(g.e.SceneMusicChannel);
}

}  // namespace
}  // namespace eng
