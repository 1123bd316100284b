// Zoom, wait-for-action, sort rule, frame rate and link tasks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "flow/keywords.h"
#include "scene/sort_rule.h"
#include "tests/flow/flow_fixture.h"

namespace eng {
namespace {

using test::FlowGame;

// One flow of PROP1 with a single task of that type, set up by `setup`.
struct OneTask {
  OneTask(std::string type, std::string sub, rt::Value param, std::function<void(Task&)> setup,
          std::vector<rt::Placement> more = {})
      : g(
            [type, sub, param, setup](Engine& e, GameScene& scene) {
              // AFTER hangs on T, so it runs only when T has finished and shows that the flow goes
              // on past the task under test.
              Friend* f = test::DeclareFlow(
                  e, test::Declared(scene, "PROP1"), "MOUSE",
                  {{"T", type, sub, "START", {}, {}, 0, param}, {"AFTER", "DUMMY", "", "T"}});
              AddSortRule(e, scene, "REGLA");
              // A test may pass nullptr when the task needs nothing beyond its type, subtype and
              // parameter.
              if (setup) setup(*f->FindTask("T"));
            },
            2, std::move(more)) {
    EXPECT_TRUE(g.Load());
    flow = g.Flow("PROP1", test::kMouseItem);
    t = flow->FindTask("T");
  }
  // The search starts at `from`, so a second tap of the same flow does not find the end line of
  // the first run.
  bool Ended() const { return g.LogIndex("---Finaliza la Tarea : T", from) >= 0; }
  // Passes until the task finished; the pass it finished in (0: at the tap), or -1.
  int TapUntilEnded(int max = 60) {
    // Must be read before the tap, because a task can finish inside it and its end line would
    // otherwise lie before the search start.
    from = static_cast<int>(g.w.log.size());
    g.Tap(flow);
    for (int k = 0; k <= max; ++k) {
      // The look comes before the pass, so k equals the passes already run: 0 is the tap alone,
      // and with the default the last look follows pass 60.
      if (Ended()) return k;
      g.Pass();
    }
    return -1;
  }

