// The frame pass: its order step by step, its exits, the counters and the autosave check.
#include "engine/frame_driver.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/game_control.h"
#include "engine/minigames.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "scene/movie_character.h"
#include "tests/engine/engine_fixture.h"

namespace eng {
namespace {

using test::World;

// A stub game of two rooms, loaded and playing, whose frame pass names its steps.
struct Playing {
  // The order of the members matters: `w` is built on `player`, and `e` refers to the engine
  // inside `w`.
  rt::Player player;
  World w{player};
  Engine& e = w.engine;
  std::vector<std::string> trace;

  explicit Playing(int rooms = 2) {
    w.StubGame(0, rooms);
    w.Start();
    w.RunUntilPlaying();
    // The trace is hooked up only once play has begun, so the steps of the loading passes never
    // appear in it.
    e.TraceStep = [this](const char* step) { trace.emplace_back(step); };
  }
  // Steps one frame and returns just the steps of that frame. An empty result means that the frame
  // reached no traced step.
  std::vector<std::string> Pass() {
    trace.clear();
    player.Step();
    return trace;
  }
  Friend* Flow(const std::string& name) { return e.Make<Friend>(name); }
  // The type is PANEL whatever the id, and the task belongs to no flow. That is enough for these
  // tests, which use such tasks even as the dialogue task.
  Task* MakeTask(const std::string& id) {
    return e.Make<Task>(id, "PANEL", "", rt::Value(), nullptr);
  }
};

// The first pass also creates the dialogue manager; the second finds it there and skips that step.
// Both end at the load stage, so none of the play steps runs while loading.
TEST(FrameDriver, LoadingPassesRunTheStageAndEnd) {
  rt::Player player;
  World w(player);
  w.StubGame(0, 1);
  std::vector<std::string> trace;
  w.engine.TraceStep = [&](const char* step) { trace.emplace_back(step); };
  w.Start();
  player.Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"CheckDeactivatePause", "CreateDialogManager",
                                             "ProcessLoadStage"}));
  trace.clear();
  player.Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"CheckDeactivatePause", "ProcessLoadStage"}));
}

// The full order of steps is the contract here. A step added, removed or moved in the frame pass
// has to be changed in the list below as well.
TEST(FrameDriver, PlayPassRunsEveryStepInOrderAfterTheClipsFrameActions) {
  Playing p;
  // A clip whose frame action finishes a task: the pass of the same frame sees it.
  test::AddSymbol(p.player, "Ticker", 2);
  Task* clipTask = p.MakeTask("SEGMENT");
  clipTask->State = 1;
  auto mark = [&p, clipTask](rt::Clip&) {
    p.trace.emplace_back("ClipFrameAction");
    clipTask->Finish(p.e);
  };
  // The clip has two frames and plays through them, so both get the script; otherwise the mark
  // would depend on which frame it happens to be on.
  p.player.Behaviour("Ticker").FrameScripts[1] = mark;
  p.player.Behaviour("Ticker").FrameScripts[2] = mark;
  p.w.root->AddChild(p.player.CreateClip("Ticker", "mcTicker"));
  clipTask->State = 1;  // the clip's first frame has run already
  // State 3 is what Finish leaves behind. If the pass ran before the clip's frame action, this
  // hook would still see state 1 and record TaskStillRunning.
  p.w.main.OnFrameStart = [&p, clipTask] {
    p.trace.emplace_back(clipTask->State == 3 ? "SawFinishedTask" : "TaskStillRunning");
  };
  p.w.main.OnFrameEnd = [&p] { p.trace.emplace_back("OnFrameEndHook"); };

  // Conditions under which every conditional step runs.
  p.e.FriendToLunch = p.Flow("DELAY_X");
  // A delay of 5 keeps the flow waiting: the single pass below only brings its counter to 1, so
  // the flow does not start and disturb the trace.
  p.e.TotalFramesDelay = 5;
  p.e.DialogTask = p.MakeTask("TALK");
  p.e.LocalStorageEnabled = true;
  p.e.CheckVisibilityEnterFrame = true;
  // 27 is the Escape key, which cancels a dialogue; the dialogue task set above gives it something
  // to cancel.
  p.player.PostKey(true, 27);

  std::vector<std::string> want = {
      "ClipFrameAction",    "CheckDeactivatePause", "ControlBackPressedMobile",
      "DelayedFlowCounter", "WalkGridFill",         "CancelDialog",
      "UpdateDelays",       "AutoSaveCheck",        "FrameCounters",
      "ProcessWalking",     "OnFrameStart",         "SawFinishedTask",
      "CheckDragHover",     "ProcessFlows",         "ProcessDialogs",
      "CheckPopUpDelay",    "ProcessTips",          "RefreshCharacterHeads",
      "RefreshDisfraces",   "ProcessVisibility",    "ProcessMinigames",
      "OnFrameEnd",         "OnFrameEndHook",       "AutoHideSetupButton"};
  EXPECT_EQ(p.Pass(), want);
  EXPECT_EQ(p.e.curFramesDelay, 1);
  // The request for a visibility pass is used up by the pass that serves it, which is why
  // ProcessVisibility is absent from the next one.
  EXPECT_FALSE(p.e.CheckVisibilityEnterFrame);

  // Without a dialogue the balloon counters run instead; with a main flow no hover check.
  p.e.DialogTask = nullptr;
  p.e.curFlowFriend = p.Flow("MOUSECUARTODORMITORIO");
  std::vector<std::string> pass = p.Pass();
  EXPECT_NE(std::find(pass.begin(), pass.end(), "TextCounters"), pass.end());
  EXPECT_EQ(std::find(pass.begin(), pass.end(), "UpdateDelays"), pass.end());
  EXPECT_EQ(std::find(pass.begin(), pass.end(), "CheckDragHover"), pass.end());
  EXPECT_EQ(std::find(pass.begin(), pass.end(), "ProcessVisibility"), pass.end());
}

