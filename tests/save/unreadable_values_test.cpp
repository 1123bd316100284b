// Values that would not read back as they were: a text field in a record is saved as
// "ERROR" and a text field hung on a clip is left out, both logged. Read back, a list for a
// clip property is skipped, logged, and a property named like a clip's operation is set,
// never called.
#include <gtest/gtest.h>

#include "flow/task.h"
#include "save/flow_records.h"
#include "save/stored_text.h"
#include "tests/save/golden.h"
#include "tests/save/save_room_fixture.h"
#include "tests/save/slot_edit.h"

namespace eng::test {
namespace {

bool LoggedPiece(const SaveRoomGame& g, std::string_view start, std::string_view piece) {
  for (const std::string& l : g.log)
    if (l.starts_with(start) && l.find(piece) != std::string::npos) return true;
  return false;
}

TEST(SaveGame, ATextFieldIsSavedAsErrorInARecordAndLeftOutOfTheProperties) {
  SaveRoomGame g;
  ASSERT_TRUE(g.Play());
  rt::Node* sign = g.Room()->ChildByName("txtCartel");
  ASSERT_TRUE(sign && sign->AsText());
  g.Timer()->CurrentMovie = sign;
  g.Room()->ChildByName("mcMesa")->SetProp("Cartel", rt::Value(sign->Self()));
  PauseGame(g.e);
  ASSERT_EQ(SaveGame(g.e, Engine::PlayerName), kSaved);
  const std::string slot = ReadSlotFile(g.e);

  const std::string tasks = EntryOf(slot, "Tasks.txt");
  const std::vector<std::string> lines =
      SplitText(tasks.substr(tasks.find("%&%") + 3), kRecordLineEnd);
  EXPECT_EQ(lines.at(FieldIndex(TaskFields(), "CurrentMovie")), "ERROR");
  EXPECT_TRUE(LoggedPiece(g, "WARNING: Tasks.txt",
                          "CurrentMovie is saved as ERROR: a text field or button reads back as "
                          "another kind"));

  EXPECT_EQ(EntryOf(slot, "scene_1_dynvar.txt").find("Cartel%"), std::string::npos);
  EXPECT_TRUE(LoggedPiece(g, "WARNING: scene_1_dynvar.txt mcMesa Cartel is not saved", ""));
}

TEST(LoadGame, AListForAClipPropertyIsSkippedAndAPropertyIsNeverCalled) {
  std::string slot = ReadBytes(kGolden / "two_rooms.txt");
  std::string props = EntryOf(slot, "scene_1_dynvar.txt");
  const std::string table = "mcMesa@";
  ASSERT_NE(props.find(table), std::string::npos);
  props.insert(props.find(table) + table.size(), "Lista%A%N&1#N&2|Load%S%llamada|");
  slot = WithEntry(slot, "scene_1_dynvar.txt", props);

  rt::MemoryStorage storage;
  storage.Write(kStoredSlot, EncodeStoredText(slot));
  SaveRoomGame g(&storage);
  int calls = 0;
  g.RootChild("mcCuartoGuardado")
      ->ChildByName("mcMesa")
      ->SetOperation("Load", [&calls](rt::Node&, std::span<const rt::Value>) {
        ++calls;
        return rt::Value();
      });
  g.PlayUntilLoaded();
  ASSERT_FALSE(g.e.GameOver);
  rt::Node* mesa = g.Room()->ChildByName("mcMesa");
  EXPECT_TRUE(
      g.Logged("WARNING: scene_1_dynvar.txt mcMesa Lista holds a list, which no clip "
               "property can; skipped"));
  EXPECT_TRUE(mesa->GetProp("Lista").IsEmpty());
  EXPECT_EQ(mesa->GetProp("Load").AsText(), "llamada");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(mesa->GetProp("Nota").AsText(), "abierta");
}

}  // namespace
}  // namespace eng::test
