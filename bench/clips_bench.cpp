// The character and prop clips.
//
// BM_LoadCharacterClips reads, parses and validates the nineteen character files of art/
// and installs them into a fresh player (the player's construction is not timed).
//
// BM_BarberRoomFrame times one frame step without drawing (input, playheads with their
// frame actions, the engine's pass) in the clip fixture game's barber room: the protagonist
// walks from one side of the room to the other and back, and the barber, the chair and the
// rodent play their segments (linked to `NullTask`, they play through their segment ends
// and wrap, so they never stop). A walk that arrives is sent back outside the timing.
// Counters: clips (nodes on the stage) and walks (walks started during the run).
//
// BM_LoadArtFolder reads, parses and validates every file of art/ and installs them into a
// fresh player, as the game does at start. Counter: symbols.
//
// BM_ZooRoomFrame times one frame step without drawing in the clip fixture game's zoo room:
// the protagonist standing and the zoo's nine props, three of which (the giraffe, the lion
// and the elephant) play segments; linked to `NullTask`, they play through their ends and
// wrap, so they never stop. Counter: clips (nodes on the stage).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "runtime/art_loader.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/terrain_click.h"
#include "tests/clips/fixture/clip_game.h"

namespace {

std::vector<std::string> CharacterFiles() {
  std::vector<std::string> files;
  for (const auto& f : std::filesystem::directory_iterator(ART_DIR))
    if (f.path().filename().string().starts_with("character_") && f.path().extension() == ".json")
      files.push_back(f.path().string());
  return files;
}

void BM_LoadCharacterClips(benchmark::State& state) {
  const std::vector<std::string> files = CharacterFiles();
  size_t symbols = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto player = std::make_unique<rt::Player>();
    state.ResumeTiming();
    rt::ArtBundle all;
    for (const std::string& path : files) {
      std::ifstream in(path, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      rt::ArtBundle one = rt::ParseArt(text, std::filesystem::path(path).filename().string());
      for (rt::Symbol& s : one.Symbols) all.Symbols.push_back(std::move(s));
      for (rt::ArtError& e : one.Errors) all.Errors.push_back(std::move(e));
    }
    const int errors = rt::InstallArt(*player, all);
    if (errors || !all.Errors.empty()) state.SkipWithError("the character files have errors");
    symbols = all.Symbols.size();
    benchmark::DoNotOptimize(player.get());
    state.PauseTiming();
    player.reset();
    state.ResumeTiming();
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["symbols"] = static_cast<double>(symbols);
}
BENCHMARK(BM_LoadCharacterClips)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_LoadArtFolder(benchmark::State& state) {
  size_t symbols = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto player = std::make_unique<rt::Player>();
    state.ResumeTiming();
    rt::ArtBundle art = rt::LoadArtFolder(ART_DIR);
    const int errors = rt::InstallArt(*player, art);
    if (errors || !art.Errors.empty()) state.SkipWithError("the art folder has errors");
    symbols = art.Symbols.size();
    benchmark::DoNotOptimize(player.get());
    state.PauseTiming();
    player.reset();
    state.ResumeTiming();
  }
  state.counters["symbols"] = static_cast<double>(symbols);
}
BENCHMARK(BM_LoadArtFolder)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

int Nodes(const rt::Node& n) {
  int count = 1;
  for (int k = 0; k < n.NumChildren(); ++k) count += Nodes(*n.ChildAt(k));
  return count;
}

void BM_BarberRoomFrame(benchmark::State& state) {
  clips::ClipGame game;
  if (!game.Ready() || !game.Start()) {
    state.SkipWithError("the clip fixture game did not start");
    return;
  }
  eng::Engine& e = game.Engine;
  for (const auto& [cls, label] :
       std::vector<std::pair<const char*, const char*>>{{"mcBarbero_1119", "EntraVentana"},
                                                        {"mcSillaBarbero_1155", "CaeSilla"},
                                                        {"mcRaton_1144", "Salta"}}) {
    eng::SceneItem* item = game.ItemOfClass(cls);
    rt::Clip* clip = item && item->mc ? item->mc->AsClip() : nullptr;
    if (!clip) {
      state.SkipWithError("a character of the barber room is missing");
      return;
    }
    clip->GotoAndPlay(label);
  }
  eng::SceneItem* hero = game.ItemOfClass("mcKorvo_605");
  eng::MovieCharacter* walker = hero ? hero->MovieCharacter : nullptr;
  if (!walker) {
    state.SkipWithError("the protagonist is missing");
    return;
  }
  int walks = 0;
  bool right = true;
  for (auto _ : state) {
    if (!walker->swWalking) {
      state.PauseTiming();
      eng::ProcessTerrainClick(e, right ? 680 : 120, right ? 440 : 350);
      right = !right;
      ++walks;
      state.ResumeTiming();
    }
    game.Frame();
  }
  state.counters["clips"] = Nodes(game.Player.Stage());
  state.counters["walks"] = walks;
}
BENCHMARK(BM_BarberRoomFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_ZooRoomFrame(benchmark::State& state) {
  clips::ClipGame game;
  if (!game.Ready() || !game.Start() || !game.GoToRoom("CUARTO_ZOO")) {
    state.SkipWithError("the clip fixture game did not reach its zoo room");
    return;
  }
  for (const auto& [cls, label] :
       std::vector<std::pair<const char*, const char*>>{{"mcJirafa_Graph_766", "Sube"},
                                                        {"mcLeon_Graph_717", "MeteCueva"},
                                                        {"mcElefante_Graph_752", "Dispara"}}) {
    rt::Clip* graph = game.ClipOfClass(cls);
    if (!graph) {
      state.SkipWithError("a prop of the zoo is missing");
      return;
    }
    graph->GotoAndPlay(label);
  }
  for (auto _ : state) game.Frame();
  state.counters["clips"] = Nodes(game.Player.Stage());
}
BENCHMARK(BM_ZooRoomFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
