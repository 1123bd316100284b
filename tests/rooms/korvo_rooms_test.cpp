// The protagonist's antechamber and the final room as shipped: their items in order, the
// build steps (the hidden clips, the two sort rules, the blocks last), the puppet's chain and
// the names it gives the block game's series; the two sort rules whichever way the items
// were stacked; the suit table, each pair both ways with the third piece and the egg before
// and after completion; and the lose flow's resets after each lose label, with the block
// flow queued only after "Korvo2" and only once.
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
#include "flow/scheduler.h"
#include "runtime/headless/headless.h"
#include "scene/depth_sort.h"
#include "scene/scene_item.h"
#include "tests/rooms/korvo_game.h"
#include "tests/rooms/shipped_rooms.h"
#include "tools/script/app_readers.h"
#include "tools/script/script_player.h"
#include "ui/inventario.h"

namespace rooms {
namespace {

using test::Declared;
using test::ItemIds;
using test::KorvoGame;
using test::Lines;
using test::Shipped;

// ---------------------------------------------------------------- the shipped files

TEST(KorvoRooms, TheItemsComeInTheirTablesOrder) {
  EXPECT_EQ(ItemIds("CUARTO_PREVIO_KORVO"),
            (std::vector<std::string>{
                "SCENE_START", "DELAY_CUARTO_PREVIO_KORVO", "InventoryCuartoPrevioKorvo",
                "MouseCuartoPrevioKorvo", "TerrenoCuartoPrevioKorvo", "KORVO_CUARTO_PREVIO_KORVO",
                "GORRO_POLICIA", "HIERBA", "BLOQUE", "MORDAG_KORVO", "BOTON_ZANDRO_PREVIO_ZANDRO",
                "FLECHA_DERECHA_CUARTO_PREVIO_KORVO", "FLECHA_IZQUIERDA_CUARTO_PREVIO_KORVO",
                "FLECHA_ARRIBA_CUARTO_PREVIO_KORVO", "FLECHA_ABAJO_CUARTO_PREVIO_KORVO"}));
  EXPECT_EQ(
      ItemIds("CUARTO_KORVO"),
      (std::vector<std::string>{
          "SCENE_START", "DELAY_CUARTO_KORVO", "InventoryCuartoKorvo", "MouseCuartoKorvo",
          "TerrenoCuartoKorvo", "KORVO_CUARTO_KORVO", "KORVO_PIMSEL_CUARTO_KORVO",
          "ENEMIGO_KORVO_CUARTO_KORVO", "PIMSEL", "LENTE_KORVO_INV", "PECHERA_KORVO_INV",
          "PANTALON_KORVO_INV", "TRAJE_KORVO_INV", "MORDAG_FINAL_CUARTO_KORVO",
          "BOTON_ZANDRO_ZANDRO", "FLECHA_IZQUIERDA_CUARTO_KORVO", "FLECHA_DERECHA_CUARTO_KORVO"}));
}

// The hidden clips, then the two rules in their order with their items front to back, then
// the blocks: the dialogue builder runs last. The chain skips block 2.
TEST(KorvoRooms, TheAntechambersBuildStepsEndWithItsBlocks) {
  EXPECT_EQ(Declared("CUARTO_PREVIO_KORVO", "Hide"),
            (std::vector<std::string>{"\"mcBloque\"", "\"mcMordagKorvo\"", "\"mcIconoKorvo\""}));
  const RoomScript* room = Shipped().Find("CUARTO_PREVIO_KORVO");
  ASSERT_NE(room, nullptr);
  const std::string printed = PrintRoom(*room);
  const size_t lastHide = printed.find("Hide \"mcIconoKorvo\"");
  const size_t right = printed.find(
      "AddSortRule \"RULE_FLECHA_DERECHA_CUARTO_PREVIO_KORVO\"\n"
      "AddSortItem \"FLECHA_DERECHA_CUARTO_PREVIO_KORVO\"\nAddSortItem \"HIERBA\"\n");
  const size_t left = printed.find(
      "AddSortRule \"RULE_FLECHA_IZQUIERDA_CUARTO_PREVIO_KORVO\"\n"
      "AddSortItem \"FLECHA_IZQUIERDA_CUARTO_PREVIO_KORVO\"\nAddSortItem \"GORRO_POLICIA\"\n");
  const size_t firstBlock = printed.find("Block \"TESSARK_1\"");
  ASSERT_NE(right, std::string::npos) << printed;
  ASSERT_NE(left, std::string::npos) << printed;
  ASSERT_NE(firstBlock, std::string::npos) << printed;
  EXPECT_LT(lastHide, right);
  EXPECT_LT(right, left);
  EXPECT_LT(left, firstBlock);
  std::vector<std::string> blocks;
  for (const std::string& rest : Declared("CUARTO_PREVIO_KORVO", "Block"))
    blocks.push_back(rest.substr(0, rest.find(' ')));
  EXPECT_EQ(blocks, (std::vector<std::string>{"\"TESSARK_1\"", "\"TESSARK_3\"", "\"TESSARK_4\"",
                                              "\"TESSARK_5\"", "\"TESSARK_6\"", "\"TESSARK_7\"",
                                              "\"TESSARK_8\""}));
  EXPECT_EQ(
      Declared("CUARTO_KORVO", "Hide"),
      (std::vector<std::string>{"\"mcFlechaDerecha\"", "\"mcFlechaIzquierda\"", "\"mcKorvoPimsel\"",
                                "\"mcMaskKorvo\"", "\"mcMordagFinal\""}));
  EXPECT_TRUE(Declared("CUARTO_KORVO", "AddSortRule").empty());
}

// The puppet lists the series of the block game under names of the game's own: the first,
// a world of blocks, is the planet of square stones in every language.
TEST(KorvoRooms, TheBlockDialogueNamesTheBlockWorldsOfItsOwn) {
  const RoomScript* room = Shipped().Find("CUARTO_PREVIO_KORVO");
  ASSERT_NE(room, nullptr);
  const std::vector<std::string> lines = Lines(PrintRoom(*room));
  const auto block = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.starts_with("Block \"TESSARK_4\" ");
  });
  ASSERT_NE(block, lines.end());
  const std::vector<std::string> names = {
      "Texto \"Planeta Piedracuadrada, ",     "AddMessage \"Planet Squarestone, ",
      "AddMessage \"Planeta Pedraquadrada, ", "AddMessage \"Planète Pierrecarrée, ",
      "AddMessage \"Planet Quaderstein, ",    "AddMessage \"Pianeta Pietraquadra, ",
      "AddMessage \"Планета Квадрокамень, "};
  ASSERT_GT(lines.end() - block, static_cast<std::ptrdiff_t>(names.size()));
  for (size_t k = 0; k < names.size(); ++k)
    EXPECT_TRUE(block[static_cast<std::ptrdiff_t>(k) + 1].starts_with(names[k]))
        << block[static_cast<std::ptrdiff_t>(k) + 1];
}

