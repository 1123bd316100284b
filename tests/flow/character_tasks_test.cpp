// Character and inventory tasks: stacks added and dropped, the bar shown for the operation,
// insertion and families, missing objects; the player's character switched, a character
// moved to another room, walk aliases and depth flags, and tasks that name no character.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "flow/keywords.h"
#include "scene/movie_character.h"
#include "scene/scene_groups.h"
#include "tests/flow/task_room_fixture.h"
#include "ui/inventario.h"

namespace eng {
namespace {

using test::Art;
using test::At;
using test::Kid;
using test::TaskSpec;

// Runs inventory and character tasks through whole flows in a small two-room game and checks the
// state they leave behind. Each test builds a fresh Room, declares its flows and fills in their
// task fields, calls Ready to bring both rooms into play, and then taps a flow and runs it to its
// end. A flow made by Room::Flow has a second task behind the one under test, so Run can tell
// whether the flow continued. The stack counts are tables of cases, with one new game per case.
constexpr const char* kSecond = "CUARTO_OTRO";

// The hero (current) and a friend with walk-alias art; a table that owns the flows; three
// keys of one family and a stack of coins. A second room holds the hero's clip and, when
// asked, the friend's.
struct Room {
  // The initializer of r calls Kids(), so the first room's symbols and placements exist before the
  // body looks up any item. Passing false leaves the friend out of the second room, and amigo2
  // then stays null.
  explicit Room(bool friendInSecond = true) : r(player, Kids()) {
    hero = r.Item(r.scene, "mcHero", "HERO");
    amigo = r.Item(r.scene, "mcAmigo", "AMIGO");
    table = r.Item(r.scene, "mcMesa", "MESA");
    // Names count from 1 and the vector from 0: keys[0] is LLAVE1 and keys[2] is LLAVE3.
    for (int k = 1; k <= 3; ++k)
      keys.push_back(r.Item(r.scene, "mcLlave" + std::to_string(k), "LLAVE" + std::to_string(k)));
    coins = r.Item(r.scene, "mcMonedas", "MONEDAS");
    coins->InvMultiple = true;
    std::vector<rt::Placement> kids = {Kid("mcWalkRange", "PaseoRange"),
                                       At(Kid("mcHero", walker), 60, 40)};
    if (friendInSecond) kids.push_back(At(Kid("mcAmigo", alias), 90, 40));
    second = r.Room(kSecond, kids);
    // AddItem takes no scene argument, so the second room is made current while its two items are
    // added. The first room is put back at the end of the constructor, where the tests expect to
    // start.
    r.engine.curScene = second;
    AddItem(r.engine, nullptr, "MouseCuartoOtro", "M");
    AddItem(r.engine, "mcWalkRange", "TerrenoCuartoOtro", "T");
    hero2 = r.Item(second, "mcHero", "HERO2");
    if (friendInSecond) amigo2 = r.Item(second, "mcAmigo", "AMIGO2");
    r.engine.curScene = r.scene;
  }
  // Runs while r is still being built, so it may use only player, walker and alias. It stores both
  // walker symbol names because the constructor places the same art again in the second room.
  std::vector<rt::Placement> Kids() {
    walker = test::WalkerSymbol(player, Art::Single);
    alias = test::WalkerSymbol(player, Art::Alias);
    test::PropSymbol(player, "Table", {-5, -10, 10, 10});
    const std::string takeable = test::TakeableSymbol(player, "Key");
    std::vector<rt::Placement> kids = {
        At(Kid("mcHero", walker), 20, 50), At(Kid("mcAmigo", alias), 110, 50),
        At(Kid("mcMesa", "Table"), 70, 20), At(Kid("mcMonedas", takeable), 40, 10)};
    for (int k = 1; k <= 3; ++k)
      kids.push_back(At(Kid("mcLlave" + std::to_string(k), takeable), 10.0 * k, 30));
    return kids;
  }
  // Called after the flows are declared and before any is tapped. Tests put objects in the
  // inventory only after this call, once the bar has its boxes.
  void Ready() {
    // The stage's boxes, as the loader registers them: a held object shows in one.
    for (int k = 1; k <= 26; ++k)
      r.engine.Inventory->AddBox(r.engine, r.root->ChildByName("mcBox" + std::to_string(k)),
                                 k <= 13 ? "UP" : "DOWN");
    r.Ready("HERO");
    r.Scan(*second);
    // Makes the hero current in the second room too, which the activation test relies on. curScene
    // is then set to the first room again before the wiring, so that taps act there.
    ChangeCharacter(r.engine, *second, "HERO2", true, false);
    r.engine.curScene = r.scene;
    r.Wire();
  }
  // A flow of the table: the task, then a second one that shows whether the flow went on.
  Friend* Flow(const std::string& type, const std::string& subType, rt::Value param) {
    // Z is triggered by the end of T, so it can run only if T finishes, whatever T did or failed
    // to do.
    return r.Flow(table, {{"T", type, subType, "START", {}, {}, 0, std::move(param)},
                          {"Z", "DUMMY", "", "T"}});
  }
  // Runs the flow to its end; true when the second task ran.
  bool Run(Friend* flow) {
    // Works only for flows made by Flow, since it looks up Z at the end. Flows declared straight
    // through r.Flow have no such task and are tapped and run by hand in their tests. A flow may
    // be run more than once.
    r.Tap(flow);
    // A negative result means the flow did not end, so zero is accepted as well.
    EXPECT_GE(r.RunUntilEnded(flow), 0);
    EXPECT_FALSE(r.engine.MouseBlocked);
    return flow->FindTask("Z")->State == 3;
  }
  Inventario& Inv() { return *r.engine.Inventory; }

