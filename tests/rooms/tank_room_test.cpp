// The tank room and the room behind it as shipped: their items in order, the clips hidden at
// load and the bricks' sort rule; the tank room's named flows and the three stages its intro
// tells apart; the whistle blown elsewhere, and the glue and the hat dropped on the hook and
// the badge on the floor; the bricks drawn in front of the tank whichever way they were stacked;
// and the whistle's window, frame by frame, from the soldier climbing out to one frame after his
// line has closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "runtime/headless/headless.h"
#include "scene/depth_sort.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/rooms/shipped_rooms.h"
#include "tools/script/app_readers.h"
#include "tools/script/script_player.h"

namespace rooms {
namespace {

using test::Declared;
using test::ItemIds;
using test::Lines;
using test::Shipped;

// ---------------------------------------------------------------- the shipped files

TEST(TankRoom, TheItemsComeInTheirTablesOrder) {
  EXPECT_EQ(
      ItemIds("CUARTO_TANQUE"),
      (std::vector<std::string>{"SCENE_START", "DELAY_CUARTO_TANQUE", "InventoryCuartoTanque",
                                "MouseCuartoTanque", "TerrenoCuartoTanque", "KORVO_CUARTO_TANQUE",
                                "FLECHA_AGUJERO", "TANQUE", "SILBATO_TANQUE", "LADRILLO_TANQUE",
                                "GANCHO_MINOTAURO_INV", "PLACA_POLICIA", "BOTON_ZANDRO_TANQUE",
                                "FLECHA_IZQUIERDA_CUARTO_TANQUE", "FLECHA_DERECHA_CUARTO_TANQUE"}));
  EXPECT_EQ(ItemIds("CUARTO_ESPALDA_TANQUE"),
            (std::vector<std::string>{
                "SCENE_START", "DELAY_CUARTO_ESPALDA_TANQUE", "InventoryCuartoEspaldaTanque",
                "MouseCuartoEspaldaTanque", "TerrenoCuartoEspaldaTanque",
                "KORVO_CUARTO_ESPALDA_TANQUE", "AUX_IMAN", "IMAN_PARED", "AUX_AGUJERO", "BALDE_INV",
                "BOTON_ZANDRO_ESPALDA_TANQUE", "FLECHA_IZQUIERDA_CUARTO_ESPALDA_TANQUE"}));
}

// The hidden clips close the declarations, then the rule: the bricks listed before the tank,
// front to back.
TEST(TankRoom, TheClipsHiddenAtLoadAndTheBricksRule) {
  EXPECT_EQ(Declared("CUARTO_TANQUE", "Hide"),
            (std::vector<std::string>{"\"mcFlechaIzquierda\"", "\"mcFlechaAgujero\"",
                                      "\"mcLadrilloTanque\"", "\"mcFlechaDerecha\""}));
  EXPECT_EQ(Declared("CUARTO_ESPALDA_TANQUE", "Hide"),
            (std::vector<std::string>{"\"mcImanPared\""}));
  EXPECT_TRUE(Declared("CUARTO_ESPALDA_TANQUE", "AddSortRule").empty());
  const RoomScript* room = Shipped().Find("CUARTO_TANQUE");
  ASSERT_NE(room, nullptr);
  const std::string printed = PrintRoom(*room);
  const size_t lastHide = printed.find("Hide \"mcFlechaDerecha\"");
  const size_t rule = printed.find(
      "AddSortRule \"RULE_TANQUE\"\nAddSortItem \"LADRILLO_TANQUE\"\nAddSortItem \"TANQUE\"\n");
  ASSERT_NE(rule, std::string::npos) << printed;
  EXPECT_LT(lastHide, rule);
  EXPECT_EQ(Declared("CUARTO_TANQUE", "AddSortRule"),
            (std::vector<std::string>{"\"RULE_TANQUE\""}));
}

// The delay item holds the intro, the soldier's act and the lose flow, and nothing else.
TEST(TankRoom, TheDelayItemHoldsItsThreeNamedFlows) {
  const RoomScript* room = Shipped().Find("CUARTO_TANQUE");
  ASSERT_NE(room, nullptr);
  std::vector<std::string> flows;
  bool inDelay = false;
  for (const std::string& line : Lines(PrintRoom(*room))) {
    if (line.starts_with("AddItem ")) inDelay = line.find("\"DELAY_CUARTO_TANQUE\"") != line.npos;
    if (inDelay && line.starts_with("AddFriend ")) flows.push_back(line.substr(10));
  }
  EXPECT_EQ(flows, (std::vector<std::string>{"\"DELAY_CUARTO_TANQUE_INTRO\"",
                                             "\"DELAY_CUARTO_TANQUE_BOMBA\"",
                                             "\"DELAY_CUARTO_TANQUE_PIERDE\""}));
}

// ---------------------------------------------------------------- the game

// The game played headless by the scripted player, so that cases read and tap as the
// play-throughs do, with the engine at hand for the state a case sets.
struct TankGame {
  rt::HeadlessHost host;
  rt::ScriptPlayer script{host};
  rt::HeadlessGame game{host, script};

