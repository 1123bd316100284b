// The room frame, the declarations that close a room (hidden clips, sort rules, blocks,
// hooks) against their written-out forms, and the two forms of a text. The patterns have a
// table of their own (pattern_table_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "tests/rooms/rooms_fixture.h"

namespace rooms {
namespace {

using test::AfterFrame;
using test::kSeven;
using test::kTranslations;
using test::Printed;

std::string Room(const std::string& body) {
  return R"({"Room": "CUARTO_X")" + body + "}";
}

TEST(RoomPatterns, TheFrameOpensEveryRoom) {
  EXPECT_EQ(Printed(Room("")),
            "FindScene \"CUARTO_X\"\n"
            "AddItem - \"SCENE_START\" \"S\" -\n"
            "AddItem - \"DELAY_CUARTO_X\" \"D\" -\n"
            "AddItem - \"InventoryCuartoX\" \"I\" -\n"
            "AddItem - \"MouseCuartoX\" \"M\" -\n"
            "AddItem \"mcWalkRange\" \"TerrenoCuartoX\" \"T\" -\n"
            "AddFriend \"MOUSE\"\n"
            "AddTask \"CAMINAR\" \"WALK\" \"MOUSE\" \"\" \"START\"\n");
  // Scene settings right after the scene; the start flow on the S item, the named flows on
  // the D item; a room without ground has no terrain item.
  EXPECT_EQ(Printed(Room(R"(, "Scene": {"MultiCharacterScene": true, "ProximityPercent": 60},
      "Terrain": false,
      "Start": [{"ID": "DUMMY", "Type": "DUMMY", "Parent": "START"}],
      "Delay": [{"Trigger": "DELAY_SKIP_INTRO", "SkipIntro": true, "Tasks": []}])")),
            "FindScene \"CUARTO_X\"\n"
            "Set Scene.MultiCharacterScene true\n"
            "Set Scene.ProximityPercent 60\n"
            "AddItem - \"SCENE_START\" \"S\" -\n"
            "AddFriend \"SCENE_START\"\n"
            "AddTask \"DUMMY\" \"DUMMY\" \"\" \"\" \"START\"\n"
            "AddItem - \"DELAY_CUARTO_X\" \"D\" -\n"
            "AddFriend \"DELAY_SKIP_INTRO\"\n"
            "Set Flow.SkipIntro true\n"
            "AddItem - \"InventoryCuartoX\" \"I\" -\n"
            "AddItem - \"MouseCuartoX\" \"M\" -\n");
}

// After the objects: the hidden clips, the sort rule, the blocks, the hooks.
TEST(RoomPatterns, HiddenClipsSortRulesAndBlocksCloseTheRoom) {
  RoomHooks hooks;
  hooks.AddDeclare("RECETAS", [](eng::Engine&) {});
  EXPECT_EQ(AfterFrame(Printed(Room(R"(, "Items": [{"ID": "OBJ", "Clip": "mcObj"}],
      "Hidden": ["mcMaskIntro", "mcMapa.mcSignoX"],
      "SortRules": [{"Name": "RULE_OBJ", "LookAhead": true, "Items": ["OBJ"]}],
      "Blocks": [{"Name": "PREGUNTA", "BlockType": "O", "Options": [
                   {"OptionText": "una", "NextBlockName": "RESPUESTA", "ShowCondition": "DONTHAVE@F"}]},
                 {"Name": "RESPUESTA", "Speaker": "PLAYER", "NextBlockName": "LAST_OPTION",
                  "MainExpresionStart": "Asustado", "MainExpresionEnd": "Normal",
                  "Texto": )" + std::string(kSeven) +
                                    R"(, "EndDialog": true}],
      "Hooks": ["RECETAS"])"),
                               hooks)),
            "AddItem \"mcObj\" \"OBJ\" \"W\" -\n"
            "Hide \"mcMaskIntro\"\n"
            "Hide \"mcMapa.mcSignoX\"\n"
            "AddSortRule \"RULE_OBJ\"\n"
            "Set SortRule.LookAhead true\n"
            "AddSortItem \"OBJ\"\n"
            "Block \"PREGUNTA\" \"\" \"\" \"O\" - - - -\n"
            "AddOption \"una\" \"RESPUESTA\" \"false\"\n"
            "Set Option.ShowCondition \"DONTHAVE@F\"\n"
            "AddBlock\n"
            "Block \"RESPUESTA\" \"PLAYER\" \"LAST_OPTION\" \"B\" \"Asustado\" \"Normal\" - -\n"
            "Texto \"hola\"\n" +
                kTranslations +
                "Set Block.EndDialog true\n"
                "AddBlock\n"
                "CallHook \"RECETAS\"\n");
}

// A plain string is one text for every language: no translations follow it. An object
// gives the Spanish text and the six others in the engine's order.
TEST(RoomTexts, APlainStringOrAllSevenLanguages) {
  EXPECT_EQ(AfterFrame(Printed(Room(R"(, "Items": [{"ID": "OBJ", "Clip": "mcObj", "Caption": "Obj"},
      {"ID": "OBJ2", "Clip": "mcObj2", "Caption": ""},
      {"ID": "OBJ3", "Clip": "mcObj3", "Caption": )" +
                                    std::string(kSeven) + "}]"))),
            "AddItem \"mcObj\" \"OBJ\" \"W\" \"Obj\"\n"
            "AddItem \"mcObj2\" \"OBJ2\" \"W\" \"\"\n"
            "AddItem \"mcObj3\" \"OBJ3\" \"W\" \"hola\"\n" +
                kTranslations);
}

}  // namespace
}  // namespace rooms