// ---------------------------------------------------------------- the game, played headless

int Depth(const eng::SceneItem& item) {
  return item.mc && item.mc->Parent() ? item.mc->Parent()->ChildIndex(item.mc) : -1;
}

// Each arrow is drawn in front of the object beside it after a depth pass, whichever of the
// two was stacked on top.
TEST(KorvoRooms, TheSortRulesDrawTheArrowsInFrontEitherWay) {
  KorvoGame g;
  ASSERT_TRUE(g.Begin("CUARTO_PREVIO_KORVO"));
  ASSERT_TRUE(g.Play("until idle 200\n"));
  eng::Engine& e = g.Engine();
  for (auto [front, back] : {std::pair{"FLECHA_DERECHA_CUARTO_PREVIO_KORVO", "HIERBA"},
                             std::pair{"FLECHA_IZQUIERDA_CUARTO_PREVIO_KORVO", "GORRO_POLICIA"}}) {
    SCOPED_TRACE(front);
    eng::SceneItem* arrow = eng::FindItem(e, front);
    eng::SceneItem* object = eng::FindItem(e, back);
    ASSERT_TRUE(arrow && object && arrow->mc && object->mc);
    EXPECT_EQ(arrow->RuleName, object->RuleName);
    rt::Node* room = arrow->mc->Parent();
    for (eng::SceneItem* onTop : {arrow, object}) {
      SCOPED_TRACE(onTop->ID + " stacked on top");
      room->SetChildIndex(onTop->mc, room->NumChildren() - 1);
      eng::ProcessSortRule(e, *object);
      EXPECT_GT(Depth(*arrow), Depth(*object));
    }
  }
}

