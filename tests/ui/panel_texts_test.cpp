// Panel texts: their reading times, the frames they stay, the pause during a dialogue, the
// main text holding the free-flow one back, the `ASYNC` panel without a time-out and the
// ways it ends, the shape of the own words, and a balloon taken by a new owner.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "engine/input.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "tests/ui/balloon_fixture.h"
#include "ui/block_admin.h"

namespace eng {
namespace {

using test::BalloonGame;
using test::Panel;
using test::TaskSpec;

// A room whose prop "PROP1" runs the given tasks when tapped, and whose delay item runs the
// free tasks in the free flow "DELAY_F".
struct Room {
  Friend* flow = nullptr;
  Friend* free = nullptr;
  BalloonGame b;

  Room(std::vector<TaskSpec> tasks, std::vector<TaskSpec> freeTasks = {})
      : b([this, tasks, freeTasks](Engine& e, GameScene& scene) {
          flow = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE", tasks);
          if (!freeTasks.empty())
            free =
                test::DeclareFlow(e, test::Declared(scene, test::kDelayItem), "DELAY_F", freeTasks);
        }) {}
  Engine& e() { return b.g.e; }
  Task* T(const char* id) { return flow->FindTask(id); }
  Task* F(const char* id) { return free->FindTask(id); }
  // Passes until the task ends; the frame number (NewVersion) it ended in, or -1.
  int EndOf(const Task* t, int max = 400) {
    for (int k = 0; k < max; ++k) {
      if (t->State == 3) return e().NewVersion;
      b.g.Pass();
    }
    return t->State == 3 ? e().NewVersion : -1;
  }
};

TEST(GetTextDelay, ReadingTimeIs50PlusTheLengthTimesTheSettingsFactor) {
  struct Case {
    const char* Name;
    std::string Text;
    int TextTime;
    int Frames;
  } cases[] = {
      {"4 characters, short", "Hola", 0, 54},
      {"4 characters, normal", "Hola", 1, 56},
      {"4 characters, long", "Hola", 2, 59},
      {"45 characters, short", std::string(45, 'x'), 0, 91},
      {"45 characters, normal", std::string(45, 'x'), 1, 113},
      {"45 characters, long", std::string(45, 'x'), 2, 149},
      {"5 characters, normal", "Salta", 1, 57},
      {"100 characters, normal", std::string(100, 'y'), 1, 190},
      {"a setting above the range reads as normal", "Hola", 3, 56},
      {"a setting below the range reads as normal", "Hola", -1, 56},
      {"a letter of two bytes counts once", "canción", 1, 60},
      {"a character beyond 16 bits counts twice", "Hola \xF0\x9F\x98\x80", 1, 60},
      {"the text is measured after its references", "<NOMBRE>, ven", 1, 64},
      {"a text that evaluates to nothing reads in 50", "<NO_EXISTE>", 1, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BalloonGame b;
    b.g.e.TextTime = c.TextTime;
    SetDynamicVar(b.g.e, "NOMBRE", "Marta");
    EXPECT_EQ(GetTextDelay(b.g.e, c.Text), c.Frames);
  }
}

TEST(PanelTime, ATextOfDisplayTimeDShownInFrameFEndsInFramePlusD) {
  struct Case {
    const char* Name;
    std::string Text;
    const char* SubType;
    int Frames;
  } cases[] = {
      {"its reading time", "Hola", "0", 56},
      {"a given time whatever the length", std::string(90, 'z'), "120", 120},
      {"nothing to read ends in the frame it showed", "", "0", 0},
      {"a text that evaluates to nothing ends at once too", "<NO_EXISTE>", "0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The text is shown by the child of the start task, during the flows of a frame.
    Room r({{"D", "DUMMY", "", "START"}, Panel("P", c.Text, "D", c.SubType)});
    ASSERT_TRUE(r.b.Load());
    r.b.g.Tap(r.flow);
    r.b.g.Pass();
    const int shown = r.e().NewVersion;
    ASSERT_EQ(r.T("P")->StartFrame, shown);
    EXPECT_EQ(r.e().curDelay, c.Frames);
    EXPECT_EQ(r.EndOf(r.T("P")), shown + c.Frames);
    EXPECT_EQ(r.e().PanelTask, nullptr);
    EXPECT_EQ(r.e().curDelayTexto, c.Frames + 1);
    EXPECT_FALSE(r.b.Balloon()->Visible);
  }
}

TEST(PanelTime, ADialogueHoldsTheCountAndAMainTextStillCountingHoldsTheFreeOneBack) {
  {
    SCOPED_TRACE("a dialogue under way");
    Room r({Panel("P", "Hola", "START", "10")});
    ASSERT_TRUE(r.b.Load());
    r.b.g.Tap(r.flow);
    r.b.g.Passes(4);
    EXPECT_EQ(r.e().curDelayTexto, 4);
    r.e().DialogTask = r.e().Make<Task>("T", "TALK", "", rt::Value(), nullptr);
    r.e().DialogManager->Started = true;
    r.b.g.Passes(20);
    EXPECT_EQ(r.e().curDelayTexto, 4);
    EXPECT_TRUE(r.b.Balloon()->Visible);
    r.e().DialogTask = nullptr;
    r.b.g.Passes(6);
    EXPECT_EQ(r.T("P")->State, 3);
  }
  struct Case {
    const char* Name;
    const char* Main;
    const char* Free;
    int MainEnd, FreeEnd;  // frames after both showed
  } cases[] = {
      {"a free text that runs out first waits for the main one", "10", "3", 10, 10},
      {"a main text that runs out first holds nothing back", "3", "10", 3, 10},
      {"equal times end together", "5", "5", 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Room r({Panel("P", "Principal", "START", c.Main)}, {Panel("L", "Libre", "START", c.Free)});
    ASSERT_TRUE(r.b.Load());
    r.b.g.Tap(r.flow);
    StartFlow(r.e(), r.free, {}, nullptr, true);
    const int shown = r.e().NewVersion + 1;  // both are first counted in the next frame
    int mainEnd = -1, freeEnd = -1;
    for (int k = 0; k < 30 && (mainEnd < 0 || freeEnd < 0); ++k) {
      r.b.g.Pass();
      if (mainEnd < 0 && r.T("P")->State == 3) mainEnd = r.e().NewVersion;
      if (freeEnd < 0 && r.F("L")->State == 3) freeEnd = r.e().NewVersion;
    }
    EXPECT_EQ(mainEnd - shown + 1, c.MainEnd);
    EXPECT_EQ(freeEnd - shown + 1, c.FreeEnd);
  }
}

TEST(PanelTime, AnAsyncPanelHasNoTimeOutAndEndsOnlyByClickReplacementPanelHideOrItsFlow) {
  enum class End { Click, Replacement, PanelHide, FlowEnd, Caption };
  struct Case {
    const char* Name;
    End By;
    bool Hidden;
  } cases[] = {
      {"a click after the flow's first frames", End::Click, true},
      {"another panel text of the balloon", End::Replacement, true},
      {"a hide asked for by a panel", End::PanelHide, true},
      {"the end of its flow", End::FlowEnd, true},
      {"a caption does not take its place", End::Caption, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TaskSpec wait{"W", "WAIT_FOR_ACTION", "", "A"};
    wait.Param = "SIGUE";
    Room r({Panel("A", "Espera", "START", "ASYNC"), wait, Panel("OTRO", "Otro", "")});
    ASSERT_TRUE(r.b.Load());
    // The flow stays on while its child waits for an action.
    r.T("W")->EditEffect().MaxWaitForActionFrames = 100000;
    r.b.g.Tap(r.flow);
    Task* a = r.T("A");
    EXPECT_EQ(a->State, 3);  // its flow goes on at once
    EXPECT_EQ(r.e().curDelay.Text(), "ASYNC");
    EXPECT_FALSE(r.e().curDelay.TimesOut());
    r.b.g.Passes(300);
    EXPECT_TRUE(r.b.Balloon()->Visible);
    EXPECT_EQ(r.e().PanelTask, a);
    EXPECT_EQ(r.e().curDelayTexto, 0);
    const int ends = r.b.g.LogIndex("---Finaliza la Tarea : A");
    switch (c.By) {
      case End::Click:
        r.b.g.player.PostPointerDown(400, 10);
        r.b.g.Pass();
        break;
      case End::Replacement:
        r.flow->LaunchTask(r.e(), "OTRO");
        break;
      case End::PanelHide:
        HidePopUp(r.e(), "PANEL");
        break;
      case End::FlowEnd:
        AddAction(r.e(), "SIGUE");
        r.b.g.Passes(4);
        ASSERT_EQ(r.e().curFlowFriend, nullptr);
        break;
      case End::Caption:
        ShowPopUp(r.e(), "Puerta", r.b.Graph("PLAIN"), "DRAG_ITEM");
        break;
    }
    const bool replaced = c.By == End::Replacement;
    EXPECT_EQ(r.b.Field()->Text(), replaced ? "Otro" : "Espera");
    EXPECT_EQ(r.b.Balloon()->Visible, !c.Hidden || replaced);
    // Its task ended when it was shown; nothing ends it a second time.
    EXPECT_EQ(r.b.g.LogIndex("---Finaliza la Tarea : A", ends + 1), -1);
  }
}

TEST(PanelTime, TheOwnWordsAreRoundedUnlessTheCallerSaysAndAnotherSpeakerKeepsItsTasksShape) {
  struct Case {
    const char* Name;
    bool OtherSpeaker;
    bool Rounded;
  } cases[] = {
      {"the current character's words are rounded", false, true},
      {"another speaker's follow the task", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Room r({Panel("P", "Hola", "START")});
    ASSERT_TRUE(r.b.Load());
    Task* p = r.T("P");
    p->EditTalk().PanelRounded = false;
    if (c.OtherSpeaker) p->ItemName = "SPEAKER";
    r.b.g.Tap(r.flow);
    EXPECT_EQ(r.e().mcPopUp_fondo, c.OtherSpeaker ? "" : "A");
    EXPECT_EQ(r.e().mcPopUp_rounded, c.Rounded);
    EXPECT_EQ(r.b.g.Logged("NO HAY SPEAKER, SE USARA LA MISMA ESCENA COMO SPEAKER!!!!!"),
              !c.OtherSpeaker);
  }
}

// A text hidden for a new owner of its balloon let its panel task run on: a flow waited on
// a text nobody saw, and a later press could end the task.
TEST(PanelOwner, ADialogueAScreenOrAMenuStartingOverAPanelTextLetsItsTaskGo) {
  for (const char* owner : {"TALK", "SCREEN", "MENUINV", "MENUSCENE"}) {
    SCOPED_TRACE(owner);
    TaskSpec next{"NUEVO", owner, "", ""};
    next.Param = "BLOQUE";
    Room r(
        {Panel("P", "Un texto que dura bastante", "START"), {"DESPUES", "DUMMY", "", "P"}, next});
    ASSERT_TRUE(r.b.Load());
    r.b.g.Tap(r.flow);
    r.b.g.Passes(5);
    Task* p = r.T("P");
    ASSERT_EQ(r.e().PanelTask, p);
    ASSERT_EQ(p->State, 1);
    r.b.g.Mark();
    r.flow->LaunchTask(r.e(), "NUEVO");
    EXPECT_EQ(r.e().PanelTask, nullptr);
    EXPECT_EQ(p->State, 3);
    EXPECT_FALSE(r.b.Balloon()->Visible);
    EXPECT_EQ(r.e().curDelayTexto, r.e().curDelay.Expired());
    // The flow goes on in its next pass instead of waiting for the text's time.
    const int ends = r.b.g.LogIndex("---Finaliza la Tarea : P");
    r.b.g.player.PostPointerDown(400, 10);
    r.b.g.Pass();
    EXPECT_EQ(r.b.g.PassOf(r.T("DESPUES")), 1);
    EXPECT_EQ(r.b.g.LogIndex("---Finaliza la Tarea : P", ends + 1), -1);
  }
}

}  // namespace
}  // namespace eng
