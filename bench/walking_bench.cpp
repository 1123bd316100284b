// One engine frame of walking in a busy room: three characters walk at once through a room
// of 30 objects (tables with a graph, a base and a front block, in six columns and five
// rows), each frame taking every walker's step (label choice, mirror, placement, proximity)
// and then the depth-sorting pass around every walker, as the frame driver runs them.
// Counters: objects, walkers, graphItems (the items each sort pass looks at), frontHits and
// backHits (tables the last sort pass of a frame found in front of or behind its walker, on
// average over an untimed sample of frames), restarts and framesPerRestart.
//
// BM_WalkingFrame times that frame. The walkers cross the room along the aisles between the
// tables, passing behind one row of tables and in front of the next, so every frame decides
// the sort of the tables they touch; a walk that arrives is sent back the other way outside
// the timing (its path search is FindPath's business, timed in path_finder_bench).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/actions.h"
#include "scene/depth_sort.h"
#include "scene/item_base.h"
#include "scene/terrain_click.h"
#include "scene/walking.h"
#include "tests/scene/walk_fixture.h"

namespace {

using eng::test::At;
using eng::test::Kid;

constexpr double kWidth = 560, kHeight = 300;
constexpr int kColumns = 6, kRows = 5;

struct BusyRoom {
  BusyRoom() : w(player, Kids(), "CUARTO_PASEO", kWidth, kHeight) {
    for (int k = 0; k < kColumns * kRows; ++k) {
      const std::string n = std::to_string(k + 1);
      tables.push_back(w.Item(w.scene, "mcMesa" + n, "MESA" + n));
    }
    for (int k = 0; k < 3; ++k) {
      const std::string n = std::to_string(k + 1);
      walkers.push_back(w.Item(w.scene, "mcWalker" + n, "WALKER" + n));
    }
    w.Ready("WALKER1");
    for (eng::SceneItem* item : walkers) {
      // A walker's base leaves the grid while it walks, as its walk task releases it.
      eng::BlockItemBase(w.engine, *w.scene, *item, false, true);
      eng::MovieCharacter* mc = w.Walker(item->mc->Name);
      eng::DetectFrontWalkLabel(w.engine, *mc, item->mc);
      eng::DetectLateralWalkLabels(w.engine, *mc, item->mc);
      characters.push_back(mc);
    }
  }
  std::vector<rt::Placement> Kids() {
    const std::string walker = eng::test::WalkerSymbol(player, eng::test::Art::Single);
    const std::string table =
        eng::test::PropSymbol(player, "Mesa", {-20, -40, 40, 40}, {{-20, -4, 40, 4}});
    std::vector<rt::Placement> kids;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        kids.push_back(At(Kid("mcMesa" + std::to_string(r * kColumns + c + 1), table), 60 + 85 * c,
                          TableY(r)));
    for (int k = 0; k < 3; ++k)
      kids.push_back(At(Kid("mcWalker" + std::to_string(k + 1), walker), 12, AisleY(k)));
    return kids;
  }
  // Table rows every 55 pixels, each table 40 high; the aisle of a walker runs 18 pixels
  // below a row, so that its 20-pixel block reaches into that row's front blocks (in front)
  // and into the graphs of the row below, short of their front blocks (behind).
  static double TableY(int row) { return 50 + 55 * row; }
  static double AisleY(int walker) { return TableY(walker) + 18; }

  // Sends every idle walker to the other side of the room along its aisle.
  // False when a walk found no path.
  bool Restart() {
    bool started = true;
    for (size_t k = 0; k < characters.size(); ++k) {
      eng::MovieCharacter* mc = characters[k];
      if (mc->swWalking) continue;
      mc->WalkTask = w.WalkTask(w.terrain, "CRUZAR" + std::to_string(++walks));
      const double x = mc->CurMovie->X < kWidth / 2 ? kWidth - 12 : 12;
      started = eng::ProcessTerrainClick(w.engine, x, AisleY(static_cast<int>(k)), mc) && started;
    }
    return started;
  }
  // One frame's walking and the sort pass it requests.
  void Frame() {
    eng::ProcessWalking(w.engine);
    if (w.engine.CheckVisibilityEnterFrame) {
      eng::ProcessVisibility(w.engine);
      w.engine.CheckVisibilityEnterFrame = false;
    }
  }
  bool AllWalking() const {
    for (const eng::MovieCharacter* mc : characters)
      if (!mc->swWalking) return false;
    return true;
  }

  rt::Player player;
  eng::test::WalkWorld w;
  std::vector<eng::SceneItem*> tables, walkers;
  std::vector<eng::MovieCharacter*> characters;
  int walks = 0;
};

void BM_WalkingFrame(benchmark::State& state) {
  BusyRoom room;
  if (!room.Restart()) state.SkipWithError("a walker found no path");
  // Untimed, three crossings: how many tables the last sort pass of a frame found in front
  // of or behind its walker, on average.
  int64_t front = 0, back = 0;
  constexpr int kSampleFrames = 240;
  for (int k = 0; k < kSampleFrames; ++k) {
    room.Frame();
    for (const eng::SceneItem* table : room.tables) {
      front += table->SortType == "FRONT";
      back += table->SortType == "BACK";
    }
    if (!room.AllWalking()) room.Restart();
  }
  int64_t restarts = 0, frames = 0;
  for (auto _ : state) {
    room.Frame();
    ++frames;
    if (!room.AllWalking()) {
      state.PauseTiming();
      if (!room.Restart()) state.SkipWithError("a walker found no path");
      ++restarts;
      state.ResumeTiming();
    }
  }
  state.counters["frontHits"] = static_cast<double>(front) / kSampleFrames;
  state.counters["backHits"] = static_cast<double>(back) / kSampleFrames;
  state.counters["framesPerRestart"] = restarts ? static_cast<double>(frames) / restarts : 0;
  state.counters["objects"] = room.tables.size();
  state.counters["walkers"] = room.walkers.size();
  state.counters["graphItems"] = room.w.scene->nGraphItems;
  state.counters["restarts"] = static_cast<double>(restarts);
}
BENCHMARK(BM_WalkingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
