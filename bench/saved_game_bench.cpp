// SaveGame and LoadGame on a synthetic full game: 33 rooms of 20 props with their child
// clips (about 6,000 display objects), 660 items, 20 characters of which two walk, 140
// dialogue blocks, a main flow and eight free flows of 40 tasks, 66 event tasks and a 2 KB
// data slot. The slot's size as text and stored are counters. And both on the game itself
// played late, as a player reaches it: the whole game's play-through up to the dragon's
// antechamber, every wing done, then paused.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "app/app.h"
#include "engine/data_slots.h"
#include "engine/game_control.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/room_api.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "runtime/headless/headless.h"
#include "runtime/player.h"
#include "save/load_game.h"
#include "save/save_game.h"
#include "save/slot.h"
#include "save/storage.h"
#include "save/stored_text.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "tests/engine/engine_fixture.h"
#include "tools/export/standin_game.h"
#include "tools/script/app_readers.h"
#include "tools/script/script_player.h"
#include "ui/block_admin.h"

namespace {

using eng::Engine;
using eng::test::AddSymbol;
using eng::test::Kid;

constexpr int kProps = 20;
constexpr int kTasksPerFlow = 40;
constexpr int kFreeFlows = 8;

class FullGame {
 public:
  FullGame() : w(player) {
    // A prop of nine display objects: the prop clip and eight parts.
    std::vector<rt::Placement> parts = {Kid("mcGraph", "Blank"), Kid("mcBase", "Blank")};
    for (int k = 1; k <= 6; ++k) parts.push_back(Kid("mcParte" + std::to_string(k), "Blank"));
    AddSymbol(player, "Prop", 1, parts);
    tools::SetStorageOptions(w.main);
    w.StubGame(kProps);
    // The first room's script declares the flows and a character per room comes later.
    const std::string first = eng::test::GameSceneKeys().front();
    player.RegisterScriptClass(eng::RoomScriptClassName(first), [this, first] {
      Engine& e = w.engine;
      const std::string camel = eng::ToCamelCase(first);
      e.curScene = eng::FindScene(e, first);
      eng::AddItem(e, nullptr, "SCENE_START", "S");
      eng::SceneItem* delay = eng::AddItem(e, nullptr, "DELAY_" + first, "D");
      eng::AddItem(e, nullptr, "Inventory" + camel, "I");
      eng::AddItem(e, nullptr, "Mouse" + camel, "M");
      eng::AddItem(e, "mcWalkRange", "Terreno" + camel, "T");
      for (int k = 1; k <= kProps; ++k)
        eng::AddItem(e, "mcProp" + std::to_string(k), first + "_PROP" + std::to_string(k), "W");
      Flow(e, delay, "PRINCIPAL");
      for (int k = 1; k <= kFreeFlows; ++k) Flow(e, delay, "LIBRE" + std::to_string(k));
      for (int k = 1; k <= 66; ++k) {
        eng::Task* t = eng::AddTask(e, eng::AddFriend(e, delay, "RELOJ" + std::to_string(k)),
                                    "RELOJ", "CHECKTASK", "TIMER", "", "");
        t->EnableAction = "NUNCA";
        t->EditEvent().TimerSeconds = 30;
      }
    });
  }

  static void Flow(Engine& e, eng::SceneItem* owner, const std::string& trigger) {
    eng::Friend* flow = eng::AddFriend(e, owner, trigger);
    eng::AddTask(e, flow, "R", "DUMMY", "", "", "START");
    std::string parent = "R";
    for (int k = 1; k < kTasksPerFlow; ++k) {
      const std::string id = "T" + std::to_string(k);
      eng::AddTask(e, flow, id, "DUMMY", "", "", parent)->EndDelay = 1 << 30;
      parent = id;
    }
  }

  // Loads and plays, then brings the game to the state of a busy save; whether it plays.
  bool Ready() {
    eng::InitStorage(w.engine);
    w.Start();
    w.RunUntilPlaying(3000);
    Engine& e = w.engine;
    if (e.GameState != Engine::GAME_PLAYING || e.GameOver) return false;
    eng::SceneItem* delay = eng::FindItem(e, "DELAY_" + eng::test::GameSceneKeys().front());
    eng::StartFlow(e, eng::FindFriend(*delay, "PRINCIPAL"));
    for (int k = 1; k <= kFreeFlows; ++k)
      eng::StartFlow(e, eng::FindFriend(*delay, "LIBRE" + std::to_string(k)), {}, nullptr, true);
    // A character in each of the first twenty rooms; two walk a path of ten points.
    for (int k = 1; k <= 20; ++k) {
      eng::SceneItem* item = e.Scenes[k]->Items[6];
      eng::MovieCharacter* mc = eng::AddMovieCharacter(e, *item);
      if (!mc) return false;
      if (k <= 2) {
        for (int p = 0; p < 10; ++p) {
          mc->fPath1.push_back(100 + 10 * p);
          mc->fPath2.push_back(300);
        }
        mc->curWalking = 5;
        e.WalkingMovieCharacters.push_back(mc);
        ++e.nWalkingMovieCharacters;
      }
    }
    if (!e.DialogManager) return false;
    for (int k = 1; k <= 140; ++k) {
      eng::Block* b =
          e.Make<eng::Block>("B" + std::to_string(k), "PLAYER", "B" + std::to_string(k % 140 + 1),
                             "B", "Normal", "Normal");
      b->Texto = "Una línea del diálogo número " + std::to_string(k);
      e.DialogManager->AddBlock(e, b);
    }
    eng::Data* slot = eng::AddDataElement(e, "Taller");
    slot->Save = [] { return std::string(2048, 'x'); };
    slot->Load = [](const std::string&) {};
    w.Frames(3);
    eng::PauseGame(e);
    e.TheLogger.Sink = nullptr;
    return true;
  }

