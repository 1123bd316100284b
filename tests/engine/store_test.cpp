// The engine's store: initial values, the registries, minigames and data slots.
#include <gtest/gtest.h>

#include "engine/data_slots.h"
#include "engine/minigames.h"
#include "tests/engine/engine_fixture.h"

namespace eng {
namespace {

using test::World;

// These values are relied on before any load step has run, so a changed default shows up here
// first.
TEST(Store, StartsWithTheGivenValues) {
  rt::Player player;
  World w(player);
  const Engine& e = w.engine;
  EXPECT_EQ(e.GameState, Engine::GAME_MENU);
  EXPECT_EQ(Engine::GAME_PLAYING, 101);
  EXPECT_EQ(Engine::GAME_PAUSED, 102);
  EXPECT_EQ(e.LoadStage, 1);
  EXPECT_EQ(e.ScanSceneIndex, 1);
  EXPECT_TRUE(e.AutoSaveAvailable);
  EXPECT_TRUE(e.ProcessScoreTimer);
  EXPECT_TRUE(e.CheckProximity);
  EXPECT_TRUE(e.DialogManagerPending);
  EXPECT_TRUE(e.UseTerrainCache);
  EXPECT_TRUE(e.SceneFadeEnabled);
  EXPECT_FALSE(e.IgnoreTerrain);
  EXPECT_EQ(e.curWalking, -1);
  EXPECT_EQ(e.SecondsAutoSave, 300);
  EXPECT_EQ(e.AutoSaveToleranciaSeconds, 60);
  EXPECT_EQ(e.TextTime, 1);
  EXPECT_EQ(e.TerrainUploadScene, 1);
  EXPECT_EQ(e.ItemBaseUploadScene, 1);
  // Values the engine tells apart as unset stay unset.
  EXPECT_FALSE(e.GameFrameRate.has_value());
  EXPECT_FALSE(e.DeltaX.has_value());
  EXPECT_FALSE(e.mcPopUp_x.has_value());
  EXPECT_FALSE(e.mcPopUp2_rounded.has_value());
  EXPECT_FALSE(e.PrevVolume.has_value());
  EXPECT_FALSE(e.StartSceneName.has_value());
  EXPECT_FALSE(e.ItemKeyIndex.has_value());
  EXPECT_EQ(e.curScene, nullptr);
  EXPECT_EQ(e.NullTask, nullptr);
  // The counter object exists from the start, unlike the scene and null task pointers above, which
  // begin empty.
  EXPECT_NE(e.FailedDropCounter, nullptr);
  EXPECT_EQ(std::string(Engine::LineBreak), "\r\n");
  EXPECT_EQ(std::string(Engine::LineSeparator), "\r\n");
  // U+00B0 takes two bytes in UTF-8, so this separator has to be handled as a string and not as a
  // single char.
  EXPECT_EQ(std::string(Engine::SignatureSeparator), "\u00B0");
  EXPECT_EQ(std::string(Engine::PlayerName), "Player1");
  EXPECT_EQ(Engine::nLoadStages, 13);
  EXPECT_EQ(Engine::HiddenSceneY, -3000);
  // Registries are 1-based with slot 0 empty; the actions are 0-based.
  EXPECT_EQ(e.Scenes.size(), 1u);
  EXPECT_EQ(e.Scenes[0], nullptr);
  // A size of 1 is the empty slot 0 alone, so an empty 1-based registry is not empty() as a
  // vector.
  EXPECT_EQ(e.DynamicVars.size(), 1u);
  EXPECT_TRUE(e.Actions.empty());
  EXPECT_TRUE(e.PhrasePools.empty());
}

TEST(Store, MainRecordsTheAuthoredFrameRateAndLoadsAt250) {
  rt::Player player;
  World w(player);
  // The authored rate has to be recorded before the rate is raised. In the other order
  // InitialFrameRate would read 250 and the 24 would be lost.
  w.main.EnterStage();
  EXPECT_EQ(w.main.InitialFrameRate, 24);
  EXPECT_EQ(player.FrameRate(), 250);
  EXPECT_TRUE(w.main.IsMobileApp);
  EXPECT_FALSE(w.main.isLocal());
}

TEST(Store, RegistriesAreOneBasedAndWriteTheIndex) {
  rt::Player player;
  World w(player);
  Engine& e = w.engine;
  // The minigames are registered without clips, since this test concerns indexes and names alone.
  for (const char* name : {"A", "B", "C"}) AddMinigame(e, name, nullptr);
  ASSERT_EQ(e.nMinigames, 3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(e.Minigames[k]->Index, k);
  // At gives null both for the empty slot 0 and for 4, one past the last entry, so an index
  // outside the registry is not read.
  EXPECT_EQ(At(e.Minigames, 0), nullptr);
  EXPECT_EQ(At(e.Minigames, 4), nullptr);
  EXPECT_EQ(FindMinigame(e, "B"), e.Minigames[2]);
  EXPECT_EQ(FindMinigame(e, "Z"), nullptr);
}

TEST(Store, MinigamesCallOnlyTheOperationsTheirClipsOffer) {
  rt::Player player;
  World w(player);
  Engine& e = w.engine;
  std::vector<std::string> calls;
  auto clip = player.CreateClip("Blank", "mcJuego");
  // The name op is captured by value because the loop variable changes, and calls by reference so
  // that the three operations write to one list in the order they run.
  for (const char* op : {"Process", "Restart", "Reset"})
    clip->SetOperation(op, [&calls, op](rt::Node&, std::span<const rt::Value>) {
      calls.emplace_back(op);
      return rt::Value();
    });
  Minigame* m = AddMinigame(e, "JUEGO", clip.get());
  ProcessMinigames(e);
  EXPECT_TRUE(calls.empty());  // idle
  // The state is what lets ProcessMinigames through: the call above skipped the idle game, and the
  // next one runs its operation.
  m->State = Minigame::kRunning;
  ProcessMinigames(e);
  PauseMinigames(e);  // the clip has no Pause: paused all the same
  EXPECT_EQ(m->State, Minigame::kPaused);
  RestartMinigames(e);
  EXPECT_EQ(m->State, Minigame::kPaused);  // restarting keeps the state
  ResetMinigames(e);
  EXPECT_EQ(m->State, Minigame::kIdle);
  // Process appears once although ProcessMinigames ran twice, and the missing Pause leaves no
  // entry. Restart was called on a paused game, so that operation does not depend on the running
  // state.
  EXPECT_EQ(calls, (std::vector<std::string>{"Process", "Restart", "Reset"}));
}

TEST(Store, DataSlotsByName) {
  rt::Player player;
  World w(player);
  Engine& e = w.engine;
  Data* a = AddDataElement(e, "CRAFTING");
  Data* b = AddDataElement(e, "CRAFTING");  // no duplicate check
  EXPECT_NE(a, b);
  EXPECT_EQ(e.nDataElements, 2);
  // With two slots of one name the first is returned. The second, in slot 2, cannot be reached by
  // name, so the caller has to keep its pointer.
  EXPECT_EQ(FindDataElement(e, "CRAFTING"), 1);
  // A missing name gives an empty optional and a log line, where FindItemIndex answers -1.
  EXPECT_EQ(FindDataElement(e, "OTRO"), std::nullopt);
  EXPECT_TRUE(w.Logged("No se encontró el elemento Data : OTRO"));
}

}  // namespace
}  // namespace eng
