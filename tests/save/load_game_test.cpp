// LoadGame on the two-room game: what a save holds comes back, a save that does not fit
// takes the abort road, and the restore steps redraw what the records do not show.
#include "save/load_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "flow/scheduler.h"
#include "save/engine_records.h"
#include "save/slot.h"
#include "tests/save/save_room_fixture.h"
#include "tests/save/slot_edit.h"

namespace eng::test {
namespace {

TEST(LoadGame, ASavedGameComesBackAndSavesAgainByteForByte) {
  rt::MemoryStorage storage;
  std::string first;
  {
    SaveRoomGame g(&storage);
    ASSERT_TRUE(g.Ready());
    const bool plays = g.Play();
    for (const std::string& l : g.log)
      if (l.find("ERROR") != std::string::npos || l.find("WARNING") != std::string::npos)
        ADD_FAILURE() << l;
    ASSERT_TRUE(plays);
    AddAction(g.e, "ARMA_RELOJ");
    g.Frames(3);
    PauseGame(g.e);
    ASSERT_EQ(SaveGame(g.e, Engine::PlayerName), kSaved);
    first = ReadSlotFile(g.e);
  }
  SaveRoomGame g(&storage);
  g.PlayUntilLoaded();
  ASSERT_FALSE(g.e.GameOver);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  ASSERT_EQ(SaveGame(g.e, Engine::PlayerName), kSaved);
  const std::string second = ReadSlotFile(g.e);
  EXPECT_EQ(second, first);
  if (const char* dump = std::getenv("SAVE_DUMP")) {
    std::ofstream(std::string(dump) + ".1") << first;
    std::ofstream(std::string(dump) + ".2") << second;
  }
}

// An autosave runs inside the frame pass, so the Engine record holds the pass's own mark
// set; the load restores it inside the loading pass, whose guard must still clear it, or
// no pass would run again.
TEST(LoadGame, ThePassGuardClearsTheRestoredPassMark) {
  rt::MemoryStorage storage;
  {
    SaveRoomGame g(&storage);
    ASSERT_TRUE(g.Play());
    PauseGame(g.e);
    g.e.ProcessingExitFrame = true;  // as inside the pass
    ASSERT_EQ(SaveGame(g.e, Engine::PlayerName), kSaved);
    g.e.ProcessingExitFrame = false;
    const std::string engine = EntryOf(ReadSlotFile(g.e), "Engine.txt");
    ASSERT_EQ(
        SplitText(engine, kRecordLineEnd).at(FieldIndex(EngineFields(), "ProcessingExitFrame")),
        "B%t");
  }
  SaveRoomGame g(&storage);
  g.PlayUntilLoaded();
  ASSERT_TRUE(g.Logged("Entra a LoadGame!!!!!!!!!"));
  ASSERT_FALSE(g.e.GameOver);
  EXPECT_FALSE(g.e.ProcessingExitFrame);
  const int frames = g.e.NewVersion;
  g.Frames(10);
  EXPECT_GT(g.e.NewVersion, frames);  // the passes go on
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
}

// A game saved while an advert was asked for has nobody to answer it after the load: the
// waiting advert task finishes as after a failed advert and its flow goes on.
TEST(LoadGame, AnAdvertTaskSavedWaitingFinishesAfterTheLoad) {
  rt::MemoryStorage storage;
  {
    SaveRoomGame g(&storage);
    ASSERT_TRUE(g.Play());
    g.main.IsMobileApp = true;
    g.main.RequestMidRollInterstitial = [] {};  // asked, never answers
    StartFlow(g.e, g.Flow("ANUNCIO"), {}, nullptr, true);
    g.Frames(3);
    ASSERT_EQ(g.Flow("ANUNCIO")->FindTask("PIDE")->State, 1);
    PauseGame(g.e);
    ASSERT_EQ(SaveGame(g.e, Engine::PlayerName), kSaved);
  }
  SaveRoomGame g(&storage);
  g.PlayUntilLoaded();
  ASSERT_FALSE(g.e.GameOver);
  EXPECT_EQ(g.Flow("ANUNCIO")->FindTask("PIDE")->State, 3);
  EXPECT_EQ(g.e.RequestAdTask, nullptr);
  g.Frames(30);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
  EXPECT_TRUE(HasAction(g.e, "ANUNCIO_VISTO"));
}

}  // namespace
}  // namespace eng::test
