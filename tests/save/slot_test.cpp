// The save slot's framing, its parse and look-up, the start-up check and the emptied slot.
#include "save/slot.h"

#include <gtest/gtest.h>

#include <optional>

#include "save/stored_text.h"
#include "tests/save/save_fixture.h"

namespace eng::test {
namespace {

TEST(Slot, TwoEntriesMakeTheFramedTextAndParseBack) {
  SaveWorld s;
  ASSERT_TRUE(WriteEntry(s.e, "", "A", "x"));
  ASSERT_TRUE(WriteEntry(s.e, "", "B", ""));
  EXPECT_EQ(s.e.SlotBuffer + "_$#|_", "_$#|_A_$|#_x_$#|_B_$|#__$#|_");
  s.e.SlotBuffer += "_$#|_";
  ParseSlot(s.e);
  EXPECT_EQ(s.e.nSlotEntries, 4);  // the empty piece before the first mark, A, B, the last
  EXPECT_EQ(s.e.SlotNames, (std::vector<std::string>{"", "A", "B"}));
  EXPECT_EQ(s.e.SlotContents, (std::vector<std::string>{"", "x", ""}));
  EXPECT_EQ(FindSlotEntry(s.e, "A"), "x");
  EXPECT_EQ(FindSlotEntry(s.e, "B"), "");
  EXPECT_EQ(ReadEntry(s.e, "Player1", "B"), "");
  EXPECT_EQ(FindSlotEntry(s.e, "C"), std::nullopt);
}

TEST(Slot, NamesMatchExactlyAndTheFirstEntryOfANameWins) {
  SaveWorld s;
  s.e.SlotBuffer = "_$#|_Engine.txt_$|#_1_$#|_Engine.txt_$|#_2_$#|_X_$|#_a_$|#_b_$#|_";
  ParseSlot(s.e);
  EXPECT_EQ(FindSlotEntry(s.e, "Engine.txt"), "1");
  EXPECT_EQ(FindSlotEntry(s.e, "engine.txt"), std::nullopt);
  EXPECT_EQ(FindSlotEntry(s.e, "ENGINE.TXT"), std::nullopt);
  EXPECT_EQ(FindSlotEntry(s.e, "X"), "a");  // up to a second name mark
}

TEST(Slot, AnEntryHoldingAMarkIsRefused) {
  for (const char* mark : {"_$#|_", "_$|#_"}) {
    SaveWorld s;
    ASSERT_TRUE(WriteEntry(s.e, "", "A", "x"));
    EXPECT_FALSE(WriteEntry(s.e, "", "Items.txt", std::string("a") + mark + "b")) << mark;
    EXPECT_FALSE(WriteEntry(s.e, "", std::string("N") + mark, "b")) << mark;
    EXPECT_EQ(s.e.SlotBuffer, "_$#|_A_$|#_x");
    EXPECT_TRUE(
        s.w.Logged("CRITICAL ERROR: the save entry Items.txt holds a slot mark "
                   "(_$#|_ or _$|#_) and would break the slot; nothing is saved"));
  }
}

// What the start-up check finds in the slot file. A slot that is there but cannot be read
// (bytes that are no stored file, or a text that is no saved game) is kept aside as it is,
// then emptied, so the first save of a new game cannot write over it, and the title is told.
TEST(SavedGameCheck, FindsAFramedSlotAndKeepsAnUnreadableOneAside) {
  struct Case {
    const char* what;
    std::optional<std::string> stored;  // the slot file's bytes; none for no file
    int saved;
    const char* logged;
    bool unreadable;
  } cases[] = {
      {"no slot file", std::nullopt, 0, "No hay juegos grabados", false},
      {"an emptied slot", EncodeStoredText(""), 0, "No hay juegos grabados", false},
      {"two entries", EncodeStoredText("_$#|_A_$|#_x_$#|_B_$|#__$#|_"), 1, "Hay un juego grabado",
       false},
      {"no entries yet", EncodeStoredText("_$#|_"), 1, "Hay un juego grabado", false},
      {"not framed", EncodeStoredText("A_$|#_x"), 0,
       "WARNING: the saved game cannot be read (its text is no saved game); it is kept in "
       "zandro_vexa_game/Player1/slot1.aborted.txt",
       true},
      {"no final mark", EncodeStoredText("_$#|_A_$|#_x"), 0,
       "WARNING: the saved game cannot be read (its text is no saved game); it is kept in", true},
      {"bytes that are no stored file", "_$#|_A_$|#_x_$#|_", 0,
       "WARNING: the saved game cannot be read (bad zlib header); it is kept in", true},
  };
  for (const Case& c : cases) {
    SaveWorld s;
    const std::string path = "zandro_vexa_game/Player1/slot1.txt";
    const std::string aside = "zandro_vexa_game/Player1/slot1.aborted.txt";
    if (c.stored) {
      ASSERT_TRUE(s.Storage().Write(path, *c.stored));
    }
    s.Open();
    EXPECT_EQ(s.e.nSavedGames, c.saved) << c.what;
    EXPECT_TRUE(s.w.LoggedStart(c.logged)) << c.what;
    EXPECT_EQ(s.e.SavedGameUnreadable, c.unreadable) << c.what;
    EXPECT_EQ(s.e.SlotKeptAside, c.unreadable) << c.what;
    EXPECT_EQ(s.Storage().Read(aside), c.unreadable ? c.stored : std::nullopt) << c.what;
    if (c.stored) {
      EXPECT_EQ(s.Storage().Read(path), c.unreadable ? EncodeStoredText("") : *c.stored) << c.what;
    }
  }
}

// Storage that refuses the writes of one file alone: the slot itself stays writable, so
// only the copy aside failing can keep it as it is.
struct RefusingOneFile : rt::MemoryStorage {
  std::string refused;
  bool Write(std::string_view name, std::string_view bytes) override {
    return name != refused && MemoryStorage::Write(name, bytes);
  }
};

// A slot that cannot be kept aside stays as it is: nothing is lost, and the title still
// says that it could not be read.
TEST(SavedGameCheck, AnUnreadableSlotThatCannotBeKeptAsideIsLeftAsItIs) {
  RefusingOneFile storage;
  storage.refused = "zandro_vexa_game/Player1/slot1.aborted.txt";
  SaveWorld s(&storage);
  const std::string path = "zandro_vexa_game/Player1/slot1.txt";
  ASSERT_TRUE(storage.Write(path, "damaged"));
  s.Open();
  EXPECT_EQ(s.e.nSavedGames, 0);
  EXPECT_TRUE(s.e.SavedGameUnreadable);
  EXPECT_FALSE(s.e.SlotKeptAside);
  EXPECT_EQ(s.Storage().Read(path), "damaged");
  EXPECT_TRUE(s.w.LoggedStart("CRITICAL ERROR: the saved game cannot be read"));
}

TEST(EmptiedSlot, KeepsTheFileItsFolderAndTheVersionAndReadsAsNoSavedGame) {
  for (bool fromTitle : {false, true}) {
    SaveWorld s;
    s.Open();
    ASSERT_TRUE(WriteFile(s.e, s.e.PlayerFolder, "slot1.txt", "_$#|_A_$|#_x_$#|_"));
    ASSERT_TRUE(WriteFile(s.e, s.e.GameFolder, "game_version.txt", "7"));
    s.e.nSavedGames = 1;
    if (fromTitle)
      DeleteSavedGame(s.e);
    else
      GlobalSaveFinishGame(s.e);
    EXPECT_EQ(s.Bytes("Player1/slot1.txt"), EncodeStoredText(""));
    EXPECT_EQ(ReadSlotFile(s.e), "");
    EXPECT_EQ(ReadFile(s.e, s.e.GameFolder, "game_version.txt"), "7");
    EXPECT_EQ(s.e.nSavedGames, fromTitle ? 0 : 1);
    SaveWorld next(&s.Storage());
    next.Open();
    EXPECT_EQ(next.e.nSavedGames, 0);
  }
}

TEST(EmptiedSlot, WithStorageOffNothingIsWritten) {
  SaveWorld s;
  s.Open();
  ASSERT_TRUE(WriteFile(s.e, s.e.PlayerFolder, "slot1.txt", "_$#|_"));
  s.e.LocalStorageEnabled = false;
  GlobalSaveFinishGame(s.e);
  DeleteSavedGame(s.e);
  s.e.LocalStorageEnabled = true;
  EXPECT_EQ(ReadSlotFile(s.e), "_$#|_");
}

TEST(Timing, MeasuresFromTheNotedTime) {
  SaveWorld s;
  auto& clock = static_cast<rt::ManualClock&>(s.player.GetClock());
  clock.Set(1000);
  StartTiming(s.e);
  EXPECT_EQ(s.e.TimingStart, 1000);
  clock.Advance(99);
  EXPECT_EQ(GetElapsedTime(s.e, s.e.TimingStart), 99);
}

}  // namespace
}  // namespace eng::test
