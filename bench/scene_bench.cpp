// The design-time export over the shipped stand-in art (the loader's pixel scan of every
// grid and base, then both tables), its scan alone, and the release build's baked fill of
// every scene's grids from the shipped tables.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/baked_tables.h"
#include "engine/engine.h"
#include "scene/game_scene.h"
#include "scene/walk_grid.h"
#include "tools/export/export_run.h"
#include "tools/export/standin_game.h"

namespace {

constexpr const char* kRooms = ART_DIR "/fixtures/rooms";

int Cells(const eng::Engine& e) {
  int cells = 0;
  for (int k = 1; k <= e.nScenes; ++k) cells += e.Scenes[k]->nRows * e.Scenes[k]->nCols;
  return cells;
}

// Art loading and room building included: what one run of export_tables does, without
// writing the files.
void BM_FullExport(benchmark::State& state) {
  int cells = 0;
  for (auto _ : state) {
    tools::ExportOptions options;
    options.StandIn = true;
    options.ArtFolder = kRooms;
    auto run = std::make_unique<tools::ExportRun>(options);
    if (!run->Run()) state.SkipWithError(run->Error().c_str());
    benchmark::DoNotOptimize(run->Tables().TerrainMaps.size());
    cells = Cells(run->Target().Engine());
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  state.counters["cells"] = cells;
}
BENCHMARK(BM_FullExport)->Unit(benchmark::kMillisecond);

// The fill of every scene from its toggle lists, with the start-state bases marked, once
// the tables are loaded (load stage 6 done).
void BM_BakedFillAllScenes(benchmark::State& state) {
  tools::StandInGame game(kRooms, ART_DIR);
  if (!game.Ready()) state.SkipWithError(game.Error().c_str());
  app::InstallBakedTables(game.Main, game.Engine, STANDIN_TABLES_DIR);
  game.Start();
  eng::Engine& e = game.Engine;
  game.RunUntil([&e] { return e.GameState == eng::Engine::GAME_PLAYING; }, 500);
  for (auto _ : state) {
    for (int k = 1; k <= e.nScenes; ++k) {
      eng::GameScene& scene = *e.Scenes[k];
      scene.Mapped = false;
      eng::FillSceneGrids(e, scene);
    }
    benchmark::DoNotOptimize(e.Scenes[1]->WalkMap.Cells.data());
  }
  state.counters["cells"] = Cells(e);
  state.counters["scenes"] = e.nScenes;
}
BENCHMARK(BM_BakedFillAllScenes)->Unit(benchmark::kMicrosecond);

}  // namespace