// The final room's right arrow stays hidden for ever; its flow, should it run, walks to the
// arrow, finds the scene it names unregistered and stops every flow: the player stays in the
// room and the pointer is free.
TEST(KorvoRooms, TheHiddenRightArrowsMissingSceneStopsItsFlowAndThePlayerStays) {
  KorvoGame g;
  ASSERT_TRUE(g.Begin("CUARTO_PREVIO_KORVO"));
  ASSERT_TRUE(
      g.Play("until idle 200\ngoto CUARTO_KORVO mcFlechaIzquierda.mcTarget RIGHT\n"
             "until scene == CUARTO_KORVO 20\n"));
  eng::Engine& e = g.Engine();
  std::vector<std::string> log;
  e.TheLogger.Sink = [&log](std::string_view m) { log.emplace_back(m); };
  eng::SceneItem* arrow = eng::FindItem(e, "FLECHA_DERECHA_CUARTO_KORVO");
  ASSERT_TRUE(arrow && arrow->mc && arrow->MouseFriend);
  EXPECT_FALSE(arrow->mc->Visible);
  if (e.curFlowFriend) eng::FinishFlow(e, e.curFlowFriend, true);
  arrow->MouseFriend->TargetItem = arrow;
  eng::StartFlow(e, arrow->MouseFriend);
  ASSERT_TRUE(g.Play("until mainflow == \"\" 400\nwait 5\n"));
  EXPECT_TRUE(g.Play("expect scene == CUARTO_KORVO\nexpect freeflows == \"\"\n"));
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(),
                    [](const std::string& line) {
                      return line.ends_with("La escena: CUARTO_POSTERIOR_KORVO no está registrada");
                    }),
      1);
}

// The glasses and the held cap make the police disguise whichever is dragged onto the other.
TEST(KorvoRooms, TheGlassesAndTheCapMakeTheDisguiseEitherWay) {
  for (auto [dragged, onto] : {std::pair{"LENTES_POLICIA", "GORRO_POLICIA"},
                               std::pair{"GORRO_POLICIA", "LENTES_POLICIA"}}) {
    SCOPED_TRACE(dragged);
    KorvoGame g;
    ASSERT_TRUE(g.Begin("CUARTO_PREVIO_KORVO"));
    EXPECT_TRUE(
        g.Play(std::string("until idle 200\ngive LENTES_POLICIA\ngive GORRO_POLICIA\nuse ") +
               dragged + " " + onto +
               "\nuntil count DISFRAZ_POLICIA == 1 20\nuntil idle 20\n"
               "expect count GORRO_POLICIA == 0\nexpect count LENTES_POLICIA == 0\n"
               "expect action COMBINO_GORRA\nexpect action COMBINO_LENTES\n"
               "expect itemcaption DISFRAZ_POLICIA == \"Gorra de policía con lentes de "
               "sol\"\n"));
  }
}

// ---------------------------------------------------------------- the suit

struct SuitCase {
  const char* Name;
  const char* Dragged;  // the piece dragged onto the other
  const char* Onto;
  const char* Third;  // the piece that completes the suit
  const char* Caption;
};

void PrintTo(const SuitCase& c, std::ostream* os) {
  *os << c.Name << " (" << c.Dragged << " onto " << c.Onto << ")";
}

class Suit : public testing::TestWithParam<SuitCase> {};

// A part of the suit's graph as its inventory box shows it.
bool PartShown(eng::Engine& e, const char* part) {
  for (const eng::Inventario::Box& box : e.Inventory->Boxes) {
    if (!box.Item || box.Item->ID != "TRAJE_KORVO_INV") continue;
    const rt::Node* copy = e.Inventory->ShowItemMovies[static_cast<size_t>(box.BoxIndex)];
    const rt::Node* graph = copy ? copy->ChildByName("mcGraph") : nullptr;
    const rt::Node* child = graph ? graph->ChildByName(part) : nullptr;
    return child && child->Visible;
  }
  return false;
}

