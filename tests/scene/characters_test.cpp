// Walking characters and their placement: the start scenes, the start-up placement of every
// character clip (stand pose and marker in the start room, hidden elsewhere), the label
// conventions read off a clip, the stand poses and the stop of a walk.
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "flow/neighbours.h"
#include "scene/movie_character.h"
#include "scene/terrain_click.h"
#include "tests/scene/walk_fixture.h"

namespace eng {
namespace {

using test::Art;
using test::At;
using test::Kid;
using test::WalkWorld;

using test::C;

// The hero's clip in two rooms (the walk room, his start room, and a second one) and a
// start marker in the first.
struct TwoRooms {
  TwoRooms() : w(player, Kids()) {
    start = w.Item(w.scene, "mcHero", "HERO_PASEO");
    other = w.Room("CUARTO_OTRO", {At(Kid("mcHero", symbol), 30, 30)});
    elsewhere = w.Item(other, "mcHero", "HERO_OTRO");
    BuildItemKeyIndex(w.engine);
    mc = w.Walker("mcHero");
    mc->StartScene = "CUARTO_PASEO";
    mc->StartCharacter = true;
  }
  std::vector<rt::Placement> Kids() {
    symbol = test::WalkerSymbol(player, Art::Single);
    test::Shaped(player, "Marker", {});
    return {At(Kid("mcHero", symbol), 20, 20), At(Kid("mcInicio", "Marker"), 50, 40)};
  }
  void Place() {
    InitCharacterScenes(w.engine);
    InitCharacterItems(w.engine);
  }

