// The minotaur antechamber, the minotaur room and the horse companion's room in the shipped
// game: every place a walker is sent to or arrives at lies on one walkable region of its
// room, and in the minotaur room none of them lies in the danger zone, so that no arrival,
// exit, reset or guided walk is caught.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/registry.h"
#include "scene/game_scene.h"
#include "tests/app/app_fixture.h"
#include "tests/rooms/walk_places.h"

namespace rooms {
namespace {

using app::test::AppRun;

// The rooms' places, and a child of the room clip none of them may lie in, or "".
struct Places {
  const char* Room;
  std::vector<std::string> Clips;
  const char* Zone;
};

void PrintTo(const Places& p, std::ostream* os) {
  *os << p.Room;
}

class MinotaurRoomPlaces : public ::testing::TestWithParam<Places> {};

TEST_P(MinotaurRoomPlaces, LieOnOneWalkableRegionOutsideTheZone) {
  AppRun run;
  ASSERT_TRUE(run.ToPlay());
  const eng::GameScene* scene = eng::FindScene(run.app->Engine, GetParam().Room);
  ASSERT_NE(scene, nullptr);
  test::ExpectOnOneWalkableRegion(*scene, GetParam().Clips, GetParam().Zone);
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
        Places{"CUARTO_PREVIO_KORVO",
               {"mcKorvo", "mcFlechaIzquierda.mcTarget", "mcFlechaAbajo.mcTarget"},
               ""}),
    [](const ::testing::TestParamInfo<Places>& info) { return std::string(info.param.Room); });

}  // namespace
}  // namespace rooms
