// Input routing: the key table, the root's press handler (dialogue skip, panel close with
// its two-frame guard, the fast modes), the settings button, and input while paused.
#include "engine/input.h"

#include <gtest/gtest.h>

#include "engine/game_control.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "tests/engine/play_fixture.h"
#include "ui/block_admin.h"
#include "ui/voices.h"

namespace eng {
namespace {

using test::PlayGame;

rt::Event PressAt(double x, double y) {
  rt::Event ev;
  ev.Type = rt::EventType::MouseDown;
  ev.StageX = x;
  ev.StageY = y;
  return ev;
}

struct Panels : PlayGame {
  Friend* flow = e.Make<Friend>("MOUSEITEM");
  Task* panelTask = e.Make<Task>("T1", "PANEL", "", rt::Value(), flow);

  // A main-flow text panel shown by a flow that has run `frames` frames.
  void ShowPanel(int frames) {
    flow->PassedFrames = frames;
    e.curFlowFriend = flow;
    e.PanelTask = panelTask;
    panelTask->State = 1;
    Root("mcPopUp")->Visible = true;
    e.curDelay = 80;
    e.curDelayTexto = 3;
  }
  void Press() {
    rt::Event ev = PressAt(300, 300);
    OnMouseDown(e, ev);
  }
};

TEST(Input, TheKeyTableKeepsCodesZeroTo256AndIgnoresTheRest) {
  PlayGame g;
  for (int code : {-1, 257, 100000, 27, 256, 0}) g.player.PostKey(true, code);
  g.Frame();
  EXPECT_TRUE(isDown(g.e, 27));
  EXPECT_TRUE(isDown(g.e, 256));
  EXPECT_TRUE(isDown(g.e, 0));
  EXPECT_FALSE(isDown(g.e, 257));
  EXPECT_FALSE(isDown(g.e, -1));
  g.player.PostKey(false, 27);
  g.Frame();
  EXPECT_FALSE(isDown(g.e, 27));
}

TEST(Input, EscapeCancelsADialogueUnlessDialoguesAreLockedAndNeverPauses) {
  for (bool locked : {false, true}) {
    PlayGame g;
    Friend* flow = g.e.Make<Friend>("TALKER");
    Task* talk = g.e.Make<Task>("TALK1", "TALK", "", rt::Value(), flow);
    talk->State = 1;
    g.e.DialogTask = talk;
    g.e.DialogsLocked = locked;
    g.player.PostKey(true, Key::ESCAPE);
    g.Frame();
    EXPECT_EQ(talk->State == 3, !locked) << locked;
    EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
  }
}

// Outside a dialogue Escape is the desktop's back key: a press pauses, the next resumes,
// and the key's repeats while it is held are no presses of their own.
TEST(Input, EscapeOutsideADialogueIsTheBackKeyOncePerPress) {
  PlayGame g;
  AttachKeyHandlers(g.e);
  auto key = [&g](bool down) {
    g.player.PostKey(down, Key::ESCAPE);
    g.Frames(4);
  };
  key(true);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  EXPECT_TRUE(g.panel->Visible);
  key(true);  // held: the key repeats
  key(true);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  key(false);
  key(true);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
  EXPECT_FALSE(g.panel->Visible);
  key(false);
  EXPECT_TRUE(g.w.Logged("Presiona la tecla: 27"));
  // Once the engine stops (the end screen), the key is no one's.
  StopEngine(g.e);
  key(true);
  EXPECT_FALSE(g.panel->Visible);
}

// In a dialogue Escape cancels it; over the pause panel of a paused dialogue it closes the
// panel, and the dialogue goes on after it.
TEST(Input, EscapeOverThePauseOfADialogueClosesThePanelAndLeavesTheDialogue) {
  PlayGame g;
  AttachKeyHandlers(g.e);
  Friend* flow = g.e.Make<Friend>("TALKER");
  Task* talk = g.e.Make<Task>("TALK1", "TALK", "", rt::Value(), flow);
  talk->State = 1;
  g.e.DialogTask = talk;
  g.PauseFully();
  ASSERT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  g.player.PostKey(true, Key::ESCAPE);
  g.Frames(6);  // still held as play resumes
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
  EXPECT_FALSE(g.panel->Visible);
  EXPECT_EQ(talk->State, 1);
  g.player.PostKey(false, Key::ESCAPE);
  g.player.PostKey(true, Key::ESCAPE);
  g.Frames(2);
  EXPECT_EQ(talk->State, 3);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
}

TEST(Input, APressClosesTheTextPanelOnlyAfterTheFlowsFirstTwoFrames) {
  struct Case {
    const char* what;
    int frames;
    bool noClickClose, clickToClose, fastPanel, fastTesting;
    bool closes;
  } cases[] = {
      {"the tap that started the flow", 2, false, true, false, false, false},
      {"a later tap", 3, false, true, false, false, true},
      {"a panel that waits for its time", 3, false, false, false, false, false},
      {"the fast panel closes it", 3, false, false, true, false, true},
      {"fast testing closes it", 3, false, false, false, true, true},
      {"a panel that forbids it, even fast", 3, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    Panels g;
    g.ShowPanel(c.frames);
    g.panelTask->EditTalk().NoClickClose = c.noClickClose;
    g.panelTask->EditTalk().ClickToClose = c.clickToClose;
    g.e.FastPanel = c.fastPanel;
    g.w.main.SetRootVar("FastTesting", c.fastTesting);
    g.Press();
    EXPECT_EQ(g.e.PanelTask == nullptr, c.closes) << c.what;
    EXPECT_EQ(g.Root("mcPopUp")->Visible, !c.closes) << c.what;
    if (c.closes) {
      EXPECT_EQ(g.panelTask->State, 3) << c.what;
      EXPECT_EQ(g.e.curDelayTexto, g.e.curDelay.Expired()) << c.what;
    }
  }
}

TEST(Input, TheFreeFlowPanelCountsTheFramesOfItsOwnFlow) {
  Panels g;
  Friend* free = g.e.Make<Friend>("FREE");
  free->FreeFlow = true;
  Task* t = g.e.Make<Task>("F1", "PANEL", "", rt::Value(), free);
  g.e.PanelTaskFreeFlow = t;
  g.Root("mcPopUp2")->Visible = true;
  g.e.curFlowFriend = g.flow;
  g.flow->PassedFrames = 50;  // the main flow's frames do not count
  free->PassedFrames = 1;
  g.Press();
  EXPECT_EQ(g.e.PanelTaskFreeFlow, t);
  free->PassedFrames = 3;
  g.Press();
  EXPECT_EQ(g.e.PanelTaskFreeFlow, nullptr);
  EXPECT_FALSE(g.Root("mcPopUp2")->Visible);
  EXPECT_EQ(g.e.curDelayTextoFreeFlow, g.e.curDelayFreeFlow.Expired());
}

TEST(Input, ADialogueLineIsSkippedOnlyThroughTheBalloonOfItsFlow) {
  for (bool freeFlow : {false, true}) {
    for (const char* balloon : {"mcPopUp", "mcPopUp2"}) {
      Panels g;
      Friend* flow = g.e.Make<Friend>("TALKER");
      flow->FreeFlow = freeFlow;
      g.e.DialogTask = g.e.Make<Task>("TALK1", "TALK", "", rt::Value(), flow);
      Block* block = g.e.Make<Block>();
      block->BlockType = "B";
      block->TalkDelay = 90;
      block->AditionalDelay = 30;
      Voice* voice = g.e.Make<Voice>(g.e);
      voice->CurDialog = voice->AddDialog(g.e, "LINEA", {});  // a line is being spoken
      block->Voice = voice;
      g.e.DialogManager->curBlock = block;
      g.Root(balloon)->Visible = true;
      g.Press();
      bool skips = (std::string(balloon) == "mcPopUp2") == freeFlow;
      EXPECT_EQ(block->curTalkDelay, skips ? 90 : 0) << freeFlow << balloon;
      EXPECT_EQ(block->curAditionalDelay, skips ? 30 : 0);
      EXPECT_EQ(voice->CurDialog == nullptr, skips);
    }
  }
}

TEST(Input, ALineWhoseBlockForbidsClickClosingIsNotSkippedEvenInTheFastModes) {
  Panels g;
  g.e.DialogTask = g.e.Make<Task>("TALK1", "TALK", "", rt::Value(), g.flow);
  Block* block = g.e.Make<Block>();
  block->BlockType = "B";
  block->NoClickClose = true;
  block->TalkDelay = 90;
  g.e.DialogManager->curBlock = block;
  g.Root("mcPopUp")->Visible = true;
  g.e.FastPanel = true;
  g.w.main.SetRootVar("FastTesting", true);
  g.Press();
  EXPECT_EQ(block->curTalkDelay, 0);
}

TEST(Input, TheSettingsButtonPausesAndSwallowsItsPress) {
  Panels g;
  AttachSetupGameButton(g.e, g.Root("mcSetupGame"));
  g.ShowPanel(10);
  g.player.PostPointerDown(705, 405);
  g.player.PostPointerUp(705, 405);
  g.Frame();
  EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  EXPECT_EQ(g.e.PanelTask, g.panelTask);  // the root never saw the press
  // While an advert shows it does nothing; a press beside its shape is not its own.
  Panels h;
  AttachSetupGameButton(h.e, h.Root("mcSetupGame"));
  h.e.AdShowing = true;
  rt::Event ev = PressAt(705, 405);
  OnSetupGameClick(h.e, ev);
  EXPECT_FALSE(h.e.BackPressed);
  h.e.AdShowing = false;
  ev = PressAt(730, 405);
  OnSetupGameClick(h.e, ev);
  EXPECT_FALSE(h.e.BackPressed);
  EXPECT_FALSE(ev.PropagationStopped());
  // The root's own handler ignores presses on the button's shape.
  h.ShowPanel(10);
  ev = PressAt(705, 405);
  OnMouseDown(h.e, ev);
  EXPECT_EQ(h.e.PanelTask, h.panelTask);
}

TEST(Input, WhilePausedPressesReleasesAndMovesOnTheRootDoNothing) {
  Panels g;
  g.PauseFully();
  g.ShowPanel(10);
  g.Press();
  EXPECT_EQ(g.e.PanelTask, g.panelTask);
  g.player.TakeRedrawRequest();
  rt::Event move;
  move.Type = rt::EventType::MouseMove;
  OnMouseMove(g.e, move);
  EXPECT_FALSE(g.player.TakeRedrawRequest());
  HandleBackPressed(g.e);
  g.Frame();
  OnMouseMove(g.e, move);
  EXPECT_TRUE(g.player.TakeRedrawRequest());  // dragged objects follow between frames
}

TEST(Input, TheDebugButtonsAreAttachedOnceAndTheSortButtonLogsOnePass) {
  PlayGame g;
  for (const char* name : {"btnShowMap", "btnShowVis", "btnShowActions"})
    g.w.root->AddChild(g.player.CreateClip("Blank", name));
  AttachInputListeners(g.e);
  AttachInputListeners(g.e);
  PlayGame::Click(g.Root("btnShowVis"));
  EXPECT_FALSE(g.e.LogSlotsEnabled);
  EXPECT_FALSE(g.e.LogVisibilityEnabled);
  PlayGame::Click(g.Root("btnShowMap"));
  EXPECT_TRUE(g.e.MapShown);
  PlayGame::Click(g.Root("btnShowMap"));
  EXPECT_FALSE(g.e.MapShown);
  PlayGame::Click(g.Root("btnShowActions"));  // attached, shows nothing
}

}  // namespace
}  // namespace eng
