// Advert, share, score, pool and test-mode tasks: the advert pattern of a won room with the
// stand-in advert extension (request, decision on "ADS_RETURNED", show), and the share
// panel that this game never offers.
#include <gtest/gtest.h>

#include "app/ads_manager.h"
#include "app/main_doc.h"
#include "engine/actions.h"
#include "engine/utils.h"
#include "runtime/ads.h"
#include "tests/flow/flow_fixture.h"
#include "ui/phrases.h"

namespace eng {
namespace {

using test::FlowGame;

// A won room's advert pattern on the prop "PROP1": ask for an advert, show it only when
// it came ("SHOW"), else go on without it ("SIN").
struct AdRoom {
  FlowGame g{[](Engine& e, GameScene& scene) {
    Friend* f = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                                  {{"R", "REQUEST_AD", "", "START"},
                                   {"D", "CONDITIONAL", "", "R"},
                                   {"SHOW", "SHOW_AD", "", ""},
                                   {"SIN", "DUMMY", "", ""}});
    AddCondition(e, f->FindTask("D"), "HAVE@ADS_RETURNED", "SHOW");
    AddCondition(e, f->FindTask("D"), "ELSE", "SIN");
  }};
  Friend* flow = nullptr;

  explicit AdRoom(bool ads = true) {
    g.w.root->AddChild(g.player.CreateClip("Blank", "mcAdBackground"));
    EXPECT_TRUE(g.Load());
    g.w.main.ShowAds = ads;
    g.w.main.SetRootVar("AdsLibrary", rt::AdExtension::kSelector);
    g.w.main.SetRootVar("AdsApplicationId", "app");
    g.w.main.SetRootVar("AdsInterstitialUnitId", "unit");
    app::CreateAdsManager(g.w.main, g.e);
    flow = g.Flow("PROP1", test::kMouseItem);
  }
  Task* T(const char* id) { return flow->FindTask(id); }
  rt::AdExtension& Extension() { return g.player.Ads(); }
  void Frame(double ms) {
    static_cast<rt::ManualClock&>(g.player.GetClock()).Advance(ms);
    g.Pass();
  }
  // Frames of `ms` until the task has finished; the milliseconds that took, or -1.
  double MsUntilFinished(Task* t, double ms, int max) {
    for (int k = 1; k <= max; ++k) {
      Frame(ms);
      if (t->State == 3) return k * ms;
    }
    return -1;
  }
};

TEST(AdvertTasks, WithAdvertsOffTheRoomGoesOnAtOnceWithoutShowing) {
  AdRoom a(false);
  AddAction(a.g.e, "ADS_RETURNED");  // left from an earlier room
  a.g.Tap(a.flow);
  EXPECT_EQ(a.T("R")->State, 3);
  EXPECT_FALSE(HasAction(a.g.e, "ADS_RETURNED"));
  EXPECT_EQ(a.g.e.RequestAdTask, nullptr);
  EXPECT_TRUE(a.g.Logged("Empieza la tarea: PerformRequestAd"));
  a.g.Pass();
  EXPECT_EQ(a.T("SIN")->State, 3);
  EXPECT_EQ(a.T("SHOW")->State, 0);
  EXPECT_TRUE(a.Extension().Calls().empty());

  // A show asked for all the same finishes at once.
  a.flow->LaunchTask(a.g.e, "SHOW");
  EXPECT_EQ(a.T("SHOW")->State, 3);
  EXPECT_FALSE(a.g.e.AdShowing);
  EXPECT_TRUE(a.g.Logged("Anuncio no mostrado porque no ShowAds=false"));
}

TEST(AdvertTasks, TheRequestWaitsForTheAdvertItsFailureOrItsTimeOut) {
  struct Case {
    const char* Name;
    rt::AdOutcome Outcome;
    double FrameMs;
    double AnsweredAfterMs;
    bool Returned;
  } cases[] = {
      {"received", {rt::AdFill::Filled, 500, 2000}, 40, 520, true},
      {"no fill", {rt::AdFill::NoFill, 1000, 2000}, 40, 1000, false},
      {"never answered", {rt::AdFill::Never, 0, 2000}, 1000, 15000, false},
  };
  for (const Case& c : cases) {
    AdRoom a;
    a.Extension().QueueOutcome(c.Outcome);
    AddAction(a.g.e, "ADS_RETURNED");  // a second request asks afresh
    a.g.Tap(a.flow);
    Task* r = a.T("R");
    EXPECT_FALSE(HasAction(a.g.e, "ADS_RETURNED")) << c.Name;
    EXPECT_EQ(r->State, 1) << c.Name;
    EXPECT_EQ(a.g.e.RequestAdTask, r) << c.Name;
    EXPECT_EQ(a.MsUntilFinished(r, c.FrameMs, 40), c.AnsweredAfterMs) << c.Name;
    EXPECT_EQ(HasAction(a.g.e, "ADS_RETURNED"), c.Returned) << c.Name;
    EXPECT_EQ(a.g.e.RequestAdTask, nullptr) << c.Name;
    a.g.Pass();
    EXPECT_EQ(a.T("SHOW")->State == 1, c.Returned) << c.Name;
    EXPECT_EQ(a.T("SIN")->State == 3, !c.Returned) << c.Name;
  }
}

TEST(AdvertTasks, AShownAdvertHoldsTheFlowUntilItIsClosed) {
  AdRoom a;
  a.g.Tap(a.flow);
  a.MsUntilFinished(a.T("R"), 40, 20);
  a.g.Pass();
  Task* show = a.T("SHOW");
  ASSERT_EQ(show->State, 1);
  EXPECT_TRUE(a.g.Logged("Empieza la tarea: PerformShowAd"));
  EXPECT_TRUE(a.g.e.AdShowing);
  EXPECT_EQ(a.g.e.ShowAdTask, show);
  EXPECT_TRUE(a.g.e.RootChild("mcAdBackground")->Visible);
  EXPECT_EQ(a.g.e.curFlowFriend, a.flow);
  EXPECT_GE(a.MsUntilFinished(show, 200, 20), 2000);  // dismissed two seconds after
  EXPECT_FALSE(a.g.e.AdShowing);
  EXPECT_EQ(a.g.e.ShowAdTask, nullptr);
  EXPECT_FALSE(a.g.e.RootChild("mcAdBackground")->Visible);
  EXPECT_GT(a.g.RunUntilEnded(a.flow), 0);
}

TEST(ShareTask, WithoutSharingItFinishesAtOnceAndShowsNothing) {
  FlowGame g([](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                      {{"F", "FACEBOOK_SHARE", "", "START"}, {"N", "DUMMY", "", "F"}});
  });
  ASSERT_TRUE(g.Load());
  AddAction(g.e, "PLAYER_SHARED_GAME");
  // An autosave due now waits a minute after the panel, on the clock the frames keep.
  g.e.SecondsSinceSave = g.e.SecondsAutoSave;
  g.e.NewVersionSaved = 0;
  const int fps = g.e.TheMain.IsMobileApp ? 20 : 25;
  g.e.NewVersion = g.e.SecondsAutoSave * fps;
  Friend* flow = g.Flow("PROP1", test::kMouseItem);
  g.Tap(flow);
  EXPECT_EQ(flow->FindTask("F")->State, 3);
  EXPECT_EQ(g.e.NewVersionSaved, 60 * fps);
  EXPECT_FALSE(g.e.RootChild("mcFacebookShare")->Visible);
  EXPECT_EQ(g.e.FacebookShareTask, nullptr);
  EXPECT_TRUE(HasAction(g.e, "PLAYER_SHARED_GAME"));
  g.Pass();
  EXPECT_EQ(flow->FindTask("N")->State, 3);
}

