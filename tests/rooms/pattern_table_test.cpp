// Every pattern of the room kit, one tiny room each, against the declarations it stands for
// written out in full: task names, types, fields, parents, branches and their order, as the
// room API receives them. A room of the late wings that names a pattern relies on exactly
// these steps.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/rooms/rooms_fixture.h"

namespace rooms {
namespace {

using test::AfterFrame;
using test::kSeven;
using test::kTranslations;
using test::Printed;

// Which part of the printed room a case compares.
enum class Part {
  // The whole text is compared, frame included. FixedItems uses it to pin the eight lines of the
  // frame itself, and TestStart needs it because the Start flow is printed under the S item, ahead
  // of the D item, where none of the narrower slices would see it.
  Room,        // every declaration
  // The eight are the ones FixedItems spells out: the scene line, the S, D, I, M and T items, and
  // the ground's MOUSE flow with its one walk. A case compared this way has to leave Start, Delay
  // and Terrain out of its body, since each of them changes the lines of the frame and the cut
  // after eight would fall in the wrong place. The enum is scoped, so this name can stand beside
  // the function test::AfterFrame.
  AfterFrame,  // after the room frame's eight
  DelayFlows,  // the D item's flows (between the D item and the I item)
  // The slice has no end marker and runs to the end of the printed room. Items declared by a body
  // would be printed after the ground and land in it too, so a case for this part should declare
  // none, as GroundOfItsOwn does.
  Ground,      // the T item's flows (from the T item on)
};

// One row of the table below. It is an aggregate filled by position, so the order of the fields is
// part of every row: swapping Body and Expected would still compile, both being strings, and show
// up only as a room that does not read.
struct PatternCase {
  // Serves as the row's label in failure messages and as the last part of the test's name, for
  // example Kit/PatternTable.ExpandsToItsWrittenOutForm/FixedItems. GoogleTest therefore wants it
  // unique within the table and made of letters, digits and underscores only.
  const char* Name;
  // Choose the narrowest part that holds what the pattern declares. A change to the room's frame
  // then breaks FixedItems and TestStart, and not each row that merely has a frame around its
  // pattern.
  Part Compare;
  // The test puts the opening brace and the Room key in front and the closing brace behind, so a
  // body is either empty or starts with a comma, and it never closes the room object itself. The
  // ChannelButton body, for example, becomes {"Room": "CUARTO_X", "Items": [{"Link": true}]}. Raw
  // strings keep the quotes of the JSON readable.
  std::string Body;  // the room file after its "Room" key
  // The exact text, one line per declaration and a newline after the last one too. The order of
  // lines counts: a pick-up prints its inventory add before the turn, a harvest prints the turn
  // before the add. Defaults show as well: PickUpStooping gives no EndDelay and expects 10 on its
  // pose task, while PickUpAStack gives 5 and expects 5.
  std::string Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PatternCase. Without it a failure would show the row as a dump of its raw bytes, because the
// struct has no stream operator.
void PrintTo(const PatternCase& c, std::ostream* os) {
  *os << c.Name;
}

std::string DelayFlows(const std::string& printed) {
  // The full line with its newline, so that the slice starts at the first flow's AddFriend line. A
  // change in how the printer writes an item without a clip or caption, the two dashes here, has
  // to be made here as well, or each DelayFlows case reports that there is no D item.
  const std::string delay = "AddItem - \"DELAY_CUARTO_X\" \"D\" -\n";
  const size_t from = printed.find(delay);
  // Only the start of the line is needed, since the slice stops in front of it. InventoryCuartoX
  // is the camel-case form of the room's key, as the frame in FixedItems shows.
  const size_t to = printed.find("AddItem - \"InventoryCuartoX\"");
  // Returned in place of a slice so that the comparison fails with a readable reason. Going on
  // with npos would not stop the test: npos plus the 33 characters of the D line wraps round to
  // offset 32, and the slice would start in the middle of an unrelated line.
  if (from == std::string::npos || to == std::string::npos) return "(no D item)";
  return printed.substr(from + delay.size(), to - from - delay.size());
}

// Works like DelayFlows but with a start marker only, so it returns everything after the T item's
// own line. The ground is the last thing in the frame, which leaves just its flows as long as the
// room declares no items or dialogue blocks.
std::string Ground(const std::string& printed) {
  // The ground's line carries a clip name, mcWalkRange, where the other four items of the frame
  // print a dash. A room with Terrain set to false prints no such line, as TestStart shows, and
  // then the search below finds nothing.
  const std::string ground = "AddItem \"mcWalkRange\" \"TerrenoCuartoX\" \"T\" -\n";
  const size_t from = printed.find(ground);
  // When the T line is the last of the text, the start offset equals the size of the text, which
  // substr accepts and answers with an empty string. The text for a room without ground equals no
  // expected value, so such a row fails and says why.
  return from == std::string::npos ? "(no T item)" : printed.substr(from + ground.size());
}

// An object "OBJ" on "mcObj" whose tap flow holds `tasks` (JSON), and `more` after it.
std::string Tapped(const std::string& tasks, const std::string& more = "") {
  // The result is a body in the sense of PatternCase, leading comma included. Several tasks are
  // given separated by commas and without the surrounding brackets; the string after them closes,
  // in turn, the task list, the flow, the flow list, the item and the item list. Text in more
  // lands after the item list at room level, so it needs a comma of its own, as the Blocks of
  // DialogueStart have. The errors in the second table name Items[0].Friends[0].Tasks[0] because
  // of this nesting: one item, one flow, the pattern as its first task.
  return R"(, "Items": [{"ID": "OBJ", "Clip": "mcObj", "Friends": [{"Trigger": "MOUSE", "Tasks": [)" +
         tasks + "]}]}]" + more;
}

// The two lines that Tapped's object prints ahead of its tasks; rows built with Tapped and
// compared after the frame start their expected text with them. The last dash stands for a caption
// that was not given. It differs from the empty quoted text the arrow and pick-up rows expect, so
// the two must not be exchanged. Clip and ID have to agree with those written in Tapped.
const std::string kObj = "AddItem \"mcObj\" \"OBJ\" \"W\" -\nAddFriend \"MOUSE\"\n";

// Holds no state of its own: it only makes GetParam available. Each row prints its own room from
// its own text, so rows do not depend on one another and can be run singly or in any order.
class PatternTable : public ::testing::TestWithParam<PatternCase> {};

// Runs once per row. The row's body is completed to a room file, read and printed through the
// fixture's Printed, cut down to the part the row names and compared as text. A pattern is thus
// judged by the declarations it makes, without playing the room.
TEST_P(PatternTable, ExpandsToItsWrittenOutForm) {
  const PatternCase& c = GetParam();
  // An empty body is a valid case: it gives {"Room": "CUARTO_X"}, the smallest room, from which
  // FixedItems reads the bare frame. The key must stay CUARTO_X, because the slicing functions and
  // the expected texts contain names derived from it, such as DELAY_CUARTO_X and TerrenoCuartoX.
  const std::string printed = Printed(R"({"Room": "CUARTO_X")" + c.Body + "}");
  // Stops the row here, because the comparisons below would say something misleading about an
  // empty text: DelayFlows would answer "(no D item)" for what is really a body that could not be
  // read.
  ASSERT_FALSE(printed.empty()) << "the room did not read";
  // There is no default branch, and each value of Part has its case. A new value needs one too:
  // without it the switch would do nothing and its rows would pass with nothing compared.
  switch (c.Compare) {
    case Part::Room:
      // Equality of the whole text, so a declaration too many fails as surely as one too few, and
      // so does one out of order. On a mismatch of several lines GoogleTest adds a line-by-line
      // difference, which makes these long texts workable.
      EXPECT_EQ(printed, c.Expected);
      break;
    case Part::AfterFrame:
      // Since the items follow the frame, this compares all they declare and whatever comes after
      // them. In DialogueStart that includes the dialogue blocks, which are printed after the last
      // item's flows.
      EXPECT_EQ(AfterFrame(printed), c.Expected);
      break;
    case Part::DelayFlows:
      // The two lose rows show how names are built from an ending's first word: for the sequence
      // X, "1" gives the condition HAVE@PIERDE_X_1 and the screen SCREEN_PERDISTE_1, and "GOLPEA"
      // gives HAVE@PIERDE_X_GOLPEA and SCREEN_PERDISTE_GOLPEA. The sound task has an empty parent
      // and one AddFinishParent line per screen, because either of them may be the one that was
      // shown.
      EXPECT_EQ(DelayFlows(printed), c.Expected);
      break;
    case Part::Ground:
      // GroundOfItsOwn gives two tasks for the ground, and the text must hold those two alone. The
      // default walk from START has to be gone: here CAMINAR has an empty parent and is reached
      // through the ELSE branch of the decision.
      EXPECT_EQ(Ground(printed), c.Expected);
      break;
  }
}

// An AddTask line reads: name, type, subtype, parameter, parent. Set, AddCondition and
// AddFinishParent lines belong to the task printed last before them. Tasks naming the same parent
// are siblings: in MiningTogetherWithAYield both poses hang on CAMINAR_TARGET, while in
// MiningGrabFirstThatFails the swing hangs on the grab. A task entered through a decision's branch
// usually has an empty parent. LIFE_BAR_MINA_GSTOP has one as well, so it is reached either
// directly by the HAVE branch or after the count has been set by the ELSE branch. Short type names
// are printed in full: INV becomes INVENTORY.
INSTANTIATE_TEST_SUITE_P(
    Kit, PatternTable,
    ::testing::Values(
        // The fixed items of every room, the ground's one walk.
        PatternCase{"FixedItems", Part::Room, "",
                    "FindScene \"CUARTO_X\"\n"
                    "AddItem - \"SCENE_START\" \"S\" -\n"
                    "AddItem - \"DELAY_CUARTO_X\" \"D\" -\n"
                    "AddItem - \"InventoryCuartoX\" \"I\" -\n"
                    "AddItem - \"MouseCuartoX\" \"M\" -\n"
                    "AddItem \"mcWalkRange\" \"TerrenoCuartoX\" \"T\" -\n"
                    "AddFriend \"MOUSE\"\n"
                    "AddTask \"CAMINAR\" \"WALK\" \"MOUSE\" \"\" \"START\"\n"},
        // A ground of its own: its tasks in place of the one walk.
        PatternCase{"GroundOfItsOwn", Part::Ground,
                    R"(, "Terrain": [
          {"ID": "DECIDE_PASTO", "Type": "CONDITIONAL", "Parent": "START",
           "Conditions": [["MOUSE_OVER_MOVIE@mcPasto", "NADA"], ["ELSE", "CAMINAR"]]},
          {"ID": "CAMINAR", "Type": "WALK", "SubType": "MOUSE", "Parent": ""}])",
                    "AddFriend \"MOUSE\"\n"
                    "AddTask \"DECIDE_PASTO\" \"CONDITIONAL\" \"\" \"\" \"START\"\n"
                    "AddCondition \"MOUSE_OVER_MOVIE@mcPasto\" \"NADA\"\n"
                    "AddCondition \"ELSE\" \"CAMINAR\"\n"
                    "AddTask \"CAMINAR\" \"WALK\" \"MOUSE\" \"\" \"\"\n"},
        // The test start flow on the S item.
        PatternCase{"TestStart", Part::Room,
                    R"(, "Terrain": false, "Start": [
          {"ID": "DUMMY", "Type": "DUMMY", "Parent": "START"},
          {"ID": "GANA_PALO", "Type": "INV", "SubType": "ITEM", "Param": "ADD", "ItemName": "PALO",
           "InvMultipleCount": "3", "Parent": "DUMMY"},
          {"ID": "DELAY_INTRO", "Type": "DELAY", "Param": "0", "ItemName": "DELAY_CUARTO_X",
           "FriendToLunch": "DELAY_CUARTO_X_INTRO", "Parent": "DUMMY"}],
        "Delay": [{"Trigger": "DELAY_CUARTO_X_INTRO", "Tasks": []}],
        "Items": [{"ID": "PALO", "Clip": "mcPalo"}])",
                    "FindScene \"CUARTO_X\"\n"
                    "AddItem - \"SCENE_START\" \"S\" -\n"
                    "AddFriend \"SCENE_START\"\n"
                    "AddTask \"DUMMY\" \"DUMMY\" \"\" \"\" \"START\"\n"
                    "AddTask \"GANA_PALO\" \"INVENTORY\" \"ITEM\" \"ADD\" \"DUMMY\"\n"
                    "Set Task.ItemName \"PALO\"\n"
                    "Set Task.InvMultipleCount \"3\"\n"
                    "AddTask \"DELAY_INTRO\" \"DELAY\" \"\" \"0\" \"DUMMY\"\n"
                    "Set Task.ItemName \"DELAY_CUARTO_X\"\n"
                    "Set Task.FriendToLunch \"DELAY_CUARTO_X_INTRO\"\n"
                    "AddItem - \"DELAY_CUARTO_X\" \"D\" -\n"
                    "AddFriend \"DELAY_CUARTO_X_INTRO\"\n"
                    "AddItem - \"InventoryCuartoX\" \"I\" -\n"
                    "AddItem - \"MouseCuartoX\" \"M\" -\n"
                    "AddItem \"mcPalo\" \"PALO\" \"W\" -\n"},
        // The player's characters: no caption, a tap starts nothing.
        PatternCase{"CharacterProtagonist", Part::AfterFrame,
                    R"(, "Items": [{"Character": "KORVO"}])",
                    "AddItem \"mcKorvo\" \"KORVO_CUARTO_X\" \"W\" -\n"
                    "AddFriend \"MOUSE\"\n"},
        PatternCase{"CharacterBlockFigure", Part::AfterFrame,
                    R"(, "Items": [{"Character": "SKIN"}])",
                    "AddItem \"mcSkin\" \"SKIN_CUARTO_X\" \"W\" -\n"
                    "AddFriend \"MOUSE\"\n"},
        // Exit form a: the walk facing the arrow, the map reveal and the change at once.
        PatternCase{"ArrowChangesScene", Part::AfterFrame,
                    R"(, "Items": [{"Arrow": "DERECHA", "To": "CUARTO_Y", "Map": true}])",
                    "AddItem \"mcFlechaDerecha\" \"FLECHA_DERECHA_CUARTO_X\" \"W\" \"\"\n"
                    "AddFriend \"MOUSE\"\n"
                    "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
                    "Set Task.Position \"RIGHT\"\n"
                    "AddTask \"SHOW_MAP_CUARTO_Y\" \"MAP\" \"SHOW\" \"CUARTO_Y\" \"CAMINAR\"\n"
                    "AddTask \"A_CUARTO_Y\" \"SCENE\" \"CHANGE\" \"CUARTO_Y\" \"CAMINAR\"\n"
                    "Set Task.Fade false\n"
                    "Set Task.Position \"RIGHT\"\n"
                    "Set Task.MovieName \"mcFlechaIzquierda.mcTarget\"\n"},
        PatternCase{"ArrowDownWithoutMap", Part::AfterFrame,
                    R"(, "Items": [{"Arrow": "ABAJO", "To": "CUARTO_Y"}])",
                    "AddItem \"mcFlechaAbajo\" \"FLECHA_ABAJO_CUARTO_X\" \"W\" \"\"\n"
                    "AddFriend \"MOUSE\"\n"
                    "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
                    "Set Task.Position \"FRONT\"\n"
                    "AddTask \"A_CUARTO_Y\" \"SCENE\" \"CHANGE\" \"CUARTO_Y\" \"CAMINAR\"\n"
                    "Set Task.Fade false\n"
                    "Set Task.Position \"FRONT\"\n"
                    "Set Task.MovieName \"mcFlechaArriba.mcTarget\"\n"},
        // Exit form b: no change of its own; the next room's intro changes scene.
        PatternCase{"ArrowRunsTheNextIntro", Part::AfterFrame,
                    R"(, "Items": [{"Arrow": "ARRIBA", "To": "CUARTO_Y", "Map": true,
                                     "Change": false, "Intro": true}])",
                    "AddItem \"mcFlechaArriba\" \"FLECHA_ARRIBA_CUARTO_X\" \"W\" \"\"\n"
                    "AddFriend \"MOUSE\"\n"
                    "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
                    "Set Task.Position \"BACK\"\n"
                    "AddTask \"SHOW_MAP_CUARTO_Y\" \"MAP\" \"SHOW\" \"CUARTO_Y\" \"CAMINAR\"\n"
                    "AddTask \"DELAY_INTRO\" \"DELAY\" \"\" \"0\" \"CAMINAR\"\n"
                    "Set Task.ItemName \"DELAY_CUARTO_Y\"\n"
                    "Set Task.FriendToLunch \"DELAY_CUARTO_Y_INTRO\"\n"},
        // Both: the change, then the next room's intro queued.
        PatternCase{
            "ArrowChangesSceneAndRunsTheIntro", Part::AfterFrame,
            R"(, "Items": [{"Arrow": "ARRIBA", "To": "CUARTO_Y", "Map": true, "Intro": true}])",
            "AddItem \"mcFlechaArriba\" \"FLECHA_ARRIBA_CUARTO_X\" \"W\" \"\"\n"
            "AddFriend \"MOUSE\"\n"
            "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
            "Set Task.Position \"BACK\"\n"
            "AddTask \"SHOW_MAP_CUARTO_Y\" \"MAP\" \"SHOW\" \"CUARTO_Y\" \"CAMINAR\"\n"
            "AddTask \"A_CUARTO_Y\" \"SCENE\" \"CHANGE\" \"CUARTO_Y\" \"CAMINAR\"\n"
            "Set Task.Fade false\n"
            "Set Task.Position \"BACK\"\n"
            "Set Task.MovieName \"mcFlechaAbajo.mcTarget\"\n"
            "AddTask \"DELAY_INTRO\" \"DELAY\" \"\" \"0\" \"A_CUARTO_Y\"\n"
            "Set Task.ItemName \"DELAY_CUARTO_Y\"\n"
            "Set Task.FriendToLunch \"DELAY_CUARTO_Y_INTRO\"\n"},
        // The walk turned another way than the arrow's; the change still arrives facing it.
        PatternCase{"ArrowWalkFacingElsewhere", Part::AfterFrame,
                    R"(, "Items": [{"Arrow": "ARRIBA", "To": "CUARTO_Y", "Facing": "LEFT"}])",
                    "AddItem \"mcFlechaArriba\" \"FLECHA_ARRIBA_CUARTO_X\" \"W\" \"\"\n"
                    "AddFriend \"MOUSE\"\n"
                    "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
                    "Set Task.Position \"LEFT\"\n"
                    "AddTask \"A_CUARTO_Y\" \"SCENE\" \"CHANGE\" \"CUARTO_Y\" \"CAMINAR\"\n"
                    "Set Task.Fade false\n"
                    "Set Task.Position \"BACK\"\n"
                    "Set Task.MovieName \"mcFlechaAbajo.mcTarget\"\n"},
        // A decision in place of the change and the intro; the mask taken off on leaving; a
        // real walk; a task of the room's own after the walk.
        PatternCase{"ArrowVariants", Part::AfterFrame,
                    R"(, "Items": [{"Arrow": "IZQUIERDA", "To": "CUARTO_Y",
      "Intro": true, "Decide": "LLEGO_Y", "DirectWalk": false, "Mask": "me saco la mascara",
      "Tasks": [{"ID": "ADD_SALIO", "Type": "ACTION", "SubType": "ADD", "Param": "SALIO",
                 "Parent": "CAMINAR"}]}])",
                    "AddItem \"mcFlechaIzquierda\" \"FLECHA_IZQUIERDA_CUARTO_X\" \"W\" \"\"\n"
                    "AddFriend \"MOUSE\"\n"
                    "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
                    "Set Task.Position \"LEFT\"\n"
                    "Set Task.DirectWalk false\n"
                    "AddTask \"DECIDE_LLEGO_Y\" \"CONDITIONAL\" \"\" \"\" \"CAMINAR\"\n"
                    "AddCondition \"HAVE@LLEGO_Y\" \"A_CUARTO_Y\"\n"
                    "AddCondition \"ELSE\" \"DELAY_INTRO\"\n"
                    "AddTask \"A_CUARTO_Y\" \"SCENE\" \"CHANGE\" \"CUARTO_Y\" \"\"\n"
                    "Set Task.Fade false\n"
                    "Set Task.Position \"LEFT\"\n"
                    "Set Task.MovieName \"mcFlechaDerecha.mcTarget\"\n"
                    "AddTask \"DELAY_INTRO\" \"DELAY\" \"\" \"0\" \"\"\n"
                    "Set Task.ItemName \"DELAY_CUARTO_Y\"\n"
                    "Set Task.FriendToLunch \"DELAY_CUARTO_Y_INTRO\"\n"
                    "AddTask \"DECIDE_PUSO_MASCARA\" \"CONDITIONAL\" \"\" \"\" \"A_CUARTO_Y\"\n"
                    "AddCondition \"HAVE@PUSO_MASCARA\" \"DROP_PUSO_MASCARA\"\n"
                    "AddCondition \"ELSE\" \"NADA\"\n"
                    "AddTask \"DROP_PUSO_MASCARA\" \"ACTION\" \"DROP\" \"PUSO_MASCARA\" \"\"\n"
                    "AddTask \"PANEL_MASCARA\" \"PANEL\" \"0\" \"me saco la mascara\" "
                    "\"DROP_PUSO_MASCARA\"\n"
                    "AddTask \"ADD_SALIO\" \"ACTION\" \"ADD\" \"SALIO\" \"CAMINAR\"\n"},
        // A pick-up: the walk, the reach pose named by the room, then in one pass the add,
        // the inventory caption and the turn.
        PatternCase{
            "PickUpStooping", Part::AfterFrame,
            R"(, "Items": [{"PickUp": "PALO_INV", "Clip": "mcPaloInv", "Facing": "LEFT",
                                     "Pose": "AgachaPerfil", "Info": )" +
                std::string(kSeven) + R"(, "Turn": "FRONT"}])",
            "AddItem \"mcPaloInv\" \"PALO_INV\" \"W\" \"\"\n"
            "AddFriend \"MOUSE\"\n"
            "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
            "Set Task.Position \"LEFT\"\n"
            "AddTask \"AGACHA_PERFIL\" \"ITEM\" \"GOTOANDSTOP\" \"\" \"CAMINAR\"\n"
            "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
            "Set Task.Label \"AgachaPerfil\"\n"
            "Set Task.WaitMode \"NO_WAIT\"\n"
            "Set Task.EndDelay 10\n"
            "AddTask \"GANA_PALO_INV\" \"INVENTORY\" \"ITEM\" \"ADD\" \"AGACHA_PERFIL\"\n"
            "Set Task.ItemName \"PALO_INV\"\n"
            "AddTask \"CAMBIA_INFO\" \"ITEM\" \"CHANGE_INFO\" \"hola\" \"AGACHA_PERFIL\"\n" +
                kTranslations +
                "Set Task.ItemName \"PALO_INV\"\n"
                "AddTask \"CHAR_FRONT\" \"ORIENTATION\" \"\" \"FRONT\" \"AGACHA_PERFIL\"\n"},
        // A stack taken by a reach upwards, the pose held for the room's own frames.
        PatternCase{
            "PickUpAStack", Part::AfterFrame,
            R"(, "Items": [{"PickUp": "FLECHA_038", "Clip": "mcFlecha", "Facing": "BACK",
                                     "Pose": "EstiraManoEspalda", "EndDelay": 5, "Count": "4",
                                     "Info": "Flechas", "Turn": "BACK"}])",
            "AddItem \"mcFlecha\" \"FLECHA_038\" \"W\" \"\"\n"
            "AddFriend \"MOUSE\"\n"
            "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
            "Set Task.Position \"BACK\"\n"
            "AddTask \"ESTIRA_ESPALDA\" \"ITEM\" \"GOTOANDSTOP\" \"\" \"CAMINAR\"\n"
            "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
            "Set Task.Label \"EstiraManoEspalda\"\n"
            "Set Task.WaitMode \"NO_WAIT\"\n"
            "Set Task.EndDelay 5\n"
            "AddTask \"GANA_FLECHA_038\" \"INVENTORY\" \"ITEM\" \"ADD\" \"ESTIRA_ESPALDA\"\n"
            "Set Task.ItemName \"FLECHA_038\"\n"
            "Set Task.InvMultipleCount \"4\"\n"
            "AddTask \"CAMBIA_INFO\" \"ITEM\" \"CHANGE_INFO\" \"Flechas\" \"ESTIRA_ESPALDA\"\n"
            "Set Task.ItemName \"FLECHA_038\"\n"
            "AddTask \"CHAR_BACK\" \"ORIENTATION\" \"\" \"BACK\" \"ESTIRA_ESPALDA\"\n"},
        // A pick-up that keeps its caption in the inventory.
        PatternCase{"PickUpKeepingItsCaption", Part::AfterFrame,
                    R"(, "Items": [{"PickUp": "SOGA_INV", "Clip": "mcSogaInv", "Facing": "RIGHT",
                                     "Pose": "EstiraManoPerfil", "Turn": "FRONT"}])",
                    "AddItem \"mcSogaInv\" \"SOGA_INV\" \"W\" \"\"\n"
                    "AddFriend \"MOUSE\"\n"
                    "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
                    "Set Task.Position \"RIGHT\"\n"
                    "AddTask \"ESTIRA_PERFIL\" \"ITEM\" \"GOTOANDSTOP\" \"\" \"CAMINAR\"\n"
                    "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
                    "Set Task.Label \"EstiraManoPerfil\"\n"
                    "Set Task.WaitMode \"NO_WAIT\"\n"
                    "Set Task.EndDelay 10\n"
                    "AddTask \"GANA_SOGA_INV\" \"INVENTORY\" \"ITEM\" \"ADD\" \"ESTIRA_PERFIL\"\n"
                    "Set Task.ItemName \"SOGA_INV\"\n"
                    "AddTask \"CHAR_FRONT\" \"ORIENTATION\" \"\" \"FRONT\" \"ESTIRA_PERFIL\"\n"},
        // A harvest cut down and grown again: the swing held while the thing plays its cut,
        // then the turn and the yield, and 5 frames after the yield the thing grows back.
        PatternCase{"HarvestCutAndGrown", Part::AfterFrame,
                    R"(, "Items": [{"Harvest": "TRONCO_014", "ID": "ARBOL", "Clip": "mcArbol",
                                     "Facing": "RIGHT", "Cut": true, "Count": "4"}])",
                    "AddItem \"mcArbol\" \"ARBOL\" \"W\" \"\"\n"
                    "AddFriend \"MOUSE\"\n"
                    "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
                    "Set Task.Position \"RIGHT\"\n"
                    "AddTask \"BOXEA\" \"ITEM\" \"GOTOANDSTOP\" \"\" \"CAMINAR\"\n"
                    "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
                    "Set Task.Label \"Boxea\"\n"
                    "Set Task.WaitMode \"NO_WAIT\"\n"
                    "AddTask \"ARBOL_GPLAY_CORTA\" \"ITEM\" \"GOTOANDPLAY\" \"\" \"CAMINAR\"\n"
                    "Set Task.ItemName \"ARBOL\"\n"
                    "Set Task.Label \"Corta\"\n"
                    "Set Task.WaitMode \"WAIT\"\n"
                    "AddTask \"CHAR_RIGHT\" \"ORIENTATION\" \"\" \"RIGHT\" \"ARBOL_GPLAY_CORTA\"\n"
                    "AddTask \"GANA_TRONCO_014\" \"INVENTORY\" \"ITEM\" \"ADD\" "
                    "\"ARBOL_GPLAY_CORTA\"\n"
                    "Set Task.ItemName \"TRONCO_014\"\n"
                    "Set Task.InvMultipleCount \"4\"\n"
                    "Set Task.EndDelay 5\n"
                    "AddTask \"ARBOL_GPLAY_RENACE\" \"ITEM\" \"GOTOANDPLAY\" \"\" "
                    "\"GANA_TRONCO_014\"\n"
                    "Set Task.ItemName \"ARBOL\"\n"
                    "Set Task.Label \"Renace\"\n"
                    "Set Task.WaitMode \"WAIT\"\n"},
        // A harvest reached to: a thing with its own caption giving another object, the
        // reach held for the room's frames, then the turn and one unit.
        PatternCase{"HarvestReachedTo", Part::AfterFrame,
                    R"(, "Items": [{"Harvest": "PLUMA_010", "ID": "PATO", "Clip": "mcPato",
                                     "Caption": "Pato", "Facing": "LEFT",
                                     "Pose": "EstiraManoPerfil", "EndDelay": 5}])",
                    "AddItem \"mcPato\" \"PATO\" \"W\" \"Pato\"\n"
                    "AddFriend \"MOUSE\"\n"
                    "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
                    "Set Task.Position \"LEFT\"\n"
                    "AddTask \"ESTIRA_PERFIL\" \"ITEM\" \"GOTOANDSTOP\" \"\" \"CAMINAR\"\n"
                    "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
                    "Set Task.Label \"EstiraManoPerfil\"\n"
                    "Set Task.WaitMode \"NO_WAIT\"\n"
                    "Set Task.EndDelay 5\n"
                    "AddTask \"CHAR_LEFT\" \"ORIENTATION\" \"\" \"LEFT\" \"ESTIRA_PERFIL\"\n"
                    "AddTask \"GANA_PLUMA_010\" \"INVENTORY\" \"ITEM\" \"ADD\" \"ESTIRA_PERFIL\"\n"
                    "Set Task.ItemName \"PLUMA_010\"\n"},
        // The channel button: always in front, one task opening the app's channel address.
        PatternCase{"ChannelButton", Part::AfterFrame, R"(, "Items": [{"Link": true}])",
                    "AddItem \"mcBotonZandroX\" \"BOTON_ZANDRO_X\" \"W\" \"\"\n"
                    "Set Item.AlwaysForward true\n"
                    "AddFriend \"MOUSE\"\n"
                    "AddTask \"LINK_ZANDRO\" \"LINK_YOUTUBE\" \"URL\" "
                    "\"https://videos.example/zandro\" \"START\"\n"},
        // A button named apart from its room's key.
        PatternCase{"ChannelButtonNamedApart", Part::AfterFrame,
                    R"(, "Items": [{"Link": true, "ID": "BOTON_ZANDRO_Y", "Clip": "mcBotonY"}])",
                    "AddItem \"mcBotonY\" \"BOTON_ZANDRO_Y\" \"W\" \"\"\n"
                    "Set Item.AlwaysForward true\n"
                    "AddFriend \"MOUSE\"\n"
                    "AddTask \"LINK_ZANDRO\" \"LINK_YOUTUBE\" \"URL\" "
                    "\"https://videos.example/zandro\" \"START\"\n"},
        // A remark: a speech balloon of the reading time.
        PatternCase{"Comment", Part::AfterFrame,
                    Tapped(R"({"ID": "COMENTA_PALO", "Comment": "Un palo", "Parent": "START",
                               "ExtraWidth": 40})"),
                    kObj + "AddTask \"COMENTA_PALO\" \"PANEL\" \"0\" \"Un palo\" \"START\"\n"
                           "Set Task.ExtraWidth 40\n"},
        // A win: its action, the map cross, and the advert break after the task given.
        PatternCase{"WinWithAdvertBreak", Part::AfterFrame,
                    Tapped(R"({"ID": "DUMMY", "Type": "DUMMY", "Parent": "START"},
                              {"Win": "TANQUE", "Parent": "DUMMY", "Advert": "ADD_DERROTO_TANQUE"})"),
                    kObj +
                        "AddTask \"DUMMY\" \"DUMMY\" \"\" \"\" \"START\"\n"
                        "AddTask \"ADD_DERROTO_TANQUE\" \"ACTION\" \"ADD\" \"DERROTO_TANQUE\" "
                        "\"DUMMY\"\n"
                        "AddTask \"SHOW_X_CUARTO_X\" \"MAP\" \"SHOW_X\" \"CUARTO_X\" "
                        "\"ADD_DERROTO_TANQUE\"\n"
                        "AddTask \"DUMMY_ANUNCIO\" \"DUMMY\" \"\" \"\" \"ADD_DERROTO_TANQUE\"\n"
                        "AddTask \"REQUEST_AD\" \"REQUEST_AD\" \"\" \"\" \"DUMMY_ANUNCIO\"\n"
                        "AddTask \"DECIDE_ADS_RETURNED\" \"CONDITIONAL\" \"\" \"\" \"REQUEST_AD\"\n"
                        "AddCondition \"HAVE@ADS_RETURNED\" \"MUESTRA_ANUNCIO\"\n"
                        "AddCondition \"ELSE\" \"NADA\"\n"
                        "AddTask \"MUESTRA_ANUNCIO\" \"SHOW_AD\" \"\" \"\" \"\"\n"},
        // The advert break after a story event.
        PatternCase{"AdvertBreak", Part::AfterFrame,
                    Tapped(R"({"ID": "ADD_HABLO", "Type": "ACTION", "SubType": "ADD",
                               "Param": "HABLO", "Parent": "START"},
                              {"Advert": "ADD_HABLO"})"),
                    kObj +
                        "AddTask \"ADD_HABLO\" \"ACTION\" \"ADD\" \"HABLO\" \"START\"\n"
                        "AddTask \"DUMMY_ANUNCIO\" \"DUMMY\" \"\" \"\" \"ADD_HABLO\"\n"
                        "AddTask \"REQUEST_AD\" \"REQUEST_AD\" \"\" \"\" \"DUMMY_ANUNCIO\"\n"
                        "AddTask \"DECIDE_ADS_RETURNED\" \"CONDITIONAL\" \"\" \"\" \"REQUEST_AD\"\n"
                        "AddCondition \"HAVE@ADS_RETURNED\" \"MUESTRA_ANUNCIO\"\n"
                        "AddCondition \"ELSE\" \"NADA\"\n"
                        "AddTask \"MUESTRA_ANUNCIO\" \"SHOW_AD\" \"\" \"\" \"\"\n"},
        // Lose sequence, separate flow: the junction with the room's pause, the decision on
        // the lose actions in order, the screens, the resets behind them (dropping the lose
        // actions) and the ambient sound once a screen closes.
        PatternCase{
            "LoseSeparateFlow", Part::DelayFlows,
            R"(, "Terrain": false, "Delay": [{"Lose": "TANQUE", "Pause": 30,
          "Endings": [["1", "Tanque1"], ["2", "Tanque2"]],
          "Reset": [{"ID": "MUEVE_CURRENT_CHARACTER_START", "Type": "MOVE", "SubType": "ITEM",
                     "ItemName": "CURRENT_CHARACTER", "MoveType": "DIRECT",
                     "TargetMovieName": "mcGuiaStart"},
                    {"ID": "DROP_PIERDE_TANQUE", "Type": "ACTION", "SubType": "DROP",
                     "Param": "PIERDE_TANQUE_1;PIERDE_TANQUE_2"}]}])",
            "AddFriend \"DELAY_CUARTO_X_PIERDE\"\n"
            "AddTask \"REINICIA_JUEGO\" \"DUMMY\" \"\" \"\" \"START\"\n"
            "Set Task.EndDelay 30\n"
            "AddTask \"DECIDE_PIERDE_TANQUE\" \"CONDITIONAL\" \"\" \"\" \"REINICIA_JUEGO\"\n"
            "AddCondition \"HAVE@PIERDE_TANQUE_1\" \"SCREEN_PERDISTE_1\"\n"
            "AddCondition \"HAVE@PIERDE_TANQUE_2\" \"SCREEN_PERDISTE_2\"\n"
            "AddCondition \"ELSE\" \"NADA\"\n"
            "AddTask \"SCREEN_PERDISTE_1\" \"SCREEN\" \"\" \"\" \"\"\n"
            "Set Task.MovieName \"mcPerdiste\"\n"
            "Set Task.Label \"Tanque1\"\n"
            "AddTask \"SCREEN_PERDISTE_2\" \"SCREEN\" \"\" \"\" \"\"\n"
            "Set Task.MovieName \"mcPerdiste\"\n"
            "Set Task.Label \"Tanque2\"\n"
            "AddTask \"MUEVE_CURRENT_CHARACTER_START\" \"MOVE\" \"ITEM\" \"\" "
            "\"REINICIA_JUEGO\"\n"
            "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
            "Set Task.MoveType \"DIRECT\"\n"
            "Set Task.TargetMovieName \"mcGuiaStart\"\n"
            "AddTask \"DROP_PIERDE_TANQUE\" \"ACTION\" \"DROP\" "
            "\"PIERDE_TANQUE_1;PIERDE_TANQUE_2\" \"REINICIA_JUEGO\"\n"
            "AddTask \"REACTIVA_SONIDO\" \"SCENE\" \"RESUME_SOUND\" \"\" \"\"\n"
            "AddFinishParent \"SCREEN_PERDISTE_1\"\n"
            "AddFinishParent \"SCREEN_PERDISTE_2\"\n"},
        // The same break asked for once input is free again, after a later sibling.
        PatternCase{
            "WinThenAdvertAfterTheInputComesBack", Part::AfterFrame,
            Tapped(R"({"ID": "DUMMY", "Type": "DUMMY", "Parent": "START"},
        {"Win": "JEFE", "Parent": "DUMMY", "Advert": "MOUSE_ENABLED"},
        {"ID": "MOUSE_ENABLED", "Type": "MOUSE_STATE", "Param": "ENABLED", "Parent": "DUMMY"})"),
            kObj + "AddTask \"DUMMY\" \"DUMMY\" \"\" \"\" \"START\"\n"
                   "AddTask \"ADD_DERROTO_JEFE\" \"ACTION\" \"ADD\" \"DERROTO_JEFE\" \"DUMMY\"\n"
                   "AddTask \"SHOW_X_CUARTO_X\" \"MAP\" \"SHOW_X\" \"CUARTO_X\" "
                   "\"ADD_DERROTO_JEFE\"\n"
                   "AddTask \"DUMMY_ANUNCIO\" \"DUMMY\" \"\" \"\" \"MOUSE_ENABLED\"\n"
                   "AddTask \"REQUEST_AD\" \"REQUEST_AD\" \"\" \"\" \"DUMMY_ANUNCIO\"\n"
                   "AddTask \"DECIDE_ADS_RETURNED\" \"CONDITIONAL\" \"\" \"\" \"REQUEST_AD\"\n"
                   "AddCondition \"HAVE@ADS_RETURNED\" \"MUESTRA_ANUNCIO\"\n"
                   "AddCondition \"ELSE\" \"NADA\"\n"
                   "AddTask \"MUESTRA_ANUNCIO\" \"SHOW_AD\" \"\" \"\" \"\"\n"
                   "AddTask \"MOUSE_ENABLED\" \"MOUSE_STATE\" \"\" \"ENABLED\" \"DUMMY\"\n"},
        // The ambient sound placed where the reset list says, endings of any word.
        PatternCase{
            "LoseSeparateFlowSoundAmongTheResets", Part::DelayFlows,
            R"(, "Terrain": false, "Delay": [{"Lose": "X",
      "Pause": 15, "Endings": [["1", "Equis1"], ["GOLPEA", "Equis2"]],
      "Reset": [{"ID": "MUESTRA_CURRENT_CHARACTER", "Type": "ITEM", "SubType": "VISIBLE",
                 "Param": "true", "ItemName": "CURRENT_CHARACTER"},
                {"ResumeSound": true},
                {"ID": "MOUSE_ENABLED", "Type": "MOUSE_STATE", "Param": "ENABLED"},
                {"ID": "DROP_PIERDE_X", "Type": "ACTION", "SubType": "DROP",
                 "Param": "PIERDE_X_1;PIERDE_X_GOLPEA"}]}])",
            "AddFriend \"DELAY_CUARTO_X_PIERDE\"\n"
            "AddTask \"REINICIA_JUEGO\" \"DUMMY\" \"\" \"\" \"START\"\n"
            "Set Task.EndDelay 15\n"
            "AddTask \"DECIDE_PIERDE_X\" \"CONDITIONAL\" \"\" \"\" \"REINICIA_JUEGO\"\n"
            "AddCondition \"HAVE@PIERDE_X_1\" \"SCREEN_PERDISTE_1\"\n"
            "AddCondition \"HAVE@PIERDE_X_GOLPEA\" \"SCREEN_PERDISTE_GOLPEA\"\n"
            "AddCondition \"ELSE\" \"NADA\"\n"
            "AddTask \"SCREEN_PERDISTE_1\" \"SCREEN\" \"\" \"\" \"\"\n"
            "Set Task.MovieName \"mcPerdiste\"\n"
            "Set Task.Label \"Equis1\"\n"
            "AddTask \"SCREEN_PERDISTE_GOLPEA\" \"SCREEN\" \"\" \"\" \"\"\n"
            "Set Task.MovieName \"mcPerdiste\"\n"
            "Set Task.Label \"Equis2\"\n"
            "AddTask \"MUESTRA_CURRENT_CHARACTER\" \"ITEM\" \"VISIBLE\" \"true\" "
            "\"REINICIA_JUEGO\"\n"
            "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
            "AddTask \"REACTIVA_SONIDO\" \"SCENE\" \"RESUME_SOUND\" \"\" \"\"\n"
            "AddFinishParent \"SCREEN_PERDISTE_1\"\n"
            "AddFinishParent \"SCREEN_PERDISTE_GOLPEA\"\n"
            "AddTask \"MOUSE_ENABLED\" \"MOUSE_STATE\" \"\" \"ENABLED\" \"REINICIA_JUEGO\"\n"
            "AddTask \"DROP_PIERDE_X\" \"ACTION\" \"DROP\" \"PIERDE_X_1;PIERDE_X_GOLPEA\" "
            "\"REINICIA_JUEGO\"\n"},
        // Lose sequence, inline: the junction after the trap's animation, the screen and the
        // resets together, the ambient sound as the screen's child.
        PatternCase{"LoseInline", Part::AfterFrame,
                    Tapped(R"({"ID": "GPLAY_GOLPEA", "Type": "ITEM", "SubType": "GOTOANDPLAY",
                               "ItemName": "OBJ", "Label": "Golpea", "WaitMode": "WAIT",
                               "Parent": "START"},
                              {"LoseScreen": "GansterHabla", "Parent": "GPLAY_GOLPEA",
                               "Reset": [{"ID": "CHAR_FRONT", "Type": "ORIENTATION",
                                          "Param": "FRONT"}]})"),
                    kObj +
                        "AddTask \"GPLAY_GOLPEA\" \"ITEM\" \"GOTOANDPLAY\" \"\" \"START\"\n"
                        "Set Task.ItemName \"OBJ\"\n"
                        "Set Task.Label \"Golpea\"\n"
                        "Set Task.WaitMode \"WAIT\"\n"
                        "AddTask \"REINICIA_JUEGO\" \"DUMMY\" \"\" \"\" \"GPLAY_GOLPEA\"\n"
                        "AddTask \"SCREEN_PERDISTE\" \"SCREEN\" \"\" \"\" \"REINICIA_JUEGO\"\n"
                        "Set Task.MovieName \"mcPerdiste\"\n"
                        "Set Task.Label \"GansterHabla\"\n"
                        "AddTask \"CHAR_FRONT\" \"ORIENTATION\" \"\" \"FRONT\" \"REINICIA_JUEGO\"\n"
                        "AddTask \"REACTIVA_SONIDO\" \"SCENE\" \"RESUME_SOUND\" \"\" "
                        "\"SCREEN_PERDISTE\"\n"},
        // Inline, joined from two endings, with an end pose held and a step the room puts
        // ahead of the screen.
        PatternCase{"LoseInlineJoinedAndOrdered", Part::AfterFrame,
                    Tapped(R"({"ID": "DUMMY", "Type": "LUNCHER", "Parent": "START"},
                              {"ID": "MUERE", "Type": "DUMMY", "Parent": "DUMMY"},
                              {"ID": "MUERE_2", "Type": "DUMMY", "Parent": "DUMMY"},
                              {"LoseScreen": "Dragon", "FinishParents": ["MUERE", "MUERE_2"],
                               "Pause": 30,
                               "Reset": [{"ID": "PARA_SONIDOS", "Type": "FUNCTION",
                                          "SubType": "STOPALLSOUNDS"},
                                         {"Screen": true},
                                         {"ResumeSound": true},
                                         {"ID": "MOUSE_ENABLED", "Type": "MOUSE_STATE",
                                          "Param": "ENABLED"}]})"),
                    kObj + "AddTask \"DUMMY\" \"LUNCHER\" \"\" \"\" \"START\"\n"
                           "AddTask \"MUERE\" \"DUMMY\" \"\" \"\" \"DUMMY\"\n"
                           "AddTask \"MUERE_2\" \"DUMMY\" \"\" \"\" \"DUMMY\"\n"
                           "AddTask \"REINICIA_JUEGO\" \"DUMMY\" \"\" \"\" \"\"\n"
                           "Set Task.EndDelay 30\n"
                           "AddFinishParent \"MUERE\"\n"
                           "AddFinishParent \"MUERE_2\"\n"
                           "AddTask \"PARA_SONIDOS\" \"FUNCTION\" \"STOPALLSOUNDS\" \"\" "
                           "\"REINICIA_JUEGO\"\n"
                           "AddTask \"SCREEN_PERDISTE\" \"SCREEN\" \"\" \"\" \"REINICIA_JUEGO\"\n"
                           "Set Task.MovieName \"mcPerdiste\"\n"
                           "Set Task.Label \"Dragon\"\n"
                           "AddTask \"REACTIVA_SONIDO\" \"SCENE\" \"RESUME_SOUND\" \"\" "
                           "\"SCREEN_PERDISTE\"\n"
                           "AddTask \"MOUSE_ENABLED\" \"MOUSE_STATE\" \"\" \"ENABLED\" "
                           "\"REINICIA_JUEGO\"\n"},
        // A one-time event: nothing once its action is held, else the event, which adds it.
        PatternCase{
            "OneTimeEvent", Part::AfterFrame,
            Tapped(R"({"Once": "VIO_TANQUE", "Parent": "START", "Then": "ADD_VIO_TANQUE"},
                              {"ID": "ADD_VIO_TANQUE", "Type": "ACTION", "SubType": "ADD",
                               "Param": "VIO_TANQUE", "Parent": ""},
                              {"ID": "COMENTA_TANQUE", "Comment": "Un tanque", "Parent": "ADD_VIO_TANQUE"})"),
            kObj + "AddTask \"DECIDE_VIO_TANQUE\" \"CONDITIONAL\" \"\" \"\" \"START\"\n"
                   "AddCondition \"HAVE@VIO_TANQUE\" \"NADA\"\n"
                   "AddCondition \"ELSE\" \"ADD_VIO_TANQUE\"\n"
                   "AddTask \"ADD_VIO_TANQUE\" \"ACTION\" \"ADD\" \"VIO_TANQUE\" \"\"\n"
                   "AddTask \"COMENTA_TANQUE\" \"PANEL\" \"0\" \"Un tanque\" \"ADD_VIO_TANQUE\"\n"},
        // The hearts on entering a block-world room: the room's default only without
        // ASIGNO_CORAZONES, the bar at the count either way.
        PatternCase{
            "HeartsAndLifeBar", Part::DelayFlows,
            R"(, "Delay": [{"Trigger": "DELAY_CUARTO_X_INTRO", "Tasks": [
          {"ID": "DUMMY", "Type": "DUMMY", "Parent": "START"},
          {"Hearts": "4", "Bar": "LIFE_BAR_MINA", "Parent": "DUMMY"}]}])",
            "AddFriend \"DELAY_CUARTO_X_INTRO\"\n"
            "AddTask \"DUMMY\" \"DUMMY\" \"\" \"\" \"START\"\n"
            "AddTask \"DECIDE_ASIGNO_CORAZONES\" \"CONDITIONAL\" \"\" \"\" \"DUMMY\"\n"
            "AddCondition \"HAVE@ASIGNO_CORAZONES\" \"LIFE_BAR_MINA_GSTOP\"\n"
            "AddCondition \"ELSE\" \"SET_CORAZONES_ZANDRO\"\n"
            "AddTask \"SET_CORAZONES_ZANDRO\" \"VARIABLE\" \"SET\" \"CORAZONES_ZANDRO\" \"\"\n"
            "Set Task.VarValue \"4\"\n"
            "AddTask \"ADD_ASIGNO_CORAZONES\" \"ACTION\" \"ADD\" \"ASIGNO_CORAZONES\" "
            "\"SET_CORAZONES_ZANDRO\"\n"
            "AddTask \"LIFE_BAR_MINA_GSTOP\" \"ITEM\" \"GOTOANDSTOP\" \"\" "
            "\"SET_CORAZONES_ZANDRO\"\n"
            "Set Task.ItemName \"LIFE_BAR_MINA\"\n"
            "Set Task.Label \"C<CORAZONES_ZANDRO>\"\n"},
        // A pickaxe on an ore block, both poses set together: the swing held 25 frames, then
        // the block hidden and its yield counted in.
        PatternCase{
            "MiningTogetherWithAYield", Part::AfterFrame,
            Tapped(R"({"Mine": "PICO_MADERA_011", "Timing": "together",
                       "Yield": "BLOQUE_PIEDRA_006", "Count": "11"})"),
            kObj +
                "AddTask \"CAMINAR_TARGET\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
                "Set Task.Position \"LEFT\"\n"
                "AddTask \"CHAR_GSTOP_AGARRA\" \"ITEM\" \"GOTOANDSTOP\" \"\" \"CAMINAR_TARGET\"\n"
                "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
                "Set Task.Label \"AgarraPicoMadera\"\n"
                "AddTask \"CHAR_GSTOP_USA\" \"ITEM\" \"GOTOANDSTOP\" \"\" \"CAMINAR_TARGET\"\n"
                "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
                "Set Task.Label \"UsaPicoMadera\"\n"
                "Set Task.EndDelay 25\n"
                "AddTask \"ORIENTA_LEFT\" \"ORIENTATION\" \"\" \"LEFT\" \"CHAR_GSTOP_USA\"\n"
                "AddTask \"OCULTA_TARGET\" \"ITEM\" \"VISIBLE\" \"false\" \"CHAR_GSTOP_USA\"\n"
                "Set Task.ItemName \"TARGET\"\n"
                "AddTask \"GANA_BLOQUE_PIEDRA_006\" \"INVENTORY\" \"ITEM\" \"ADD\" "
                "\"CHAR_GSTOP_USA\"\n"
                "Set Task.ItemName \"BLOQUE_PIEDRA_006\"\n"
                "Set Task.InvMultipleCount \"11\"\n"},
        // Grab first: the grab held 10 frames, the swing after it, then the remark of a
        // pickaxe too weak; the block stays.
        PatternCase{
            "MiningGrabFirstThatFails", Part::AfterFrame,
            Tapped(R"({"Mine": "PICO_HIERRO_018", "Timing": "grab first", "Fail": "Flojo"})"),
            kObj +
                "AddTask \"CAMINAR_TARGET\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
                "Set Task.Position \"LEFT\"\n"
                "AddTask \"CHAR_GSTOP_AGARRA\" \"ITEM\" \"GOTOANDSTOP\" \"\" \"CAMINAR_TARGET\"\n"
                "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
                "Set Task.Label \"AgarraPicoHierro\"\n"
                "Set Task.EndDelay 10\n"
                "AddTask \"CHAR_GSTOP_USA\" \"ITEM\" \"GOTOANDSTOP\" \"\" "
                "\"CHAR_GSTOP_AGARRA\"\n"
                "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
                "Set Task.Label \"UsaPicoHierro\"\n"
                "Set Task.EndDelay 25\n"
                "AddTask \"ORIENTA_LEFT\" \"ORIENTATION\" \"\" \"LEFT\" \"CHAR_GSTOP_USA\"\n"
                "AddTask \"COMENTA_NO_SIRVE\" \"PANEL\" \"0\" \"Flojo\" \"CHAR_GSTOP_USA\"\n"},
        // No outcome of its own: the flow's next task follows the swing.
        PatternCase{
            "MiningWithTheFlowsOwnOutcome", Part::AfterFrame,
            Tapped(R"({"Mine": "PICO_DIAMANTE_040", "Timing": "together", "Outcome": false},
                      {"ID": "SIGUE", "Type": "DUMMY", "Parent": "CHAR_GSTOP_USA"})"),
            kObj +
                "AddTask \"CAMINAR_TARGET\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
                "Set Task.Position \"LEFT\"\n"
                "AddTask \"CHAR_GSTOP_AGARRA\" \"ITEM\" \"GOTOANDSTOP\" \"\" \"CAMINAR_TARGET\"\n"
                "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
                "Set Task.Label \"AgarraPicoDiamante\"\n"
                "AddTask \"CHAR_GSTOP_USA\" \"ITEM\" \"GOTOANDSTOP\" \"\" \"CAMINAR_TARGET\"\n"
                "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
                "Set Task.Label \"UsaPicoDiamante\"\n"
                "Set Task.EndDelay 25\n"
                "AddTask \"SIGUE\" \"DUMMY\" \"\" \"\" \"CHAR_GSTOP_USA\"\n"},
        // Disguise parts on an inventory object: each part shown while its condition holds.
        PatternCase{
            "DisguiseParts", Part::AfterFrame,
            R"(, "Items": [{"ID": "DISFRAZ_INV", "Clip": "mcDisfrazInv", "Caption": "Disfraz",
          "InvMultiple": false,
          "AddDisfraz": [["mcGraph.mcGorra", "HAVE@COMBINO_GORRA"],
                         ["mcGraph.mcPlaca", "DONTHAVE@PERDIO_PLACA"],
                         ["mcGraph.mcLentes", "COMBINO_LENTES;HAVE@COMBINO_GORRA"]],
          "Friends": [{"Trigger": "MOUSE", "Tasks": []}]}])",
            "AddItem \"mcDisfrazInv\" \"DISFRAZ_INV\" \"W\" \"Disfraz\"\n"
            "Set Item.InvMultiple false\n"
            "AddDisfraz \"mcGraph.mcGorra\" \"HAVE@COMBINO_GORRA\"\n"
            "AddDisfraz \"mcGraph.mcPlaca\" \"DONTHAVE@PERDIO_PLACA\"\n"
            "AddDisfraz \"mcGraph.mcLentes\" \"COMBINO_LENTES;HAVE@COMBINO_GORRA\"\n"
            "AddFriend \"MOUSE\"\n"},
        // The dialogue start: the talk names the first block; the blocks follow the items in
        // file order, the block's action added when its line is over.
        PatternCase{"DialogueStart", Part::AfterFrame,
                    Tapped(R"({"ID": "HABLA_OBJ", "Type": "TALK", "Param": "SALUDO",
                               "LockDialog": true, "Parent": "START"})",
                           R"(, "Blocks": [
          {"Name": "SALUDO", "Speaker": "OBJ", "NextBlockName": "RESPUESTA", "BlockType": "B",
           "MainExpresionStart": "Normal", "MainExpresionEnd": "Normal", "Texto": "Hola"},
          {"Name": "RESPUESTA", "Speaker": "PLAYER", "BlockType": "B", "Texto": "Chau",
           "Action": "HABLO_OBJ", "EndDialog": true}])"),
                    kObj +
                        "AddTask \"HABLA_OBJ\" \"TALK\" \"\" \"SALUDO\" \"START\"\n"
                        "Set Task.LockDialog true\n"
                        "Block \"SALUDO\" \"OBJ\" \"RESPUESTA\" \"B\" \"Normal\" \"Normal\" - -\n"
                        "Texto \"Hola\"\n"
                        "AddBlock\n"
                        "Block \"RESPUESTA\" \"PLAYER\" \"\" \"B\" - - - -\n"
                        "Texto \"Chau\"\n"
                        "Set Block.Action \"HABLO_OBJ\"\n"
                        "Set Block.EndDialog true\n"
                        "AddBlock\n"}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.Name; });

