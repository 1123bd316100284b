// The gangster room as the engine holds it after the load (its objects in order, the clips
// hidden at load, the sort rule, the 33 dialogue blocks of its two lists, the costume's menus
// and the order of its decision's branches), and the white car that no drop reaches before
// the tough guy's flight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/conditions.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "runtime/player.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/sort_rule.h"
#include "tests/app/app_fixture.h"
#include "ui/block_admin.h"
#include "ui/inventario.h"

namespace rooms {
namespace {

using app::test::AppRun;

// A game started in the gangster room, as the scripted player's `start CUARTO_GANGSTER`
// starts it: the gangster brought in, the costume's pieces, the battery and the siren held.
struct Street {
  AppRun run;
  // Null until Start has the app running. The helpers below dereference it with no check, so a
  // test asserts Start before it calls any of them.
  eng::Engine* e = nullptr;

  // The engine pointer is taken before Idle runs, since Idle's condition reads through it. The
  // room is checked last, after the opening flows have ended, so a flow that led to another scene
  // makes Start return false.
  bool Start() {
    if (!run.StartIn("CUARTO_GANGSTER")) return false;
    e = &run.app->Engine;
    return Idle() && e->curScene && e->curScene->Name == "CUARTO_GANGSTER";
  }
  // Both pointers must be null: one holds the flow that runs, the other a flow still waiting to be
  // launched, and looking at the first alone could report idle just before the next begins. `max`
  // is the limit handed to RunUntil; callers assert the result.
  bool Idle(int max = 400) {
    return run.RunUntil([this] { return !e->curFlowFriend && !e->FriendToLunch; }, max);
  }
  // Follows the engine's current scene, not the gangster room as such. While a test has another
  // scene put into curScene, this and Room() give that other scene.
  eng::GameScene& Scene() { return *e->curScene; }
  eng::SceneItem* Item(const char* id) { return eng::FindItem(*e, id); }
  // A missing object gives null here, and TaskOf passes a missing flow on the same way, so a wrong
  // id, trigger or task name reaches the test as one null to assert on.
  eng::Friend* Flow(const char* id, const std::string& trigger) {
    eng::SceneItem* item = Item(id);
    return item ? eng::FindFriend(*item, trigger) : nullptr;
  }
  eng::Task* TaskOf(const char* id, const std::string& trigger, const std::string& task) {
    eng::Friend* flow = Flow(id, trigger);
    return flow ? flow->FindTask(task) : nullptr;
  }
  rt::Node* Room() { return Scene().Movie; }