  // The lines played; on failure the failing line is reported.
  bool Play(const std::string& lines) {
    std::stringstream errors;
    const bool ok = script.RunText(lines, "tank_room_test", errors) == 0;
    if (!ok) ADD_FAILURE() << errors.str();
    return ok;
  }
  bool Start(const std::string& key) {
    return Play("advert nofill\nseed 7\nstart " + key +
                "\nuntil gamestate == 101 400\nuntil idle 200\n");
  }
  eng::Engine& Engine() { return game.Game()->Engine; }
  // Into the tank room by the antechamber's right arrow, entered as from the troll
  // antechamber.
  bool EnterFromTheAntechamber() {
    return Play(
        "goto CUARTO_PREVIO_TANQUE mcFlechaAbajo.mcTarget BACK\n"
        "until scene == CUARTO_PREVIO_TANQUE 20\nuntil idle 20\n"
        "tap item FLECHA_DERECHA_CUARTO_PREVIO_TANQUE\nuntil scene == CUARTO_TANQUE 400\n");
  }
};

// ---------------------------------------------------------------- the intro's stages

struct StageCase {
  const char* Name;
  std::vector<std::string> Actions;  // held on entry
  std::string Then;                  // the lines that show the stage
};

void PrintTo(const StageCase& c, std::ostream* os) {
  *os << c.Name;
}

class IntroStage : public testing::TestWithParam<StageCase> {};

TEST_P(IntroStage, EachEntryFromTheAntechamberFindsItsStage) {
  TankGame g;
  ASSERT_TRUE(g.Start("CUARTO_ESPALDA_TANQUE"));
  for (const std::string& action : GetParam().Actions) eng::AddAction(g.Engine(), action);
  ASSERT_TRUE(g.EnterFromTheAntechamber());
  // In one pass with the change: the entry guide, facing right.
  EXPECT_TRUE(
      g.Play("expect standson mcKorvo == mcGuiaEntraTanque\n"
             "expect facing mcKorvo == RIGHT\n" +
             GetParam().Then));
}

const StageCase kStages[] = {
    {"UntouchedTheShot",
     {},
     "expect freeflows == \"\"\nexpect blocked == \"1,1,1\"\n"
     "until action PIERDE_TANQUE_1 200\nuntil shown mcPerdiste 200\n"
     "expect label mcPerdiste == Tanque1\n"},
    {"CannonTurnedTheSoldiersAct",
     {"PUSO_IMAN"},
     "expect freeflows == DELAY_CUARTO_TANQUE_BOMBA\nuntil blocked == \"1,1,0\" 5\n"
     "until panel free == PANEL_SOLDADO 200\n"},
    {"WonNothing",
     {"PUSO_IMAN", "DERROTO_TANQUE"},
     "until idle 5\nexpect freeflows == \"\"\nexpect blocked == \"0,0,0\"\n"
     "expect expression mcKorvo == Normal\nwait 100\nexpect idle\nexpect scene == CUARTO_TANQUE\n"},
};

INSTANTIATE_TEST_SUITE_P(Tank, IntroStage, testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.Name); });

// Blown anywhere but in the tank room, the whistle only brings the no-reason panel, even with
// the horse shod; it stays held.
TEST(TankRoom, OutsideTheRoomTheWhistleOnlyBringsTheNoReasonPanel) {
  TankGame g;
  ASSERT_TRUE(g.Start("CUARTO_ESPALDA_TANQUE"));
  eng::AddAction(g.Engine(), "PUSO_HERRADURA_2");
  EXPECT_TRUE(
      g.Play("give SILBATO_TANQUE\ntap box SILBATO_TANQUE\nuntil panel main == PANEL_MOTIVOS 10\n"
             "expect balloon main == \"No tengo motivos para usarlo.\"\nuntil idle 400\n"
             "expect action TOCO_SILBATO == false\nexpect count SILBATO_TANQUE == 1\n"
             "expect scene == CUARTO_ESPALDA_TANQUE\nexpect blocked == \"0,0,0\"\n"));
}

// The glue and the hat have flows for the held hook and badge only: dropped on them while they
// lie on the floor, the flow has no root to start from, the engine logs so and nothing changes.
TEST(TankRoom, OnTheFloorTheGlueAndTheHatStartNothing) {
  struct Drop {
    const char* Object;
    const char* Target;
    const char* Action;  // what the flow would have added
  };
  for (const Drop& d : {Drop{"GOMA", "GANCHO_MINOTAURO_INV", "PUSO_PEGAMENTO_GANCHO"},
                        Drop{"GORRO_POLICIA", "PLACA_POLICIA", "COMBINO_PLACA"}}) {
    SCOPED_TRACE(d.Object);
    TankGame g;
    ASSERT_TRUE(g.Start("CUARTO_TANQUE"));
    std::vector<std::string> log;
    g.Engine().TheLogger.Sink = [&log](std::string_view m) { log.emplace_back(m); };
    const std::string object = d.Object, target = d.Target, action = d.Action;
    EXPECT_TRUE(g.Play("give " + object + "\nuse " + object + " " + target +
                       "\nwait 5\nuntil idle 100\nexpect count " + object + " == 1\nexpect count " +
                       target + " == 0\nexpect action " + action +
                       " == false\nexpect itemvisible " + target + "\n"));
    const std::string missing =
        "CRITICAL ERROR!!!!!! NO SE HA DEFINIDO NINGUNA TAREA <START> PARA EL FLUJO: " + object;
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const std::string& line) { return line.ends_with(missing); }),
              1);
  }
}

