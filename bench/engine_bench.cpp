// The engine's frame pass over the 33 stub scenes of a loaded game with no flow running,
// and the whole staged load with the walk-grid fill, unthrottled.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/frame_driver.h"
#include "tests/engine/engine_fixture.h"

namespace {

using eng::Engine;
using eng::test::World;

constexpr int kPropsPerRoom = 2;  // 33 rooms of 7 items and "ANY": 232 items

void BM_EngineFramePass(benchmark::State& state) {
  rt::Player player;
  World w(player);
  w.StubGame(kPropsPerRoom);
  w.Start();
  w.RunUntilPlaying();
  if (w.engine.GameState != Engine::GAME_PLAYING) state.SkipWithError("the game did not start");
  for (auto _ : state) {
    eng::OnEnterFrame(w.engine);
    eng::OnExitFrame(w.engine);
  }
  benchmark::DoNotOptimize(w.engine.NewVersion);
}
BENCHMARK(BM_EngineFramePass);

// The same pass inside a whole display frame of the runtime (timers, enter-frame, the
// playheads of every clip of the 33 rooms, exit-frame).
void BM_DisplayFrameWithEngine(benchmark::State& state) {
  rt::Player player;
  World w(player);
  w.StubGame(kPropsPerRoom);
  w.Start();
  w.RunUntilPlaying();
  for (auto _ : state) player.Step();
  benchmark::DoNotOptimize(w.engine.NewVersion);
}
BENCHMARK(BM_DisplayFrameWithEngine);

void BM_WholeLoad(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto player = std::make_unique<rt::Player>();
    auto w = std::make_unique<World>(*player);
    w->StubGame(kPropsPerRoom);
    state.ResumeTiming();
    w->Start();
    frames = w->RunUntilPlaying();
    benchmark::DoNotOptimize(w->engine.GameState);
    state.PauseTiming();
    w.reset();
    player.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_WholeLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
