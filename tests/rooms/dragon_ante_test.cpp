// The dragon antechamber as shipped: its items in their table's order and the clips hidden
// at load; the hearts its intro shows, carried in or by the room's default; and the room
// check over its flows, with the one finding that the check's own reach brings. Its walk
// places are among the block world's in duck_skarvol_test.cpp.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/app/app_fixture.h"
#include "tests/rooms/shipped_rooms.h"

namespace rooms {
namespace {

using app::test::AppRun;
using test::Declared;
using test::ItemIds;

TEST(DragonAnte, TheItemsComeInTheirTablesOrderAndTheRailAndTheCartStartHidden) {
  EXPECT_EQ(ItemIds("CUARTO_PREVIO_DRAGON"),
            (std::vector<std::string>{
                "SCENE_START", "DELAY_CUARTO_PREVIO_DRAGON", "InventoryCuartoPrevioDragon",
                "MouseCuartoPrevioDragon", "TerrenoCuartoPrevioDragon", "SKIN_CUARTO_PREVIO_DRAGON",
                "QUORRIX_CUARTO_PREVIO_DRAGON", "ESTUDIANTE_CUARTO_PREVIO_DRAGON",
                "LIFE_BAR_PREVIO_DRAGON", "AUX_RIEL", "PATO_GALLINA2", "FUENTE_AGUA",
                "CARRITO_PREVIO_DRAGON", "ARBOL2", "FLECHA_DERECHA_CUARTO_PREVIO_DRAGON"}));
  EXPECT_EQ(Declared("CUARTO_PREVIO_DRAGON", "Hide"),
            (std::vector<std::string>{"\"mcRiel\"", "\"mcCarritoPrevioDragon\""}));
}

struct HeartsCase {
  const char* Name;
  bool Assigned;        // ASIGNO_CORAZONES held on the way in
  const char* Carried;  // the hearts carried in, when assigned
  const char* Hearts;   // the hearts after the intro
  const char* Bar;
};

void PrintTo(const HeartsCase& c, std::ostream* os) {
  *os << c.Name;
}

class DragonAnteHearts : public ::testing::TestWithParam<HeartsCase> {};

// The intro shows the hearts the figure carries; the room's one heart serves only a game
// that never assigned them, and assigns them from then on.
TEST_P(DragonAnteHearts, TheIntroShowsTheCarriedHeartsOrTheRoomsOne) {
  const HeartsCase& c = GetParam();
  AppRun run;
  eng::Engine& e = run.app->Engine;
  ASSERT_TRUE(run.StartIn("CUARTO_PREVIO_DRAGON"));
  auto calm = [&] { return !e.curFlowFriend && !e.FriendToLunch; };
  ASSERT_TRUE(run.RunUntil(calm, 600));
  if (c.Assigned) {
    eng::SetDynamicVar(e, "CORAZONES_ZANDRO", std::string(c.Carried));
  } else {
    eng::RemoveAction(e, "ASIGNO_CORAZONES");
    eng::SetDynamicVar(e, "CORAZONES_ZANDRO", std::string("4"));
  }
  eng::SceneItem* delay = eng::FindItem(e, "DELAY_CUARTO_PREVIO_DRAGON");
  ASSERT_NE(delay, nullptr);
  eng::Friend* intro = eng::FindFriend(*delay, "DELAY_CUARTO_PREVIO_DRAGON_INTRO");
  ASSERT_NE(intro, nullptr);
  eng::StartFlow(e, intro);
  ASSERT_TRUE(run.RunUntil(calm, 600));
  EXPECT_EQ(eng::GetDynamicVar(e, "CORAZONES_ZANDRO").value_or("(none)"), c.Hearts);
  EXPECT_TRUE(eng::HasAction(e, "ASIGNO_CORAZONES"));
  rt::Clip* bar = run.Clip("mcCuartoPrevioDragon.mcLifeBarPrevioDragon.mcGraph");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->CurrentLabel(), c.Bar);
}

INSTANTIATE_TEST_SUITE_P(Intro, DragonAnteHearts,
                         ::testing::Values(HeartsCase{"CarriedThree", true, "3", "3", "C3"},
                                           HeartsCase{"CarriedFive", true, "5", "5", "C5"},
                                           HeartsCase{"NeverAssigned", false, "", "1", "C1"}),
                         [](const ::testing::TestParamInfo<HeartsCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace rooms
