// Variable, action, function and restriction tasks: each acts at once and finishes.
#include "flow/logic_tasks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "flow/keywords.h"
#include "tests/flow/flow_fixture.h"

namespace eng {
namespace {

using test::FlowGame;
using test::TaskSpec;

// A running flow on PROP1 whose other tasks are started by name, one at a time.
struct Manual {
  FlowGame g;
  // Filled in by the constructor's body, since the flow can be looked up only after the game has
  // loaded.
  Friend* f = nullptr;

  // The callback runs after the whole list is declared, so it can look up any of the tasks by id
  // and set fields that TaskSpec lacks. The children are extra clips for the room.
  explicit Manual(std::vector<TaskSpec> tasks, std::function<void(Engine&, Friend&)> more = {},
                  std::vector<rt::Placement> children = {})
      : g(
            [tasks, more](Engine& e, GameScene& scene) {
              // R is the root that the tap starts. The tasks under test are appended after it and
              // started through Run, so a test controls their order.
              std::vector<TaskSpec> all = {{"R", "DATA", "", "START"}};
              all.insert(all.end(), tasks.begin(), tasks.end());
              Friend* flow = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE", all);
              if (more) more(e, *flow);
            },
            2, std::move(children)) {
    EXPECT_TRUE(g.Load());
    f = g.Flow("PROP1", test::kMouseItem);
    g.Tap(f);
  }
  // No pass is made between launching and returning, so a State of 3 read from the result means
  // that the task finished inside the launch itself.
  Task* Run(std::string_view id) {
    f->LaunchTask(g.e, id);
    return f->FindTask(id);
  }
  // A variable that does not exist gives nullopt, which keeps "missing" apart from a variable
  // holding an empty text.
  std::optional<std::string> Var(std::string_view name) {
    return GetDynamicVar(g.e, name, nullptr, false);
  }
};

// For SET, Param overrides VarName: SET_NAMED has the VarName IGNORADO and the Param NOMBRE, and
// the value "x" lands in NOMBRE. A subtype that is no known operation is itself the variable's
// name and Param its value, as CLAVE_X shows.
TaskSpec Var(std::string id, std::string sub, rt::Value param = "") {
  TaskSpec s{std::move(id), "VARIABLE", std::move(sub), ""};
  s.Param = std::move(param);
  return s;
}

TEST(LogicTasks, VariableSubtypes) {
  Manual m({Var("SET", "SET"), Var("SET_NAMED", "SET", "NOMBRE"), Var("RANDOM", "SET_RANDOM"),
            Var("INC", "INC"), Var("INC_TEXT", "INC"), Var("INC_MISSING", "INC"), Var("DEC", "DEC"),
            Var("ADD", "ADD"), Var("ADD_TEXT", "ADD"), Var("SCENE", "SAVE_CURRENT_SCENE"),
            Var("STOCK", "SAVE_STOCK"), Var("STOCK_MISSING", "SAVE_STOCK"),
            Var("OTHER", "CLAVE_X", "valor")},
           [](Engine&, Friend& f) {
             // A value in angle brackets is the name of another variable, read when the task runs.
             // COPIA thus receives "hola" from ORIGEN, and ADD computes 5 plus the 2 held by DOS.
             auto set = [&f](const char* id, const char* name, const char* value) {
               f.FindTask(id)->EditLogic().VarName = name;
               f.FindTask(id)->EditLogic().VarValue = value;
             };
             set("SET", "COPIA", "<ORIGEN>");
             set("SET_NAMED", "IGNORADO", "x");
             set("RANDOM", "AZAR", "3");
             set("INC", "SIETE", "");
             set("INC_TEXT", "TEXTO", "");
             set("INC_MISSING", "NADA", "");
             set("DEC", "CINCO", "");
             set("ADD", "SUMA", "<DOS>");
             set("ADD_TEXT", "SUMA2", "x");
             set("SCENE", "ESCENA", "");
             set("STOCK", "STOCK", "");
             f.FindTask("STOCK")->ItemName = "PROP2";
             set("STOCK_MISSING", "STOCK2", "");
             // With an unknown item the variable is left alone, so STOCK2 must still hold "old" at
             // the end.
             f.FindTask("STOCK_MISSING")->ItemName = "NOPE";
           });
  Engine& e = m.g.e;
  // These are set before the tasks are launched because INC, DEC and ADD work on the existing
  // value. NADA is left out on purpose, to show that INC does not create a variable.
  for (auto [name, value] :
       std::initializer_list<std::pair<const char*, const char*>>{{"ORIGEN", "hola"},
                                                                  {"SIETE", "7"},
                                                                  {"TEXTO", "abc"},
                                                                  {"CINCO", "5"},
                                                                  {"SUMA", "5"},
                                                                  {"DOS", "2"},
                                                                  {"SUMA2", "5"},
                                                                  {"STOCK2", "old"}})
    SetDynamicVar(e, name, value);
  // This count is what SAVE_STOCK copies into the variable STOCK, as the text "4".
  m.g.Item("PROP2")->InvMultipleCount = 4;
  // The draw comes from the engine's own random source, so a seed replays it.
  e.Random.Seed(42);
  // A second source with the same seed predicts the draw. It matches only if SET_RANDOM takes the
  // first number after seeding, so nothing else may draw from e.Random before that task runs.
  RandomSource replay;
  replay.Seed(42);
  // Rounding up turns the unit draw into 1 to 3: a draw of 0.4 gives 1.2 and so 2, and a draw of
  // 0.9 gives 2.7 and so 3.
  const int drawn = static_cast<int>(std::ceil(3 * replay.NextUnit()));
  for (Task* t : m.f->Tasks) {
    // The root R is in the same list and has already been started by the tap, so the type check
    // keeps it from being launched again.
    if (t->Type == "VARIABLE") {
      // This holds for the failing tasks as well: a text that is no number, a missing variable and
      // an unknown item do not hold up the flow.
      EXPECT_EQ(m.Run(t->ID)->State, 3) << t->ID;
    }
  }

  EXPECT_EQ(m.Var("COPIA"), "hola");
  EXPECT_EQ(m.Var("NOMBRE"), "x");
  // A missing variable becomes 0, which fails the range check below, instead of an exception from
  // stoi on unusable text.
  int azar = std::stoi(m.Var("AZAR").value_or("0"));
  EXPECT_GE(azar, 1);
  EXPECT_LE(azar, 3);
  EXPECT_EQ(azar, drawn);
  EXPECT_EQ(m.Var("SIETE"), "8");
  // Text that is no number is left as it is by INC. ADD does the same when the amount is no
  // number, so SUMA2 stays at 5.
  EXPECT_EQ(m.Var("TEXTO"), "abc");
  EXPECT_EQ(m.Var("NADA"), std::nullopt);
  EXPECT_TRUE(m.g.Logged("WARNING!!!!!!!!!! La variable dinamica: NADA no existe"));
  EXPECT_EQ(m.Var("CINCO"), "4");
  EXPECT_EQ(m.Var("SUMA"), "7");
  EXPECT_EQ(m.Var("SUMA2"), "5");
  EXPECT_EQ(m.Var("ESCENA"), "CUARTO_PRUEBA");
  EXPECT_EQ(m.Var("STOCK"), "4");
  EXPECT_EQ(m.Var("STOCK2"), "old");
  EXPECT_TRUE(m.g.Logged("2...El item: NOPE NO EXISTE!!!!"));
  EXPECT_EQ(m.Var("CLAVE_X"), "valor");
}

TEST(LogicTasks, ActionListsAddAndDropInOrder) {
  Manual m({{"ADD", "ACTION", "ADD", "", {}, {}, 0, "A;B;<TERCERA>"},
            {"DROP_NONE", "ACTION", "DROP", "", {}, {}, 0, ""},
            {"DROP", "ACTION", "DROP", "", {}, {}, 0, "B"}});
  // Set after loading but before the launch, which is early enough because the bracketed name in
  // the list is resolved when the task runs.
  SetDynamicVar(m.g.e, "TERCERA", "C");
  m.Run("ADD");
  EXPECT_EQ(m.g.e.Actions, (std::vector<std::string>{"A", "B", "C"}));
  m.Run("DROP_NONE");
  EXPECT_EQ(m.g.e.nActions, 3);
  // Dropping from the middle closes the gap and keeps the order of the rest, unlike the
  // restriction list, where a removed entry leaves a blank.
  m.Run("DROP");
  EXPECT_EQ(m.g.e.Actions, (std::vector<std::string>{"A", "C"}));
}

TEST(LogicTasks, TheRestrictionListKeepsOneUpperCaseEntryAndBlanksRemovals) {
  FlowGame g;
  AddAllowedItem(g.e, "PROP1");
  // Entries are compared without regard to case, so this second add finds the first one and the
  // count stays at 1.
  AddAllowedItem(g.e, "prop1");
  EXPECT_EQ(g.e.nAllowedItems, 1);
  AddAllowedItem(g.e, "CAJA%");
  // Removal blanks the slot and does not shift the list: the count stays at 2 and CAJA% keeps its
  // index. Entries are numbered from 1, so the blank is at index 1.
  RemoveAllowedItem(g.e, "Prop1");
  EXPECT_EQ(g.e.nAllowedItems, 2);
  EXPECT_EQ(g.e.AllowedItems[1], "");
  EXPECT_FALSE(IsAllowedItem(g.e, "PROP1"));
  EXPECT_FALSE(IsAllowedItem(g.e, ""));  // a blanked entry admits nothing
  // The percent sign stands for any ending. In upper case, caja_azul begins with CAJA and is
  // admitted, while CAJ is shorter than the prefix and is not.
  EXPECT_TRUE(IsAllowedItem(g.e, "caja_azul"));
  EXPECT_FALSE(IsAllowedItem(g.e, "CAJ"));
  // The blank at index 1 is not reused. The name is appended, which makes the count 3 and puts the
  // entry at index 3.
  AddAllowedItem(g.e, "PROP1");
  EXPECT_EQ(g.e.nAllowedItems, 3);
  EXPECT_EQ(g.e.AllowedItems[3], "PROP1");
}

TEST(LogicTasks, ARestrictionRunsItsAlternativeFlowForItemsNotAllowed) {
  FlowGame g(
      [](Engine& e, GameScene& scene) {
        SceneItem* delay = test::Declared(scene, test::kDelayItem);
        // R switches the restriction on and A, which follows it, adds the pattern "prop%". The
        // pattern is in lower case here and still has to admit PROP1.
        Friend* setup =
            test::DeclareFlow(e, delay, "DELAY_SETUP",
                              {{"R", "ITEM_RESTRICTION", "START", "START"},
                               {"A", "ITEM_RESTRICTION", "ADD", "R", {}, {}, 0, "prop%"}});
        setup->FindTask("R")->ItemName = test::kDelayItem;
        // The id of the flow to play in place of a refused one. It belongs to the delay item, the
        // same item that R names.
        setup->FindTask("R")->FriendToLunch = "DELAY_ALT";
        test::DeclareFlow(e, delay, "DELAY_ALT", {{"R", "DUMMY", "", "START"}});
        test::DeclareFlow(e, delay, "DELAY_OWN", {{"R", "DUMMY", "", "START"}});
        test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                          {{"R", "DUMMY", "", "START"}});
        // ZONA does not match "prop%", so its flow is the one that must be replaced.
        SceneItem* zone = AddItem(e, "mcZona", "ZONA", "W");
        test::DeclareFlow(e, zone, "MOUSE", {{"R", "DUMMY", "", "START"}});
      },
      2, {test::Kid("mcZona", "Prop")});
  ASSERT_TRUE(g.Load());
  Friend* setup = g.Flow(test::kDelayItem, "DELAY_SETUP");
  Friend* alternative = g.Flow(test::kDelayItem, "DELAY_ALT");
  Friend* zone = g.Flow("ZONA", test::kMouseItem);
  g.Tap(setup);
  g.RunUntilEnded(setup);
  // The setup flow has ended by now, yet its restriction task must still be in force. Without it
  // the checks below would mean nothing, hence the assert.
  ASSERT_NE(g.e.RestrictionTask, nullptr);

