// The world load of the room files: every file of every wing parsed and checked as the
// whole game, then each room declared through the room API into an engine whose scenes are
// registered (the staged loader's part taken out, so that only the rooms are timed). And one
// frame of the worm pit while its countdown runs, one frame of the minotaur room in play, and
// play-throughs played headless. The zoo's file alone, and one frame of its banana chain.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_tables.h"
#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "engine/loader.h"
#include "engine/registry.h"
#include "engine/sound.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "rooms/blockworld/crafting_screen.h"
#include "rooms/blockworld/crafting_tables.h"
#include "rooms/loader/room_declare.h"
#include "rooms/loader/room_reader.h"
#include "rooms/loader/room_world.h"
#include "runtime/headless/headless.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/sort_rule.h"
#include "scene/terrain_click.h"
#include "tools/script/app_readers.h"
#include "tools/script/script_player.h"
#include "ui/inventario.h"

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

// Each iteration times `load`, which reads room files and declares them into a fresh empty
// world (with the code the rooms name, the map room's hooks, as the app registers it) and
// says whether they loaded; the world is built and thrown away untimed.
template <typename Load>
void TimeRoomLoads(benchmark::State& state, Load load) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<EmptyWorld>();
    if (!world->Build()) {
      state.SkipWithError("the empty world did not load");
      break;
    }
    state.ResumeTiming();
    const bool loaded = load(*world);
    state.PauseTiming();
    if (!loaded || world->game->Engine.FatalBuildError) {
      state.SkipWithError("the rooms did not load");
      break;
    }
    world.reset();
    state.ResumeTiming();
  }
}

