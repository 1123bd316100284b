// The duck room and the antagonist's room in the shipped game: the antagonist's strike for
// every heart count (input always released, whichever branch), the fight set-up launched
// once by the intro, the owner filter across the change of character into the block world,
// the chimney trap's fire arrow, and the places the figure and the antagonist are sent to
// lying on the walkable ground; the duck room's bird apart from the antechamber's.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "tests/rooms/walk_places.h"
#include "ui/inventario.h"

namespace rooms {
namespace {

using app::test::AppRun;

// A game started in `room` from its test start, with no flow left.
struct Room {
  AppRun run;
  eng::Engine& e = run.app->Engine;

  bool Start(const char* room) {
    rt::ApplyStartScene(*run.app, room);
    run.Launch();
    if (!run.launched) return false;
    rt::EnterStartScene(*run.app);
    return run.Playing() && run.RunUntil([this] { return Calm(); }, 600);
  }
  bool Calm() const { return !e.curFlowFriend && !e.FriendToLunch; }
  void Run(const char* holder, const char* flow) {
    eng::SceneItem* item = eng::FindItem(e, holder);
    ASSERT_NE(item, nullptr);
    eng::Friend* f = eng::FindFriend(*item, flow);
    ASSERT_NE(f, nullptr) << flow;
    eng::StartFlow(e, f);
  }
  std::string Hearts() { return eng::GetDynamicVar(e, "CORAZONES_ZANDRO").value_or("(none)"); }
  std::string Scene() const { return e.curScene ? e.curScene->Name : ""; }
  // How often the log says the task began.
  int Began(const std::string& task) const {
    const std::string line = "Empieza la tarea:  " + task + " de Tipo";
    return static_cast<int>(
        std::count_if(run.log.begin(), run.log.end(),
                      [&](const std::string& l) { return l.find(line) != std::string::npos; }));
  }
  // The objects the bar shows, in box order.
  std::vector<std::string> Shown() const {
    std::vector<std::string> ids;
    for (const eng::Inventario::Box& box : e.Inventory->Boxes)
      if (box.Item) ids.push_back(box.Item->ID);
    return ids;
  }
};

struct StrikeCase {
  const char* Name;
  const char* Hearts;
  bool Survives;
};

void PrintTo(const StrikeCase& c, std::ostream* os) {
  *os << c.Name;
}

class Strike : public ::testing::TestWithParam<StrikeCase> {};

// The strike as the fight's input lock leaves it: walking and the room blocked, the bar
// hidden. Every count ends in one of the two branches, and neither keeps input locked for
// good: the survival shows the bar with the countdown armed, the death resets into the spider
// room with every lock cleared.
TEST_P(Strike, EveryHeartCountEndsInABranchThatReleasesInput) {
  const StrikeCase& c = GetParam();
  Room room;
  ASSERT_TRUE(room.Start("CUARTO_SKARVOL"));
  ASSERT_EQ(room.Hearts(), "1");  // the test start's 5, after the first strike
  eng::AddAction(room.e, "DESACTIVA_TIMER_SKARVOL");
  ASSERT_TRUE(
      room.run.RunUntil([&] { return !eng::HasAction(room.e, "DESACTIVA_TIMER_SKARVOL"); }, 5));
  // The spider room's heart decides the hearts a death gives back: 4 dies without it.
  const bool heart = std::string(c.Hearts) != "4";
  if (!heart) eng::RemoveAction(room.e, "AGARRO_CORAZON");
  eng::SetDynamicVar(room.e, "CORAZONES_ZANDRO", std::string(c.Hearts));
  room.e.WalkBlocked = room.e.MenuSceneBlocked = true;
  room.Run("DELAY_CUARTO_SKARVOL", "DELAY_CUARTO_SKARVOL_ATACA");
  // A death ends behind the lose screen, which waits for the player.
  ASSERT_TRUE(room.run.RunUntil(
      [&] { return room.Calm() || (!c.Survives && room.Scene() == "CUARTO_ARANA"); }, 600));
  if (c.Survives) {
    EXPECT_EQ(room.Scene(), "CUARTO_SKARVOL");
    EXPECT_EQ(room.Hearts(), "1");
    EXPECT_TRUE(room.e.Inventory->Visible);
    EXPECT_FALSE(room.e.InventoryBlocked);
    EXPECT_TRUE(room.run.RunUntil([&] { return room.run.Node("mcTimer2")->Visible; }, 5));
  } else {
    EXPECT_EQ(room.Scene(), "CUARTO_ARANA");
    EXPECT_EQ(room.Hearts(), heart ? "5" : "4");
    EXPECT_EQ(room.run.Clip("mcCuartoArana.mcLifeBarArana.mcGraph")->CurrentLabel(),
              heart ? "C5" : "C4");
    EXPECT_TRUE(
        room.run.RunUntil([&] { return !room.e.WalkBlocked && !room.e.MenuSceneBlocked; }, 30));
    EXPECT_FALSE(room.e.InventoryBlocked);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hearts, Strike,
    ::testing::Values(StrikeCase{"One", "1", false}, StrikeCase{"Two", "2", false},
                      StrikeCase{"Three", "3", false}, StrikeCase{"Four", "4", false},
                      StrikeCase{"Five", "5", true}, StrikeCase{"Six", "6", true},
                      StrikeCase{"NoNumber", "cinco", false}),
    [](const ::testing::TestParamInfo<StrikeCase>& info) { return std::string(info.param.Name); });

// The intro without the hearts assigned (another room's test start) gives the room's 5 and
// launches the fight set-up once; after the defeat it launches none.
TEST(AntagonistIntro, LaunchesTheFightSetUpOnceAndNeverAfterTheDefeat) {
  Room room;
  ASSERT_TRUE(room.Start("CUARTO_SKARVOL"));
  eng::AddAction(room.e, "DESACTIVA_TIMER_SKARVOL");
  eng::RemoveAction(room.e, "ASIGNO_CORAZONES");
  room.run.log.clear();
  room.Run("DELAY_CUARTO_SKARVOL", "DELAY_CUARTO_SKARVOL_INTRO");
  ASSERT_TRUE(room.run.RunUntil([&] { return room.Calm(); }, 600));
  EXPECT_EQ(room.Began("DUMMY_2"), 1);
  EXPECT_EQ(room.Began("A_CUARTO_SKARVOL_2"), 1);
  EXPECT_EQ(room.Began("CAMINAR_SKARVOL_ATACA_SKARVOL"), 1);
  EXPECT_TRUE(eng::HasAction(room.e, "ASIGNO_CORAZONES"));
  EXPECT_EQ(room.Hearts(), "1");  // 5 by the room's default, then the strike

  eng::AddAction(room.e, "DESACTIVA_TIMER_SKARVOL");
  eng::RemoveAction(room.e, "ASIGNO_CORAZONES");
  eng::AddAction(room.e, "DERROTO_SKARVOL");
  room.run.log.clear();
  room.Run("DELAY_CUARTO_SKARVOL", "DELAY_CUARTO_SKARVOL_INTRO");
  ASSERT_TRUE(room.run.RunUntil([&] { return room.Calm(); }, 600));
  EXPECT_EQ(room.Began("DUMMY_2"), 0);
  EXPECT_EQ(room.Began("A_CUARTO_SKARVOL"), 1);
  EXPECT_EQ(room.Hearts(), "5");
}

// Into the block world from a room of the protagonist: the figure becomes current and the
// bar shows its objects only, the protagonist's staying held but unseen.
TEST(DuckRoom, TheOwnerFilterShowsOnlyTheFiguresObjectsAfterTheChange) {
  Room room;
  ASSERT_TRUE(room.Start("CUARTO_PREVIO_KORVO"));
  eng::SceneItem* korvos = eng::FindItem(room.e, "LENTES_POLICIA");
  ASSERT_NE(korvos, nullptr);
  room.e.Inventory->AddItem(room.e, *korvos);
  const std::vector<std::string> protagonists = room.Shown();
  ASSERT_EQ(std::count(protagonists.begin(), protagonists.end(), korvos->ID), 1);
  room.Run("DELAY_CUARTO_PATO", "DELAY_CUARTO_PATO_INTRO");
  ASSERT_TRUE(room.run.RunUntil([&] { return room.Calm(); }, 600));
  EXPECT_EQ(room.Scene(), "CUARTO_PATO");
  ASSERT_NE(room.e.curScene->Personaje, nullptr);
  EXPECT_EQ(room.e.curScene->Personaje->Name, "mcSkin");
  EXPECT_TRUE(room.e.Inventory->DisplayOwner);
  const std::vector<std::string> shown = room.Shown();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "LIBRO_048"), 1);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "CRAFTING_TABLE"), 1);
  for (const std::string& id : protagonists) {
    EXPECT_EQ(std::count(shown.begin(), shown.end(), id), 0) << id;
    EXPECT_TRUE(eng::FindItem(room.e, id)->InInventory) << id;
  }
  EXPECT_EQ(room.Hearts(), "4");
}

