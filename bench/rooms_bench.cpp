// The world load of the room files: every file of every wing parsed and checked as the
// whole game, then each room declared through the room API into an engine whose scenes are
// registered (the staged loader's part taken out, so that only the rooms are timed). And the
// speed of the clown rooms' headless play-throughs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/map_screen.h"
#include "app/scene_tables.h"
#include "engine/loader.h"
#include "rooms/loader/room_declare.h"
#include "rooms/loader/room_world.h"
#include "runtime/headless/headless.h"

namespace {

struct EmptyWorld {
  rt::HeadlessHost host;
  std::unique_ptr<app::App> game;
  std::vector<std::string> scenes;

  // The game up to its scenes registered and the room stage passed, the rooms declaring
  // nothing.
  bool Build() {
    host.GetSystem().SetVersion(app::kApplicationVersion);
    host.GetPlayer().Ads().SetSupported(false);
    game = std::make_unique<app::App>(host.GetPlayer());
    for (const app::SceneRow& row : app::SceneTable()) {
      scenes.push_back(row.Key);
      host.GetPlayer().RegisterScriptClass(eng::RoomScriptClassName(row.Key), [] {});
    }
    game->Launch();
    eng::Engine& e = game->Engine;
    auto title = [this] {
      rt::Node* n = game->Main.Root()->ChildByName("mcPresentation");
      return n ? n->AsClip() : nullptr;
    };
    for (int k = 0; k < 10000 && !(title() && title()->CurrentLabel() == "Intro"); ++k)
      host.Frame();
    if (!title()) return false;
    for (const char* button : {"btnMainJugar", "btnMainContinuar"}) {
      rt::Node* n = title()->ChildByName(button);
      if (!n) return false;
      rt::Event ev;
      ev.Type = rt::EventType::Click;
      ev.Target = n;
      n->DispatchEvent(ev);
    }
    for (int k = 0; k < 10000 && e.LoadStage < 3 && !e.GameOver; ++k) host.Frame();
    return e.LoadStage >= 3 && e.nScenes == static_cast<int>(scenes.size());
  }
};

void BM_WorldLoadOfTheRoomFiles(benchmark::State& state) {
  size_t decls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<EmptyWorld>();
    if (!world->Build()) {
      state.SkipWithError("the empty world did not load");
      break;
    }
    eng::Engine& e = world->game->Engine;
    rooms::RoomHooks hooks;
    app::AddMapRoomHooks(hooks);
    state.ResumeTiming();
    rooms::RoomWorld rooms = rooms::LoadRoomFolder(ROOMS_DIR, world->scenes, hooks,
                                                   {"https://videos.tolmecgames.example/zandro"});
    for (const rooms::RoomScript& room : rooms.Rooms) rooms::DeclareRoom(e, room, hooks);
    state.PauseTiming();
    if (!rooms.Ok() || e.FatalBuildError) state.SkipWithError("the rooms did not load");
    decls = 0;
    for (const rooms::RoomScript& room : rooms.Rooms) decls += room.Decls.size();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["declarations"] = static_cast<double>(decls);
}
BENCHMARK(BM_WorldLoadOfTheRoomFiles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

// The clown rooms' play-throughs, each run by the game binary as the tests run it: the game
// time played (the frames from the first traced one, the start of play, to the last, at the
// play rate of 24 a second) over the wall time of the whole run, the launch and the world's
// load included.
const char* const kClownPlays[] = {"clown_bite", "clown_win", "clown_items", "clown_sling",
                                   "clown_arrivals"};
constexpr double kPlayFrameRate = 24;

// The frame numbers of a trace's first and last lines.
bool TracedFrames(const std::string& path, long& first, long& last) {
  std::ifstream in(path);
  std::string line;
  bool any = false;
  while (std::getline(in, line)) {
    char* end = nullptr;
    const long frame = std::strtol(line.c_str(), &end, 10);
    if (end == line.c_str()) continue;
    if (!any) first = frame;
    last = frame;
    any = true;
  }
  return any;
}

void BM_ClownPlayThroughGameTimeOverWallTime(benchmark::State& state) {
  const std::string name = kClownPlays[state.range(0)];
  const std::string script = std::string(PLAY_DIR) + "/clown_troll/" + name + ".play";
  const std::string trace =
      (std::filesystem::temp_directory_path() / ("bench_" + name + ".trace")).string();
  const std::string command = std::string("'") + GAME_BINARY + "' --headless --script '" + script +
                              "' --trace '" + trace + "' --shots '" +
                              std::filesystem::temp_directory_path().string() + "' 2>/dev/null";
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const auto end = std::chrono::steady_clock::now();
    long first = 0, last = 0;
    if (status != 0 || !TracedFrames(trace, first, last)) {
      state.SkipWithError("the play-through failed");
      break;
    }
    gameSeconds = static_cast<double>(last - first) / kPlayFrameRate;
    wallSeconds = std::chrono::duration<double>(end - start).count();
  }
  state.SetLabel(name);
  state.counters["game_s"] = gameSeconds;
  state.counters["times_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}
BENCHMARK(BM_ClownPlayThroughGameTimeOverWallTime)
    ->DenseRange(0, static_cast<int>(std::size(kClownPlays)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
