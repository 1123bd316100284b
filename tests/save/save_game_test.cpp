// SaveGame: the entry rows in order, the version file before the slot, and a save that
// stops or fails leaving the previous save as it was.
#include "save/save_game.h"

#include <gtest/gtest.h>

#include "save/settings.h"
#include "save/slot.h"
#include "save/stored_text.h"
#include "tests/save/save_fixture.h"

namespace eng::test {
namespace {

// Full storage names, as RecordingStorage lists them; the helpers that read and write take the
// folder and file name apart.
constexpr const char* kSlotPath = "zandro_vexa_game/Player1/slot1.txt";
constexpr const char* kVersionPath = "zandro_vexa_game/game_version.txt";

// Rows that write the entries A "x" and B "", then an optional third row with its result.
std::vector<SlotEntryRow> TwoEntryRows(int thirdResult = kSaved, int* thirdRan = nullptr) {
  // With the defaults each row succeeds. The third row writes no entry, it only hands back its
  // result, so a slot made from these rows holds just A and B.
  std::vector<SlotEntryRow> rows = {
      {"A", [](Engine& e) { return WriteEntry(e, "", "A", "x") ? kSaved : kSaveWriteFailed; }},
      {"B", [](Engine& e) { return WriteEntry(e, "", "B", "") ? kSaved : kSaveWriteFailed; }},
      {"third", [thirdResult](Engine&) { return thirdResult; }},
  };
  // This row counts its own runs through the caller's pointer, so a count of 0 shows that the save
  // stopped at the third row. The counter must outlive the rows.
  if (thirdRan)
    rows.push_back({"after", [thirdRan](Engine&) {
                      ++*thirdRan;
                      return static_cast<int>(kSaved);
                    }});
  return rows;
}

// A previous save on storage: slot and version file of an older build.
void PreviousSave(SaveWorld& s) {
  // One framed entry: "_$#|_" opens it, "_$|#_" parts the name "Old" from its value "y", and
  // "_$#|_" closes it. Neither this text nor the version "6" can come from a new save, which
  // writes "7", so finding them later proves nothing was replaced.
  ASSERT_TRUE(WriteFile(s.e, s.e.PlayerFolder, kSlotFile, "_$#|_Old_$|#_y_$#|_"));
  ASSERT_TRUE(WriteFile(s.e, s.e.GameFolder, kVersionFile, "6"));
}

TEST(SaveGame, TheRowsAreTheSlotsEntriesInWritingOrder) {
  std::vector<std::string> names;
  for (const SlotEntryRow& row : SlotEntryRows()) names.push_back(row.Entries);
  // An ASSERT, because the lines below index into the list and would read past the end of a
  // shorter one.
  ASSERT_EQ(names.size(), 22u);
  EXPECT_TRUE(names[0].starts_with("NAME_mg.txt"));
  EXPECT_TRUE(names[1].starts_with("NAME_cd.txt"));
  EXPECT_TRUE(names[2].starts_with("scene_I.txt"));
  EXPECT_TRUE(names[5].starts_with("scene_I_dynvar.txt"));
  // The 19 rows from index 3 on are compared whole. Row 5 was checked by its prefix above, so it
  // stands here as itself and only holds its place in the order.
  EXPECT_EQ(std::vector<std::string>(names.begin() + 3, names.end()),
            (std::vector<std::string>{
                "playing.txt", "mask.txt", names[5], "terrain.txt", "Engine.txt", "Inventario.txt",
                "SceneGroups.txt", "Items.txt", "MovieCharacters.txt", "WalkingMovieCharacters.txt",
                "Scenes.txt", "Friends.txt", "Voices.txt", "SortRules.txt", "Tasks.txt",
                "BlockAdmin.txt", "xFiles.txt", "Blocks.txt", "Minigames.txt"}));
}

TEST(SaveGame, WritesTheVersionFileThenTheWholeSlot) {
  RecordingStorage storage;
  SaveWorld s(&storage);
  s.Open();
  s.e.NewVersion = 420;
  // Set beforehand so that the check below sees the save clear it.
  s.e.AutoSaving = true;
  EXPECT_EQ(SaveGameWith(s.e, Engine::PlayerName, TwoEntryRows()), kSaved);
  EXPECT_EQ(storage.Writes, (std::vector<std::string>{kVersionPath, kSlotPath}));
  // Neighbouring entries share one "_$#|_". The empty value of B leaves its two marks side by
  // side, "_$|#_" then "_$#|_", and the entry is still kept.
  EXPECT_EQ(ReadSlotFile(s.e), "_$#|_A_$|#_x_$#|_B_$|#__$#|_");
  EXPECT_EQ(ReadFile(s.e, s.e.GameFolder, kVersionFile), "7");
  EXPECT_EQ(s.e.NewVersionSaved, 420);
  EXPECT_FALSE(s.e.AutoSaving);
  EXPECT_TRUE(s.w.Logged("Termina SaveGame"));
}

TEST(SaveGame, TheGamesOwnSaveIsASavedGameAndCarriesTheKeypadCode) {
  SaveWorld s;
  AddSymbol(s.player, "Keypad", 1, {TextKid("txtCodigo", 50)});
  // The code typed into the keypad lives only in this text field; the save has to copy it to
  // TextoIngresoCodigo, which is checked below.
  rt::Node* keypad = s.w.root->AddChild(s.player.CreateClip("Keypad", "mcIngresoCodigo"));
  keypad->ChildByName("txtCodigo")->AsText()->SetText("4711");
  s.Open();
  EXPECT_EQ(SaveGame(s.e, Engine::PlayerName), kSaved);
  EXPECT_EQ(s.e.TextoIngresoCodigo, "4711");
  EXPECT_TRUE(HoldsSavedGame(s.e, ReadSlotFile(s.e)));
}

TEST(SaveGame, AStopOnAnAuthoringErrorWritesNothingAndRunsNoLaterRow) {
  RecordingStorage storage;
  SaveWorld s(&storage);
  s.Open();
  PreviousSave(s);
  // Drops the two writes PreviousSave made, so the list holds only what the save itself asks for.
  storage.Writes.clear();
  int later = 0;
  // A and B have already been written as entries when the third row stops the save, so the empty
  // write list shows that entries don't reach storage one by one.
  EXPECT_EQ(SaveGameWith(s.e, Engine::PlayerName, TwoEntryRows(kSaveAuthoringError, &later)),
            kSaveAuthoringError);
  EXPECT_EQ(later, 0);
  EXPECT_TRUE(storage.Writes.empty());
  EXPECT_EQ(ReadSlotFile(s.e), "_$#|_Old_$|#_y_$#|_");
  EXPECT_EQ(ReadFile(s.e, s.e.GameFolder, kVersionFile), "6");
}

TEST(SaveGame, AnEntryThatWouldBreakTheFramingFailsTheSaveAsAFailedWrite) {
  RecordingStorage storage;
  SaveWorld s(&storage);
  s.Open();
  PreviousSave(s);
  storage.Writes.clear();
  s.e.NewVersion = 99;
  std::vector<SlotEntryRow> rows = TwoEntryRows();
  rows.push_back({"Items.txt", [](Engine& e) {
                    // The value contains the mark that closes an entry; stored as it is, "a" would
                    // end the entry and "b" would read as the start of another. WriteEntry is
                    // expected to refuse it.
                    return WriteEntry(e, "", "Items.txt", "a_$#|_b") ? kSaved : kSaveWriteFailed;
                  }});
  EXPECT_EQ(SaveGameWith(s.e, Engine::PlayerName, rows), kSaveWriteFailed);
  EXPECT_TRUE(storage.Writes.empty());
  EXPECT_EQ(ReadSlotFile(s.e), "_$#|_Old_$|#_y_$#|_");
  EXPECT_NE(s.e.NewVersionSaved, 99);
  EXPECT_TRUE(s.w.LoggedStart("CRITICAL ERROR: the save entry Items.txt"));
}

TEST(SaveGame, AFailedSlotWritePutsThePreviousVersionBackAndKeepsTheOldSlot) {
  RecordingStorage storage;
  SaveWorld s(&storage);
  s.Open();
  PreviousSave(s);
  storage.Writes.clear();
  // Matched against the end of the name, so the version file can still be written, both before the
  // slot and when it is put back.
  storage.Failing = "slot1.txt";
  s.e.NewVersion = 99;
  EXPECT_EQ(SaveGameWith(s.e, Engine::PlayerName, TwoEntryRows()), kSaveWriteFailed);
  // The new version goes in first, the slot fails, then "6" is written again; without that third
  // write the old slot would sit beside a newer version number.
  EXPECT_EQ(storage.Writes, (std::vector<std::string>{
                                kVersionPath, std::string(kSlotPath) + " (failed)", kVersionPath}));
  EXPECT_EQ(ReadSlotFile(s.e), "_$#|_Old_$|#_y_$#|_");
  EXPECT_EQ(ReadFile(s.e, s.e.GameFolder, kVersionFile), "6");
  EXPECT_NE(s.e.NewVersionSaved, 99);
  EXPECT_TRUE(s.w.Logged(std::string("WARNING: SaveGame could not write ") + kSlotPath));
}

TEST(SaveGame, FailingWritesKeepTheOldSlotAndVersionAndAreReported) {
  rt::MemoryStorage storage;
  SaveWorld s(&storage);
  s.Open();
  PreviousSave(s);
  storage.SetFailWrites(true);
  s.e.NewVersion = 99;
  EXPECT_EQ(SaveGame(s.e, Engine::PlayerName), kSaveWriteFailed);
  EXPECT_EQ(ReadSlotFile(s.e), "_$#|_Old_$|#_y_$#|_");
  EXPECT_EQ(ReadFile(s.e, s.e.GameFolder, kVersionFile), "6");
  EXPECT_NE(s.e.NewVersionSaved, 99);
  // With storage off nothing can be saved either.
  storage.SetFailWrites(false);
  // Writes work again by now, so the second failure can only come from this switch.
  s.e.LocalStorageEnabled = false;
  EXPECT_EQ(SaveGame(s.e, Engine::PlayerName), kSaveWriteFailed);
}

TEST(SaveGame, TwoSavesLeaveOnlyTheSecondSlotAloneInThePlayerFolder) {
  TempFolder folder;
  rt::FileStorage storage(folder.Path());
  SaveWorld s(&storage);
  s.Open();
  // Written straight to storage, past the engine's helpers, so the first save meets a slot that
  // has no framing at all.
  ASSERT_TRUE(storage.Write("zandro_vexa_game/Player1/slot1.txt", "damaged"));
  EXPECT_EQ(SaveGameWith(s.e, Engine::PlayerName, TwoEntryRows()), kSaved);
  std::vector<SlotEntryRow> second = {
      {"C", [](Engine& e) { return WriteEntry(e, "", "C", "z") ? kSaved : kSaveWriteFailed; }}};
  // Shares no entry with the first save: an A or B in the result would mean that old entries were
  // carried over.
  EXPECT_EQ(SaveGameWith(s.e, Engine::PlayerName, second), kSaved);
  EXPECT_EQ(ReadSlotFile(s.e), "_$#|_C_$|#_z_$#|_");
  // An exact match of the whole tree, so a temporary or backup file left behind by either save
  // fails the test.
  EXPECT_EQ(folder.Listing(),
            (std::set<std::string>{"zandro_vexa_game/", "zandro_vexa_game/Player1/",
                                   "zandro_vexa_game/Player1/slot1.txt",
                                   "zandro_vexa_game/game_version.txt"}));
}

}  // namespace
}  // namespace eng::test
