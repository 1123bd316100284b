// The final room's victory and farewell as shipped: the suit wins only with the golden egg
// and only in the final room; the puppet's farewell is one chain of ten locked blocks that a
// tap skips one at a time; the finish empties the save slot, scores the frames played and
// reaches the end frame; a block missing from the chain or a missing end label are logged
// and never crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "save/save_game.h"
#include "scene/scene_item.h"
#include "tests/rooms/korvo_game.h"
#include "ui/block_admin.h"

namespace rooms {
namespace {

using test::KorvoGame;

void AddSuitActions(eng::Engine& e, bool egg) {
  for (const char* action : {"COMBINO_LENTE_KORVO", "COMBINO_PECHERA_KORVO",
                             "COMBINO_PANTALON_KORVO", "COMPLETO_TRAJE_KORVO"})
    eng::AddAction(e, action);
  if (egg) eng::AddAction(e, "PUSO_BOLA_DORADA");
}

// ---------------------------------------------------------------- the winning branch

struct BranchCase {
  const char* Name;
  const char* Room;  // where the suit is tapped
  bool Egg;
  const char* Expect;  // the script lines that hold after the tap
};

void PrintTo(const BranchCase& c, std::ostream* os) {
  *os << c.Name << " (" << c.Room << (c.Egg ? ", egg" : "") << ")";
}

class WinningBranch : public testing::TestWithParam<BranchCase> {};

// The suit with the egg, tapped in the final room while the enemy speaks, ends his speeches
// at once and starts the fight drawn in his clip; anywhere else it is only a remark, and
// without the egg the plain suit's fight follows.
TEST_P(WinningBranch, RunsOnlyWithTheEggAndOnlyInTheFinalRoom) {
  const BranchCase& c = GetParam();
  const std::string room = c.Room;
  KorvoGame g;
  ASSERT_TRUE(g.Begin(room));
  eng::Engine& e = g.Engine();
  AddSuitActions(e, c.Egg);
  ASSERT_TRUE(g.Play("give TRAJE_KORVO_INV\n"));
  if (room == "CUARTO_KORVO")
    ASSERT_TRUE(
        g.Play("until freeflows == DELAY_CUARTO_KORVO_ATACA 800\nuntil mainflow == \"\" 5\n"
               "until balloon free != \"\" 5\n"));
  else
    ASSERT_TRUE(g.Play("until idle 200\n"));
  EXPECT_TRUE(g.Play(std::string("tap box TRAJE_KORVO_INV\nwait 2\n") + c.Expect));
}

const BranchCase kBranches[] = {
    {"EggInTheFinalRoom", "CUARTO_KORVO", true,
     "expect freeflows == \"\"\nexpect balloon free == \"\"\n"
     "expect action USO_TRAJE_DORADO_KORVO\nexpect action USO_TRAJE_KORVO == false\n"
     "expect itemvisible KORVO_CUARTO_KORVO == false\n"
     "expect itemlabel ENEMIGO_KORVO_CUARTO_KORVO == Pelea1\n"
     "expect expression mcEnemigoKorvo == Amargo\n"
     "expect exprlock KORVO_CUARTO_KORVO == \"\"\n"
     "expect count TRAJE_KORVO_INV == 1\n"
     // The grab never comes.
     "until itemlabel ENEMIGO_KORVO_CUARTO_KORVO == PerdioPiso 300\n"
     "expect action PIERDE_KORVO_1 == false\nexpect count TRAJE_KORVO_INV == 1\n"},
    {"EggInTheAntechamber", "CUARTO_PREVIO_KORVO", true,
     "expect balloon main == \"No tengo motivos para ponerme el traje.\"\n"
     "expect action USO_TRAJE_DORADO_KORVO == false\nexpect count TRAJE_KORVO_INV == 1\n"},
    {"NoEggInTheFinalRoom", "CUARTO_KORVO", false,
     "expect freeflows == \"\"\nexpect action USO_TRAJE_KORVO\n"
     "expect action USO_TRAJE_DORADO_KORVO == false\nexpect count TRAJE_KORVO_INV == 0\n"},
};

INSTANTIATE_TEST_SUITE_P(Finale, WinningBranch, testing::ValuesIn(kBranches),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- the farewell

const char* const kFarewell[] = {"MORDAG_DESPIDE_1", "MORDAG_DESPIDE_2", "MORDAG_DESPIDE_3",
                                 "MORDAG_DESPIDE_4", "MORDAG_DESPIDE_5", "MORDAG_DESPIDE_6",
                                 "MORDAG_DESPIDE_7", "MORDAG_DESPIDE_8", "MORDAG_DESPIDE_9",
                                 "MORDAG_DESPIDE_10"};

eng::Block* FindBlock(eng::Engine& e, const std::string& name) {
  eng::BlockAdmin* admin = e.DialogManager;
  return admin ? eng::At(admin->Blocks, admin->FindBlockIndex(name)) : nullptr;
}

// The farewell flow started in the final room, as the victory's end queues it.
bool StartFarewell(KorvoGame& g) {
  if (!g.Begin("CUARTO_KORVO")) return false;
  eng::Engine& e = g.Engine();
  eng::SceneItem* delay = eng::FindItem(e, "DELAY_CUARTO_KORVO");
  eng::Friend* farewell = delay ? eng::FindFriend(*delay, "DELAY_CUARTO_KORVO_MORDAG") : nullptr;
  if (!farewell) return false;
  if (!g.Play("until freeflows == DELAY_CUARTO_KORVO_ATACA 800\nuntil mainflow == \"\" 5\n"))
    return false;
  eng::FinishAllFlows(e);
  eng::StartFlow(e, farewell);
  return true;
}

// One chain of ten lines by the puppet, the main character's face "Normal" before and after
// each, every line closable by a tap; the last ends the dialogue in a smaller font.
TEST(Farewell, TheChainIsTenLinesOfThePuppet) {
  KorvoGame g;
  ASSERT_TRUE(g.Begin("CUARTO_KORVO"));
  eng::Engine& e = g.Engine();
  const double widths[] = {0, 150, 200, 150, 100, 100, 0, 100, 200, 50};
  for (size_t k = 0; k < std::size(kFarewell); ++k) {
    SCOPED_TRACE(kFarewell[k]);
    const eng::Block* b = FindBlock(e, kFarewell[k]);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Speaker, "MORDAG_FINAL_CUARTO_KORVO");
    EXPECT_EQ(b->BlockType, "B");
    EXPECT_EQ(b->MainExpresionStart.value_or(""), "Normal");
    EXPECT_EQ(b->MainExpresionEnd.value_or(""), "Normal");
    EXPECT_TRUE(b->ClickToClose);
    EXPECT_EQ(b->ExtraWidth.value_or(0), widths[k]);
    const bool last = k + 1 == std::size(kFarewell);
    EXPECT_EQ(b->NextBlockName.value_or(""), last ? "" : kFarewell[k + 1]);
    EXPECT_EQ(b->EndDialog, last);
    EXPECT_EQ(b->FontSize.has_value(), last);
    if (last) {
      EXPECT_EQ(*b->FontSize, 20);
    }
    EXPECT_FALSE(b->Texto.empty());
  }
}

// Neither Escape nor a tap quits the dialogue: a tap skips the line on show, and the puppet
// leaves only once the tenth has ended.
TEST(Farewell, ATapSkipsOneLineAndNothingQuitsTheDialogue) {
  KorvoGame g;
  ASSERT_TRUE(StartFarewell(g));
  ASSERT_TRUE(
      g.Play("until dialog == MORDAG_DESPIDE_1 200\nexpect ambient == mordag_music\n"
             "key 27\nwait 3\nexpect dialog == MORDAG_DESPIDE_1\n"));
  for (size_t k = 1; k < std::size(kFarewell); ++k) {
    SCOPED_TRACE(kFarewell[k]);
    ASSERT_TRUE(g.Play(std::string("tap 400 100\nuntil dialog == ") + kFarewell[k] +
                       " 10\nexpect itemlabel MORDAG_FINAL_CUARTO_KORVO == Mordag\n"));
  }
  EXPECT_TRUE(
      g.Play("tap 400 100\nuntil dialog == \"\" 10\n"
             "until itemlabel MORDAG_FINAL_CUARTO_KORVO == Desaparece 5\n"
             "expect action DIALOG_CANCELED == false\n"));
}

// ---------------------------------------------------------------- the end of the game

// The game saved before the victory: after the finish the slot is empty, the score is that
// of the counted frames (45,000 give 126,667, digit sum 28), the main timeline stands on the
// end frame and the engine is stopped.
TEST(Finish, TheEndFrameWithTheSlotEmptyAndTheScoreOfTheCountedFrames) {
  KorvoGame g;
  ASSERT_TRUE(StartFarewell(g));
  eng::Engine& e = g.Engine();
  eng::SaveGame(e, eng::Engine::PlayerName);
  ASSERT_TRUE(g.Play("expect savedgames == 1\nuntil dialog == MORDAG_DESPIDE_1 200\n"));
  for (size_t k = 1; k <= std::size(kFarewell); ++k) ASSERT_TRUE(g.Play("tap 400 100\nwait 2\n"));
  ASSERT_TRUE(
      g.Play("until dialog == \"\" 10\nuntil itemlabel MORDAG_FINAL_CUARTO_KORVO == "
             "Normal 200\n"));
  // The counted frames held at 45,000 up to the finish, whichever pass it comes in.
  e.TraceStep = [&e, previous = e.TraceStep](const char* step) {
    if (previous) previous(step);
    if (std::string_view(step) == "ProcessFlows") e.NewVersion2 = 45000;
  };
  EXPECT_TRUE(
      g.Play("until label . == Ganaste 30\nexpect savedgames == 0\nexpect score == 126667\n"
             "expect pais == 28\nexpect scoreframes == 45000\nexpect mainflow == \"\"\n"));
  EXPECT_TRUE(e.GameOver);
  EXPECT_TRUE(e.WalkBlocked && e.InventoryBlocked && e.MenuSceneBlocked);
}

// A block missing from the chain is the dialogue manager's logged line: the dialogue ends and,
// as the manager does for any dialogue, every flow stops with it, so the puppet stays and the
// game does not end; nothing crashes and the pointer is free again.
TEST(FinishBadInput, ABlockMissingFromTheChainIsLoggedAndEndsTheDialogue) {
  KorvoGame g;
  ASSERT_TRUE(StartFarewell(g));
  eng::Engine& e = g.Engine();
  std::vector<std::string> log;
  e.TheLogger.Sink = [&log](std::string_view m) { log.emplace_back(m); };
  FindBlock(e, "MORDAG_DESPIDE_4")->NextBlockName = "MORDAG_DESPIDE_X";
  ASSERT_TRUE(g.Play("until dialog == MORDAG_DESPIDE_1 200\n"));
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(g.Play("tap 400 100\nwait 2\n"));
  EXPECT_TRUE(
      g.Play("expect dialog == MORDAG_DESPIDE_4\ntap 400 100\nuntil dialog == \"\" 20\n"
             "until mainflow == \"\" 5\nwait 20\nexpect label . == BeginGame\n"
             "expect itemlabel MORDAG_FINAL_CUARTO_KORVO == Mordag\n"));
  EXPECT_FALSE(e.GameOver);
  EXPECT_EQ(
      std::count(log.begin(), log.end(),
                 "No se encontro el bloque de dialogo: MORDAG_DESPIDE_X se cancelará la tarea"),
      1);
}

// A finish whose end label the main timeline lacks is the finish's logged line: the save is
// still erased and the engine stopped, and the timeline stays where it stands.
TEST(FinishBadInput, AMissingEndLabelIsLogged) {
  KorvoGame g;
  ASSERT_TRUE(StartFarewell(g));
  eng::Engine& e = g.Engine();
  std::vector<std::string> log;
  e.TheLogger.Sink = [&log](std::string_view m) { log.emplace_back(m); };
  eng::SceneItem* delay = eng::FindItem(e, "DELAY_CUARTO_KORVO");
  eng::Friend* farewell = eng::FindFriend(*delay, "DELAY_CUARTO_KORVO_MORDAG");
  farewell->FindTask("FIN_JUEGO")->EditEnd().EndText = "NoHayFin";
  eng::SaveGame(e, eng::Engine::PlayerName);
  ASSERT_TRUE(g.Play("until dialog == MORDAG_DESPIDE_1 200\n"));
  for (size_t k = 1; k <= std::size(kFarewell); ++k) ASSERT_TRUE(g.Play("tap 400 100\nwait 2\n"));
  ASSERT_TRUE(g.Play("until itemlabel MORDAG_FINAL_CUARTO_KORVO == Normal 300\nwait 15\n"));
  EXPECT_TRUE(e.GameOver);
  EXPECT_TRUE(g.Play("expect label . == BeginGame\nexpect savedgames == 0\n"));
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.starts_with("No se encontró el label: NoHayFin");
  }));
}

}  // namespace
}  // namespace rooms
