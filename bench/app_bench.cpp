// The app's start, headless, as the game binary runs it: from the app's creation (art,
// configuration, behaviours, the document object) to the title's "Intro" drawn, adverts
// off; and from the continue button of the instructions page to the first frame of play,
// with the frames it takes and the process's peak memory by then.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "runtime/headless/headless.h"
#include "runtime/sdl/canvas.h"
#include "runtime/sdl/renderer.h"
#include "runtime/sdl/ttf_font.h"
#include "save/save_game.h"

namespace {

// The process's peak resident memory in MiB (Linux), 0 where it cannot be read.
double PeakMemoryMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

struct Started {
  rt::HeadlessHost host;
  std::unique_ptr<app::App> game;

  Started() {
    host.GetSystem().SetVersion(app::kApplicationVersion);
    host.GetPlayer().Ads().SetSupported(false);
  }
  void Create() {
    game = std::make_unique<app::App>(host.GetPlayer());
    game->Launch();
  }
  rt::Clip* Title() {
    rt::Node* n = game->Main.Root()->ChildByName("mcPresentation");
    return n ? n->AsClip() : nullptr;
  }
  bool OnIntro() { return Title() && Title()->CurrentLabel() == "Intro"; }
  int RunUntil(const std::function<bool()>& done, int max = 10000) {
    int frames = 0;
    while (!done() && frames < max) {
      host.Frame();
      ++frames;
    }
    return frames;
  }
  void Click(rt::Node* n) {
    rt::Event ev;
    ev.Type = rt::EventType::Click;
    ev.Target = n;
    n->DispatchEvent(ev);
  }
};

void BM_AppCreationToIntroDrawn(benchmark::State& state) {
  rt::TtfFont font(FONT_FILE);
  rt::Canvas canvas(static_cast<int>(rt::Player::kStageWidth),
                    static_cast<int>(rt::Player::kStageHeight));
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Started>();
    state.ResumeTiming();
    run->Create();
    frames = run->RunUntil([&run] { return run->OnIntro(); });
    rt::DrawStage(run->host.GetPlayer(), font, canvas);
    benchmark::DoNotOptimize(canvas);
    if (!run->OnIntro()) state.SkipWithError("the title did not show");
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_AppCreationToIntroDrawn)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

// The continue button of the instructions page to the first frame of play: the game
// frame's start, the staged load of the 33 rooms and the grids' fill. Without a save (a new
// game) and with one of this version (continued): a save the game made on its first frame
// of play, put in each run's storage.
constexpr const char* kSavedFiles[] = {"zandro_vexa_game/Player1/slot1.txt",
                                       "zandro_vexa_game/game_version.txt"};

// Plays a new game to its first frame of play and saves it; the stored files, or nothing.
std::optional<std::vector<std::string>> SavedGameFiles() {
  Started run;
  run.Create();
  run.RunUntil([&run] { return run.OnIntro(); });
  run.Click(run.Title()->ChildByName("btnMainJugar"));
  run.Click(run.Title()->ChildByName("btnMainContinuar"));
  eng::Engine& e = run.game->Engine;
  run.RunUntil([&e] { return e.GameState == eng::Engine::GAME_PLAYING; });
  if (e.GameState != eng::Engine::GAME_PLAYING ||
      eng::SaveGame(e, eng::Engine::PlayerName) != eng::kSaved)
    return std::nullopt;
  std::vector<std::string> files;
  for (const char* name : kSavedFiles) {
    std::optional<std::string> bytes = run.host.GetStorage().Read(name);
    if (!bytes) return std::nullopt;
    files.push_back(std::move(*bytes));
  }
  return files;
}

void BM_InstructionsContinueToPlay(benchmark::State& state) {
  const bool saved = state.range(0) == 1;
  std::optional<std::vector<std::string>> files;
  if (saved && !(files = SavedGameFiles())) {
    state.SkipWithError("the game could not be saved");
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Started>();
    if (files)
      for (size_t k = 0; k < files->size(); ++k)
        run->host.GetStorage().Write(kSavedFiles[k], (*files)[k]);
    run->Create();
    run->RunUntil([&run] { return run->OnIntro(); });
    run->Click(run->Title()->ChildByName("btnMainJugar"));
    rt::Node* resume = run->Title()->ChildByName("btnMainContinuar");
    eng::Engine& e = run->game->Engine;
    state.ResumeTiming();
    run->Click(resume);
    frames = run->RunUntil([&e] { return e.GameState == eng::Engine::GAME_PLAYING; });
    if (e.GameState != eng::Engine::GAME_PLAYING) {
      state.SkipWithError("play did not begin");
      break;
    }
    state.PauseTiming();
    state.counters["peak_MiB"] = PeakMemoryMiB();
    run.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_InstructionsContinueToPlay)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

}  // namespace