// The block world's two birds are two kinds: the duck room's a duck-goose, the dragon
// antechamber's a duck-hen, each in the seven languages.
TEST(DuckRoom, ItsBirdIsADuckGooseAndTheAntechambersADuckHen) {
  AppRun run;
  ASSERT_TRUE(run.ToPlay());
  struct Bird {
    const char* Id;
    std::vector<std::string> Caption;  // es, en, pt, fr, de, it, ru
  };
  const Bird birds[] = {
      {"PATO_GALLINA",
       {"Pato-ganso", "Duck-goose", "Pato-ganso", "Canard-oie", "Entengans", "Anatra-oca",
        "Утка-гусь"}},
      {"PATO_GALLINA2",
       {"Pato-gallina", "Duck-hen", "Pato-galinha", "Canard-poule", "Entenhuhn", "Anatra-gallina",
        "Утка-курица"}},
  };
  for (const Bird& bird : birds) {
    const eng::SceneItem* item = eng::FindItem(run.app->Engine, bird.Id);
    ASSERT_NE(item, nullptr) << bird.Id;
    ASSERT_EQ(item->Messages.size(), bird.Caption.size() + 1) << bird.Id;
    for (size_t k = 0; k < bird.Caption.size(); ++k)
      EXPECT_EQ(item->Messages[k + 1], bird.Caption[k]) << bird.Id << " language " << k + 1;
  }
}

