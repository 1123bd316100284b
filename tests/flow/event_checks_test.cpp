// Event checks and timers: the action routing, arming at the next visit, the countdown
// frame by frame, the zone check, the firing hand-off and the end of the pass.
#include "flow/event_checks.h"

#include <gtest/gtest.h>

#include "engine/actions.h"
#include "flow/keywords.h"
#include "runtime/text.h"
#include "tests/flow/flow_fixture.h"

namespace eng {
namespace {

using test::FlowGame;

// A check as the rooms declare it: the only task of a named flow of the delay item, whose
// firing launches another flow of that item ("DELAY_LOSE", one dummy task).
Task* DeclareCheck(Engine& e, GameScene& scene, const char* flow, const char* subType) {
  SceneItem* delay = test::Declared(scene, test::kDelayItem);
  Task* check = AddTask(e, AddFriend(e, delay, flow), "CHECK", "CHECKTASK", subType, "", "");
  check->FriendToLunch = "DELAY_LOSE";
  return check;
}

void DeclareLoseFlow(Engine& e, GameScene& scene) {
  test::DeclareFlow(e, test::Declared(scene, test::kDelayItem), "DELAY_LOSE",
                    {{"LOSE", "DATA", "", "START"}});
}

std::string Shown(rt::Node* timer) {
  return timer->ChildByName("txtTimer")->AsText()->Text();
}

struct TimerGame {
  FlowGame g{[this](Engine& e, GameScene& scene) {
    check = DeclareCheck(e, scene, "TIMER_X", "TIMER");
    check->EnableAction = "ARMA";
    check->EditEvent().DisableAction = "DESARMA";
    check->PauseAction = "PAUSA";
    check->EditEvent().TimerSeconds = 3;
    check->EditEvent().mcTimer = e.RootChild("mcTimer");
    check->EditEvent().FiredAction = "PERDIO";
    // A second check sharing the enable action is never reached by it.
    Task* twin = DeclareCheck(e, scene, "TIMER_Y", "TIMER");
    twin->EnableAction = "ARMA";
    twin->EditEvent().TimerSeconds = 3;
    DeclareLoseFlow(e, scene);
  }};
  Task* check = nullptr;
  rt::Node* timer = nullptr;