// ---------------------------------------------------------------- the bricks' rule

int Depth(const eng::SceneItem& item) {
  return item.mc && item.mc->Parent() ? item.mc->Parent()->ChildIndex(item.mc) : -1;
}

// Shown by the win, the bricks are drawn in front of the tank after a depth pass, whether they
// were stacked behind it or in front of it.
TEST(TankRoom, TheBricksRuleDrawsThemInFrontOfTheTankEitherWay) {
  TankGame g;
  ASSERT_TRUE(g.Start("CUARTO_TANQUE"));
  eng::Engine& e = g.Engine();
  eng::SceneItem* tank = eng::FindItem(e, "TANQUE");
  eng::SceneItem* bricks = eng::FindItem(e, "LADRILLO_TANQUE");
  ASSERT_TRUE(tank && bricks && tank->mc && bricks->mc);
  EXPECT_EQ(bricks->RuleName, "RULE_TANQUE");
  EXPECT_EQ(tank->RuleName, "RULE_TANQUE");
  bricks->mc->Visible = true;
  rt::Node* room = tank->mc->Parent();
  for (eng::SceneItem* onTop : {tank, bricks}) {
    SCOPED_TRACE(onTop->ID + " stacked on top");
    room->SetChildIndex(onTop->mc, room->NumChildren() - 1);
    eng::ProcessSortRule(e, *tank);
    EXPECT_GT(Depth(*bricks), Depth(*tank));
  }
}

// ---------------------------------------------------------------- the whistle's window

// When the whistle's box is tapped: frames after the soldier's act began, after his line
// showed, or after it closed; what the frame shows then; and whether the kick comes.
enum class From { ActBegan, LineShown, LineClosed };

struct WindowCase {
  const char* Name;
  From Anchor;
  int Frames;
  std::string Shows;  // a reading that holds on the tapping frame
  bool Saved;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.Name << " (" << c.Frames << " frames)";
}

class WhistleWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(WhistleWindow, TheWhistleSavesThePlayerUntilTheSoldiersLineHasClosed) {
  const WindowCase& c = GetParam();
  TankGame g;
  // The magnet on the wall by the antechamber's test start; the horse shod and the whistle
  // held beforehand, so that the box can be tapped on any frame.
  ASSERT_TRUE(g.Start("CUARTO_PREVIO_TANQUE"));
  eng::AddAction(g.Engine(), "PUSO_HERRADURA_2");
  ASSERT_TRUE(g.Play("give SILBATO_TANQUE\n"));
  ASSERT_TRUE(g.EnterFromTheAntechamber());
  std::string lines = "until freeflows == DELAY_CUARTO_TANQUE_BOMBA 5\n";
  if (c.Anchor != From::ActBegan) lines += "until panel free == PANEL_SOLDADO 200\n";
  if (c.Anchor == From::LineClosed) lines += "until panel free == \"\" 400\n";
  if (c.Frames > 0) lines += "wait " + std::to_string(c.Frames) + "\n";
  lines += "expect " + c.Shows + "\ntap box SILBATO_TANQUE\n";
  if (c.Saved)
    lines +=
        "until freeflows == \"\" 3\nexpect panel free == \"\"\nexpect action TOCO_SILBATO\n"
        "until action DERROTO_TANQUE 1000\nexpect action PIERDE_TANQUE_2 == false\n";
  else
    lines +=
        "expect action TOCO_SILBATO == false\nexpect count SILBATO_TANQUE == 1\n"
        "until shown mcPerdiste 400\nexpect label mcPerdiste == Tanque2\n"
        "expect action DERROTO_TANQUE == false\n";
  EXPECT_TRUE(g.Play(lines));
}

const WindowCase kWindow[] = {
    // The intro ends a few frames after it started the act; a box tapped while a main flow
    // runs is not taken.
    {"WhileTheIntroStillRuns", From::ActBegan, 0, "mainflow == DELAY_CUARTO_TANQUE_INTRO", false},
    {"AsTheIntroEnds", From::ActBegan, 3, "mainflow == \"\"", true},
    {"WhileHeClimbsOut", From::ActBegan, 25, "itemlabel TANQUE == Sale", true},
    {"AsHisLineShows", From::LineShown, 0, "panel free == PANEL_SOLDADO", true},
    {"DuringHisLine", From::LineShown, 100, "panel free == PANEL_SOLDADO", true},
    {"OneFrameAfterHisLineClosed", From::LineClosed, 1, "blocked == \"1,1,1\"", false},
};

INSTANTIATE_TEST_SUITE_P(Tank, WhistleWindow, testing::ValuesIn(kWindow),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace rooms
