// The storage folders and the stored-file layer over the engine: where files live, which
// are encoded, storage off, damaged files and the log files.
#include "save/storage.h"

#include <gtest/gtest.h>

#include "save/slot.h"
#include "save/stored_text.h"
#include "tests/save/save_fixture.h"

namespace eng::test {
namespace {

// Writes files through the engine's file layer and compares what ReadFile gives back with the raw
// bytes in the storage, which shows where a file lands and whether it was encoded. The later tests
// switch storage off, damage a file, make the storage refuse writes and save the log twice. Such
// changes come after Open, so that start-up runs on a working storage.
TEST(StoredFiles, LiveInTheGameFolderEncodedExceptTheLogs) {
  SaveWorld s;
  s.Open();
  EXPECT_TRUE(s.e.LocalStorageEnabled);
  EXPECT_EQ(s.e.GameFolder, "zandro_vexa_game");
  EXPECT_EQ(s.e.PlayerFolder, "zandro_vexa_game/Player1");
  ASSERT_TRUE(WriteFile(s.e, s.e.GameFolder, "settings.txt", "Ruso;0.5"));
  ASSERT_TRUE(WriteFile(s.e, s.e.PlayerFolder, "slot1.txt", "_$#|_"));
  ASSERT_TRUE(WriteFile(s.e, s.e.GameFolder, "log.txt", "línea"));
  ASSERT_TRUE(WriteFile(s.e, s.e.GameFolder, "log_2.txt", "vieja"));
  EXPECT_EQ(s.Bytes("settings.txt"), EncodeStoredText("Ruso;0.5"));
  EXPECT_EQ(s.Bytes("Player1/slot1.txt"), EncodeStoredText("_$#|_"));
  // Both log files are stored as plain text, so reading one back must skip the decoding too.
  EXPECT_EQ(s.Bytes("log.txt"), "línea");
  EXPECT_EQ(s.Bytes("log_2.txt"), "vieja");
  EXPECT_EQ(ReadFile(s.e, s.e.GameFolder, "settings.txt"), "Ruso;0.5");
  EXPECT_EQ(ReadFile(s.e, s.e.GameFolder, "log.txt"), "línea");
  // A missing file reads as an empty text, so a caller of ReadFile cannot tell it from an empty
  // file.
  EXPECT_EQ(ReadFile(s.e, s.e.GameFolder, "missing.txt"), "");
}

TEST(StoredFiles, TheTestBuildWritesPlainFilesToItsOwnFolder) {
  SaveWorld s(nullptr, true);
  s.Open();
  EXPECT_TRUE(s.e.LocalStorageEnabled);  // the permission is granted at once
  EXPECT_EQ(s.e.GameFolder, "Tolmecgames/zandro_vexa_game");
  ASSERT_TRUE(WriteFile(s.e, s.e.PlayerFolder, "slot1.txt", "_$#|_A_$|#_x_$#|_"));
  // Read directly from the storage, the slot text is unencoded, and ReadSlotFile must take it in
  // that form.
  EXPECT_EQ(s.Storage().Read("Tolmecgames/zandro_vexa_game/Player1/slot1.txt"),
            "_$#|_A_$|#_x_$#|_");
  EXPECT_EQ(ReadSlotFile(s.e), "_$#|_A_$|#_x_$#|_");
}

TEST(StoredFiles, WithStorageOffWritesAreDroppedAndReadsEmpty) {
  SaveWorld s;
  s.Open();
  ASSERT_TRUE(WriteFile(s.e, s.e.GameFolder, "settings.txt", "English;1"));
  s.e.LocalStorageEnabled = false;
  EXPECT_FALSE(WriteFile(s.e, s.e.GameFolder, "settings.txt", "Spanish;0"));
  EXPECT_EQ(ReadFile(s.e, s.e.GameFolder, "settings.txt"), "");
  s.e.LocalStorageEnabled = true;
  // The text from before the switch is still there, so the refused write neither replaced nor
  // emptied the file.
  EXPECT_EQ(ReadFile(s.e, s.e.GameFolder, "settings.txt"), "English;1");
}

TEST(StoredFiles, ADamagedFileReadsEmptyWithAWarningAndStaysUntilTheNextGoodWrite) {
  SaveWorld s;
  s.Open();
  const std::string path = "zandro_vexa_game/Player1/slot1.txt";
  // Placed after Open, because the start-up check would otherwise move an unreadable slot aside
  // and empty it.
  ASSERT_TRUE(s.Storage().Write(path, "not a stored file"));
  EXPECT_EQ(ReadSlotFile(s.e), "");
  EXPECT_TRUE(
      s.w.Logged("WARNING: stored file " + path + " is damaged (bad zlib header); read as empty"));
  // Reading leaves the damaged bytes alone; only the next successful write replaces them.
  EXPECT_EQ(s.Storage().Read(path), "not a stored file");
  ASSERT_TRUE(WriteFile(s.e, s.e.PlayerFolder, "slot1.txt", "_$#|_"));
  EXPECT_EQ(ReadSlotFile(s.e), "_$#|_");
}

TEST(StoredFiles, AWriteThatTheStorageRefusesIsReported) {
  rt::MemoryStorage storage;
  SaveWorld s(&storage);
  s.Open();
  storage.SetFailWrites(true);
  EXPECT_FALSE(WriteFile(s.e, s.e.GameFolder, "settings.txt", "Spanish;1"));
}

TEST(SaveLog, KeepsThePreviousRunsLogOnceAndWritesOnlyWhileSwitchedOn) {
  SaveWorld s;
  s.Open();
  s.e.TheLogger.LoadingLog = "carga";
  s.e.TheLogger.GameLog = "juego";
  SaveLog(s.e);
  // This call must also not use up the one copy per run, since the copy is still expected once the
  // switch is on.
  EXPECT_FALSE(s.Bytes("log.txt").has_value());  // the switch is off in this game
  s.w.main.SaveLog = true;
  ASSERT_TRUE(s.Storage().Write("zandro_vexa_game/log.txt", "run before"));
  SaveLog(s.e);
  EXPECT_EQ(s.Bytes("log_2.txt"), "run before");
  EXPECT_EQ(s.Bytes("log.txt"), "carga\r\njuego");
  s.e.TheLogger.GameLog = "juego 2";
  // A second copy would put "carga\r\njuego" into log_2.txt and lose the previous run's log.
  SaveLog(s.e);  // the copy is made once per run
  EXPECT_EQ(s.Bytes("log_2.txt"), "run before");
  EXPECT_EQ(s.Bytes("log.txt"), "carga\r\njuego 2");
}

}  // namespace
}  // namespace eng::test
