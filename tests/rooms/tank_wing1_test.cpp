// The tank wing's first rooms as shipped (the items in their order, the clips hidden at load,
// the sort rules, the dialogue blocks), the decisions of the late wings each closed by an
// ELSE, the exit that leaves the scene change to the next room's intro, and the one object
// a test start may name without any room declaring it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/map_screen.h"
#include "app/scene_tables.h"
#include "rooms/blockworld/crafting_screen.h"
#include "rooms/loader/room_script.h"
#include "tests/app/app_fixture.h"
#include "tests/rooms/rooms_fixture.h"

namespace rooms {
namespace {

using test::AfterFrame;
using test::Printed;

std::vector<std::string> SceneKeys() {
  std::vector<std::string> keys;
  for (const app::SceneRow& row : app::SceneTable()) keys.push_back(row.Key);
  return keys;
}

const RoomWorld& Shipped() {
  static const RoomWorld world = [] {
    RoomHooks hooks;
    app::AddMapRoomHooks(hooks);
    rooms::blockworld::AddCraftingRoomHooks(hooks);
    return LoadRoomFolder(ROOMS_DIR, SceneKeys(), hooks, test::Settings());
  }();
  return world;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The printed declarations of a shipped room that begin with `op`, in their order.
std::vector<std::string> Declared(const std::string& key, const std::string& op) {
  const RoomScript* room = Shipped().Find(key);
  if (!room) return {"no room " + key};
  std::vector<std::string> out;
  for (const std::string& line : Lines(PrintRoom(*room)))
    if (line.starts_with(op + " ")) out.push_back(line.substr(op.size() + 1));
  return out;
}

// The item IDs of a shipped room in declaration order.
std::vector<std::string> ItemIds(const std::string& key) {
  std::vector<std::string> ids;
  for (const std::string& rest : Declared(key, "AddItem")) {
    const size_t open = rest.find('"', rest[0] == '-' ? 0 : rest.find('"', 1) + 1);
    const size_t close = rest.find('"', open + 1);
    ids.push_back(rest.substr(open + 1, close - open - 1));
  }
  return ids;
}

TEST(TankWing1, TheItemsComeInTheirTablesOrder) {
  const std::vector<std::string> frame = {"SCENE_START", "DELAY_", "Inventory", "Mouse", "Terreno"};
  struct Case {
    std::string Key;
    std::vector<std::string> Things;
  };
  const Case cases[] = {
      {"CUARTO_PREVIO_TANQUE",
       {"KORVO_CUARTO_PREVIO_TANQUE", "INFLABLE_INV", "SOGA_INV", "PALO_INV",
        "BOTON_ZANDRO_PREVIO_TANQUE", "FLECHA_DERECHA_CUARTO_PREVIO_TANQUE",
        "FLECHA_ABAJO_CUARTO_PREVIO_TANQUE", "FLECHA_ARRIBA_CUARTO_PREVIO_TANQUE"}},
      {"CUARTO_CABALLO",
       {"KORVO_CUARTO_CABALLO", "AUX_CABALLO", "AUX_HERRADURA", "CABALLO", "BOTON_ZANDRO_CABALLO",
        "FLECHA_IZQUIERDA_CUARTO_CABALLO", "FLECHA_ARRIBA_CUARTO_CABALLO",
        "FLECHA_ABAJO_CUARTO_CABALLO"}},
      {"CUARTO_NEGOCIOS",
       {"KORVO_CUARTO_NEGOCIOS", "NEGOCIOS", "CARRO_NEGOCIOS", "BOTON_ZANDRO_NEGOCIOS",
        "FLECHA_ABAJO_CUARTO_NEGOCIOS", "FLECHA_IZQUIERDA_CUARTO_NEGOCIOS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    const std::vector<std::string> ids = ItemIds(c.Key);
    ASSERT_EQ(ids.size(), frame.size() + c.Things.size());
    for (size_t k = 0; k < frame.size(); ++k) EXPECT_TRUE(ids[k].starts_with(frame[k])) << ids[k];
    EXPECT_EQ(std::vector<std::string>(ids.begin() + static_cast<long>(frame.size()), ids.end()),
              c.Things);
  }
}

TEST(TankWing1, TheClipsHiddenAtLoadTheSortRulesAndTheBlocks) {
  EXPECT_EQ(Declared("CUARTO_PREVIO_TANQUE", "Hide"),
            (std::vector<std::string>{"\"mcIconoTanque\""}));
  EXPECT_EQ(
      Declared("CUARTO_CABALLO", "Hide"),
      (std::vector<std::string>{"\"mcCaballo\"", "\"mcAuxHerradura\"", "\"mcFlechaIzquierda\""}));
  EXPECT_EQ(Declared("CUARTO_NEGOCIOS", "Hide"), (std::vector<std::string>{"\"mcCarroNegocios\""}));

  // The car hidden, then both rules, then the blocks: the room script's closing order.
  const RoomScript* room = Shipped().Find("CUARTO_NEGOCIOS");
  ASSERT_NE(room, nullptr);
  const std::string printed = PrintRoom(*room);
  const size_t hide = printed.find("Hide \"mcCarroNegocios\"");
  const size_t rule1 = printed.find("AddSortRule \"RULE_NEGOCIOS\"");
  const size_t rule2 = printed.find("AddSortRule \"RULE_FLECHA_ABAJO_CUARTO_NEGOCIOS\"");
  const size_t blocks = printed.find("\nBlock ");
  ASSERT_NE(blocks, std::string::npos);
  EXPECT_LT(hide, rule1);
  EXPECT_LT(rule1, rule2);
  EXPECT_LT(rule2, blocks);
  EXPECT_NE(
      printed.find(
          "AddSortRule \"RULE_NEGOCIOS\"\nAddSortItem \"NEGOCIOS\"\n"
          "AddSortItem \"CARRO_NEGOCIOS\"\nAddSortRule \"RULE_FLECHA_ABAJO_CUARTO_NEGOCIOS\"\n"
          "AddSortItem \"FLECHA_ABAJO_CUARTO_NEGOCIOS\"\nAddSortItem \"NEGOCIOS\"\n"
          "AddSortItem \"FLECHA_IZQUIERDA_CUARTO_NEGOCIOS\"\n"
          "AddSortItem \"CARRO_NEGOCIOS\"\nBlock "),
      std::string::npos)
      << printed.substr(rule1, 300);

  std::vector<std::string> names;
  for (const std::string& b : Declared("CUARTO_NEGOCIOS", "Block"))
    names.push_back(b.substr(0, b.find(' ')));
  const std::vector<std::string> expected = {
      "\"CONVERSA_NEGOCIANTE_1\"",  "\"CONVERSA_NEGOCIANTE_2\"",  "\"CONVERSA_NEGOCIANTE_3\"",
      "\"CONVERSA_NEGOCIANTE_4\"",  "\"CONVERSA_NEGOCIANTE_9\"",  "\"CONVERSA_NEGOCIANTE_10\"",
      "\"CONVERSA_NEGOCIANTE_11\"", "\"CONVERSA_NEGOCIANTE_12\"", "\"CONVERSA_NEGOCIANTE_13\"",
      "\"CONVERSA_NEGOCIANTE_14\"", "\"CONVERSA_NEGOCIANTE_15\"", "\"CONVERSA_NEGOCIANTE_16\""};
  EXPECT_EQ(names, expected);
}

// A decision whose conditions all fail stops the engine, so every decision of the late
// wings closes with ELSE.
TEST(TankWing1, EveryDecisionOfTheLateWingsEndsWithElse) {
  ASSERT_TRUE(Shipped().Ok());
  int decisions = 0;
  for (const RoomScript& room : Shipped().Rooms) {
    if (!room.File.starts_with("rooms/tank_zoo/") && !room.File.starts_with("rooms/blockworld/"))
      continue;
    const std::vector<std::string> lines = Lines(PrintRoom(room));
    for (size_t k = 0; k < lines.size(); ++k) {
      if (!lines[k].starts_with("AddTask ") ||
          lines[k].find("\"CONDITIONAL\"") == std::string::npos)
        continue;
      ++decisions;
      std::string last;
      for (size_t j = k + 1; j < lines.size() && lines[j].starts_with("AddCondition "); ++j)
        last = lines[j];
      EXPECT_TRUE(last.starts_with("AddCondition \"ELSE\"")) << room.File << ": " << lines[k];
    }
  }
  EXPECT_GE(decisions, 3);  // the horse room's and the businessman's two
}

TEST(TankWing1, AnExitIntoARoomWhoseIntroChangesSceneHoldsNoChange) {
  EXPECT_EQ(AfterFrame(Printed(R"({"Room": "CUARTO_X", "Items": [{"Arrow": "DERECHA",
      "To": "CUARTO_Y", "Map": true, "Intro": true, "Change": false}]})")),
            "AddItem \"mcFlechaDerecha\" \"FLECHA_DERECHA_CUARTO_X\" \"W\" \"\"\n"
            "AddFriend \"MOUSE\"\n"
            "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
            "Set Task.Position \"RIGHT\"\n"
            "AddTask \"SHOW_MAP_CUARTO_Y\" \"MAP\" \"SHOW\" \"CUARTO_Y\" \"CAMINAR\"\n"
            "AddTask \"DELAY_INTRO\" \"DELAY\" \"\" \"0\" \"CAMINAR\"\n"
            "Set Task.ItemName \"DELAY_CUARTO_Y\"\n"
            "Set Task.FriendToLunch \"DELAY_CUARTO_Y_INTRO\"\n");
  // Without an intro to take him in, the exit would lead nowhere.
  const char* bad[] = {
      R"({"Room": "CUARTO_X", "Items": [{"Arrow": "DERECHA", "To": "CUARTO_Y", "Change": false}]})",
      R"({"Room": "CUARTO_X", "Items": [{"Arrow": "DERECHA", "To": "CUARTO_Y", "Intro": true,
          "Change": false, "Decide": "LLEGO"}]})",
  };
  for (const char* text : bad) {
    ReadResult r = ReadRoom(text, "x.json", {}, test::Settings());
    ASSERT_FALSE(r.Errors.empty()) << text;
    EXPECT_NE(r.Errors[0].Text().find("Items[0].Change"), std::string::npos) << r.Errors[0].Text();
  }
}

