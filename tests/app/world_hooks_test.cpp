// The world's data hooks: the 33 scenes in their order with their room clips and ambient
// sounds, the room scripts of the room files, and the characters' start set-up by its table,
// on the shipped art and on tiny rooms.
#include <gtest/gtest.h>

#include "app/scene_tables.h"
#include "engine/actions.h"
#include "engine/loader.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "runtime/art_loader.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "tests/app/app_fixture.h"
#include "tests/engine/engine_fixture.h"

namespace app {
namespace {

using test::AppRun;

// Every key of the table has a one-frame room clip on the game frame of the shipped main
// timeline, named after it, and a room script registered under its class name.
TEST(WorldHooks, EverySceneHasItsOneFrameRoomAndItsScript) {
  AppRun run;
  const rt::Symbol* main = run.player.FindSymbol(kMainTimelineClass);
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(SceneTable().size(), 33u);
  EXPECT_EQ(SceneTable().front().Key, std::string("CUARTO_DORMITORIO"));
  EXPECT_EQ(SceneTable().back().Key, std::string("CUARTO_MANUAL"));
  EXPECT_EQ(RoomClipName("CUARTO_PREVIO_TROLL"), "mcCuartoPrevioTroll");
  for (const SceneRow& row : SceneTable()) {
    const std::string key = row.Key;
    auto place = std::find_if(main->Children.begin(), main->Children.end(),
                              [&](const rt::Placement& p) { return p.Name == RoomClipName(key); });
    ASSERT_NE(place, main->Children.end()) << key;
    EXPECT_TRUE(place->Frames.Contains(7)) << key;
    const rt::Symbol* room = run.player.FindSymbol(place->Symbol);
    ASSERT_NE(room, nullptr) << key;
    EXPECT_EQ(room->TotalFrames, 1) << key;
    const bool ground = std::any_of(room->Children.begin(), room->Children.end(),
                                    [](const rt::Placement& p) { return p.Name == "mcWalkRange"; });
    // The legend's, the crafting screen's and the manual's ground has no walkable cell, but
    // it is there.
    EXPECT_TRUE(ground) << key;
    EXPECT_NE(run.player.FindScriptClass(eng::RoomScriptClassName(key)), nullptr) << key;
    const bool silent = key == "CUARTO_LEYENDA" || key == "CUARTO_MAPA";
    EXPECT_EQ(std::string(row.Ambient), silent ? "" : "fondo_celda") << key;
  }
}

TEST(WorldHooks, TheGameLoadsTheScenesInOrderAndStartsInTheBedroom) {
  AppRun run;
  ASSERT_TRUE(run.ToPlay());
  eng::Engine& e = run.app->Engine;
  ASSERT_EQ(e.nScenes, 33);
  for (int k = 1; k <= e.nScenes; ++k) {
    EXPECT_EQ(e.Scenes[k]->Name, SceneTable()[k - 1].Key);
    EXPECT_EQ(e.Scenes[k]->AmbientalSound, SceneTable()[k - 1].Ambient);
  }
  EXPECT_EQ(e.curScene->Name, "CUARTO_DORMITORIO");
  EXPECT_EQ(e.StartSceneName, "CUARTO_DORMITORIO");
  eng::MovieCharacter* student = eng::FindMovieCharacter(e, "mcEstudiante");
  ASSERT_NE(student, nullptr);
  EXPECT_TRUE(student->StartCharacter);
  EXPECT_EQ(e.curScene->Personaje->Name, "mcEstudiante");
  EXPECT_NE(eng::FindItem(e, "ESTUDIANTE_CUARTO_DORMITORIO"), nullptr);
  // Each room's ground walks the current character on a tap; where nobody walks it has no
  // walkable cell.
  eng::SceneItem* ground = eng::FindItem(e, "TERRENOCUARTOGUSANO");
  ASSERT_NE(ground, nullptr);
  ASSERT_NE(ground->MouseFriend, nullptr);
  EXPECT_EQ(ground->MouseFriend->StartTask->Type, "WALK");
  EXPECT_NE(eng::FindItem(e, "TERRENOCUARTOCRAFTING"), nullptr);
  EXPECT_NE(eng::FindItem(e, "MOUSECUARTOCRAFTING"), nullptr);
  EXPECT_FALSE(run.LoggedStart("FATAL"));
  EXPECT_FALSE(run.LoggedStart("ERROR!!!"));
}

// Tiny rooms of four characters of the table, besides the student's start room.
struct Characters : ::testing::Test {
  rt::Player player;
  eng::test::World w{player};
  eng::Engine& e = w.engine;

