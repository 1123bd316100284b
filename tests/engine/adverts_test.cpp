// The advert glue with the app shell's wrapper: the time-out on the one-shot timer, late
// adverts, the show and its resume, the autosave pushed back, and the launch frame.
#include "engine/adverts.h"

#include <gtest/gtest.h>

#include "app/ads_manager.h"
#include "app/main_doc.h"
#include "engine/actions.h"
#include "engine/sound.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "tests/engine/play_fixture.h"

namespace eng {
namespace {

using test::PlayGame;

template <class G>
rt::Node* Backdrop(G& g) {
  return g.Root("mcAdBackground");
}

struct Ads : PlayGame {
  Ads() {
    w.root->AddChild(player.CreateClip("Blank", "mcAdBackground"));
    Root("mcAdBackground")->Visible = false;
    w.main.SetRootVar("AdsLibrary", rt::AdExtension::kSelector);
    w.main.SetRootVar("AdsApplicationId", "app");
    w.main.SetRootVar("AdsInterstitialUnitId", "unit");
    app::CreateAdsManager(w.main, e);
  }
  Task* Waiting(const char* type) {
    Task* t = e.Make<Task>(type, type, "", rt::Value(), e.Make<Friend>("WIN"));
    t->State = 1;
    return t;
  }
  // The request task of a room: it waits for the advert to arrive.
  Task* Request() {
    RemoveAction(e, "ADS_RETURNED");
    Task* t = Waiting("REQUEST_AD");
    e.RequestAdTask = t;
    AdsRequestMidRollAd(e);
    return t;
  }
  rt::AdExtension& Extension() { return player.Ads(); }
};

TEST(Adverts, AnAdvertInTimeIsAnnouncedAndFinishesTheRequest) {
  Ads g;
  Task* request = g.Request();
  EXPECT_TRUE(g.e.AdTimer);
  EXPECT_TRUE(g.w.Logged("Se agregan los eventos enterframe para anuncios"));
  g.Frames(20);  // the advert arrives after half a second
  EXPECT_TRUE(HasAction(g.e, "ADS_RETURNED"));
  EXPECT_EQ(request->State, 3);
  EXPECT_EQ(g.e.RequestAdTask, nullptr);
  EXPECT_FALSE(g.e.AdTimer);
  EXPECT_TRUE(g.w.Logged("Se quitan los eventos enterframe de anuncios"));
}

TEST(Adverts, NoAdvertWithinFifteenSecondsFinishesTheRequestWithoutIt) {
  Ads g;
  g.Extension().QueueOutcome({rt::AdFill::Never, 0, 2000});
  Task* request = g.Request();
  g.Frames(14, 1000);
  EXPECT_EQ(request->State, 1);
  g.Frames(2, 1000);
  EXPECT_TRUE(g.w.Logged("Se alcanzó TimerAdcompleteHandler"));
  EXPECT_TRUE(g.e.AdTimedOut);
  EXPECT_EQ(request->State, 3);
  EXPECT_FALSE(HasAction(g.e, "ADS_RETURNED"));
  EXPECT_FALSE(g.e.AdTimer);
}

TEST(Adverts, AnAdvertAfterTheTimeOutIsThrownAway) {
  Ads g;
  g.Extension().QueueOutcome({rt::AdFill::Filled, 20000, 2000});
  Task* request = g.Request();
  g.Frames(16, 1000);
  ASSERT_EQ(request->State, 3);
  g.Frames(6, 1000);  // it arrives at 20 s
  EXPECT_FALSE(HasAction(g.e, "ADS_RETURNED"));
  EXPECT_FALSE(g.Extension().IsReady());
  // The next request starts afresh.
  Task* next = g.Request();
  EXPECT_FALSE(g.e.AdTimedOut);
  g.Frames(20);
  EXPECT_TRUE(HasAction(g.e, "ADS_RETURNED"));
  EXPECT_EQ(next->State, 3);
}

// A request that timed out is over: its advert arriving later, while a newer request
// waits, neither finishes the newer one's task nor lets "ADS_RETURNED" through for it.
TEST(Adverts, ALateAdvertOfAnEndedRequestLeavesTheNewerRequestAlone) {
  Ads g;
  g.Extension().QueueOutcome({rt::AdFill::Filled, 20000, 2000});
  g.Extension().QueueOutcome({rt::AdFill::Filled, 8000, 2000});
  Task* first = g.Request();
  g.Frames(16, 1000);
  ASSERT_EQ(first->State, 3);
  Task* second = g.Request();  // at 16 s; its advert comes at 24 s
  g.Frames(5, 1000);           // the first's arrives at 20 s
  EXPECT_EQ(second->State, 1);
  EXPECT_EQ(g.e.RequestAdTask, second);
  EXPECT_FALSE(HasAction(g.e, "ADS_RETURNED"));
  EXPECT_TRUE(
      g.w.Logged("NativeAdsManager: a report of an advert already let go is ignored: Received"));
  g.Frames(4, 1000);
  EXPECT_EQ(second->State, 3);
  EXPECT_TRUE(HasAction(g.e, "ADS_RETURNED"));
  EXPECT_TRUE(g.Extension().IsReady());
}

// A time-out that comes for a request already answered changes nothing: no failure, no
// resume, and a pause stays as it is.
TEST(Adverts, ATimeOutAfterTheAnswerChangesNothing) {
  Ads g;
  Task* request = g.Request();
  g.Frames(20);
  ASSERT_EQ(request->State, 3);
  g.e.AdShowing = true;
  g.PauseFully();
  CallHook(g.w.main.HandleAdTimeout);
  EXPECT_FALSE(g.e.AdTimedOut);
  EXPECT_FALSE(g.e.BackPressed);
  EXPECT_TRUE(g.Extension().IsReady());
  EXPECT_TRUE(g.w.Logged("NativeAdsManager: a time-out of a request already answered is ignored"));
}

// A game saved while its advert tasks waited comes back with nobody to finish them: after
// the load they finish as after a failed advert, and the advert state is back to none.
TEST(Adverts, AfterALoadTheWaitingAdvertTasksFinishWithoutTheAdvert) {
  Ads g;
  Friend* flow = g.e.Make<Friend>("WIN");
  auto running = [&](const char* type) {
    Task* t = g.e.Make<Task>(type, type, "", rt::Value(), flow);
    flow->Tasks.push_back(t);
    t->State = 1;
    return t;
  };
  Task* request = running("REQUEST_AD");
  Task* show = running("SHOW_AD");
  Task* other = running("DUMMY");
  g.e.curFlowFriend = flow;
  g.e.RequestAdTask = request;
  g.e.AdShowing = true;
  AddAction(g.e, "ADS_RETURNED");
  StartAdTimer(g.e);
  Backdrop(g)->Visible = true;
  SettleAdvertsAfterLoad(g.e);
  EXPECT_EQ(request->State, 3);
  EXPECT_EQ(show->State, 3);  // found in its flow, though no pointer named it
  EXPECT_EQ(other->State, 1);
  EXPECT_FALSE(HasAction(g.e, "ADS_RETURNED"));
  EXPECT_EQ(g.e.RequestAdTask, nullptr);
  EXPECT_EQ(g.e.ShowAdTask, nullptr);
  EXPECT_FALSE(g.e.AdShowing);
  EXPECT_FALSE(g.e.AdTimer);
  EXPECT_FALSE(Backdrop(g)->Visible);
  // A timer end already on its way finds nothing to do.
  g.Frames(20, 1000);
  EXPECT_FALSE(g.w.Logged("Se alcanzó TimerAdcompleteHandler"));
}

TEST(Adverts, ShowingMutesTheGameBehindTheBackdropAndTheDismissResumesIt) {
  Ads g;
  g.Request();
  g.Frames(20);
  auto effect = PlaySound(g.e, "fondo_celda", 1);
  Task* show = g.Waiting("SHOW_AD");
  g.e.ShowAdTask = show;
  g.e.AdShowing = true;
  ASSERT_TRUE(AdsShowMidRollAd(g.e));
  EXPECT_TRUE(g.Root("mcAdBackground")->Visible);
  EXPECT_FALSE(g.player.Sound().IsPlaying(*effect));
  EXPECT_FALSE(g.e.SceneMusicChannel);
  EXPECT_GT(g.w.main.LastAdTime, 0);
  g.Frames(3, 1000);  // dismissed after two seconds
  EXPECT_FALSE(g.Root("mcAdBackground")->Visible);
  EXPECT_EQ(show->State, 3);
  EXPECT_EQ(g.e.ShowAdTask, nullptr);
  EXPECT_FALSE(g.e.AdShowing);
  ASSERT_TRUE(g.e.SceneMusicChannel);
  EXPECT_TRUE(g.player.Sound().IsPlaying(*g.e.SceneMusicChannel));
}

TEST(Adverts, ShowingWithoutAReadyAdvertResumesAtOnce) {
  Ads g;
  Task* show = g.Waiting("SHOW_AD");
  g.e.ShowAdTask = show;
  g.e.AdShowing = true;
  AdsShowMidRollAd(g.e);
  EXPECT_EQ(show->State, 3);
  EXPECT_FALSE(g.e.AdShowing);
  EXPECT_FALSE(g.Root("mcAdBackground")->Visible);
  // Without any wrapper the show cannot even be asked for.
  PlayGame bare;
  EXPECT_FALSE(AdsShowMidRollAd(bare.e));
}

TEST(Adverts, ANearlyDueAutosaveIsPushedBackThirtySeconds) {
  struct Case {
    const char* what;
    bool mobile;
    double secondsSinceSave;
    int frames, savedAt;
    double seconds;
    int savedAfter;
  } cases[] = {
      {"due 5 s ago: 25 s remain", true, 305, 6100, 0, 275, 600},
      {"not yet due", true, 100, 2000, 0, 70, 600},
      {"11 s overdue stays due", true, 311, 6220, 0, 311, 0},
      {"right after a save", true, 0, 1000, 1000, 1, 1000},
      {"25 frames a second off the phone", false, 305, 7625, 0, 275, 750},
  };
  for (const Case& c : cases) {
    PlayGame g;
    g.w.main.IsMobileApp = c.mobile;
    g.e.SecondsSinceSave = c.secondsSinceSave;
    g.e.NewVersion = c.frames;
    g.e.NewVersionSaved = c.savedAt;
    AdsResumeGame(g.e);
    EXPECT_EQ(g.e.SecondsSinceSave, c.seconds) << c.what;
    EXPECT_EQ(g.e.NewVersionSaved, c.savedAfter) << c.what;
  }
}

TEST(Adverts, AGamePausedByTheAdvertOnScreenResumesOnTheNextFrame) {
  Ads g;
  g.e.AdShowing = true;  // the advert sends the app to the background, which pauses it
  g.PauseFully();
  AdsResumeGame(g.e);
  EXPECT_TRUE(g.e.BackPressed);
  g.Frame();
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
  ASSERT_TRUE(g.e.SceneMusicChannel);
}

// A pause the player opens while an advert is only awaited is the player's: a request that
// fails or times out finishes its task and leaves the pause, and its silence, alone.
TEST(Adverts, AFailedRequestLeavesThePlayersPauseAlone) {
  for (rt::AdFill fill : {rt::AdFill::NoFill, rt::AdFill::Never}) {
    Ads g;
    g.Extension().QueueOutcome({fill, 3000, 2000});
    Task* request = g.Request();
    g.PauseFully();
    ASSERT_EQ(g.e.GameState, Engine::GAME_PAUSED);
    g.Frames(20, 1000);  // failed at 3 s, or timed out at 15 s
    EXPECT_EQ(request->State, 3);
    EXPECT_FALSE(g.e.BackPressed);
    EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
    EXPECT_TRUE(g.Panel()->Visible);
    EXPECT_FALSE(g.e.SceneMusicChannel);
  }
}

TEST(Adverts, TheLaunchAdvertPlaysTheTimelineOnAndTouchesNothingElse) {
  Ads g;
  Task* show = g.Waiting("SHOW_AD");
  g.e.ShowAdTask = show;
  g.e.AdShowing = true;
  g.e.NewVersion = 6100;
  g.e.SecondsSinceSave = 305;
  g.w.root->GotoAndStop(1);
  AdsResumeGame(g.e);
  EXPECT_TRUE(g.w.root->IsPlaying());
  EXPECT_FALSE(g.e.AdShowing);
  EXPECT_EQ(show->State, 1);
  EXPECT_EQ(g.e.ShowAdTask, show);
  EXPECT_EQ(g.e.NewVersionSaved, 0);
}

TEST(Adverts, StoppingTheTimerBeforeAnyRequestDoesNothing) {
  PlayGame g;
  StopAdTimer(g.e);
  EXPECT_FALSE(g.e.AdTimer);
  EXPECT_FALSE(g.w.Logged("Se quitan los eventos enterframe de anuncios"));
  StartAdTimer(g.e);
  StartAdTimer(g.e);  // a second request replaces the first timer
  StopAdTimer(g.e);
  g.Frames(20, 1000);
  EXPECT_FALSE(g.w.Logged("Se alcanzó TimerAdcompleteHandler"));
}

}  // namespace
}  // namespace eng