// A pattern written wrong: one error, naming where it lies.
struct BadPattern {
  // Ends the test's name in the same way as in PatternCase, so it follows the same rules: unique
  // in its table, letters, digits and underscores only. The instance name Kit can be used for both
  // tables because the suites differ.
  const char* Name;
  // Completed to a room exactly like PatternCase's body, so it too starts with a comma. It should
  // be wrong in one respect only, as a second mistake could add an error and fail the row on the
  // count.
  std::string Body;
  // The complete message, from the FATAL ERROR prefix through file, room, flow and field to the
  // reason. Comparing all of it pins the location as well as the wording, so rewording a loader
  // message means changing the row here.
  std::string Error;
};

// Needed separately from the one for PatternCase, as the two structs are unrelated types and
// GoogleTest picks the overload by the row's type.
void PrintTo(const BadPattern& c, std::ostream* os) {
  *os << c.Name;
}

// A suite of its own, since a suite has one parameter type and the rows here expect an error
// instead of printed declarations.
class BadPatterns : public ::testing::TestWithParam<BadPattern> {};

// Loads a room that contains one faulty pattern and looks only at the errors kept in the returned
// world. Nothing is printed or compared of the room's declarations, so a row says nothing about
// what a faulty room leaves behind.
TEST_P(BadPatterns, OneErrorNamingWhereItLies) {
  const BadPattern& c = GetParam();
  // Takes a list of files, each a name and a text, and a list of room keys. Unlike Printed, the
  // call hands back the world, whose error list the checks below need. The name x.json is made up,
  // and it must match the one in the expected messages, which all begin with it. The key in the
  // second list has to be the one in the file's Room field, so that the pattern is the only thing
  // to report.
  RoomWorld world = test::Game({{"x.json", R"({"Room": "CUARTO_X")" + c.Body + "}"}}, {"CUARTO_X"});
  // Has to be an ASSERT, because the comparison below takes the first element and an empty list
  // has none. Exactly one also means that a wrong pattern must not cause follow-on errors, for
  // instance about tasks that it would have declared. The lambda is called on the spot to build
  // the failure message; the macro evaluates what is streamed into it only when the check fails,
  // so a passing row never runs it.
  ASSERT_EQ(world.Errors.size(), 1u) << [&] {
    std::string all;
    // Puts each error on a line of its own, so that an unexpected second error can be read
    // straight from the test output. With no error at all the message is empty and the reported
    // size of 0 tells the story.
    for (const LoadError& e : world.Errors) all += e.Text() + "\n";
    return all;
  }();
  // Text is called without an argument, and the expected messages include the FATAL ERROR prefix,
  // so the prefix it uses by default is checked along with the rest.
  EXPECT_EQ(world.Errors[0].Text(), c.Error);
}

