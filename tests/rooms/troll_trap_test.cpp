// The two seconds behind the troll: the countdown that the troll room's trick starts shows two
// seconds at its first test, one at its 26th and goes at its 52nd, queuing the catch; a pause
// holds it where it is until the start comes again; the stop drops a catch queued and not yet
// begun, and the release tapped during the countdown stops it so that the catch never runs.
// Without its display the countdown is named in one warning and still fires.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "runtime/text.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/app/app_fixture.h"
#include "tools/script/app_readers.h"

namespace rooms {
namespace {

using app::test::AppRun;

constexpr const char* kCatch = "DELAY_ATRAPA_TROLL";

// A game started behind the troll, as the scripted player's `start CUARTO_POSTERIOR_TROLL`
// starts it: its test start run, no flow left.
struct Behind {
  AppRun run;
  eng::Engine* e = nullptr;

  // `change` edits the art before the launch.
  bool Start(const std::function<void(AppRun&)>& change = {}) {
    if (change) change(run);
    rt::ApplyStartScene(*run.app, "CUARTO_POSTERIOR_TROLL");
    run.Launch();
    if (!run.launched) return false;
    rt::EnterStartScene(*run.app);
    e = &run.app->Engine;
    if (!run.Playing()) return false;
    return run.RunUntil([this] { return Calm(); }, 400) && e->curScene &&
           e->curScene->Name == "CUARTO_POSTERIOR_TROLL";
  }
  bool Calm() const { return !e->curFlowFriend && !e->FriendToLunch; }
  eng::Task* Timer() {
    eng::SceneItem* holder = eng::FindItem(*e, "DELAY_CUARTO_POSTERIOR_TROLL");
    eng::Friend* flow = holder ? eng::FindFriend(*holder, "TIMER_TROLL") : nullptr;
    return flow ? flow->EventTask : nullptr;
  }
  // The trick's hand-off as far as the countdown goes: its start and the countdown phase.
  void Lure() {
    eng::AddAction(*e, "ACTIVA_TIMER_TROLL");
    eng::AddAction(*e, "TIEMPO_TROLL");
  }
  // Frames until the countdown has taken its start: the frame of its first test.
  bool ToFirstTest() {
    eng::Task* timer = Timer();
    return timer && run.RunUntil([timer] { return timer->TimerState == "E"; }, 5);
  }
  // What the player sees of the countdown: its text, or "" while it is hidden.
  std::string Shown() {
    eng::Task* timer = Timer();
    rt::Node* display = timer ? timer->Event().mcTimer : nullptr;
    if (!display || !display->Visible) return "";
    rt::Node* field = display->ChildByName("txtTimer");
    return field && field->AsText() ? field->AsText()->Text() : "?";
  }
  bool CatchQueued() const { return e->FriendToLunch && e->FriendToLunch->Name == kCatch; }
  bool CatchRuns() const { return e->curFlowFriend && e->curFlowFriend->Name == kCatch; }
};

TEST(TrollTrap, TheCountdownShowsTwoSecondsThenOneAndFiresAtItsFiftySecondTest) {
  Behind room;
  ASSERT_TRUE(room.Start());
  room.Lure();
  ASSERT_TRUE(room.ToFirstTest());
  // The start is taken in, never stored.
  EXPECT_FALSE(eng::HasAction(*room.e, "ACTIVA_TIMER_TROLL"));
  EXPECT_EQ(room.Shown(), "00:02");
  room.run.Frames(24);  // the 25th test
  EXPECT_EQ(room.Shown(), "00:02");
  room.run.Frame();  // the 26th
  EXPECT_EQ(room.Shown(), "00:01");
  room.run.Frames(25);  // the 51st
  EXPECT_EQ(room.Shown(), "00:01");
  EXPECT_FALSE(room.CatchQueued() || room.CatchRuns());
  room.run.Frame();  // the 52nd
  EXPECT_EQ(room.Shown(), "");
  EXPECT_TRUE(room.CatchQueued() || room.CatchRuns());
  ASSERT_TRUE(room.run.RunUntil([&room] { return room.CatchRuns(); }, 5));
  EXPECT_TRUE(eng::HasAction(*room.e, "PIERDE_TROLL_3"));
}

TEST(TrollTrap, APauseHoldsTheCountdownUntilItsStartComesAgain) {
  Behind room;
  ASSERT_TRUE(room.Start());
  room.Lure();
  ASSERT_TRUE(room.ToFirstTest());
  eng::Task& timer = *room.Timer();
  room.run.Frames(29);  // the 30th test: one second left, four frames into it
  ASSERT_EQ(room.Shown(), "00:01");
  const int counter = timer.TimerCounter, frame = timer.TimerFrameCounter;
  eng::AddAction(*room.e, "PAUSA_TIMER_TROLL");
  room.run.Frame();
  EXPECT_FALSE(eng::HasAction(*room.e, "PAUSA_TIMER_TROLL"));
  EXPECT_EQ(timer.TimerState, "P");
  room.run.Frames(200);
  EXPECT_EQ(timer.TimerCounter, counter);
  EXPECT_EQ(timer.TimerFrameCounter, frame);
  EXPECT_EQ(room.Shown(), "00:01");
  EXPECT_FALSE(room.CatchQueued() || room.CatchRuns());
  // Started again, it goes on from where it stood: the rest of the 52 tests.
  eng::AddAction(*room.e, "ACTIVA_TIMER_TROLL");
  room.run.Frame();
  EXPECT_EQ(timer.TimerState, "E");
  EXPECT_EQ(timer.TimerCounter, counter);
  int frames = 1;
  ASSERT_TRUE(room.run.RunUntil(
      [&] {
        if (room.Shown().empty()) return true;
        ++frames;
        return false;
      },
      60));
  EXPECT_EQ(frames, 52 - 30);
}

TEST(TrollTrap, TheStopDropsACatchQueuedAndNotBegun) {
  Behind room;
  ASSERT_TRUE(room.Start());
  room.Lure();
  ASSERT_TRUE(room.ToFirstTest());
  ASSERT_TRUE(room.run.RunUntil([&room] { return room.CatchQueued() || room.CatchRuns(); }, 60));
  ASSERT_TRUE(room.CatchQueued()) << "the catch began in the frame that queued it";
  ASSERT_FALSE(room.CatchRuns());
  eng::AddAction(*room.e, "DESACTIVA_TIMER_TROLL");
  EXPECT_FALSE(room.CatchQueued());
  room.run.Frames(100);
  EXPECT_FALSE(room.CatchRuns());
  EXPECT_FALSE(eng::HasAction(*room.e, "PIERDE_TROLL_3"));
  EXPECT_FALSE(eng::HasAction(*room.e, "DESACTIVA_TIMER_TROLL"));
  // Stopped, it is ready for the next trick: two seconds again.
  room.Lure();
  ASSERT_TRUE(room.ToFirstTest());
  EXPECT_EQ(room.Shown(), "00:02");
}

TEST(TrollTrap, TheReleaseDuringTheCountdownStopsItAndTheCatchNeverRuns) {
  Behind room;
  ASSERT_TRUE(room.Start());
  room.Lure();
  ASSERT_TRUE(room.ToFirstTest());
  room.run.Frames(40);
  eng::SceneItem* release = eng::FindItem(*room.e, "AUX_SUELTA_SOGA");
  ASSERT_NE(release, nullptr);
  ASSERT_NE(release->MouseFriend, nullptr);
  eng::StartFlow(*room.e, release->MouseFriend);
  // The launcher starts its children in the instant of the tap.
  EXPECT_EQ(room.Shown(), "");
  EXPECT_EQ(room.Timer()->TimerState, "S");
  EXPECT_FALSE(release->mc->Visible);
  ASSERT_TRUE(
      room.run.RunUntil([&room] { return eng::HasAction(*room.e, "DERROTO_TROLL"); }, 3000));
  room.run.Frames(100);
  EXPECT_FALSE(eng::HasAction(*room.e, "PIERDE_TROLL_3"));
  EXPECT_FALSE(room.CatchQueued() || room.CatchRuns());
}

TEST(TrollTrap, WithoutItsDisplayTheCountdownIsNamedOnceAndStillFires) {
  Behind room;
  ASSERT_TRUE(room.Start([](AppRun& run) { run.DropFromMain({"mcTimer"}); }));
  EXPECT_EQ(room.run.Count("WARNING: the timer TIMER_TASK of TIMER_TROLL has no display"), 1);
  room.Lure();
  ASSERT_TRUE(room.ToFirstTest());
  ASSERT_TRUE(room.run.RunUntil([&room] { return room.CatchRuns(); }, 60));
  EXPECT_TRUE(eng::HasAction(*room.e, "PIERDE_TROLL_3"));
}

}  // namespace
}  // namespace rooms
