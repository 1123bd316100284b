// The world load of the room files: every file of every wing parsed and checked as the
// whole game, then each room declared through the room API into an engine whose scenes are
// registered (the staged loader's part taken out, so that only the rooms are timed); and one
// frame of the minotaur room in play.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/map_screen.h"
#include "app/scene_tables.h"
#include "engine/loader.h"
#include "flow/task.h"
#include "rooms/loader/room_declare.h"
#include "rooms/loader/room_world.h"
#include "runtime/headless/headless.h"
#include "scene/game_scene.h"
#include "tools/script/app_readers.h"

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

namespace {

// The game made to start in the minotaur room, played until its intro has armed the danger
// zone and nothing runs.
struct MinotaurRoom {
  rt::HeadlessHost host;
  std::unique_ptr<app::App> game;

  bool Build() {
    host.GetSystem().SetVersion(app::kApplicationVersion);
    host.GetPlayer().Ads().SetSupported(false);
    game = std::make_unique<app::App>(host.GetPlayer());
    rt::ApplyStartScene(*game, "CUARTO_MINOTAURO");
    if (!game->Launch()) return false;
    rt::EnterStartScene(*game);
    eng::Engine& e = game->Engine;
    for (int k = 0; k < 20000 && !(Playing() && ZoneOn() && !e.curFlowFriend); ++k) host.Frame();
    return Playing() && ZoneOn() && !e.curFlowFriend;
  }
  bool Playing() const { return game->Engine.GameState == eng::Engine::GAME_PLAYING; }
  bool ZoneOn() const {
    const eng::GameScene* scene = game->Engine.curScene;
    if (!scene || scene->Name != "CUARTO_MINOTAURO") return false;
    for (int t = 1; t <= scene->nEventTasks; ++t)
      if (const eng::Task* check = scene->EventTasks[static_cast<size_t>(t)])
        if (check->Waiting) return true;
    return false;
  }
};

// One frame of the minotaur room in play: the zone tested, the minotaur and the protagonist
// depth-sorted together (the sort asked for on every frame).
void BM_MinotaurRoomFrame(benchmark::State& state) {
  MinotaurRoom room;
  if (!room.Build()) {
    state.SkipWithError("the minotaur room did not come into play");
    return;
  }
  eng::Engine& e = room.game->Engine;
  for (auto _ : state) {
    e.CheckVisibilityEnterFrame = true;
    room.host.Frame();
  }
  if (!room.ZoneOn()) state.SkipWithError("the zone went off");
}
BENCHMARK(BM_MinotaurRoomFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