// The tank antechamber's test start gives a magnet no room declares: a warning for its room,
// not an error; the same object anywhere else is an error still.
TEST(TankWing1, OnlyTheTestStartsMagnetMayGoUndeclared) {
  const std::string start =
      R"({"Room": "CUARTO_X", "Start": [{"ID": "DUMMY", "Type": "DUMMY", "Parent": "START"},
          {"ID": "GANA", "Type": "INVENTORY", "SubType": "ITEM", "Param": "ADD",
           "ItemName": "%s", "Parent": "DUMMY"}]})";
  auto with = [&](const std::string& id) {
    std::string t = start;
    t.replace(t.find("%s"), 2, id);
    return t;
  };
  RoomWorld ok = test::Game({{"x.json", with("IMAN_CABALLO_INV")}}, {"CUARTO_X"});
  EXPECT_TRUE(ok.Ok());
  ASSERT_EQ(ok.Warnings.size(), 1u);
  EXPECT_TRUE(ok.Warnings[0].Text("WARNING: ").starts_with("WARNING: x.json: room CUARTO_X"))
      << ok.Warnings[0].Text("WARNING: ");
  EXPECT_NE(ok.Warnings[0].Message.find("IMAN_CABALLO_INV"), std::string::npos);

  RoomWorld other = test::Game({{"x.json", with("IMAN_OTRO_INV")}}, {"CUARTO_X"});
  EXPECT_FALSE(other.Ok());
  RoomWorld tapped = test::Game(
      {{"x.json", test::ObjectRoom(R"({"ID": "GANA", "Type": "INVENTORY", "SubType": "ITEM",
          "Param": "ADD", "ItemName": "IMAN_CABALLO_INV", "Parent": "START"})")}},
      {"CUARTO_X"});
  EXPECT_FALSE(tapped.Ok());
  EXPECT_TRUE(tapped.Warnings.empty());
}

// In the game the warning is logged once, when the tank antechamber is declared.
TEST(TankWing1, TheGameLogsTheMagnetAsAWarningOnly) {
  app::test::AppRun run;
  ASSERT_TRUE(run.ToPlay());
  EXPECT_EQ(run.Count("WARNING: rooms/tank_zoo/cuarto_previo_tanque.json: room "
                      "CUARTO_PREVIO_TANQUE"),
            1);
  EXPECT_FALSE(run.LoggedStart("FATAL"));
}

}  // namespace
}  // namespace rooms