  // The player and both names must stay declared before r. Members are built in declaration order,
  // and r's initializer fills these three through Kids().
  rt::Player player;
  std::string walker, alias;
  test::TaskRoom r;
  GameScene* second = nullptr;
  SceneItem *hero, *amigo, *table, *coins, *hero2, *amigo2 = nullptr;
  std::vector<SceneItem*> keys;
};

// ------------------------------------------------------------------ inventory

TEST(InventoryTask, StacksGrowAndShrinkByTheTasksCount) {
  // The same add flow runs twice and the drop once: 0 + 5 = 5, 5 + 5 = 10, 10 - 3 = 7. The stack
  // takes a single entry in the list however many units it has, hence nItems of 1.
  Room w;
  Friend* add = w.Flow("INVENTORY", "ITEM", "ADD");
  add->FindTask("T")->ItemName = "MONEDAS";
  add->FindTask("T")->EditInventory().InvMultipleCount = "5";
  Friend* drop = w.r.Flow(w.table, "DROP_FLOW", {{"T", "INV", "ITEM", "START", {}, {}, 0, "DROP"}});
  drop->FindTask("T")->ItemName = "MONEDAS";
  drop->FindTask("T")->EditInventory().InvMultipleCount = "3";
  w.Ready();
  EXPECT_TRUE(w.Run(add));
  EXPECT_EQ(w.coins->InvMultipleCount, 5);
  EXPECT_TRUE(w.coins->InInventory);
  EXPECT_TRUE(w.Run(add));
  EXPECT_EQ(w.coins->InvMultipleCount, 10);
  w.r.Tap(drop);
  EXPECT_GE(w.r.RunUntilEnded(drop), 0);
  EXPECT_EQ(w.coins->InvMultipleCount, 7);
  EXPECT_TRUE(w.coins->InInventory);
  EXPECT_EQ(w.Inv().nItems, 1);
}

// One row of the stock table: the units held before the task, the task's fields, and the units and
// held flag expected afterwards.
struct StackCase {
  const char* Name;
  int Before;  // 0: not held
  const char* Operation;
  const char* Count;  // "" leaves the task's count unset
  bool Reset;
  int After;
  bool Held;
};

// The stock stays between 0 and 99: 97 + 5 would be 102 and ends at 99, while 2 - 3 ends at 0 and
// the object is no longer held. With Reset the count is ignored, so 40 becomes 0 even when the
// task says 3.
const StackCase kStacks[] = {
    {"NeverMoreThan99", 97, "ADD", "5", false, 99, true},
    {"OneUnitWithoutACount", 4, "ADD", "", false, 5, true},
    {"ACountFromAVariable", 2, "ADD", "<CUANTAS>", false, 6, true},
    {"DroppingMoreThanTheStockEmptiesIt", 2, "DROP", "3", false, 0, false},
    {"ResetEmptiesAnyStock", 40, "DROP", "", true, 0, false},
    {"ResetWithACountEmptiesToo", 40, "DROP", "3", true, 0, false},
    {"OneUnitDropped", 7, "DROP", "", false, 6, true},
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name instead of
// dumping its bytes.
void PrintTo(const StackCase& c, std::ostream* os) {
  *os << c.Name;
}

class InventoryStacks : public ::testing::TestWithParam<StackCase> {};

TEST_P(InventoryStacks, TheStockAfterTheTask) {
  const StackCase& c = GetParam();
  Room w;
  Friend* f = w.Flow("INVENTORY", "ITEM", c.Operation);
  Task* t = f->FindTask("T");
  t->ItemName = "MONEDAS";
  // The count is kept as text, so an empty string in the table skips the assignment instead of
  // storing an empty count.
  if (*c.Count) t->EditInventory().InvMultipleCount = c.Count;
  t->EditInventory().ResetCount = c.Reset;
  w.Ready();
  // Stored after the task's text "<CUANTAS>" was set, so the text must be expanded when the task
  // runs: 2 + 4 = 6.
  SetDynamicVar(w.r.engine, "CUANTAS", "4");
  if (c.Before > 0) {
    // AddItem makes the object held, and the count is then overwritten with the wanted stock.
    // Setting the count alone would leave the object outside the list.
    w.Inv().AddItem(w.r.engine, *w.coins);
    w.coins->InvMultipleCount = c.Before;
  }
  EXPECT_TRUE(w.Run(f));
  EXPECT_EQ(w.coins->InvMultipleCount, c.After);
  EXPECT_EQ(w.coins->InInventory, c.Held);
}

// Test names are taken from the rows, so every Name must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Inventory, InventoryStacks, ::testing::ValuesIn(kStacks),
                         [](const auto& info) { return std::string(info.param.Name); });

// A count that is no whole number once expanded (a stock variable never stored, a fraction,
// a figure past any int) is one WARNING naming the task and the text, and the add gives the
// inventory's one unit, held or not.
struct BadCountCase {
  const char* Name;
  const char* Count;  // the task's text; "<STOCK>" reads a variable never set
  const char* Shown;  // the text the warning quotes
  int Before;         // 0: not held
};

// Shown is the text after expansion: "<STOCK>" expands to nothing and is quoted as "", whereas a
// literal such as "2.5" is quoted as written.
const BadCountCase kBadCounts[] = {
    {"AVariableNeverStored", "<STOCK>", "", 0},
    {"AVariableNeverStoredOnAStack", "<STOCK>", "", 3},
    {"AWord", "muchas", "muchas", 3},
    {"AFraction", "2.5", "2.5", 3},
    {"BelowZero", "-4", "-4", 3},
    {"PastAnyStack", "1e12", "1e12", 0},
};

void PrintTo(const BadCountCase& c, std::ostream* os) {
  *os << c.Name;
}

class InventoryBadCounts : public ::testing::TestWithParam<BadCountCase> {};

TEST_P(InventoryBadCounts, AreOneWarningAndOneUnit) {
  const BadCountCase& c = GetParam();
  Room w;
  Friend* f = w.Flow("INVENTORY", "ITEM", "ADD");
  Task* t = f->FindTask("T");
  t->ItemName = "MONEDAS";
  t->EditInventory().InvMultipleCount = c.Count;
  w.Ready();
  if (c.Before > 0) {
    w.Inv().AddItem(w.r.engine, *w.coins);
    w.coins->InvMultipleCount = c.Before;
  }
  EXPECT_TRUE(w.Run(f));
  // A bad count adds one unit whatever it says: 0 becomes 1 and 3 becomes 4. For "-4" the stock
  // therefore grows to 4 instead of falling.
  EXPECT_EQ(w.coins->InvMultipleCount, c.Before + 1);
  EXPECT_TRUE(w.coins->InInventory);
  EXPECT_TRUE(w.r.Logged(std::string("WARNING: the inventory task T counts \"") + c.Shown +
                         "\", which is no whole number; one unit is moved"));
}

INSTANTIATE_TEST_SUITE_P(Inventory, InventoryBadCounts, ::testing::ValuesIn(kBadCounts),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(InventoryTask, AnAddWhileTheBarIsHiddenShowsItOnlyForTheAdd) {
  Room w;
  Friend* f = w.Flow("INVENTORY", "ITEM", "ADD");
  Task* t = f->FindTask("T");
  t->ItemName = "LLAVE1";
  t->Label = "Brillo";
  w.Ready();
  // LLAVE2 is held first, so that finding LLAVE1 at the front shows that an add puts its object
  // before the others.
  w.Inv().AddItem(w.r.engine, *w.keys[1]);
  ShowInventory(w.r.engine, false);
  EXPECT_TRUE(w.Run(f));
  EXPECT_FALSE(w.Inv().Visible);
  SceneItem& key = *w.keys[0];
  EXPECT_TRUE(key.InInventory);
  EXPECT_FALSE(key.mc->Visible);  // out of the room
  EXPECT_EQ(key.Owner, "mcHero");
  EXPECT_EQ(key.curGraphFrame.AsNumber(), 2);  // the graph's frame at the label
  // Fatal on purpose: front() on an empty list would be undefined behaviour.
  ASSERT_EQ(w.Inv().nItems, 2);
  EXPECT_EQ(w.Inv().Items.front(), &key);  // put first
}

TEST(InventoryTask, AnInsertGoesBeforeItsAnchorOrIsAnAdd) {
  Room w;
  Friend* f = w.Flow("INVENTORY", "ITEM", "INSERT");
  f->FindTask("T")->ItemName = "LLAVE3";
  // The named anchor ends up behind the inserted object: LLAVE2, LLAVE1 becomes LLAVE2, LLAVE3,
  // LLAVE1.
  f->FindTask("T")->EditInventory().InsertAfter = "LLAVE1";
  w.Ready();
  w.Inv().AddItem(w.r.engine, *w.keys[0]);
  w.Inv().AddItem(w.r.engine, *w.keys[1]);  // the list: LLAVE2, LLAVE1
  EXPECT_TRUE(w.Run(f));
  ASSERT_EQ(w.Inv().nItems, 3);
  EXPECT_EQ(w.Inv().Items[0], w.keys[1]);
  EXPECT_EQ(w.Inv().Items[1], w.keys[2]);
  EXPECT_EQ(w.Inv().Items[2], w.keys[0]);
  EXPECT_TRUE(w.keys[2]->InInventory);

  // Used up and inserted again beside an object that is not held: an ordinary add, which
  // puts its one entry first.
  w.Inv().DropItem(w.r.engine, *w.keys[2]);
  // MONEDAS exists but was never added to the inventory, so there is no position to insert at. The
  // drop left two entries, and the add brings the list back to three.
  f->FindTask("T")->EditInventory().InsertAfter = "MONEDAS";
  EXPECT_TRUE(w.Run(f));
  EXPECT_EQ(w.Inv().nItems, 3);
  EXPECT_EQ(w.Inv().Items.front(), w.keys[2]);
  EXPECT_TRUE(w.keys[2]->InInventory);
}

TEST(InventoryTask, EachTakenMemberOfAFamilyCountsOnce) {
  Room w;
  std::vector<Friend*> flows;
  for (int k = 1; k <= 3; ++k) {
    // The three flows share the table as owner, so each gets a name of its own.
    Friend* f = w.r.Flow(w.table, "TAKE" + std::to_string(k),
                         {{"T", "INVENTORY", "ITEM", "START", {}, {}, 0, "ADD"}});
    f->FindTask("T")->ItemName = "LLAVE" + std::to_string(k);
    flows.push_back(f);
  }
  w.Ready();
  for (SceneItem* key : w.keys) {
    key->Family = "LLAVES";
    AddToFamily(w.r.engine, *key, "LLAVES");
  }
  ItemFamily* family = FindItemFamily(w.r.engine, "LLAVES");
  ASSERT_NE(family, nullptr);
  // Before each tap the family must still be incomplete, and nCollected goes 1, 2, 3. Only the
  // third key completes it.
  for (int k = 0; k < 3; ++k) {
    EXPECT_FALSE(family->IsComplete());
    w.r.Tap(flows[k]);
    EXPECT_GE(w.r.RunUntilEnded(flows[k]), 0);
    EXPECT_EQ(family->nCollected, k + 1);
  }
  EXPECT_TRUE(family->IsComplete());
}

TEST(InventoryTask, AMissingObjectIsLoggedAndTheFlowGoesOn) {
  Room w;
  Friend* f = w.Flow("INVENTORY", "ITEM", "ADD");
  f->FindTask("T")->ItemName = "NADA";
  w.Ready();
  EXPECT_TRUE(w.Run(f));
  EXPECT_TRUE(w.r.Logged("ERROR  No se encontró el item: NADA !!!!!"));
  EXPECT_EQ(w.Inv().nItems, 0);
}

// These subtypes take a boolean Param: false hides the bar, and true turns the owner filter on.
TEST(InventoryTask, TheBarAndTheOwnerFilterFollowTheirParams) {
  Room w;
  Friend* hide = w.Flow("INVENTORY", "VISIBLE", false);
  Friend* owner =
      w.r.Flow(w.table, "OWNER", {{"T", "INV", "DISPLAY_OWNER", "START", {}, {}, 0, true}});
  w.Ready();
  EXPECT_TRUE(w.Run(hide));
  EXPECT_FALSE(w.Inv().Visible);
  w.r.Tap(owner);
  EXPECT_GE(w.r.RunUntilEnded(owner), 0);
  EXPECT_TRUE(w.Inv().DisplayOwner);
}

// ------------------------------------------------------------------ characters

TEST(CharacterTask, ActivateMakesTheCharacterTheCurrentOneAndDropsTheOldOneElsewhere) {
  // Without the friend in the second room there is no clip of the new character there, so that
  // room ends with no current character.
  Room w(false);
  Friend* f = w.Flow("CHARACTER", "ACTIVATE", "mcAmigo");
  w.Ready();
  // Checks the starting state set by Ready. Without it, the null expected at the end could hold
  // without the task having done anything.
  ASSERT_EQ(w.second->CurCharacterItem, w.hero2);
  EXPECT_TRUE(w.Run(f));
  EXPECT_EQ(w.r.scene->CurCharacterItem, w.amigo);
  EXPECT_EQ(w.r.scene->Personaje, w.amigo->mc);
  EXPECT_EQ(w.r.engine.ActivatedScene, w.r.scene);
  EXPECT_EQ(w.second->CurCharacterItem, nullptr);  // the hero is no one's current there
}

TEST(CharacterTask, ActivatingACharacterOutsideTheRoomIsLoggedAndTheFlowGoesOn) {
  Room w;
  Friend* f = w.Flow("CHARACTER", "ACTIVATE", "mcNadie");
  w.Ready();
  EXPECT_TRUE(w.Run(f));
  EXPECT_TRUE(
      w.r.Logged("FATAL ERROR!!!!!!! ...... No se puede activar al caracter :mcNadie "
                 "porque no está en la escena, el juego se detendrá"));
  EXPECT_EQ(w.r.scene->CurCharacterItem, w.hero);
  // The logged text announces a stop, but the game runs on and the hero stays the current
  // character.
  EXPECT_FALSE(w.r.engine.GameOver);
}

TEST(CharacterTask, ChangeSceneMovesTheCharacterIntoTheOtherRoom) {
  Room w;
  Friend* f = w.Flow("CHARACTER", "CHANGE_SCENE", "");
  Task* t = f->FindTask("T");
  // The character and the target room come from the task's own fields, and the Param is left
  // empty.
  t->CharacterMovieName = "mcAmigo";
  t->SceneName = kSecond;
  t->Expresion = "Triste";
  w.Ready();
  EXPECT_TRUE(w.Run(f));
  // One MovieCharacter stands for the friend in both rooms, while each room has its own clip. The
  // move changes CurrentScene, hides the first room's clip and shows the second's.
  MovieCharacter* mc = w.r.Walker("mcAmigo");
  EXPECT_EQ(mc->CurrentScene, w.second);
  EXPECT_FALSE(w.amigo->mc->Visible);
  EXPECT_TRUE(w.amigo2->mc->Visible);
  // The property reads "Normal" although the head clip stands on the frame of the requested
  // expression, so the two are checked separately.
  EXPECT_EQ(w.amigo2->mc->GetProp("Expresion").AsText(), "Normal");
  EXPECT_EQ(w.amigo2->mc->ChildByName("mcCabeza")->AsClip()->CurrentFrame(), 2);  // "Triste"
}

TEST(CharacterTask, AWalkAliasChangesTheLabelsTheCharacterStandsOn) {
  Room w;
  Friend* f = w.Flow("CHARACTER", "WALK_ALIAS", "Korvo");
  f->FindTask("T")->CharacterMovieName = "mcAmigo";
  w.Ready();
  EXPECT_TRUE(w.Run(f));
  EXPECT_EQ(w.r.Walker("mcAmigo")->WalkAlias, "Korvo");
  // The task stores only the alias. The label is picked when the character is next made to stand,
  // so the test does that explicitly.
  StandCharacter(w.r.engine, *w.r.scene, "FRONT", w.amigo);
  EXPECT_EQ(w.amigo->mc->AsClip()->CurrentFrame(), 30);  // "Stand_Front@Korvo"
}

TEST(CharacterTask, TheDepthFlagsSwitchOnWithStartAndOffWithAnythingElse) {
  struct Case {
    const char* SubType;
    const char* Param;
    bool Forward, Backward;
  };
  for (const Case& c :
       {Case{"ALWAYS_FORWARD", "START", true, false}, Case{"ALWAYS_FORWARD", "END", false, false},
        Case{"ALWAYS_BACKWARD", "START", false, true},
        Case{"ALWAYS_BACKWARD", "END", false, false}}) {
    SCOPED_TRACE(std::string(c.SubType) + " " + c.Param);
    Room w;
    Friend* f = w.Flow("CHARACTER", c.SubType, c.Param);  // no name: the current character
    w.Ready();
    // Both flags start true, so a task that changed only its own flag would fail: ALWAYS_FORWARD
    // with START must also clear AlwaysBackward, and with END both must be off.
    w.hero->AlwaysForward = w.hero->AlwaysBackward = true;
    EXPECT_TRUE(w.Run(f));
    EXPECT_EQ(w.hero->AlwaysForward, c.Forward);
    EXPECT_EQ(w.hero->AlwaysBackward, c.Backward);
    // The engine keeps its own copy of the flag for each subtype. No row expects both flags, so
    // the OR gives the value wanted for the one tested. The std::string is needed because
    // comparing two char pointers would compare addresses.
    EXPECT_EQ(c.SubType == std::string("ALWAYS_FORWARD") ? w.r.engine.CharacterAlwaysForward
                                                         : w.r.engine.CharacterAlwaysBackward,
              c.Forward || c.Backward);
  }
}

// Tasks that name nothing to act on finish, so that their flow goes on and frees the mouse.
TEST(CharacterTask, TasksWithoutTheirCharacterOrClipFinish) {
  struct Case {
    const char* Type;
    const char* SubType;
    const char* MovieName;
  };
  for (const Case& c :
       {Case{"CHARACTER", "ACTIVATE", ""}, Case{"CHARACTER", "CHANGE_SCENE", ""},
        Case{"CHARACTER", "WALK_ALIAS", ""}, Case{"CHARACTER_POSITION", "FRONT", ""},
        Case{"CHARACTER_POSITION", "FRONT", "mcNada"}}) {
    SCOPED_TRACE(std::string(c.Type) + " " + c.SubType + " " + c.MovieName);
    Room w;
    Friend* f = w.Flow(c.Type, c.SubType, "");
    f->FindTask("T")->MovieName = c.MovieName;
    w.Ready();
    // Run already checks that the flow ended, that Z ran and that the mouse is free, so nothing
    // else is asserted here.
    EXPECT_TRUE(w.Run(f));
  }
}

}  // namespace
}  // namespace eng
