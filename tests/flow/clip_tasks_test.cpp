// Clip tasks: played segments ended by the clip's own segment end, with and without
// waiting; the clip links; the subtype rewrite; alpha and size tweens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/keywords.h"
#include "tests/flow/flow_fixture.h"

namespace eng {
namespace {

using test::FlowGame;

// "SegGraph": 12 frames. The segment "Open" runs from frame 2 to its segment end on
// frame 5 (labelled "End" too), "Late" from frame 6 to its segment end on frame 9, "Stuck"
// from frame 10 to a plain stop on frame 11; "Shut" is frame 12. "mcSeg" shows it as its
// graph.
void AddSegmentArt(rt::Player& player) {
  rt::Symbol s;
  s.ClassName = "SegGraph";
  s.TotalFrames = 12;
  s.Labels = {{"Open", 2}, {"End", 5}, {"Late", 6}, {"Stuck", 10}, {"Shut", 12}};
  s.Actions.resize(12);
  s.Actions[4] = {rt::FrameAction(rt::ActionKind::SegmentEnd)};
  s.Actions[8] = {rt::FrameAction(rt::ActionKind::SegmentEnd)};
  s.Actions[10] = {rt::FrameAction(rt::ActionKind::Stop)};
  s.Shapes.push_back(rt::MakeRect(0, 0, 10, 10));
  s.Shapes.back().Fill = {true, 0x808080, 1};
  player.AddSymbol(std::move(s));
  test::AddSymbol(player, "SegProp", 1, {test::Kid("mcGraph", "SegGraph")});
  test::AddSymbol(player, "ThreeFrames", 3, {test::Kid("mcGraph", "Blank")}, 10, {{"Open", 2}});
}

// A room with the object SEG (clip "mcSeg") and TRES (a 3-frame clip "mcTres"); the flow
// of PROP1 runs the listed tasks, set up by `setup`.
struct SegRoom {
  SegRoom(std::vector<test::TaskSpec> tasks, std::function<void(Friend&)> setup)
      : g([this](Engine& e, GameScene& scene) {
          AddItem(e, "mcSeg", "SEG", "W");
          AddItem(e, "mcTres", "TRES", "W");
          Friend* f = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE", tasks_);
          if (setup_) setup_(*f);
        }),
        tasks_(std::move(tasks)),
        setup_(std::move(setup)) {
    AddSegmentArt(g.player);
    rt::Node* room = g.w.root->ChildByName("mcCuartoPrueba");
    room->AddChild(g.player.CreateClip("SegProp", "mcSeg"));
    room->AddChild(g.player.CreateClip("ThreeFrames", "mcTres"));
    EXPECT_TRUE(g.Load());
    flow = g.Flow("PROP1", test::kMouseItem);
    graph = g.Item("SEG")->mc->ChildByName("mcGraph")->AsClip();
  }
  Task* T(const char* id) { return flow->FindTask(id); }
  bool Ended(const char* id) const { return g.Logged(std::string("---Finaliza la Tarea : ") + id); }