void BM_WorldLoadOfTheRoomFiles(benchmark::State& state) {
  size_t decls = 0, tasks = 0, parts = 0;
  TimeRoomLoads(state, [&](EmptyWorld& world) {
    const rooms::RoomHooks& hooks = world.game->RoomHooks;
    rooms::RoomWorld rooms = rooms::LoadRoomFolder(ROOMS_DIR, world.scenes, hooks,
                                                   {"https://videos.tolmecgames.example/zandro"});
    for (const rooms::RoomScript& room : rooms.Rooms)
      rooms::DeclareRoom(world.game->Engine, room, hooks);
    decls = 0;
    for (const rooms::RoomScript& room : rooms.Rooms) decls += room.Decls.size();
    const eng::Engine& e = world.game->Engine;
    tasks = static_cast<size_t>(e.nTasks);
    parts = 0;
    for (int k = 1; k <= e.nTasks; ++k)
      if (const eng::Task* t = eng::At(e.Tasks, k)) parts += static_cast<size_t>(t->PartsMade());
    return rooms.Ok();
  });
  state.counters["declarations"] = static_cast<double>(decls);
  // The task record's size and how many of their parts the world's tasks hold once loaded.
  state.counters["task_bytes"] = static_cast<double>(sizeof(eng::Task));
  state.counters["tasks"] = static_cast<double>(tasks);
  state.counters["task_parts"] = static_cast<double>(parts);
}
BENCHMARK(BM_WorldLoadOfTheRoomFiles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

// The game started in a room, as the scripted player's `start KEY` does, and played until
// `ready` holds (at most `frames` frames).
struct GameInRoom {
  rt::HeadlessHost host;
  std::unique_ptr<app::App> game;

  template <typename Ready>
  bool Start(const std::string& key, int frames, Ready ready) {
    host.GetSystem().SetVersion(app::kApplicationVersion);
    host.GetPlayer().Ads().SetSupported(false);
    game = std::make_unique<app::App>(host.GetPlayer());
    rt::ApplyStartScene(*game, key);
    if (!game->Launch()) return false;
    rt::EnterStartScene(*game);
    for (int k = 0; k < frames && !ready(); ++k) host.Frame();
    const eng::GameScene* scene = game->Engine.curScene;
    return ready() && scene && scene->Name == key;
  }
  // In play, with no main and no queued flow.
  bool Idle() const {
    const eng::Engine& e = game->Engine;
    return e.GameState == eng::Engine::GAME_PLAYING && !e.curFlowFriend && !e.FriendToLunch;
  }
};

// One frame pass of the pit during the countdown: the countdown's test, the protagonist
// walking to and fro, and the two worms and the floor playing their segments. The countdown
// is started again before it runs out, and a segment played to its end again, between the
// timed frames.
void BM_WormPitCountdownFrame(benchmark::State& state) {
  GameInRoom pit;
  if (!pit.Start("CUARTO_GUSANO", 10000, [&pit] { return pit.Idle(); })) {
    state.SkipWithError("the worm pit did not start");
    return;
  }
  eng::Engine& e = pit.game->Engine;
  eng::SceneItem* holder = eng::FindItem(e, "DELAY_CUARTO_GUSANO");
  eng::Friend* flow = holder ? eng::FindFriend(*holder, "TIMER_GUSANO") : nullptr;
  eng::Task* timer = flow ? flow->EventTask : nullptr;
  eng::SceneItem* hero = eng::FindItem(e, "KORVO_CUARTO_GUSANO");
  eng::MovieCharacter* walker = hero ? hero->MovieCharacter : nullptr;
  struct Prop {
    const char* Id;
    const char* Label;
    rt::Clip* Graph = nullptr;
  };
  Prop props[] = {
      {"GUSANO_MORADO", "SaleBocaLlena"}, {"GUSANO_MORADO2", "Entra"}, {"FONDO_GUSANO", nullptr}};
  for (Prop& p : props) {
    eng::SceneItem* item = eng::FindItem(e, p.Id);
    rt::Node* graph = item && item->mc ? item->mc->ChildByName("mcGraph") : nullptr;
    p.Graph = graph ? graph->AsClip() : nullptr;
    if (!p.Graph || !timer || !walker) {
      state.SkipWithError("the pit lacks its countdown, its walker or a prop");
      return;
    }
    item->mc->Visible = true;
  }
  eng::AddAction(e, "ACTIVA_TIMER_GUSANO");
  bool right = true;
  int restarts = 0;
  for (auto _ : state) {
    if (!walker->swWalking || timer->TimerCounter <= 1 || !props[0].Graph->IsPlaying() ||
        !props[1].Graph->IsPlaying() || !props[2].Graph->IsPlaying()) {
      state.PauseTiming();
      if (!walker->swWalking) {
        eng::ProcessTerrainClick(e, right ? 700 : 120, right ? 375 : 320);
        right = !right;
      }
      if (timer->TimerCounter <= 1) {
        eng::AddAction(e, "DESACTIVA_TIMER_GUSANO");
        pit.host.Frame();
        eng::AddAction(e, "ACTIVA_TIMER_GUSANO");
        ++restarts;
      }
      for (Prop& p : props)
        if (!p.Graph->IsPlaying()) {
          if (p.Label)
            p.Graph->GotoAndPlay(p.Label);
          else
            p.Graph->GotoAndPlay(2);
        }
      state.ResumeTiming();
    }
    pit.host.Frame();
  }
  state.counters["restarts"] = restarts;
}
BENCHMARK(BM_WormPitCountdownFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// One frame behind the troll during the countdown, reached as a player reaches it (the plan
// told, the troll lured): the countdown's test, the protagonist, Dorrin and the masked troll
// walking to and fro, and the depth sort asked for on every frame. The countdown is started
// again before it runs out, and a walker that has arrived is sent on, between the timed
// frames.
void BM_TrollCountdownFrame(benchmark::State& state) {
  rt::HeadlessHost host;
  host.GetSystem().SetVersion(app::kApplicationVersion);
  rt::ScriptPlayer script(host);
  rt::HeadlessGame game(host, script);
  const std::string path = std::string(ROOMS_DIR) + "/../tests/play/clown_troll/countdown";
  std::stringstream errors;
  if (script.RunText("advert nofill\nseed 7\nstart CUARTO_POSTERIOR_TROLL\n"
                     "until gamestate == 101 400\nuntil idle 400\n"
                     "include trap_plan.inc\ninclude trap_lure.inc\n",
                     path, errors)) {
    state.SkipWithError(errors.str().c_str());
    return;
  }
  eng::Engine& e = game.Game()->Engine;
  eng::SceneItem* holder = eng::FindItem(e, "DELAY_CUARTO_POSTERIOR_TROLL");
  eng::Friend* flow = holder ? eng::FindFriend(*holder, "TIMER_TROLL") : nullptr;
  eng::Task* timer = flow ? flow->EventTask : nullptr;
  struct Walker {
    const char* Id;
    double Left, Right;
    eng::MovieCharacter* Character = nullptr;
    bool ToRight = true;
  };
  Walker walkers[] = {{"KORVO_CUARTO_POSTERIOR_TROLL", 120, 700},
                      {"DORRIN_CUARTO_POSTERIOR_TROLL", 200, 650},
                      {"TROLL_CUARTO_POSTERIOR_TROLL", 60, 600}};
  for (Walker& w : walkers) {
    eng::SceneItem* item = eng::FindItem(e, w.Id);
    w.Character = item ? item->MovieCharacter : nullptr;
    if (!w.Character || !item->mc || !timer) {
      state.SkipWithError("the room lacks its countdown or a walker");
      return;
    }
    item->mc->Visible = true;
  }
  rt::Node* room = e.curScene ? e.curScene->Movie : nullptr;
  rt::Node* mask = room ? room->ChildByName("mcMaskPosteriorTroll") : nullptr;
  rt::Node* troll = room ? room->ChildByName("mcTroll") : nullptr;
  if (!mask || !troll) {
    state.SkipWithError("the room lacks its mask or its troll");
    return;
  }
  troll->SetMask(mask);
  int restarts = 0;
  for (auto _ : state) {
    bool idle = timer->TimerCounter <= 1;
    for (const Walker& w : walkers) idle = idle || !w.Character->swWalking;
    if (idle) {
      state.PauseTiming();
      for (Walker& w : walkers)
        if (!w.Character->swWalking) {
          eng::ProcessTerrainClick(e, w.ToRight ? w.Right : w.Left, w.ToRight ? 375 : 320,
                                   w.Character);
          w.ToRight = !w.ToRight;
        }
      if (timer->TimerCounter <= 1) {
        eng::AddAction(e, "DESACTIVA_TIMER_TROLL");
        host.Frame();
        eng::AddAction(e, "ACTIVA_TIMER_TROLL");
        ++restarts;
      }
      state.ResumeTiming();
    }
    e.CheckVisibilityEnterFrame = true;
    host.Frame();
  }
  state.counters["restarts"] = restarts;
  if (eng::HasAction(e, "PIERDE_TROLL_3")) state.SkipWithError("the countdown ran out");
}
BENCHMARK(BM_TrollCountdownFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// A play-through of tests/play/ played headless, as the game binary plays a script: the
// opening to the start hall, the barber room's preparations, trap, escape and magnet, the
// whole start wing. Frames per wall second, against the game's own 24.
constexpr double kPlayFrameRate = 24;

void BM_PlayedThrough(benchmark::State& state, const char* name) {
  const std::string path = std::string(ROOMS_DIR) + "/../tests/play/" + name;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  double frames = 0, seconds = 0;
  for (auto _ : state) {
    rt::HeadlessHost host;
    host.GetSystem().SetVersion(app::kApplicationVersion);
    rt::ScriptPlayer script(host);
    rt::HeadlessGame game(host, script);
    std::stringstream errors;
    const auto begin = std::chrono::steady_clock::now();
    const int failed = script.RunText(text.str(), path, errors);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (failed) {
      state.SkipWithError(errors.str().c_str());
      break;
    }
    // The script's own count: a relaunch starts a fresh player, whose count starts again.
    frames += static_cast<double>(script.FramesPlayed());
  }
  state.counters["frames"] = frames / static_cast<double>(state.iterations());
  state.counters["frames_per_second"] = seconds > 0 ? frames / seconds : 0;
  state.counters["times_real_time"] = seconds > 0 ? frames / seconds / kPlayFrameRate : 0;
}

// The play-throughs timed, by their path below tests/play/.
constexpr const char* kPlayThroughs[] = {
    "opening.play",
    "barber_free.play",
    "start_wing.play",
    "clown_troll/clown_bite.play",
    "clown_troll/clown_win.play",
    "clown_troll/clown_items.play",
    "clown_troll/clown_sling.play",
    "clown_troll/clown_arrivals.play",
    "clown_troll/minotaur_lose.play",
    "clown_troll/minotaur_win.play",
    "clown_troll/minotaur_items.play",
    "clown_troll/bastel.play",
    "clown_troll/troll1.play",
    "clown_troll/troll2.play",
    "clown_troll/bride.play",
    "clown_troll/bride_english.play",
    "clown_troll/bride_start.play",
    "clown_troll/trap_build.play",
    "clown_troll/trap_win.play",
    "clown_troll/trap_win_advert.play",
    "clown_troll/trap_lose.play",
    "clown_troll/trap_save.play",
    "clown_troll/troll_wing.play",
    "tank_zoo/tank_antechamber.play",
    "tank_zoo/horse.play",
    "tank_zoo/business.play",
    "tank_zoo/tank_losses.play",
    "tank_zoo/tank_win.play",
    "tank_zoo/tank_win_advert.play",
    "tank_zoo/behind_tank.play",
    "tank_zoo/zoo_giraffe.play",
    "tank_zoo/zoo_lose.play",
    "tank_zoo/zoo_win.play",
    "tank_zoo/gangster_win.play",
    "blockworld/crafting.play",
    "blockworld/manual.play",
    "tank_zoo/korvo_antechamber.play",
    "blockworld/final_grab.play",
    "blockworld/final_suit.play",
    "blockworld/mine.play",
    "blockworld/mine_coal.play",
    "blockworld/spider.play",
    "blockworld/duck.play",
    "blockworld/antagonist.play",
    "blockworld/antagonist_window.play",
    "blockworld/dragon_ante.play",
    "blockworld/dragon_ante_exit.play",
    "whole_game.play",
    "blockworld/dragon_guard.play",
    "blockworld/dragon_fight.play",
};

// Each named "BM_PlayedThrough/" and its script's name, as the filter reads them.
const bool kPlayThroughsRegistered = [] {
  for (const char* path : kPlayThroughs) {
    std::string name = std::filesystem::path(path).stem().string();
    benchmark::RegisterBenchmark(("BM_PlayedThrough/" + name).c_str(), BM_PlayedThrough, path)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5);
  }
  return true;
}();
// The minotaur room's danger zone armed: its check waits to be tested.
bool ZoneOn(const eng::Engine& e) {
  const eng::GameScene* scene = e.curScene;
  if (!scene || scene->Name != "CUARTO_MINOTAURO") return false;
  for (int t = 1; t <= scene->nEventTasks; ++t)
    if (const eng::Task* check = scene->EventTasks[static_cast<size_t>(t)])
      if (check->Waiting) return true;
  return false;
}

// One frame of the minotaur room in play: the zone tested, the minotaur and the protagonist
// depth-sorted together (the sort asked for on every frame).
void BM_MinotaurRoomFrame(benchmark::State& state) {
  GameInRoom room;
  if (!room.Start("CUARTO_MINOTAURO", 20000,
                  [&room] { return room.Idle() && ZoneOn(room.game->Engine); })) {
    state.SkipWithError("the minotaur room did not come into play");
    return;
  }
  eng::Engine& e = room.game->Engine;
  for (auto _ : state) {
    e.CheckVisibilityEnterFrame = true;
    room.host.Frame();
  }
  if (!ZoneOn(e)) state.SkipWithError("the zone went off");
}
BENCHMARK(BM_MinotaurRoomFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// One frame of the tank room while the soldier's act runs as a free flow with his line in
// the free flows' balloon, beside the whistle's pick-up as the main flow. Between the timed
// frames the whistle goes back to the floor and is taken again, and the act starts over
// before its line closes, so that every timed frame runs both flows.
void BM_TankRoomBombFrame(benchmark::State& state) {
  GameInRoom room;
  if (!room.Start("CUARTO_TANQUE", 10000, [&room] { return room.Idle(); })) {
    state.SkipWithError("the tank room did not start");
    return;
  }
  eng::Engine& e = room.game->Engine;
  eng::SceneItem* holder = eng::FindItem(e, "DELAY_CUARTO_TANQUE");
  eng::Friend* act = holder ? eng::FindFriend(*holder, "DELAY_CUARTO_TANQUE_BOMBA") : nullptr;
  eng::SceneItem* whistle = eng::FindItem(e, "SILBATO_TANQUE");
  if (!act || !whistle || !whistle->MouseFriend || !e.Inventory) {
    state.SkipWithError("the tank room lacks the soldier's act or the whistle");
    return;
  }
  const eng::Task* line = act->FindTask("PANEL_SOLDADO");
  auto startAct = [&] {
    if (eng::IsFreeFlowRunning(e, act)) eng::FinishFlow(e, act, true);
    eng::StartFlow(e, act, {}, nullptr, true);
    for (int k = 0; k < 1000 && e.PanelTaskFreeFlow != line; ++k) room.host.Frame();
  };
  auto takeWhistle = [&] {
    if (whistle->InInventory) e.Inventory->DropItem(e, *whistle);
    whistle->mc->Visible = true;
    whistle->MouseFriend->TargetItem = whistle;
    eng::StartFlow(e, whistle->MouseFriend);
  };
  startAct();
  if (e.PanelTaskFreeFlow != line) {
    state.SkipWithError("the soldier's line did not show");
    return;
  }
  int restarts = 0;
  for (auto _ : state) {
    const bool acting = eng::IsFreeFlowRunning(e, act) && e.PanelTaskFreeFlow == line;
    if (!e.curFlowFriend || !acting) {
      state.PauseTiming();
      if (!acting) {
        startAct();
        ++restarts;
      }
      if (!e.curFlowFriend) takeWhistle();
      state.ResumeTiming();
    }
    room.host.Frame();
  }
  state.counters["restarts"] = restarts;
}
BENCHMARK(BM_TankRoomBombFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The zoo's room file alone: read, checked and declared into an engine whose scenes are
// registered.
void BM_ZooRoomFileLoad(benchmark::State& state) {
  std::ifstream in(std::string(ROOMS_DIR) + "/tank_zoo/cuarto_zoo.json");
  std::stringstream text;
  text << in.rdbuf();
  TimeRoomLoads(state, [&text](EmptyWorld& world) {
    const rooms::RoomHooks& hooks = world.game->RoomHooks;
    rooms::ReadResult read = rooms::ReadRoom(text.str(), "rooms/tank_zoo/cuarto_zoo.json", hooks,
                                             {"https://videos.tolmecgames.example/zandro"});
    if (read.Room) rooms::DeclareRoom(world.game->Engine, *read.Room, hooks);
    return read.Room && read.Errors.empty();
  });
}
BENCHMARK(BM_ZooRoomFileLoad)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

// One frame of the zoo during the banana chain: the trough, the elephant and the lion
// playing their segments, the 21 items of the giraffe rule shown and sorted around the
// protagonist, who walks to and fro. A segment played to its end is played again, and a
// walk that ended sent back, between the timed frames.
void BM_ZooBananaChainFrame(benchmark::State& state) {
  GameInRoom zoo;
  if (!zoo.Start("CUARTO_ZOO", 10000, [&zoo] { return zoo.Idle(); })) {
    state.SkipWithError("the zoo did not start");
    return;
  }
  eng::Engine& e = zoo.game->Engine;
  eng::GameScene* scene = e.curScene;
  eng::SceneItem* hero = eng::FindItem(e, "KORVO_CUARTO_ZOO");
  eng::MovieCharacter* walker = hero ? hero->MovieCharacter : nullptr;
  if (!walker || !scene->MainSortRule) {
    state.SkipWithError("the zoo lacks its walker or its rule");
    return;
  }
  for (int k = 1; k <= scene->MainSortRule->nItems; ++k)
    if (eng::SceneItem* item = scene->MainSortRule->Items[static_cast<size_t>(k)]; item->mc)
      item->mc->Visible = true;
  struct Prop {
    const char* Id;
    const char* Label;
    rt::Clip* Graph = nullptr;
  };
  Prop props[] = {{"BEBEDERO", "MonoSube"}, {"ELEFANTE", "Dispara"}, {"LEON", "MeteCueva"}};
  for (Prop& p : props) {
    eng::SceneItem* item = eng::FindItem(e, p.Id);
    rt::Node* graph = item && item->mc ? item->mc->ChildByName("mcGraph") : nullptr;
    p.Graph = graph ? graph->AsClip() : nullptr;
    if (!p.Graph) {
      state.SkipWithError("the zoo lacks a prop");
      return;
    }
  }
  bool right = true;
  for (auto _ : state) {
    if (!walker->swWalking || !props[0].Graph->IsPlaying() || !props[1].Graph->IsPlaying() ||
        !props[2].Graph->IsPlaying()) {
      state.PauseTiming();
      if (!walker->swWalking) {
        eng::ProcessTerrainClick(e, right ? 540 : 240, right ? 380 : 350);
        right = !right;
      }
      for (Prop& p : props)
        if (!p.Graph->IsPlaying()) p.Graph->GotoAndPlay(p.Label);
      state.ResumeTiming();
    }
    e.CheckVisibilityEnterFrame = true;
    zoo.host.Frame();
  }
}
BENCHMARK(BM_ZooBananaChainFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// One frame of the gangster room during the siren's scene: the white car parked and
// wailing, the gangster raising his arms, he and the protagonist sorted together, the siren
// sound playing. A segment played to its end is started again between the timed frames.
void BM_GangsterSirenFrame(benchmark::State& state) {
  GameInRoom room;
  if (!room.Start("CUARTO_GANGSTER", 10000, [&room] { return room.Idle(); })) {
    state.SkipWithError("the gangster room did not start");
    return;
  }
  eng::Engine& e = room.game->Engine;
  eng::SceneItem* car = eng::FindItem(e, "CARRO_BLANCO");
  eng::MovieCharacter* gangster = eng::FindMovieCharacter(e, "mcGangster");
  rt::Node* parked = e.curScene->Movie->ChildByName("mcGuiaAvanzaCarroBlanco");
  rt::Node* graph = car && car->mc ? car->mc->ChildByName("mcGraph") : nullptr;
  rt::Clip* carGraph = graph ? graph->AsClip() : nullptr;
  rt::Clip* gangsterClip = gangster && gangster->CurMovie ? gangster->CurMovie->AsClip() : nullptr;
  if (!carGraph || !gangsterClip || !parked) {
    state.SkipWithError("the room lacks its white car, its gangster or the car's place");
    return;
  }
  car->mc->X = parked->X;
  car->mc->Y = parked->Y;
  eng::PlaySound(e, "sirena_policia_loop", 500);
  for (auto _ : state) {
    if (!carGraph->IsPlaying() || !gangsterClip->IsPlaying()) {
      state.PauseTiming();
      if (!carGraph->IsPlaying()) carGraph->GotoAndPlay("Camina");
      if (!gangsterClip->IsPlaying()) gangsterClip->GotoAndPlay("LevantaBrazos");
      state.ResumeTiming();
    }
    e.CheckVisibilityEnterFrame = true;
    room.host.Frame();
  }
}
BENCHMARK(BM_GangsterSirenFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// One match of a full grid against the recipe list: nine objects that no recipe holds, so
// every recipe's key is compared.
void BM_CraftingCheckRecipeOfAFullGrid(benchmark::State& state) {
  using namespace rooms::blockworld;
  const TablesRead read = ReadCraftingTables(ROOMS_DIR "/blockworld/crafting_tables.txt");
  if (!read.Ok() || read.Tables.Recipes.size() != 28) {
    state.SkipWithError("the crafting tables did not read");
    return;
  }
  const SlotFrames full = {2, 5, 6, 8, 10, 14, 17, 19, 21};
  int found = 0;
  for (auto _ : state) {
    found = FindRecipe(read.Tables.Recipes, GridKey(full, true));
    benchmark::DoNotOptimize(found);
  }
  if (found != -1) state.SkipWithError("the full grid matched a recipe");
}
BENCHMARK(BM_CraftingCheckRecipeOfAFullGrid)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// One drop on a crafting slot with its inventory refresh, over 30 held objects: a log placed
// on slot 5, and on the next pass taken back by the same drop.
void BM_CraftingPutItemOn30Objects(benchmark::State& state) {
  GameInRoom room;
  if (!room.Start("CUARTO_CRAFTING", 20000, [&room] {
        return room.Idle() && rooms::blockworld::FindCraftingScreen(room.game->Engine);
      })) {
    state.SkipWithError("the crafting room did not start");
    return;
  }
  eng::Engine& e = room.game->Engine;
  rooms::blockworld::CraftingScreen* screen = rooms::blockworld::FindCraftingScreen(e);
  for (const char* id :
       {"PICO_PIEDRA_016", "PICO_HIERRO_018", "ESPADA_PIEDRA_028", "ESPADA_HIERRO_029",
        "ESPADA_MADERA_030", "CARRITO_045", "RIEL_046", "BALDE_025"})
    if (eng::SceneItem* item = eng::FindItem(e, id)) e.Inventory->AddItem(e, *item);
  int held = 0;
  for (const eng::SceneItem* item : e.Inventory->Items) held += item->InInventory && !item->Used;
  state.counters["held"] = held;
  e.Inventory->LastItemDragged = eng::FindItem(e, "TRONCO_014");
  eng::SetDynamicVar(e, "TARGET_SLOT", std::string("5"));
  for (auto _ : state) screen->PutItem();
}
BENCHMARK(BM_CraftingPutItemOn30Objects)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// One frame of the final room during the enemy's speeches: the attack flow runs as a free
// flow with its line in the free flows' balloon, input blocked but for the inventory bar.
// When the third speech has closed the flow is started again between the timed frames, so
// that the grab never comes.
void BM_FinalRoomAttackFrame(benchmark::State& state) {
  GameInRoom room;
  eng::Friend* attack = nullptr;
  auto speaking = [&room, &attack] {
    eng::Engine& e = room.game->Engine;
    if (!attack) {
      eng::SceneItem* holder = eng::FindItem(e, "DELAY_CUARTO_KORVO");
      attack = holder ? eng::FindFriend(*holder, "DELAY_CUARTO_KORVO_ATACA") : nullptr;
    }
    return attack && eng::IsFreeFlowRunning(e, attack) && e.PanelTaskFreeFlow;
  };
  if (!room.Start("CUARTO_KORVO", 10000, speaking)) {
    state.SkipWithError("the final room's speeches did not start");
    return;
  }
  eng::Engine& e = room.game->Engine;
  int restarts = 0;
  for (auto _ : state) {
    if (!speaking()) {
      state.PauseTiming();
      if (eng::IsFreeFlowRunning(e, attack)) eng::FinishFlow(e, attack, true);
      eng::StartFlow(e, attack, {}, nullptr, true);
      for (int k = 0; k < 1000 && !speaking(); ++k) room.host.Frame();
      ++restarts;
      state.ResumeTiming();
    }
    room.host.Frame();
  }
  state.counters["restarts"] = restarts;
}
BENCHMARK(BM_FinalRoomAttackFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Both danger zones of the spider room armed, each check waiting to be tested.
bool BothZonesOn(const eng::Engine& e) {
  const eng::GameScene* scene = e.curScene;
  if (!scene || scene->Name != "CUARTO_ARANA") return false;
  int on = 0;
  for (int t = 1; t <= scene->nEventTasks; ++t)
    if (const eng::Task* check = scene->EventTasks[static_cast<size_t>(t)]) on += check->Waiting;
  return on == 2;
}

// One frame of the spider room with both zones armed and the figure walking between the
// house and the right arrow, along the corridor between the zones; a new walk starts, between
// the timed frames, whenever the last one has ended.
void BM_SpiderRoomFrame(benchmark::State& state) {
  GameInRoom room;
  if (!room.Start("CUARTO_ARANA", 20000,
                  [&room] { return room.Idle() && BothZonesOn(room.game->Engine); })) {
    state.SkipWithError("the spider room did not come into play");
    return;
  }
  eng::Engine& e = room.game->Engine;
  eng::SceneItem* figure = eng::FindItem(e, "SKIN_CUARTO_ARANA");
  eng::MovieCharacter* walker = figure ? figure->MovieCharacter : nullptr;
  if (!walker) {
    state.SkipWithError("the spider room has no figure");
    return;
  }
  bool left = true;
  for (auto _ : state) {
    if (!walker->swWalking) {
      state.PauseTiming();
      eng::ProcessTerrainClick(e, left ? 300 : 700, 348);
      left = !left;
      room.host.Frame();
      state.ResumeTiming();
    }
    room.host.Frame();
  }
  if (!BothZonesOn(e)) state.SkipWithError("a zone went off");
}
BENCHMARK(BM_SpiderRoomFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// One frame of the dragon fight during a dive, with both countdown checks present in the
// room: the dragon tweens toward the figure's bite guide while the checks are looked at. Each
// time the dive reaches the figure, the dragon is put back at its perch and the dive started
// again between the timed frames (the figure's hearts kept above one, so no bite kills).
void BM_DragonFightDiveFrame(benchmark::State& state) {
  GameInRoom room;
  if (!room.Start("CUARTO_DRAGON", 10000, [&room] { return room.Idle(); })) {
    state.SkipWithError("the dragon room did not start");
    return;
  }
  eng::Engine& e = room.game->Engine;
  eng::SceneItem* holder = eng::FindItem(e, "DELAY_CUARTO_DRAGON");
  eng::Friend* dive = holder ? eng::FindFriend(*holder, "DELAY_ATACA_DRAGON") : nullptr;
  eng::SceneItem* dragon = eng::FindItem(e, "DRAGON_CUARTO_DRAGON");
  rt::Node* perch = e.curScene->Movie->ChildByName("mcGuiaTorreDragon");
  if (!dive || !dragon || !dragon->mc || !perch || e.curScene->nEventTasks != 2) {
    state.SkipWithError("the dragon room lacks its dive, its dragon, its perch or its checks");
    return;
  }
  auto diving = [&e, dive] {
    return e.curFlowFriend == dive && !eng::HasAction(e, "ACERCO_DRAGON");
  };
  int dives = 0;
  for (auto _ : state) {
    if (!diving()) {
      state.PauseTiming();
      eng::FinishAllFlows(e);
      eng::RemoveAction(e, "ACERCO_DRAGON");
      eng::SetDynamicVar(e, "CORAZONES_ZANDRO", std::string("5"));
      dragon->mc->X = perch->X;
      dragon->mc->Y = perch->Y;
      eng::StartFlow(e, dive);
      room.host.Frame();
      ++dives;
      state.ResumeTiming();
    }
    room.host.Frame();
  }
  state.counters["dives"] = dives;
}
BENCHMARK(BM_DragonFightDiveFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