  FlowGame g;
  Friend* flow = nullptr;
  Task* t = nullptr;
  int from = 0;
};

TEST(SmallTasks, WaitForActionWaitsAtMostItsFramesPlusOne) {
  struct Case {
    int maxFrames;
    bool preset;
    int endsIn;
  };
  // With a limit of 10 and no action the task ends in pass 11, and a limit of 0 still costs one
  // pass. An action set beforehand is noticed in pass 1, not at the tap.
  for (Case c : std::vector<Case>{{10, false, 11}, {10, true, 1}, {0, false, 1}}) {
    OneTask o("WAIT_FOR_ACTION", "", "<ACCION>",
              [&c](Task& t) { t.EditEffect().MaxWaitForActionFrames = c.maxFrames; });
    // The parameter names a variable in angle brackets; the preset case ends early only if it is
    // resolved to this action's name.
    SetDynamicVar(o.g.e, "ACCION", "PUERTA_ABIERTA");
    if (c.preset) AddAction(o.g.e, "PUERTA_ABIERTA");
    EXPECT_EQ(o.TapUntilEnded(), c.endsIn) << c.maxFrames << " " << c.preset;
  }
}

TEST(SmallTasks, WaitForActionEndsInThePassTheActionIsSet) {
  OneTask o("WAIT_FOR_ACTION", "", "LISTO",
            [](Task& t) { t.EditEffect().MaxWaitForActionFrames = 100; });
  o.g.Tap(o.flow);
  // Five passes are far below the limit of 100, so the end further down can only come from the
  // action.
  o.g.Passes(5);
  EXPECT_FALSE(o.Ended());
  AddAction(o.g.e, "LISTO");
  o.g.Pass();
  EXPECT_TRUE(o.Ended());
}

// The zoom frame is 200 wide, drawn at scale 2: 400 on the stage, so the factor is 2.
rt::Placement ZoomFrame() {
  rt::Placement p = test::Kid("mcZoom", "Bar");
  p.X = 100;
  p.Y = 40;
  p.ScaleX = 2;
  return p;
}

TEST(SmallTasks, ADirectZoomFitsTheFrameToTheStageAndAResetComesBack) {
  OneTask o("ZOOM", "DIRECT", "", [](Task& t) { t.MovieName = "mcZoom"; }, {ZoomFrame()});
  GameScene* scene = o.g.e.curScene;
  rt::Node* room = scene->Movie;
  double x = room->X, y = room->Y;
  EXPECT_EQ(o.TapUntilEnded(), 0);
  EXPECT_TRUE(scene->InZoom);
  EXPECT_DOUBLE_EQ(room->ScaleX, 2);
  EXPECT_DOUBLE_EQ(room->ScaleY, 2);
  // The frame lies at (100, 40) in the room. At scale 2 the room must move 200 left and 80 up to
  // bring that corner to the stage's origin.
  rt::Point origin = room->ChildByName("mcZoom")->LocalToGlobal({0, 0});
  EXPECT_NEAR(origin.X, 0, 1e-9);
  EXPECT_NEAR(origin.Y, 0, 1e-9);
  EXPECT_DOUBLE_EQ(scene->CurrentXScale, 2);

  // The flow has to end first, since a tap during its run would be dropped. The same task is then
  // played again with another subtype.
  o.g.RunUntilEnded(o.flow);
  o.t->SubType = "RESET";
  EXPECT_EQ(o.TapUntilEnded(), 0);
  EXPECT_FALSE(scene->InZoom);
  EXPECT_DOUBLE_EQ(room->ScaleX, 1);
  EXPECT_DOUBLE_EQ(room->X, x);
  EXPECT_DOUBLE_EQ(room->Y, y);
}

TEST(SmallTasks, AZoomTweenAndItsResetTakeTheirFramesAndLandExactly) {
  OneTask o("ZOOM", "TWEEN", "",
            [](Task& t) {
              t.MovieName = "mcZoom";
              t.ZoomFrames = 30;
            },
            {ZoomFrame()});
  GameScene* scene = o.g.e.curScene;
  rt::Node* room = scene->Movie;
  double x = room->X, y = room->Y;
  EXPECT_EQ(o.TapUntilEnded(), 30);
  // Compared without tolerance on purpose: the last step has to set the target values themselves,
  // as 30 added steps could leave a rounding error. The reset is held to the same rule, so
  // repeated zooms do not make the room drift.
  EXPECT_EQ(room->ScaleX, 2);
  EXPECT_EQ(room->X, x - 2 * 100);
  EXPECT_EQ(room->Y, y - 2 * 40);
  o.g.RunUntilEnded(o.flow);
  o.t->SubType = "TWEEN_RESET";
  EXPECT_EQ(o.TapUntilEnded(), 30);
  EXPECT_EQ(room->ScaleX, 1);
  EXPECT_EQ(room->ScaleY, 1);
  EXPECT_EQ(room->X, x);
  EXPECT_EQ(room->Y, y);
  EXPECT_FALSE(scene->InZoom);
}

TEST(SmallTasks, AZoomWithoutFramesOrFrameNeverHangs) {
  OneTask fast("ZOOM", "TWEEN", "", [](Task& t) { t.MovieName = "mcZoom"; }, {ZoomFrame()});
  EXPECT_EQ(fast.TapUntilEnded(), 0);  // no frames given: at once
  EXPECT_DOUBLE_EQ(fast.g.e.curScene->Movie->ScaleX, 2);

  // A frame that cannot be found ends the game, unlike a missing sort rule, which only logs a
  // warning and lets the task finish.
  OneTask missing("ZOOM", "DIRECT", "", [](Task& t) { t.MovieName = "mcNada"; });
  missing.g.Tap(missing.flow);
  EXPECT_TRUE(missing.g.Logged("FATAL ERROR: No se encontró el movie zoom: mcNada"));
  EXPECT_TRUE(missing.g.e.GameOver);
}

TEST(SmallTasks, SortRuleStatesSwitchTheRule) {
  for (const char* param : {"DISABLED", "ENABLED"}) {
    OneTask o("SORT_RULE", "STATE", param, [](Task& t) {
      t.SceneName = test::kRoom;
      t.EditEffect().SortRuleName = "REGLA";
    });
    DepthSortRule* rule = FindSortRule(*o.g.e.curScene, "REGLA");
    // The rule starts in the opposite state, so the check below passes only if the task really
    // switched it.
    rule->Enabled = std::string(param) == "DISABLED";
    EXPECT_EQ(o.TapUntilEnded(), 0);
    EXPECT_EQ(rule->Enabled, std::string(param) == "ENABLED");
    EXPECT_TRUE(o.g.e.CheckVisibilityEnterFrame);
  }
  OneTask none("SORT_RULE", "STATE", "ENABLED", [](Task& t) {
    t.SceneName = test::kRoom;
    t.EditEffect().SortRuleName = "NINGUNA";
  });
  EXPECT_EQ(none.TapUntilEnded(), 0);
  EXPECT_TRUE(none.g.LoggedStart("WARNING: the sort rule task T names the rule NINGUNA"));
}

TEST(SmallTasks, FrameRateChangesTheStageAndTheSavedRate) {
  OneTask o("FRAME_RATE", "", 12, nullptr);
  EXPECT_EQ(o.TapUntilEnded(), 0);
  EXPECT_EQ(o.g.player.FrameRate(), 12);
  // The saved rate is optional; an unset one reads as 0 and fails the comparison.
  EXPECT_EQ(o.g.e.GameFrameRate.value_or(0), 12);
  EXPECT_TRUE(o.g.Logged("Main._stage.frameRate=12"));
  EXPECT_TRUE(o.g.Logged("Engine.GameFrameRate=12"));

  // Text that is not a number leaves the rate alone, yet the task still finishes, so the flow is
  // not held up.
  OneTask bad("FRAME_RATE", "", "rapido", nullptr);
  double before = bad.g.player.FrameRate();
  EXPECT_EQ(bad.TapUntilEnded(), 0);
  EXPECT_EQ(bad.g.player.FrameRate(), before);
}

TEST(SmallTasks, TheLinkTaskOpensOnlyWebLinksAndEncodesChannelNames) {
  struct Case {
    const char* sub;
    const char* param;
    const char* prefix;  // the channel page option
    const char* opened;  // nullptr: refused
  };
  // URL takes the parameter as a whole address and opens it only as a web link. The other two
  // subtypes append it to the channel page option, percent-encoded, so a space becomes %20 and "&"
  // becomes %26 and the name cannot add parts to the address.
  const std::vector<Case> cases = {
      {"URL", "https://example.org/canal?x=1", "", "https://example.org/canal?x=1"},
      {"URL", "javascript:alert(1)", "", nullptr},
      {"URL", "file:///etc/passwd", "", nullptr},
      {"URL", "/relativo", "", nullptr},
      {"", "Mi Canal&x=;rm -rf", "https://video.example/user/",
       "https://video.example/user/Mi%20Canal%26x%3D%3Brm%20-rf"},
      {"CHANNEL", "canal", "", nullptr},  // no channel page address set
  };
  for (const Case& c : cases) {
    OneTask o("LINK_YOUTUBE", c.sub, c.param, nullptr);
    o.g.e.TheMain.SetRootVar("ChannelPageAddress", c.prefix);
    EXPECT_EQ(o.TapUntilEnded(), 0) << c.param;
    const std::vector<std::string>& opened = o.g.player.GetSystem().OpenedUrls();
    if (c.opened) {
      // Fatal, because the next line reads the first entry and an empty list has none.
      ASSERT_EQ(opened.size(), 1u) << c.param;
      EXPECT_EQ(opened[0], c.opened);
    } else {
      EXPECT_TRUE(opened.empty()) << c.param;
      EXPECT_TRUE(o.g.LoggedStart("WARNING: the link task T refused to open")) << c.param;
    }
    // Opened or refused, the link task must finish, so AFTER runs in both cases.
    EXPECT_GT(o.g.RunUntilEnded(o.flow), 0) << c.param;
    EXPECT_EQ(o.flow->FindTask("AFTER")->State, 3) << c.param;
  }
}

}  // namespace
}  // namespace eng
