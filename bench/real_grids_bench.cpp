// Path searches over the game's own walk grids: the whole game loaded as the scripted player's
// `start` loads it, then, in every room with a walk grid, a few hundred seeded pairs of
// walkable cells, each searched as a walk searches it (a new finder for every walk).
// Reported over every pair of every room, each pair at its best of the iterations: the median,
// the 99th percentile and the worst search (MedianUs, P99Us, WorstUs, in microseconds),
// against the walk's goal of 100 microseconds a search, and the room of the worst pair as the
// label.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/engine.h"
#include "runtime/headless/headless.h"
#include "scene/game_scene.h"
#include "scene/path_finder.h"
#include "tools/script/app_readers.h"

namespace {

constexpr int kPairsPerRoom = 300;

struct RoomPairs {
  std::string Room;
  const eng::Grid* Ground = nullptr;
  std::vector<std::pair<eng::Cell, eng::Cell>> Pairs;
};

void BM_FindPathOverTheRoomGrids(benchmark::State& state) {
  rt::HeadlessHost host;
  host.GetSystem().SetVersion(app::kApplicationVersion);
  host.GetPlayer().Ads().SetSupported(false);
  auto game = std::make_unique<app::App>(host.GetPlayer());
  rt::ApplyStartScene(*game, "CUARTO_ARANA");
  if (!game->Launch()) {
    state.SkipWithError("the game did not launch");
    return;
  }
  rt::EnterStartScene(*game);
  eng::Engine& e = game->Engine;
  for (int k = 0; k < 20000 && e.GameState != eng::Engine::GAME_PLAYING; ++k) host.Frame();
  if (e.GameState != eng::Engine::GAME_PLAYING) {
    state.SkipWithError("the game did not come into play");
    return;
  }

  std::mt19937 random(7);
  std::vector<RoomPairs> rooms;
  for (int s = 1; s <= e.nScenes; ++s) {
    const eng::GameScene* scene = e.Scenes[static_cast<size_t>(s)];
    if (!scene || scene->WalkMap.Cells.empty()) continue;
    const eng::Grid& g = scene->WalkMap;
    std::vector<eng::Cell> walkable;
    for (int r = 0; r < g.Rows; ++r)
      for (int c = 0; c < g.Cols; ++c)
        if (g.Walkable(r, c)) walkable.push_back({r, c});
    if (walkable.empty()) continue;
    RoomPairs room{scene->Name, &g, {}};
    std::uniform_int_distribution<size_t> pick(0, walkable.size() - 1);
    for (int k = 0; k < kPairsPerRoom; ++k)
      room.Pairs.emplace_back(walkable[pick(random)], walkable[pick(random)]);
    rooms.push_back(std::move(room));
  }
  if (rooms.empty()) {
    state.SkipWithError("no room has a walk grid");
    return;
  }

  // Each pair's time is its best over the iterations, so that a search the loaded machine
  // happened to interrupt does not pass for the slowest one.
  std::vector<double> best;
  std::vector<const std::string*> roomOf;
  for (const RoomPairs& room : rooms)
    for (size_t k = 0; k < room.Pairs.size(); ++k) roomOf.push_back(&room.Room);
  best.assign(roomOf.size(), 1e300);
  size_t found = 0, searched = 0;
  for (auto _ : state) {
    size_t at = 0;
    for (const RoomPairs& room : rooms) {
      for (const auto& [from, to] : room.Pairs) {
        const auto begin = std::chrono::steady_clock::now();
        std::optional<std::vector<eng::Cell>> path =
            eng::PathFinder().FindPath(*room.Ground, from, to);
        const double t =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
                .count();
        benchmark::DoNotOptimize(path);
        found += path.has_value();
        ++searched;
        best[at] = std::min(best[at], t);
        ++at;
      }
    }
  }
  std::vector<double> sorted = best;
  std::sort(sorted.begin(), sorted.end());
  const size_t worst =
      static_cast<size_t>(std::max_element(best.begin(), best.end()) - best.begin());
  state.counters["rooms"] = static_cast<double>(rooms.size());
  state.counters["pairs"] = static_cast<double>(best.size());
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(searched);
  state.counters["MedianUs"] = sorted[sorted.size() / 2];
  state.counters["P99Us"] = sorted[sorted.size() * 99 / 100];
  state.counters["WorstUs"] = best[worst];
  state.SetLabel("worst in " + *roomOf[worst]);
}
BENCHMARK(BM_FindPathOverTheRoomGrids)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