  Friend* prop = g.Flow("PROP1", test::kMouseItem);
  g.Tap(prop);
  EXPECT_EQ(g.e.curFlowFriend, prop);
  // Running the flow to its end first makes sure that the curFlowFriend checked after the next tap
  // was set by that tap.
  g.RunUntilEnded(prop);

  g.Tap(zone, true);  // a free flow asked for: the alternative still runs as the main flow
  EXPECT_TRUE(
      g.Logged("Se lanza el flujo alternativo de Restricción porque el item: ZONA está "
               "restringido"));
  EXPECT_EQ(g.e.curFlowFriend, alternative);
  // The refused flow was never started, and the request for a free flow did not put anything on
  // the free list either.
  EXPECT_EQ(zone->State, 0);
  EXPECT_EQ(g.e.nFreeFlows, 0);
  g.RunUntilEnded(alternative);

  // The setup added only "prop%", yet a flow of the delay item that holds the restriction still
  // runs as itself and is not replaced.
  Friend* own = g.Flow(test::kDelayItem, "DELAY_OWN");
  g.Tap(own);
  EXPECT_EQ(g.e.curFlowFriend, own);
}

TEST(LogicTasks, ALuncherStartsItsChildrenAtOnceWhateverTheirOtherParents) {
  // C names both L and X as parents, and J names L only in its second list. L must start both
  // without waiting for X. O hangs on X alone, which shows that the launcher starts its own
  // children and no others.
  Manual m({{"X", "DATA", "", "R"},
            {"L", "LUNCHER", "", ""},
            {"C", "DUMMY", "", "L", {"X"}},
            {"J", "DUMMY", "", "", {}, {"L"}},
            {"O", "DUMMY", "", "X"}});
  m.g.Mark();
  Task* l = m.Run("L");
  EXPECT_EQ(l->State, 3);
  EXPECT_EQ(m.f->FindTask("C")->State, 3);
  EXPECT_EQ(m.f->FindTask("J")->State, 3);
  EXPECT_EQ(m.f->FindTask("O")->State, 0);
}

TEST(LogicTasks, EventFiltersFindTheirItem) {
  // OFF finds its item through ItemName and REMOVE through Param, but both end in the same
  // EventsDisabled flag. An unknown item is logged and the task still finishes.
  Manual m({{"OFF", "DISABLE_EVENTS", "", ""},
            {"REMOVE", "REMOVE_EVENTS", "", "", {}, {}, 0, "PROP1"},
            {"MISSING", "DISABLE_EVENTS", "", ""}},
           [](Engine&, Friend& f) {
             f.FindTask("OFF")->ItemName = "PROP2";
             f.FindTask("MISSING")->ItemName = "NOPE";
           });
  m.Run("OFF");
  m.Run("REMOVE");
  EXPECT_TRUE(m.g.Item("PROP2")->EventsDisabled);
  EXPECT_TRUE(m.g.Item("PROP1")->EventsDisabled);
  EXPECT_EQ(m.Run("MISSING")->State, 3);
  EXPECT_TRUE(m.g.Logged("No existe el item:NOPE"));
}

TEST(LogicTasks, FunctionCallFindsOnlyRegisteredOperations) {
  // Declared before the game because the operations below hold references to them: locals are
  // destroyed in reverse order, so the counters outlive the clips that may call them.
  int puts = 0, clicks = 0;
  Manual m({{"CALL", "FUNCTION", "CALL", ""},
            {"CLASS_CALL", "FUNCTION", "CALL", ""},
            {"UNKNOWN", "FUNCTION", "CALL", ""},
            {"PROP", "FUNCTION", "CALL", ""}},
           [](Engine&, Friend& f) {
             // The last part of the path is the operation and the parts before it lead to the
             // clip. The clip does not exist yet at this point, as the path is looked up only when
             // the task runs.
             f.FindTask("CALL")->EditLogic().FunctionPath = "Main.Root.mcCuartoCrafting.PutItem";
             f.FindTask("CLASS_CALL")->EditLogic().FunctionPath =
                 "Main.Root.mcCuartoCrafting.ClickSlot";
             f.FindTask("UNKNOWN")->EditLogic().FunctionPath = "Main.Root.mcCuartoCrafting.Borrar";
             // Modo will be a plain property of the clip, not an operation, so calling it has to
             // fail like an unknown name.
             f.FindTask("PROP")->EditLogic().FunctionPath = "Main.Root.mcCuartoCrafting.Modo";
           });
  test::AddSymbol(m.g.player, "Crafting", 1);
  // ClickSlot is registered for the symbol and PutItem further down on the single clip. The call
  // must find operations of both kinds.
  m.g.player.Behaviour("Crafting").Operations["ClickSlot"] = [&clicks](rt::Node&, auto) {
    ++clicks;
    return rt::Value();
  };
  rt::Node* crafting = m.g.w.root->AddChild(m.g.player.CreateClip("Crafting", "mcCuartoCrafting"));
  crafting->SetOperation("PutItem", [&puts](rt::Node&, auto) {
    ++puts;
    return rt::Value();
  });
  crafting->SetProp("Modo", "fundir");
  m.Run("CALL");
  m.Run("CLASS_CALL");
  EXPECT_EQ(m.Run("UNKNOWN")->State, 3);
  m.Run("PROP");
  EXPECT_EQ(puts, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(
      m.g.LoggedStart("FATAL ERROR: the task UNKNOWN calls Main.Root.mcCuartoCrafting.Borrar"));
  EXPECT_TRUE(m.g.LoggedStart("FATAL ERROR: the task PROP calls"));
  // Despite the wording of the two log lines, a call that finds no operation does not stop the
  // game.
  EXPECT_FALSE(m.g.e.GameOver);
}

TEST(LogicTasks, DepthFunctionsOrderTwoRoomClips) {
  Manual m({{"ORDER", "FUNCTION", "ORDER_DEPTHS", ""},
            {"SWAP", "FUNCTION", "SWAP_DEPTHS", ""},
            {"RETIRED", "FUNCTION", "SWAPDEPTHS", ""}},
           [](Engine&, Friend& f) {
             // RETIRED gets no clips, as it is expected to be refused whatever it names.
             for (const char* id : {"ORDER", "SWAP"}) {
               f.FindTask(id)->EditLogic().DepthMovie1 = "mcProp1";
               f.FindTask(id)->EditLogic().DepthMovie2 = "mcProp2";
             }
           });
  rt::Node* room = m.g.w.root->ChildByName("mcCuartoPrueba");
  rt::Node* one = room->ChildByName("mcProp1");
  rt::Node* two = room->ChildByName("mcProp2");
  // The starting order has to be known: if mcProp1 were already on top, ORDER would have nothing
  // to do and its check would prove nothing.
  ASSERT_LT(room->ChildIndex(one), room->ChildIndex(two));
  // ORDER_DEPTHS brings the first clip above the second and can be repeated without effect,
  // whereas SWAP_DEPTHS exchanges the two whatever their order.
  m.Run("ORDER");
  EXPECT_GT(room->ChildIndex(one), room->ChildIndex(two));
  m.Run("ORDER");  // already above: nothing changes
  EXPECT_GT(room->ChildIndex(one), room->ChildIndex(two));
  m.Run("SWAP");
  EXPECT_LT(room->ChildIndex(one), room->ChildIndex(two));
  Task* retired = m.Run("RETIRED");
  EXPECT_TRUE(
      m.g.Logged("FATAL ERROR!!!! : ESTA TAREA SE DESCONTINUO A FAVOR DE : "
                 "SUBTYPE:ORDER_DEPTHS ... POR FAVOR CAMBIAR"));
  EXPECT_TRUE(m.g.e.GameOver);
  // The retired subtype stops the engine and the task never reaches 3, so the flow cannot go on
  // past it.
  EXPECT_EQ(retired->State, 1);
}

TEST(LogicTasks, SwitchesAndFreezeFinishAtOnce) {
  Manual m({{"FREEZE", "FREEZE", "START", ""},
            {"THAW", "FREEZE", "END", ""},
            {"VIS_OFF", "VISIBILITY", "DISABLED", ""},
            {"VIS_PASS", "VISIBILITY", "PROCESS", ""},
            {"PROX_OFF", "PROXIMITY", "DISABLED", ""},
            {"DISFRAZ", "DISFRAZ", "", ""},
            {"DUMMY", "DUMMY", "", ""}},
           [](Engine&, Friend& f) {
             // CharacterName is looked up as an item id here, so a prop that is no character can
             // be frozen too.
             f.FindTask("FREEZE")->CharacterName = "PROP2";
             f.FindTask("THAW")->CharacterName = "PROP2";
           });
  m.Run("FREEZE");
  EXPECT_TRUE(m.g.Item("PROP2")->Frozen);
  m.Run("THAW");
  EXPECT_FALSE(m.g.Item("PROP2")->Frozen);
  m.Run("VIS_OFF");
  // Asking for a visibility pass sets CheckVisibilityEnterFrame but does not lift the switch set
  // by VIS_OFF, so both flags are true afterwards.
  m.Run("VIS_PASS");
  EXPECT_TRUE(m.g.e.VisibilityDisabled);
  EXPECT_TRUE(m.g.e.CheckVisibilityEnterFrame);
  m.Run("PROX_OFF");
  EXPECT_FALSE(m.g.e.CheckProximity);
  m.Run("DISFRAZ");
  EXPECT_TRUE(m.g.Logged("Entra a procesar disfraz!!!!!"));
  // The listed tasks are launched here to read their State; apart from DUMMY they have run once
  // already, so this also shows that they can be repeated.
  for (const char* id : {"FREEZE", "THAW", "VIS_OFF", "PROX_OFF", "DISFRAZ", "DUMMY"})
    EXPECT_EQ(m.Run(id)->State, 3) << id;
}

}  // namespace
}  // namespace eng
