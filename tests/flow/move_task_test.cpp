// The move task: direct moves to guide clips and by distances, tweens that land exactly on
// their targets, and the failures of a move.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "flow/keywords.h"
#include "tests/flow/flow_fixture.h"

namespace eng {
namespace {

using test::FlowGame;
using test::KidAt;

// A room with PROP1 at (100, 50), a guide "mcGuia1" at (200, 80) and one flow of PROP1
// whose root is a move of PROP1 set up by `setup`.
struct MoveRoom {
  // AFTER hangs on M, so it runs only once the move has finished. That lets a test see whether the
  // flow went on.
  explicit MoveRoom(std::function<void(Task&)> setup, std::string subType = "ITEM")
      : g(
            [setup, subType](Engine& e, GameScene& scene) {
              Friend* f =
                  test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                                    {{"M", "MOVE", subType, "START"}, {"AFTER", "DUMMY", "", "M"}});
              Task* m = f->FindTask("M");
              m->ItemName = "PROP1";
              // Called after the default item is set, so that a case can replace it, as "missing
              // item" does.
              setup(*m);
            },
            2, {KidAt("mcGuia1", "Blank", 200, 80)}) {
    EXPECT_TRUE(g.Load());
    flow = g.Flow("PROP1", test::kMouseItem);
    move = flow->FindTask("M");
    clip = g.Item("PROP1")->mc;
    // The start point is set after loading and before the tap, because the move works from where
    // the clip stands when it starts. The expected values below count from (100, 50).
    clip->X = 100;
    clip->Y = 50;
  }

  // Reads PROP1's clip only, so it says nothing about a move of another clip such as the guide.
  bool Moving() const { return clip->GetProp("InMove").AsBool(); }
  // Taken from the log, so it stays true once the move has finished.
  bool Finished() const { return g.Logged("---Finaliza la Tarea : M"); }

  // Taps the flow and records the clip's x at the start and after every pass until the
  // move finishes (at most `max` passes).
  std::vector<double> RunXs(int max = 40) {
    // The tap already makes the first step, so the first x recorded is the one after that step and
    // not the starting 100. The limit on passes keeps a move that never finishes from hanging the
    // test.
    g.Tap(flow);
    std::vector<double> xs{clip->X};
    for (int k = 0; k < max && Moving(); ++k) {
      g.Pass();
      xs.push_back(clip->X);
    }
    return xs;
  }