// The block world's objects whose room events are disabled still answer from their boxes:
// a press on the box runs the object's own inventory flow or lifts it for a drag. Only an
// object's own mouse block refuses it there.
TEST(DuckRoom, ObjectsWithTheirEventsDisabledWorkFromTheirBoxes) {
  for (const char* id : {"MEDALLON_024", "BLOQUE_MADERA_002", "VARILLA_MADERA_005",
                         "CRAFTING_TABLE", "HORNO_007", "CORAZON_047", "LIBRO_048"}) {
    SCOPED_TRACE(id);
    Room room;  // each from a fresh start: the table's flow opens its screen
    ASSERT_TRUE(room.Start("CUARTO_PATO"));
    eng::Inventario& inv = *room.e.Inventory;
    eng::SceneItem* item = eng::FindItem(room.e, id);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->EventsDisabled);
    if (!item->InInventory) inv.AddItem(room.e, *item);
    const int box = inv.FindBox(*item);
    ASSERT_GE(box, 0);
    rt::Node* fondo = inv.Boxes[static_cast<size_t>(box)].Fondo;
    ASSERT_NE(fondo, nullptr);
    const auto press = [&] { room.run.Press(fondo); };
    // Its own mouse block is the one refusal.
    item->MouseBlocked = true;
    press();
    EXPECT_FALSE(inv.Dragging);
    EXPECT_TRUE(room.Calm());
    item->MouseBlocked = false;
    press();
    if (item->InventoryFriend) {
      EXPECT_TRUE(room.e.curFlowFriend == item->InventoryFriend ||
                  room.e.FriendToLunch == item->InventoryFriend);
      ASSERT_TRUE(room.run.RunUntil([&] { return room.Calm(); }, 600));
    } else {
      EXPECT_TRUE(inv.Dragging);
      EXPECT_EQ(inv.ItemDragged, item);
      eng::CancelDrag(room.e);
    }
    ASSERT_FALSE(inv.Dragging);
  }
}