// Any two pieces make the suit whichever is dragged; the egg on it waits for the third piece,
// which completes it; then the egg is used up and the caption changes. The suit's parts show
// the pieces joined so far.
TEST_P(Suit, TwoPiecesMakeItTheThirdCompletesItAndTheEggWaitsForThat) {
  const SuitCase& c = GetParam();
  const std::string dragged = c.Dragged, onto = c.Onto, third = c.Third;
  auto combino = [](const std::string& piece) {
    return "COMBINO_" + piece.substr(0, piece.find('_')) + "_KORVO";
  };
  KorvoGame g;
  ASSERT_TRUE(g.Begin("CUARTO_PREVIO_KORVO"));
  ASSERT_TRUE(g.Play("until idle 200\nuse " + dragged + " " + onto +
                     "\nuntil count TRAJE_KORVO_INV == 1 20\nuntil idle 20\n"
                     "expect count " +
                     dragged + " == 0\nexpect count " + onto +
                     " == 0\n"
                     "expect count " +
                     third +
                     " == 1\n"
                     "expect action " +
                     combino(dragged) + "\nexpect action " + combino(onto) + "\nexpect action " +
                     combino(third) +
                     " == false\n"
                     "expect action COMPLETO_TRAJE_KORVO == false\n"
                     "expect itemcaption TRAJE_KORVO_INV == \"" +
                     c.Caption +
                     "\"\n"
                     "use BOLA_DORADA TRAJE_KORVO_INV\n"
                     "until balloon main == \"El traje no está completo.\" 20\nuntil idle 300\n"
                     "expect count BOLA_DORADA == 1\nexpect action PUSO_BOLA_DORADA == false\n"));
  eng::Engine& e = g.Engine();
  EXPECT_FALSE(PartShown(e, "mcBolaDoradaTraje"));
  ASSERT_TRUE(g.Play("use " + third +
                     " TRAJE_KORVO_INV\nuntil action COMPLETO_TRAJE_KORVO 20\nuntil idle 20\n"
                     "expect count " +
                     third + " == 0\nexpect action " + combino(third) +
                     "\n"
                     "expect itemcaption TRAJE_KORVO_INV == \"Un traje de combate\"\n"
                     "use BOLA_DORADA TRAJE_KORVO_INV\nuntil action PUSO_BOLA_DORADA 20\n"
                     "until idle 20\nexpect count BOLA_DORADA == 0\n"
                     "expect itemcaption TRAJE_KORVO_INV == \"Un traje de gran poder\"\n"
                     "expect inventory == TRAJE_KORVO_INV\n"));
  for (const char* part :
       {"mcLenteTraje", "mcPantalonTraje", "mcPecheraTraje", "mcBolaDoradaTraje"})
    EXPECT_TRUE(PartShown(e, part)) << part;
}

const SuitCase kSuits[] = {
    {"TrousersOntoArmour", "PANTALON_KORVO_INV", "PECHERA_KORVO_INV", "LENTE_KORVO_INV",
     "Pantalones y pechera de combate"},
    {"ArmourOntoTrousers", "PECHERA_KORVO_INV", "PANTALON_KORVO_INV", "LENTE_KORVO_INV",
     "Pantalones y pechera de combate"},
    {"VisorOntoArmour", "LENTE_KORVO_INV", "PECHERA_KORVO_INV", "PANTALON_KORVO_INV",
     "Pechera de combate y visor"},
    {"ArmourOntoVisor", "PECHERA_KORVO_INV", "LENTE_KORVO_INV", "PANTALON_KORVO_INV",
     "Pechera de combate y visor"},
    {"VisorOntoTrousers", "LENTE_KORVO_INV", "PANTALON_KORVO_INV", "PECHERA_KORVO_INV",
     "Pantalones y visor"},
    {"TrousersOntoVisor", "PANTALON_KORVO_INV", "LENTE_KORVO_INV", "PECHERA_KORVO_INV",
     "Pantalones y visor"},
};

