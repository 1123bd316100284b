// How a tapped flow runs its chain: the release rule, the sweep order, end frames, the
// walk-grid refresh states and the end of the flow in its second idle pass.
#include <gtest/gtest.h>

#include <map>

#include "flow/keywords.h"
#include "tests/flow/flow_fixture.h"

namespace eng {
namespace {

using test::FlowGame;
using test::TaskSpec;

// One row is a chain of tasks and the passes it has to keep. In
// EndFramesAreCountedThenTheTaskFinishes, R is performed in pass 0 and holds for its 3 end frames,
// so A starts in pass 4 and the flow ends in pass 5.
struct ReleaseCase {
  const char* Name;
  // The fields of a spec run: id, type, subtype, parent, further parents, finish parents, end
  // frames, value. Trailing ones may be left out, so a row can stop at the parent.
  std::vector<TaskSpec> Tasks;
  std::map<std::string, int> StartPass;  // -1: never performed
  int EndPass;                           // -1: still running after 60 passes
};

// Without this overload gtest would print a failing row as raw bytes. It finds the function
// through the argument's type, so the overload has to stay in the namespace of the struct.
void PrintTo(const ReleaseCase& c, std::ostream* os) {
  *os << c.Name;
}

// The tap happens between two frames (pass 0); passes count the frames after it.
const std::vector<ReleaseCase> kCases = {
    {"ChildrenAfterTheirParentRunInOnePass",
     {{"R", "DUMMY", "", "START"}, {"A", "DUMMY", "", "R"}, {"B", "DUMMY", "", "A"}},
     {{"R", 0}, {"A", 1}, {"B", 1}},
     2},
    {"AChildDeclaredBeforeItsParentWaitsAPass",
     {{"R", "DUMMY", "", "START"}, {"B", "DUMMY", "", "A"}, {"A", "DUMMY", "", "R"}},
     {{"R", 0}, {"A", 1}, {"B", 2}},
     2},
    {"ALoneRootEndsInTheSecondIdlePass", {{"R", "DUMMY", "", "START"}}, {{"R", 0}}, 2},
    {"EndFramesAreCountedThenTheTaskFinishes",
     {{"R", "DUMMY", "", "START", {}, {}, 3}, {"A", "DUMMY", "", "R"}},
     {{"R", 0}, {"A", 4}},
     5},
    {"AllParentsMustFinish",
     {{"R", "DUMMY", "", "START"},
      {"A", "DUMMY", "", "R"},
      {"B", "DUMMY", "", "R", {}, {}, 2},
      {"C", "DUMMY", "", "A", {"B"}}},
     {{"R", 0}, {"A", 1}, {"B", 1}, {"C", 4}},
     5},
    {"AnyFinishParentReleasesBeforeTheParents",
     {{"R", "DUMMY", "", "START"}, {"X", "DATA", "", "R"}, {"C", "DUMMY", "", "X", {"R"}, {"R"}}},
     {{"R", 0}, {"X", 1}, {"C", 1}},
     -1},
    {"AJoinWithoutParentsStartsOnItsFirstFinishParent",
     {{"R", "DUMMY", "", "START"},
      {"A", "DUMMY", "", "R", {}, {}, 5},
      {"B", "DUMMY", "", "R"},
      {"J", "DUMMY", "", "", {}, {"A", "B"}}},
     {{"R", 0}, {"A", 1}, {"B", 1}, {"J", 1}},
     8},
    {"AnUnresolvedFinishParentFallsBackToTheParents",
     {{"R", "DUMMY", "", "START"}, {"C", "DUMMY", "", "R", {}, {"NOPE"}}},
     {{"R", 0}, {"C", 1}},
     2},
    {"AnUnresolvedParentHoldsTheTaskBackAndTheFlowStillEnds",
     {{"R", "DUMMY", "", "START"}, {"C", "DUMMY", "", "NOPE"}},
     {{"R", 0}, {"C", -1}},
     2},
    {"AManualTaskNeverStartsByItself",
     {{"R", "DUMMY", "", "START"}, {"M", "DUMMY", "", ""}},
     {{"R", 0}, {"M", -1}},
     2},
    {"ARefreshWithoutWaitGoesThroughStatesOneAndTwo",
     {{"R", "DUMMY", "", "START"},
      {"O", "ORIENTATION", "", "R", {}, {}, 0, "LEFT"},
      {"Z", "DUMMY", "", "O"}},
     {{"R", 0}, {"O", 1}, {"Z", 3}},
     4},
    {"ARefreshWithEndFramesCountsThemAfterTheGrid",
     {{"R", "DUMMY", "", "START"},
      {"O", "ORIENTATION", "", "R", {}, {}, 2, "LEFT"},
      {"Z", "DUMMY", "", "O"}},
     {{"R", 0}, {"O", 1}, {"Z", 6}},
     7},
};

class Release : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(Release, TasksStartAndTheFlowEndsInTheirPasses) {
  const ReleaseCase& c = GetParam();
  FlowGame g([&c](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE", c.Tasks);
  });
  ASSERT_TRUE(g.Load());
  Friend* flow = g.Flow("PROP1", test::kMouseItem);
  ASSERT_NE(flow, nullptr);
  // Called before the tap, because the tap itself performs the root and the table counts that as
  // pass 0.
  g.Mark();
  g.Tap(flow);
  // A result of -1 can be the expected one: in AnyFinishParentReleasesBeforeTheParents the flow is
  // still running when the run gives up.
  EXPECT_EQ(g.RunUntilEnded(flow), c.EndPass);
  for (const auto& [id, pass] : c.StartPass) EXPECT_EQ(g.PassOf(flow->FindTask(id)), pass) << id;
}

// gtest builds the test names from these strings, so each Name has to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Flows, Release, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ReleaseLog, MissingNamesAreReported) {
  FlowGame g([](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                      {{"R", "DUMMY", "", "START"},
                       {"C", "DUMMY", "", "R", {}, {"NOPE"}},
                       {"D", "DUMMY", "", "GONE"}});
  });
  ASSERT_TRUE(g.Load());
  // The parent GONE is looked up while the room loads, so its line is there before any tap.
  EXPECT_TRUE(g.Logged("No se encontró la tarea padre : GONE para la tarea: D del flujo: " +
                       std::string(test::kMouseItem) + " sobre: PROP1"));
  // The finish parent is looked at by the release rule, so its line is expected only after the
  // flow has been tapped and has run a pass.
  g.Tap(g.Flow("PROP1", test::kMouseItem));
  g.Pass();
  EXPECT_TRUE(
      g.Logged("La tarea:C tiene declarado un Finish Parent que no ha sido definido: NOPE"));
}

// K and C are both children of R, and a sweep takes the tasks in declared order. K therefore ends
// the flow first, and C, due in the same pass, is dropped with a log line instead of running in a
// stopped flow.
TEST(ReleaseLog, ATaskReleasedAfterItsFlowEndedInThePassIsNotPerformed) {
  FlowGame g([](Engine& e, GameScene& scene) {
    test::DeclareFlow(
        e, test::Declared(scene, "PROP1"), "MOUSE",
        {{"R", "DUMMY", "", "START"}, {"K", "FINISH_MAIN_FLOW", "", "R"}, {"C", "DUMMY", "", "R"}});
  });
  ASSERT_TRUE(g.Load());
  Friend* flow = g.Flow("PROP1", test::kMouseItem);
  g.Tap(flow);
  g.Pass();
  EXPECT_EQ(flow->State, 0);
  // C stays at 0, the state of a task that has not been started.
  EXPECT_EQ(flow->FindTask("C")->State, 0);
  EXPECT_TRUE(g.Logged("Se iba a lanzar la Tarea C pero el flujo:" + std::string(test::kMouseItem) +
                       " no está activo"));
}

}  // namespace
}  // namespace eng
