// The walking step: which walk loop each step plays and how the clip is mirrored, the
// hysteresis between vertical and sideways steps, the snap to the exact target, the stand
// pose on the frame after, and several walkers in one pass.
#include "scene/walking.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "engine/actions.h"
#include "scene/terrain_click.h"
#include "tests/scene/walk_fixture.h"

namespace eng {
namespace {

using test::Art;
using test::At;
using test::Kid;
using test::WalkWorld;

constexpr int kNeutral = 40;  // a frame no label stands on: a step that plays a label leaves it

// Labels and Mirrored run in parallel with one entry per step, so both must be exactly one shorter
// than Points: the route "right then left" has four points and three entries in each. The test
// loops over Labels and indexes the other two from it without a length check, so a row with too
// few Mirrored entries reads past the end.
struct Route {
  const char* Name;
  Art Kind;
  std::string LateralSide;
  std::string Alias;
  std::vector<rt::Point> Points;    // in walking order, the first one the start
  std::vector<std::string> Labels;  // per step: the label played, "" for none
  std::vector<bool> Mirrored;       // per step: the clip is mirrored afterwards
  // Last and defaulted, so that most rows can leave it out. With -1 the clip starts mirrored,
  // which tells two cases apart: "down" must clear the mirror on its first step, while "no front
  // art" must keep it.
  double StartScaleX = 1;
};

// Cell centres of the 7 x 5 grid.
using test::C;

// GoogleTest finds this overload through the namespace of Route and prints the name when a case
// fails; without it the parameter would be dumped as raw bytes. It has to stay in the same
// namespace as Route.
void PrintTo(const Route& c, std::ostream* os) {
  *os << c.Name;
}

class WalkRoutes : public ::testing::TestWithParam<Route> {};

// Hands the walker a ready-made path instead of tapping the ground, so the steps are exactly the
// listed points and no path search can choose others. The walk state that a tap would otherwise
// prepare is therefore filled in by hand before the first frame.
TEST_P(WalkRoutes, EachStepPlaysItsLoopOnlyOnAChangeAndMirrorsByTheNativeSide) {
  const Route& r = GetParam();
  rt::Player player;
  const std::string symbol = test::WalkerSymbol(player, r.Kind);
  WalkWorld w(player, {At(Kid("mcHero", symbol), r.Points[0].X, r.Points[0].Y)});
  SceneItem* hero = w.Item(w.scene, "mcHero", "HERO");
  w.Ready("HERO");
  MovieCharacter& mc = *w.Walker("mcHero");
  mc.LateralSide = r.LateralSide;
  mc.WalkAlias = r.Alias;
  DetectFrontWalkLabel(w.engine, mc, hero->mc);
  DetectLateralWalkLabels(w.engine, mc, hero->mc);
  // Set after the label detection and directly before the walk, so the route's own starting mirror
  // is the one the first step meets.
  hero->mc->ScaleX = r.StartScaleX;

  // The path is stored back to front: the target is at index 0 and the start at the last index,
  // where curWalking begins. For "down" with its four points, fPath[3] is C(2, 5), fPath[0] is
  // C(5, 5) and curWalking starts at 3.
  mc.fPath.assign(r.Points.rbegin(), r.Points.rend());
  mc.curWalking = static_cast<int>(mc.fPath.size()) - 1;
  // The last step goes to the exact mouse position rather than to the path's cell centre. The two
  // are made equal here so that the position checks below hold for the final step too.
  mc.MouseX = r.Points.back().X;
  mc.MouseY = r.Points.back().Y;
  mc.swWalking = true;
  AddWalkingMovieCharacter(w.engine, mc);
  rt::Clip* clip = hero->mc->AsClip();
  for (size_t step = 0; step < r.Labels.size(); ++step) {
    SCOPED_TRACE(std::string(r.Name) + ", step " + std::to_string(step + 1));
    // Parking the clip before every step makes a played loop visible. If the step plays a label,
    // the playhead leaves frame 40; if the entry is "", it must still be there afterwards, which
    // proves that a running loop is not restarted. Without this, replaying the same label would
    // look the same as leaving it alone.
    clip->GotoAndStop(kNeutral);
    w.Steps(1);
    const int expected = r.Labels[step].empty() ? kNeutral : clip->FrameOfLabel(r.Labels[step]);
    ASSERT_GT(expected, 0) << r.Labels[step];
    EXPECT_EQ(clip->CurrentFrame(), expected) << r.Labels[step];
    // Only the sign of the scale is compared, not its size.
    EXPECT_EQ(clip->ScaleX < 0, r.Mirrored[step]);
    // Points[0] is the start, so the step with index 0 ends on Points[1].
    EXPECT_EQ(hero->mc->X, r.Points[step + 1].X);
    EXPECT_EQ(hero->mc->Y, r.Points[step + 1].Y);
  }
}

// C takes the row first, so C(2, 5) to C(3, 5) is a step down and C(2, 5) to C(2, 6) a step right.
// Sideways, the clip is mirrored when the heading differs from LateralSide, and this holds for the
// separate _D and _I loops as well: going right with "LEFT" art is mirrored, going left is not. A
// single vertical step does not delay the sideways loop as three do: the "alias" route turns
// lateral on its second step.
INSTANTIATE_TEST_SUITE_P(
    Walking, WalkRoutes,
    ::testing::Values(Route{"down",
                            Art::Single,
                            "LEFT",
                            "",
                            {C(2, 5), C(3, 5), C(4, 5), C(5, 5)},
                            {"Walk_Front", "", ""},
                            {false, false, false},
                            -1},
                      Route{"up",
                            Art::Single,
                            "LEFT",
                            "",
                            {C(5, 5), C(4, 5), C(3, 5)},
                            {"Walk_Back", ""},
                            {false, false}},
                      // After three vertical steps the first sideways one still shows vertical
                      // (with no vertical move: the back loop); the second is lateral.
                      Route{"down then right",
                            Art::Single,
                            "LEFT",
                            "",
                            {C(2, 5), C(3, 5), C(4, 5), C(5, 5), C(5, 6), C(5, 7)},
                            {"Walk_Front", "", "", "Walk_Back", "Walk_Lateral"},
                            {false, false, false, false, true}},
                      // A sideways step before a vertical one shows vertical already (no vertical
                      // move: the back loop).
                      Route{"right then down",
                            Art::Single,
                            "LEFT",
                            "",
                            {C(2, 5), C(2, 6), C(3, 6), C(4, 6)},
                            {"Walk_Back", "Walk_Front", ""},
                            {false, false, false}},
                      Route{"right, art facing left",
                            Art::Single,
                            "LEFT",
                            "",
                            {C(2, 5), C(2, 6), C(2, 7)},
                            {"Walk_Lateral", ""},
                            {true, true}},
                      // A turn while lateral only flips the mirror.
                      Route{"right then left",
                            Art::Single,
                            "LEFT",
                            "",
                            {C(2, 5), C(2, 6), C(2, 7), C(2, 6)},
                            {"Walk_Lateral", "", ""},
                            {true, true, false}},
                      Route{"right, art facing right",
                            Art::Single,
                            "RIGHT",
                            "",
                            {C(2, 5), C(2, 6), C(2, 7)},
                            {"Walk_Lateral", ""},
                            {false, false}},
                      Route{"left, art facing right",
                            Art::Single,
                            "RIGHT",
                            "",
                            {C(2, 7), C(2, 6), C(2, 5)},
                            {"Walk_Lateral", ""},
                            {true, true}},
                      Route{"right, separate art",
                            Art::Dual,
                            "LEFT",
                            "",
                            {C(2, 5), C(2, 6), C(2, 7)},
                            {"Walk_Lateral_D", ""},
                            {true, true}},
                      Route{"left, separate art",
                            Art::Dual,
                            "LEFT",
                            "",
                            {C(2, 7), C(2, 6), C(2, 5)},
                            {"Walk_Lateral_I", ""},
                            {false, false}},
                      Route{"right, separate art facing right",
                            Art::Dual,
                            "RIGHT",
                            "",
                            {C(2, 5), C(2, 6), C(2, 7)},
                            {"Walk_Lateral_D", ""},
                            {false, false}},
                      Route{"alias",
                            Art::Alias,
                            "LEFT",
                            "Korvo",
                            {C(2, 5), C(3, 5), C(3, 6), C(3, 7)},
                            {"Walk_Front@Korvo", "Walk_Lateral@Korvo", ""},
                            {false, true, true}},
                      // Without front art the vertical loops keep the lateral mirror.
                      Route{"no front art",
                            Art::SharedFront,
                            "LEFT",
                            "",
                            {C(2, 5), C(3, 5), C(4, 5)},
                            {"Walk_Lateral", ""},
                            {true, true},
                            -1}),
    [](const auto& info) {
      // Parameter names may hold only letters, digits and underscores and must be unique within
      // the suite, so "right, art facing left" becomes "right__art_facing_left". Two routes whose
      // names differ only in punctuation would collide. The cast matters because isalnum is
      // undefined for negative char values.
      std::string n = info.param.Name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A walk world with one walker, HERO, as the current character, standing at the given cell centre
// with its walk labels already detected. Tests start a walk from here by giving mc a WalkTask and
// calling ProcessTerrainClick.
struct Hero {
  explicit Hero(Art art = Art::Single, rt::Point at = C(5, 5)) : w(player, Kids(art, at)) {
    hero = w.Item(w.scene, "mcHero", "HERO");
    w.Ready("HERO");
    mc = w.Walker("mcHero");
    DetectFrontWalkLabel(w.engine, *mc, hero->mc);
    DetectLateralWalkLabels(w.engine, *mc, hero->mc);
  }
  // Called while w is still being initialised, so it may use player but not w, hero or mc.
  std::vector<rt::Placement> Kids(Art art, rt::Point at) {
    return {At(Kid("mcHero", test::WalkerSymbol(player, art)), at.X, at.Y)};
  }
  rt::Clip* Clip() { return hero->mc->AsClip(); }

  // Must stay declared before w: members are initialised in declaration order, and the initialiser
  // of w both takes the player and builds the walker's symbol in it through Kids.
  rt::Player player;
  WalkWorld w;
  SceneItem* hero;
  MovieCharacter* mc;
};

// The tap at 71.2, 29.9 falls in column 10 (71.2 / 7 = 10.17) and row 5 (29.9 / 5 = 5.98).
TEST(Walking, TheLastStepLandsOnTheExactTargetAndTheStandPoseComesOnTheNextFrame) {
  Hero h;
  Task* task = h.w.WalkTask(h.w.terrain);
  h.mc->WalkTask = task;
  task->EditSceneChange().ScaleSign = "NEGATIVE";
  ASSERT_TRUE(ProcessTerrainClick(h.w.engine, 71.2, 29.9, h.mc));
  ASSERT_EQ(h.mc->fPath.size(), 6u);  // row 5, columns 5 to 10
  // The six points include the start, so five frames make all the moves. The walk and its task are
  // still open after that; the sixth frame closes them and changes the pose.
  h.w.Steps(5);
  EXPECT_EQ(h.hero->mc->X, 71.2);  // not the cell centre 73.5, 27.5
  EXPECT_EQ(h.hero->mc->Y, 29.9);
  EXPECT_TRUE(h.mc->swWalking);
  EXPECT_EQ(task->State, 1);
  h.w.Steps(1);
  EXPECT_FALSE(h.mc->swWalking);
  EXPECT_EQ(h.mc->curWalking, -1);
  EXPECT_EQ(h.w.engine.nWalkingMovieCharacters, 0);
  EXPECT_EQ(h.Clip()->CurrentLabel(), "Stand_Lateral");
  EXPECT_FALSE(h.hero->mc->GetProp("IsPlaying").AsBool());
  EXPECT_LT(h.hero->mc->ScaleX, 0);  // the walk task's arrival mirror
  EXPECT_NE(task->State, 1);         // finished (its walk-grid refresh follows)
  EXPECT_EQ(h.mc->WalkTask, nullptr);
  // The closing frame must not pull the clip back to the cell centre.
  EXPECT_EQ(h.hero->mc->X, 71.2);
}

// The hero stands at 38.5, 27.5, so the tap at 40.5, 28.5 stays in cell 5, 5 and the path is that
// one point. With no step to take there is no snap to the tapped point either, and the stand pose
// can only come from the walk mode already stored.
TEST(Walking, ATargetInTheOwnCellEndsOnTheNextFrameWithoutMovingInTheLastPose) {
  Hero h;
  h.mc->curWalkMode = "Back";  // as a walk before this one left it
  Task* task = h.w.WalkTask(h.w.terrain);
  h.mc->WalkTask = task;
  const rt::Point start{h.hero->mc->X, h.hero->mc->Y};
  ASSERT_TRUE(ProcessTerrainClick(h.w.engine, start.X + 2, start.Y + 1, h.mc));
  EXPECT_EQ(h.mc->fPath.size(), 1u);
  h.w.Steps(1);
  EXPECT_FALSE(h.mc->swWalking);
  EXPECT_EQ(h.hero->mc->X, start.X);
  EXPECT_EQ(h.hero->mc->Y, start.Y);
  EXPECT_EQ(h.Clip()->CurrentLabel(), "Stand_Back");
  EXPECT_NE(task->State, 1);
}

// The target is five rows straight down, so after three frames the walk is still under way and no
// sideways step has been counted.
TEST(Walking, TheVerticalCounterCountsVerticalSteps) {
  Hero h(Art::Single, C(1, 5));
  h.mc->WalkTask = h.w.WalkTask(h.w.terrain);
  ASSERT_TRUE(ProcessTerrainClick(h.w.engine, C(6, 5).X, C(6, 5).Y, h.mc));
  h.w.Steps(3);
  EXPECT_EQ(h.mc->VWalkCounter, 3);
  EXPECT_EQ(h.mc->HWalkCounter, 0);
  EXPECT_EQ(h.mc->curWalkMode, "Front");
}

// The forced "LEFT" yields the lateral mode and a direction of -1, 0 in the engine, while the clip
// itself moves from row 1 to row 2 in column 5.
TEST(Walking, AForcedWalkModeOverridesTheChoiceButTheClipStillFollowsThePath) {
  Hero h(Art::Single, C(1, 5));
  Task* task = h.w.WalkTask(h.w.terrain);
  h.mc->WalkTask = task;
  task->EditWalk().ForcedWalkMode = "LEFT";
  h.mc->ForcedWalkMode = "FRONT";  // the task's wins
  ASSERT_TRUE(ProcessTerrainClick(h.w.engine, C(3, 5).X, C(3, 5).Y, h.mc));
  h.w.Steps(1);
  EXPECT_EQ(h.mc->curWalkMode, "Lateral");
  EXPECT_EQ(h.w.engine.DeltaX, -1);
  EXPECT_EQ(h.w.engine.DeltaY, 0);
  EXPECT_EQ(h.hero->mc->Y, C(2, 5).Y);
}

// The walker that finishes was started first, so it leaves the list of walkers while the pass
// still has the second one to handle. That removal must not make the pass skip the other: in the
// same frame it moves from column 12 to 13.
TEST(Walking, WhenTheFirstWalkerArrivesTheSecondStillStepsInThatPass) {
  rt::Player player;
  const std::string symbol = test::WalkerSymbol(player, Art::Single);
  WalkWorld w(player, {At(Kid("mcUno", symbol), C(2, 2).X, C(2, 2).Y),
                       At(Kid("mcDos", symbol), C(8, 12).X, C(8, 12).Y)});
  w.Item(w.scene, "mcUno", "UNO");
  SceneItem* dos = w.Item(w.scene, "mcDos", "DOS");
  w.Ready("UNO");
  MovieCharacter* uno = w.Walker("mcUno");
  MovieCharacter* two = w.Walker("mcDos");
  uno->WalkTask = w.WalkTask(w.terrain, "UNO");
  ASSERT_TRUE(ProcessTerrainClick(w.engine, C(2, 2).X, C(2, 2).Y, uno));  // one point
  two->WalkTask = w.WalkTask(w.terrain, "DOS");
  ASSERT_TRUE(ProcessTerrainClick(w.engine, C(8, 16).X, C(8, 16).Y, two));
  ASSERT_EQ(w.engine.nWalkingMovieCharacters, 2);
  w.Steps(1);
  EXPECT_FALSE(uno->swWalking);
  EXPECT_EQ(dos->mc->X, C(8, 13).X);
  // The frame handler reads this flag to decide whether to run the visibility pass, so it must be
  // set when a walker has moved.
  EXPECT_TRUE(w.engine.CheckVisibilityEnterFrame);
}

TEST(Walking, AWalkLoopEndPlaysTheLoopAgainOnlyWhileWalking) {
  Hero h;
  h.mc->WalkTask = h.w.WalkTask(h.w.terrain);
  ASSERT_TRUE(ProcessTerrainClick(h.w.engine, C(5, 9).X, C(5, 9).Y, h.mc));
  h.w.Steps(1);
  // Off any label, so the label found afterwards can only come from LoopWalkCycle.
  h.Clip()->GotoAndStop(kNeutral);
  LoopWalkCycle(h.w.engine, *h.hero, "Lateral");
  EXPECT_EQ(h.Clip()->CurrentLabel(), "Walk_Lateral");
  EXPECT_TRUE(h.hero->mc->GetProp("IsPlaying").AsBool());
  StopWalking(h.w.engine, *h.mc);
  // Parked again after the stop, so the frame StopWalking leaves the clip on does not count;
  // staying at 40 shows that the loop call did nothing.
  h.Clip()->GotoAndStop(kNeutral);
  LoopWalkCycle(h.w.engine, *h.hero, "Lateral");
  EXPECT_EQ(h.Clip()->CurrentFrame(), kNeutral);
}

}  // namespace
}  // namespace eng
