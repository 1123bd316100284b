// The inventory's hot paths: a refresh that rebuilds 26 filled boxes (52 copies), the
// mouse-mode target search that runs every frame of a drag over a room of 500 objects (40
// of them with an "ANY" flow, the dragged object with 10 links), and a touch drop with its
// search and its hand-over to a flow.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "tests/ui/inventory_fixture.h"

namespace {

using eng::Engine;
using eng::GameScene;
using eng::test::InvGame;
using eng::test::Obj;

constexpr int kObjects = 500, kAnyFlows = 40, kLinks = 10;

std::vector<Obj> Crowd(int n) {
  std::vector<Obj> objs = {{"A", 700, 60}};
  for (int k = 1; k < n; ++k)
    objs.push_back({"O" + std::to_string(k), 20.0 + (k % 25) * 26, 30.0 + (k / 25) * 13});
  return objs;
}

// Every 12th object answers anything; the first ten take A.
void CrowdFlows(Engine& e, GameScene& s) {
  for (int k = 1; k < kObjects; ++k) {
    const std::string id = "O" + std::to_string(k);
    if (k <= kLinks)
      eng::test::DeclareFlow(e, eng::test::Declared(s, id), "A", {{"S", "DUMMY", "", "START"}});
    if (k % 12 == 0 && k / 12 <= kAnyFlows)
      eng::test::DeclareFlow(e, eng::test::Declared(s, id), "ANY", {{"S", "DUMMY", "", "START"}});
  }
}

void Quiet(InvGame& g) {
  g.e.TheLogger.Sink = nullptr;
}

void BM_RefreshInventory26Boxes(benchmark::State& state) {
  std::vector<Obj> objs;
  for (int k = 1; k <= 26; ++k) objs.push_back({"O" + std::to_string(k), 20.0 * k, 150});
  InvGame g(objs);
  if (!g.Load()) state.SkipWithError("the game did not load");
  for (int k = 1; k <= 26; ++k) g.Inv().AddItem(g.e, *g.Item("O" + std::to_string(k)));
  Quiet(g);
  for (auto _ : state) g.Inv().RefreshInventory(g.e, 0, 0);
  if (g.Inv().nBoxesVisible != 26) state.SkipWithError("the boxes are not all filled");
  state.counters["copies"] = 52;
}
BENCHMARK(BM_RefreshInventory26Boxes)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_CheckDragTargetMouse500Items(benchmark::State& state) {
  InvGame g(Crowd(kObjects), CrowdFlows, false);
  if (!g.Load()) state.SkipWithError("the game did not load");
  g.Take({"A"});
  g.MoveTo({740, 340});
  eng::StartDrag(g.e, g.BoxPart(1, "mcDragBox"), true);
  g.Frame();  // the copy follows the pointer to an empty spot
  Quiet(g);
  if (g.Item("A")->nFriendLinks != kLinks) state.SkipWithError("the links are not there");
  for (auto _ : state) eng::CheckDragTarget(g.e);
  if (!g.Inv().Dragging) state.SkipWithError("the drag ended");
  state.counters["items"] = g.e.nItems;
}
BENCHMARK(BM_CheckDragTargetMouse500Items)->Repetitions(9)->ReportAggregatesOnly(true);

// The drop alone is timed; the selection before it and the flow it starts are undone
// outside the clock.
void BM_TouchDropHandOver(benchmark::State& state) {
  InvGame g(Crowd(kObjects), CrowdFlows);
  if (!g.Load()) state.SkipWithError("the game did not load");
  g.Take({"A"});
  g.MoveTo(g.ObjPoint("O5"));
  Quiet(g);
  eng::Friend* flow = g.Flow("O5", "A");
  for (auto _ : state) {
    eng::StartDrag(g.e, g.BoxPart(1, "mcDragBox"), true);
    const auto start = std::chrono::steady_clock::now();
    eng::ReleaseDrag(g.e);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (g.e.curFlowFriend != flow) {
      state.SkipWithError("the drop did not hand over to the flow");
      break;
    }
    eng::StopAllTasks(g.e);
  }
}
BENCHMARK(BM_TouchDropHandOver)->UseManualTime()->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