  TimerGame() {
    test::AddSymbol(g.player, "TimerClip", 1, {test::TextKid("txtTimer", 60)});
    auto clip = g.player.CreateClip("TimerClip", "mcTimer");
    clip->Visible = false;
    timer = clip.get();
    g.w.root->AddChild(clip);
    EXPECT_TRUE(g.Load());
  }
  Task* Twin() { return g.e.curScene->EventTasks[2]; }
};

TEST(EventChecks, AThreeSecondTimerCountsTwentySixFramesASecondAndFiresAtZero) {
  TimerGame t;
  AddAction(t.g.e, "ARMA");
  EXPECT_FALSE(HasAction(t.g.e, "ARMA"));  // taken by the check, never stored
  EXPECT_FALSE(t.check->Waiting);          // armed at the next visit
  struct Mark {
    int Frame;  // passes after the arming pass
    const char* Text;
    bool Fired;
  } marks[] = {{0, "00:03", false},  {24, "00:03", false}, {25, "00:02", false},
               {50, "00:02", false}, {51, "00:01", false}, {76, "00:01", false},
               {77, "00:00", true}};
  int frame = -1;
  for (const Mark& m : marks) {
    while (frame < m.Frame) {
      t.g.Pass();
      ++frame;
      if (frame < 77) {
        ASSERT_FALSE(HasAction(t.g.e, "PERDIO")) << "fired early at " << frame;
      }
    }
    EXPECT_EQ(Shown(t.timer), m.Text) << "frame f+" << m.Frame;
    EXPECT_EQ(HasAction(t.g.e, "PERDIO"), m.Fired) << "frame f+" << m.Frame;
  }
  EXPECT_TRUE(t.g.LoggedStart("***************TIMER ALCANZADO :TIMER_X (ENTERFRAME="));
  EXPECT_FALSE(t.timer->Visible);
  EXPECT_FALSE(t.check->Waiting);
  EXPECT_EQ(t.check->TimerState, "E");  // expired, not stopped
  Friend* lose = t.g.Flow(test::kDelayItem, "DELAY_LOSE");
  EXPECT_EQ(t.g.e.FriendToLunch, lose);  // queued; the pass ended with the firing
  EXPECT_EQ(lose->State, 0);
  t.g.Pass();
  EXPECT_EQ(t.g.e.curFlowFriend, lose);
  EXPECT_FALSE(t.Twin()->Waiting);
}

TEST(EventChecks, ActionsRouteToTheFirstCheckAndAreNeverStored) {
  struct Case {
    const char* Name;
    std::vector<std::vector<const char*>> Frames;  // actions added before each pass
    bool Armed;
    const char* State;
    int SecondsLeft;
  } cases[] = {
      {"enable twice before the visit arms once", {{"ARMA", "ARMA"}}, true, "E", 3},
      {"enable then disable in one frame stays unarmed", {{"ARMA", "DESARMA"}}, false, "S", 0},
      {"disable then enable in one frame arms", {{"DESARMA", "ARMA"}}, true, "E", 3},
      {"disable after arming stops the timer", {{"ARMA"}, {"DESARMA"}}, false, "S", 3},
      {"pause freezes the count", {{"ARMA"}, {}, {"PAUSA"}, {}, {}}, true, "P", 3},
      {"disable while paused stops it", {{"ARMA"}, {"PAUSA"}, {"DESARMA"}}, false, "S", 3},
  };
  for (const Case& c : cases) {
    TimerGame t;
    for (const auto& frame : c.Frames) {
      for (const char* action : frame) AddAction(t.g.e, action);
      t.g.Pass();
    }
    EXPECT_EQ(t.check->Waiting, c.Armed) << c.Name;
    EXPECT_EQ(t.check->TimerState, c.State) << c.Name;
    EXPECT_EQ(t.check->TimerCounter, c.SecondsLeft) << c.Name;
    EXPECT_FALSE(t.check->HasEnableAction) << c.Name;
    EXPECT_FALSE(t.Twin()->Waiting) << c.Name << ": the shared action reached the second check";
    EXPECT_EQ(t.g.e.nActions, 0) << c.Name;  // routed and pause actions are all consumed
  }
}

TEST(EventChecks, AnEnableAfterAPauseGoesOnWithTheSecondsLeft) {
  TimerGame t;
  AddAction(t.g.e, "ARMA");
  t.g.Passes(30);  // 00:02, four frames into the next second
  AddAction(t.g.e, "PAUSA");
  t.g.Passes(100);
  EXPECT_EQ(t.check->TimerCounter, 2);
  EXPECT_EQ(Shown(t.timer), "00:02");
  AddAction(t.g.e, "ARMA");
  t.g.Pass();
  EXPECT_EQ(t.check->TimerState, "E");
  EXPECT_EQ(t.check->TimerCounter, 2);
  EXPECT_EQ(t.check->TimerFrameCounter, 5);  // the second goes on where it stood
}

TEST(EventChecks, AnOnlyWithoutFlowTimerTicksUnderAMainFlowAndFiresWhenItEnds) {
  FlowGame g([](Engine& e, GameScene& scene) {
    Task* check = DeclareCheck(e, scene, "TIMER_X", "TIMER");
    check->EnableAction = "ARMA";
    check->EditEvent().TimerSeconds = 1;
    check->EditEvent().OnlyWithoutFlow = true;
    check->EditEvent().FiredAction = "PERDIO";
    DeclareLoseFlow(e, scene);
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE", {{"R", "DATA", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  Task* check = g.e.curScene->EventTasks[1];
  AddAction(g.e, "ARMA");
  g.Pass();
  Friend* busy = g.Flow("PROP1", test::kMouseItem);
  g.Tap(busy);
  g.Passes(40);
  EXPECT_EQ(check->TimerCounter, 0);  // counted down under the main flow
  EXPECT_FALSE(HasAction(g.e, "PERDIO"));
  FinishFlow(g.e, busy);
  g.Pass();
  EXPECT_TRUE(HasAction(g.e, "PERDIO"));
}

TEST(EventChecks, APendingDelayedFlowFreezesTimersAndTheirRunningFlag) {
  TimerGame t;
  AddAction(t.g.e, "ARMA");
  t.g.Passes(10);
  t.g.e.FriendToLunch = t.g.Flow(test::kDelayItem, "DELAY_LOSE");
  t.g.e.TotalFramesDelay = 500;
  t.g.e.curFramesDelay = 0;
  int frames = t.check->TimerFrameCounter;
  t.g.Passes(60);
  EXPECT_EQ(t.check->TimerCounter, 3);
  EXPECT_EQ(t.check->TimerFrameCounter, frames);
  EXPECT_FALSE(t.g.e.TimerRunning);
}

// A room whose current character "mcHeroe" (its feet at "mcBase") may step into a danger
// zone "mcZona" of 100 x 10 at (300, 200).
struct ZoneGame {
  FlowGame g{[this](Engine& e, GameScene& scene) {
    check = DeclareCheck(e, scene, "TRAMPA", "HIT_CHAR");
    check->EnableAction = "ARMA_TRAMPA";
    check->EditEvent().DisableAction = "GANO_CUARTO";
    check->EditEvent().ZoneMovie = "mcZona";
    check->EditEvent().FiredActions = "MURIO;REINTENTAR";
    DeclareLoseFlow(e, scene);
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE", {{"R", "DATA", "", "START"}});
  }};
  Task* check = nullptr;
  rt::Node* hero = nullptr;

  ZoneGame() {
    EXPECT_TRUE(g.Load());
    test::AddSymbol(g.player, "Hero", 1,
                    {test::Kid("mcGraph", "Blank"), test::Kid("mcBase", "Blank")});
    test::AddSymbol(g.player, "Zone", 1, {}, 100);
    GameScene& scene = *g.e.curScene;
    auto heroClip = g.player.CreateClip("Hero", "mcHeroe");
    auto zone = g.player.CreateClip("Zone", "mcZona");
    zone->X = 300;
    zone->Y = 200;
    zone->Alpha = 0;  // an invisible zone still catches the feet
    heroClip->X = 100;
    heroClip->Y = 100;
    hero = heroClip.get();
    scene.Movie->AddChild(zone);
    scene.Movie->AddChild(heroClip);
    scene.Personaje = hero;
  }
};

TEST(EventChecks, ACharacterInADangerZoneFiresTheLoseFlowAndStopsTheMainFlow) {
  ZoneGame z;
  AddAction(z.g.e, "ARMA_TRAMPA");
  z.g.Passes(3);
  EXPECT_TRUE(z.check->Waiting);
  EXPECT_EQ(z.check->State, 3);  // each frame's test finishes it quietly
  Friend* busy = z.g.Flow("PROP1", test::kMouseItem);
  z.g.Tap(busy);
  z.hero->X = 350;
  z.hero->Y = 205;
  z.g.Pass();
  EXPECT_FALSE(z.check->Waiting);
  EXPECT_TRUE(HasAction(z.g.e, "MURIO"));
  EXPECT_TRUE(HasAction(z.g.e, "REINTENTAR"));
  EXPECT_EQ(z.g.e.LastCheckEventDelayFrame, z.g.e.NewVersion);
  EXPECT_TRUE(z.g.LoggedStart("....Detenemos todos los flujos con (StopAllTasks)!!!"));
  // The stop of the main flow let the queued lose flow in at once.
  EXPECT_EQ(z.g.e.curFlowFriend, z.g.Flow(test::kDelayItem, "DELAY_LOSE"));
  EXPECT_EQ(busy->State, 0);

  // The reset arms the trap again, which clears the flags of the firing.
  AddAction(z.g.e, "ARMA_TRAMPA");
  z.hero->X = 100;
  z.g.Pass();
  EXPECT_TRUE(z.check->Waiting);
  EXPECT_FALSE(HasAction(z.g.e, "MURIO"));
}

TEST(EventChecks, ATrapWonBeforeItsArmingNeverArms) {
  ZoneGame z;
  z.hero->X = 350;
  z.hero->Y = 205;
  AddAction(z.g.e, "ARMA_TRAMPA");
  AddAction(z.g.e, "GANO_CUARTO");  // the room is won in the same frame
  z.g.Passes(3);
  EXPECT_FALSE(z.check->Waiting);
  EXPECT_FALSE(z.check->HasEnableAction);
  EXPECT_FALSE(HasAction(z.g.e, "MURIO"));
  EXPECT_EQ(z.g.e.FriendToLunch, nullptr);
  EXPECT_EQ(z.g.e.curFlowFriend, nullptr);
}

TEST(EventChecks, AMissingZoneIsLoggedAndNeverFires) {
  ZoneGame z;
  z.check->EditEvent().ZoneMovie = "mcNoHay";
  AddAction(z.g.e, "ARMA_TRAMPA");
  z.hero->X = 350;
  z.hero->Y = 205;
  z.g.Passes(2);
  EXPECT_TRUE(z.g.Logged("EL MOVIE :mcNoHay no existe"));
  EXPECT_TRUE(z.check->Waiting);
  EXPECT_FALSE(HasAction(z.g.e, "MURIO"));
}

TEST(EventChecks, WinningTheRoomCancelsTheLaunchOfAFiringThatHasNotStarted) {
  ZoneGame z;
  z.check->EditFlowChange().DelayFrames = 30;
  AddAction(z.g.e, "ARMA_TRAMPA");
  z.g.Pass();
  z.hero->X = 350;
  z.hero->Y = 205;
  z.g.Pass();
  ASSERT_EQ(z.g.e.FriendToLunch, z.g.Flow(test::kDelayItem, "DELAY_LOSE"));
  AddAction(z.g.e, "GANO_CUARTO");
  EXPECT_EQ(z.g.e.FriendToLunch, nullptr);
  EXPECT_FALSE(HasAction(z.g.e, "GANO_CUARTO"));
  z.g.Passes(40);
  EXPECT_EQ(z.g.e.curFlowFriend, nullptr);
}

TEST(EventChecks, AFiringCheckEndsThePassBeforeLaterChecks) {
  FlowGame g([](Engine& e, GameScene& scene) {
    for (const char* name : {"PRIMERO", "SEGUNDO"}) {
      Task* check = DeclareCheck(e, scene, name, "HAVE_ACTION");
      check->EnableAction = std::string("ARMA_") + name;
      check->EditEvent().FiredAction = std::string("FUE_") + name;
    }
    DeclareLoseFlow(e, scene);
  });
  ASSERT_TRUE(g.Load());
  AddAction(g.e, "ARMA_PRIMERO");
  AddAction(g.e, "ARMA_SEGUNDO");
  g.Pass();
  EXPECT_TRUE(HasAction(g.e, "FUE_PRIMERO"));
  EXPECT_FALSE(HasAction(g.e, "FUE_SEGUNDO"));  // not tested in that frame
  EXPECT_EQ(g.e.curFlowFriend, nullptr);        // nor the delayed flow launched
  g.Pass();                                     // the queued flow starts; no check runs
  EXPECT_FALSE(HasAction(g.e, "FUE_SEGUNDO"));
  Friend* lose = g.Flow(test::kDelayItem, "DELAY_LOSE");
  EXPECT_EQ(g.e.curFlowFriend, lose);
  g.Pass();
  EXPECT_TRUE(HasAction(g.e, "FUE_SEGUNDO"));
}

TEST(EventChecks, AnXValueCheckFiresWithinFiftyOfItsTarget) {
  struct Case {
    double X;
    bool Fires;
  } cases[] = {{251, true}, {349.9, true}, {250, false}, {350, false}, {300, true}};
  for (const Case& c : cases) {
    FlowGame g(
        [](Engine& e, GameScene& scene) {
          Task* check = DeclareCheck(e, scene, "LLEGA", "X_VALUE");
          check->EnableAction = "ARMA";
          check->EditEvent().XValueMovie = "mcCarro";
          check->EditEvent().XValue = 300;
          check->EditFlowChange().AsFreeFlow = true;
          check->EditEvent().FiredAction = "LLEGO";
          DeclareLoseFlow(e, scene);
        },
        2);
    g.w.root->AddChild(g.player.CreateClip("Blank", "mcCarro"));
    ASSERT_TRUE(g.Load());
    g.e.RootChild("mcCarro")->X = c.X;
    AddAction(g.e, "ARMA");
    g.Pass();
    EXPECT_EQ(HasAction(g.e, "LLEGO"), c.Fires) << c.X;
    // A free-flow firing starts its flow at once and stops nothing.
    EXPECT_EQ(g.e.nFreeFlows, c.Fires ? 1 : 0) << c.X;
  }
}

TEST(EventChecks, TimerTextWritesMinutesAndSecondsWithTwoDigits) {
  struct Case {
    int Seconds;
    const char* Text;
  } cases[] = {{125, "02:05"}, {5, "00:05"}, {600, "10:00"}, {0, "00:00"}, {6000, "100:00"}};
  for (const Case& c : cases) {
    Task t("T", "CHECKTASK", "TIMER", rt::Value(), nullptr);
    t.TimerCounter = c.Seconds;
    EXPECT_EQ(TimerText(t), c.Text) << c.Seconds;
  }
}

}  // namespace
}  // namespace eng