  rt::Player player;
  std::string symbol;
  WalkWorld w;
  GameScene* other = nullptr;
  SceneItem *start = nullptr, *elsewhere = nullptr;
  MovieCharacter* mc = nullptr;
};

TEST(StartPlacement, TheCharacterStandsInItsStartRoomAndIsHiddenElsewhere) {
  TwoRooms t;
  t.mc->Position = "left";
  t.mc->Expresion = "Triste";
  t.mc->StartPositionMovieName = "mcInicio";
  t.Place();
  Engine& e = t.w.engine;
  EXPECT_EQ(e.StartSceneName, std::optional<std::string>("CUARTO_PASEO"));
  EXPECT_EQ(t.mc->CurrentScene, t.w.scene);
  EXPECT_EQ(t.mc->CurItem, t.start);
  EXPECT_EQ(t.mc->CurMovie, t.start->mc);
  EXPECT_EQ(t.start->MovieCharacter, t.mc);
  EXPECT_TRUE(t.start->StartScene);
  EXPECT_TRUE(t.start->StartCharacter);
  EXPECT_FALSE(t.elsewhere->StartScene);
  EXPECT_EQ(e.StartCharacterMovie, "mcHero");

  rt::Node* clip = t.start->mc;
  EXPECT_TRUE(clip->Visible);
  EXPECT_EQ(clip->X, 50);  // on the marker
  EXPECT_EQ(clip->Y, 40);
  EXPECT_EQ(clip->AsClip()->CurrentLabel(), "Stand_Lateral");
  EXPECT_EQ(clip->GetProp("Orientation").AsText(), "LEFT");
  EXPECT_GT(clip->ScaleX, 0);  // lateral art facing left, not mirrored
  EXPECT_EQ(clip->GetProp("Expresion").AsText(), "Triste");
  EXPECT_EQ(clip->ChildByName("mcCabeza")->AsClip()->CurrentLabel(), "Triste");
  EXPECT_FALSE(clip->ChildByName("mcGraph")->Visible);
  EXPECT_FALSE(clip->ChildByName("mcBlock")->Visible);
  EXPECT_FALSE(t.start->PerformBaseScan);  // the start character's base stays open

  EXPECT_FALSE(t.elsewhere->mc->Visible);
  EXPECT_EQ(t.elsewhere->mc->X, 30);  // not moved
  EXPECT_TRUE(t.elsewhere->PerformBaseScan);
}

TEST(StartPlacement, TheDefaultPoseIsFrontTheSignIsForcedAndTouchModeKeepsTheGraphTransparent) {
  TwoRooms t;
  t.mc->Position = "";
  t.mc->StartScaleSign = "NEGATIVE";
  t.w.engine.TouchMode = true;
  t.Place();
  rt::Node* clip = t.start->mc;
  EXPECT_EQ(clip->AsClip()->CurrentLabel(), "Stand_Front");
  EXPECT_EQ(clip->GetProp("Orientation").AsText(), "FRONT");
  EXPECT_LT(clip->ScaleX, 0);
  EXPECT_EQ(clip->X, 20);  // no marker: the authored place
  rt::Node* graph = clip->ChildByName("mcGraph");
  EXPECT_TRUE(graph->Visible);
  EXPECT_EQ(graph->Alpha, 0);
}

TEST(StartPlacement, ACharacterStartingOnACustomLabelAndAMissingHeadLabel) {
  TwoRooms t;
  t.mc->Position = "Poste";
  t.mc->Expresion = "Feliz";  // the head has no such label
  t.Place();
  EXPECT_EQ(t.start->mc->AsClip()->CurrentLabel(), "Poste");
  EXPECT_TRUE(
      t.w.Logged("FATAL ERROR!!!!! .... El caracter: mcHero.mcCabeza no tiene el label: Feliz"));
  EXPECT_FALSE(t.w.engine.GameOver);
}

TEST(StartPlacement, ACharacterWhoseStartRoomLacksItsClipStaysWhereItWasWithAWarning) {
  TwoRooms t;
  GameScene* empty = t.w.Room("CUARTO_VACIO", {});
  const int before = empty->nVisibleChars;
  SetCharacterScene(t.w.engine, "mcHero", t.other);
  SetCharacterScene(t.w.engine, "mcHero", empty);
  EXPECT_TRUE(t.w.Logged(
      "WARNING!!:  EL CARACTER : mcHero arranca en la escena : CUARTO_VACIO pero no existe el "
      "movie en dicha escena"));
  EXPECT_EQ(t.mc->CurrentScene, t.other);
  EXPECT_EQ(empty->nVisibleChars, before);
}

struct LabelCase {
  const char* Name;
  Art Kind;
  int StandOn;  // the frame the clip stands on when its labels are read
  bool LateralAsFront;
  bool SingleLateral;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
  *os << c.Name;
}

class LabelConventions : public ::testing::TestWithParam<LabelCase> {};

// Without front art (no "Walk_Front", or one on the lateral walk's frame) the front and back
// poses keep the lateral mirror; the frame the clip happens to stand on says nothing.
TEST_P(LabelConventions, AreReadFromTheLabelsAndTheClipStaysOnItsFrame) {
  const LabelCase& c = GetParam();
  rt::Player player;
  WalkWorld w(player, {Kid("mcHero", test::WalkerSymbol(player, c.Kind))});
  SceneItem* hero = w.Item(w.scene, "mcHero", "HERO");
  MovieCharacter& mc = *w.Walker("mcHero");
  hero->mc->AsClip()->GotoAndStop(c.StandOn);
  DetectFrontWalkLabel(w.engine, mc, hero->mc);
  DetectLateralWalkLabels(w.engine, mc, hero->mc);
  EXPECT_EQ(mc.LateralAsFront, c.LateralAsFront);
  EXPECT_EQ(mc.SingleLateral, c.SingleLateral);
  EXPECT_EQ(hero->mc->AsClip()->CurrentFrame(), c.StandOn);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, LabelConventions,
    ::testing::Values(LabelCase{"FrontArt", Art::Single, 1, false, true},
                      // Standing on "Walk_Front" itself: still front art.
                      LabelCase{"FrontArtStandingOnIt", Art::Single, 4, false, true},
                      LabelCase{"FrontArtStandingOnTheLateralWalk", Art::Single, 14, false, true},
                      LabelCase{"NoFrontArt", Art::NoFront, 1, true, true},
                      LabelCase{"FrontOnTheLateralFrame", Art::SharedFront, 1, true, true},
                      LabelCase{"SeparateLateralArt", Art::Dual, 1, false, false},
                      // No plain "Walk_Lateral": standing on "Walk_Front" must not make the
                      // front label look shared with a lateral one.
                      LabelCase{"SeparateLateralArtStandingOnTheFrontWalk", Art::Dual, 4, false,
                                false}),
    [](const auto& info) { return std::string(info.param.Name); });

// The walk alias changes which labels count; read again, the conventions follow the labels
// of the new alias both ways.
TEST(WalkLabels, AreReadAgainForANewWalkAlias) {
  rt::Player player;
  WalkWorld w(player, {Kid("mcHero", test::WalkerSymbol(player, Art::Alias))});
  SceneItem* hero = w.Item(w.scene, "mcHero", "HERO");
  MovieCharacter& mc = *w.Walker("mcHero");
  auto detect = [&](const std::string& alias) {
    mc.WalkAlias = alias;
    DetectFrontWalkLabel(w.engine, mc, hero->mc);
    return mc.LateralAsFront;
  };
  EXPECT_FALSE(detect("Korvo"));  // "Walk_Front@Korvo" on its own frame
  EXPECT_TRUE(detect("Nadie"));   // no "Walk_Front@Nadie"
  EXPECT_FALSE(detect(""));       // back to the plain labels, which have front art
}

// A hero of the given art standing in the walk room, its labels read.
struct Stood {
  explicit Stood(Art art = Art::Single)
      : w(player, {At(Kid("mcHero", test::WalkerSymbol(player, art)), 70, 30)}) {
    hero = w.Item(w.scene, "mcHero", "HERO");
    w.Ready("HERO");
    mc = w.Walker("mcHero");
    DetectFrontWalkLabel(w.engine, *mc, hero->mc);
    DetectLateralWalkLabels(w.engine, *mc, hero->mc);
  }
  void Stand(std::string_view mode, bool force = false) {
    StandCharacter(w.engine, *w.scene, mode, hero, force);
  }
  std::string Label() { return hero->mc->AsClip()->CurrentLabel(); }
  std::string Facing() { return hero->mc->GetProp("Orientation").AsText(); }

