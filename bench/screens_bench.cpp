// The screens of play, headless over the game's art: an offscreen draw of the paused panel
// with every row, and of the lose screen over a room; and a settings tap to the rewritten
// settings file; beside them the room alone. Each is timed 100 times in one run and reported
// by its median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "flow/text_tasks.h"
#include "runtime/headless/headless.h"
#include "runtime/sdl/canvas.h"
#include "runtime/sdl/renderer.h"
#include "runtime/sdl/ttf_font.h"

namespace {

constexpr int kSamples = 100;

// The median of `kSamples` timed runs of `fn`, in milliseconds.
double MedianMs(const std::function<void()>& fn) {
  std::vector<double> ms;
  for (int k = 0; k < kSamples; ++k) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::nth_element(ms.begin(), ms.begin() + kSamples / 2, ms.end());
  return ms[kSamples / 2];
}

struct Playing {
  rt::HeadlessHost host;
  std::unique_ptr<app::App> game;

  Playing() {
    host.GetSystem().SetVersion(app::kApplicationVersion);
    host.GetPlayer().Ads().SetSupported(false);
    game = std::make_unique<app::App>(host.GetPlayer());
    game->Launch();
    RunUntil([this] { return Label() == "BeginGame2"; });
    game->Main.GotoBeginGame();
    RunUntil([this] { return E().GameState == eng::Engine::GAME_PLAYING; });
  }
  eng::Engine& E() { return game->Engine; }
  std::string Label() { return game->Main.Root() ? game->Main.Root()->CurrentLabel() : ""; }
  rt::Node* Node(const std::string& path) { return game->Main.Root()->FindPath(path); }
  bool RunUntil(const std::function<bool()>& done, int max = 10000) {
    for (int k = 0; k < max && !done(); ++k) host.Frame();
    return done();
  }
  void Click(rt::Node* n) {
    rt::Event ev;
    ev.Type = rt::EventType::Click;
    ev.Target = n;
    n->DispatchEvent(ev);
  }
  // The settings button, until the pause has settled with every row shown.
  bool Pause() {
    rt::Event ev;
    ev.Type = rt::EventType::MouseDown;
    rt::Node* setup = Node("mcSetupGame");
    const rt::Rect b = setup->GetBounds(nullptr);
    ev.Target = setup;
    ev.StageX = b.X + b.Width / 2;
    ev.StageY = b.Y + b.Height / 2;
    setup->DispatchEvent(ev);
    if (!RunUntil([this] { return E().GameState == eng::Engine::GAME_PAUSED; }, 50)) return false;
    host.Frames(3);
    return Node("mcExit")->Visible && Node("mcExit.mcSave")->Visible;
  }
};

// The stage as it stands, drawn offscreen: the median of 100 draws.
void TimeDraws(benchmark::State& state, Playing& run) {
  rt::TtfFont font(FONT_FILE);
  rt::Canvas canvas(static_cast<int>(rt::Player::kStageWidth),
                    static_cast<int>(rt::Player::kStageHeight));
  for (auto _ : state)
    state.counters["median_ms"] = MedianMs([&] {
      rt::DrawStage(run.host.GetPlayer(), font, canvas);
      benchmark::DoNotOptimize(canvas);
    });
}

// The reference: the same room in play with no screen over it.
void BM_DrawRoomInPlay(benchmark::State& state) {
  Playing run;
  TimeDraws(state, run);
}
BENCHMARK(BM_DrawRoomInPlay)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DrawPausedPanel(benchmark::State& state) {
  Playing run;
  if (!run.Pause()) state.SkipWithError("the panel did not show");
  TimeDraws(state, run);
}
BENCHMARK(BM_DrawPausedPanel)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DrawLoseScreenOverARoom(benchmark::State& state) {
  Playing run;
  eng::Engine& e = run.E();
  eng::Task* t = e.Make<eng::Task>("S", "SCREEN", "", rt::Value(), e.Make<eng::Friend>("F"));
  t->MovieName = "mcPerdiste";
  t->Label = "Barbero2";
  t->EditTalk().ShowBackground = true;
  e.ScreenTask = t;
  eng::ShowScreen(e, *t);
  if (!run.Node("mcPerdiste")->Visible) state.SkipWithError("the lose screen did not show");
  TimeDraws(state, run);
}
BENCHMARK(BM_DrawLoseScreenOverARoom)->Unit(benchmark::kMillisecond)->Iterations(1);

// A tap on the effects toggle: the toggle, the setting and the whole settings file written
// through the stored-file layer.
void BM_SettingsTapToFile(benchmark::State& state) {
  Playing run;
  if (!run.Pause()) state.SkipWithError("the panel did not show");
  rt::Node* toggle = run.Node("mcExit.mcEfectoSonido");
  for (auto _ : state)
    state.counters["median_ms"] = MedianMs([&] {
      run.Click(toggle);
      benchmark::DoNotOptimize(run.host.GetStorage().Exists("zandro_vexa_game/settings.txt"));
    });
}
BENCHMARK(BM_SettingsTapToFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