INSTANTIATE_TEST_SUITE_P(Korvo, Suit, testing::ValuesIn(kSuits),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- the defeats

struct DefeatCase {
  const char* Name;
  bool InTheSuit;   // the complete suit tapped during the speeches, else the grab
  bool BlockShown;  // the block flow already ran once
  const char* Label;
  bool QueuesTheBlock;
};

void PrintTo(const DefeatCase& c, std::ostream* os) {
  *os << c.Name << " (" << c.Label << ")";
}

class Defeat : public testing::TestWithParam<DefeatCase> {};

// Either defeat resets the attempt and keeps the suit; only "Korvo2" queues the block flow, and
// only while the puppet has not spoken yet.
TEST_P(Defeat, TheLoseFlowResetsAndOpensTheBlockWorldOnlyOnce) {
  const DefeatCase& c = GetParam();
  KorvoGame g;
  ASSERT_TRUE(g.Begin("CUARTO_KORVO"));
  eng::Engine& e = g.Engine();
  for (const char* action : {"COMBINO_LENTE_KORVO", "COMBINO_PECHERA_KORVO",
                             "COMBINO_PANTALON_KORVO", "COMPLETO_TRAJE_KORVO"})
    eng::AddAction(e, action);
  if (c.BlockShown) eng::AddAction(e, "HABLO_MORDAG_TESSARK");
  ASSERT_TRUE(
      g.Play("give TRAJE_KORVO_INV\nuntil freeflows == DELAY_CUARTO_KORVO_ATACA 800\n"
             "until mainflow == \"\" 5\n"));
  if (c.InTheSuit) {
    ASSERT_TRUE(g.Play("tap box TRAJE_KORVO_INV\nuntil freeflows == \"\" 5\n"));
  }
  ASSERT_TRUE(
      g.Play(std::string("until shown mcPerdiste 1500\nexpect label mcPerdiste == ") + c.Label +
             "\nexpect scene == CUARTO_PREVIO_KORVO\n"
             "expect standson mcKorvo == mcGuiaInicioKorvo\nexpect facing mcKorvo == RIGHT\n"
             "expect expression mcKorvo == Normal\n"
             "expect exprlock KORVO_CUARTO_KORVO == \"\"\n"
             "expect shown mcCuartoPrevioKorvo.mcIconoKorvo\n"
             "expect facing mcEnemigoKorvo == LEFT\n"
             "expect inventory == TRAJE_KORVO_INV\n"
             "tap mcPerdiste.mcVolverJuegoGameOver.btnCerrarSpanish\n"
             "until shown mcPerdiste == false 10\nwait 5\n"));
  for (const char* gone :
       {"PIERDE_KORVO_1", "PIERDE_KORVO_2", "USO_TRAJE_KORVO", "USO_TRAJE_DORADO_KORVO"})
    EXPECT_FALSE(eng::HasAction(e, gone)) << gone;
  for (const char* kept : {"COMBINO_LENTE_KORVO", "COMBINO_PECHERA_KORVO", "COMBINO_PANTALON_KORVO",
                           "COMPLETO_TRAJE_KORVO"})
    EXPECT_TRUE(eng::HasAction(e, kept)) << kept;
  if (c.QueuesTheBlock) {
    EXPECT_TRUE(
        g.Play("expect mainflow == DELAY_MUESTRA_BLOQUE\n"
               "expect action HABLO_MORDAG_TESSARK\nexpect itemvisible MORDAG_KORVO\n"));
  } else {
    EXPECT_TRUE(
        g.Play("until idle 20\nexpect mainflow == \"\"\nexpect delayedflow == \"\"\n"
               "expect blocked == \"0,0,0\"\nexpect ambient == fondo_celda\n"
               "expect itemvisible MORDAG_KORVO == false\n"
               "expect itemvisible FLECHA_IZQUIERDA_CUARTO_PREVIO_KORVO\n"));
    EXPECT_EQ(eng::HasAction(e, "HABLO_MORDAG_TESSARK"), c.BlockShown);
  }
}

const DefeatCase kDefeats[] = {
    {"GrabbedNeverOpensIt", false, false, "Korvo1", false},
    {"BeatenInTheSuitOpensIt", true, false, "Korvo2", true},
    {"BeatenAgainOnlyResets", true, true, "Korvo2", false},
};

INSTANTIATE_TEST_SUITE_P(Korvo, Defeat, testing::ValuesIn(kDefeats),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace rooms