  rt::Player player;
  WalkWorld w;
  SceneItem* hero;
  MovieCharacter* mc;
};

struct PoseCase {
  const char* Name;
  Art Kind;
  std::string LateralSide;
  double ScaleBefore;
  std::string Mode;
  std::string Label;
  std::string Facing;  // "" for a custom label: the facing stays
  bool MirroredAfter;
};

void PrintTo(const PoseCase& c, std::ostream* os) {
  *os << c.Name;
}

class StandPoses : public ::testing::TestWithParam<PoseCase> {};

TEST_P(StandPoses, GoToTheirLabelWithTheirFacingAndMirror) {
  const PoseCase& c = GetParam();
  Stood s(c.Kind);
  s.mc->LateralSide = c.LateralSide;
  s.hero->mc->SetProp("Orientation", "BEFORE");
  s.hero->mc->ScaleX = c.ScaleBefore;
  s.hero->mc->SetProp("IsPlaying", true);
  s.Stand(c.Mode);
  EXPECT_EQ(s.Label(), c.Label);
  EXPECT_EQ(s.Facing(), c.Facing.empty() ? "BEFORE" : c.Facing);
  EXPECT_EQ(s.hero->mc->ScaleX < 0, c.MirroredAfter);
  EXPECT_FALSE(s.hero->mc->GetProp("IsPlaying").AsBool());
  EXPECT_TRUE(s.w.engine.CheckVisibilityEnterFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, StandPoses,
    ::testing::Values(
        PoseCase{"FrontUnmirrors", Art::Single, "LEFT", -1, "front", "Stand_Front", "FRONT", false},
        PoseCase{"BackUnmirrors", Art::Single, "LEFT", -1, "BACK", "Stand_Back", "BACK", false},
        // Without front art the front pose keeps the mirror.
        PoseCase{"FrontWithoutFrontArt", Art::NoFront, "LEFT", -1, "FRONT", "Stand_Front", "FRONT",
                 true},
        PoseCase{"FrontSharedWithLateral", Art::SharedFront, "LEFT", -1, "FRONT", "Stand_Front",
                 "FRONT", true},
        PoseCase{"LeftNativeLeft", Art::Single, "LEFT", -1, "LEFT", "Stand_Lateral", "LEFT", false},
        PoseCase{"RightNativeLeft", Art::Single, "LEFT", 1, "RIGHT", "Stand_Lateral", "RIGHT",
                 true},
        PoseCase{"LeftNativeRight", Art::Single, "RIGHT", 1, "LEFT", "Stand_Lateral", "LEFT", true},
        PoseCase{"LeftSeparateArtNativeRight", Art::Dual, "RIGHT", 1, "LEFT", "Stand_Lateral_I",
                 "LEFT", true},
        PoseCase{"RightSeparateArtNativeLeft", Art::Dual, "LEFT", 1, "RIGHT", "Stand_Lateral_D",
                 "RIGHT", true},
        // "LATERAL" keeps the mirror and reads the facing off it.
        PoseCase{"LateralUnmirrored", Art::Single, "LEFT", 1, "LATERAL", "Stand_Lateral", "LEFT",
                 false},
        PoseCase{"LateralMirrored", Art::Single, "LEFT", -1, "Lateral", "Stand_Lateral", "RIGHT",
                 true},
        PoseCase{"LateralSeparateArtMirrored", Art::Dual, "LEFT", -1, "LATERAL", "Stand_Lateral_D",
                 "RIGHT", true},
        PoseCase{"LateralSeparateArtNativeRight", Art::Dual, "RIGHT", 1, "LATERAL",
                 "Stand_Lateral_D", "RIGHT", false},
        PoseCase{"CustomLabel", Art::Single, "LEFT", -1, "Poste", "Poste", "", true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StandCharacter, TheWalkAliasIsAppendedToEveryLabel) {
  Stood s(Art::Alias);
  s.mc->WalkAlias = "Korvo";
  s.Stand("FRONT");
  EXPECT_EQ(s.Label(), "Stand_Front@Korvo");
  s.Stand("Poste");
  EXPECT_EQ(s.Label(), "Poste@Korvo");
}

TEST(StandCharacter, AnEmptyModeIsTheLateralPoseAndRecordedAsTheLastWalkMode) {
  Stood s;
  s.Stand("");
  EXPECT_EQ(s.Label(), "Stand_Lateral");
  EXPECT_EQ(s.mc->LastWalkMode, std::optional<std::string>("LATERAL"));
}

TEST(StandCharacter, AMissingLabelFallsBackToFrameOneWithALogLine) {
  Stood s;
  s.hero->mc->AsClip()->GotoAndStop(9);
  s.Stand("Saltando");
  EXPECT_EQ(s.hero->mc->AsClip()->CurrentFrame(), 1);
  EXPECT_TRUE(
      s.w.Logged("FATAL ERROR STANDCHARACTER: No se encontró el label : Saltando en el "
                 "caracter: mcHero " +
                 std::string(36, '!')));
  EXPECT_FALSE(s.w.engine.GameOver);
}

TEST(StandCharacter, AFrozenItemKeepsItsPoseUnlessForced) {
  Stood s;
  s.Stand("BACK");
  s.hero->Frozen = true;
  s.Stand("FRONT");
  EXPECT_EQ(s.Label(), "Stand_Back");
  s.Stand("FRONT", true);
  EXPECT_EQ(s.Label(), "Stand_Front");
}

TEST(StandCharacter, TheHeadTakesTheLockedExpressionElseTheClipsOneButNotDuringADialogue) {
  Stood s;
  rt::Clip* head = s.hero->mc->ChildByName("mcCabeza")->AsClip();
  s.hero->mc->SetProp("Expresion", "Triste");
  s.Stand("FRONT");
  EXPECT_EQ(head->CurrentLabel(), "Triste");
  s.hero->LockedExpresion = "Normal";
  s.Stand("FRONT");
  EXPECT_EQ(head->CurrentLabel(), "Normal");
  s.hero->LockedExpresion.clear();
  Task* talk = s.w.WalkTask(s.hero);  // any task stands for the running dialogue
  s.w.engine.DialogTask = talk;
  s.Stand("FRONT");
  EXPECT_EQ(head->CurrentLabel(), "Normal");
}

TEST(StandCharacter, WithoutAnItemStandsTheScenesCurrentCharacter) {
  Stood s;
  s.w.engine.curWalkMode = "Lateral";
  StandCharacter(s.w.engine, *s.w.scene, "BACK");
  EXPECT_EQ(s.Label(), "Stand_Back");
  EXPECT_EQ(s.w.engine.curWalkMode, "");
}

TEST(StopWalking, DoesNothingForAnIdleCharacter) {
  Stood s;
  s.Stand("BACK");
  s.hero->mc->AsClip()->GotoAndStop(40);
  StopWalking(s.w.engine, *s.mc);
  EXPECT_EQ(s.hero->mc->AsClip()->CurrentFrame(), 40);
  EXPECT_EQ(s.mc->LastWalkMode, std::nullopt);
}

TEST(StopWalking, EndsAWalkAtOnceFinishesItsTaskAndStandsInTheLastMode) {
  Stood s;
  Task* t = s.w.WalkTask(s.w.terrain);
  s.mc->WalkTask = t;
  ASSERT_TRUE(ProcessTerrainClick(s.w.engine, C(6, 18).X, C(6, 18).Y, s.mc));
  s.w.Steps(2);
  ASSERT_EQ(s.mc->curWalkMode, "Lateral");
  StopWalking(s.w.engine, *s.mc);
  EXPECT_FALSE(s.mc->swWalking);
  EXPECT_EQ(s.mc->curWalking, -1);
  EXPECT_EQ(s.w.engine.nWalkingMovieCharacters, 0);
  EXPECT_EQ(s.mc->WalkTask, nullptr);
  EXPECT_NE(t->State, 1);
  EXPECT_EQ(s.mc->LastWalkMode, std::optional<std::string>("LATERAL"));
  EXPECT_EQ(s.Label(), "Stand_Lateral");
}

// The engine's stop of every walk (the flows' stop, every event check that fires into one)
// leaves each walker as a walk that reached its end: a walk index left in a path that is
// gone would be saved and refused by the load.
TEST(StopWalking, TheStopOfEveryWalkLeavesWhatAFinishedWalkLeaves) {
  Stood stopped, finished;
  for (Stood* s : {&stopped, &finished}) {
    s->mc->WalkTask = s->w.WalkTask(s->w.terrain);
    ASSERT_TRUE(ProcessTerrainClick(s->w.engine, C(6, 18).X, C(6, 18).Y, s->mc));
    s->w.Steps(2);
  }
  Task* stoppedTask = stopped.mc->WalkTask;
  svc::StopCharactersWalking(stopped.w.engine);
  finished.w.Steps(40);
  for (Stood* s : {&stopped, &finished}) {
    SCOPED_TRACE(s == &stopped ? "stopped" : "finished");
    EXPECT_FALSE(s->mc->swWalking);
    EXPECT_EQ(s->mc->curWalking, -1);
    EXPECT_EQ(s->w.engine.nWalkingMovieCharacters, 0);
    EXPECT_EQ(s->mc->WalkTask, nullptr);
    EXPECT_EQ(s->mc->PathWalkTask, nullptr);
    EXPECT_EQ(s->Label(), "Stand_Lateral");
  }
  EXPECT_NE(stoppedTask->State, 1);
}

TEST(StopWalking, AWalkWithoutAStepOrALastModeStandsFront) {
  Stood s;
  s.Stand("BACK");
  s.mc->WalkTask = s.w.WalkTask(s.w.terrain);
  ASSERT_TRUE(ProcessTerrainClick(s.w.engine, C(8, 8).X, C(8, 8).Y, s.mc));
  s.mc->LastWalkMode.reset();
  StopWalking(s.w.engine, *s.mc);
  EXPECT_EQ(s.Label(), "Stand_Front");
  EXPECT_EQ(s.mc->LastWalkMode, std::optional<std::string>("FRONT"));
}

TEST(MovieCharacter, SetAllLocksSetsEveryLockAndEmptiesTheLists) {
  Stood s;
  s.mc->EnabledMenuItems = "A";
  s.mc->DisabledInventoryDragItems = "B";
  s.mc->SetAllLocks(true);
  EXPECT_TRUE(s.mc->WalkBlocked && s.mc->MenuSceneBlocked && s.mc->InventoryBlocked &&
              s.mc->SceneDragBlocked && s.mc->InventoryDragBlocked);
  EXPECT_EQ(s.mc->EnabledMenuItems, "");
  EXPECT_EQ(s.mc->DisabledInventoryDragItems, "");
  s.mc->SetAllLocks(false);
  EXPECT_FALSE(s.mc->WalkBlocked || s.mc->InventoryDragBlocked);
}

TEST(RandomDigitCode, GivesDigitsOfTheAskedLengthAndRange) {
  rt::Player player;
  test::World w(player);
  std::vector<double> draws = {0.0, 0.0, 0.5, 0.99, 0.2, 0.5, 0.7};
  size_t next = 0;
  auto random = [&] { return draws[next++ % draws.size()]; };
  const std::string code = RandomDigitCode(w.engine, 4, true, false, random);
  EXPECT_EQ(code, "1592");  // the second 0.0 is drawn again
  EXPECT_EQ(std::set<char>(code.begin(), code.end()).size(), 4u);
  next = 0;
  EXPECT_EQ(RandomDigitCode(w.engine, 3, false, true, random), "004");
  // Nine different digits are all there are.
  int k = 0;
  auto every = [&k] { return (k++ % 9) / 9.0; };
  EXPECT_EQ(RandomDigitCode(w.engine, 12, true, false, every), "123456789");
}

}  // namespace
}  // namespace eng