// The fire arrow into the chimney with the bow: not enough wood until the third rod, then
// the trap is ready and the arrow used up; once ready, the arrow is no longer needed.
TEST(AntagonistChimney, TheFireArrowSetsTheTrapOnlyAfterTheThirdRod) {
  Room room;
  ASSERT_TRUE(room.Start("CUARTO_PATO"));
  for (const char* a : {"VENTANA_SKARVOL", "TIENE_ARCO", "LANZO_IMAN_SKARVOL", "LANZO_VARILLA1"})
    eng::AddAction(room.e, a);
  room.run.log.clear();
  room.Run("AUX_CHIMENEA", "FLECHA_FUEGO_039");
  ASSERT_TRUE(room.run.RunUntil([&] { return room.Calm(); }, 600));
  EXPECT_EQ(room.Began("COMENTA_MADERA"), 1);
  EXPECT_FALSE(eng::HasAction(room.e, "ARMO_TRAMPA_SKARVOL"));

  eng::AddAction(room.e, "LANZO_VARILLA2");
  eng::AddAction(room.e, "LANZO_VARILLA3");
  room.Run("AUX_CHIMENEA", "FLECHA_FUEGO_039");
  ASSERT_TRUE(room.run.RunUntil([&] { return room.Calm(); }, 600));
  EXPECT_TRUE(eng::HasAction(room.e, "ARMO_TRAMPA_SKARVOL"));
  const eng::SceneItem* arrow = eng::FindItem(room.e, "FLECHA_FUEGO_039");
  ASSERT_NE(arrow, nullptr);
  EXPECT_FALSE(arrow->InInventory && !arrow->Used);
  EXPECT_EQ(room.run.Clip("mcCuartoSkarvol.mcVentanaSkarvol.mcGraph")->CurrentLabel(), "Zandro");

  room.run.log.clear();
  room.Run("AUX_CHIMENEA", "FLECHA_FUEGO_039");
  ASSERT_TRUE(room.run.RunUntil([&] { return room.Calm(); }, 600));
  EXPECT_EQ(room.Began("COMENTA_LISTA"), 1);
}

struct Places {
  const char* Room;
  std::vector<std::string> Clips;
};

void PrintTo(const Places& p, std::ostream* os) {
  *os << p.Room;
}

class DuckSkarvolPlaces : public ::testing::TestWithParam<Places> {};

TEST_P(DuckSkarvolPlaces, LieOnOneWalkableRegion) {
  AppRun run;
  ASSERT_TRUE(run.ToPlay());
  const eng::GameScene* scene = eng::FindScene(run.app->Engine, GetParam().Room);
  ASSERT_NE(scene, nullptr);
  test::ExpectOnOneWalkableRegion(*scene, GetParam().Clips, "");
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, DuckSkarvolPlaces,
    ::testing::Values(Places{"CUARTO_PATO",
                             {"mcSkin", "mcGuiaStart", "mcFlechaIzquierda.mcTarget",
                              "mcFlechaDerecha.mcTarget", "mcArbol1.mcTarget", "mcArbol3.mcTarget",
                              "mcCerebro.mcTarget", "mcPatoGallina.mcTarget", "mcOveja.mcTarget"}},
                      Places{"CUARTO_SKARVOL",
                             {"mcSkin", "mcGuiaInicio", "mcGuiaAtacaSkarvol", "mcGuiaInicioSkarvol",
                              "mcGuiaColocaPiedra", "mcFlechaIzquierda.mcTarget",
                              "mcBaulSkarvol.mcTarget", "mcLlaveNaranja.mcTarget",
                              "mcPortalSkarvol.mcTarget"}}),
    [](const ::testing::TestParamInfo<Places>& info) { return std::string(info.param.Room); });

// The dragon antechamber's, and the creature's way out of the cart in the dragon room.
INSTANTIATE_TEST_SUITE_P(
    DragonAnte, DuckSkarvolPlaces,
    ::testing::Values(
        Places{"CUARTO_PREVIO_DRAGON",
               {"mcSkin", "mcGuiaStart", "mcGuiaInicioQuorrix", "mcGuiaFuente", "mcGuiaDejaRiel",
                "mcGuiaDejaCarrito", "mcGuiaEchaAguaCarrito", "mcArbol2.mcTarget",
                "mcPatoGallina2.mcTarget", "mcFlechaDerecha.mcTarget"}},
        Places{"CUARTO_DRAGON", {"mcGuiaQuorrixInicio", "mcGuiaSaleCarrito", "mcGuiaSaleQuorrix"}}),
    [](const ::testing::TestParamInfo<Places>& info) { return std::string(info.param.Room); });

}  // namespace
}  // namespace rooms
