// The world load of the room files: every file of every wing parsed and checked as the
// whole game, then each room declared through the room API into an engine whose scenes are
// registered (the staged loader's part taken out, so that only the rooms are timed).
#include <benchmark/benchmark.h>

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

}  // namespace