// The opening shared by the messages about a field of Tapped's flow; the rows append the field's
// path and the reason. It is a plain pointer, so a row wraps it in std::string before adding a
// literal to it. OnceIntoNoTask cannot use it, as its message names the task DECIDE_VIO between
// flow and field, and neither can the harvest row, which lies in no flow, or the lose row, whose
// flow is on the D item.
const char* kFlow = "FATAL ERROR: x.json: room CUARTO_X: flow MOUSE on OBJ: field ";

// Indices in the paths count from 0. Some errors come from reading the pattern's own fields, such
// as the absent Then of OnceWithoutItsEvent. OnceIntoNoTask is reported on the task the pattern
// turns into: the path says Conditions, a field the body never wrote, because Then became a branch
// of DECIDE_VIO. In the last row the endings "1" and "2" call for dropping PIERDE_X_1 and
// PIERDE_X_2; the reset drops only the first, so the message names the second.
INSTANTIATE_TEST_SUITE_P(
    Kit, BadPatterns,
    ::testing::Values(
        BadPattern{"OnceWithoutItsEvent", Tapped(R"({"Once": "VIO", "Parent": "START"})"),
                   std::string(kFlow) + "Items[0].Friends[0].Tasks[0].Then: missing"},
        BadPattern{"OnceIntoNoTask",
                   Tapped(R"({"Once": "VIO", "Parent": "START", "Then": "ADD_VIO"})"),
                   "FATAL ERROR: x.json: room CUARTO_X: flow MOUSE on OBJ: task DECIDE_VIO: field "
                   "Items[0].Friends[0].Tasks[0].Conditions: the branch target \"ADD_VIO\" names "
                   "no task of the flow"},
        BadPattern{"HeartsThatAreNoNumber",
                   Tapped(R"({"Hearts": "cuatro", "Bar": "OBJ", "Parent": "START"})"),
                   std::string(kFlow) +
                       "Items[0].Friends[0].Tasks[0].Hearts: must be the text of a whole number "
                       "of hearts, not \"cuatro\""},
        BadPattern{"MiningWithNoPickaxe",
                   Tapped(R"({"Mine": "PICO_ORO", "Timing": "together", "Fail": "No"})"),
                   std::string(kFlow) +
                       "Items[0].Friends[0].Tasks[0].Mine: must be one of \"PICO_MADERA_011\", "
                       "\"PICO_PIEDRA_016\", \"PICO_HIERRO_018\", \"PICO_DIAMANTE_040\", not "
                       "\"PICO_ORO\""},
        BadPattern{"MiningWithTwoOutcomes",
                   Tapped(R"({"Mine": "PICO_MADERA_011", "Timing": "together", "Fail": "No",
                              "Yield": "BLOQUE_PIEDRA_006", "Count": "1"})"),
                   std::string(kFlow) +
                       "Items[0].Friends[0].Tasks[0]: needs exactly one outcome: \"Yield\", "
                       "\"Fail\" or \"Outcome\": false"},
        BadPattern{"MiningOfNoTiming",
                   Tapped(R"({"Mine": "PICO_MADERA_011", "Timing": "luego", "Fail": "No"})"),
                   std::string(kFlow) +
                       "Items[0].Friends[0].Tasks[0].Timing: must be \"together\" or \"grab "
                       "first\", not \"luego\""},
        BadPattern{"HarvestBothCutAndReached",
                   R"(, "Items": [{"Harvest": "PLUMA_010", "ID": "PATO", "Clip": "mcPato",
                                    "Facing": "LEFT", "Cut": true, "Pose": "AgachaPerfil"}])",
                   "FATAL ERROR: x.json: room CUARTO_X: field Items[0]: a harvest takes either "
                   "\"Cut\": true or a \"Pose\""},
        BadPattern{"InlineLoseFollowingNothing", Tapped(R"({"LoseScreen": "Equis"})"),
                   std::string(kFlow) +
                       "Items[0].Friends[0].Tasks[0].Parent: missing: the trap's task that the "
                       "sequence follows"},
        BadPattern{"LoseFlowKeepingALoseAction",
                   R"(, "Delay": [{"Lose": "X", "Endings": [["1", "Equis1"], ["2", "Equis2"]],
                       "Reset": [{"ID": "DROP_PIERDE_X_1", "Type": "ACTION", "SubType": "DROP",
                                  "Param": "PIERDE_X_1"}]}])",
                   "FATAL ERROR: x.json: room CUARTO_X: flow DELAY_CUARTO_X_PIERDE on "
                   "DELAY_CUARTO_X: field Delay[0].Reset: drops no \"PIERDE_X_2\": the room's "
                   "next loss would show this screen again"}),
    [](const ::testing::TestParamInfo<BadPattern>& info) { return info.param.Name; });

}  // namespace
}  // namespace rooms