// The start hook stops the engine early in the pass, yet the pass still gets as far as
// ProcessFlows and ends there. The following frame has no steps at all.
TEST(FrameDriver, NothingRunsAfterTheGameEndsInsideThePass) {
  Playing p;
  p.w.main.OnFrameStart = [&p] { StopEngine(p.e); };
  std::vector<std::string> pass = p.Pass();
  ASSERT_FALSE(pass.empty());
  EXPECT_EQ(pass.back(), "ProcessFlows");
  EXPECT_TRUE(p.e.GameOver);
  EXPECT_TRUE(p.Pass().empty());  // the pair is detached
}

// Two separate holds: the pause panel mcExit while the state is the menu, and the start button
// mcComenzar. In both cases the pass stops before its first traced step.
TEST(FrameDriver, PausePanelOnTheTitleOrTheStartButtonHoldEverything) {
  for (const char* clip : {"mcExit", "mcComenzar"}) {
    Playing p;
    if (std::string(clip) == "mcExit") p.e.GameState = Engine::GAME_MENU;
    p.w.root->ChildByName(clip)->Visible = true;
    // NewVersion counts frames and NewVersion2 counts the frames of the score clock. Both have to
    // stand still, as does the counter of the delayed flow set below.
    int frames = p.e.NewVersion, score = p.e.NewVersion2;
    p.e.FriendToLunch = p.Flow("DELAY_X");
    p.e.TotalFramesDelay = 5;
    EXPECT_TRUE(p.Pass().empty()) << clip;
    EXPECT_EQ(p.e.NewVersion, frames);
    EXPECT_EQ(p.e.NewVersion2, score);
    EXPECT_EQ(p.e.curFramesDelay, 0);
    EXPECT_FALSE(p.e.ProcessingExitFrame);
  }
}

// The enter-frame handler leaves a mark and the exit-frame handler uses it up, so an exit without
// a mark does nothing. The handlers are called by hand first; the last Pass shows that an ordinary
// step runs the pair exactly once.
TEST(FrameDriver, OnePassPerMarkedFrame) {
  Playing p;
  int frames = p.e.NewVersion;
  OnExitFrame(p.e);  // no enter-frame mark: no pass
  EXPECT_EQ(p.e.NewVersion, frames);
  OnEnterFrame(p.e);
  OnExitFrame(p.e);
  OnExitFrame(p.e);  // the mark is used up
  EXPECT_EQ(p.e.NewVersion, frames + 1);
  p.Pass();
  EXPECT_EQ(p.e.NewVersion, frames + 2);
}

// The flag has to be cleared on every way out, so the test takes three: a complete pass, one cut
// short by the autosave, and one whose hook throws.
TEST(FrameDriver, ProcessingExitFrameIsSetDuringThePassAndClearedOnEveryExit) {
  Playing p;
  bool during = false;
  p.w.main.OnFrameStart = [&] { during = p.e.ProcessingExitFrame; };
  p.Pass();
  EXPECT_TRUE(during);
  EXPECT_FALSE(p.e.ProcessingExitFrame);

  // The autosave check leaves the pass early.
  p.e.LocalStorageEnabled = true;
  // 6000 frames are 300 seconds at 20 frames a second, the first count at which the autosave is
  // due.
  p.e.NewVersion = 6000;
  p.Pass();
  EXPECT_TRUE(p.e.AutoSaving);
  EXPECT_FALSE(p.e.ProcessingExitFrame);

  // So does the game's end inside the flows, and a step that throws.
  p.w.main.OnFrameStart = [] { throw std::runtime_error("bad room"); };
  p.e.AutoSaving = false;
  p.e.BackPressed = false;  // the autosave's pause request is dropped
  p.e.LocalStorageEnabled = false;
  // The exception does not leave the step: the pass catches it, logs its text and ends the game.
  p.Pass();
  EXPECT_FALSE(p.e.ProcessingExitFrame);
  EXPECT_TRUE(p.w.Logged("CRITICAL ERROR: the frame pass stopped: bad room"));
  EXPECT_TRUE(p.e.GameOver);
}

