// The loader's checks: one bad fixture room (or game of rooms) per case, each with exactly
// one error, whose text names where it lies.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/rooms/rooms_fixture.h"

namespace rooms {
namespace {

using test::Game;
using test::ObjectRoom;

// One row of the case table. The rows fill it by position, in the order name, files, expected
// text, scenes, so a field inserted in the middle would shift every row. A new field belongs at
// the end with a default, as Scenes has.
struct BadRoom {
  // Becomes the last part of the test's name, so it has to be unique in the table and use only
  // letters, digits and underscores. GoogleTest refuses other names when it registers the tests.
  const char* Name;
  // Name and text of each room file handed to the loader. Where the fault lies between two files,
  // the order matters: with CUARTO_X and CUARTO_Y both declaring the block HOLA, the expected
  // error is laid on y.json, the later one.
  std::vector<RoomFileText> Files;
  // The whole text of the single expected error, compared character for character. Rewording a
  // loader message means changing its row here too.
  std::string Error;
  // Scene keys the game is said to have. A row that leaves this out gets CUARTO_X, while a row
  // that writes {} gets an empty list, as the syntax case does since its file yields no room. A
  // file whose room has no scene is an error, and so is a scene with no file, so a row with a
  // valid second room must list both keys or it would raise a second error.
  std::vector<std::string> Scenes = {"CUARTO_X"};
};

// GoogleTest finds this by argument lookup when it prints a case, so it has to stay in the same
// namespace as BadRoom. Without it a failure would show the struct as raw bytes.
void PrintTo(const BadRoom& c, std::ostream* os) {
  *os << c.Name;
}

// Wraps a JSON text as the file x.json, the name that the expected texts and kTask repeat.
// Changing it here alone would break those rows.
RoomFileText X(std::string text) {
  return {"x.json", std::move(text)};
}

// Start of the expected text for faults inside a task of the ObjectRoom fixture; the row goes on
// with the task's ID. It is a plain char pointer, so the piece added to it must be a std::string,
// because two literals or pointers cannot be joined with +.
const char* kTask = "FATAL ERROR: x.json: room CUARTO_X: flow MOUSE on OBJ: task ";
// JSON path to the task list of that fixture, left open at the bracket: the row adds the
// zero-based index, the closing bracket and the field. The second task's parent is thus kAt +
// "1].Parent". Rows whose error gives only the field's name, such as ItemName or FriendToLunch,
// leave this path out.
const std::string kAt = "Items[0].Friends[0].Tasks[";

const std::vector<BadRoom>& Cases() {
  // Some rows pin more than the message. MenuAsParent writes the type MENU_INVENTORY yet expects
  // MENUINV in the error, so both spellings count as one type. TaskOnStartNoTaskBears has the task
  // open block HOLA, whose NextBlockName leads to CHAU, and the fault sits in CHAU, so the check
  // must follow the chain of blocks. ReferenceToASharedName fails because a branch names TEXTO,
  // not because two tasks share that name.
  static const std::vector<BadRoom> cases = {
      {"SyntaxNamesTheLine",
       {X("{\n  \"Room\": \"CUARTO_X\",\n  \"Items\": [,]\n}")},
       "FATAL ERROR: x.json: not JSON: parse error at line 3, column 13: syntax error while "
       "parsing value - unexpected ','; expected '[', '{', or a literal",
       {}},
      {"KeyWrittenTwice",
       {X(R"({"Room": "CUARTO_X", "Terrain": true, "Terrain": false})")},
       "FATAL ERROR: x.json: field Terrain: written twice"},
      {"GroundNeitherSwitchNorTasks",
       {X(R"({"Room": "CUARTO_X", "Terrain": "CAMINAR"})")},
       "FATAL ERROR: x.json: room CUARTO_X: field Terrain: must be true, false or a list of "
       "tasks, not \"CAMINAR\""},
      {"GroundTaskNamesNoTaskOfTheGround",
       {X(R"({"Room": "CUARTO_X", "Terrain": [{"ID": "DECIDE", "Type": "CONDITIONAL",
             "Parent": "START", "Conditions": [["ELSE", "CAMINA"]]}]})")},
       "FATAL ERROR: x.json: room CUARTO_X: flow MOUSE on TERRENOCUARTOX: task DECIDE: field "
       "Terrain[0].Conditions: the branch target \"CAMINA\" names no task of the flow"},
      {"UnknownRoomKey",
       {X(R"({"Room": "CUARTO_X", "Itemz": []})")},
       "FATAL ERROR: x.json: room CUARTO_X: field Itemz: unknown key"},
      {"UnknownTaskField",
       {X(ObjectRoom(R"({"ID": "A", "Type": "DUMMY", "Parent": "START", "EndDelai": 3})"))},
       kTask + std::string("A: field ") + kAt + "0].EndDelai: unknown key"},
      {"UnknownPatternKey",
       {X(R"({"Room": "CUARTO_X", "Items": [{"Arrow": "ARRIBA", "To": "CUARTO_X", "Mapa": true}]})")},
       "FATAL ERROR: x.json: room CUARTO_X: field Items[0].Mapa: unknown key"},
      {"WrongFieldType",
       {X(ObjectRoom(R"({"ID": "A", "Type": "DUMMY", "Parent": "START", "EndDelay": "3"})"))},
       kTask + std::string("A: field ") + kAt + "0].EndDelay: must be a whole number, not \"3\""},
      {"UnknownTaskType",
       {X(ObjectRoom(R"({"ID": "A", "Type": "CAMINA", "Parent": "START"})"))},
       kTask + std::string("A: field ") + kAt +
           "0].Type: \"CAMINA\" is no task type of the engine"},
      {"WrongFieldWord",
       {X(ObjectRoom(R"({"ID": "A", "Type": "WALK", "SubType": "TARGET", "Parent": "START",
                         "Position": "UP"})"))},
       kTask + std::string("A: field ") + kAt +
           "0].Position: must be one of \"\", \"LEFT\", \"RIGHT\", \"FRONT\", \"BACK\", not "
           "\"UP\""},
      {"WrongPatternValue",
       {X(R"({"Room": "CUARTO_X", "Items": [{"Arrow": "ARRIBOTA", "To": "CUARTO_X"}]})")},
       "FATAL ERROR: x.json: room CUARTO_X: field Items[0].Arrow: must be one of \"ARRIBA\", "
       "\"ABAJO\", \"IZQUIERDA\", \"DERECHA\", not \"ARRIBOTA\""},
      {"ArrowFacingNoWord",
       {X(R"({"Room": "CUARTO_X", "Items": [{"Arrow": "ARRIBA", "To": "CUARTO_X",
             "Facing": "UP"}]})")},
       "FATAL ERROR: x.json: room CUARTO_X: field Items[0].Facing: must be one of \"LEFT\", "
       "\"RIGHT\", \"FRONT\", \"BACK\", not \"UP\""},
      {"MissingLanguage",
       {X(R"({"Room": "CUARTO_X", "Items": [{"ID": "OBJ", "Clip": "mcObj", "Caption":
             {"es": "a", "en": "b", "pt": "c", "fr": "d", "de": "e", "it": "f"}}]})")},
       "FATAL ERROR: x.json: room CUARTO_X: field Items[0].Caption: misses the language \"ru\""},
      {"ForeignLanguage",
       {X(R"({"Room": "CUARTO_X", "Items": [{"ID": "OBJ", "Clip": "mcObj", "Caption":
             {"es": "a", "en": "b", "pt": "c", "fr": "d", "de": "e", "it": "f", "ru": "g",
              "ca": "h"}}]})")},
       "FATAL ERROR: x.json: room CUARTO_X: field Items[0].Caption.ca: is no language of the "
       "game (\"es\", \"en\", \"pt\", \"fr\", \"de\", \"it\", \"ru\")"},
      {"ParentNoTaskBears",
       {X(ObjectRoom(R"({"ID": "A", "Type": "DUMMY", "Parent": "START"},
                        {"ID": "B", "Type": "DUMMY", "Parent": "Z"})"))},
       kTask + std::string("B: field ") + kAt +
           "1].Parent: the parent \"Z\" names no task of the flow"},
      {"ExtraParentNoTaskBears",
       {X(ObjectRoom(R"({"ID": "A", "Type": "DUMMY", "Parent": "START"},
                        {"ID": "B", "Type": "DUMMY", "Parent": "A", "Parents": ["Z"]})"))},
       kTask + std::string("B: field ") + kAt +
           "1].Parents: the parent \"Z\" names no task of the flow"},
      {"FinishParentNoTaskBears",
       {X(ObjectRoom(R"({"ID": "A", "Type": "DUMMY", "Parent": "START"},
                        {"ID": "B", "Type": "DUMMY", "Parent": "", "FinishParents": ["Z"]})"))},
       kTask + std::string("B: field ") + kAt +
           "1].FinishParents: the finish parent \"Z\" names no task of the flow"},
      {"BranchTargetNoTaskBears",
       {X(ObjectRoom(R"({"ID": "D", "Type": "CONDITIONAL", "Parent": "START",
                         "Conditions": [["HAVE@F", "Z"], ["ELSE", "NADA"]]})"))},
       kTask + std::string("D: field ") + kAt +
           "0].Conditions: the branch target \"Z\" names no task of the flow"},
      {"BranchNotAPair",
       {X(ObjectRoom(R"({"ID": "D", "Type": "CONDITIONAL", "Parent": "START",
                         "Conditions": [["ELSE"]]})"))},
       kTask + std::string("D: field ") + kAt +
           "0].Conditions[0]: must be [condition, target task], not [\"ELSE\"]"},
      {"OptionTargetNoTaskBears",
       {X(ObjectRoom(R"({"ID": "M", "Type": "MENUINV", "Parent": "START",
                         "MenuOptions": [["usar", "Z"], ["agarrar", "DRAG"]]})"))},
       kTask + std::string("M: field ") + kAt +
           "0].MenuOptions: the option target \"Z\" names no task of the flow"},
      {"ReferenceToASharedName",
       {X(ObjectRoom(R"({"ID": "D", "Type": "CONDITIONAL", "Parent": "START",
                         "Conditions": [["ELSE", "TEXTO"]]},
                        {"ID": "TEXTO", "Type": "DUMMY", "Parent": ""},
                        {"ID": "TEXTO", "Type": "DUMMY", "Parent": ""})"))},
       kTask + std::string("D: field ") + kAt +
           "0].Conditions: the branch target \"TEXTO\" names 2 tasks of the flow; only the first "
           "would be reached"},
      {"DecisionAsParent",
       {X(ObjectRoom(R"({"ID": "D", "Type": "CONDITIONAL", "Parent": "START",
                         "Conditions": [["ELSE", "NADA"]]},
                        {"ID": "B", "Type": "DUMMY", "Parent": "D"})"))},
       kTask + std::string("B: field ") + kAt +
           "1].Parent: the parent \"D\" is a CONDITIONAL, which starts its targets by name and "
           "cannot be a parent"},
      {"MenuAsParent",
       {X(ObjectRoom(R"({"ID": "M", "Type": "MENU_INVENTORY", "Parent": "START",
                         "MenuOptions": [["agarrar", "DRAG"]]},
                        {"ID": "B", "Type": "DUMMY", "Parent": "M"})"))},
       kTask + std::string("B: field ") + kAt +
           "1].Parent: the parent \"M\" is a MENUINV, which starts its targets by name and "
           "cannot be a parent"},
      {"SecondRoot",
       {X(ObjectRoom(R"({"ID": "A", "Type": "DUMMY", "Parent": "START"},
                        {"ID": "B", "Type": "DUMMY", "Parent": "START"})"))},
       kTask + std::string("B: field ") + kAt +
           "1].Parent: a second START root; the task \"A\" is the flow's root already"},
      {"ReservedName",
       {X(ObjectRoom(R"({"ID": "NADA", "Type": "DUMMY", "Parent": "START"})"))},
       kTask + std::string("NADA: field ") + kAt +
           "0].ID: \"NADA\" is kept for targets that start nothing; no task may bear it"},
      {"ItemNoRoomDeclares",
       {X(ObjectRoom(R"({"ID": "A", "Type": "ITEM", "SubType": "VISIBLE", "Param": "false",
                         "Parent": "START", "ItemName": "BALDE"})"))},
       kTask + std::string("A: field ItemName: names the item \"BALDE\", which no room declares")},
      {"DelayFlowTheItemLacks",
       {X(ObjectRoom(R"({"ID": "A", "Type": "DELAY", "Param": "0", "Parent": "START",
                         "ItemName": "DELAY_CUARTO_Y", "FriendToLunch": "DELAY_CUARTO_Y_INTRO"})")),
        {"y.json", R"({"Room": "CUARTO_Y"})"}},
       kTask + std::string("A: field FriendToLunch: names the flow \"DELAY_CUARTO_Y_INTRO\" of "
                           "DELAY_CUARTO_Y, which has no flow of that name"),
       {"CUARTO_X", "CUARTO_Y"}},
      {"EventFlowTheItemLacks",
       {X(R"({"Room": "CUARTO_X", "Delay": [{"Trigger": "TIMER_X", "Tasks": [
             {"ID": "T", "Type": "CHECKTASK", "SubType": "TIMER", "Parent": "START",
              "FriendToLunch": "DELAY_ACABO"}]}]})")},
       "FATAL ERROR: x.json: room CUARTO_X: flow TIMER_X on DELAY_CUARTO_X: task T: field "
       "FriendToLunch: names the flow \"DELAY_ACABO\" of DELAY_CUARTO_X, which has no flow of "
       "that name"},
      {"TalkBlockNoRoomDeclares",
       {X(ObjectRoom(R"({"ID": "HOLA", "Type": "TALK", "Param": "HOLA", "Parent": "START"})"))},
       kTask + std::string("HOLA: field Param: names the block \"HOLA\", which no room declares")},
      {"TaskOnStartNoTaskBears",
       {X(ObjectRoom(R"({"ID": "HOLA", "Type": "TALK", "Param": "HOLA", "Parent": "START"})",
                     R"(, "Blocks": [{"Name": "HOLA", "Speaker": "PLAYER", "NextBlockName": "CHAU"},
                                     {"Name": "CHAU", "Speaker": "PLAYER", "TaskOnStart": "Z"}])"))},
       kTask + std::string("HOLA: field TaskOnStart: the block \"CHAU\" starts the task \"Z\", "
                           "which no task of the flow bears")},
      {"BlockNameTwice",
       {X(R"({"Room": "CUARTO_X", "Blocks": [{"Name": "HOLA"}]})"),
        {"y.json", R"({"Room": "CUARTO_Y", "Blocks": [{"Name": "HOLA"}]})"}},
       "FATAL ERROR: y.json: room CUARTO_Y: field Blocks: the block \"HOLA\" is declared twice in "
       "the game; only the first would be reached",
       {"CUARTO_X", "CUARTO_Y"}},
      {"UnregisteredValidateHook",
       {X(ObjectRoom(R"({"ID": "A", "Type": "WALK", "SubType": "MOUSE", "Parent": "START",
                         "ValidateFunction": "DENTRO_DEL_PISO"})"))},
       kTask + std::string("A: field ") + kAt +
           "0].ValidateFunction: names the hook \"DENTRO_DEL_PISO\", which no code registered"},
      {"UnregisteredDeclareHook",
       {X(R"({"Room": "CUARTO_X", "Hooks": ["RECETAS"]})")},
       "FATAL ERROR: x.json: room CUARTO_X: field Hooks[0]: names the hook \"RECETAS\", which no "
       "code registered"},
      {"TwoFilesForOneKey",
       {X(R"({"Room": "CUARTO_X"})"), {"x2.json", R"({"Room": "CUARTO_X"})"}},
       "FATAL ERROR: x2.json: room CUARTO_X: field Room: the room is declared by x.json already"},
      {"KeyNoSceneHas",
       {X(R"({"Room": "CUARTO_X"})"), {"z.json", R"({"Room": "CUARTO_Z"})"}},
       "FATAL ERROR: z.json: room CUARTO_Z: field Room: no scene has the key CUARTO_Z"},
      {"SceneWithoutRoom",
       {X(R"({"Room": "CUARTO_X"})")},
       "FATAL ERROR: room CUARTO_Y: the scene has no room file",
       {"CUARTO_X", "CUARTO_Y"}},
      {"FrameItemWrittenAsObject",
       {X(R"({"Room": "CUARTO_X", "Items": [{"ID": "DELAY_OTRO", "Tipo": "D"}]})")},
       "FATAL ERROR: x.json: room CUARTO_X: field Items[0].Tipo: the room frame declares the D "
       "item itself"},
      {"SortRuleItemTheRoomLacks",
       {X(R"({"Room": "CUARTO_X", "SortRules": [{"Name": "RULE_OBJ", "Items": ["OBJ"]}]})")},
       "FATAL ERROR: x.json: room CUARTO_X: field SortRules[0].Items[0]: \"OBJ\" is no item of "
       "the room"},
  };
  // The table is a local static, built on the first call and kept until the program ends, so the
  // reference stays valid for callers.
  return cases;
}

// Carries no state beyond the parameter. Its cases run under the suite name BadRooms/RoomChecks,
// while the plain test at the end runs under RoomChecks, so a filter for one does not select the
// other.
class RoomChecks : public testing::TestWithParam<BadRoom> {};

// Loads the row's files as a whole game and checks both the number of errors and the text, so a
// fault that sets off a follow-up error fails even when its first message is right.
TEST_P(RoomChecks, OneErrorNamingWhereItLies) {
  const BadRoom& c = GetParam();
  RoomWorld world = Game(c.Files, c.Scenes);
  // ASSERT rather than EXPECT, because the next check reads Errors[0], which does not exist when
  // the loader found nothing. The lambda runs only on failure and lists all the errors found, one
  // per line, to show which extra ones appeared.
  ASSERT_EQ(world.Errors.size(), 1u) << [&] {
    std::string all;
    for (const LoadError& e : world.Errors) all += e.Text() + "\n";
    return all;
  }();
  EXPECT_EQ(world.Errors[0].Text(), c.Error);
}

// ValuesIn copies the rows, and each copy becomes a test of its own, such as
// BadRooms/RoomChecks.OneErrorNamingWhereItLies/KeyWrittenTwice.
INSTANTIATE_TEST_SUITE_P(BadRooms, RoomChecks, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<BadRoom>& info) {
                           // Without this the tests would be numbered by position, and inserting a
                           // row would rename those after it.
                           return std::string(info.param.Name);
                         });

// What the checks leave alone: unreferenced tasks that share a name, the reserved targets,
// keywords and variable names for items, and a drag option.
TEST(RoomChecks, TheAllowedShapesPass) {
  // Counterpart of the rows above. D under START and D2 under START_INV pass together, though two
  // tasks under START would fail as a second root. The branch targets XXX and NADA and the option
  // target DRAG name no task, yet are accepted. TEXTO may stand twice because no target or parent
  // names it, and the two ItemName values pass although no room declares them.
  RoomWorld world = Game({X(ObjectRoom(R"({"ID": "D", "Type": "CONDITIONAL", "Parent": "START",
                         "Conditions": [["HAVE@F", "XXX"], ["ELSE", "NADA"]]},
                       {"ID": "TEXTO", "Type": "PANEL", "SubType": "0", "Param": "a", "Parent": "D2"},
                       {"ID": "TEXTO", "Type": "PANEL", "SubType": "0", "Param": "b", "Parent": "D2"},
                       {"ID": "D2", "Type": "DUMMY", "Parent": "START_INV"},
                       {"ID": "V", "Type": "ITEM", "SubType": "VISIBLE", "Param": "true",
                        "Parent": "D2", "ItemName": "CURRENT_CHARACTER"},
                       {"ID": "W", "Type": "ITEM", "SubType": "VISIBLE", "Param": "true",
                        "Parent": "D2", "ItemName": "<OBJETO_ELEGIDO>"},
                       {"ID": "M", "Type": "MENUINV", "Parent": "D2",
                        "MenuOptions": [["agarrar", "DRAG"], ["nada", "NADA"]]})"))},
                         {"CUARTO_X"});
  // Reports each error as its own failure instead of stopping at the first, and passes when the
  // list is empty.
  for (const LoadError& e : world.Errors) ADD_FAILURE() << e.Text();
}

}  // namespace
}  // namespace rooms
