// `Finish` called from outside: the late segment ends of clips and the mouse profile.
#include <gtest/gtest.h>

#include "flow/keywords.h"
#include "tests/flow/flow_fixture.h"

namespace eng {
namespace {

using test::FlowGame;

// SEG hangs from R and AFTER hangs from SEG, so AFTER's state tells whether a call of `Finish` on
// SEG released its children.
struct Segments {
  FlowGame g{[](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                      {{"R", "DATA", "", "START"},
                       {"SEG", "ITEM", "GOTOANDPLAY", "R"},
                       {"AFTER", "DUMMY", "", "SEG"}});
  }};
  Friend* f = nullptr;
  Task* seg = nullptr;
  rt::Clip* clip = nullptr;

  Segments() {
    EXPECT_TRUE(g.Load());
    f = g.Flow("PROP1", test::kMouseItem);
    seg = f->FindTask("SEG");
    test::AddSymbol(g.player, "Segment", 6);
    rt::Node* n = g.w.root->AddChild(g.player.CreateClip("Segment", "mcSegment"));
    clip = n->AsClip();
    // The clip is made after the load, so the task is tied to it by hand, through both of its
    // target fields.
    seg->mcTarget = seg->AniMovieTarget = n;
  }
  // Sets the clip's own playing state and the separate "IsPlaying" property, since a late segment
  // end has to clear both.
  void Play() {
    clip->Play();
    clip->SetProp("IsPlaying", true);
  }
};

TEST(TaskLifecycle, ALateSegmentEndOfAFinishedNoWaitTaskOnlyStopsTheClip) {
  Segments s;
  s.g.Tap(s.f);
  s.seg->Perform(s.g.e);  // the clip task's own steps come with the clip tasks
  ASSERT_EQ(s.seg->State, 3);
  s.Play();
  // The log may already hold SEG's finishing line from its real end. Searching from this size on
  // means that -1 proves `Finish` did not write it a second time.
  int before = static_cast<int>(s.g.w.log.size());
  s.seg->Finish(s.g.e);
  EXPECT_FALSE(s.clip->IsPlaying());
  EXPECT_FALSE(s.clip->GetProp("IsPlaying").AsBool());
  EXPECT_EQ(s.seg->State, 3);
  EXPECT_EQ(s.g.LogIndex("---Finaliza la Tarea : SEG", before), -1);
}

TEST(TaskLifecycle, ASegmentEndOfAnEarlierRunStopsTheClipAndReleasesNothing) {
  Segments s;
  s.g.Tap(s.f);
  s.seg->Perform(s.g.e);
  // Stopping and tapping again puts SEG back to state 0, although the clip still plays the segment
  // of the earlier run.
  StopAllTasks(s.g.e, s.f);
  s.g.Tap(s.f);  // SEG waits again in the new run
  s.Play();
  s.seg->Finish(s.g.e);
  EXPECT_FALSE(s.clip->IsPlaying());
  EXPECT_EQ(s.seg->State, 0);
  // One pass gives AFTER its chance to run; it would reach state 3 here if the stale end had
  // released it.
  s.g.Pass();
  EXPECT_EQ(s.f->FindTask("AFTER")->State, 0);
}

TEST(TaskLifecycle, TheMouseProfileAppliesWhenTheTaskCountsAsFinished) {
  FlowGame g([](Engine& e, GameScene& scene) {
    Friend* f = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                                  {{"R", "DATA", "", "START"},
                                   {"FREE", "DUMMY", "", ""},
                                   {"KEEP", "DUMMY", "", ""},
                                   {"LATE", "DUMMY", "", "", {}, {}, 1}});
    f->FindTask("FREE")->UnblockMouseAtEnd = true;
    f->FindTask("KEEP")->UnblockMouseAtEnd = true;
    f->FindTask("KEEP")->KeepMouseAtEnd = false;  // set to anything: the profile is kept
    f->FindTask("LATE")->UnblockMouseAtEnd = true;
  });
  ASSERT_TRUE(g.Load());
  Friend* f = g.Flow("PROP1", test::kMouseItem);
  g.Tap(f);
  ASSERT_TRUE(g.e.MouseBlocked);
  f->LaunchTask(g.e, "KEEP");
  EXPECT_TRUE(g.e.MouseBlocked);
  f->LaunchTask(g.e, "LATE");
  EXPECT_TRUE(g.e.MouseBlocked);  // still counting its end frame
  g.Passes(2);
  EXPECT_FALSE(g.e.MouseBlocked);
  // LATE has just lifted the block, so it is set again; without this the check after FREE would
  // pass even if FREE did nothing.
  g.e.MouseBlocked = true;
  f->LaunchTask(g.e, "FREE");
  EXPECT_FALSE(g.e.MouseBlocked);
}

}  // namespace
}  // namespace eng
