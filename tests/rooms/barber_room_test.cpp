// The barber room in the shipped game, started as its own test start: the trap's eight
// combinations of preparations and their endings, the second knot waiting for both of its
// parents, the lose flow's declaration order that its reset relies on, the sort rule's
// depth order, the room check over its clips, and the refusals while the protagonist is
// tied.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "runtime/clip.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/app/app_fixture.h"
#include "tools/check/room_check.h"
#include "tools/script/app_readers.h"
#include "ui/inventario.h"

namespace rooms {
namespace {

using app::test::AppRun;

constexpr const char* kLoseFlow = "DELAY_CUARTO_BARBERO_PIERDE";
const char* const kEndings[] = {"PIERDE_BARBERO_1", "PIERDE_BARBERO_2", "PIERDE_BARBERO_3",
                                "PIERDE_BARBERO_4"};

// A new game made to start in the barber room, its test start state and intro played.
struct Barber {
  AppRun run;
  eng::Engine* e = nullptr;

  bool Start() {
    rt::ApplyStartScene(*run.app, "CUARTO_BARBERO");
    if (!run.ToPlay()) return false;
    e = &run.app->Engine;
    const bool ready = run.RunUntil(
        [this] {
          eng::SceneItem* rat = eng::FindItem(*e, "RATON_CUARTO_BARBERO");
          return e->curScene && e->curScene->Name == "CUARTO_BARBERO" && !e->curFlowFriend &&
                 !e->FriendToLunch && rat && rat->mc && rat->mc->Mask();
        },
        600);
    if (!ready)
      for (const std::string& line : run.log) ADD_FAILURE() << line;
    return ready;
  }
  eng::SceneItem& Item(const std::string& id) {
    eng::SceneItem* item = eng::FindItem(*e, id);
    EXPECT_NE(item, nullptr) << id;
    return *item;
  }
  eng::Task* TrapTask(const std::string& id) {
    eng::Friend* trap = Item("OBJETO").MouseFriend;
    return trap ? trap->FindTask(id) : nullptr;
  }
  void TapToy() {
    eng::SceneItem& toy = Item("OBJETO");
    ASSERT_NE(toy.MouseFriend, nullptr);
    toy.MouseFriend->TargetItem = &toy;
    eng::StartFlow(*e, toy.MouseFriend);
  }
  bool InLoseFlow() const { return e->curFlowFriend && e->curFlowFriend->Name == kLoseFlow; }
  bool Won() const { return eng::HasAction(*e, "DERROTO_BARBERO") && !e->curFlowFriend; }
  rt::Clip* LoseScreen() {
    rt::Node* n = e->RootChild("mcPerdiste");
    return n && n->Visible ? n->AsClip() : nullptr;
  }
};

// ---------------------------------------------------------------- the eight combinations

struct Combination {
  const char* Name;
  bool Magnet, Plank, Glue;
  const char* Ending;  // the lose flow's action, "" for the win
  const char* Label;   // its lose screen
};

void PrintTo(const Combination& c, std::ostream* os) {
  *os << c.Name;
}

class BarberTrap : public ::testing::TestWithParam<Combination> {};

// The magnet is tested first, then the plank, then the glue: each missing one ends on its
// own screen, whatever the others; all three beat the barber. Every ending leaves the
// chair's always-in-front flag off.
TEST_P(BarberTrap, EndsAsItsPreparationsSay) {
  const Combination& c = GetParam();
  Barber b;
  ASSERT_TRUE(b.Start());
  eng::Engine& e = *b.e;
  if (c.Magnet) eng::AddAction(e, "PUSO_IMAN_BARBERO");
  if (c.Plank) eng::AddAction(e, "PUSO_MADERA_BARBERO");
  if (c.Glue) eng::AddAction(e, "PUSO_PEGAMENTO_PALANCA");
  b.TapToy();
  ASSERT_TRUE(b.run.RunUntil([&] { return b.InLoseFlow() || b.Won(); }, 3000));
  std::vector<std::string> held;
  for (const char* ending : kEndings)
    if (eng::HasAction(e, ending)) held.push_back(ending);
  EXPECT_FALSE(b.Item("SILLA_BARBERO_CUARTO_BARBERO").AlwaysForward);
  if (*c.Ending == '\0') {
    EXPECT_TRUE(b.Won());
    EXPECT_TRUE(held.empty());
    b.run.Frames(30);
    EXPECT_EQ(b.LoseScreen(), nullptr);
    EXPECT_TRUE(e.WalkBlocked);
    return;
  }
  EXPECT_EQ(held, std::vector<std::string>{c.Ending});
  EXPECT_FALSE(eng::HasAction(e, "DERROTO_BARBERO"));
  ASSERT_TRUE(b.run.RunUntil([&] { return b.LoseScreen() != nullptr; }, 40));
  EXPECT_EQ(b.LoseScreen()->CurrentLabel(), c.Label);
}

INSTANTIATE_TEST_SUITE_P(
    Barber, BarberTrap,
    ::testing::Values(
        Combination{"Nothing", false, false, false, "PIERDE_BARBERO_1", "Barbero1"},
        Combination{"PlankOnly", false, true, false, "PIERDE_BARBERO_1", "Barbero1"},
        Combination{"GlueOnly", false, false, true, "PIERDE_BARBERO_1", "Barbero1"},
        Combination{"PlankAndGlue", false, true, true, "PIERDE_BARBERO_1", "Barbero1"},
        Combination{"MagnetOnly", true, false, false, "PIERDE_BARBERO_2", "Barbero2"},
        Combination{"MagnetAndPlank", true, true, false, "PIERDE_BARBERO_3", "Barbero3"},
        Combination{"MagnetAndGlue", true, false, true, "PIERDE_BARBERO_4", "Barbero4"},
        Combination{"AllThree", true, true, true, "", ""}),
    [](const ::testing::TestParamInfo<Combination>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- the second knot

// "Amarra2" has two parents: the chair's first knot ends first (through "DUMMY_2"), and the
// barber's waits on until his own first knot has ended too.
TEST(BarberRoom, TheSecondKnotWaitsForBothFirstKnots) {
  Barber b;
  ASSERT_TRUE(b.Start());
  eng::Task* amarra1 = b.TrapTask("BARBERO_CUARTO_BARBERO_GPLAY_AMARRA1");
  eng::Task* dummy2 = b.TrapTask("DUMMY_2");
  eng::Task* amarra2 = b.TrapTask("BARBERO_CUARTO_BARBERO_GPLAY_AMARRA2");
  ASSERT_TRUE(amarra1 && dummy2 && amarra2);
  b.TapToy();
  auto done = [](const eng::Task* t) { return t->State == 3; };
  bool sawDummyAlone = false;
  int lastParentFrame = -1;
  for (int frame = 0; frame < 1500 && amarra2->State == 0; ++frame) {
    b.run.Frame();
    if (done(dummy2) && !done(amarra1)) sawDummyAlone = true;
    if (done(dummy2) && done(amarra1) && lastParentFrame < 0) lastParentFrame = frame;
    if (amarra2->State != 0) {
      EXPECT_TRUE(done(amarra1));
      EXPECT_TRUE(done(dummy2));
      EXPECT_LE(frame - lastParentFrame, 1);
    }
  }
  EXPECT_NE(amarra2->State, 0) << "the second knot never started";
  EXPECT_TRUE(sawDummyAlone) << "the chair's knot did not end first: the test shows nothing";
}

// ---------------------------------------------------------------- the lose flow's order

// Its decisions run in the same pass as the drops of the actions they test, in declaration
// order, so they must come first; a reordering would keep the placed objects from coming
// back. The root, the screen decision and its screens, the reset in order, the sound.
TEST(BarberRoom, TheLoseFlowDeclaresItsDecisionsBeforeTheDrops) {
  Barber b;
  ASSERT_TRUE(b.Start());
  eng::Friend* lose = eng::FindFriend(b.Item("DELAY_CUARTO_BARBERO"), kLoseFlow);
  ASSERT_NE(lose, nullptr);
  std::vector<std::string> ids;
  for (const eng::Task* t : lose->Tasks) ids.push_back(t->ID);
  const std::vector<std::string> expected = {"REINICIA_JUEGO",
                                             "DECIDE_PIERDE_BARBERO",
                                             "SCREEN_PERDISTE_1",
                                             "SCREEN_PERDISTE_2",
                                             "SCREEN_PERDISTE_3",
                                             "SCREEN_PERDISTE_4",
                                             "PIERDE_PONY_INV",
                                             "ORIENTA_LEFT",
                                             "MUESTRA_CURRENT_CHARACTER",
                                             "OCULTA_BARBERO_CUARTO_BARBERO",
                                             "MUESTRA_OBJETO",
                                             "TUBERIA_GSTOP_NORMAL",
                                             "MADERA_PISO_GSTOP_NORMAL",
                                             "DECIDE_PUSO_IMAN_BARBERO",
                                             "DUMMY_IMAN",
                                             "GANA_IMAN_BARBERO",
                                             "OCULTA_AUX_IMAN_BARBERO",
                                             "PALANCA_BARBERO_GSTOP_NORMAL",
                                             "MUESTRA_SILLA_BARBERO_CUARTO_BARBERO",
                                             "DECIDE_PUSO_MADERA_BARBERO",
                                             "GANA_MADERA_BARBERO",
                                             "DECIDE_PUSO_PEGAMENTO_PALANCA",
                                             "GANA_GOMA",
                                             "GSTOP_FONDO_BARBERO_NORMAL",
                                             "EXPRESION_NORMAL",
                                             "MUEVE_CURRENT_CHARACTER_INICIO_KORVO",
                                             "MOUSE_ENABLED",
                                             "DROP_PELO_TRINCHE",
                                             "DROP_PUSO_MASCARA",
                                             "DROP_SIN_PELO",
                                             "DROP_PUSO_IMAN_BARBERO",
                                             "DROP_PUSO_MADERA_BARBERO",
                                             "DROP_PUSO_PEGAMENTO_PALANCA",
                                             "DROP_AGARRO_OBJETO",
                                             "DROP_PUSO_QUESO",
                                             "DROP_PIERDE_BARBERO_1",
                                             "DROP_PIERDE_BARBERO_2",
                                             "DROP_PIERDE_BARBERO_3",
                                             "DROP_PIERDE_BARBERO_4",
                                             "REACTIVA_SONIDO"};
  EXPECT_EQ(ids, expected);
  // Everything but the screens, the branch targets and the sound starts after the root.
  for (const eng::Task* t : lose->Tasks) {
    const bool byName = t->ID.starts_with("SCREEN_") || t->ID == "DUMMY_IMAN" ||
                        t->ID == "GANA_MADERA_BARBERO" || t->ID == "GANA_GOMA" ||
                        t->ID == "REACTIVA_SONIDO" || t->ID == "REINICIA_JUEGO";
    const bool afterIman = t->ID == "GANA_IMAN_BARBERO" || t->ID == "OCULTA_AUX_IMAN_BARBERO";
    if (byName) continue;
    ASSERT_EQ(t->ParentNames.size(), 1u) << t->ID;
    EXPECT_EQ(t->ParentNames[0], afterIman ? "DUMMY_IMAN" : "REINICIA_JUEGO") << t->ID;
  }
}

// ---------------------------------------------------------------- the sort rule

int Depth(const eng::SceneItem& item) {
  return item.mc && item.mc->Parent() ? item.mc->Parent()->ChildIndex(item.mc) : -1;
}

// With the chair put on top of everything, once the barber shows and the depth pass runs, the
// rule draws the toy in front of the barber, the barber in front of the
// chair and the chair in front of the trapdoor boards.
TEST(BarberRoom, TheToysRuleOrdersItsFourItemsFrontToBack) {
  Barber b;
  ASSERT_TRUE(b.Start());
  eng::SceneItem& toy = b.Item("OBJETO");
  eng::SceneItem& barber = b.Item("BARBERO_CUARTO_BARBERO");
  eng::SceneItem& chair = b.Item("SILLA_BARBERO_CUARTO_BARBERO");
  eng::SceneItem& boards = b.Item("MADERA_PISO");
  // The chair drawn on top of everything, as no rule would have it.
  rt::Node* room = chair.mc->Parent();
  room->SetChildIndex(chair.mc, room->NumChildren() - 1);
  ASSERT_LT(Depth(toy), Depth(chair));
  ASSERT_LT(Depth(barber), Depth(chair));
  barber.mc->Visible = true;
  b.e->CheckVisibilityEnterFrame = true;
  b.run.Frames(3);
  EXPECT_GT(Depth(toy), Depth(barber));
  EXPECT_GT(Depth(barber), Depth(chair));
  EXPECT_GT(Depth(chair), Depth(boards));
}

// ---------------------------------------------------------------- the room check

// Every label, expression, guide and body part the room names is found on the clip it acts
// on, and each segment it plays reaches its end: none holds the trap with the input locked.
TEST(BarberRoom, TheRoomCheckFindsNothingInIt) {
  Barber b;
  ASSERT_TRUE(b.Start());
  std::string listed;
  for (const check::RoomFinding& f : check::CheckRooms(*b.e))
    if (f.Room == "CUARTO_BARBERO") listed += "\n  " + f.Text();
  EXPECT_EQ(listed, "");
}

// ---------------------------------------------------------------- taps that do nothing

// The characters and the two carried objects have a tap flow with no task: a tap on them
// starts no step and changes nothing.
TEST(BarberRoom, TapsOnTheCharactersAndTheCarriedObjectsStartNoStep) {
  Barber b;
  ASSERT_TRUE(b.Start());
  eng::Engine& e = *b.e;
  const std::vector<std::string> actions = e.Actions;
  const std::vector<eng::SceneItem*> held = e.Inventory->Items;
  for (const char* id :
       {"BARBERO_CUARTO_BARBERO", "KORVO_CUARTO_BARBERO", "IMAN_BARBERO", "QUESO"}) {
    eng::SceneItem& item = b.Item(id);
    ASSERT_NE(item.MouseFriend, nullptr) << id;
    EXPECT_EQ(item.MouseFriend->nTasks, 0) << id;
    item.MouseFriend->TargetItem = &item;
    eng::StartFlow(e, item.MouseFriend);
    b.run.Frames(3);
    EXPECT_EQ(e.curFlowFriend, nullptr) << id;
  }
  EXPECT_EQ(e.Actions, actions);
  EXPECT_EQ(e.Inventory->Items, held);
  EXPECT_FALSE(e.WalkBlocked);
}

// ---------------------------------------------------------------- tied

// After the win the barber takes no tap and the map does not open while the trap's input
// profile holds.
TEST(BarberRoom, TiedTheBarberIsDeafAndTheMapStaysShut) {
  Barber b;
  ASSERT_TRUE(b.Start());
  eng::Engine& e = *b.e;
  for (const char* a : {"PUSO_IMAN_BARBERO", "PUSO_MADERA_BARBERO", "PUSO_PEGAMENTO_PALANCA"})
    eng::AddAction(e, a);
  b.TapToy();
  ASSERT_TRUE(b.run.RunUntil([&] { return b.Won(); }, 3000));
  EXPECT_TRUE(b.Item("BARBERO_CUARTO_BARBERO").EventsDisabled);
  EXPECT_TRUE(e.WalkBlocked);
  EXPECT_TRUE(e.MenuSceneBlocked);
  EXPECT_FALSE(e.InventoryBlocked);
  eng::SceneItem& map = b.Item("MAPA");
  ASSERT_NE(map.InventoryFriend, nullptr);
  e.Inventory->AddItem(e, map);
  eng::StartFlow(e, map.InventoryFriend);
  b.run.Frames(20);
  EXPECT_EQ(e.curScene->Name, "CUARTO_BARBERO");
}

}  // namespace
}  // namespace rooms