TEST(SmallAppTasks, ScorePoolAndTestModeSetTheirSwitchesAndFinish) {
  FlowGame g([](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE",
                      {{"STOP", "SCORE_TIMER", "STOP", ""},
                       {"START", "SCORE_TIMER", "START", ""},
                       {"POOL_ON", "POOL", "STATE", "", {}, {}, 0, true},
                       {"COUNT_ON", "POOL", "COUNTER_STATE", "", {}, {}, 0, true},
                       {"MAP", "TEST_MODE", "", "", {}, {}, 0, true},
                       {"R", "DUMMY", "", "START"}});
  });
  ASSERT_TRUE(g.Load());
  Friend* flow = g.Flow("PROP1", test::kMouseItem);
  g.Tap(flow);
  auto run = [&](const char* id) {
    flow->LaunchTask(g.e, id);
    EXPECT_EQ(flow->FindTask(id)->State, 3) << id;
  };
  run("STOP");
  EXPECT_FALSE(g.e.ProcessScoreTimer);
  run("START");
  EXPECT_TRUE(g.e.ProcessScoreTimer);
  ASSERT_NE(g.e.FailedDropCounter, nullptr);
  g.e.FailedDropCounter->nFailedDrops = 4;
  run("POOL_ON");
  EXPECT_TRUE(g.e.PoolState);
  EXPECT_EQ(g.e.FailedDropCounter->nFailedDrops, 0);  // every pool task starts the count anew
  run("COUNT_ON");
  EXPECT_TRUE(g.e.PoolCounterState);
  run("MAP");
  EXPECT_TRUE(MapViewOn(g.e));
}

}  // namespace
}  // namespace eng
