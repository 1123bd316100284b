// The clown antechamber and the clown room in the shipped game: a full load says nothing about
// them or the rooms their arrows reach, every place a walker is sent to or arrives at lies on
// one walkable region, and the second creator's head dropped on the placed unicorn draws the
// hint without being spent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/text_tasks.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/app/app_fixture.h"
#include "tests/rooms/walk_places.h"

namespace rooms {
namespace {

using app::test::AppRun;

const std::vector<std::string> kRooms = {"CUARTO_PREVIO_PAYASO", "CUARTO_PAYASO", "CUARTO_BASTEL",
                                         "CUARTO_PREVIO_TROLL", "CUARTO_PREVIO_MINOTAURO"};

TEST(ClownRooms, AFullLoadSaysNothingAboutThem) {
  AppRun run;
  ASSERT_TRUE(run.ToPlay());
  run.Frames(5);
  std::vector<std::string> names = kRooms;
  names.insert(names.end(),
               {"mcCuartoPrevioPayaso", "mcCuartoPayaso", "PAYASO", "PONY", "PIEDRA_ZOO", "VIDRIO",
                "HERRADURA_CABALLO_INV2", "HONDA", "SUBIO_PONY", "VENCIO_PONY", "susto"});
  for (const std::string& line : run.log) {
    if (!line.starts_with("FATAL") && !line.starts_with("CRITICAL") && !line.starts_with("WARNING"))
      continue;
    for (const std::string& name : names) EXPECT_EQ(line.find(name), std::string::npos) << line;
  }
}

class ClownRoomPlaces : public ::testing::TestWithParam<test::Places> {};

// The walk guides, the tapped objects' and arrows' targets and the entry points; in the
// clown room also the ground past the left doorway, where the protagonist walks in from and
// the girl rides out to (the charge's start, where the charging unicorn stands, is no walk's
// end).
TEST_P(ClownRoomPlaces, LieOnOneWalkableRegion) {
  AppRun run;
  ASSERT_TRUE(run.ToPlay());
  eng::GameScene* scene = eng::FindScene(run.app->Engine, GetParam().Room);
  ASSERT_NE(scene, nullptr);
  test::ExpectOnOneWalkableRegion(*scene, GetParam().Clips);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, ClownRoomPlaces,
    ::testing::Values(
        test::Places{
            "CUARTO_PREVIO_PAYASO",
            {"mcKorvo", "mcGuiaInicioZandro", "mcGuiaPonePony", "mcGuiaLuegoHabla",
             "mcFlechaArriba.mcTarget", "mcFlechaDerecha.mcTarget", "mcPiedraZoo.mcTarget"}},
        test::Places{"CUARTO_PAYASO",
                     {"mcKorvo", "mcFlechaIzquierda.mcTarget", "mcFlechaDerecha.mcTarget",
                      "mcFlechaArriba.mcTarget", "mcFlechaAbajo.mcTarget", "mcGuiaPayasoInicio",
                      "mcGuiaEntraKorvo", "mcGuiaDialogoFinal", "mcGuiaCaminaFinal",
                      "mcGuiaPonyFinal", "mcGuiaPonyFinalSale1", "mcGuiaPonyFinalSale2",
                      "mcVidrio.mcTarget", "mcHerraduraCaballoInv2.mcTarget", "mcHonda.mcTarget"}},
        test::Places{"CUARTO_BASTEL", {"mcKorvo", "mcFlechaIzquierda.mcTarget"}},
        test::Places{"CUARTO_PREVIO_TROLL", {"mcKorvo", "mcFlechaAbajo.mcTarget"}},
        test::Places{"CUARTO_PREVIO_MINOTAURO", {"mcKorvo", "mcFlechaArriba.mcTarget"}}),
    [](const ::testing::TestParamInfo<test::Places>& info) {
      return std::string(info.param.Room);
    });

// The head is given by a room not built yet, so no play-through can carry it: its drop flow
// on the placed unicorn is started as a drop starts it. It only comments; nothing takes the
// head out of the inventory.
TEST(ClownRooms, TheHeadOnTheUnicornDrawsTheHintAndStays) {
  AppRun run;
  ASSERT_TRUE(run.ToPlay());
  eng::Engine& e = run.app->Engine;
  run.Frames(3);
  eng::OnSkipIntroClick(e);
  ASSERT_TRUE(
      run.RunUntil([&] { return e.curScene && !e.curFlowFriend && !e.FriendToLunch; }, 400));
  eng::SceneItem* pony = eng::FindItem(e, "PONY_PREVIO_PAYASO");
  ASSERT_NE(pony, nullptr);
  eng::Friend* head = eng::FindFriend(*pony, "CABEZA_DORRIN");
  ASSERT_NE(head, nullptr);
  for (const eng::Task* t : head->Tasks) EXPECT_NE(t->Type, "INVENTORY") << t->ID;
  eng::StartFlow(e, head);
  ASSERT_TRUE(run.RunUntil([&] { return e.PanelTask != nullptr; }, 20));
  EXPECT_EQ(e.PanelTask->ID, "COMENTA_PONY");
  EXPECT_EQ(e.PanelTask->Flow, head);
  // The same line as a tap on the unicorn gives.
  const eng::Friend* tap = pony->MouseFriend;
  ASSERT_NE(tap, nullptr);
  const eng::Task* hint = nullptr;
  for (const eng::Task* t : tap->Tasks)
    if (t->ID == "COMENTA_PONY") hint = t;
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(e.PanelTask->Messages, hint->Messages);
  EXPECT_EQ(e.PanelTask->Messages.size(), 8u);
}

}  // namespace
}  // namespace rooms
