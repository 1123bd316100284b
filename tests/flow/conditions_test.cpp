// The condition language of decision tasks, and the decision's choice of branch.
#include "flow/conditions.h"

#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "flow/keywords.h"
#include "tests/flow/flow_fixture.h"

namespace eng {
namespace {

using test::FlowGame;

// A running flow on PROP1 (tapped, so its target is PROP1) holding the decision "D".
struct Decisions {
  // D has no trigger and is never launched by these tests. It only serves as the task that the
  // conditions are checked for.
  FlowGame g{[](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                      {{"R", "DATA", "", "START"}, {"D", "CONDITIONAL", "", ""}});
  }};
  Task* d = nullptr;

  // Uses EXPECT because GoogleTest's fatal assertions return from the function, which a
  // constructor does not allow. The flow is tapped before any condition is read, so the atoms
  // about the target and the mouse have a state to look at.
  Decisions() {
    EXPECT_TRUE(g.Load());
    Friend* f = g.Flow("PROP1", test::kMouseItem);
    g.Tap(f);
    d = f->FindTask("D");
    AddAction(g.e, "A");
    AddAction(g.e, "B");
    // The values are chosen for the table below. T and SEP contain a separator and a whole atom, Q
    // contains an operator, and m and M differ only in case. MISSING, and an action named Z, are
    // left out on purpose.
    for (auto [name, value] :
         std::initializer_list<std::pair<const char*, const char*>>{{"N", "3"},
                                                                    {"BIG", "7"},
                                                                    {"S", "abc"},
                                                                    {"M", "abc"},
                                                                    {"E", ""},
                                                                    {"VARA", "a"},
                                                                    {"OKV", "OK"},
                                                                    {"T", "abc;HAVE@Z"},
                                                                    {"SEP", "abc;HAVE@Z"},
                                                                    {"R", "a"},
                                                                    {"Q", "b!=a"},
                                                                    {"NOK", "OK"},
                                                                    {"m", "ok"},
                                                                    {"HEX", "0x1A"},
                                                                    {"PAD", " 26 "},
                                                                    {"INF", "Infinity"},
                                                                    {"NOTINF", "inf"}})
      SetDynamicVar(g.e, name, value);
  }
  // Checks a condition text without launching anything. The branch is needed only by atoms that
  // read its character or item name, and is null for the others.
  bool Holds(std::string_view condition, const ConditionBranch* branch = nullptr) {
    return CheckConditionText(g.e, *d, condition, branch);
  }
};

// Atoms are joined by ";" and all must hold. Empty atoms and unknown keys hold, so "" and ";;" are
// true.
TEST(Conditions, EveryAtomAgainstTheActionsAndVariables) {
  Decisions c;
  // With "=" and "==" the texts are compared, so N = "3" does not equal "03", while "<" and ">"
  // need a number on both sides. References are expanded after the text is split: T=<SEP> compares
  // two equal texts, and the HAVE@Z inside them is never tested as an atom. HAVE and DYNVAR_IS
  // ignore case: HAVE@a finds the action A, and okv=ok matches OKV holding "OK".
  const std::pair<const char*, bool> cases[] = {
      {"", true},
      {";;", true},
      {"HAVE@A", true},
      {"HAVE@a", true},
      {"HAVE@Z", false},
      {"DONTHAVE@Z", true},
      {"DONTHAVE@A", false},
      {"HAVE@A;HAVE@B", true},
      {"HAVE@A;DONTHAVE@B", false},
      {"HAVE@A;", true},
      {"HAVE@<VARA>", true},
      {"UNKNOWN_KEY@X", true},
      {"NOSUCH", true},
      {"have@A", true},  // keys are exact: an unknown key holds
      {"DYNVAR@N<5", true},
      {"DYNVAR@BIG<5", false},
      {"DYNVAR@MISSING<5", false},
      {"DYNVAR@N>=3", true},
      {"DYNVAR@N<=3", true},
      {"DYNVAR@N>3", false},
      {"DYNVAR@N==3", true},
      {"DYNVAR@N=3", true},
      {"DYNVAR@N=03", false},
      {"DYNVAR@S=abc", true},
      {"DYNVAR@S!=abc", false},
      {"DYNVAR@S!=abd", true},
      {"DYNVAR@S>1", false},
      {"DYNVAR@E=", true},
      {"DYNVAR@MISSING=", false},
      {"DYNVAR@S=<M>", true},
      {"DYNVAR@T=<SEP>", true},
      {"DYNVAR@R=<Q>", false},
      {"DYNVAR@N", false},
      {"DYNVAR_IS@okv=ok", true},
      {"DYNVAR_IS@okv=no", false},
      {"DYNVAR_ISNOT@okv=no", true},
      {"DYNVAR_ISNOT@okv=ok", false},
      {"DYNVAR_ISNOT@NOK=<m>", false},  // the reference names "m", not "M"
      {"DYNVAR_ISNOT@NOK=<M>", true},
      {"DYNVAR@HEX>25", false},  // "0x1A" is no number
      {"DYNVAR@HEX<27", false},
      {"DYNVAR@PAD>25", true},  // white space around a number is read past
      {"DYNVAR@PAD<27", true},
      {"DYNVAR@INF>1e308", true},
      {"DYNVAR@NOTINF>1e308", false},  // only "Infinity" is infinite
      {"DYNVAR@NOTINF<1e308", false},
      {"DYNVAR@N<infinity", false},
      {"DYNVAR@N>-Infinity", true},
      {"DYNVAR@E<1", true},  // "" reads as 0
      {"IN_SCENE@cuarto_prueba", true},
      {"NOT_IN_SCENE@CUARTO_PRUEBA", false},
      {"NOT_IN_SCENE@CUARTO_ZOO", true},
      {"PREVIOUS_SCENE@CUARTO_PRUEBA", false},
      {"IN_SCENE_FAMILY@GRUPO", false},
      {"NOT_IN_SCENE_FAMILY@GRUPO", true},
      {"FREE_FLOW_RUNNING", false},
      {"TIMER_RUNNING", false},
      {"MOUSE_IS_BLOCKED", false},
      {"MOUSE_STATE_GLOBAL", true},
      {"MOUSE_STATE_CHARACTER", false},
      {"TARGET_ITEM@PROP1", true},
      {"TARGET_ITEM@prop1", false},
      {"DRAGGED_ITEM@MOUSECUARTOPRUEBA", true},
      {"CURDELAY_IS@MOUSECUARTOPRUEBA", true},
      {"CANCELED_DELAY_IS@X", false},
      {"LANGUAGE_IS@SPANISH", true},
      {"LANGUAGE_IS@Spanish", false},
      {"MENUSCENE_STATE@ENABLED", true},
      {"MENUSCENE_STATE@DISABLED", false},
      {"MENUSCENE_STATE@OTHER", true},
      {"IS_FROZEN@PROP2", false},
      {"IS_FROZEN@NOPE", false},
      {"HAVE_FAMILY@NOPE", false},
      {"DONTHAVE_FAMILY@NOPE", true},
      {"CHARACTER_IN_CURSCENE@mcNadie", false},
      {"CHARACTER_NOTIN_CURSCENE@mcNadie", false},
      {"CURCHAR_IS@mcNadie", false},
      {"MOVIE_IS_WALKABLE@mcNadie", false},
      {"TEST_VERSION", false},
      {"HAVE_TOUCH_SCREEN", false},
  };
  for (auto [condition, want] : cases) EXPECT_EQ(c.Holds(condition), want) << condition;
  // These three lines come from rows of the table: DYNVAR@N without an operator, IS_FROZEN@NOPE,
  // and the comparisons with MISSING. Each such atom is false and leaves a message.
  EXPECT_TRUE(c.g.Logged("No se detectó el operador de la condicional de variable: N"));
  EXPECT_TRUE(c.g.Logged("IS_FROZEN No existe el item: NOPE en la escena actual!!!!! REVISAR!!!"));
  EXPECT_TRUE(c.g.Logged("WARNING!!!!!!!!!! La variable dinamica: MISSING no existe"));
}

TEST(Conditions, TheFirstFailingAtomEndsTheTest) {
  Decisions c;
  // IS_FROZEN@NOPE would log a line if it were reached, so an unchanged log size shows that
  // testing stopped at HAVE@Z. The size is taken here because loading and tapping may have logged
  // already.
  size_t lines = c.g.w.log.size();
  EXPECT_FALSE(c.Holds("HAVE@Z;IS_FROZEN@NOPE"));
  EXPECT_EQ(c.g.w.log.size(), lines);
}

TEST(Conditions, ClipAtomsReadTheBranchFields) {
  Decisions c;
  // Only the name fields matter here, since the condition is handed to Holds as text.
  ConditionBranch b("", "");
  b.CharacterName = "PROP1";
  b.ItemName = "PROP1";
  rt::Node* other = c.g.w.root->FindPath("mcCuartoPrueba.mcProp2");
  ASSERT_NE(other, nullptr);
  // The positions must agree: with X at 20 the clip matches PROP1, and one unit further it does
  // not.
  other->X = 20;
  EXPECT_TRUE(c.Holds("MATCHXY_CHAR@mcProp2", &b));
  other->X = 21;
  EXPECT_FALSE(c.Holds("MATCHXY_CHAR@mcProp2", &b));
  // The same clip on both sides: the two depth atoms hold.
  EXPECT_TRUE(c.Holds("DEPTH_ITEM_GREATER_THAN_CHAR", &b));
  // Both atoms hold for equal depths, so neither comparison is strict. With two different clips,
  // exactly one of them holds.
  EXPECT_TRUE(c.Holds("DEPTH_ITEM_LESS_THAN_CHAR", &b));
  b.ItemName = "PROP2";
  EXPECT_NE(c.Holds("DEPTH_ITEM_GREATER_THAN_CHAR", &b), c.Holds("DEPTH_ITEM_LESS_THAN_CHAR", &b));
}

TEST(Conditions, AHitAtomWithoutAClipStopsEveryFlowAndTheDecisionLaunchesNothing) {
  FlowGame g([](Engine& e, GameScene& scene) {
    Friend* f = test::DeclareFlow(
        e, test::Declared(scene, "PROP1"), "MOUSE",
        {{"R", "DUMMY", "", "START"}, {"D", "CONDITIONAL", "", "R"}, {"T", "DUMMY", "", ""}});
    // Both branches lead to T, so T staying at state 0 shows that neither was taken, not even
    // ELSE. The missing clip ends the flow without ending the game, unlike a decision where no
    // branch holds.
    AddCondition(e, f->FindTask("D"), "HIT_CHAR@mcNadie", "T");
    AddCondition(e, f->FindTask("D"), "ELSE", "T");
  });
  ASSERT_TRUE(g.Load());
  Friend* f = g.Flow("PROP1", test::kMouseItem);
  g.Tap(f);
  g.Pass();
  EXPECT_EQ(f->FindTask("D")->State, 3);
  EXPECT_EQ(f->FindTask("T")->State, 0);
  EXPECT_EQ(g.e.curFlowFriend, nullptr);
  EXPECT_FALSE(g.e.GameOver);
}

// One decision: the actions held before the tap and the task that must be launched. A null
// Launched also makes the test leave out the ELSE branch.
struct Branching {
  const char* Name;
  std::vector<const char*> Actions;
  const char* Launched;  // null: none, and the engine stops
};

void PrintTo(const Branching& c, std::ostream* os) {
  *os << c.Name;
}

class Decision : public ::testing::TestWithParam<Branching> {};

TEST_P(Decision, LaunchesTheFirstHoldingBranch) {
  const Branching& c = GetParam();
  bool withElse = c.Launched != nullptr;
  // withElse is captured by value, so the setup does not depend on when it is called.
  FlowGame g([withElse](Engine& e, GameScene& scene) {
    Friend* f = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                                  {{"R", "DUMMY", "", "START"},
                                   {"D", "CONDITIONAL", "", "R"},
                                   {"T1", "DUMMY", "", ""},
                                   {"T2", "DUMMY", "", ""},
                                   {"T3", "DUMMY", "", ""}});
    Task* d = f->FindTask("D");
    // Branches are tried in the order they are added. With A and B both held, T1 runs and T2 does
    // not, although its condition holds too.
    AddCondition(e, d, "HAVE@A", "T1");
    AddCondition(e, d, "HAVE@B", "T2");
    if (withElse) AddCondition(e, d, "ELSE", "T3");
  });
  ASSERT_TRUE(g.Load());
  for (const char* a : c.Actions) AddAction(g.e, a);
  Friend* f = g.Flow("PROP1", test::kMouseItem);
  g.Tap(f);
  g.Pass();
  // Checks all three tasks, so a second launched branch would fail as well. The null test comes
  // first because a std::string cannot be built from a null pointer.
  for (const char* id : {"T1", "T2", "T3"})
    EXPECT_EQ(f->FindTask(id)->State == 3, c.Launched && std::string(c.Launched) == id) << id;
  if (!c.Launched) {
    EXPECT_TRUE(
        g.Logged("FATAL ERROR !!!! No se lanzo ninguna tarea!!! Tal vez no hay una "
                 "condicion ELSE en el condicional!!!!"));
    // With no branch holding and no ELSE, the decision ends the game, where a missing ELSE would
    // otherwise leave the flow with nothing to run.
    EXPECT_TRUE(g.e.GameOver);
  } else {
    EXPECT_EQ(f->FindTask("D")->State, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Branches, Decision,
                         ::testing::Values(Branching{"Both", {"A", "B"}, "T1"},
                                           Branching{"OnlyB", {"B"}, "T2"},
                                           Branching{"Neither", {}, "T3"},
                                           Branching{"NoElse", {}, nullptr}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Conditions, CompareValuesReadsTextsAndNumbers) {
  using O = std::optional<std::string>;
  // An empty optional stands for a value that does not exist, which is different from an empty
  // text.
  struct Case {
    O Left;
    const char* Op;
    O Right;
    bool Want;
  };
  // Equality looks at the text and ordering at the number: "+2.5e1" is not equal to "25" but is >=
  // 25. Two missing values are equal, while "" and a missing one are not. In an ordering "" counts
  // as 0, and text that is no number, a missing value or NaN makes it false. An unknown operator
  // is false as well.
  const Case cases[] = {
      {"5", ">=", "5", true},
      {"abc", ">", "1", false},
      {"5", "?", "5", false},
      {O{}, "=", O{}, true},
      {"", "=", O{}, false},
      {"abc", "!=", "abc", false},
      {"abc", "!=", "abd", true},
      {" 3 ", "<", "4", true},
      {"", "<", "1", true},
      {"1e3", ">", "999", true},
      {O{}, ">", "1", false},
      {"3", "==", "3", true},
      {"inf", ">", "1", false},
      {"Infinity", ">", "1e308", true},
      {"-Infinity", "<", "-1e308", true},
      {"0x1A", ">=", "0", false},
      {"NaN", "<", "1", false},
      {"NaN", ">=", "1", false},
      {"+2.5e1", "==", "25", false},
      {"+2.5e1", ">=", "25", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareValues(c.Left, c.Op, c.Right), c.Want)
        << c.Left.value_or("<none>") << c.Op << c.Right.value_or("<none>");
}

TEST(Conditions, ReplaceAllAndTheLookupTable) {
  EXPECT_EQ(ReplaceAll("CUARTO_TANQUE", "CUARTO_", ""), "TANQUE");
  // An empty search text puts the replacement between the characters but not at either end.
  EXPECT_EQ(ReplaceAll("abc", "", "-"), "a-b-c");
  // Matches are taken from the left and do not overlap: the first two letters become "b" and the
  // last "a" remains.
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  FlowGame g;
  // -1 is the answer for an entry that was never added. The table works on a game that has not
  // been loaded.
  EXPECT_EQ(GetTableValue(g.e, "a", "b", "c"), -1);
  AddTableValue(g.e, "a", "b", "c", 4);
  EXPECT_EQ(GetTableValue(g.e, "a", "b", "c"), 4);
}

}  // namespace
}  // namespace eng
