// The worm pit made the start scene: the countdown is tested before the steps of the flows
// in each frame, so a detonator tap in the frame before the last second runs out still wins
// and one on the last frame, or later, loses; a countdown without its display still counts and
// fires, said once; the depth of a walker against the cactus and the pit's sort rule; the room
// check finds nothing in the start wing's second rooms and their stubs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "runtime/text.h"
#include "scene/depth_sort.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "scene/walk_grid.h"
#include "tests/app/app_fixture.h"
#include "tests/rooms/box_taps.h"
#include "tools/check/room_check.h"
#include "tools/script/app_readers.h"
#include "ui/inventario.h"

namespace rooms {
namespace {

using app::test::AppRun;

// A game started in the worm pit, as the scripted player's `start CUARTO_GUSANO` starts it.
struct Pit {
  AppRun run;
  eng::Engine* e = nullptr;

  // `change` edits the art before the launch.
  bool Start(const std::function<void(AppRun&)>& change = {}) {
    if (change) change(run);
    if (!run.StartIn("CUARTO_GUSANO")) return false;
    e = &run.app->Engine;
    return run.RunUntil([this] { return !e->curFlowFriend && !e->FriendToLunch; }, 400) &&
           e->curScene && e->curScene->Name == "CUARTO_GUSANO";
  }
  eng::SceneItem* Item(const char* id) { return eng::FindItem(*e, id); }
  eng::Task* Timer() {
    eng::SceneItem* holder = Item("DELAY_CUARTO_GUSANO");
    eng::Friend* flow = holder ? eng::FindFriend(*holder, "TIMER_GUSANO") : nullptr;
    return flow ? flow->EventTask : nullptr;
  }
  // The armed-decoy road's end: the countdown started, its action set, as the heap's flow
  // leaves them.
  void StartCountdown() {
    eng::AddAction(*e, "ACTIVA_TIMER_GUSANO");
    eng::AddAction(*e, "ACTIVO_TIMER");
  }
};

struct LastFrameCase {
  const char* Name;
  int FrameInSecond;  // the countdown's frame counter in its last second before the tap
  int FramesAfter;    // frames played after that before the tap
  bool Wins;
  bool Ignored;  // the tap starts nothing, and the log says why
};

void PrintTo(const LastFrameCase& c, std::ostream* os) {
  *os << c.Name;
}

class DetonatorTap : public ::testing::TestWithParam<LastFrameCase> {};

// The frame counter reaches 25 on the last second's last-but-one frame; the frame after
// that brings the counter to zero in the event checks, before any flow steps, and queues the
// expiry, which starts on the frame after. A tap reaches the game between frames, so one
// made on the last frame starts the detonation only for the countdown to stop it; one made
// once the countdown has fired is ignored, as a tap on the room is then; from the next frame
// on the expiry runs and takes no second flow.
TEST_P(DetonatorTap, WinsOnlyBeforeTheCountdownsLastFrame) {
  Pit pit;
  ASSERT_TRUE(pit.Start());
  eng::Engine& e = *pit.e;
  const LastFrameCase& c = GetParam();
  eng::Task* timer = pit.Timer();
  ASSERT_NE(timer, nullptr);
  pit.StartCountdown();
  ASSERT_TRUE(pit.run.RunUntil(
      [&] { return timer->TimerCounter == 1 && timer->TimerFrameCounter == c.FrameInSecond; },
      200));
  pit.run.Frames(c.FramesAfter);
  test::TapBox(pit.run, e, "CONTROL_ZANDRO");
  pit.run.Frame();
  ASSERT_TRUE(pit.run.RunUntil(
      [&] { return eng::HasAction(e, "DERROTO_GUSANO") || pit.run.Shows("mcPerdiste"); }, 3000));
  EXPECT_EQ(eng::HasAction(e, "DERROTO_GUSANO"), c.Wins);
  EXPECT_EQ(pit.run.Shows("mcPerdiste"), !c.Wins);
  EXPECT_EQ(pit.run.Count("No iniciamos el flujo del inventario"), c.Ignored ? 1 : 0);
  if (!c.Wins) {
    EXPECT_EQ(pit.run.Clip("mcPerdiste")->CurrentLabel(), "Gusano3");
    // The detonation was stopped with the rest, or never started: the detonator is held.
    EXPECT_TRUE(pit.Item("CONTROL_ZANDRO")->InInventory);
  }
}

INSTANTIATE_TEST_SUITE_P(WormPit, DetonatorTap,
                         ::testing::Values(LastFrameCase{"OneFrameBeforeTheLast", 24, 0, true,
                                                         false},
                                           LastFrameCase{"OnTheLastFrame", 25, 0, false, false},
                                           LastFrameCase{"AsTheCountdownFires", 25, 1, false, true},
                                           LastFrameCase{"AsTheExpiryStarts", 25, 2, false, false}),
                         [](const ::testing::TestParamInfo<LastFrameCase>& info) {
                           return std::string(info.param.Name);
                         });

struct DisplayCase {
  const char* Name;
  std::function<void(AppRun&)> Break;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
  *os << c.Name;
}

class CountdownDisplay : public ::testing::TestWithParam<DisplayCase> {};

// Without its display, or with a display that has no text field, the countdown still runs
// out after its three seconds and queues its expiry; the load says so in one warning.
TEST_P(CountdownDisplay, AMissingDisplayIsSaidOnceAndTheCountdownStillFires) {
  Pit pit;
  ASSERT_TRUE(pit.Start(GetParam().Break));
  eng::Engine& e = *pit.e;
  EXPECT_EQ(pit.run.Count("WARNING: the timer TIMER_TASK of TIMER_GUSANO"), 1);
  pit.StartCountdown();
  int frames = 0;
  ASSERT_TRUE(pit.run.RunUntil(
      [&] {
        ++frames;
        return eng::HasAction(e, "PIERDE_GUSANO_3");
      },
      400));
  EXPECT_GE(frames, 78);
  EXPECT_EQ(pit.run.Count("WARNING: the timer TIMER_TASK of TIMER_GUSANO"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    WormPit, CountdownDisplay,
    ::testing::Values(DisplayCase{"WithoutTheStageDisplay",
                                  [](AppRun& run) { run.DropFromMain({"mcTimer"}); }},
                      DisplayCase{"WithoutItsTextField",
                                  [](AppRun& run) {
                                    auto& symbol = const_cast<rt::Symbol&>(
                                        *run.player.FindSymbol("mcTimerPlaceholder"));
                                    std::erase_if(symbol.Children, [](const rt::Placement& p) {
                                      return p.Name == "txtTimer";
                                    });
                                  }}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.Name); });

TEST(WormPit, TheShippedDisplayGivesNoWarning) {
  Pit pit;
  ASSERT_TRUE(pit.Start());
  EXPECT_EQ(pit.run.Count("WARNING: the timer"), 0);
  ASSERT_NE(pit.Timer(), nullptr);
  EXPECT_NE(pit.Timer()->Event().mcTimer, nullptr);
}

// The protagonist's index among the room clip's children against the placed cactus, with
// him standing at `x`, `y` of the room clip.
int DepthAgainstCactus(Pit& pit, double x, double y) {
  eng::Engine& e = *pit.e;
  rt::Node* korvo = e.curScene->Personaje;
  korvo->X = x;
  korvo->Y = y;
  eng::ProcessVisibility(e);
  rt::Node* room = e.curScene->Movie;
  return room->ChildIndex(korvo) - room->ChildIndex(pit.Item("CACTUS2")->mc);
}

// The cactus stands in the middle of the floor: a walker passes in front of it and behind
// it, and is drawn accordingly; the sort rule keeps the arrow, the heap, the worm, the
// cactus and the rising worm in that order, front to back.
TEST(WormPit, AWalkerIsDrawnInFrontOfTheCactusOrBehindItAndTheRuleHoldsTheRest) {
  Pit pit;
  ASSERT_TRUE(pit.Start());
  eng::Engine& e = *pit.e;
  eng::GameScene& scene = *e.curScene;
  for (const char* id : {"CACTUS2", "GUSANO_MORADO"}) pit.Item(id)->mc->Visible = true;
  const rt::Node* cactus = pit.Item("CACTUS2")->mc;
  const double front = cactus->Y + 25, back = cactus->Y - 25;
  for (double y : {front, back}) {
    const eng::Cell cell = eng::PointToCell(scene, cactus->X, y);
    EXPECT_TRUE(scene.WalkMap.Walkable(cell.Row, cell.Col)) << "y " << y;
  }
  EXPECT_GT(DepthAgainstCactus(pit, cactus->X, front), 0);
  EXPECT_LT(DepthAgainstCactus(pit, cactus->X, back), 0);

  rt::Node* room = scene.Movie;
  std::vector<int> depths;
  for (const char* id : {"FLECHA_ABAJO_CUARTO_GUSANO", "OBJETO_INDEFINIDO", "GUSANO_MORADO",
                         "CACTUS2", "GUSANO_MORADO2"})
    depths.push_back(room->ChildIndex(pit.Item(id)->mc));
  for (size_t k = 1; k < depths.size(); ++k) EXPECT_GT(depths[k - 1], depths[k]) << k;
}

// Every label, guide and path the built rooms name resolves to a clip that holds it.
TEST(StartWing2, TheRoomCheckFindsNothingInTheBuiltRooms) {
  AppRun run;
  ASSERT_TRUE(run.ToPlay());
  const std::vector<std::string> rooms = {"CUARTO_DORMITORIO",
                                          "CUARTO_LEYENDA",
                                          "CUARTO_MAPA",
                                          "CUARTO_INICIO",
                                          "CUARTO_GANADORA",
                                          "CUARTO_DORRIN",
                                          "CUARTO_GUSANO",
                                          "CUARTO_BARBERO",
                                          "CUARTO_PREVIO_PAYASO",
                                          "CUARTO_PAYASO",
                                          "CUARTO_PREVIO_MINOTAURO",
                                          "CUARTO_MINOTAURO",
                                          "CUARTO_BASTEL",
                                          "CUARTO_PREVIO_TROLL",
                                          "CUARTO_TROLL",
                                          "CUARTO_POSTERIOR_TROLL",
                                          "CUARTO_PREVIO_TANQUE",
                                          "CUARTO_CABALLO",
                                          "CUARTO_NEGOCIOS",
                                          "CUARTO_TANQUE",
                                          "CUARTO_ESPALDA_TANQUE",
                                          "CUARTO_ZOO",
                                          "CUARTO_GANGSTER",
                                          "CUARTO_CRAFTING",
                                          "CUARTO_MANUAL",
                                          "CUARTO_PREVIO_KORVO",
                                          "CUARTO_KORVO",
                                          "CUARTO_MINA",
                                          "CUARTO_PATO",
                                          "CUARTO_SKARVOL",
                                          "CUARTO_ARANA",
                                          "CUARTO_PREVIO_DRAGON",

                                          "CUARTO_DRAGON"};
  std::string found;
  for (const check::RoomFinding& f : check::CheckRooms(run.app->Engine))
    if (std::find(rooms.begin(), rooms.end(), f.Room) != rooms.end()) found += "\n  " + f.Text();
  EXPECT_TRUE(found.empty()) << found;
}

}  // namespace
}  // namespace rooms
