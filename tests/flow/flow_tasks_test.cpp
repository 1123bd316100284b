// Delay, free-flow, map and flow-change tasks, and the item caption change.
#include <gtest/gtest.h>

#include "engine/dynamic_vars.h"
#include "flow/keywords.h"
#include "tests/flow/flow_fixture.h"

namespace eng {
namespace {

using test::FlowGame;
using test::TaskSpec;

// Points a declared task at the item and flow it acts on. The task ID must already be in the flow,
// since the result of FindTask is used unchecked. The two names are stored as plain text and may
// match nothing: the tests below load with missing names, which show only when the task is
// performed.
void Aim(Friend* f, const char* task, const char* item, const char* flow) {
  Task* t = f->FindTask(task);
  t->ItemName = item;
  t->FriendToLunch = flow;
}

TEST(FlowTasks, AFreeFlowStartsAndEndsByName) {
  FlowGame g([](Engine& e, GameScene& scene) {
    // The tasks form one chain. WAIT's end delay of 3 frames holds OFF back, so there are frames
    // in which the free flow can be seen running.
    Friend* f = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                                  {{"R", "DUMMY", "", "START"},
                                   {"ON", "FREE_FLOW", "START", "R"},
                                   {"WAIT", "DUMMY", "", "ON", {}, {}, 3},
                                   {"OFF", "FREE_FLOW", "END", "WAIT"},
                                   {"AGAIN", "FREE_FLOW", "END", "OFF"}});
    // All three aim at the same flow, so AGAIN asks to end what OFF has already ended.
    for (const char* t : {"ON", "OFF", "AGAIN"}) Aim(f, t, test::kDelayItem, "DELAY_LIBRE");
    test::DeclareFlow(e, test::Declared(scene, test::kDelayItem), "DELAY_LIBRE",
                      {{"R", "DATA", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  Friend* main = g.Flow("PROP1", test::kMouseItem);
  Friend* libre = g.Flow(test::kDelayItem, "DELAY_LIBRE");
  g.Tap(main);
  g.Pass();
  EXPECT_TRUE(IsFreeFlowRunning(g.e, libre));
  // The launched flow takes over the target of the flow that launched it, which is why the closing
  // log line names PROP1 although DELAY_LIBRE belongs to the delay item.
  EXPECT_EQ(libre->TargetItem, main->TargetItem);
  // Five passes cover the three-frame wait and the two END tasks after it.
  g.Passes(5);
  EXPECT_FALSE(IsFreeFlowRunning(g.e, libre));
  EXPECT_TRUE(g.Logged("....Detenemos el flujo: DELAY_LIBRE con (StopAllTasks)!!!"));
  EXPECT_TRUE(
      g.Logged("==========================Termino el Flujo Libre: DELAY_LIBRE sobre PROP1"));
  EXPECT_EQ(main->FindTask("AGAIN")->State, 3);  // ending a flow that does not run does nothing
}

TEST(FlowTasks, AFreeFlowOfAMissingItemOrFlowStopsTheEngine) {
  // Each name fails at a different lookup: NOPE is no item at all, while the delay item exists but
  // has no flow DELAY_NINGUNO, so the two messages differ.
  for (const char* item : {"NOPE", test::kDelayItem}) {
    FlowGame g([item](Engine& e, GameScene& scene) {
      Friend* f = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                                    {{"R", "FREE_FLOW", "START", "START"}});
      Aim(f, "R", item, "DELAY_NINGUNO");
    });
    ASSERT_TRUE(g.Load());
    // No pass follows the tap: the task under START is performed while the flow starts, so the
    // engine has stopped by the next line.
    g.Tap(g.Flow("PROP1", test::kMouseItem));
    EXPECT_TRUE(g.e.GameOver) << item;
    std::string want =
        std::string(item) == "NOPE"
            ? "¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡FATAL ERROR!!!!!!! .... el item : NOPE no está definido"
            : "¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡REVISAR!!!!!!! .... el nombre del flujo : DELAY_NINGUNO no "
              "está definido";
    EXPECT_TRUE(g.Logged(want));
  }
}

TEST(FlowTasks, ADelayOfAMissingFlowQueuesNothingAndAFreeDelayStartsAtOnce) {
  FlowGame g([](Engine& e, GameScene& scene) {
    // Only R hangs from START. The DELAY tasks have no parent, so each waits for its own
    // LaunchTask call, while the DATA task keeps the flow open between them.
    Friend* f = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                                  {{"R", "DATA", "", "START"},
                                   {"NO_FLOW", "DELAY", "", "", {}, {}, 0, "1"},
                                   {"NO_ITEM", "DELAY", "", "", {}, {}, 0, "1"},
                                   {"QUEUE", "DELAY", "", "", {}, {}, 0, "4"},
                                   {"FREE", "DELAY", "", "", {}, {}, 0, "1"}});
    Aim(f, "NO_FLOW", test::kDelayItem, "DELAY_NINGUNO");
    Aim(f, "NO_ITEM", "NOPE", "DELAY_B");
    // A name in angle brackets is read from the dynamic variable ITEM_DELAY, which must be set
    // before QUEUE is launched.
    Aim(f, "QUEUE", "<ITEM_DELAY>", "DELAY_B");
    Aim(f, "FREE", test::kDelayItem, "DELAY_B");
    f->FindTask("FREE")->EditFlowChange().AsFreeFlow = true;
    test::DeclareFlow(e, test::Declared(scene, test::kDelayItem), "DELAY_B",
                      {{"RB", "DATA", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  Friend* f = g.Flow("PROP1", test::kMouseItem);
  Friend* b = g.Flow(test::kDelayItem, "DELAY_B");
  g.Tap(f);
  f->LaunchTask(g.e, "NO_FLOW");
  EXPECT_TRUE(g.Logged("FATAL ERROR .....No se encontró el Flujo: DELAY_NINGUNO para el item: " +
                       std::string(test::kDelayItem) + "!!!!!!!!!!!!!!!!!!!!!!"));
  f->LaunchTask(g.e, "NO_ITEM");
  EXPECT_TRUE(g.Logged("FATAL ERROR .....No se encontró el item: NOPE!!!!!!!!!!!!!!!!!!!!!!"));
  EXPECT_EQ(g.e.FriendToLunch, nullptr);
  // The wait length stands at 15 frames even though no flow is queued. The parameter counts in
  // steps of 15 frames: "1" gives 15 and the "4" of QUEUE gives 60.
  EXPECT_EQ(g.e.TotalFramesDelay, 15);

  SetDynamicVar(g.e, "ITEM_DELAY", test::kDelayItem);
  f->LaunchTask(g.e, "QUEUE");
  EXPECT_EQ(g.e.FriendToLunch, b);
  EXPECT_EQ(g.e.TotalFramesDelay, 60);
  EXPECT_EQ(b->TargetItem, f->TargetItem);
  // DELAY_B is still waiting after this frame, so FREE launches the very flow that is queued.
  g.Pass();
  f->LaunchTask(g.e, "FREE");
  EXPECT_TRUE(IsFreeFlowRunning(g.e, b));
  EXPECT_EQ(g.e.FriendToLunch, nullptr);  // starting the flow drops it from the wait
  EXPECT_EQ(g.e.curFramesDelay, 0);
  EXPECT_EQ(g.e.TotalFramesDelay, 15);
}

TEST(FlowTasks, ChangeFlowEndsItsFlowAndStartsAnotherAtANamedTask) {
  FlowGame g([](Engine& e, GameScene& scene) {
    Friend* f = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                                  {{"R", "DUMMY", "", "START"}, {"CH", "CHANGE_FLOW", "", "R"}});
    Task* ch = f->FindTask("CH");
    // Item and flow are written in lower case here but declared in upper case; the change still
    // finds them, so this also covers lookup without regard to case.
    ch->EditFlowChange().ItemName2 = "prop2";
    ch->EditFlowChange().FlowName2 = "delay_otro";
    ch->EditFlowChange().StartTaskName = "MEDIO";
    test::DeclareFlow(e, test::Declared(scene, "PROP2"), "DELAY_OTRO",
                      {{"R", "DUMMY", "", "START"}, {"MEDIO", "DATA", "", ""}});
  });
  ASSERT_TRUE(g.Load());
  Friend* f = g.Flow("PROP1", test::kMouseItem);
  Friend* other = g.Flow("PROP2", "DELAY_OTRO");
  g.Tap(f);
  g.Pass();
  EXPECT_EQ(f->State, 0);
  EXPECT_EQ(g.e.curFlowFriend, other);
  // MEDIO has no parent and runs only because it is named as the start task; R, the task under
  // START, is skipped and stays at state 0.
  EXPECT_EQ(other->FindTask("MEDIO")->State, 1);
  EXPECT_EQ(other->FindTask("R")->State, 0);
  // The target carries over from the ended flow, even though the new flow belongs to PROP2.
  EXPECT_EQ(other->TargetItem, g.Item("PROP1"));
}

TEST(FlowTasks, TheMapShowsAndCrossesRoomsOnTheMapClip) {
  FlowGame g([](Engine& e, GameScene& scene) {
    // The clip names follow from the room name without its CUARTO_ prefix, in camel case:
    // CUARTO_PREVIO_MINOTAURO leads to mcSignoPrevioMinotauro and mcPrevioMinotauroMapa.
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                      {{"R", "DATA", "", "START"},
                       {"SHOW_X", "MAP", "SHOW_X", "", {}, {}, 0, "CUARTO_BARBERO"},
                       {"SHOW", "MAP", "SHOW", "", {}, {}, 0, "CUARTO_PREVIO_MINOTAURO"},
                       {"UPDATE", "MAP", "UPDATE", "", {}, {}, 0, ""}});
  });
  // Three frames give the marker something to play, which the last check relies on.
  test::AddSymbol(g.player, "Marker", 3);
  test::AddSymbol(
      g.player, "Map", 1,
      {test::Kid("mcSignoBarbero", "Blank"), test::Kid("mcBarberoMapa", "Blank", false),
       test::Kid("mcEquisBarbero", "Blank", false), test::Kid("mcSignoPrevioMinotauro", "Blank"),
       test::Kid("mcPrevioMinotauroMapa", "Blank", false), test::Kid("mcPrueba", "Marker", false)});
  ASSERT_TRUE(g.Load());
  Friend* f = g.Flow("PROP1", test::kMouseItem);
  g.Tap(f);
  // Without the map clip the task only finishes.
  f->LaunchTask(g.e, "SHOW_X");
  EXPECT_EQ(f->FindTask("SHOW_X")->State, 3);

  // Added only now, so that the first SHOW_X ran with no map to find.
  rt::Node* map = g.w.root->AddChild(g.player.CreateClip("Map", "mcCuartoMapa"));
  int hidden = 0;
  // Counts its calls; the total of one checked below spans the SHOW_X, SHOW and UPDATE launches
  // together.
  map->SetOperation("HideRoomMarkers", [&hidden](rt::Node&, auto) {
    ++hidden;
    return rt::Value();
  });
  f->LaunchTask(g.e, "SHOW_X");
  EXPECT_TRUE(map->ChildByName("mcEquisBarbero")->Visible);
  EXPECT_TRUE(map->ChildByName("mcBarberoMapa")->Visible);
  EXPECT_FALSE(map->ChildByName("mcSignoBarbero")->Visible);
  f->LaunchTask(g.e, "SHOW");
  EXPECT_TRUE(map->ChildByName("mcPrevioMinotauroMapa")->Visible);
  EXPECT_FALSE(map->ChildByName("mcSignoPrevioMinotauro")->Visible);
  // UPDATE has an empty parameter, so its marker comes from the engine's scenes. With both set to
  // CUARTO_PRUEBA, the marker is mcPrueba.
  g.e.PrevScene = g.e.curScene;
  f->LaunchTask(g.e, "UPDATE");
  EXPECT_EQ(hidden, 1);
  rt::Node* marker = map->ChildByName("mcPrueba");
  EXPECT_TRUE(marker->Visible);
  EXPECT_TRUE(marker->AsClip()->IsPlaying());
}

TEST(FlowTasks, ChangeInfoGivesTheItemTheTasksCaptions) {
  FlowGame g([](Engine& e, GameScene& scene) {
    Friend* f = test::DeclareFlow(
        e, test::Declared(scene, "PROP1"), "MOUSE",
        {{"R", "DUMMY", "", "START"}, {"INFO", "ITEM", "CHANGE_INFO", "R", {}, {}, 0, "Sandía"}});
    // The task sits in a flow of PROP1 but changes PROP2, so the captions must reach the named
    // item and not the flow's owner.
    Task* info = f->FindTask("INFO");
    info->ItemName = "PROP2";
    AddMessage(e, info, "Watermelon");
  });
  ASSERT_TRUE(g.Load());
  g.Tap(g.Flow("PROP1", test::kMouseItem));
  g.Pass();
  SceneItem* prop = g.Item("PROP2");
  // The task's parameter becomes the first caption and the added message the second; Messages
  // counts from 1.
  EXPECT_EQ(prop->nMessages, 2);
  EXPECT_EQ(prop->Messages[1], "Sandía");
  EXPECT_EQ(prop->Messages[2], "Watermelon");
}

}  // namespace
}  // namespace eng
