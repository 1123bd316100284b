// The edge cases of a load, each an edit of the golden slot of the two-room game: the room's
// child count and a named clip's index against the room, a signature that finds nothing, a
// clip's frame, visibility and alpha, terrain lines, indexed records, the timer's count,
// the notes panel's flag and the data slots.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/data_slots.h"
#include "flow/task.h"
#include "runtime/clip.h"
#include "runtime/text.h"
#include "save/display_state.h"
#include "save/flow_records.h"
#include "save/stage_lists.h"
#include "save/stored_text.h"
#include "save/world_records.h"
#include "scene/movie_character.h"
#include "tests/save/golden.h"
#include "tests/save/save_room_fixture.h"
#include "tests/save/slot_edit.h"

namespace eng::test {
namespace {

// Runs table rows through one parameterised test: a row's edit changes the plain text of the
// golden slot, the test encodes the result into a memory storage, starts a game on it, plays until
// the load is over and hands the game to the row's check. Edits come before the encoding, so the
// load meets the changed value inside a well-formed stored text. A row also says whether the load
// must abort. A separate test loads the unedited slot once and then feeds property pieces straight
// to LoadSceneDynVar, with no new load between them.
std::string GoldenSlot() {
  return ReadBytes(kGolden / "two_rooms.txt");
}

// The text of a slot's entry with one piece replaced.
std::function<std::string(const std::string&)> Replace(const char* entry, const char* from,
                                                       const char* to) {
  // The edit runs when the test does, not when the table is built. The capture copies the three
  // pointers and not their text, so the arguments must outlive the table, as string literals do.
  return [=](const std::string& slot) {
    std::string text = EntryOf(slot, entry);
    // Finds the first occurrence alone, so `from` has to be long enough to reach the intended spot
    // in the entry.
    const size_t at = text.find(from);
    if (at == std::string::npos) {
      // A piece that is gone, say after the golden slot was regenerated, marks the test failed
      // here. ASSERT macros cannot be used in a function that returns a value, so the slot goes
      // back unedited and the test runs on.
      ADD_FAILURE() << entry << " holds no " << from;
      return slot;
    }
    return WithEntry(slot, entry, text.replace(at, std::string_view(from).size(), to));
  };
}

// A data slot registered in the game that loads, and what its `Load` was given.
struct Workshop {
  // Stays empty until `Load` is called, which tells a slot never loaded (nullopt) from one loaded
  // with an empty text ("").
  std::optional<std::string> Loaded;
  void Register(SaveRoomGame& g) {
    Data* slot = AddDataElement(g.e, "Taller");
    slot->Save = [] { return std::string("guardado"); };
    // The callback keeps the address of this Workshop, so the object must not be moved or copied
    // away between registering and the load.
    slot->Load = [this](const std::string& text) { Loaded = text; };
  }
};

// Rows are filled by position, so the order of the fields matters: a trailing `false, true` means
// no abort, with the workshop registered. `Edit` may be null, but `Check` is called without a
// test, and calling an empty std::function throws.
struct EdgeCase {
  const char* Name;
  std::function<std::string(const std::string&)> Edit;  // of the golden slot; none: as it is
  std::function<void(SaveRoomGame&, Workshop&)> Check;  // after the load
  bool Aborts = false;
  bool RegistersWorkshop = false;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would print the
// struct's raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.Name;
}

struct LoadEdges : ::testing::TestWithParam<EdgeCase> {};

TEST_P(LoadEdges, TheLoadReadsTheEditedSlot) {
  const std::string golden = GoldenSlot();
  ASSERT_FALSE(golden.empty());
  const std::string slot = GetParam().Edit ? GetParam().Edit(golden) : golden;
  // Declared before the game, which is given its address, so that it is destroyed after it.
  rt::MemoryStorage storage;
  storage.Write(kStoredSlot, EncodeStoredText(slot));
  SaveRoomGame g(&storage);
  Workshop workshop;
  // Has to come before PlayUntilLoaded, since the load looks for the slots the game has at that
  // time.
  if (GetParam().RegistersWorkshop) workshop.Register(g);
  g.PlayUntilLoaded();
  // The lambda is called on the spot, and GoogleTest evaluates the streamed message only on a
  // failure: the critical log lines then show why the load aborted.
  EXPECT_EQ(g.main.RootVar("LoadAborted").AsBool(), GetParam().Aborts) << [&g] {
    std::string lines;
    for (const std::string& l : g.log)
      if (l.starts_with("CRITICAL")) lines += l + "\n";
    return lines;
  }();
  EXPECT_EQ(g.e.GameOver, GetParam().Aborts);
  // The expectations above are not fatal, so the row's check runs even when the abort flag was not
  // the expected one.
  GetParam().Check(g, workshop);
}

// Gives null when the path leads nowhere or to a node that is no clip, so the cases assert on it
// before reading its fields.
rt::Clip* Lid(SaveRoomGame& g) {
  rt::Node* n = g.Room()->FindPath("instance3.mcTapa");
  return n ? n->AsClip() : nullptr;
}
const Grid& WalkMap(SaveRoomGame& g, const char* key) {
  return g.Scene(key)->WalkMap;
}

// A row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    LoadGame, LoadEdges,
    ::testing::Values(
        EdgeCase{"TheRoomCountedWithOneChildLess", Replace("scene_2.txt", "003", "002"),
                 [](SaveRoomGame& g, Workshop&) {
                   EXPECT_TRUE(
                       g.LoggedStart("CRITICAL ERROR: saved game does not fit: "
                                     "scene_2.txt: the save counts 2 children of the "
                                     "room, the game 3"));
                 },
                 true},
        EdgeCase{"ANamedClipsIndexNineOfThreeChildren",
                 Replace("scene_2.txt", "0%mcCaja%1%", "0%mcCaja%9%"),
                 [](SaveRoomGame& g, Workshop&) {
                   EXPECT_TRUE(
                       g.LoggedStart("CRITICAL ERROR: saved game does not fit: "
                                     "scene_2.txt mcCaja: its saved index 9 is beyond "
                                     "the room's 3 children"));
                 },
                 true},
        EdgeCase{"TheGraphsSignatureIsFound", nullptr,
                 [](SaveRoomGame& g, Workshop&) {
                   // The unedited slot must log neither line, which shows that the message
                   // expected by the next case comes from its edit.
                   EXPECT_FALSE(g.LoggedStart("No se encontró el movie"));
                   EXPECT_FALSE(g.Logged("ChilNotFound=true"));
                 }},
        // A signature that finds nothing is tolerated: the object is left as it is.
        EdgeCase{"ASignatureThatFindsNothing", Replace("scene_1.txt", "12°0°0", "12°5°0"),
                 [](SaveRoomGame& g, Workshop&) {
                   EXPECT_TRUE(g.LoggedStart("No se encontró el movie: 12°5°0"));
                 }},
        EdgeCase{"AClipStoppedShownAtAlphaOfItsLine",
                 Replace("scene_1.txt", "1%mcTapa%0%M%3$0$0.4", "1%mcTapa%0%M%2$1$0.7"),
                 [](SaveRoomGame& g, Workshop&) {
                   ASSERT_TRUE(Lid(g));
                   // The piece `2$1$0.7` reads as frame 2, visible, alpha 0.7. All three differ
                   // from the golden `3$0$0.4`, so a field left unread would show.
                   EXPECT_EQ(Lid(g)->CurrentFrame(), 2);
                   EXPECT_TRUE(Lid(g)->Visible);
                   EXPECT_DOUBLE_EQ(Lid(g)->Alpha, 0.7);
                 }},
        EdgeCase{"AFrameBeyondTheClipStopsAtItsLast",
                 Replace("scene_1.txt", "1%mcTapa%0%M%3$0$0.4", "1%mcTapa%0%M%5$0$0.4"),
                 [](SaveRoomGame& g, Workshop&) {
                   ASSERT_TRUE(Lid(g));
                   // Frame 5 is asked of a clip that ends at 3; the load neither aborts nor drops
                   // the rest of the piece, whose 0 still hides the clip.
                   EXPECT_EQ(Lid(g)->CurrentFrame(), 3);
                   EXPECT_FALSE(Lid(g)->Visible);
                 }},
        // The cells where the state changes, starting blocked.
        EdgeCase{"TerrainLines", Replace("terrain.txt", "1,-1\r\n1,-1", "2,4,5,6,-1\r\n5,-1"),
                 [](SaveRoomGame& g, Workshop&) {
                   const Grid& first = WalkMap(g, kSaveRoom);
                   // Fatal, because the range of seven cells below would otherwise run past the
                   // end of a shorter grid.
                   ASSERT_GE(first.Cells.size(), 7u);
                   // The saved numbers count cells from 1, and 0 is blocked: cells open at 2,
                   // block at 4, open at 5 and block at 6, giving 0,1,1,0,1,0,0. The -1 closes the
                   // line.
                   EXPECT_EQ(std::vector<int>(first.Cells.begin(), first.Cells.begin() + 7),
                             (std::vector<int>{0, 1, 1, 0, 1, 0, 0}));
                   const Grid& second = WalkMap(g, kNeighbourRoom);
                   EXPECT_EQ(std::vector<int>(second.Cells.begin(), second.Cells.begin() + 6),
                             (std::vector<int>{0, 0, 0, 0, 1, 1}));
                   // Writing the grids back must give the same lines, so reader and writer agree
                   // on the counting from 1.
                   EXPECT_EQ(SavedTerrainLine(*g.Scene(kSaveRoom)), "2,4,5,6,-1");
                   EXPECT_EQ(SavedTerrainLine(*g.Scene(kNeighbourRoom)), "5,-1");
                 }},
        EdgeCase{"ATaskIndexNamingNoTask", Replace("Tasks.txt", "4%&%", "40%&%"),
                 [](SaveRoomGame& g, Workshop&) {
                   EXPECT_TRUE(g.LoggedStart("CRITICAL ERROR: saved game does not fit: Tasks.txt"));
                 },
                 true},
        EdgeCase{"AFlowIndexWithoutItsSeparator", Replace("Friends.txt", "3%&%", "3%&"),
                 [](SaveRoomGame& g, Workshop&) {
                   EXPECT_TRUE(
                       g.LoggedStart("CRITICAL ERROR: saved game does not fit: Friends.txt"));
                 },
                 true},
        EdgeCase{"TheTimerAtTwelveSecondsAndSevenFrames",
                 [](const std::string& s) {
                   const std::string a =
                       WithSlotLine(s, "Tasks.txt", TaskFields(), "TimerCounter", "N%12", 1);
                   // Starts from `a`, not `s`, or the first edit would be lost.
                   return WithSlotLine(a, "Tasks.txt", TaskFields(), "TimerFrameCounter", "N%7", 1);
                 },
                 [](SaveRoomGame& g, Workshop&) {
                   EXPECT_EQ(g.Timer()->TimerCounter, 12);
                   EXPECT_EQ(g.Timer()->TimerFrameCounter, 7);
                 }},
        // An idle character's walk index left by an earlier build's stop of a walk.
        EdgeCase{"AnIdleCharactersStaleWalkIndexReadsAsIdle",
                 [](const std::string& s) {
                   // The last argument picks the record: 1 is the one the warning names and the
                   // one at MovieCharacters[1].
                   return WithSlotLine(s, "MovieCharacters.txt", MovieCharacterFields(),
                                       "curWalking", "N%12", 1);
                 },
                 [](SaveRoomGame& g, Workshop&) {
                   EXPECT_EQ(g.e.MovieCharacters[1]->curWalking, -1);
                   EXPECT_TRUE(
                       g.LoggedStart("WARNING: MovieCharacters.txt record 1 curWalking 12 "
                                     "of an idle character is read as idle"));
                 }},
        EdgeCase{"HiddenNotesKeepTheirText",
                 [](const std::string& s) { return WithEntry(s, "xFiles.txt", "abc#@&0"); },
                 [](SaveRoomGame& g, Workshop&) {
                   rt::Node* panel = g.RootChild("mcXFiles");
                   ASSERT_TRUE(panel);
                   EXPECT_FALSE(panel->Visible);
                   // With the flag after `#@&` at 0 the saved text is not put into the panel; the
                   // next case changes the flag alone and expects "abc".
                   EXPECT_NE(panel->ChildByName("txtTexto1")->AsText()->Text(), "abc");
                 }},
        EdgeCase{"ShownNotesTakeTheSavedText",
                 [](const std::string& s) { return WithEntry(s, "xFiles.txt", "abc#@&1"); },
                 [](SaveRoomGame& g, Workshop&) {
                   rt::Node* panel = g.RootChild("mcXFiles");
                   ASSERT_TRUE(panel);
                   EXPECT_TRUE(panel->Visible);
                   EXPECT_EQ(panel->ChildByName("txtTexto1")->AsText()->Text(), "abc");
                 }},
        EdgeCase{"AnEmptyDataSlotIsLoadedEmpty",
                 [](const std::string& s) { return "_$#|_Taller_cd.txt_$|#_" + s; },
                 [](SaveRoomGame&, Workshop& w) { EXPECT_EQ(w.Loaded, std::string()); }, false,
                 true},
        EdgeCase{"ADataSlotNewerThanTheSaveKeepsItsState", nullptr,
                 [](SaveRoomGame& g, Workshop& w) {
                   // Nullopt means `Load` was not called at all, unlike the case above, where an
                   // entry with no text calls it with "".
                   EXPECT_EQ(w.Loaded, std::nullopt);
                   EXPECT_TRUE(
                       g.Logged("WARNING: the saved game has no entry for the data slot "
                                "Taller; it keeps its state"));
                 },
                 false, true}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.Name; });

// A clip property's piece of a room's run-time properties, read onto the room clip: its
// name, the letter and the value text up to a third "%", a value text that lacks its "%",
// and the pieces refused.
TEST(LoadSceneDynVar, EachPropertyPieceReadsAsItsValue) {
  rt::MemoryStorage storage;
  storage.Write(kStoredSlot, EncodeStoredText(GoldenSlot()));
  SaveRoomGame g(&storage);
  g.PlayUntilLoaded();
  GameScene* scene = g.Scene(kSaveRoom);
  ASSERT_TRUE(scene && scene->Movie);
  // An unknown letter (`X`, `SS`) is no refusal: the read succeeds and leaves a default Value. A
  // missing name, a piece without any "%" and an item index that names no item (999) make the read
  // fail.
  const struct {
    const char* piece;
    std::optional<rt::Value> value;  // none: the load is refused
  } cases[] = {
      {"Nota%S%hola", rt::Value("hola")},
      {"Nota%S%a%b", rt::Value("a")},
      {"Nota%S%", rt::Value("")},
      {"Nota%S", rt::Value("")},
      {"Nota%N%5", rt::Value(5)},
      {"Nota%N%x", rt::Value(std::nan(""))},
      {"Nota%B%f", rt::Value(false)},
      {"Nota%B%t%x", rt::Value(true)},
      {"Nota%U%", rt::Value()},
      {"Nota%X%1", rt::Value()},
      {"Nota%SS%a", rt::Value()},
      {"Nota%I%1", rt::Value(static_cast<rt::Object*>(At(g.e.Items, 1)))},
      {"Nota%I%999", std::nullopt},
      {"%S%a", std::nullopt},
      {"Nota", std::nullopt},
  };
  for (const auto& c : cases) {
    // Reset before every piece, so that a value found afterwards comes from this read and not from
    // the one before.
    scene->Movie->SetProp("Nota", "antes");
    const bool read = LoadSceneDynVar(g.e, *scene, "scene_1_dynvar.txt",
                                      std::string("SCENE@") + c.piece + "|\r\n");
    EXPECT_EQ(read, c.value.has_value()) << c.piece;
    const rt::Value now = scene->Movie->GetProp("Nota");
    // After a refusal only the returned false is checked; what the property then holds is left
    // open.
    if (!c.value) continue;
    // NaN is unequal to itself, so the `Nota%N%x` case needs its own test instead of ==.
    if (c.value->IsNumber() && std::isnan(c.value->AsNumber()))
      EXPECT_TRUE(now.IsNumber() && std::isnan(now.AsNumber())) << c.piece;
    else
      EXPECT_TRUE(now == *c.value) << c.piece << " reads as " << now.AsText();
  }
  scene->Movie->SetProp("Nota", "antes");
  // A list piece is skipped without failing the read: the call returns true, the property keeps
  // "antes" and a warning is logged.
  EXPECT_TRUE(LoadSceneDynVar(g.e, *scene, "scene_1_dynvar.txt", "SCENE@Nota%A%S&a|\r\n"));
  EXPECT_TRUE(scene->Movie->GetProp("Nota") == rt::Value("antes"));
  EXPECT_TRUE(
      g.Logged("WARNING: scene_1_dynvar.txt SCENE Nota holds a list, which no clip "
               "property can; skipped"));
}

}  // namespace
}  // namespace eng::test
