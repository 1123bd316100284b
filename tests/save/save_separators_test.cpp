// A text that holds a separator of the place it is written in would cut its entry apart on
// the way back. The save fails as a failed write instead, naming the entry and the field or
// clip, and the previous save stays as it was; so does a room whose child count needs more
// than three digits.
#include <gtest/gtest.h>

#include <functional>

#include "engine/registry.h"
#include "flow/task.h"
#include "runtime/clip.h"
#include "tests/save/save_room_fixture.h"

namespace eng::test {
namespace {

struct SeparatorCase {
  const char* Name;
  std::function<void(SaveRoomGame&)> Break;  // puts the separator into the game
  const char* Logged;                        // the start of the log line naming it
};
void PrintTo(const SeparatorCase& c, std::ostream* os) {
  *os << c.Name;
}

struct SaveSeparators : ::testing::TestWithParam<SeparatorCase> {};

TEST_P(SaveSeparators, TheSaveFailsAndThePreviousSaveStays) {
  rt::MemoryStorage storage;
  SaveRoomGame g(&storage);
  ASSERT_TRUE(g.Play());
  PauseGame(g.e);
  ASSERT_EQ(SaveGame(g.e, Engine::PlayerName), kSaved);
  const std::optional<std::string> before = storage.Read(kStoredSlot);
  ASSERT_TRUE(before && !before->empty());

  GetParam().Break(g);
  EXPECT_EQ(SaveGame(g.e, Engine::PlayerName), kSaveWriteFailed);
  EXPECT_TRUE(g.LoggedStart(GetParam().Logged)) << [&g] {
    std::string lines;
    for (const std::string& l : g.log)
      if (l.starts_with("CRITICAL")) lines += l + "\n";
    return lines;
  }();
  EXPECT_TRUE(storage.Read(kStoredSlot) == before) << "the previous save";
  EXPECT_FALSE(g.e.GameOver);
}

SceneItem* Table(SaveRoomGame& g) {
  return FindItem(g.e, "MESA");
}
rt::Node* RoomChild(SaveRoomGame& g, const char* name) {
  return g.Room()->ChildByName(name);
}
// A clip listed as stopped by the pause, renamed.
void ListedAsPlaying(SaveRoomGame& g, const char* clip, const char* name) {
  rt::Clip* c = RoomChild(g, clip)->AsClip();
  c->Name = name;
  g.e.PlayingMovies.push_back(c);
  g.e.PlayingMoviesFrame.push_back(1);
  ++g.e.nPlayingMovies;
}

INSTANTIATE_TEST_SUITE_P(
    SaveGame, SaveSeparators,
    ::testing::Values(
        // Records: no line break, and no separator of the list that frames them.
        SeparatorCase{"ALineBreakInARecordText",
                      [](SaveRoomGame& g) { Table(g)->RuleName = "una\r\nregla"; },
                      "CRITICAL ERROR: the game cannot be saved: Items.txt record 7 RuleName: its "
                      "text holds a line break"},
        SeparatorCase{"TheRecordSeparatorInARecordText",
                      [](SaveRoomGame& g) { Table(g)->RuleName = "una#@&regla"; },
                      "CRITICAL ERROR: the game cannot be saved: Items.txt record 7 RuleName: its "
                      "text holds \"#@&\""},
        SeparatorCase{"TheIndexSeparatorInAnIndexedRecord",
                      [](SaveRoomGame& g) { g.Timer()->FriendToLunch = "RELOJ%&%FIN"; },
                      "CRITICAL ERROR: the game cannot be saved: Tasks.txt"},
        SeparatorCase{"TheItemSeparatorInAListText",
                      [](SaveRoomGame& g) { Table(g)->Messages[1] = "Me#sa"; },
                      "CRITICAL ERROR: the game cannot be saved: Items.txt record 7 Messages: a "
                      "text in the list holds \"#\""},
        // Run-time properties: no "%", "|" or "@" in a name or a text.
        SeparatorCase{"APercentInAPropertyName",
                      [](SaveRoomGame& g) { RoomChild(g, "mcMesa")->SetProp("Nota%1", 1.0); },
                      "CRITICAL ERROR: the game cannot be saved: scene_1_dynvar.txt"},
        SeparatorCase{"ABarInAPropertyText",
                      [](SaveRoomGame& g) { RoomChild(g, "mcMesa")->SetProp("Nota", "a|b"); },
                      "CRITICAL ERROR: the game cannot be saved: scene_1_dynvar.txt"},
        SeparatorCase{"AnAtInAPropertyText",
                      [](SaveRoomGame& g) { RoomChild(g, "mcMesa")->SetProp("Nota", "a@b"); },
                      "CRITICAL ERROR: the game cannot be saved: scene_1_dynvar.txt"},
        // Display-state names: no "%" or "$".
        SeparatorCase{"APercentInAClipName",
                      [](SaveRoomGame& g) { RoomChild(g, "mcLampara")->Name = "mcLam%para"; },
                      "CRITICAL ERROR: the game cannot be saved: the clip "
                      "mcCuartoGuardado.mcLam%para: its name holds \"%\""},
        SeparatorCase{"ADollarInAClipName",
                      [](SaveRoomGame& g) { RoomChild(g, "mcLampara")->Name = "mcLam$para"; },
                      "CRITICAL ERROR: the game cannot be saved: the clip "
                      "mcCuartoGuardado.mcLam$para: its name holds \"$\""},
        // Pipe paths: no "|" or "°" in a name on the way up.
        SeparatorCase{"ABarInAPlayingClipsName",
                      [](SaveRoomGame& g) { ListedAsPlaying(g, "mcLampara", "mcLam|para"); },
                      "CRITICAL ERROR: the game cannot be saved: playing.txt"},
        SeparatorCase{"ADegreeInAPlayingClipsName",
                      [](SaveRoomGame& g) { ListedAsPlaying(g, "mcLampara", "mcLam°para"); },
                      "CRITICAL ERROR: the game cannot be saved: playing.txt"},
        // The room's child count has three digits.
        SeparatorCase{"ARoomOfAThousandChildren",
                      [](SaveRoomGame& g) {
                        while (g.Room()->NumChildren() < 1000)
                          g.Room()->AddChild(g.player.CreateClip("fxStageBlank", "mcRelleno"));
                      },
                      "CRITICAL ERROR: the game cannot be saved: scene_1.txt: the room "
                      "mcCuartoGuardado has 1000 direct children"}),
    [](const ::testing::TestParamInfo<SeparatorCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace eng::test
