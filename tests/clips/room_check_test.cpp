// The room check over the rooms registered after a full load: the stand-in game's rooms
// and the clip fixture's rooms have no finding; a tiny room that breaks each rule gets one
// finding per rule, naming room, flow, task, class and label.
#include "tools/check/room_check.h"

#include <gtest/gtest.h>

#include "app/baked_tables.h"
#include "flow/friend.h"
#include "flow/room_api.h"
#include "flow/task.h"
#include "scene/disguises.h"
#include "scene/movie_character.h"
#include "tests/clips/fixture/clip_game.h"
#include "tests/flow/flow_fixture.h"
#include "tests/scene/scene_fixture.h"
#include "tests/tools/findings.h"
#include "tools/export/standin_game.h"
#include "ui/block_admin.h"

namespace check {
namespace {

using test::Listed;

// Streaming Listed(findings) into the failed expectation prints the findings themselves, so a
// failure names the broken room art directly.
TEST(RoomCheck, TheStandInRoomsHaveNoFinding) {
  tools::StandInGame game(ART_DIR "/fixtures/rooms", ART_DIR);
  ASSERT_TRUE(game.Ready()) << game.Error();
  // The tables are installed once the game is Ready and before Start, so the load that follows
  // already runs with them.
  app::InstallBakedTables(game.Main, game.Engine, TABLES_DIR);
  game.Start();
  // Start alone does not bring the rooms up. The game is stepped until it reports GAME_PLAYING,
  // within a limit of 3000, and the assertion ends the test there, because an empty list from a
  // half-loaded game would prove nothing.
  ASSERT_TRUE(
      game.RunUntil([&] { return game.Engine.GameState == eng::Engine::GAME_PLAYING; }, 3000));
  const std::vector<RoomFinding> findings = CheckRooms(game.Engine);
  EXPECT_TRUE(findings.empty()) << Listed(findings);
}

TEST(RoomCheck, TheClipFixtureRoomsHaveNoFinding) {
  clips::ClipGame game;
  ASSERT_TRUE(game.Ready()) << game.Error();
  // No stepping loop is needed here: the fixture's Start reports by its result whether the game is
  // up, and the check runs straight after it.
  ASSERT_TRUE(game.Start());
  const std::vector<RoomFinding> findings = CheckRooms(game.Engine);
  EXPECT_TRUE(findings.empty()) << Listed(findings);
}

// ---------------------------------------------------------------- a room that breaks each rule

using rt::ActionKind;

// "Tiny": stands on frame 1, walks in the loop 2..4; "Sube" plays 5..7, "Cae" lands on the
// segment end of frame 7, "Atasca" meets the stop of frame 9 before the end of frame 10,
// "Fin" is that end, "Doble" plays to the double end of frame 12, "Quieto" rests on 13 with
// the counts "C0" to "C5" (not "C6"). The walk alias "Perro" has every label but
// "Walk_Back@Perro". Its head knows "Normal" and "Alegre" and holds "mcGorra"; a guide
// "mcGuiaTiny" stands beside it. "Torpe" is a
// second character that lacks "Stand_Back".
void AddTinyArt(rt::Player& player) {
  using eng::test::Box;
  using eng::test::Kid;
  eng::test::Shaped(player, "TinyGorra", {Box(-2, -2, 4, 2)});
  // These two labels are all the expressions the head has, so "Furioso", "Llora" and "Triste" in
  // the flow below are each missing from it.
  eng::test::Shaped(player, "TinyHead", {Box(-3, -6, 6, 6)}, {Kid("mcGorra", "TinyGorra")}, 2,
                    {{"Normal", 1}, {"Alegre", 2}});
  eng::test::Shaped(player, "TinyBox", {Box(-5, -20, 10, 20, 0)});
  eng::test::Shaped(player, "TinyBlank", {});
  // Both characters come from this one recipe and differ only in the class name and in
  // "Stand_Back", so a finding about that label can only belong to the class built without it.
  auto walker = [&](const std::string& cls, bool standBack) {
    rt::Symbol s;
    s.ClassName = cls;
    s.TotalFrames = 14;
    s.Labels = {{"Stand_Front", 1},  {"Stand_Lateral", 1}, {"Walk_Front", 2}, {"Walk_Back", 2},
                {"Walk_Lateral", 2}, {"Sube", 5},          {"Cae", 7},        {"Atasca", 8},
                {"Fin", 10},         {"Doble", 11},        {"Quieto", 13}};
    if (standBack) s.Labels.push_back({"Stand_Back", 1});
    // Six count labels share the resting frame 13. The text "C<CORAZONES_ZANDRO>" therefore
    // resolves for 0 to 5, and 6 is the one value that leads to a missing label.
    for (const char* l : {"C0", "C1", "C2", "C3", "C4", "C5"}) s.Labels.push_back({l, 13});
    for (const char* l : {"Stand_Front@Perro", "Stand_Back@Perro", "Stand_Lateral@Perro"})
      s.Labels.push_back({l, 14});
    // "Walk_Back@Perro" is left out on purpose: it is the single gap that the ALIAS task must be
    // reported for. Adding it here would leave that row without a finding.
    for (const char* l : {"Walk_Front@Perro", "Walk_Lateral@Perro"}) s.Labels.push_back({l, 2});
    // Labels count frames from 1, but this array counts from 0, so Actions[6] belongs to frame 7.
    // "Sube" enters at 5 and reaches that end by playing, while "Cae" lands right on it.
    s.Actions.resize(14);
    s.Actions[0] = {rt::FrameAction(ActionKind::Stop)};
    s.Actions[3] = {rt::FrameAction(ActionKind::WalkLoopEnd, "Front")};
    s.Actions[6] = {rt::FrameAction(ActionKind::SegmentEnd)};
    // This is frame 9. "Atasca" starts on 8 and halts here, so it does not reach the segment end
    // set on frame 10 by the next line.
    s.Actions[8] = {rt::FrameAction(ActionKind::Stop)};
    s.Actions[9] = {rt::FrameAction(ActionKind::SegmentEnd)};
    // Two ends on the same frame 12 are what the DOBLE row depends on; with one of them there
    // would be no double end to cut its delay short.
    s.Actions[11] = {rt::FrameAction(ActionKind::SegmentEnd),
                     rt::FrameAction(ActionKind::SegmentEnd)};
    s.Shapes = {Box(-5, -20, 10, 20)};
    s.Children = {Kid("mcBlock", "TinyBox"), Kid("mcGraph", "TinyBox"), Kid("mcBase", "TinyBlank"),
                  Kid("mcCabeza", "TinyHead"), Kid("mcGuiaTiny", "TinyBlank")};
    player.AddSymbol(std::move(s));
  };
  walker("Tiny", true);
  walker("Torpe", false);
}

// One broken use of the art per rule, and what its finding says.
struct Broken {
  // Used only in the trace of a failed expectation; it is not compared with the finding.
  const char* Rule;
  const char* Task;  // "" for a finding outside the flows
  // Compared as a whole, unlike Problem. It holds whatever name the finding is about, so it may
  // also be an object id, a clip name or a path such as "mcCabeza.mcSombrero".
  const char* Label;
  const char* Problem;  // a part of the finding's problem
};

// Each row must match exactly one finding, and the number of rows must equal the number of
// findings. A new broken task in the flow below therefore needs its own row, and a new row needs
// something broken.
const Broken kBroken[] = {
    {"a label the clip lacks", "SIN_LABEL", "Vuela", "lacks the label"},
    {"a label the current character lacks", "ACTUAL", "Nada", "lacks the label"},
    {"a play whose end is on its landing frame", "ATERRIZA", "Cae", "stands on a segment end"},
    {"a play stopped before its end", "ATASCA", "Atasca", "stops on frame 9"},
    {"a still on a segment end", "QUIETO_MAL", "Fin", "a still rests on a segment end"},
    {"an end delay cut short by a double end", "DOBLE", "Doble", "cuts the wait short"},
    {"a variable no task assigns", "VARIABLE", "<NADIE>", "names the variable NADIE"},
    {"a count over its whole range, which no task sets", "CORAZONES", "C6", "lacks the label"},
    {"an object no room declares", "NADA", "NADA", "which no room declares"},
    {"a clip found neither from the root nor in the room", "PELICULA", "mcNoHay", "found neither"},
    {"an expression the head lacks", "CARA", "Furioso", "lacks the expression"},
    {"an expression of a dialogue block", "HABLAR", "Llora", "(dialogue block TINY_1)"},
    {"an expression of another character, named by its item", "CARA_TORPE", "Triste",
     "lacks the expression"},
    {"a walk alias without one of its labels", "ALIAS", "Walk_Back@Perro", "lacks the walk label"},
    {"a walk guide the target lacks", "GUIA", "mcGuiaNoHay", "the walk's guide is not a child"},
    {"a move target that does not exist", "MOVER", "mcNoExiste", "moves to the clip"},
    {"a body part the clip lacks", "", "mcCabeza.mcSombrero", "AddDisfraz"},
    {"a stand label the character lacks", "", "Stand_Back", "lacks the label"},
};

TEST(RoomCheck, ATinyRoomThatBreaksEachRuleGetsOneFindingPerRule) {
  eng::test::FlowGame g([](eng::Engine& e, eng::GameScene& scene) {
    AddItem(e, "mcTiny", "TINY", "W");
    AddItem(e, "mcTorpe", "TORPE", "W");
    using S = eng::test::TaskSpec;
    // The fourth value of each spec names the task it waits for, which makes one chain from START.
    // When a task is removed or renamed, the next one must be pointed at its predecessor. BIEN and
    // QUIETO are sound uses without a row, so a finding for either upsets the final count.
    eng::Friend* f = eng::test::DeclareFlow(
        e, eng::test::Declared(scene, "PROP1"), "MOUSE",
        {S("BIEN", "ITEM", "GOTOANDPLAY", "START"), S("SIN_LABEL", "ITEM", "GOTOANDPLAY", "BIEN"),
         S("ACTUAL", "ITEM", "GOTOANDSTOP", "SIN_LABEL"),
         S("ATERRIZA", "ITEM", "GOTOANDPLAY", "ACTUAL"),
         S("ATASCA", "ITEM", "GOTOANDPLAY", "ATERRIZA"),
         S("QUIETO_MAL", "ITEM", "GOTOANDSTOP", "ATASCA"),
         S("QUIETO", "ITEM", "GOTOANDSTOP", "QUIETO_MAL"),
         S("DOBLE", "ITEM", "GOTOANDPLAY", "QUIETO"), S("VARIABLE", "ITEM", "GOTOANDSTOP", "DOBLE"),
         S("CORAZONES", "ITEM", "GOTOANDSTOP", "VARIABLE"),
         S("NADA", "ITEM", "GOTOANDSTOP", "CORAZONES"),
         S("PELICULA", "MOVIE", "GOTOANDSTOP", "NADA"),
         S("CARA", "EXPRESION", "", "PELICULA", {}, {}, 0, "Furioso"),
         S("CARA_TORPE", "EXPRESION", "", "CARA", {}, {}, 0, "Triste"),
         S("HABLAR", "TALK", "", "CARA_TORPE", {}, {}, 0, "TINY_1"),
         S("ALIAS", "CHARACTER", "WALK_ALIAS", "HABLAR", {}, {}, 0, "Perro"),
         S("GUIA", "WALK", "CHARACTER", "ALIAS"), S("MOVER", "MOVE", "MOVIE", "GUIA")});
    // The task is looked up by id and used without a check, so the id must be one of the specs
    // above. The default wait suits the plays; the stills pass "NO_WAIT".
    auto set = [f](const char* id, const char* item, const char* label, const char* wait = "WAIT") {
      eng::Task* t = f->FindTask(id);
      t->ItemName = item;
      t->Label = label;
      t->EditClip().WaitMode = wait;
    };
    set("BIEN", "TINY", "Sube");
    set("SIN_LABEL", "TINY", "Vuela");
    set("ACTUAL", "CURRENT_CHARACTER", "Nada", "NO_WAIT");
    set("ATERRIZA", "TINY", "Cae");
    set("ATASCA", "TINY", "Atasca");
    set("QUIETO_MAL", "TINY", "Fin", "NO_WAIT");
    set("QUIETO", "TINY", "Quieto", "NO_WAIT");
    set("DOBLE", "TINY", "Doble");
    // The rule concerns a wait after the end, so the task needs a delay for the double end to cut
    // short.
    f->FindTask("DOBLE")->EndDelay = 10;
    set("VARIABLE", "TINY", "<NADIE>", "NO_WAIT");
    set("CORAZONES", "TINY", "C<CORAZONES_ZANDRO>", "NO_WAIT");
    set("NADA", "NADA", "Normal", "NO_WAIT");
    f->FindTask("PELICULA")->MovieName = "mcNoHay";
    f->FindTask("PELICULA")->Label = "Normal";
    // CARA reaches its character by clip name and CARA_TORPE, on the next line, by item id. The
    // class expected at the end, "Tiny" or "Torpe", shows that both ways lead to the right head.
    f->FindTask("CARA")->CharacterMovieName = "mcTiny";
    f->FindTask("CARA_TORPE")->ItemName = "TORPE";
    f->FindTask("ALIAS")->CharacterMovieName = "mcTiny";
    eng::Task* guide = f->FindTask("GUIA");
    guide->TargetMovieCharacter = "mcTiny";
    // The target exists and has a guide, "mcGuiaTiny", so only the guide's name is wrong and GUIA
    // yields one finding.
    guide->MovieName = "mcGuiaNoHay";
    eng::Task* move = f->FindTask("MOVER");
    move->MovieName = "mcTiny";
    move->EditTween().TargetMovieName = "mcNoExiste";
    auto* block = e.Make<eng::Block>("TINY_1", "PLAYER", "", "B", std::string("Llora"));
    block->Texto = "Hola";
    e.DialogManager->AddBlock(e, block);
  });
  // The classes have to be known to the player before CreateClip is asked for "Tiny" and "Torpe"
  // by name.
  AddTinyArt(g.player);
  rt::Node* room = g.w.root->ChildByName("mcCuartoPrueba");
  room->AddChild(g.player.CreateClip("Tiny", "mcTiny"));
  room->AddChild(g.player.CreateClip("Torpe", "mcTorpe"));
  // The hook is set before Load, since the characters' start data and body parts have to be there
  // when the rooms are checked.
  g.w.main.InitCharacters = [&g] {
    eng::MovieCharacter* tiny = eng::FindMovieCharacter(g.e, "mcTiny");
    // Inside a lambda a failed ASSERT leaves only the lambda, not the test; Load and the check
    // would still run, and the expectations below would fail as well.
    ASSERT_NE(tiny, nullptr);
    tiny->StartCharacter = true;
    tiny->StartScene = eng::test::kRoom;
    // The head holds "mcGorra", so this part is sound. Only the "mcSombrero" of the next line may
    // be reported.
    eng::AddDisfraz(g.e, *tiny, "mcCabeza.mcGorra", "PUSO_GORRA");
    eng::AddDisfraz(g.e, *tiny, "mcCabeza.mcSombrero", "PUSO_SOMBRERO");
    if (eng::MovieCharacter* torpe = eng::FindMovieCharacter(g.e, "mcTorpe"))
      torpe->StartScene = eng::test::kRoom;
  };
  ASSERT_TRUE(g.Load());

  std::vector<RoomFinding> findings = CheckRooms(g.e);
  for (const Broken& b : kBroken) {
    SCOPED_TRACE(b.Rule);
    // The loop counts on after the first match, so a rule reported twice fails just as one not
    // reported at all.
    int matches = 0;
    for (const RoomFinding& f : findings)
      if (f.Task == b.Task && f.Label == b.Label &&
          f.Problem.find(b.Problem) != std::string::npos) {
        ++matches;
        EXPECT_EQ(f.Room, eng::test::kRoom);
        // The two rows with an empty task come from the characters' setup, not from a flow, so
        // their findings must name no flow.
        EXPECT_EQ(f.Flow, std::string(b.Task).empty() ? "" : eng::test::kMouseItem);
      }
    EXPECT_EQ(matches, 1) << Listed(findings);
  }
  // The loop above shows that each expected finding is there; this total shows that nothing else
  // was reported, for example about "Sube" or "Quieto".
  EXPECT_EQ(findings.size(), std::size(kBroken)) << Listed(findings);
  // The class acted on is named: the walker's, its second's for its own stand label and for
  // the expression given to it by its item.
  for (const RoomFinding& f : findings) {
    if (f.Label == "Stand_Back") {
      EXPECT_EQ(f.Class, "Torpe");
    } else if (f.Label == "Cae" || f.Label == "Furioso") {
      EXPECT_EQ(f.Class, "Tiny");
    } else if (f.Label == "Triste") {
      EXPECT_EQ(f.Class, "Torpe");
    }
  }
}

}  // namespace
}  // namespace check
