// One scheduler pass over a main flow and eight free flows of 40 tasks each, in the
// steady state of a busy room: every flow's root has finished, eight tasks count their
// end frames, and the other 31 wait in a chain for one of them.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/flow/flow_fixture.h"

namespace {

using eng::Engine;
using eng::test::FlowGame;
using eng::test::TaskSpec;

constexpr int kTasksPerFlow = 40;
constexpr int kFreeFlows = 8;

std::vector<TaskSpec> BusyFlow() {
  std::vector<TaskSpec> tasks = {{"R", "DUMMY", "", "START"}};
  for (int k = 1; k <= 8; ++k)
    tasks.push_back({"COUNT" + std::to_string(k), "DUMMY", "", "R", {}, {}, 1 << 30});
  std::string parent = "COUNT1";
  for (int k = 1; static_cast<int>(tasks.size()) < kTasksPerFlow; ++k) {
    std::string id = "WAIT" + std::to_string(k);
    tasks.push_back({id, "DUMMY", "", parent});
    parent = id;
  }
  return tasks;
}

void BM_SchedulerPass(benchmark::State& state) {
  FlowGame g([](Engine& e, eng::GameScene& scene) {
    eng::test::DeclareFlow(e, eng::test::Declared(scene, "PROP1"), "MOUSE", BusyFlow());
    for (int k = 1; k <= kFreeFlows; ++k)
      eng::test::DeclareFlow(e, eng::test::Declared(scene, eng::test::kDelayItem),
                             "DELAY_LIBRE" + std::to_string(k), BusyFlow());
  });
  if (!g.Load()) state.SkipWithError("the game did not load");
  g.Tap(g.Flow("PROP1", eng::test::kMouseItem));
  for (int k = 1; k <= kFreeFlows; ++k)
    eng::StartFlow(g.e, g.Flow(eng::test::kDelayItem, "DELAY_LIBRE" + std::to_string(k)), {},
                   nullptr, true);
  g.Pass();  // the counting tasks start; from here every pass looks the same
  // The log lines are built whatever the switch says; the sink is what costs nothing.
  g.e.TheLogger.Sink = nullptr;
  for (auto _ : state) eng::ProcessFlows(g.e);
  if (g.e.nFreeFlows != kFreeFlows || !g.e.curFlowFriend) state.SkipWithError("a flow ended");
  state.counters["tasks"] = (kFreeFlows + 1) * kTasksPerFlow;
}
BENCHMARK(BM_SchedulerPass);

}  // namespace
