// The minotaur antechamber, the minotaur room and the horse companion's room in the shipped
// game: every place a walker is sent to or arrives at lies on one walkable region of its
// room, and in the minotaur room none of them lies in the danger zone, so that no arrival,
// exit, reset or guided walk is caught.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/registry.h"
#include "runtime/node.h"
#include "scene/game_scene.h"
#include "scene/walk_grid.h"
#include "tests/app/app_fixture.h"
#include "tests/rooms/walk_region.h"

namespace rooms {
namespace {

using app::test::AppRun;

struct Places {
  const char* Room;
  std::vector<std::string> Clips;  // children of the room clip; the first is the region's seed
  const char* Zone;                // a child of the room clip none of them may lie in, or ""
};

void PrintTo(const Places& p, std::ostream* os) {
  *os << p.Room;
}

class MinotaurRoomPlaces : public ::testing::TestWithParam<Places> {};

TEST_P(MinotaurRoomPlaces, LieOnOneWalkableRegionOutsideTheZone) {
  AppRun run;
  ASSERT_TRUE(run.ToPlay());
  eng::Engine& e = run.app->Engine;
  eng::GameScene* scene = eng::FindScene(e, GetParam().Room);
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->Movie, nullptr);
  ASSERT_GT(scene->WalkMap.Rows, 0);
  const std::string zoneName = GetParam().Zone;
  rt::Node* zone = zoneName.empty() ? nullptr : scene->Movie->FindPath(zoneName);
  if (!zoneName.empty()) {
    ASSERT_NE(zone, nullptr) << zoneName;
  }
  std::vector<uint8_t> region;
  for (const std::string& path : GetParam().Clips) {
    rt::Node* node = scene->Movie->FindPath(path);
    ASSERT_NE(node, nullptr) << path;
    const rt::Point stage = node->LocalToGlobal({0, 0});
    const rt::Point p = scene->Movie->GlobalToLocal(stage);
    const eng::Cell cell = eng::PointToCell(*scene, p.X, p.Y);
    ASSERT_TRUE(scene->WalkMap.Walkable(cell.Row, cell.Col))
        << path << " at " << p.X << ", " << p.Y << " is not on a walkable cell";
    if (region.empty()) region = test::Region(*scene, cell);
    EXPECT_TRUE(region[static_cast<size_t>(cell.Row) * scene->WalkMap.Cols + cell.Col])
        << path << " is cut off from " << GetParam().Clips.front();
    if (zone) {
      EXPECT_FALSE(zone->HitTestPoint(stage.X, stage.Y, true))
          << path << " at " << p.X << ", " << p.Y << " lies in " << zoneName;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, MinotaurRoomPlaces,
    ::testing::Values(
        Places{"CUARTO_MINOTAURO",
               {"mcKorvo", "mcGuiaStart", "mcGuiaControl", "mcGuiaSubeBanca", "mcGuiaVidrio",
                "mcGuiaAgarraObjeto", "mcFlechaIzquierda.mcTarget", "mcFlechaArriba.mcTarget",
                "mcLentesPolicia.mcTarget", "mcPaloArgollaInv.mcTarget"},
               "mcDangerZone"},
        Places{"CUARTO_PREVIO_MINOTAURO",
               {"mcKorvo", "mcGuiaControl", "mcFlechaDerecha.mcTarget", "mcFlechaArriba.mcTarget",
                "mcHerraduraCaballoInv1.mcTarget"},
               ""},
        Places{"CUARTO_BASTEL",
               {"mcKorvo", "mcGuiaBastel", "mcFlechaAbajo.mcTarget", "mcFlechaIzquierda.mcTarget",
                "mcFlechaDerecha.mcTarget", "mcEscoba.mcTarget"},
               ""},
        Places{"CUARTO_PREVIO_KORVO", {"mcKorvo", "mcFlechaIzquierda.mcTarget"}, ""}),
    [](const ::testing::TestParamInfo<Places>& info) { return std::string(info.param.Room); });

}  // namespace
}  // namespace rooms