  // The object taken from its box by a tap, carried to (x, y) and let go there by a tap,
  // as the scripted player's `use` drops it.
  void DropFromBox(const char* id, double x, double y) {
    eng::SceneItem* item = Item(id);
    // An ASSERT inside a helper returns from the helper only. The test is marked failed but its
    // own body goes on, so callers still check the state after the drop.
    ASSERT_NE(item, nullptr);
    const int box = e->Inventory->FindBox(*item);
    // Box 0 is a valid index. A negative one must stop here, because the cast to size_t below
    // would turn it into a huge subscript.
    ASSERT_GE(box, 0) << id;
    const eng::Inventario::Box& held = e->Inventory->Boxes[static_cast<size_t>(box)];
    // The box's background is pressed when it has one; the clip stands in for it otherwise.
    rt::Node* press = held.Fondo ? held.Fondo : held.Clip;
    ASSERT_NE(press, nullptr);
    // The tap goes to the centre of these bounds: a box at X 100 that is 40 wide is pressed at
    // 120.
    const rt::Rect b = press->GetBounds(nullptr);
    rt::Player& player = run.player;
    // Down and up are posted together and handled by one frame, which makes a tap and leaves the
    // object in hand. The move then gets a frame of its own, so the object is at (x, y) before the
    // second tap lets it go there.
    player.PostPointerDown(b.X + b.Width / 2, b.Y + b.Height / 2);
    player.PostPointerUp(b.X + b.Width / 2, b.Y + b.Height / 2);
    run.Frame();
    player.PostPointerMove(x, y);
    run.Frame();
    player.PostPointerDown(x, y);
    player.PostPointerUp(x, y);
    run.Frame();
  }
};

TEST(GangsterRoom, TheObjectsTheHiddenClipsAndTheSortRule) {
  Street s;
  ASSERT_TRUE(s.Start());
  eng::GameScene& scene = s.Scene();
  EXPECT_TRUE(scene.MultiCharacterScene);

  std::vector<std::string> ids;
  // Items counts from 1 to nItems inclusive, so slot 0 is skipped. The same holds for SortRules
  // and for a rule's own Items below.
  for (int k = 1; k <= scene.nItems; ++k) ids.push_back(scene.Items[k]->ID);
  const std::vector<std::string> expected = {"SCENE_START",
                                             "DELAY_CUARTO_GANGSTER",
                                             "INVENTORYCUARTOGANGSTER",
                                             "MOUSECUARTOGANGSTER",
                                             "TERRENOCUARTOGANGSTER",
                                             "KORVO_CUARTO_GANGSTER",
                                             "GANGSTER_CUARTO_GANGSTER",
                                             "MALEANTE",
                                             "POSTE_GANGSTER",
                                             "CARRO_ROJO",
                                             "CARRO_BLANCO",
                                             "CARRO_ROJO_INV",
                                             "DISFRAZ_POLICIA",
                                             "AUX_PUERTA_CARRO",
                                             "AUX_BATERIA",
                                             "CONTROL_GANCHO",
                                             "BOTON_ZANDRO_GANGSTER",
                                             "FLECHA_ABAJO_CUARTO_GANGSTER"};
  EXPECT_EQ(ids, expected);

  // Hidden at load, and the zones still answer a hit test where they lie.
  for (const char* clip :
       {"mcAuxBateria", "mcAuxPuertaCarro", "mcDisfrazGangster", "mcDisfrazCallejon"}) {
    rt::Node* n = s.Room()->ChildByName(clip);
    ASSERT_NE(n, nullptr) << clip;
    EXPECT_FALSE(n->Visible) << clip;
  }
  // These two points are where the CostumeUse cases stand the protagonist: (60, 360) for the alley
  // and (320, 360) for the other zone. If a zone moves off its point, this fails along with the
  // cases that rest on it.
  EXPECT_TRUE(s.Room()->ChildByName("mcDisfrazCallejon")->HitTestPoint(60, 360));
  EXPECT_TRUE(s.Room()->ChildByName("mcDisfrazGangster")->HitTestPoint(320, 360));

  eng::DepthSortRule* rule = nullptr;
  for (int k = 1; k <= scene.nSortRules; ++k)
    if (scene.SortRules[k]->Name == "RULE_MALEANTE") rule = scene.SortRules[k];
  // The name was not found if the pointer is still null, and the loop below would read through it.
  ASSERT_NE(rule, nullptr);
  std::vector<std::string> order;
  for (int k = 1; k <= rule->nItems; ++k) order.push_back(rule->Items[k]->ID);
  EXPECT_EQ(order,
            (std::vector<std::string>{"MALEANTE", "CARRO_ROJO", "POSTE_GANGSTER", "CARRO_BLANCO"}));

  // The gangster sorts with the protagonist, at his start guide on his post.
  eng::MovieCharacter* gangster = eng::FindMovieCharacter(*s.e, "mcGangster");
  ASSERT_NE(gangster, nullptr);
  ASSERT_NE(gangster->CurMovie, nullptr);
  rt::Node* start = s.Room()->ChildByName("mcGuiaGangsterInicio");
  ASSERT_NE(start, nullptr);
  // Compared with no tolerance: the gangster has to stand on the guide's very coordinates, not
  // merely near them.
  EXPECT_EQ(gangster->CurMovie->X, start->X);
  EXPECT_EQ(gangster->CurMovie->Y, start->Y);
  EXPECT_EQ(gangster->CurMovie->AsClip()->CurrentLabel(), "Poste");
}

// One expected dialogue block, compared field by field with the one the engine registered. An
// empty string means the field is unset or empty, as Opt makes the two equal.
struct BlockRow {
  const char* Name;
  const char* Speaker;
  const char* Next;  // "" for none
  // "B" in every row but DECISION_MALEANTE_OFRECE, whose "O" goes with the option list checked
  // after the loop.
  const char* Kind;
  const char* Start;  // "" for none
  // The main character's expression when the block ends; the flag End_ further down is the one
  // that says the dialogue ends with this block.
  const char* End;
  const char* TaskOnStart;
  const char* Action;
  bool End_;
  // True for the decision and for the three blocks its options lead to, PEINADO_1, PRESTADO_1 and
  // EDUCACION_1. It is compared with Texto.empty(), so a text that turns up in one of these fails
  // as surely as one missing elsewhere.
  bool NoText;
};

// Both lists, the tough guy's then the gangster's, in their registration order.
const BlockRow kBlocks[] = {
    {"MALEANTE_POLICIA_1", "PLAYER", "MALEANTE_POLICIA_2", "B", "Amargo", "Amargo",
     "MALEANTE_GSTOP_ASUSTA", "", false, false},
    {"MALEANTE_POLICIA_2", "MALEANTE", "MALEANTE_POLICIA_3", "B", "Amargo", "Amargo", "", "", false,
     false},
    {"MALEANTE_POLICIA_3", "PLAYER", "MALEANTE_POLICIA_4", "B", "Amargo", "Amargo", "", "", false,
     false},
    {"MALEANTE_POLICIA_4", "MALEANTE", "MALEANTE_POLICIA_5", "B", "Amargo", "Amargo", "", "", false,
     false},
    {"MALEANTE_POLICIA_5", "PLAYER", "MALEANTE_POLICIA_6", "B", "Amargo", "Amargo", "", "", false,
     false},
    {"MALEANTE_POLICIA_6", "MALEANTE", "", "B", "Amargo", "Amargo", "", "MALEANTE_HUYE", true,
     false},
    {"MALEANTE_1", "PLAYER", "MALEANTE_2", "B", "Emocionado", "Emocionado", "", "", false, false},
    {"MALEANTE_2", "MALEANTE", "DECISION_MALEANTE_OFRECE", "B", "Emocionado", "Emocionado", "", "",
     false, false},
    {"DECISION_MALEANTE_OFRECE", "", "", "O", "", "", "", "", false, true},
    {"PRESTADO_1", "PLAYER", "PRESTADO_2", "B", "Emocionado", "Emocionado", "", "", false, true},
    {"PRESTADO_2", "MALEANTE", "", "B", "Asustado", "Asustado", "MALEANTE_GSTOP_MOLESTA",
     "QUIERE_COCHE", true, false},
    {"EDUCACION_1", "PLAYER", "EDUCACION_2", "B", "Emocionado", "Emocionado", "", "", false, true},
    {"EDUCACION_2", "MALEANTE", "EDUCACION_3", "B", "Arrochado", "Arrochado", "", "", false, false},
    {"EDUCACION_3", "PLAYER", "", "B", "Arrochado", "Normal", "", "", true, false},
    {"PEINADO_1", "PLAYER", "PEINADO_2", "B", "Emocionado", "Emocionado", "", "", false, true},
    {"PEINADO_2", "MALEANTE", "PEINADO_3", "B", "Asustado", "Asustado", "", "", false, false},
    {"PEINADO_3", "PLAYER", "PEINADO_4", "B", "Asustado", "Asustado", "", "", false, false},
    {"PEINADO_4", "MALEANTE", "PEINADO_5", "B", "Asustado", "Asustado", "", "", false, false},
    {"PEINADO_5", "PLAYER", "PEINADO_6", "B", "Arrochado", "Arrochado", "", "", false, false},
    {"PEINADO_6", "MALEANTE", "", "B", "Arrochado", "Normal", "", "", true, false},
    {"GANGSTER_CARRO_1", "PLAYER", "GANGSTER_CARRO_2", "B", "Emocionado", "Emocionado", "", "",
     false, false},
    {"GANGSTER_CARRO_2", "GANGSTER_CUARTO_GANGSTER", "GANGSTER_CARRO_3", "B", "Emocionado",
     "Emocionado", "", "", false, false},
    {"GANGSTER_CARRO_3", "PLAYER", "GANGSTER_CARRO_4", "B", "Emocionado", "Emocionado", "", "",
     false, false},
    {"GANGSTER_CARRO_4", "GANGSTER_CUARTO_GANGSTER", "GANGSTER_CARRO_5", "B", "Emocionado",
     "Emocionado", "", "", false, false},
    {"GANGSTER_CARRO_5", "PLAYER", "GANGSTER_CARRO_6", "B", "Emocionado", "Emocionado", "", "",
     false, false},
    {"GANGSTER_CARRO_6", "GANGSTER_CUARTO_GANGSTER", "GANGSTER_CARRO_7", "B", "Emocionado",
     "Emocionado", "", "", false, false},
    {"GANGSTER_CARRO_7", "PLAYER", "GANGSTER_CARRO_8", "B", "Emocionado", "Emocionado", "", "",
     false, false},
    {"GANGSTER_CARRO_8", "GANGSTER_CUARTO_GANGSTER", "GANGSTER_CARRO_9", "B", "Emocionado",
     "Emocionado", "", "", false, false},
    {"GANGSTER_CARRO_9", "PLAYER", "", "B", "Triste", "Normal", "", "", true, false},
    {"GANGSTER_POLICIA_1", "PLAYER", "GANGSTER_POLICIA_2", "B", "Normal", "Normal", "", "", false,
     false},
    {"GANGSTER_POLICIA_2", "GANGSTER_CUARTO_GANGSTER", "GANGSTER_POLICIA_3", "B", "Normal",
     "Normal", "", "", false, false},
    {"GANGSTER_POLICIA_3", "PLAYER", "GANGSTER_POLICIA_4", "B", "Normal", "Normal", "", "", false,
     false},
    {"GANGSTER_POLICIA_4", "GANGSTER_CUARTO_GANGSTER", "", "B", "Normal", "Normal", "", "", true,
     false},
};

// Folds an absent text into an empty one, so the table can use plain strings. The price is that a
// field set to "" cannot be told from one never set.
std::string Opt(const eng::OptText& t) {
  return t.value_or("");
}

TEST(GangsterRoom, The33BlocksInTheirOrderWithTheirFields) {
  Street s;
  ASSERT_TRUE(s.Start());
  eng::BlockAdmin* manager = s.e->DialogManager;
  ASSERT_NE(manager, nullptr);
  const int first = manager->FindBlockIndex("MALEANTE_POLICIA_1");
  // Blocks, too, is used from index 1, so a result of zero or below is no usable place to start
  // reading.
  ASSERT_GT(first, 0);
  // The last of the 33 rows sits at first + 32, and nBlocks is itself the last valid index. With
  // first at 10 the rows take 10 to 42, so nBlocks must be at least 42.
  ASSERT_GE(manager->nBlocks, first + 32);
  for (size_t k = 0; k < std::size(kBlocks); ++k) {
    const BlockRow& row = kBlocks[k];
    SCOPED_TRACE(row.Name);
    // Only the first block is looked up by name. The rest are read by position, so a block
    // inserted, dropped or moved within the run shows as a name mismatch from that row on.
    const eng::Block* b = manager->Blocks[static_cast<size_t>(first) + k];
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Name, row.Name);
    EXPECT_EQ(b->Speaker, row.Speaker);
    EXPECT_EQ(Opt(b->NextBlockName), row.Next);
    EXPECT_EQ(b->BlockType, row.Kind);
    EXPECT_EQ(Opt(b->MainExpresionStart), row.Start);
    EXPECT_EQ(Opt(b->MainExpresionEnd), row.End);
    EXPECT_EQ(b->TaskOnStart, row.TaskOnStart);
    EXPECT_EQ(Opt(b->Action), row.Action);
    EXPECT_EQ(b->EndDialog, row.End_);
    EXPECT_EQ(b->Texto.empty(), row.NoText);
    // Every text carries its seven languages.
    if (!row.NoText) {
      EXPECT_EQ(b->nMessages, 7);
    }
  }
  // The three options, all always offered, in their order.
  const eng::Block* offer = manager->Blocks[static_cast<size_t>(first) + 8];
  // Asserted rather than expected, because the loop reads options 1 to 3 without checking that
  // they exist.
  ASSERT_EQ(offer->nOptions, 3);
  // The order on offer, which differs from the registration order in the table, where PRESTADO_1
  // comes first. The array counts from 0 and the option list from 1, hence k - 1.
  const char* next[] = {"PEINADO_1", "PRESTADO_1", "EDUCACION_1"};
  for (int k = 1; k <= 3; ++k) {
    const eng::DialogOption* o = offer->OptionList[static_cast<size_t>(k)];
    EXPECT_EQ(o->NextBlockName, next[k - 1]);
    EXPECT_FALSE(o->OnlyOnce);
    EXPECT_EQ(o->ShowCondition, "");
    EXPECT_EQ(o->nMessages, 7);
  }
}

// Flattens each branch to "condition -> target", so a single vector comparison covers the texts
// and their order. A null task gives a one-line list that matches no expectation, which fails the
// check without a crash.
std::vector<std::string> Branches(const eng::Task* t) {
  std::vector<std::string> out;
  if (!t) return {"no task"};
  for (const eng::ConditionBranch* b : t->Conditions)
    out.push_back(b->Condition + " -> " + b->TargetTask);
  return out;
}

// The same flattening for a menu. Unlike Conditions, MenuOptions is read from index 1 to
// nMenuOptions.
std::vector<std::string> Options(const eng::Task* t) {
  std::vector<std::string> out;
  if (!t) return {"no task"};
  for (int k = 1; k <= t->nMenuOptions; ++k)
    out.push_back(t->MenuOptions[static_cast<size_t>(k)]->Caption + " -> " +
                  t->MenuOptions[static_cast<size_t>(k)]->TargetTask);
  return out;
}

TEST(GangsterRoom, TheCostumesMenusAndTheOrderOfItsDecisions) {
  Street s;
  ASSERT_TRUE(s.Start());
  const std::string inv = "INVENTORYCUARTOGANGSTER";
  // PUSO_DISFRAZ_POLICIA picks the menu: without it the costume can be used or dragged, with it
  // only taken off.
  EXPECT_EQ(Branches(s.TaskOf("DISFRAZ_POLICIA", inv, "DECIDE_MENU")),
            (std::vector<std::string>{"DONTHAVE@PUSO_DISFRAZ_POLICIA -> MENU1", "ELSE -> MENU2"}));
  EXPECT_EQ(Options(s.TaskOf("DISFRAZ_POLICIA", inv, "MENU1")),
            (std::vector<std::string>{"Usar -> DECIDE_DISFRAZ_CALLEJON_USAR", "Agarrar -> DRAG"}));
  EXPECT_EQ(Options(s.TaskOf("DISFRAZ_POLICIA", inv, "MENU2")),
            (std::vector<std::string>{"Quitar -> DECIDE_DISFRAZ_CALLEJON_QUITAR"}));
  // The order matters because the first branch that holds wins. The three pieces are tested before
  // the room and the room before the place, so an incomplete costume gets COMENTA_COMPLETO
  // wherever the protagonist stands.
  EXPECT_EQ(Branches(s.TaskOf("DISFRAZ_POLICIA", inv, "DECIDE_DISFRAZ_CALLEJON_USAR")),
            (std::vector<std::string>{
                "DONTHAVE@COMBINO_GORRA -> COMENTA_COMPLETO",
                "DONTHAVE@COMBINO_PLACA -> COMENTA_COMPLETO",
                "DONTHAVE@COMBINO_LENTES -> COMENTA_COMPLETO",
                "NOT_IN_SCENE@CUARTO_GANGSTER -> COMENTA_SIRVE",
                "DONTHAVE@DERROTO_MALEANTE;DONTHIT_CHAR@mcDisfrazCallejon -> COMENTA_CALLEJON",
                "HAVE@DERROTO_MALEANTE;DONTHIT_CHAR@mcDisfrazGangster -> COMENTA_LUGAR",
                "ELSE -> DUMMY_USA_DISFRAZ"}));
  // Taking it off repeats the place checks but has none for the pieces or the room.
  EXPECT_EQ(Branches(s.TaskOf("DISFRAZ_POLICIA", inv, "DECIDE_DISFRAZ_CALLEJON_QUITAR")),
            (std::vector<std::string>{
                "DONTHAVE@DERROTO_MALEANTE;DONTHIT_CHAR@mcDisfrazCallejon -> COMENTA_CALLEJON",
                "HAVE@DERROTO_MALEANTE;DONTHIT_CHAR@mcDisfrazGangster -> COMENTA_LUGAR",
                "ELSE -> DUMMY_QUITA_DISFRAZ"}));
  // Putting it on: the turn, then the four actions, one task each in their order.
  std::vector<std::string> children;
  eng::Friend* flow = s.Flow("DISFRAZ_POLICIA", inv);
  ASSERT_NE(flow, nullptr);
  // Walks the tasks in the flow's own order and keeps those that name DUMMY_USA_DISFRAZ among
  // their parents. The last one kept sets PUSO_DISFRAZ_POLICIA, the action that turns DECIDE_MENU
  // to MENU2.
  for (const eng::Task* t : flow->Tasks)
    for (const std::string& p : t->ParentNames)
      if (p == "DUMMY_USA_DISFRAZ") children.push_back(t->Type + " " + t->Param());
  EXPECT_EQ(children, (std::vector<std::string>{"ORIENTATION FRONT", "ACTION PUSO_LENTES",
                                                "ACTION PUSO_PLACA", "ACTION PUSO_GORRA",
                                                "ACTION PUSO_DISFRAZ_POLICIA"}));
}

struct UseCase {
  const char* Name;
  std::vector<const char*> Actions;
  const char* Scene;  // the current scene's key at the decision
  double X, Y;        // where the protagonist stands
  const char* Branch;
};

// googletest calls this to print a parameter in its messages; without it the struct would appear
// as raw bytes.
void PrintTo(const UseCase& c, std::ostream* os) {
  *os << c.Name;
}

// Holds no state: each case starts a Street of its own, so the actions added for one stage never
// reach the next.
class CostumeUse : public ::testing::TestWithParam<UseCase> {};

// The first branch that holds, as the decision tests them, for each stage of the room.
TEST_P(CostumeUse, TakesTheFirstBranchThatHolds) {
  const UseCase& c = GetParam();
  Street s;
  ASSERT_TRUE(s.Start());
  for (const char* a : c.Actions) eng::AddAction(*s.e, a);
  eng::GameScene* scene = eng::FindScene(*s.e, c.Scene);
  ASSERT_NE(scene, nullptr);
  // Only the scene pointer is swapped, for the NOT_IN_SCENE test; the other room is never entered.
  // The figure to place is therefore taken from `here`, the room that was really started.
  eng::GameScene* here = s.e->curScene;
  s.e->curScene = scene;
  rt::Node* korvo = here->Personaje;
  ASSERT_NE(korvo, nullptr);
  korvo->X = c.X;
  korvo->Y = c.Y;
  eng::Task* decide =
      s.TaskOf("DISFRAZ_POLICIA", "INVENTORYCUARTOGANGSTER", "DECIDE_DISFRAZ_CALLEJON_USAR");
  ASSERT_NE(decide, nullptr);
  std::string taken;
  // ELSE is accepted by its text and not passed to the condition check. For ToughGuyGoneInTheAlley
  // the three piece tests and the room test fail, DONTHAVE@DERROTO_MALEANTE fails too, and then
  // HAVE holds with (60, 360) outside mcDisfrazGangster, giving COMENTA_LUGAR. If nothing held,
  // `taken` would stay empty and match no case.
  for (eng::ConditionBranch* b : decide->Conditions) {
    if (b->Condition == "ELSE" || eng::CheckConditionText(*s.e, *decide, b->Condition, b)) {
      taken = b->TargetTask;
      break;
    }
  }
  // Put back before the check, so the game is torn down with the scene it was started in.
  s.e->curScene = here;
  EXPECT_EQ(taken, c.Branch);
}

const std::vector<const char*> kAll = {"COMBINO_GORRA", "COMBINO_PLACA", "COMBINO_LENTES"};

// Cases without DERROTO_MALEANTE are those with the tough guy still there. CompleteInAnotherRoom
// stands on the alley's point on purpose: with the room test gone it would fall through to
// DUMMY_USA_DISFRAZ, so the case depends on that test alone.
INSTANTIATE_TEST_SUITE_P(
    GangsterRoom, CostumeUse,
    ::testing::Values(
        UseCase{"HatAndBadgeOnly",
                {"COMBINO_GORRA", "COMBINO_PLACA"},
                "CUARTO_GANGSTER",
                60,
                360,
                "COMENTA_COMPLETO"},
        UseCase{"GlassesAndHatOnlyEvenInTheAlley",
                {"COMBINO_GORRA", "COMBINO_LENTES"},
                "CUARTO_GANGSTER",
                60,
                360,
                "COMENTA_COMPLETO"},
        UseCase{"CompleteInAnotherRoom", kAll, "CUARTO_PREVIO_TANQUE", 60, 360, "COMENTA_SIRVE"},
        UseCase{"ToughGuyThereOutsideTheAlley", kAll, "CUARTO_GANGSTER", 320, 360,
                "COMENTA_CALLEJON"},
        UseCase{"ToughGuyThereInTheAlley", kAll, "CUARTO_GANGSTER", 60, 360, "DUMMY_USA_DISFRAZ"},
        UseCase{"ToughGuyGoneInTheAlley",
                {"COMBINO_GORRA", "COMBINO_PLACA", "COMBINO_LENTES", "DERROTO_MALEANTE"},
                "CUARTO_GANGSTER",
                60,
                360,
                "COMENTA_LUGAR"},
        UseCase{"ToughGuyGoneInTheBlindSpot",
                {"COMBINO_GORRA", "COMBINO_PLACA", "COMBINO_LENTES", "DERROTO_MALEANTE"},
                "CUARTO_GANGSTER",
                320,
                360,
                "DUMMY_USA_DISFRAZ"}),
    [](const ::testing::TestParamInfo<UseCase>& info) { return std::string(info.param.Name); });

// The siren dragged over the whole stage before the tough guy has fled finds no car to go
// on: the white car waits beyond every point a drop reaches. After the flight it goes on.
TEST(GangsterRoom, TheSirenFindsNoCarAnywhereBeforeTheFlight) {
  Street s;
  ASSERT_TRUE(s.Start());
  eng::SceneItem* siren = s.Item("SIRENA_POLICIA");
  ASSERT_NE(siren, nullptr);
  int drops = 0, points = 0;
  // A grid of 12 rows (10 to 450) by 20 columns (10 to 770), 240 points in all.
  for (double y = 10; y < 480; y += 40)
    for (double x = 10; x < 800; x += 40) {
      ++points;
      s.DropFromBox("SIRENA_POLICIA", x, y);
      // A screen button over the room (the settings button) takes the tap itself.
      if (s.e->Inventory->Dragging)
        eng::CancelDrag(*s.e);
      else
        ++drops;
      // Whatever the drop started has to end first, or the next pass would tap the box while a
      // flow is still running.
      ASSERT_TRUE(s.Idle(50)) << x << "," << y;
      // Also what the next pass needs, since DropFromBox looks for the siren's box. An ASSERT ends
      // the sweep at the first bad point and names it.
      ASSERT_TRUE(siren->InInventory) << x << "," << y;
      ASSERT_FALSE(eng::HasAction(*s.e, "PUSO_SIRENA_POLICIA")) << x << "," << y;
    }
  // Keeps the sweep from passing on taps that dropped nothing. With 240 points the bound is 216,
  // so at least 217 must be real drops and at most 23 may have been taken by a button.
  EXPECT_GT(drops, points * 9 / 10);
  EXPECT_FALSE(s.Item("AUX_BATERIA")->mc->Visible);

  // The flight's own moves bring the car in; the same drag onto it now mounts the siren.
  eng::AddAction(*s.e, "DERROTO_MALEANTE");
  // The flight's flow is not run here: its action is added and the car set on its parking guide by
  // hand, which leaves the car's place and that action as what differs from the sweep.
  eng::SceneItem* car = s.Item("CARRO_BLANCO");
  rt::Node* parked = s.Room()->ChildByName("mcGuiaAvanzaCarroBlanco");
  ASSERT_NE(parked, nullptr);
  car->mc->X = parked->X;
  car->mc->Y = parked->Y;
  // The pointer works in stage coordinates, so a point on the car, 30 units from its origin in its
  // own space, is converted after the car has been moved.
  const rt::Point at = car->mc->LocalToGlobal({0, -30});
  s.DropFromBox("SIRENA_POLICIA", at.X, at.Y);
  ASSERT_TRUE(s.Idle(400));
  EXPECT_TRUE(eng::HasAction(*s.e, "PUSO_SIRENA_POLICIA"));
  // The reverse of the sweep's checks: the siren has left the bar, and the battery's clip, hidden
  // until now, is shown.
  EXPECT_FALSE(siren->InInventory);
  EXPECT_TRUE(s.Item("AUX_BATERIA")->mc->Visible);
}

}  // namespace
}  // namespace rooms