  FlowGame g;
  // These three stay null until the game has loaded, as flow, task and clip are looked up in g by
  // the constructor's body.
  Friend* flow = nullptr;
  Task* move = nullptr;
  rt::Node* clip = nullptr;
};

TEST(MoveTask, TweensLandExactlyOnTheirTargets) {
  struct Case {
    const char* name;
    std::function<void(Task&)> setup;
    std::vector<double> xs;  // at the start, then after each pass until the move finished
  };
  // Sets the tween type first and then runs the case's own setup, so the cases below list only
  // what sets them apart.
  auto tween = [](std::function<void(Task&)> more) {
    return [more](Task& t) {
      t.EditTween().MoveType = "TWEEN";
      more(t);
    };
  };
  const std::vector<Case> cases = {
      {"100 px over 10 frames",
       tween([](Task& t) {
         t.DistanceX = 100;
         // 100 px over 10 frames is 10 px a frame: 110 at the tap and 200 after nine passes, the
         // last of which also finishes the move.
         t.EditTween().TweenFrames = 10;
       }),
       {110, 120, 130, 140, 150, 160, 170, 180, 190, 200}},
      {"a room delta without frames covers it in the first frame",
       tween([](Task& t) { t.DeltaX = 50; }),
       {150, 150}},
      {"thirds stay unrounded and the last step snaps",
       tween([](Task& t) {
         t.DistanceX = 10;
         // The step is 10/3, and three of them add up to slightly less than 10. The move therefore
         // needs one more pass, which puts the clip on exactly 110 and finishes.
         t.EditTween().TweenFrames = 3;
       }),
       {100 + 10.0 / 3, 100 + 20.0 / 3, 110, 110}},  // three thirds fall a hair short
      {"a positive room delta toward a target behind turns first",
       tween([](Task& t) {
         t.EditTween().TargetMovieName = "mcGuia1";
         t.EditTween().OffsetX = -160;  // the target is x 40, behind the clip
         t.EditWalk().LockY = true;
         // The delta gives the size of the step and the target gives its direction. From 100 to 40
         // the way is -60, so 20 turns into -20 and the clip passes 80 and 60.
         t.DeltaX = 20;
       }),
       {80, 60, 40}},
      {"a room delta longer than the way lands on the target",
       tween([](Task& t) {
         t.EditTween().TargetMovieName = "mcGuia1";
         t.EditTween().OffsetX = -70;  // x 130
         t.EditWalk().LockY = true;
         // The way is only 30, from 100 to 130, so a step of 50 is cut short at the target instead
         // of overshooting it.
         t.DeltaX = 50;
       }),
       {130, 130}},
      {"no frames and no delta: it jumps, then finishes",
       tween([](Task& t) { t.EditTween().TargetMovieName = "mcGuia1"; }),
       {200, 200}},
      {"no frames at all is one frame, never a hang",
       tween([](Task& t) {
         t.DistanceX = 30;
         // Zero frames would leave the distance without a usable step, so it counts as one frame
         // and gives the same course as TweenFrames 1.
         t.EditTween().TweenFrames = 0;
       }),
       {130, 130}},
      {"one frame reaches the target at once and finishes next",
       tween([](Task& t) {
         t.DistanceX = -30;
         // The clip is on its target right after the tap, but the finish is noticed only in the
         // next pass, which is why 70 is expected twice.
         t.EditTween().TweenFrames = 1;
       }),
       {70, 70}},
  };
  for (const Case& c : cases) {
    MoveRoom r(c.setup);
    std::vector<double> xs = r.RunXs();
    // The length is asserted first, because the loop below indexes the expected list by the
    // recorded one.
    ASSERT_EQ(xs.size(), c.xs.size()) << c.name;
    for (size_t k = 0; k < xs.size(); ++k) EXPECT_DOUBLE_EQ(xs[k], c.xs[k]) << c.name << " #" << k;
    // The comparison above allows a tiny rounding error. This one allows none, so a tween that
    // merely adds up its steps without the final snap would fail here.
    EXPECT_EQ(xs.back(), c.xs.back()) << c.name << ": lands exactly";
    EXPECT_TRUE(r.Finished()) << c.name;
  }
}

TEST(MoveTask, ATweenToATargetWithLockYMovesOnlyX) {
  MoveRoom r([](Task& t) {
    t.EditTween().MoveType = "TWEEN";
    t.EditTween().TargetMovieName = "mcGuia1";
    t.EditWalk().LockY = true;
    t.EditTween().TweenFrames = 4;
  });
  r.g.Tap(r.flow);
  EXPECT_TRUE(r.clip->GetProp("InMove").AsBool());
  // The way from 100 to 200 in 4 frames makes 25 a step. The tap takes the first, and the three
  // passes further down take 150, 175 and 200.
  EXPECT_DOUBLE_EQ(r.clip->X, 125);
  EXPECT_EQ(r.move->DeltaY, 0);
  r.g.Passes(3);
  EXPECT_EQ(r.clip->X, 200);
  // The guide stands at y 80, so a y still at 50 shows that the lock held until the end.
  EXPECT_EQ(r.clip->Y, 50);
  EXPECT_TRUE(r.Finished());
}

TEST(MoveTask, DirectMovesGoToTheGuideOrItsTargetPointPlusOffsets) {
  struct Case {
    const char* name;
    std::function<void(Task&)> setup;
    double x, y;
  };
  const std::vector<Case> cases = {
      {"guide plus offset",
       [](Task& t) { t.EditTween().TargetMovieName = "mcGuia1", t.EditTween().OffsetX = 10; }, 210,
       80},
      {"the guide's mcTarget child", [](Task& t) { t.EditTween().TargetMovieName = "mcGuia2"; },
       305, 47},
      {"the guide itself when UseTarget is off",
       [](Task& t) {
         t.EditTween().TargetMovieName = "mcGuia2";
         // With UseTarget off the child mcTarget is ignored and the guide's own point (300, 40)
         // counts. By default the child's offset (5, 7) is added, giving (305, 47).
         t.EditWalk().UseTarget = false;
       },
       300, 40},
      {"HoldY locks y",
       [](Task& t) {
         t.EditTween().TargetMovieName = "mcGuia1";
         t.EditWalk().HoldY = true;
       },
       200, 50},
      {"a distance", [](Task& t) { t.DeltaX = 50; }, 150, 50},
      {"fast testing makes a tween direct",
       [](Task& t) {
         t.EditTween().MoveType = "TWEEN";
         // Twenty frames would normally need many passes, but the loop below makes none, so the
         // case passes only if the tween is turned into a jump.
         t.EditTween().TweenFrames = 20;
         t.EditTween().TargetMovieName = "mcGuia1";
       },
       200, 80},
  };
  for (const Case& c : cases) {
    MoveRoom r(c.setup);
    test::AddSymbol(r.g.player, "GuideWithPoint", 1, {KidAt("mcTarget", "Blank", 5, 7)});
    // Added to the loaded room and not to its declaration, which works because the move looks up
    // its target by name when it starts.
    rt::Node* guide =
        r.g.e.curScene->Movie->AddChild(r.g.player.CreateClip("GuideWithPoint", "mcGuia2"));
    guide->X = 300;
    guide->Y = 40;
    // The switch is derived from the case's name: only a name beginning with "fast" turns it on,
    // so renaming that case changes what is tested.
    r.g.e.TheMain.SetRootVar("FastTesting", std::string(c.name).starts_with("fast"));
    r.g.Tap(r.flow);
    EXPECT_TRUE(r.Finished()) << c.name << ": finishes in the frame it starts";
    EXPECT_DOUBLE_EQ(r.clip->X, c.x) << c.name;
    EXPECT_DOUBLE_EQ(r.clip->Y, c.y) << c.name;
  }
}

TEST(MoveTask, AMoveToTheOwnersTargetTakesItsFacingFromTheOwnersId) {
  FlowGame g(
      [](Engine& e, GameScene& scene) {
        AddItem(e, "mcPuerta", "PUERTA_DERECHA", "W");
        Friend* f = test::DeclareFlow(e, test::Declared(scene, "PUERTA_DERECHA"), "MOUSE",
                                      {{"M", "MOVE", "ITEM", "START"}});
        f->FindTask("M")->ItemName = "PROP1";
        // TARGET is a keyword and not an item id. It is replaced by the mcTarget child of the clip
        // that belongs to the flow's owner, here mcPuerta.mcTarget.
        f->FindTask("M")->EditFlowChange().ItemName2 = "TARGET";
      },
      2, {KidAt("mcPuerta", "MenuInv", 60, 70)});
  ASSERT_TRUE(g.Load());
  Friend* f = g.Flow("PUERTA_DERECHA", test::kMouseItem);
  g.Tap(f);
  Task* m = f->FindTask("M");
  EXPECT_EQ(m->Tween().TargetMovieName.value_or(""), "mcPuerta.mcTarget");
  // The test sets no Position itself. RIGHT is worked out by the move from the owner's id
  // PUERTA_DERECHA.
  EXPECT_EQ(m->Position, "RIGHT");
  EXPECT_EQ(g.Item("PROP1")->mc->X, 60);
  EXPECT_EQ(g.Item("PROP1")->mc->Y, 70);
}

TEST(MoveTask, FailuresAreLoggedAndTheFlowGoesOnExceptAMissingTweenTarget) {
  struct Case {
    const char* name;
    std::string subType;
    std::function<void(Task&)> setup;
    const char* log;  // nullptr: silent
    // True when the failure ends the game. The remaining cases must finish the move and leave
    // PROP1 where it was.
    bool stops;
  };
  const std::vector<Case> cases = {
      {"missing item", "ITEM", [](Task& t) { t.ItemName = "NADA"; },
       "FATAL ERROR: NO SE ENCONTRO EL ITEM: NADA", false},
      {"missing clip", "MOVIE", [](Task& t) { t.MovieName = "mcNada"; },
       "EL MOVIE :mcNada NO EXISTE EN LA ESCENA ACTUAL", false},
      {"missing character clip", "CHARACTER", [](Task& t) { t.CharacterMovieName = "mcNadie"; },
       nullptr, false},
      {"missing direct target", "ITEM", [](Task& t) { t.EditTween().TargetMovieName = "mcNada"; },
       "WARNING: the move M finds no clip mcNada;", false},
      {"no clip to move", "SOMETHING", [](Task&) {}, "WARNING: the move task M has the subtype",
       false},
      {"missing tween target", "ITEM",
       [](Task& t) {
         t.EditTween().MoveType = "TWEEN";
         // The same missing name only gives a warning in a direct move, but as a tween's target it
         // stops the engine.
         t.EditTween().TargetMovieName = "mcNada";
       },
       "El TargetMovie es undefined", true},
  };
  for (const Case& c : cases) {
    MoveRoom r(c.setup, c.subType);
    r.g.Tap(r.flow);
    // A few passes give the failed move time to finish and AFTER time to run.
    r.g.Passes(4);
    if (c.log) {
      EXPECT_TRUE(r.g.LoggedStart(c.log)) << c.name;
    }
    EXPECT_EQ(r.g.e.GameOver, c.stops) << c.name;
    if (!c.stops) {
      EXPECT_TRUE(r.Finished()) << c.name;
      // AFTER can reach 3 only if the failed move still finished and launched its child.
      EXPECT_EQ(r.flow->FindTask("AFTER")->State, 3) << c.name;
      EXPECT_EQ(r.clip->X, 100) << c.name;
    }
  }
}

TEST(MoveTask, AMovieTweenMovesAnyClipAndKeepsTheWalkGridAlone) {
  MoveRoom r(
      [](Task& t) {
        // With the subtype MOVIE the clip comes from MovieName, and the ItemName PROP1 set by the
        // room is not used.
        t.MovieName = "mcGuia1";
        t.EditTween().MoveType = "TWEEN";
        t.DistanceY = -20;
        // -20 over 2 frames is -10 a step, so the guide goes from 80 to 70 at the tap and to 60
        // after one pass.
        t.EditTween().TweenFrames = 2;
      },
      "MOVIE");
  r.g.Tap(r.flow);
  rt::Node* guide = r.g.e.curScene->Movie->ChildByName("mcGuia1");
  EXPECT_EQ(guide->Y, 70);
  // Moving a clip that is not an item must not ask for the walk grid to be rebuilt.
  EXPECT_FALSE(r.move->RefreshTerrain());
  r.g.Pass();
  EXPECT_EQ(guide->Y, 60);
  EXPECT_EQ(r.move->State, 3);
}

}  // namespace
}  // namespace eng
