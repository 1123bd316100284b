// A save that does not fit the running game, one row per check of the load: the load stops
// at the entry it names, and the abort road keeps the slot's bytes aside, empties the slot,
// stops the engine and marks the root; nothing half-restored is played.
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions.h"
#include "save/dialogue_records.h"
#include "save/engine_records.h"
#include "save/stored_text.h"
#include "save/world_records.h"
#include "tests/save/save_room_fixture.h"
#include "tests/save/slot_edit.h"

namespace eng::test {
namespace {

// Where the abort road is expected to leave the refused slot's bytes. The test reads this name
// straight from the storage, so it has to match the name the engine writes, folders included.
constexpr const char* kAsideSlot = "zandro_vexa_game/Player1/slot1.aborted.txt";

// The two-room game saved paused a few frames into play, the timer running: its storage.
const rt::MemoryStorage& SavedStorage() {
  // A function-local static, so the game is played and saved once, on the first call, and later
  // calls return the same storage. It is const because it is shared: a row that wants to damage
  // the save works on a copy.
  static const rt::MemoryStorage storage = [] {
    rt::MemoryStorage s;
    SaveRoomGame g(&s);
    // If play is not reached, the storage comes back without a save. Nothing is reported here; the
    // first assertion of the test catches it when the slot has no Engine.txt entry.
    if (g.Play()) {
      // Added before the frames run, so the action has been through three of them when the pause
      // and the save come. The save is made while paused, so its state is that of a paused game.
      AddAction(g.e, "ARMA_RELOJ");
      g.Frames(3);
      PauseGame(g.e);
      SaveGame(g.e, Engine::PlayerName);
    }
    return s;
  }();
  return storage;
}
// The shared save in plain form, decoded from its stored form. This is the text the edits work on;
// the test encodes the result again before it writes it back.
std::string SavedSlot() {
  rt::MemoryStorage storage = SavedStorage();
  // A slot that was never written reads as nullopt and becomes an empty text here, which the
  // caller has to check for.
  return DecodeStoredText(storage.Read(kStoredSlot).value_or("")).Text;
}

// One row of the table: a way to damage a good save and the complaint that must follow. A row
// holds no storage or game of its own, so rows do not depend on one another.
struct AbortCase {
  // Becomes the last part of the test's name, so it must be unique among the rows and made of
  // letters, digits or underscores, as GoogleTest requires.
  const char* Name;
  // Takes the whole slot and returns the whole slot, not just the entry it changes. It must return
  // something different from its input, or the test stops before loading.
  std::function<std::string(const std::string&)> Edit;  // of the plain slot text
  const char* Logged;  // the start of the log line that names what does not fit
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const AbortCase& c, std::ostream* os) {
  *os << c.Name;
}

struct LoadAbort : ::testing::TestWithParam<AbortCase> {};

// Damages a copy of the good save, starts a game over it, and checks the outcome from several
// sides: the log, the root variable, the engine state, both slots in storage and the clip on
// screen. The checks are the same for each row; only the edit and the logged text differ.
TEST_P(LoadAbort, TheSaveTakesTheAbortRoad) {
  const std::string slot = SavedSlot();
  // Proves there is a real save to damage. Without it, a failed save would show up as many rows
  // failing for unrelated reasons.
  ASSERT_FALSE(EntryOf(slot, "Engine.txt").empty());
  // A fresh copy, declared before the game that is given its address, so it outlives that game and
  // the shared save stays as it was.
  rt::MemoryStorage storage = SavedStorage();
  const std::string edited = GetParam().Edit(slot);
  // An edit that changed nothing would leave a good save, and the row would then fail as if the
  // load had missed an error. This stops it with the true cause.
  ASSERT_NE(edited, slot);
  // Kept in a variable because it is compared again below: the copy set aside must equal these
  // encoded bytes, not the decoded text.
  const std::string stored = EncodeStoredText(edited);
  storage.Write(kStoredSlot, stored);

  SaveRoomGame g(&storage);
  g.PlayUntilLoaded();
  // Only the start of a log line is compared, so a row may leave off the details that follow. The
  // lambda runs only when the check fails, and then lists the critical lines that were logged
  // instead.
  EXPECT_TRUE(g.LoggedStart(GetParam().Logged)) << [&g] {
    std::string lines;
    for (const std::string& l : g.log)
      if (l.starts_with("CRITICAL")) lines += l + "\n";
    return lines;
  }();
  EXPECT_TRUE(g.Logged("Entra a : AbortLoadAndExit!!!!!!"));
  EXPECT_TRUE(g.main.RootVar("LoadAborted").AsBool());
  EXPECT_TRUE(g.e.GameOver);
  // An empty slot holds nothing to keep.
  EXPECT_TRUE(storage.Read(kAsideSlot) == (edited.empty() ? std::nullopt : std::optional(stored)))
      << "the copy beside the slot";
  // Read through the engine, so this checks what the game itself would find in the slot
  // afterwards, while the check above looks at the storage directly.
  EXPECT_TRUE(ReadSlotFile(g.e).empty()) << "the slot";
  EXPECT_EQ(g.root->CurrentLabel(), "BeginGame2");
  rt::Node* title = g.RootChild("mcPresentation");
  // An assertion rather than an expectation, because the next line dereferences the clip.
  ASSERT_TRUE(title && title->AsClip());
  EXPECT_EQ(title->AsClip()->CurrentLabel(), "Incompatible");
  // The checks above hold at the moment of the abort. Twenty more frames show that no later step
  // brings the game into play after all.
  g.Frames(20);
  EXPECT_NE(g.e.GameState, Engine::GAME_PLAYING);
}

// An edit of one line of a record of an entry (`record` as `WithLine` takes it).
template <class R>
std::function<std::string(const std::string&)> RecordLine(
    const char* entry, std::span<const RecordField<R>> (*table)(), const char* field,
    const char* line, int record = 0) {
  // Everything is captured by value, since the row outlives this call; the text pointers come from
  // string literals, which last for the whole program. The table function is called when the edit
  // runs, not when the row is built.
  return [=](const std::string& s) { return WithSlotLine(s, entry, table(), field, line, record); };
}
// The record type is deduced from the table function, so the entry name and the table passed here
// must belong together. The record index stays at its default, 0.
auto EngineLine(const char* field, const char* line) {
  return RecordLine("Engine.txt", EngineFields, field, line);
}
auto InventoryLine(const char* field, const char* line) {
  return RecordLine("Inventario.txt", InventoryFields, field, line);
}
// Edits record 1, not the first one, and the rows expect that number in the log:
// ItemLine("nMessages", "N%6") goes with "Items.txt record 1 nMessages".
auto ItemLine(const char* field, const char* line) {
  return RecordLine("Items.txt", ItemFields, field, line, 1);
}
// Record 1 as well, matching "Scenes.txt record 1" in the expected log lines.
auto SceneLine(const char* field, const char* line) {
  return RecordLine("Scenes.txt", SceneFields, field, line, 1);
}
// Also record 1; the rows for walking and for CurItem name it in their log text.
auto CharacterLine(const char* field, const char* line) {
  return RecordLine("MovieCharacters.txt", MovieCharacterFields, field, line, 1);
}
auto BlockAdminLine(const char* field, const char* line) {
  return RecordLine("BlockAdmin.txt", BlockAdminFields, field, line);
}
// Replaces the entry's whole text. An empty text leaves the entry in place with no records, which
// is a different case from WithoutEntry: the first is logged as "no record", the second as "the
// slot has no such entry".
std::function<std::string(const std::string&)> Entry(const char* name, const char* text) {
  return [=](const std::string& s) { return WithEntry(s, name, text); };
}
// An entry's text edited by a function of it.
std::function<std::string(const std::string&)> EntryEdit(
    const char* name, std::function<std::string(std::string)> edit) {
  // The edit gets its own copy of the entry's text and returns the new one. For a text "7%&%rest",
  // the Friends.txt row leaves "rest", with the index and its separator gone, and the Tasks.txt
  // row gives "999%&%rest", an index that names no object.
  return [=](const std::string& s) { return WithEntry(s, name, edit(EntryOf(s, name))); };
}
// Two edits, the first made first.
std::function<std::string(const std::string&)> Both(
    std::function<std::string(const std::string&)> first,
    std::function<std::string(const std::string&)> second) {
  // The second edit sees the first one's result, so two lines of the same record can be changed
  // together: the walk-point row switches swWalking on and then sets curWalking to 5.
  return [=](const std::string& s) { return second(first(s)); };
}

// Each row starts from the same good save and breaks one rule of the load. The part before "%" in
// a line's value tells its kind, so "N%1.5" is a number but no whole index, and "S%fast" is text
// where a number is due. To add a check, add a row with the start of its log line; the last
// argument turns the row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    LoadAbort, LoadAbort,
    ::testing::Values(
        // Registry counts against the running game's.
        AbortCase{"AnotherTaskCount", EngineLine("nTasks", "N%999"),
                  "CRITICAL ERROR: saved game does not fit: Engine.txt nTasks"},
        AbortCase{"AnotherCharacterCount", EngineLine("nMovieCharacters", "N%7"),
                  "CRITICAL ERROR: saved game does not fit: Engine.txt nMovieCharacters"},
        // List counts against their lists.
        AbortCase{"MoreFreeFlowsThanListed", EngineLine("nFreeFlows", "N%4"),
                  "CRITICAL ERROR: saved game does not fit: Engine.txt nFreeFlows"},
        AbortCase{"MoreWalkersThanListed", EngineLine("nWalkingMovieCharacters", "N%2"),
                  "CRITICAL ERROR: saved game does not fit: Engine.txt nWalkingMovieCharacters"},
        AbortCase{"MoreActionsThanListed", EngineLine("nActions", "N%9"),
                  "CRITICAL ERROR: saved game does not fit: Engine.txt nActions"},
        AbortCase{"MoreDynamicVarsThanListed", EngineLine("nDynamicVars", "N%5"),
                  "CRITICAL ERROR: saved game does not fit: Engine.txt nDynamicVars"},
        AbortCase{"AnotherBoxCount", InventoryLine("nBoxes", "N%9"),
                  "CRITICAL ERROR: saved game does not fit: Inventario.txt nBoxes"},
        AbortCase{"MoreInventoryItemsThanListed", InventoryLine("nItems", "N%2"),
                  "CRITICAL ERROR: saved game does not fit: Inventario.txt nItems"},
        AbortCase{"MoreItemMessagesThanListed", ItemLine("nMessages", "N%6"),
                  "CRITICAL ERROR: saved game does not fit: Items.txt record 1 nMessages"},
        AbortCase{"MoreFrontBlocksThanListed", ItemLine("nFrontBlocks", "N%3"),
                  "CRITICAL ERROR: saved game does not fit: Items.txt record 1 nFrontBlocks"},
        AbortCase{"MoreEventTasksThanListed", SceneLine("nEventTasks", "N%9"),
                  "CRITICAL ERROR: saved game does not fit: Scenes.txt record 1 nEventTasks"},
        AbortCase{"AnotherWalkGrid", SceneLine("nCols", "N%113"),
                  "CRITICAL ERROR: saved game does not fit: Scenes.txt record 1 nCols"},
        // Indices whole and in range.
        AbortCase{"ABoxDraggedBeyondTheBoxes", InventoryLine("BoxDragged", "N%3"),
                  "CRITICAL ERROR: saved game does not fit: Inventario.txt BoxDragged"},
        AbortCase{"ABlockIndexBeyondTheBlocks", BlockAdminLine("curBlockIndex", "N%4"),
                  "CRITICAL ERROR: saved game does not fit: BlockAdmin.txt curBlockIndex"},
        AbortCase{"APreviousBlockBeyondTheBlocks", BlockAdminLine("prevBlock", "N%-2"),
                  "CRITICAL ERROR: saved game does not fit: BlockAdmin.txt prevBlock"},
        AbortCase{
            "AWalkPointBeyondThePath",
            Both(CharacterLine("swWalking", "B%t"), CharacterLine("curWalking", "N%5")),
            "CRITICAL ERROR: saved game does not fit: MovieCharacters.txt record 1 curWalking"},
        AbortCase{"AHalfNumberForAnIndex", InventoryLine("BoxDragged", "N%1.5"),
                  "CRITICAL ERROR: saved game does not fit: Inventario.txt BoxDragged"},
        AbortCase{"AReferenceToNothing", CharacterLine("CurItem", "I%99"),
                  "CRITICAL ERROR: saved game does not fit: MovieCharacters.txt record 1 CurItem"},
        AbortCase{"ALineOfTheWrongKind", EngineLine("GameFrameRate", "S%fast"),
                  "CRITICAL ERROR: saved game does not fit: Engine.txt GameFrameRate"},
        // What the save refuses, the load refuses: a line break inside a text.
        AbortCase{"ALoneCarriageReturnInAText", EngineLine("TextoIngresoCodigo", "S%12\r34"),
                  "CRITICAL ERROR: saved game does not fit: Engine.txt TextoIngresoCodigo: its "
                  "text holds a line break"},
        AbortCase{"ALoneLineFeedInAListText", ItemLine("Messages", "A%U&#S&Mesa\nfirme"),
                  "CRITICAL ERROR: saved game does not fit: Items.txt record 1 Messages: its text "
                  "holds a line break"},
        AbortCase{"ALoneCarriageReturnInAClipProperty",
                  Entry("scene_1_dynvar.txt", "SCENE@Nota%S%a\rb|\r\n"),
                  "CRITICAL ERROR: saved game does not fit: scene_1_dynvar.txt SCENE: a property "
                  "holds a line break"},
        AbortCase{"TooFewTerrainLines", Entry("terrain.txt", "1,-1"),
                  "CRITICAL ERROR: saved game does not fit: terrain.txt"},
        // The shapes of the entries.
        AbortCase{"AMissingEntry",
                  [](const std::string& s) { return WithoutEntry(s, "Items.txt"); },
                  "CRITICAL ERROR: saved game does not fit: Items.txt: the slot has no such entry"},
        AbortCase{"ARecordShorterThanItsTable",
                  EntryEdit("Engine.txt", [](std::string t) { return t.substr(0, t.size() / 2); }),
                  "CRITICAL ERROR: saved game does not fit: Engine.txt"},
        AbortCase{
            "AnIndexedPieceWithoutItsIndex",
            EntryEdit("Friends.txt", [](std::string t) { return t.substr(t.find("%&%") + 3); }),
            "CRITICAL ERROR: saved game does not fit: Friends.txt"},
        AbortCase{
            "AnIndexedPieceNamingNoObject",
            EntryEdit("Tasks.txt", [](std::string t) { return "999" + t.substr(t.find("%&%")); }),
            "CRITICAL ERROR: saved game does not fit: Tasks.txt"},
        AbortCase{"MoreRecordsThanObjects",
                  EntryEdit("MovieCharacters.txt", [](std::string t) { return t + t; }),
                  "CRITICAL ERROR: saved game does not fit: MovieCharacters.txt: 2 records for 1"},
        AbortCase{"AWalkerNamingNoCharacter", Entry("WalkingMovieCharacters.txt", "5#@&"),
                  "CRITICAL ERROR: saved game does not fit: WalkingMovieCharacters.txt"},
        AbortCase{"ANamedClipsIndexBeyondTheRoom",
                  EntryEdit("scene_1.txt",
                            [](std::string t) {
                              // The searched text is 14 characters long with both percent signs,
                              // so this is the first character of the field after the name. The
                              // name must be present in the entry for the sum to mean anything.
                              const size_t at = t.find("%mcEstudiante%") + 14;
                              // Replaces just that field, up to the next percent sign:
                              // "%mcEstudiante%3%" would become "%mcEstudiante%40%", an index the
                              // room has no child for.
                              return t.replace(at, t.find('%', at) - at, "40");
                            }),
                  "CRITICAL ERROR: saved game does not fit: scene_1.txt mcEstudiante"},
        AbortCase{"ARoomCountCutShort",
                  EntryEdit("scene_1.txt", [](std::string t) { return t.substr(1); }),
                  "CRITICAL ERROR: saved game does not fit: scene_1.txt"},
        AbortCase{
            "ADisplayLineOfTheWrongKind",
            EntryEdit("scene_2.txt",
                      [](std::string t) { return "003" + std::string("x%y\r\n") + t.substr(3); }),
            "CRITICAL ERROR: saved game does not fit: scene_2.txt"},
        AbortCase{"APropertyPathToNothing", Entry("scene_2_dynvar.txt", "mcNada@Tipo%S%W|\r\n"),
                  "CRITICAL ERROR: saved game does not fit: scene_2_dynvar.txt mcNada"},
        AbortCase{"APlayingPathToNothing", Entry("playing.txt", "mcCuartoGuardado|mcNada|%3\r\n"),
                  "CRITICAL ERROR: saved game does not fit: playing.txt"},
        AbortCase{"AMaskPathToNothing",
                  Entry("mask.txt", "mcCuartoGuardado|mcNada|%mcCuartoGuardado|mcLampara|\r\n"),
                  "CRITICAL ERROR: saved game does not fit: mask.txt"},
        AbortCase{"NotesWithoutTheirFlag", Entry("xFiles.txt", "notas"),
                  "CRITICAL ERROR: saved game does not fit: xFiles.txt"},
        // Records that each read but leave no world to play in.
        AbortCase{"NoItemRecordAtAll", Entry("Items.txt", ""),
                  "CRITICAL ERROR: saved game does not fit: Items.txt: no record for the game's"},
        AbortCase{"NoCharacterRecordAtAll", Entry("MovieCharacters.txt", ""),
                  "CRITICAL ERROR: saved game does not fit: MovieCharacters.txt: no record"},
        AbortCase{"NoSceneRecordAtAll", Entry("Scenes.txt", ""),
                  "CRITICAL ERROR: saved game does not fit: Scenes.txt: no record"},
        AbortCase{"NoCurrentScene", EngineLine("curScene", "U%"),
                  "CRITICAL ERROR: saved game does not fit: Engine.txt curScene: the saved game "
                  "has no current scene"},
        AbortCase{"NoCurrentCharacter",
                  Both(SceneLine("CurCharacterItem", "U%"), SceneLine("Personaje", "U%")),
                  "CRITICAL ERROR: saved game does not fit: Scenes.txt record 1 CurCharacterItem: "
                  "the current scene has no current character"},
        AbortCase{"ACharacterOffTheFloor",
                  EntryEdit("scene_1.txt",
                            [](std::string t) {
                              // A position in the text, not a line number: the search for the
                              // clip's fields starts here, so that another clip's fields are not
                              // counted.
                              const size_t line = t.find("%mcEstudiante%");
                              size_t at = line;
                              // Steps from one "$" to the next, eight times from the name.
                              // Searching from at + 1 keeps it from finding the same sign again.
                              for (int k = 0; k < 8; ++k) at = t.find('$', at + 1);
                              // Replaces what lies between the eighth and the ninth "$". With
                              // these at 100 and 104, the three characters from 101 to 103 give
                              // way to "-900", and both signs stay, so the number of fields is
                              // unchanged and the record still reads. The load then fails on where
                              // the character stands, not on the shape of the entry.
                              return t.replace(at + 1, t.find('$', at + 1) - at - 1, "-900");
                            }),
                  "CRITICAL ERROR: saved game does not fit: Scenes.txt record 1 CurCharacterItem: "
                  "the current character mcEstudiante stands off the room's floor"},
        // A slot cut short, or one that is no saved game at all.
        AbortCase{"ASlotCutShort", [](const std::string& s) { return s.substr(0, s.size() / 3); },
                  "CRITICAL ERROR: "},
        AbortCase{"AnEmptySlot", [](const std::string&) { return std::string(); },
                  "CRITICAL ERROR: there is no saved game to continue"}),
    [](const ::testing::TestParamInfo<AbortCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace eng::test