  FlowGame g;
  std::vector<test::TaskSpec> tasks_;
  std::function<void(Friend&)> setup_;
  Friend* flow = nullptr;
  rt::Clip* graph = nullptr;
};

void Play(Friend& f, const char* id, const char* label, const char* wait) {
  Task* t = f.FindTask(id);
  t->ItemName = "SEG";
  t->Label = label;
  t->EditClip().WaitMode = wait;
}

TEST(ClipTasks, AWaitingSegmentEndsOnTheClipsSegmentEnd) {
  SegRoom r({{"SEG", "ITEM", "GOTOANDPLAY", "START"}, {"AFTER", "DUMMY", "", "SEG"}},
            [](Friend& f) { Play(f, "SEG", "Open", "WAIT"); });
  r.g.Tap(r.flow);
  EXPECT_EQ(r.graph->CurrentFrame(), 2);
  EXPECT_EQ(r.graph->GetProp("Task").As<Task>(), r.T("SEG"));
  r.g.Passes(2);
  EXPECT_FALSE(r.Ended("SEG"));
  EXPECT_EQ(r.T("AFTER")->State, 0);
  r.g.Pass();  // the clip enters frame 5: its segment end finishes the task
  EXPECT_TRUE(r.Ended("SEG"));
  EXPECT_EQ(r.graph->CurrentFrame(), 5);
  EXPECT_FALSE(r.graph->IsPlaying());
  r.g.Passes(2);
  EXPECT_EQ(r.T("AFTER")->State, 3);
  EXPECT_EQ(r.graph->CurrentFrame(), 5);
  EXPECT_TRUE(r.g.RunUntilEnded(r.flow) > 0);
  EXPECT_FALSE(r.g.e.MouseBlocked);
}

TEST(ClipTasks, ANoWaitSegmentLetsTheFlowGoOnAndStillStopsOnItsSegmentEnd) {
  SegRoom r({{"SEG", "ITEM", "GOTOANDPLAY", "START"}, {"AFTER", "DUMMY", "", "SEG"}},
            [](Friend& f) { Play(f, "SEG", "Open", "NO_WAIT"); });
  r.g.Tap(r.flow);
  EXPECT_TRUE(r.Ended("SEG"));
  EXPECT_EQ(r.graph->GetProp("Task").As<Task>(), r.T("SEG"));
  r.g.Pass();
  EXPECT_EQ(r.T("AFTER")->State, 3);
  EXPECT_TRUE(r.graph->IsPlaying());
  r.g.Passes(3);
  EXPECT_EQ(r.graph->CurrentFrame(), 5);
  EXPECT_FALSE(r.graph->IsPlaying());
  r.g.Passes(3);
  EXPECT_EQ(r.graph->CurrentFrame(), 5);
}

TEST(ClipTasks, ALateSegmentEndAfterTheFlowEndedOnlyStopsTheClip) {
  SegRoom r({{"SEG", "ITEM", "GOTOANDPLAY", "START"}},
            [](Friend& f) { Play(f, "SEG", "Late", "NO_WAIT"); });
  r.g.Tap(r.flow);
  ASSERT_EQ(r.g.RunUntilEnded(r.flow, 3), 2);
  EXPECT_FALSE(r.g.e.MouseBlocked);
  EXPECT_TRUE(r.graph->IsPlaying());
  int before = static_cast<int>(r.g.w.log.size());
  r.g.Pass();  // frame 9: the segment end of a task whose flow is over
  EXPECT_EQ(r.graph->CurrentFrame(), 9);
  EXPECT_FALSE(r.graph->IsPlaying());
  EXPECT_EQ(r.g.LogIndex("---Finaliza la Tarea : SEG", before), -1);
  EXPECT_EQ(r.flow->State, 0);
  EXPECT_EQ(r.T("SEG")->State, 3);
  EXPECT_FALSE(r.g.e.MouseBlocked);
  EXPECT_EQ(r.g.e.curFlowFriend, nullptr);
  r.g.Passes(2);
  EXPECT_EQ(r.graph->CurrentFrame(), 9);
}

TEST(ClipTasks, AWaitThatCanReachNoSegmentEndFinishesInsteadOfHoldingTheMouse) {
  struct Case {
    const char* name;
    const char* type;
    const char* sub;
    const char* label;
    int passes;  // passes after the tap until the task has finished
    bool warns;
  };
  const std::vector<Case> cases = {
      {"a missing label", "ITEM", "GOTOANDPLAY", "Nada", 0, true},
      {"a stop on a label never waits", "ITEM", "GOTOANDSTOP", "Shut", 0, false},
      {"a plain stop before any segment end", "ITEM", "GOTOANDPLAY", "Stuck", 1, true},
      {"a movie's missing label", "MOVIE", "GOTOANDPLAY", "Nada", 0, true},
      {"a movie's stop on a label", "MOVIE", "GOTOANDSTOP", "Shut", 0, false},
      {"a movie stopped for good", "MOVIE", "STOP", "", 1, true},
  };
  for (const Case& c : cases) {
    SegRoom r({{"SEG", c.type, c.sub, "START"}, {"AFTER", "DUMMY", "", "SEG"}}, [&c](Friend& f) {
      Play(f, "SEG", c.label, "WAIT");
      f.FindTask("SEG")->MovieName = "mcCuartoPrueba.mcSeg.mcGraph";
    });
    r.g.Tap(r.flow);
    r.g.Passes(c.passes);
    EXPECT_TRUE(r.Ended("SEG")) << c.name;
    EXPECT_EQ(r.g.LoggedStart("WARNING: the task SEG "), c.warns) << c.name;
    EXPECT_GT(r.g.RunUntilEnded(r.flow, 10), 0) << c.name;
    EXPECT_EQ(r.T("AFTER")->State, 3) << c.name;
    EXPECT_FALSE(r.g.e.MouseBlocked) << c.name;
  }
}

TEST(ClipTasks, TheTaskLinkIsWrittenAsEachSubtypeNeeds) {
  struct Case {
    const char* item;  // SEG plays its graph; TRES, a 3-frame clip, plays the clip itself
    const char* sub;
    const char* wait;
    bool linksTask;  // else `NullTask`
    int frame;
  };
  const std::vector<Case> cases = {
      {"SEG", "GOTOANDSTOP", "NO_WAIT", false, 12}, {"SEG", "GOTOANDSTOP", "WAIT", false, 12},
      {"SEG", "GOTOANDPLAY", "NO_WAIT", true, 12},  {"SEG", "GOTOANDPLAY", "WAIT", true, 12},
      {"TRES", "GOTOANDSTOP", "NO_WAIT", false, 2}, {"TRES", "GOTOANDSTOP", "WAIT", true, 2},
  };
  for (const Case& c : cases) {
    SegRoom r({{"SEG", "ITEM", c.sub, "START"}}, [&c](Friend& f) {
      Play(f, "SEG", std::string(c.item) == "SEG" ? "Shut" : "Open", c.wait);
      f.FindTask("SEG")->ItemName = c.item;
    });
    r.g.Tap(r.flow);
    rt::Node* clip = r.g.Item(c.item)->mc;
    rt::Node* target = std::string(c.item) == "SEG" ? clip->ChildByName("mcGraph") : clip;
    Task* link = target->GetProp("Task").As<Task>();
    EXPECT_EQ(link, c.linksTask ? r.T("SEG") : r.g.e.NullTask)
        << c.item << " " << c.sub << " " << c.wait;
    EXPECT_EQ(target->AsClip()->CurrentFrame(), c.frame) << c.item << " " << c.sub;
  }
}

TEST(ClipTasks, VisibleReleasesTheBaseOnlyWhenTheVisibilityChanges) {
  struct Case {
    bool shown;
    const char* param;
    bool released;  // hiding leaves the base released and marked for its rescan
  };
  for (Case c :
       std::vector<Case>{{true, "false", true}, {true, "true", false}, {false, "true", false}}) {
    SegRoom r({{"V", "ITEM", "VISIBLE", "START", {}, {}, 0, c.param}},
              [](Friend& f) { f.FindTask("V")->ItemName = "PROP1"; });
    SceneItem* prop = r.g.Item("PROP1");
    prop->mc->Visible = c.shown;
    prop->ReScanBase = false;
    r.g.Tap(r.flow);
    EXPECT_EQ(prop->mc->Visible, std::string(c.param) == "true") << c.shown << c.param;
    EXPECT_EQ(prop->ReScanBase, c.released) << c.shown << c.param;
    EXPECT_EQ(r.T("V")->State, 3);
  }
}

// A movie path written from the main timeline reaches a clip of a room that is not the
// current one; one naming nothing there ends the task without touching any clip.
TEST(ClipTasks, AMovieVisibleWrittenFromTheMainTimelineReachesAnotherRoom) {
  struct Case {
    const char* path;
    bool pictureShown;
  };
  for (Case c : std::vector<Case>{{"Main.Root.mcCuartoOtro.mcFoto", false},
                                  {"Main.Root.mcFoto", true},
                                  {"Main.Root.mcCuartoPrueba.mcFoto", true}}) {
    SegRoom r({{"V", "MOVIE", "VISIBLE", "START", {}, {}, 0, "false"}},
              [&c](Friend& f) { f.FindTask("V")->MovieName = c.path; });
    rt::Node* other = r.g.w.root->AddChild(r.g.player.CreateContainer("mcCuartoOtro"));
    rt::Node* picture = other->AddChild(r.g.player.CreateContainer("mcFoto"));
    r.g.Tap(r.flow);
    EXPECT_EQ(picture->Visible, c.pictureShown) << c.path;
    EXPECT_TRUE(r.Ended("V")) << c.path;
  }
}

TEST(ClipTasks, AMovieTaskLinksItsClipBeforeTheJumpAndAnItemTaskAfterIt) {
  // Both jump onto a frame that carries a segment end. The movie task's link is already
  // there, so it ends inside its own perform step; the item task's link comes after the
  // landing, so it waits for the next segment end.
  SegRoom movie({{"M", "MOVIE", "GOTOANDPLAY", "START"}}, [](Friend& f) {
    Task* t = f.FindTask("M");
    t->MovieName = "mcCuartoPrueba.mcSeg.mcGraph";
    t->Label = "End";
    t->EditClip().WaitMode = "WAIT";
  });
  movie.g.Tap(movie.flow);
  EXPECT_TRUE(movie.Ended("M"));
  EXPECT_EQ(movie.graph->CurrentFrame(), 5);
  EXPECT_FALSE(movie.graph->IsPlaying());
  EXPECT_TRUE(movie.graph->GetProp("Task").IsEmpty());  // the finish empties the link

  SegRoom item({{"SEG", "ITEM", "GOTOANDPLAY", "START"}},
               [](Friend& f) { Play(f, "SEG", "End", "WAIT"); });
  item.g.Tap(item.flow);
  EXPECT_FALSE(item.Ended("SEG"));
  EXPECT_EQ(item.graph->GetProp("Task").As<Task>(), item.T("SEG"));
  item.g.Passes(4);
  EXPECT_TRUE(item.Ended("SEG"));
  EXPECT_EQ(item.graph->CurrentFrame(), 9);
}

// A movie task that does not wait, sent onto a segment end, is ended by it inside its own
// jump; its end frames must still be counted before the next task starts.
TEST(ClipTasks, ASegmentEndReachedByTheJumpKeepsTheTasksEndFrames) {
  SegRoom r({{"M", "MOVIE", "GOTOANDPLAY", "START", {}, {}, 3}, {"AFTER", "DUMMY", "", "M"}},
            [](Friend& f) {
              Task* t = f.FindTask("M");
              t->MovieName = "mcCuartoPrueba.mcSeg.mcGraph";
              t->Label = "End";
            });
  r.g.Tap(r.flow);
  EXPECT_EQ(r.T("M")->State, 4);
  r.g.Passes(2);
  EXPECT_EQ(r.T("AFTER")->State, 0);
  EXPECT_GT(r.g.RunUntilEnded(r.flow, 10), 0);
  EXPECT_EQ(r.T("AFTER")->State, 3);
  EXPECT_GE(r.T("AFTER")->StartFrame - r.T("M")->StartFrame, 4);
}

TEST(ClipTasks, APlayOnABigObjectClipPlaysTheClipItselfAndRewritesTheSubtype) {
  SegRoom r({{"P", "ITEM", "GOTOANDPLAY", "START"}}, [](Friend& f) {
    Task* t = f.FindTask("P");
    t->ItemName = "TRES";
    t->Label = "Open";
  });
  r.g.Tap(r.flow);
  rt::Clip* tres = r.g.Item("TRES")->mc->AsClip();
  EXPECT_EQ(r.T("P")->SubType, "GOTOANDPLAYMC");
  EXPECT_EQ(r.T("P")->Clip().ItemSubType.value_or(""), "GOTOANDPLAY");
  EXPECT_EQ(tres->CurrentFrame(), 2);
  EXPECT_TRUE(tres->IsPlaying());
  EXPECT_EQ(tres->GetProp("Task").As<Task>(), r.T("P"));
}

TEST(ClipTasks, AGraphChangeThatWaitsEndsOnItsGraphsSegmentEnd) {
  SegRoom r(
      {{"G", "ITEM", "CHANGE_GRAPH", "START", {}, {}, 0, "Open"}, {"AFTER", "DUMMY", "", "G"}},
      [](Friend& f) {
        Task* t = f.FindTask("G");
        t->ItemName = "SEG";
        t->EditClip().WaitMode = "WAIT";
        t->EditClip().GraphMode = "PLAY";
      });
  r.g.Tap(r.flow);
  EXPECT_EQ(r.graph->GetProp("Task").As<Task>(), r.T("G"));
  EXPECT_FALSE(r.Ended("G"));
  r.g.Passes(3);
  EXPECT_TRUE(r.Ended("G"));
  EXPECT_TRUE(r.graph->IsPlaying());  // a graph change's segment end does not stop the graph
}

TEST(ClipTasks, AlphaTweensEndOnTheExactValue) {
  struct Case {
    const char* name;
    const char* type;
    const char* sub;
    std::function<void(Task&)> setup;
    std::vector<double> alphas;  // after the tap, then after each pass until finished
  };
  const std::vector<Case> cases = {
      {"item 100 to 0 over 8 frames",
       "ITEM",
       "ALPHA",
       [](Task& t) {
         t.EditTween().AlphaType = "TWEEN";
         t.EditTween().AlphaFrom = 100;
         t.EditTween().AlphaTo = 0;
         t.EditTween().TweenFrames = 8;
       },
       {1, 0.875, 0.75, 0.625, 0.5, 0.375, 0.25, 0.125, 0}},
      {"movie tween by a percent step",
       "MOVIE",
       "ALPHA",
       [](Task& t) {
         t.EditTween().AlphaType = "TWEEN";
         t.DeltaAlpha = 20;
       },
       {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {"movie direct", "MOVIE", "ALPHA_DIRECT", [](Task&) {}, {0.5}},
      {"a step of nothing lands at once",
       "MOVIE",
       "ALPHA_TWEEN",
       [](Task& t) {
         t.EditTween().AlphaFrom = 100;
         t.EditTween().AlphaTo = 30;
       },
       {1, 0.3}},
  };
  for (const Case& c : cases) {
    SegRoom r({{"A", c.type, c.sub, "START", {}, {}, 0, 50}}, [&c](Friend& f) {
      Task* t = f.FindTask("A");
      t->ItemName = "SEG";
      t->MovieName = "mcCuartoPrueba.mcSeg";
      c.setup(*t);
    });
    rt::Node* clip = r.g.Item("SEG")->mc;
    r.g.Tap(r.flow);
    std::vector<double> alphas{clip->Alpha};
    for (int k = 0; k < 20 && !r.Ended("A"); ++k) {
      r.g.Pass();
      alphas.push_back(clip->Alpha);
    }
    ASSERT_EQ(alphas.size(), c.alphas.size()) << c.name;
    for (size_t k = 0; k < alphas.size(); ++k)
      EXPECT_NEAR(alphas[k], c.alphas[k], 1e-9) << c.name << " #" << k;
    EXPECT_EQ(alphas.back(), c.alphas.back()) << c.name << ": exact";
  }
}

TEST(ClipTasks, AResizeDropsTheStepOfASideAlreadyAtItsSize) {
  SegRoom r({{"R", "ITEM", "RESIZE", "START"}}, [](Friend& f) {
    Task* t = f.FindTask("R");
    t->ItemName = "SEG";
    t->EditTween().ResizeFactorX = 1;
    t->EditTween().ResizeFactorY = 2;
    t->EditTween().TweenFrames = 4;
  });
  rt::Node* clip = r.g.Item("SEG")->mc;
  double w = clip->Width(), h = clip->Height();
  r.g.Tap(r.flow);
  EXPECT_EQ(r.T("R")->DeltaX, 0);
  EXPECT_DOUBLE_EQ(clip->Width(), w);
  r.g.Passes(3);
  EXPECT_FALSE(r.Ended("R"));
  EXPECT_DOUBLE_EQ(clip->Height(), h * 1.75);
  r.g.Pass();
  EXPECT_TRUE(r.Ended("R"));
  EXPECT_DOUBLE_EQ(clip->Height(), 2 * h);
  EXPECT_DOUBLE_EQ(clip->Width(), w);
}

TEST(ClipTasks, MissingObjectsAndClipsAreLoggedAndTheFlowGoesOn) {
  SegRoom r({{"A", "ITEM", "GOTOANDPLAY", "START"},
             {"B", "MOVIE", "GOTOANDPLAY", "A"},
             {"AFTER", "DUMMY", "", "B"}},
            [](Friend& f) {
              f.FindTask("A")->ItemName = "NADA";
              f.FindTask("B")->MovieName = "mcNada";
              f.FindTask("B")->EditClip().WaitMode = "WAIT";
            });
  r.g.Tap(r.flow);
  EXPECT_GT(r.g.RunUntilEnded(r.flow, 10), 0);
  EXPECT_TRUE(r.g.LoggedStart("No se encontró el Item:NADA!!!"));
  EXPECT_EQ(r.T("AFTER")->State, 3);
}

}  // namespace
}  // namespace eng
