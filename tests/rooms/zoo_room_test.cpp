// The zoo made the start scene: its items in their order, the disabled ones that still take
// drops, the clips hidden at load, the giraffe rule that orders the room front to back around
// the protagonist, the ground that walks only on the side of the cage he is on, each object
// flow's refusals in the order its own tests give, and the cage floor as a walk region of
// its own that no walk leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "scene/depth_sort.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/sort_rule.h"
#include "scene/walk_grid.h"
#include "tests/app/app_fixture.h"
#include "tests/rooms/walk_places.h"
#include "tools/script/app_readers.h"
#include "ui/inventario.h"
#include "ui/release.h"

namespace rooms {
namespace {

using app::test::AppRun;

// A game started in the zoo, as the scripted player's `start CUARTO_ZOO` starts it, with the
// test start's objects in the inventory.
struct Zoo {
  AppRun run;
  eng::Engine* e = nullptr;
  eng::GameScene* scene = nullptr;

  bool Start() {
    rt::ApplyStartScene(*run.app, "CUARTO_ZOO");
    run.Launch();
    if (!run.launched) return false;
    rt::EnterStartScene(*run.app);
    e = &run.app->Engine;
    if (!run.Playing() || !Settle()) return false;
    scene = e->curScene;
    return scene && scene->Name == "CUARTO_ZOO";
  }
  bool Settle(int frames = 3000) {
    return run.RunUntil([this] { return !e->curFlowFriend && !e->FriendToLunch; }, frames);
  }
  eng::SceneItem* Item(const std::string& id) { return eng::FindItem(*e, id); }
  rt::Node* Korvo() { return scene->Personaje; }
  rt::Node* Clip(const std::string& path) { return scene->Movie->FindPath(path); }
  // The protagonist standing on a clip of the room.
  void StandOn(const std::string& path) {
    const rt::Node* at = Clip(path);
    ASSERT_NE(at, nullptr) << path;
    Korvo()->X = at->X;
    Korvo()->Y = at->Y;
  }
  // A tap on an item, or `object` dropped on it, handed to its flow as the engine hands a
  // release over.
  void Release(const std::string& target, const std::string& object = "") {
    eng::SceneItem* t = Item(target);
    ASSERT_NE(t, nullptr) << target;
    const std::string trigger = object.empty() ? scene->MouseItem->ID : object;
    eng::Friend* flow = eng::FindFriend(*t, trigger);
    ASSERT_NE(flow, nullptr) << target << " has no flow for " << trigger;
    eng::SceneItem* source = object.empty() ? scene->MouseItem : Item(object);
    eng::ProcessRelease(*e, source, t, flow, object.empty());
  }
  // A tap on the ground at a point of the room clip.
  void TapGround(rt::Point p) {
    const rt::Point stage = scene->Movie->LocalToGlobal(p);
    e->ReleaseXMouse = stage.X;
    e->ReleaseYMouse = stage.Y;
    Release("TERRENOCUARTOZOO");
  }
};

std::vector<std::string> ThingIds(const eng::GameScene& scene) {
  std::vector<std::string> ids;
  for (int k = 1; k <= scene.nItems; ++k) ids.push_back(scene.Items[static_cast<size_t>(k)]->ID);
  return ids;
}

TEST(ZooRoom, TheItemsComeInTheirTablesOrderTheDisabledOnesTakingDropsButNoTaps) {
  Zoo zoo;
  ASSERT_TRUE(zoo.Start());
  const eng::GameScene& scene = *zoo.scene;
  EXPECT_EQ(scene.ProximityPercent, 65);
  EXPECT_TRUE(scene.MultiCharacterScene);
  const std::vector<std::string> expected = {"SCENE_START",
                                             "DELAY_CUARTO_ZOO",
                                             "INVENTORYCUARTOZOO",
                                             "MOUSECUARTOZOO",
                                             "TERRENOCUARTOZOO",
                                             "KORVO_CUARTO_ZOO",
                                             "ELEFANTE",
                                             "INFLABLE_ZOO",
                                             "COCODRILO",
                                             "BEBEDERO",
                                             "JIRAFA",
                                             "POSTE_CAJA",
                                             "MALLA_LEON",
                                             "LEON",
                                             "VALLA_DETRAS_LEON",
                                             "AUX_ELEFANTE",
                                             "AUX_JIRAFA",
                                             "FLECHA_SUBE_JIRAFA",
                                             "AUX_BANCA_JIRAFA",
                                             "FLECHA_BAJA_BANCA_JIRAFA",
                                             "PLATANO_MONO",
                                             "AUX_LEON",
                                             "AUX_HIERBA_JIRAFA",
                                             "AUX_CAJA_LUZ",
                                             "FLECHA_ENTRA_LEON",
                                             "MONITO",
                                             "AUX_BALDE",
                                             "AUX_PUERTA_LEON",
                                             "FLECHA_SALE_LEON",
                                             "SANDIA",
                                             "BOTON_ZANDRO_ZOO",
                                             "FLECHA_ABAJO_CUARTO_ZOO"};
  EXPECT_EQ(ThingIds(scene), expected);

  // The disabled ones, with the objects each still takes through its drop area.
  struct Disabled {
    const char* Id;
    std::vector<std::string> Drops;
  };
  const Disabled disabled[] = {{"ELEFANTE", {"BALDE_INV"}},
                               {"INFLABLE_ZOO", {}},
                               {"COCODRILO", {}},
                               {"BEBEDERO", {"PLATANO_MONO"}},
                               {"JIRAFA", {"BANCA_INV"}},
                               {"POSTE_CAJA", {}},
                               {"MALLA_LEON", {}},
                               {"LEON", {}},
                               {"VALLA_DETRAS_LEON", {}},
                               {"PLATANO_MONO", {}},
                               {"AUX_HIERBA_JIRAFA", {"HIERBA"}},
                               {"AUX_BALDE", {"BALDE_INV", "INFLABLE_INV"}},
                               {"AUX_PUERTA_LEON", {"HONDA"}}};
  for (const std::string& id : std::vector<std::string>(expected.begin() + 6, expected.end())) {
    const eng::SceneItem* item = zoo.Item(id);
    ASSERT_NE(item, nullptr) << id;
    const auto row = std::find_if(std::begin(disabled), std::end(disabled),
                                  [&](const Disabled& d) { return id == d.Id; });
    EXPECT_EQ(item->EventsDisabled, row != std::end(disabled)) << id;
    if (row == std::end(disabled)) continue;
    for (const std::string& drop : row->Drops) {
      EXPECT_NE(eng::FindFriend(*item, drop), nullptr) << id << " takes " << drop;
      EXPECT_NE(item->mc->ChildByName("mcDrag"), nullptr) << id;
    }
  }

  // Only the animals' zones and the banana have a caption.
  for (const char* id : {"AUX_ELEFANTE", "AUX_JIRAFA", "AUX_LEON", "PLATANO_MONO"}) {
    ASSERT_EQ(zoo.Item(id)->Messages.size(), 8u) << id;
    for (size_t k = 1; k < 8; ++k) EXPECT_FALSE(zoo.Item(id)->Messages[k].empty()) << id << k;
  }
  for (const char* id : {"ELEFANTE", "MONITO", "SANDIA", "AUX_CAJA_LUZ", "FLECHA_ENTRA_LEON"})
    EXPECT_EQ(eng::CurrentMessage(*zoo.e, *zoo.Item(id)), "") << id;
}

TEST(ZooRoom, FiveClipsAreHiddenAtLoadAndTheRestShow) {
  Zoo zoo;
  ASSERT_TRUE(zoo.Start());
  const std::vector<std::string> hidden = {"mcInflableZoo", "mcFlechaSubeJirafa",
                                           "mcAuxBancaJirafa", "mcFlechaBajaBancaJirafa",
                                           "mcFlechaSaleLeon"};
  for (int k = 1; k <= zoo.scene->nItems; ++k) {
    const eng::SceneItem* item = zoo.scene->Items[static_cast<size_t>(k)];
    // The banana's clip is off the stage and, held since the test start, hidden.
    if (!item->mc || item->Tipo == "T" || item->InInventory) continue;
    const bool shouldHide = std::find(hidden.begin(), hidden.end(), item->mc->Name) != hidden.end();
    EXPECT_EQ(item->mc->Visible, !shouldHide) << item->ID;
  }
}

// The giraffe rule is the room's main rule: for every two neighbours of it, with the
// protagonist standing in front of the second and not of the first, he is drawn between
// them, and the two keep their order whichever of them stands lower on the floor.
TEST(ZooRoom, TheGiraffeRuleOrdersEveryNeighbourPairAroundTheProtagonist) {
  Zoo zoo;
  ASSERT_TRUE(zoo.Start());
  eng::GameScene& scene = *zoo.scene;
  ASSERT_GE(scene.nSortRules, 1);
  const eng::DepthSortRule* rule = scene.SortRules[1];
  ASSERT_EQ(rule, scene.MainSortRule);
  EXPECT_EQ(rule->Name, "RULE_JIRAFA");
  const std::vector<std::string> order = {"FLECHA_BAJA_BANCA_JIRAFA",
                                          "FLECHA_SUBE_JIRAFA",
                                          "AUX_BANCA_JIRAFA",
                                          "AUX_JIRAFA",
                                          "JIRAFA",
                                          "AUX_CAJA_LUZ",
                                          "AUX_HIERBA_JIRAFA",
                                          "POSTE_CAJA",
                                          "AUX_ELEFANTE",
                                          "ELEFANTE",
                                          "BEBEDERO",
                                          "MALLA_LEON",
                                          "SANDIA",
                                          "FLECHA_ENTRA_LEON",
                                          "FLECHA_SALE_LEON",
                                          "INFLABLE_ZOO",
                                          "AUX_LEON",
                                          "LEON",
                                          "VALLA_DETRAS_LEON",
                                          "COCODRILO",
                                          "MONITO"};
  ASSERT_EQ(rule->nItems, static_cast<int>(order.size()));
  std::vector<eng::SceneItem*> items;
  for (int k = 1; k <= rule->nItems; ++k) {
    items.push_back(rule->Items[static_cast<size_t>(k)]);
    EXPECT_EQ(items.back()->ID, order[static_cast<size_t>(k - 1)]);
    items.back()->mc->Visible = true;
  }
  rt::Node* room = scene.Movie;
  rt::Node* korvo = zoo.Korvo();
  for (size_t k = 0; k + 1 < items.size(); ++k) {
    eng::SceneItem& front = *items[k];
    eng::SceneItem& back = *items[k + 1];
    SCOPED_TRACE(front.ID + " before " + back.ID);
    // In front of every item from the second on, behind the first and those before it.
    for (size_t m = 0; m < items.size(); ++m) {
      items[m]->nFrontBlocks = 1;
      items[m]->Front_yMin = m <= k ? 1e9 : -1e9;
    }
    const double frontY = front.mc->Y, backY = back.mc->Y;
    for (bool swapped : {false, true}) {
      front.mc->Y = swapped ? backY : frontY;
      back.mc->Y = swapped ? frontY : backY;
      eng::ProcessVisibility(*zoo.e);
      EXPECT_GT(room->ChildIndex(front.mc), room->ChildIndex(korvo)) << "swapped " << swapped;
      EXPECT_GT(room->ChildIndex(korvo), room->ChildIndex(back.mc)) << "swapped " << swapped;
    }
    front.mc->Y = frontY;
    back.mc->Y = backY;
  }
}

struct GroundCase {
  const char* Name;
  bool Inside;      // ENTRO_JAULA_LEON, and standing in the cage
  rt::Point Point;  // in the room clip
  bool Walks;
};

void PrintTo(const GroundCase& c, std::ostream* os) {
  *os << c.Name;
}

class ZooGround : public ::testing::TestWithParam<GroundCase> {};

// Outside the cage the lion's grass takes no walk; inside only the grass does; a refused tap
// says nothing. The ground's own decision refuses, before any walk starts, whatever the walk
// grid would let a walk reach.
TEST_P(ZooGround, WalksOnlyOnTheSideOfTheCageHeIsOn) {
  Zoo zoo;
  ASSERT_TRUE(zoo.Start());
  const GroundCase& c = GetParam();
  zoo.StandOn(c.Inside ? "mcGuiaAterrizaLeon" : "mcGuiaHonda");
  if (c.Inside) eng::AddAction(*zoo.e, "ENTRO_JAULA_LEON");
  const rt::Point from{zoo.Korvo()->X, zoo.Korvo()->Y};
  eng::Friend* ground = eng::FindFriend(*zoo.Item("TERRENOCUARTOZOO"), zoo.scene->MouseItem->ID);
  ASSERT_NE(ground, nullptr);
  EXPECT_NE(ground->FindTask("DECIDE_PASTO_LEON"), nullptr);
  const eng::Task* walk = ground->FindTask("CAMINAR");
  ASSERT_NE(walk, nullptr);
  zoo.TapGround(c.Point);
  EXPECT_EQ(walk->State != 0, c.Walks);
  zoo.run.Frames(10);
  const bool moved = zoo.Korvo()->X != from.X || zoo.Korvo()->Y != from.Y;
  EXPECT_EQ(moved, c.Walks);
  EXPECT_EQ(zoo.e->PanelTask, nullptr);
  ASSERT_TRUE(zoo.Settle());
}

INSTANTIATE_TEST_SUITE_P(
    Taps, ZooGround,
    ::testing::Values(GroundCase{"OutsideOnTheFloor", false, {300, 360}, true},
                      GroundCase{"OutsideOnTheLionsGrass", false, {700, 380}, false},
                      GroundCase{"InsideOnTheLionsGrass", true, {700, 380}, true},
                      GroundCase{"InsideOnTheFloor", true, {300, 360}, false}),
    [](const ::testing::TestParamInfo<GroundCase>& info) { return std::string(info.param.Name); });

struct RefusalCase {
  const char* Name;
  std::vector<std::string> Actions;  // held before the release
  const char* Object;                // "" for a tap
  const char* Target;
  const char* Panel;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.Name;
}

class ZooRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Each flow tests its conditions in its own order: the panel is the first refusal whose
// condition holds, the object stays in the inventory and no action changes.
TEST_P(ZooRefusal, GivesTheFirstPanelInTheFlowsOwnOrder) {
  Zoo zoo;
  ASSERT_TRUE(zoo.Start());
  eng::Engine& e = *zoo.e;
  const RefusalCase& c = GetParam();
  for (const std::string& a : c.Actions) eng::AddAction(e, a);
  const std::vector<std::string> before(e.Actions.begin(), e.Actions.begin() + e.nActions);
  zoo.Release(c.Target, c.Object);
  std::string shown;
  ASSERT_TRUE(zoo.run.RunUntil(
      [&] {
        if (e.PanelTask) shown = e.PanelTask->ID;
        return !shown.empty();
      },
      400));
  EXPECT_EQ(shown, c.Panel);
  ASSERT_TRUE(zoo.Settle());
  if (*c.Object) {
    EXPECT_TRUE(zoo.Item(c.Object)->InInventory) << c.Object;
  }
  EXPECT_EQ(std::vector<std::string>(e.Actions.begin(), e.Actions.begin() + e.nActions), before);
}

INSTANTIATE_TEST_SUITE_P(
    Flows, ZooRefusal,
    ::testing::Values(
        RefusalCase{
            "BananaBeforeTheInflatable", {}, "PLATANO_MONO", "BEBEDERO", "COMENTA_COCODRILO"},
        RefusalCase{"BananaBeforeTheInflatableWithTheBucketPlaced",
                    {"LLENO_BALDE", "PUSO_BALDE_ELEFANTE"},
                    "PLATANO_MONO",
                    "BEBEDERO",
                    "COMENTA_COCODRILO"},
        RefusalCase{"BananaBeforeTheInflatableWhileRiding",
                    {"SUBIO_JIRAFA"},
                    "PLATANO_MONO",
                    "BEBEDERO",
                    "COMENTA_COCODRILO"},
        RefusalCase{"BananaWithoutTheBucket",
                    {"PUSO_INFLABLE", "SUBIO_JIRAFA"},
                    "PLATANO_MONO",
                    "BEBEDERO",
                    "COMENTA_COMPLETA"},
        RefusalCase{"BananaWhileRiding",
                    {"PUSO_INFLABLE", "PUSO_BALDE_ELEFANTE", "SUBIO_JIRAFA"},
                    "PLATANO_MONO",
                    "BEBEDERO",
                    "COMENTA_BAJAR"},
        RefusalCase{"BananaHandedToTheMonkey", {}, "PLATANO_MONO", "MONITO", "COMENTA_SITIO"},
        RefusalCase{"FullBucketAtThePondWhileRiding",
                    {"LLENO_BALDE", "SUBIO_JIRAFA"},
                    "BALDE_INV",
                    "AUX_BALDE",
                    "COMENTA_TIENE"},
        RefusalCase{"EmptyBucketAtThePondWhileRiding",
                    {"SUBIO_JIRAFA"},
                    "BALDE_INV",
                    "AUX_BALDE",
                    "COMENTA_BAJAR"},
        RefusalCase{"EmptyBucketOnTheElephantWhileRiding",
                    {"SUBIO_JIRAFA"},
                    "BALDE_INV",
                    "ELEFANTE",
                    "COMENTA_BAJAR"},
        RefusalCase{"EmptyBucketOnTheElephant", {}, "BALDE_INV", "ELEFANTE", "COMENTA_AGUA"},
        RefusalCase{"InflatableWhileRiding",
                    {"SUBIO_JIRAFA"},
                    "INFLABLE_INV",
                    "AUX_BALDE",
                    "COMENTA_BAJAR"},
        RefusalCase{"SlingshotUnloaded",
                    {"LEON_CUEVA", "SUBIO_JIRAFA"},
                    "HONDA",
                    "AUX_PUERTA_LEON",
                    "COMENTA_CARGADA"},
        RefusalCase{"SlingshotWithTheLionOutside",
                    {"PUSO_PIEDRA_HONDA", "SUBIO_JIRAFA"},
                    "HONDA",
                    "AUX_PUERTA_LEON",
                    "COMENTA_AFUERA"},
        RefusalCase{"SlingshotWhileRiding",
                    {"PUSO_PIEDRA_HONDA", "LEON_CUEVA", "SUBIO_JIRAFA"},
                    "HONDA",
                    "AUX_PUERTA_LEON",
                    "COMENTA_BAJAR"},
        RefusalCase{"GrassFromTheGround", {}, "HIERBA", "AUX_HIERBA_JIRAFA", "COMENTA_ALTO"},
        RefusalCase{"BenchOnceThePowerIsOff",
                    {"DESACTIVO_ELECTRICIDAD"},
                    "BANCA_INV",
                    "JIRAFA",
                    "COMENTA_NECESARIO"},
        RefusalCase{"PowerBoxFromTheGround", {"VOLTEO_JIRAFA"}, "", "AUX_CAJA_LUZ", "COMENTA_ALTO"},
        RefusalCase{
            "PowerBoxBeforeTheTurn", {"SUBIO_JIRAFA"}, "", "AUX_CAJA_LUZ", "COMENTA_ALCANZO"},
        RefusalCase{"WatermelonFromOutside", {}, "", "SANDIA", "COMENTA_ENTRAR"},
        RefusalCase{"ExitFromInsideTheCage",
                    {"ENTRO_JAULA_LEON"},
                    "",
                    "FLECHA_ABAJO_CUARTO_ZOO",
                    "COMENTA_SALIR"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.Name); });

// The banana on the trough only queues the room's banana flow, which starts once the trough's
// flow has ended, with the trough as its target and the banana as its dragged object.
TEST(ZooRoom, TheBananaOnTheTroughQueuesTheChainWithTheTroughAndTheBanana) {
  Zoo zoo;
  ASSERT_TRUE(zoo.Start());
  eng::Engine& e = *zoo.e;
  eng::AddAction(e, "PUSO_INFLABLE");
  eng::AddAction(e, "PUSO_BALDE_ELEFANTE");
  zoo.Release("BEBEDERO", "PLATANO_MONO");
  ASSERT_NE(e.curFlowFriend, nullptr);
  EXPECT_EQ(e.curFlowFriend->Item, zoo.Item("BEBEDERO"));
  ASSERT_NE(e.FriendToLunch, nullptr);
  EXPECT_EQ(e.FriendToLunch->Name, "DELAY_CUARTO_ZOO_PLATANO");
  ASSERT_TRUE(zoo.run.RunUntil(
      [&] { return e.curFlowFriend && e.curFlowFriend->Name == "DELAY_CUARTO_ZOO_PLATANO"; }, 20));
  eng::Friend* chain = e.curFlowFriend;
  ASSERT_NE(chain->TargetItem, nullptr);
  EXPECT_EQ(chain->TargetItem->ID, "BEBEDERO");
  ASSERT_NE(chain->DragItem, nullptr);
  EXPECT_EQ(chain->DragItem->ID, "PLATANO_MONO");
  EXPECT_TRUE(zoo.Item("PLATANO_MONO")->InInventory);
}

// The cage floor is a walk region of its own: the places outside share one region, those
// inside another, and nothing joins the two.
TEST(ZooRoom, TheCageFloorIsAWalkRegionOfItsOwn) {
  Zoo zoo;
  ASSERT_TRUE(zoo.Start());
  const eng::GameScene& scene = *zoo.scene;
  const std::vector<std::string> outside = {"mcKorvo",
                                            "mcFlechaAbajo.mcTarget",
                                            "mcGuiaSubeJirafa",
                                            "mcGuiaBajaJirafa",
                                            "mcGuiaBalde",
                                            "mcGuiaInlfable",
                                            "mcGuiaInflable2",
                                            "mcGuiaHonda",
                                            "mcGuiaEntraLeon",
                                            "mcGuiaAterrizaSaleLeon",
                                            "mcElefante.mcTarget",
                                            "mcBebedero.mcTarget",
                                            "mcFlechaSubeJirafa.mcTarget",
                                            "mcFlechaBajaBancaJirafa.mcTarget",
                                            "mcFlechaEntraLeon.mcTarget"};
  const std::vector<std::string> cage = {"mcGuiaAterrizaLeon", "mcGuiaSaleLeon",
                                         "mcSandia.mcTarget", "mcFlechaSaleLeon.mcTarget"};
  test::ExpectOnOneWalkableRegion(scene, outside);
  test::ExpectOnOneWalkableRegion(scene, cage);
  auto cell = [&](const std::string& path) {
    const rt::Node* n = zoo.Clip(path);
    const rt::Point p = scene.Movie->GlobalToLocal(n->LocalToGlobal({0, 0}));
    return eng::PointToCell(scene, p.X, p.Y);
  };
  const eng::Cell in = cell(cage.front());
  const std::vector<uint8_t> region = test::Region(scene, cell(outside.front()));
  EXPECT_FALSE(region[static_cast<size_t>(in.Row) * scene.WalkMap.Cols + in.Col]);
  // The lion's grass covers the cage floor, and only it.
  const rt::Node* grass = zoo.Clip("mcPastoLeon");
  for (const std::string& path : outside) {
    const rt::Point p = zoo.Clip(path)->LocalToGlobal({0, 0});
    EXPECT_FALSE(grass->HitTestPoint(p.X, p.Y, true)) << path;
  }
  for (const std::string& path : cage) {
    const rt::Point p = zoo.Clip(path)->LocalToGlobal({0, 0});
    EXPECT_TRUE(grass->HitTestPoint(p.X, p.Y, true)) << path;
  }
}

// Taking the bench back from inside the cage: the walk to it finds no path and ends the flow
// as any unreachable walk does; the bench stays by the giraffe and nothing else changes.
TEST(ZooRoom, TheBenchOutOfReachFromTheCageChangesNothing) {
  Zoo zoo;
  ASSERT_TRUE(zoo.Start());
  eng::Engine& e = *zoo.e;
  zoo.Item("AUX_BANCA_JIRAFA")->mc->Visible = true;
  e.Inventory->DropItem(e, *zoo.Item("BANCA_INV"));
  eng::AddAction(e, "PUSO_BANCA_JIRAFA");
  eng::AddAction(e, "ENTRO_JAULA_LEON");
  zoo.StandOn("mcGuiaAterrizaLeon");
  const rt::Point from{zoo.Korvo()->X, zoo.Korvo()->Y};
  const std::string giraffe = zoo.run.Clip("mcCuartoZoo.mcJirafa.mcGraph")->CurrentLabel();
  zoo.Release("AUX_BANCA_JIRAFA");
  ASSERT_TRUE(zoo.Settle(200));
  EXPECT_FALSE(zoo.Item("BANCA_INV")->InInventory);
  EXPECT_TRUE(zoo.Item("AUX_BANCA_JIRAFA")->mc->Visible);
  EXPECT_TRUE(eng::HasAction(e, "PUSO_BANCA_JIRAFA"));
  EXPECT_EQ(zoo.run.Clip("mcCuartoZoo.mcJirafa.mcGraph")->CurrentLabel(), giraffe);
  EXPECT_EQ(zoo.Korvo()->X, from.X);
  EXPECT_EQ(zoo.Korvo()->Y, from.Y);
  EXPECT_NE(zoo.Korvo()->AsClip()->CurrentLabel(), "EstiraManoPerfil");
}

}  // namespace
}  // namespace rooms