// The due time is inclusive and the limit for a main flow is not. At 20 frames a second, 300 s are
// 6000 frames and 6000 already saves; another 60 s make 7200, where a main flow still holds the
// save, and 7201 lets it through. Free flows and timers have no such limit and hold it even at
// 1000000 frames.
TEST(FrameDriver, AutoSaveWaitsForTimersAndFreeFlowsAndUpToAMinuteForTheMainFlow) {
  struct Case {
    const char* what;
    int frames;
    bool mainFlow, freeFlow, timer, sharePanel, mobile;
    bool saves;
  } cases[] = {
      {"not due yet", 5999, false, false, false, false, true, false},
      {"due at 300 s of 20 frames", 6000, false, false, false, false, true, true},
      {"25 frames a second off the phone", 7499, false, false, false, false, false, false},
      {"due at 300 s of 25 frames", 7500, false, false, false, false, false, true},
      {"a free flow holds it", 1000000, false, true, false, false, true, false},
      {"a timer holds it", 1000000, false, false, true, false, true, false},
      {"the share panel holds it", 6000, false, false, false, true, true, false},
      {"a main flow, 60 s overdue", 7200, true, false, false, false, true, false},
      {"a main flow, past 60 s overdue", 7201, true, false, false, false, true, true},
  };
  for (const Case& c : cases) {
    Playing p;
    p.e.LocalStorageEnabled = true;
    // This flag decides the rate used for the due time: 20 frames a second for the mobile app, 25
    // otherwise. The same 300 seconds are therefore 6000 or 7500 frames.
    p.w.main.IsMobileApp = c.mobile;
    p.e.NewVersion = c.frames;
    p.e.NewVersionSaved = 0;
    if (c.mainFlow) p.e.curFlowFriend = p.Flow("MAIN");
    if (c.freeFlow) Register(p.e.FreeFlows, p.e.nFreeFlows, p.Flow("FREE"));
    p.e.TimerRunning = c.timer;
    p.w.root->ChildByName("mcFacebookShare")->Visible = c.sharePanel;
    p.Pass();
    EXPECT_EQ(p.e.AutoSaving, c.saves) << c.what;
    // A save request ends the pass before the frame counters.
    EXPECT_EQ(p.e.NewVersion, c.saves ? c.frames : c.frames + 1) << c.what;
  }
}

// Each round switches off one of three conditions and leaves the others alone: 0 is the storage, 1
// the player's setting, 2 the feature. The frame count is long past due, so only the missing
// condition can explain that the check does not even run.
TEST(FrameDriver, AutoSaveNeedsStorageTheSettingAndTheFeature) {
  for (int off = 0; off < 3; ++off) {
    Playing p;
    p.e.LocalStorageEnabled = off != 0;
    p.e.AutoSave = off != 1;
    p.e.AutoSaveAvailable = off != 2;
    p.e.NewVersion = 100000;
    std::vector<std::string> pass = p.Pass();
    EXPECT_EQ(std::count(pass.begin(), pass.end(), "AutoSaveCheck"), 0);
    EXPECT_FALSE(p.e.AutoSaving);
  }
}

// Switching the score timer off freezes only NewVersion2; the frame count goes on.
TEST(FrameDriver, FrameCounters) {
  Playing p;
  int frames = p.e.NewVersion, score = p.e.NewVersion2;
  p.Pass();
  EXPECT_EQ(p.e.NewVersion, frames + 1);
  EXPECT_EQ(p.e.NewVersion2, score + 1);
  p.e.ProcessScoreTimer = false;
  p.Pass();
  EXPECT_EQ(p.e.NewVersion, frames + 2);
  EXPECT_EQ(p.e.NewVersion2, score + 1);
}

