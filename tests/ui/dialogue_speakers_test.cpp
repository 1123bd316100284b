// Who speaks a line and how the speakers look: the anchor a line's balloon is given (the
// talk task's panel clip, a speaker's panel marker, its graph, a clip path), the speaker's
// frame label or stand pose, the heads at a line's start and end, locked looks, disguises
// and the log lines of a head without the wanted look.
#include <gtest/gtest.h>

#include "engine/actions.h"
#include "tests/ui/dialogue_fixture.h"
#include "ui/block_admin.h"

namespace eng {
namespace {

using test::Conversation;
using test::Line;

struct AnchorCase {
  const char* Name;
  const char* Speaker;
  std::function<void(Task&)> Talk;
  bool BlockUsesPanel;
  bool Anchored;
};

void PrintTo(const AnchorCase& c, std::ostream* os) {
  *os << c.Name;
}

class Anchors : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(Anchors, ALineIsShownBesideItsSpeaker) {
  const AnchorCase& c = GetParam();
  Conversation t(
      [&c](Engine& e, BlockAdmin& m) {
        Line(e, m, "B1", c.Speaker, "", "Hola")->UsePanelMovie = c.BlockUsesPanel;
      },
      c.Talk);
  ASSERT_TRUE(t.Load());
  t.Start();
  t.Pass();
  EXPECT_EQ(t.Only("show"), (std::vector<test::Seen>{{1, "show mcPopUp Hola"}}));
  EXPECT_EQ(t.e.LastPopUpSource, "TALK");
  EXPECT_EQ(t.Talk()->Talk().PanelAnchored, c.Anchored);
  // A clip path speaker always uses its clip as the panel.
  if (std::string(c.Speaker).starts_with("mc")) {
    EXPECT_TRUE(t.FindBlock("B1")->UsePanelMovie);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Speakers, Anchors,
    ::testing::Values(
        AnchorCase{"PlayerOnTheTalksPanelClip", "PLAYER",
                   [](Task& t) {
                     t.EditTalk().PanelMovie = "mcEstatua.mcGraph";
                     t.EditTalk().UsePanelMovie = false;
                   },
                   true, true},
        AnchorCase{"PlayerOnHisPanelMarker", "PLAYER", {}, true, true},
        AnchorCase{"PlayerOnHisGraphWhenTheTalkUsesNoPanels", "PLAYER",
                   [](Task& t) { t.EditTalk().UsePanelMovie = false; }, true, false},
        AnchorCase{"PlayerWhoseTalkPanelClipIsMissing", "PLAYER",
                   [](Task& t) { t.EditTalk().PanelMovie = "mcNinguno"; }, true, true},
        AnchorCase{"AnObjectOnItsPanelMarker", test::kStatueID, {}, true, true},
        AnchorCase{"AnObjectOnItsGraphWhenTheLineUsesNoPanels", test::kStatueID, {}, false, false},
        AnchorCase{"AnObjectWithoutAPanelMarker", "PROP2", {}, true, false},
        AnchorCase{"AClipPathOfTheRoom", "mcEstatua.mcGraph", {}, false, true},
        AnchorCase{"AClipPathWithSlashes", "mcEstatua/mcGraph", {}, false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DialogueSpeakers, ALinesAlignmentFallsBackFromTheBlockToTheTalkToTheSpeaker) {
  struct Case {
    const char* Speaker;
    OptText Block, Talk, HeroItem, HeroCharacter, Statue;
    OptText Want;
  } cases[] = {
      {"PLAYER", "TOP;LEFT", "MID;RIGHT", "BOTTOM;LEFT", {}, {}, "TOP;LEFT"},
      {"PLAYER", {}, "MID;RIGHT", "BOTTOM;LEFT", {}, {}, "MID;RIGHT"},
      {"PLAYER", {}, {}, "BOTTOM;LEFT", "TOP;CENTER", {}, "BOTTOM;LEFT"},
      {"PLAYER", {}, {}, {}, "TOP;CENTER", {}, "TOP;CENTER"},
      {"PLAYER", {}, {}, {}, {}, "TOP;RIGHT", {}},
      {test::kStatueID, {}, {}, "BOTTOM;LEFT", {}, "TOP;RIGHT", "TOP;RIGHT"},
      {test::kStatueID, "MID;CENTER", {}, {}, {}, "TOP;RIGHT", "MID;CENTER"},
      // A character speaks by its walking character's alignment only.
      {test::kHeroID, {}, {}, "BOTTOM;LEFT", "TOP;CENTER", {}, "TOP;CENTER"},
      {test::kHeroID, {}, {}, "BOTTOM;LEFT", {}, {}, {}},
      {"mcEstatua.mcGraph", {}, {}, "BOTTOM;LEFT", "TOP;CENTER", "TOP;RIGHT", {}},
  };
  Conversation t([](Engine& e, BlockAdmin& m) { Line(e, m, "B1", "PLAYER", "", "Hola"); });
  ASSERT_TRUE(t.Load());
  t.Start();
  t.Pass();
  Block* b = t.FindBlock("B1");
  for (const Case& c : cases) {
    b->Speaker = c.Speaker;
    b->PanelAligment = c.Block;
    t.Talk()->EditTalk().PanelAligment = c.Talk;
    t.hero->PanelAligment = c.HeroItem;
    t.hero->MovieCharacter->PanelAligment = c.HeroCharacter;
    t.statue->PanelAligment = c.Statue;
    EXPECT_EQ(t.e.DialogManager->LineAlignment(t.e, *b), c.Want)
        << c.Speaker << " " << c.Block.value_or("-") << " " << c.Talk.value_or("-");
  }
}

TEST(DialogueSpeakers, WithoutPopUpsALineShowsNothingAndStillTakesItsTime) {
  Conversation t(
      [](Engine& e, BlockAdmin& m) {
        Line(e, m, "B1", "PLAYER", "", "Hola")->EndDialog = true;  // 4 letters: 56 frames
      },
      [](Task& talk) { talk.EditTalk().ShowPopUps = false; });
  ASSERT_TRUE(t.Load());
  t.Start();
  t.Passes(70);
  EXPECT_TRUE(t.Only("show").empty());
  EXPECT_EQ(t.Only("dialog-end"), (std::vector<test::Seen>{{62, "dialog-end"}}));
}

// The statue speaks with its talking frame; the hero listens, then speaks with a pose.
TEST(DialogueSpeakers, SpeakersTakeTheirLooksAtTheStartAndTheEndOfTheirLines) {
  Conversation t([](Engine& e, BlockAdmin& m) {
    Block* b1 = Line(e, m, "B1", test::kStatueID, "B2", "Hola");
    b1->SpeakerLabelStart = "Habla";
    b1->SpeakerLabelEnd = "Calla";
    b1->MainExpresionStart = "Alegre";
    b1->MainExpresionEnd = "Triste";
    Block* b2 = Line(e, m, "B2", test::kHeroID, "", "Chau");
    b2->MainExpresionStart.reset();
    b2->MainExpresionEnd.reset();
    b2->SpeakerLabelStart = "Poste";
    b2->SpeakerExpresionStart = "Alegre";
    b2->SpeakerExpresionEnd = "Triste";
    b2->MainPositionEnd = "FRONT";
    b2->EndDialog = true;
  });
  ASSERT_TRUE(t.Load());
  rt::Clip* statue = t.statue->mc->AsClip();
  rt::Clip* hero = t.hero->mc->AsClip();
  t.Start();
  t.Pass();  // B1 begins: the statue talks, the hero is glad
  EXPECT_EQ(statue->CurrentLabel(), "Habla");
  EXPECT_EQ(t.Head(t.hero), 3);
  t.Passes(56);  // its line ends
  EXPECT_EQ(statue->CurrentLabel(), "Calla");
  EXPECT_EQ(t.Head(t.hero), 2);
  EXPECT_EQ(hero->GetProp("Expresion").AsText(), "Triste");
  t.Passes(6);  // B2 begins: the hero stands in his pose, glad, and his head is his own
  EXPECT_EQ(hero->CurrentLabel(), "Poste");
  EXPECT_EQ(t.Head(t.hero), 1) << "without a start expression the head is the normal one";
  t.Passes(56);
  EXPECT_EQ(hero->CurrentLabel(), "Stand_Front");
  EXPECT_EQ(hero->GetProp("Orientation").AsText(), "FRONT");
  EXPECT_EQ(t.Head(t.hero), 1);
}

TEST(DialogueSpeakers, TheSpeakersOwnHeadFollowsItsExpressionsUnlessLocked) {
  for (bool locked : {false, true}) {
    Conversation t([](Engine& e, BlockAdmin& m) {
      Block* b = Line(e, m, "B1", test::kHeroID, "", "Hola");
      b->MainExpresionStart = "Alegre";  // the hero listens as the current character too
      b->MainExpresionEnd = "Triste";
      b->EndDialog = true;
    });
    ASSERT_TRUE(t.Load());
    if (locked) t.hero->LockedExpresion = "Normal";
    t.Start();
    t.Pass();
    EXPECT_EQ(t.Head(t.hero), locked ? 1 : 3) << locked;
    t.Passes(56);
    EXPECT_EQ(t.Head(t.hero), locked ? 1 : 2) << locked;
    // The look to be is remembered on the clip even while the head is locked.
    EXPECT_EQ(t.hero->mc->GetProp("Expresion").AsText(), "Triste");
  }
}

TEST(DialogueSpeakers, APlayersLineTakesItsEndPoseAndHeadMissingLooksAreLogged) {
  Conversation t([](Engine& e, BlockAdmin& m) {
    Block* b = Line(e, m, "B1", "PLAYER", "B2", "Hola");
    b->MainExpresionStart = "Sorpresa";  // missing: silently skipped
    b->MainExpresionEnd = "Furia";       // missing: logged
    b->SpeakerLabelEnd = "Poste";
    Line(e, m, "B2", "PLAYER", "", "Chau")->EndDialog = true;
  });
  ASSERT_TRUE(t.Load());
  t.Start();
  t.Pass();
  EXPECT_FALSE(t.g.LoggedStart("El movie:mcHero no tiene la expresion:Sorpresa"));
  EXPECT_EQ(t.Head(t.hero), 1);
  t.Passes(56);
  EXPECT_EQ(t.hero->mc->AsClip()->CurrentLabel(), "Poste");
  EXPECT_TRUE(t.g.Logged("El movie:mcHero no tiene la expresion:Furia"));
  t.Passes(10);
  // The line end's looks are applied once, not in every frame of its pause.
  int logged = 0;
  for (const std::string& line : t.g.w.log)
    logged += line == "El movie:mcHero no tiene la expresion:Furia";
  EXPECT_EQ(logged, 1);

  Conversation u([](Engine& e, BlockAdmin& m) {
    Line(e, m, "B1", "PLAYER", "", "Hola")->MainExpresionStart.reset();
  });
  ASSERT_TRUE(u.Load());
  u.hero->NormalExpresion = "Ninguna";
  u.Start();
  u.Pass();
  EXPECT_TRUE(u.g.Logged("El movie:mcHero no tiene la expresion:Ninguna"));
}

TEST(DialogueSpeakers, ACancelPutsTheCharactersNormalLookBack) {
  Conversation t([](Engine& e, BlockAdmin& m) {
    Block* b = Line(e, m, "B1", test::kStatueID, "", "Hola");
    b->MainExpresionStart = "Alegre";
  });
  ASSERT_TRUE(t.Load());
  t.Start();
  t.Pass();
  EXPECT_EQ(t.Head(t.hero), 3);
  t.Escape();
  t.Pass();
  EXPECT_EQ(t.Head(t.hero), 1);
  EXPECT_EQ(t.hero->mc->GetProp("Expresion").AsText(), "Normal");
  EXPECT_TRUE(HasAction(t.e, "DIALOG_CANCELED"));
}

TEST(DialogueSpeakers, ALineStartTaskAndEndTaskRunInTheTalksFlowAndItsActionIsAdded) {
  Conversation t([](Engine& e, BlockAdmin& m) {
    Block* b = Line(e, m, "B1", "PLAYER", "", "Hola");
    b->TaskOnStart = "INICIO";
    b->TaskOnEnd = "FIN";
    b->Action = "DIJO_HOLA";
    b->EndDialog = true;
  });
  ASSERT_TRUE(t.Load());
  t.Start();
  t.Pass();
  EXPECT_TRUE(HasAction(t.e, "EMPEZO"));
  EXPECT_FALSE(HasAction(t.e, "TERMINO"));
  t.Passes(60);
  EXPECT_FALSE(HasAction(t.e, "TERMINO"));  // the end task runs after the line's pause
  t.Pass();
  EXPECT_TRUE(HasAction(t.e, "TERMINO"));
  EXPECT_TRUE(HasAction(t.e, "DIJO_HOLA"));
  Block* b = t.FindBlock("B1");
  EXPECT_EQ(b->LineStartTask, "INICIO");
  EXPECT_EQ(b->LineEndTask, "FIN");
  EXPECT_EQ(b->ActionToAdd, "DIJO_HOLA");
}

}  // namespace
}  // namespace eng