  Characters() {
    using eng::test::AddSymbol;
    using eng::test::Kid;
    using eng::test::KidAt;
    AddSymbol(player, "Hair", 1);
    AddSymbol(player, "KorvoHead", 2, {Kid("mcPeloNormal", "Hair"), Kid("mcPeloTrinche", "Hair")},
              10, {{"Normal", 1}, {"Triste", 2}});
    const std::vector<rt::Label> poses = {
        {"Stand_Front", 1}, {"Stand_Back", 2}, {"Stand_Lateral", 3}, {"Poste", 4},
        {"Walk_Front", 5},  {"Walk_Back", 6},  {"Walk_Lateral", 7}};
    AddSymbol(player, "Walker", 7,
              {Kid("mcBlock", "Blank"), Kid("mcGraph", "Blank"), Kid("mcCabeza", "Head")}, 10,
              poses);
    AddSymbol(player, "Korvo", 7,
              {Kid("mcBlock", "Blank"), Kid("mcGraph", "Blank"), Kid("mcCabeza", "KorvoHead")}, 10,
              poses);
    w.AddRoom("CUARTO_DORMITORIO", 0, {KidAt("mcEstudiante", "Walker", 100, 100)});
    w.AddRoom(
        "CUARTO_GANGSTER", 0,
        {KidAt("mcGangster", "Walker", 10, 10), KidAt("mcGuiaGangsterInicio", "Blank", 320, 210)});
    w.AddRoom("CUARTO_ARANA", 0, {KidAt("mcArana", "Walker", 50, 50)});
    w.AddRoom("CUARTO_GANADORA", 0, {KidAt("mcKorvo", "Korvo", 60, 60)});
    for (auto [key, clip] : {std::pair{"CUARTO_DORMITORIO", "mcEstudiante"},
                             {"CUARTO_GANGSTER", "mcGangster"},
                             {"CUARTO_ARANA", "mcArana"},
                             {"CUARTO_GANADORA", "mcKorvo"}}) {
      std::string k = key, c = clip;
      player.RegisterScriptClass(eng::RoomScriptClassName(k), [this, k, c] {
        e.curScene = eng::FindScene(e, k);
        eng::AddItem(e, "mcWalkRange", "Terreno" + eng::ToCamelCase(k), "T");
        eng::AddItem(e, c, c.substr(2) + "_" + k, "W");
      });
    }
    w.main.RegisterScenes = [this] { RegisterScenes(e); };
    w.main.InitCharacters = [this] { InitCharacters(e); };
    w.Start();
    w.RunUntilPlaying();
  }
  rt::Clip* Clip(const char* room, const char* clip) {
    return w.root->ChildByName(room)->ChildByName(clip)->AsClip();
  }
};

TEST_F(Characters, TheTableSetsTheStartSceneSideAndPose) {
  ASSERT_EQ(e.GameState, eng::Engine::GAME_PLAYING);
  EXPECT_EQ(e.curScene->Name, "CUARTO_DORMITORIO");
  // The scenes without their room clip are refused with the registration's line.
  EXPECT_EQ(e.nScenes, 4);
  EXPECT_TRUE(
      w.Logged("ERROR!!!: no se encontro el movie :mcCuartoLeyenda para  LA ESCENA "
               ":CUARTO_LEYENDA"));
  // The gangster stands on his "Poste" frame at his start marker.
  rt::Clip* gangster = Clip("mcCuartoGangster", "mcGangster");
  EXPECT_EQ(gangster->CurrentLabel(), "Poste");
  EXPECT_EQ(gangster->X, 320);
  EXPECT_EQ(gangster->Y, 210);
  eng::MovieCharacter* g = eng::FindMovieCharacter(e, "mcGangster");
  EXPECT_EQ(g->StartScene, "CUARTO_GANGSTER");
  EXPECT_FALSE(g->StartCharacter);
  // The spider's side art faces right, and it starts facing left: mirrored.
  eng::MovieCharacter* spider = eng::FindMovieCharacter(e, "mcArana");
  EXPECT_EQ(spider->LateralSide, "RIGHT");
  EXPECT_EQ(spider->Position, "LEFT");
  EXPECT_LT(Clip("mcCuartoArana", "mcArana")->ScaleX, 0);
  EXPECT_TRUE(eng::FindMovieCharacter(e, "mcEstudiante")->StartCharacter);
  EXPECT_FALSE(w.LoggedStart("FATAL"));
}

TEST_F(Characters, KorvosHairFollowsTheTwoActions) {
  eng::MovieCharacter* korvo = eng::FindMovieCharacter(e, "mcKorvo");
  ASSERT_NE(korvo, nullptr);
  // The head set and the badge; the parts whose clips he lacks are ignored when applied.
  EXPECT_EQ(korvo->nDisfraces, 7);
  rt::Node* head = Clip("mcCuartoGanadora", "mcKorvo")->ChildByName("mcCabeza");
  rt::Node* normal = head->ChildByName("mcPeloNormal");
  rt::Node* trinche = head->ChildByName("mcPeloTrinche");
  eng::RefreshDisfraces(e, "TEST", true);
  EXPECT_TRUE(normal->Visible);
  EXPECT_FALSE(trinche->Visible);
  // Outside the current scene the parts are applied at the next full refresh.
  eng::AddAction(e, "PELO_TRINCHE");
  eng::RefreshDisfraces(e, "TEST", true);
  EXPECT_FALSE(normal->Visible);
  EXPECT_TRUE(trinche->Visible);
  eng::AddAction(e, "SIN_PELO");
  eng::RefreshDisfraces(e, "TEST", true);
  EXPECT_FALSE(normal->Visible);
  EXPECT_FALSE(trinche->Visible);
}

}  // namespace
}  // namespace app