// Counting needs both a visible balloon and its panel task, and the test takes away one at a time:
// first the task of the main balloon, then the visibility of the free-flow one.
TEST(FrameDriver, BalloonCountersCountOnlyAShownBalloonWithAPanelTaskAndStopAtTheirTime) {
  Playing p;
  rt::Node* balloon = p.w.root->ChildByName("mcPopUp");
  rt::Node* balloon2 = p.w.root->ChildByName("mcPopUp2");
  p.e.curDelay = 3;
  p.e.curDelayTexto = 0;
  p.e.curDelayFreeFlow = 3;
  p.e.curDelayTextoFreeFlow = 0;
  balloon->Visible = true;
  p.Pass();
  EXPECT_EQ(p.e.curDelayTexto, 0);  // shown without a panel task
  p.e.PanelTask = p.MakeTask("PANEL1");
  p.e.PanelTaskFreeFlow = p.MakeTask("PANEL2");  // its balloon is hidden
  // Five passes are more than the time of 3 needs. The spare ones show that the counter stays at 4
  // once the panel has closed.
  for (int k = 0; k < 5; ++k) p.Pass();
  // Counted up to its time of 3, where the time-out ended it (expired: one past its time).
  EXPECT_EQ(p.e.curDelayTexto, 4);
  EXPECT_EQ(p.e.PanelTask, nullptr);
  EXPECT_FALSE(balloon->Visible);
  EXPECT_EQ(p.e.curDelayTextoFreeFlow, 0);
  balloon2->Visible = true;
  p.e.DialogTask = p.MakeTask("TALK");  // a dialogue counts in its own manager
  p.Pass();
  EXPECT_EQ(p.e.curDelayTextoFreeFlow, 0);
  // The balloon and its task were ready all along, so removing the dialogue is enough for the very
  // next pass to count to 1.
  p.e.DialogTask = nullptr;
  p.Pass();
  EXPECT_EQ(p.e.curDelayTextoFreeFlow, 1);
}

// With JustProcessMiniGames set, the pass goes from the frame counters straight to the minigames
// and ends; walking, flows and dialogues are left out.
TEST(FrameDriver, MinigameOnlyFramesEndAfterTheCounters) {
  Playing p;
  int processed = 0;
  test::AddSymbol(p.player, "Game", 1);
  auto clip = p.player.CreateClip("Game", "mcGame");
  // Stands in for the minigame's own per-frame code, and the count shows that one pass calls it
  // once.
  clip->SetOperation("Process", [&](rt::Node&, std::span<const rt::Value>) {
    ++processed;
    return rt::Value();
  });
  p.w.root->AddChild(clip);
  Minigame* m = AddMinigame(p.e, "MG", clip.get());
  m->State = Minigame::kRunning;
  p.e.JustProcessMiniGames = true;
  std::vector<std::string> pass = p.Pass();
  // This has to be an ASSERT: with fewer than two steps, the index size() - 2 below would wrap
  // around.
  ASSERT_GE(pass.size(), 2u);
  EXPECT_EQ(pass[pass.size() - 2], "FrameCounters");
  EXPECT_EQ(pass.back(), "ProcessMinigames");
  EXPECT_EQ(processed, 1);
}

// The room is set up by hand because StubGame offers no way to add a character clip. The script
// class name and the clip name both have to match what is derived from the key CUARTO_DORMITORIO.
TEST(FrameDriver, CharacterHeadsFollowTheirExpressionUnlessLocked) {
  rt::Player player;
  World w(player);
  w.AddRoom("CUARTO_DORMITORIO", 0, {test::Kid("mcEstudiante", "Character")});
  player.RegisterScriptClass("SF_CuartoDormitorioTasks", [&] {
    w.engine.curScene = FindScene(w.engine, "CUARTO_DORMITORIO");
    AddItem(w.engine, "mcEstudiante", "ESTUDIANTE", "W");
  });
  w.main.RegisterScenes = [&] {
    AddScene(w.engine, "CUARTO_DORMITORIO", w.root->ChildByName("mcCuartoDormitorio"), "");
  };
  w.engine.StartSceneName = "CUARTO_DORMITORIO";
  w.Start();
  w.RunUntilPlaying();
  SceneItem* item = FindItem(w.engine, "ESTUDIANTE");
  ASSERT_NE(item, nullptr);
  // Puts the character in the scene being played, since the item alone does not say where the
  // character is.
  item->MovieCharacter->CurrentScene = w.engine.curScene;
  rt::Clip* head = item->mc->ChildByName("mcCabeza")->AsClip();

  item->mc->SetProp("Expresion", "Triste");
  w.Frames(1);
  EXPECT_EQ(head->CurrentFrame(), 2);
  // Expresion is still Triste, so a head back on frame 1 shows that the locked expression wins.
  item->LockedExpresion = "Normal";
  w.Frames(1);
  EXPECT_EQ(head->CurrentFrame(), 1);
  item->LockedExpresion = "Sorpresa";  // a label the head lacks is skipped
  w.Frames(1);
  // The unknown label leaves the head where it was. It does not fall back to Expresion either,
  // which would have given frame 2.
  EXPECT_EQ(head->CurrentFrame(), 1);
  EXPECT_FALSE(head->IsPlaying());
}

}  // namespace
}  // namespace eng
