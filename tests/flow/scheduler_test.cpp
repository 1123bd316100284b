// The scheduler: one main flow and the free flows beside it, the pass's flow list, the
// delayed flow, the stops and the end of flows.
#include <gtest/gtest.h>

#include "engine/actions.h"
#include "flow/keywords.h"
#include "scene/movie_character.h"
#include "tests/flow/flow_fixture.h"

namespace eng {
namespace {

using test::FlowGame;
using test::TaskSpec;

// A "DELAY" task, `seconds` long; its item and flow are aimed after it is declared.
TaskSpec Delay(std::string id, std::string parent, std::string seconds) {
  // The braces fill id, type, subtype and parent by position, and all four are text, so a new
  // order of TaskSpec's fields would shift them without a compile error.
  TaskSpec s{std::move(id), "DELAY", "", std::move(parent)};
  s.Param = seconds;
  return s;
}

// Sets the delay item and the flow name of a declared delay or free-flow task.
void Aim(Friend* f, const char* task, const char* flow) {
  // The result is used at once, so the task must already be declared under this id.
  Task* t = f->FindTask(task);
  // The item and the flow name together pick the flow to start, the same pair that Flow() looks
  // up, so that item must own a flow of that name.
  t->ItemName = test::kDelayItem;
  t->FriendToLunch = flow;
}

// PROP1's DATA root stays running and keeps the main slot for the whole test, while PROP2's DUMMY
// root finishes at once and lets its flow end.
TEST(Scheduler, ASecondMainFlowIsDroppedAndAFreeFlowRunsBeside) {
  FlowGame g([](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE", {{"R", "DATA", "", "START"}});
    test::DeclareFlow(e, test::Declared(scene, "PROP2"), "MOUSE", {{"R", "DUMMY", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  Friend* first = g.Flow("PROP1", test::kMouseItem);
  Friend* second = g.Flow("PROP2", test::kMouseItem);
  g.Tap(first);
  EXPECT_EQ(g.e.curFlowFriend, first);
  EXPECT_TRUE(g.e.MouseBlocked);
  g.Tap(second);
  EXPECT_TRUE(
      g.Logged("Hay un main flow en curso, salimos y dejamos que se cumplan las tareas del "
               "flow actual: " +
               std::string(test::kMouseItem)));
  EXPECT_EQ(g.e.curFlowFriend, first);
  EXPECT_EQ(second->State, 0);
  // With true the flow starts as a free one: it takes an entry in the free list instead of the
  // main slot, so the running main flow does not block it.
  g.Tap(second, true);
  EXPECT_EQ(g.e.nFreeFlows, 1);
  EXPECT_EQ(second->State, 1);
  // A flow ends on its second idle pass. The only task was done at the tap, so passes 1 and 2 are
  // both idle.
  EXPECT_EQ(g.RunUntilEnded(second), 2);
  EXPECT_EQ(g.e.nFreeFlows, 0);
  EXPECT_EQ(g.e.curFlowFriend, first);
  EXPECT_TRUE(g.Logged("==========================Termino el Flujo Libre: " +
                       std::string(test::kMouseItem) + " sobre PROP2"));
}

TEST(Scheduler, AFlowWithoutARootIsReportedAndStopped) {
  FlowGame g([](Engine& e, GameScene& scene) {
    // A has no parent and is not marked START either, so the start finds no root. The failed start
    // must not leave the main slot or the mouse block taken, or later taps would be dropped; the
    // game itself goes on.
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE", {{"A", "DUMMY", "", ""}});
  });
  ASSERT_TRUE(g.Load());
  Friend* flow = g.Flow("PROP1", test::kMouseItem);
  g.Tap(flow);
  EXPECT_TRUE(
      g.Logged("CRITICAL ERROR!!!!!! NO SE HA DEFINIDO NINGUNA TAREA <START> PARA EL FLUJO: " +
               std::string(test::kMouseItem)));
  EXPECT_EQ(g.e.curFlowFriend, nullptr);
  EXPECT_FALSE(g.e.MouseBlocked);
  EXPECT_FALSE(g.e.GameOver);
}

TEST(Scheduler, AFlowEndedByItsFirstTaskIsReported) {
  FlowGame g([](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                      {{"R", "FINISH_MAIN_FLOW", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  // The root ends the flow while the tap is still starting it, so the slot is empty without a
  // single pass. The log text guesses at a point that cannot be walked to, but here the
  // FINISH_MAIN_FLOW root is the cause.
  g.Tap(g.Flow("PROP1", test::kMouseItem));
  EXPECT_TRUE(
      g.Logged("El flujo se cancelo ni bien se inicio, pudo ser por un punto no caminable"));
  EXPECT_EQ(g.e.curFlowFriend, nullptr);
}

TEST(Scheduler, AFreeFlowStartedDuringAPassWaitsForTheNextPass) {
  FlowGame g([](Engine& e, GameScene& scene) {
    Friend* main =
        test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                          {{"R", "DUMMY", "", "START"}, {"F", "FREE_FLOW", "START", "R"}});
    Aim(main, "F", "DELAY_F");
    test::DeclareFlow(e, test::Declared(scene, test::kDelayItem), "DELAY_F",
                      {{"R2", "DUMMY", "", "START"}, {"C2", "DUMMY", "", "R2"}});
  });
  ASSERT_TRUE(g.Load());
  Friend* freeFlow = g.Flow(test::kDelayItem, "DELAY_F");
  g.Mark();
  g.Tap(g.Flow("PROP1", test::kMouseItem));
  g.Pass();
  // R is done at the tap, so F runs in pass 1 and the new flow's root is performed right there.
  // The new flow is not stepped in that pass: C2 stays at 0 and no idle frame is counted. Pass 2
  // is its first step and reaches C2.
  EXPECT_EQ(g.PassOf(freeFlow->FindTask("R2")), 1);
  EXPECT_EQ(freeFlow->FindTask("C2")->State, 0);
  EXPECT_EQ(freeFlow->PassedFrames, 0);
  g.Pass();
  EXPECT_EQ(g.PassOf(freeFlow->FindTask("C2")), 2);
  EXPECT_TRUE(freeFlow->FreeFlow);
}

// A free flow started again while it runs is listed twice and stepped twice a pass; its idle
// end takes every entry away, so "FREE_FLOW_RUNNING" and the autosave's hold end with it.
TEST(Scheduler, AFreeFlowStartedTwiceEndsWhole) {
  FlowGame g([](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, test::kDelayItem), "DELAY_G",
                      {{"R", "DUMMY", "", "START"}});
    test::DeclareFlow(e, test::Declared(scene, test::kDelayItem), "DELAY_H",
                      {{"R", "DUMMY", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  Friend* flow = g.Flow(test::kDelayItem, "DELAY_G");
  Friend* other = g.Flow(test::kDelayItem, "DELAY_H");
  StartFlow(g.e, flow, {}, nullptr, true);
  StartFlow(g.e, other, {}, nullptr, true);
  StartFlow(g.e, flow, {}, nullptr, true);
  EXPECT_EQ(g.e.nFreeFlows, 3);
  // Two entries count two idle passes in one frame: the flow ends whole in its first pass,
  // the other a pass later.
  g.Mark();
  EXPECT_EQ(g.RunUntilEnded(flow), 1);
  // Pass 1 steps DELAY_G twice and DELAY_H once, which leaves their idle counts at 2 and 1; pass 2
  // brings DELAY_H to 2.
  EXPECT_EQ(flow->PassedFrames, 2);
  EXPECT_EQ(g.e.nFreeFlows, 1);
  // The result is the pass number since Mark(), not the passes this call ran: one more pass gives
  // 2.
  EXPECT_EQ(g.RunUntilEnded(other), 2);
  EXPECT_EQ(g.e.nFreeFlows, 0);
  EXPECT_FALSE(IsFreeFlowRunning(g.e, flow));
  EXPECT_EQ(flow->conFinalizado, 2);
  EXPECT_TRUE(g.Logged("==========================Termino el Flujo Libre: DELAY_G"));

  // Ended from outside while the other runs: both of its entries go, the other stays.
  StartFlow(g.e, flow, {}, nullptr, true);
  StartFlow(g.e, other, {}, nullptr, true);
  StartFlow(g.e, flow, {}, nullptr, true);
  FinishFlow(g.e, flow);
  EXPECT_EQ(g.e.nFreeFlows, 1);
  // At() counts from 1. Of the entries G, H, G only H is left and it moves up to the first place,
  // so the removal leaves no gap in the list.
  EXPECT_EQ(At(g.e.FreeFlows, 1), other);
  EXPECT_EQ(At(g.e.FreeFlows, 2), nullptr);
  g.Passes(3);
  EXPECT_EQ(g.e.nFreeFlows, 0);
}

TEST(Scheduler, ADecisionPerformsItsTargetInsideItsOwnPerform) {
  FlowGame g([](Engine& e, GameScene& scene) {
    // T has no parent, so only the decision can start it. U hangs on T and is declared after it,
    // so the pass that performs D still reaches U.
    Friend* f = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                                  {{"R", "DUMMY", "", "START"},
                                   {"D", "CONDITIONAL", "", "R"},
                                   {"T", "DUMMY", "", ""},
                                   {"U", "DUMMY", "", "T"}});
    AddCondition(e, f->FindTask("D"), "HAVE@NADIE", "NADA");
    // The HAVE condition does not hold here, so the ELSE entry decides and names T.
    AddCondition(e, f->FindTask("D"), "ELSE", "T");
  });
  ASSERT_TRUE(g.Load());
  Friend* f = g.Flow("PROP1", test::kMouseItem);
  g.Mark();
  g.Tap(f);
  g.Pass();
  EXPECT_EQ(g.PassOf(f->FindTask("D")), 1);
  EXPECT_EQ(g.PassOf(f->FindTask("T")), 1);
  EXPECT_EQ(g.PassOf(f->FindTask("U")), 1);  // created after its launched parent
  EXPECT_TRUE(g.Logged("Entra al ELSE"));
}

// A loaded game whose main flow and free flow are both kept running by DATA roots, so a stop has
// both kinds to act on. S and P have no parent and are not started by a pass; the constructor puts
// them in place by hand.
struct Stoppable {
  FlowGame g{
      [](Engine& e, GameScene& scene) {
        AddItem(e, "mcPersonaje", "PERSONAJE", "W");
        test::DeclareFlow(
            e, test::Declared(scene, "PROP1"), "MOUSE",
            {{"R", "DATA", "", "START"}, {"S", "SCENE", "CHANGE", ""}, {"P", "PANEL", "0", ""}});
        test::DeclareFlow(e, test::Declared(scene, test::kDelayItem), "DELAY_F",
                          {{"R", "DATA", "", "START"}});
      },
      2,
      {test::Kid("mcPersonaje", "Character")}};
  Friend* main = nullptr;
  Friend* freeFlow = nullptr;
  MovieCharacter* walker = nullptr;

  // Fatal assertions cannot be used in a constructor because they return a value, so setup goes on
  // after a failure. That is why the walker is checked for null below and asserted again by the
  // tests that use it.
  Stoppable() {
    EXPECT_TRUE(g.Load());
    main = g.Flow("PROP1", test::kMouseItem);
    freeFlow = g.Flow(test::kDelayItem, "DELAY_F");
    walker = FindMovieCharacter(g.e, "mcPersonaje");
    g.Tap(main);
    StartFlow(g.e, freeFlow, {}, nullptr, true);
    // The main flow owns the scene change and the balloon of the moment.
    g.e.SceneChangeTask = main->FindTask("S");
    g.e.PanelTask = main->FindTask("P");
    main->FindTask("S")->StartFrame = main->FindTask("P")->StartFrame = g.e.NewVersion;
    if (walker) walker->swWalking = true;
  }
};

TEST(Scheduler, StopAllTasksStopsTheFlowsSharedTasksThenEndsIt) {
  Stoppable s;
  ASSERT_NE(s.walker, nullptr);
  // Taken after the setup, so the lookups below see only the lines that the stop writes.
  int from = static_cast<int>(s.g.w.log.size());
  StopAllTasks(s.g.e, s.main);
  std::string name = test::kMouseItem;
  int stop = s.g.LogIndex("....Detenemos el flujo: " + name + " con (StopAllTasks)!!!", from);
  int patch =
      s.g.LogIndex("Se agrego este parche para que las escenas no quedaran con alpha", from);
  int balloon = s.g.LogIndex("HidePopUp desde STOPALLTASKS", from);
  int end =
      s.g.LogIndex("%%%%%%%%%%%%%%%%%%%%%%%%%%Termino el flujo: " + name + " sobre PROP1", from);
  // A missing line gives -1. With the first index known to be 0 or more, the rising chain also
  // proves that the other three lines exist, since -1 could not be greater than its predecessor.
  EXPECT_GE(stop, 0);
  EXPECT_LT(stop, patch);
  EXPECT_LT(patch, balloon);
  EXPECT_LT(balloon, end);
  EXPECT_EQ(s.main->FindTask("S")->State, 3);
  EXPECT_EQ(s.g.e.PanelTask, nullptr);
  EXPECT_FALSE(s.walker->swWalking);  // every walker stops, even for one flow's stop
  EXPECT_EQ(s.g.e.curFlowFriend, nullptr);
  EXPECT_EQ(s.g.e.nFreeFlows, 1);  // the other flow runs on
}

TEST(Scheduler, StopAllTasksCanKeepTheWalkersAndStopEveryFlow) {
  Stoppable s;
  ASSERT_NE(s.walker, nullptr);
  // A null flow means all flows, and true spares the walkers: swWalking stays set while the main
  // slot, the free list and the scene change are cleared.
  StopAllTasks(s.g.e, nullptr, true);
  EXPECT_TRUE(s.g.Logged("RecurringWalk=true....Detenemos todos los flujos con (StopAllTasks)!!!"));
  EXPECT_TRUE(s.walker->swWalking);
  EXPECT_EQ(s.g.e.curFlowFriend, nullptr);
  EXPECT_EQ(s.g.e.nFreeFlows, 0);
  EXPECT_EQ(s.g.e.SceneChangeTask, nullptr);
}

TEST(Scheduler, EndingAnotherFlowLeavesTheMainFlowItsSlotAndItsMouseBlock) {
  Stoppable s;
  // This flow was never started and holds no slot. If its end freed the slot anyway, a free flow
  // that ends would also release the mouse in the middle of the main flow.
  Friend* idle = s.g.e.Make<Friend>("IDLE");
  FinishFlow(s.g.e, idle);
  EXPECT_EQ(s.g.e.curFlowFriend, s.main);
  EXPECT_TRUE(s.g.e.MouseBlocked);
}

TEST(Scheduler, ALateSegmentEndOfAnEarlierRunIsIgnored) {
  FlowGame g([](Engine& e, GameScene& scene) {
    test::DeclareFlow(
        e, test::Declared(scene, "PROP1"), "MOUSE",
        {{"R", "DUMMY", "", "START"}, {"X", "DATA", "", "R"}, {"C", "DUMMY", "", "X"}});
  });
  ASSERT_TRUE(g.Load());
  Friend* f = g.Flow("PROP1", test::kMouseItem);
  g.Tap(f);
  g.Pass();
  Task* x = f->FindTask("X");
  ASSERT_EQ(x->State, 1);
  StopAllTasks(g.e, f);
  g.Tap(f);
  // The clip that X played in the first run reaches its segment end now.
  x->Finish(g.e);
  EXPECT_EQ(x->State, 0);
  g.Pass();
  EXPECT_EQ(x->State, 1);
  EXPECT_EQ(f->FindTask("C")->State, 0);
}

// Builds a main flow from the given tasks and aims its delays: D2 at DELAY_C, other DELAY tasks at
// DELAY_B. The setup holds its own copy of the tasks, so it does not depend on how long the
// argument lives.
struct Delayed {
  FlowGame g;
  Friend* a = nullptr;
  Friend* b = nullptr;
  Friend* c = nullptr;

  explicit Delayed(std::vector<TaskSpec> tasks)
      : g([tasks](Engine& e, GameScene& scene) {
          Friend* f = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE", tasks);
          for (Task* t : f->Tasks)
            if (t->Type == "DELAY") {
              t->ItemName = test::kDelayItem;
              t->FriendToLunch = t->ID == "D2" ? "DELAY_C" : "DELAY_B";
            }
          SceneItem* delay = test::Declared(scene, test::kDelayItem);
          test::DeclareFlow(e, delay, "DELAY_B", {{"RB", "DUMMY", "", "START"}});
          test::DeclareFlow(e, delay, "DELAY_C", {{"RC", "DUMMY", "", "START"}});
        }) {
    EXPECT_TRUE(g.Load());
    a = g.Flow("PROP1", test::kMouseItem);
    b = g.Flow(test::kDelayItem, "DELAY_B");
    c = g.Flow(test::kDelayItem, "DELAY_C");
  }
};

TEST(Scheduler, ADelayOfZeroStartsItsFlowInTheFrameTheMainFlowEnds) {
  Delayed d({{"R", "DUMMY", "", "START"}, Delay("D1", "R", "0")});
  d.g.Mark();
  d.g.Tap(d.a);
  // D1 runs in pass 1 and the main flow ends in pass 2. DELAY_B needs the main slot, gets it in
  // that same pass and performs RB there, so both numbers are 2.
  int ended = d.g.RunUntilEnded(d.a);
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(d.g.e.curFlowFriend, d.b);
  EXPECT_EQ(d.g.PassOf(d.b->FindTask("RB")), ended);
  EXPECT_EQ(d.g.e.FriendToLunch, nullptr);
}

TEST(Scheduler, ADelayOfTwoSecondsWaitsThirtyFrames) {
  Delayed d({{"R", "DUMMY", "", "START"}, Delay("D1", "R", "2")});
  d.g.Mark();
  d.g.Tap(d.a);
  d.g.RunUntilEnded(d.a);
  EXPECT_EQ(d.g.e.FriendToLunch, d.b);
  d.g.Passes(40);
  // The wait counts from the pass that performed D1, not from the end of the main flow. Two
  // seconds at 15 frames each make 30, so D1 in pass 1 puts RB in pass 31, well within the passes
  // run above.
  EXPECT_EQ(d.g.PassOf(d.b->FindTask("RB")) - d.g.PassOf(d.a->FindTask("D1")), 30);
}

TEST(Scheduler, ALaterDelayReplacesTheOneThatWaits) {
  // Only one delayed flow can wait. D1 sets DELAY_B, then D2 overwrites it with DELAY_C while the
  // main flow still holds the slot. The five extra passes below would reveal DELAY_B if it had
  // merely been queued behind.
  Delayed d({{"R", "DUMMY", "", "START"}, Delay("D1", "R", "0"), Delay("D2", "D1", "0")});
  d.g.Tap(d.a);
  d.g.RunUntilEnded(d.a);
  EXPECT_EQ(d.g.e.curFlowFriend, d.c);
  d.g.Passes(5);
  EXPECT_FALSE(d.g.LoggedStart("%%%%%%%%%%%%%%%%%%%%%%%%%%Se inicia el flujo: DELAY_B"));
}

TEST(Scheduler, NoEventTaskRunsWhileADelayedFlowWaits) {
  FlowGame g([](Engine& e, GameScene& scene) {
    Friend* f = AddFriend(e, test::Declared(scene, test::kDelayItem), "TIMER_X");
    Task* check = AddTask(e, f, "CHECK", "CHECKTASK", "TIMER", "", "");
    // The check starts to work once this action is set, and TimerRunning shows that it did.
    check->EnableAction = "ARMA";
    test::DeclareFlow(e, test::Declared(scene, test::kDelayItem), "DELAY_B",
                      {{"RB", "DUMMY", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  AddAction(g.e, "ARMA");
  g.Pass();
  EXPECT_TRUE(g.e.TimerRunning);
  // The wait is set by hand, without a main flow, so the waiting flow alone holds the check back.
  // A length of 100 frames keeps the single pass below from using it up.
  g.e.FriendToLunch = g.Flow(test::kDelayItem, "DELAY_B");
  g.e.TotalFramesDelay = 100;
  g.e.curFramesDelay = 0;
  g.Pass();
  EXPECT_FALSE(g.e.TimerRunning);
}

TEST(Scheduler, AHeldTargetStartsTheFlowAtItsInventoryRoot) {
  FlowGame g([](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "PROP2",
                      {{"R", "DATA", "", "START"}, {"I", "DATA", "", "START_INV"}});
    test::DeclareFlow(e, test::Declared(scene, test::kDelayItem), "DELAY_D",
                      {{"R", "DATA", "", "START"}, {"I", "DATA", "", "START_INV"}});
  });
  ASSERT_TRUE(g.Load());
  Friend* drop = g.Flow("PROP1", "PROP2");
  // This must be set before the start, because the root is chosen then: START_INV for a held item.
  // DATA roots stay at 1, so the states show which one was taken.
  g.Item("PROP1")->InInventory = true;
  StartFlow(g.e, drop);
  EXPECT_EQ(drop->FindTask("I")->State, 1);
  EXPECT_EQ(drop->FindTask("R")->State, 0);
  // Frees the main slot; otherwise the next start would be dropped as a second main flow.
  StopAllTasks(g.e);
  // A delay item's flow always starts at its root.
  Friend* delayed = g.Flow(test::kDelayItem, "DELAY_D");
  // PROP1 is still held, so the target by itself would lead to START_INV; only the rule for the
  // delay item sends this flow to R.
  delayed->TargetItem = g.Item("PROP1");
  StartFlow(g.e, delayed);
  EXPECT_EQ(delayed->FindTask("R")->State, 1);
  EXPECT_EQ(delayed->FindTask("I")->State, 0);
}

TEST(Scheduler, PausingAFlowsAnimationsStopsOnlyItsPlayingSegments) {
  FlowGame g([](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                      {{"R", "DATA", "", "START"},
                       {"PLAYING", "ITEM", "GOTOANDPLAY", ""},
                       {"DONE", "ITEM", "GOTOANDPLAY", ""}});
  });
  ASSERT_TRUE(g.Load());
  Friend* f = g.Flow("PROP1", test::kMouseItem);
  g.Tap(f);
  test::AddSymbol(g.player, "Loop", 4);
  std::vector<rt::Clip*> clips;
  for (const char* id : {"PLAYING", "DONE"}) {
    rt::Node* n = g.w.root->AddChild(g.player.CreateClip("Loop", std::string("mc") + id));
    n->AsClip()->Play();
    n->SetProp("IsPlaying", true);
    f->FindTask(id)->AniMovieTarget = n;
    clips.push_back(n->AsClip());
  }
  // Both clips play by now, so only the task state can tell them apart: 1 is running, 3 is
  // finished. The clips list follows the ids, 0 for PLAYING and 1 for DONE.
  f->FindTask("PLAYING")->State = 1;
  f->FindTask("DONE")->State = 3;
  f->PauseAnimations(g.e, true);
  EXPECT_FALSE(clips[0]->IsPlaying());
  EXPECT_TRUE(clips[1]->IsPlaying());
  f->PauseAnimations(g.e, false);
  EXPECT_TRUE(clips[0]->IsPlaying());
}

TEST(Scheduler, EventFilterListsSplitTheirTextAndReadTheMainFlow) {
  FlowGame g([](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE", {{"R", "DATA", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  Task check("CHECK", "CHECKTASK", "TIMER", "", nullptr);
  check.SetAllowedFlows("OTRO;" + std::string(test::kMouseItem));
  check.SetSkipItems("PROP1");
  check.SetSkipFlows("");
  EXPECT_FALSE(check.IsAllowedFlow(g.e));  // no main flow runs
  // The filters read the main flow at the moment of the call, so the same list that said no above
  // says yes after this tap.
  g.Tap(g.Flow("PROP1", test::kMouseItem));
  EXPECT_TRUE(check.IsAllowedFlow(g.e));
  EXPECT_TRUE(check.IsSkipItem(g.e));
  EXPECT_FALSE(check.IsSkipFlow(g.e));
  EXPECT_FALSE(check.Event().SkipFlowList.has_value());
  ASSERT_TRUE(check.Event().AllowedFlowList.has_value());
  EXPECT_EQ(check.Event().AllowedFlowList->size(), 2u);
}

TEST(Scheduler, ASceneChangeCrossFadesStepByStepWhenFadesAreOn) {
  FlowGame g([](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                      {{"R", "DATA", "", "START"}, {"S", "SCENE", "CHANGE", ""}});
  });
  ASSERT_TRUE(g.Load());
  Friend* f = g.Flow("PROP1", test::kMouseItem);
  g.Tap(f);
  rt::Node* before = g.w.AddRoom("CUARTO_ANTES");
  g.e.PrevScene = g.e.Make<GameScene>("CUARTO_ANTES", before, "");
  rt::Node* now = g.e.curScene->Movie;
  before->Alpha = 1;
  now->Alpha = 0;
  Task* s = f->FindTask("S");
  s->EditSceneChange().Fade = true;
  s->EditSceneChange().FadeSpeed = "SUPER_FAST";
  // S has no parent, so the test puts it into the running state itself; from here each pass moves
  // the fade by one step.
  s->State = 1;
  s->StartFrame = g.e.NewVersion;
  g.e.SceneFadeEnabled = true;
  g.Pass();
  // SUPER_FAST moves both alphas by 0.25 a pass: 0.75 and 0.25 after the first, 0 and 1 after the
  // fourth, with the end noticed in the fifth. Quarters are exact in binary, so no rounding builds
  // up.
  EXPECT_DOUBLE_EQ(before->Alpha, 0.75);
  EXPECT_DOUBLE_EQ(now->Alpha, 0.25);
  g.Passes(3);
  EXPECT_DOUBLE_EQ(now->Alpha, 1);
  EXPECT_EQ(s->State, 1);
  g.Pass();  // the first pass that finds the old room transparent ends the change
  EXPECT_EQ(s->State, 3);
  EXPECT_FALSE(before->Visible);
  EXPECT_TRUE(now->Visible);
}

}  // namespace
}  // namespace eng