  rt::Player player;
  eng::test::World w;
};

// Saves the game on every iteration, then counts the slot's text and stored bytes; false
// (the benchmark skipped) when a save fails.
bool TimeSaves(benchmark::State& state, Engine& e) {
  for (auto _ : state)
    if (eng::SaveGame(e, Engine::PlayerName) != eng::kSaved) {
      state.SkipWithError("the save failed");
      return false;
    }
  const std::string text = eng::ReadSlotFile(e);
  state.counters["slot_text_bytes"] = static_cast<double>(text.size());
  state.counters["slot_stored_bytes"] = static_cast<double>(eng::EncodeStoredText(text).size());
  return true;
}

void BM_SaveGame(benchmark::State& state) {
  FullGame g;
  if (!g.Ready()) return state.SkipWithError("the game did not play");
  Engine& e = g.w.engine;
  if (!TimeSaves(state, e)) return;
  int objects = 0;
  for (int k = 1; k <= e.nScenes; ++k) {
    std::vector<rt::Node*> todo = {e.Scenes[k]->Movie};
    while (!todo.empty()) {
      rt::Node* n = todo.back();
      todo.pop_back();
      ++objects;
      for (int c = 0; c < n->NumChildren(); ++c) todo.push_back(n->ChildAt(c));
    }
  }
  state.counters["display_objects"] = objects;
  state.counters["items"] = e.nItems;
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadGame(benchmark::State& state) {
  FullGame g;
  if (!g.Ready()) return state.SkipWithError("the game did not play");
  Engine& e = g.w.engine;
  if (eng::SaveGame(e, Engine::PlayerName) != eng::kSaved)
    return state.SkipWithError("the save failed");
  for (auto _ : state)
    if (eng::LoadGame(e, Engine::PlayerName) != 0) return state.SkipWithError("the load failed");
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The game played to its last wing, as the whole game's play-through plays it, and paused.
class LateGame {
 public:
  LateGame() : script(host), game(host, script) {
    host.GetSystem().SetVersion(app::kApplicationVersion);
  }
  bool Ready(std::string& error) {
    std::stringstream errors;
    const int failed = script.RunText(
        "advert nofill\ndevice lang es\ninclude whole_game/1_start.inc\n"
        "include whole_game/2_clown_troll.inc\ninclude whole_game/3_tank_zoo.inc\n"
        "include whole_game/4_blockworld.inc\n",
        ROOMS_DIR "/../tests/play/whole_game.play", errors);
    if (failed || !game.Game()) return error = errors.str(), false;
    Engine& e = game.Game()->Engine;
    eng::PauseGame(e);
    e.TheLogger.Sink = nullptr;
    return e.GameState == Engine::GAME_PAUSED || (error = "the game did not pause", false);
  }
  Engine& E() { return game.Game()->Engine; }

  rt::HeadlessHost host;
  rt::ScriptPlayer script;
  rt::HeadlessGame game;
};

void BM_SaveLateGame(benchmark::State& state) {
  LateGame g;
  std::string error;
  if (!g.Ready(error)) return state.SkipWithError(error.c_str());
  Engine& e = g.E();
  if (!TimeSaves(state, e)) return;
  state.counters["tasks"] = e.nTasks;
}
BENCHMARK(BM_SaveLateGame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LoadLateGame(benchmark::State& state) {
  LateGame g;
  std::string error;
  if (!g.Ready(error)) return state.SkipWithError(error.c_str());
  Engine& e = g.E();
  if (eng::SaveGame(e, Engine::PlayerName) != eng::kSaved)
    return state.SkipWithError("the save failed");
  for (auto _ : state)
    if (eng::LoadGame(e, Engine::PlayerName) != 0) return state.SkipWithError("the load failed");
}
BENCHMARK(BM_LoadLateGame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
