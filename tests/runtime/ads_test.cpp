// The stand-in advertising extension, driven frame by frame through a real player.
#include <gtest/gtest.h>

#include "runtime/player.h"

namespace rt {
namespace {

// Frames of 100 ms: frame n runs with the clock at n * 100 ms.
struct AdRig {
  // The two references below are bound to parts of this player, so it has to be declared first:
  // members are built in declaration order.
  Player player;
  ManualClock& clock;
  AdExtension& ads;
  std::vector<std::string> reports;  // "frame Name" or "frame Name: reason"
  std::vector<std::string> log;
  std::function<void(AdReport)> onReport;  // what the game does on a report

  // Both callbacks capture this, so a rig has to stay at the address where it was built.
  AdRig() : clock(static_cast<ManualClock&>(player.GetClock())), ads(player.Ads()) {
    player.SetLogSink([this](std::string_view m) { log.emplace_back(m); });
    ads.SetListener([this](AdReport r, const std::string& reason, uint64_t) {
      std::string line = std::to_string(player.FrameCount()) + " " + AdReportName(r);
      if (!reason.empty()) line += ": " + reason;
      reports.push_back(line);
      // The line is stored before the game's reaction runs, so a Show made from inside the report
      // cannot put its own entry ahead of the one that caused it.
      if (onReport) onReport(r);
    });
  }
  // A failed Init short-circuits, and no load is then attempted.
  bool Start() { return ads.Init("app") && ads.LoadInterstitial("unit"); }
  // The target is an absolute frame number, not a count of frames to run; a target already reached
  // does nothing. The clock must advance before Step, or frame 1 would run at 0 ms and the
  // expected numbers would shift by one.
  void RunTo(uint64_t frame) {
    while (player.FrameCount() < frame) {
      clock.Advance(100);
      player.Step();
    }
  }
};

// The delay counts from the load call, the dismissal time from the frame that reports Presented. A
// negative dismissal time leaves the advert up until Dismiss is called.
AdOutcome Outcome(AdFill fill, double delayMs, double dismissAfterMs = 2000) {
  return {fill, delayMs, dismissAfterMs};
}

TEST(AdExtension, OutcomesArriveOnTheirFrames) {
  struct Case {
    const char* Name;
    std::vector<AdOutcome> Queue;
    std::function<void(AdRig&)> Script;
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      {"filled, shown, dismissed after its time",
       {Outcome(AdFill::Filled, 250, 2000)},
       [](AdRig& r) {
         ASSERT_TRUE(r.Start());
         // The load is made at 0 ms and due at 250 ms. Frame 2 runs at 200 ms, so frame 3, at 300
         // ms, is the first to see it.
         r.RunTo(3);
         ASSERT_TRUE(r.ads.IsReady());
         ASSERT_TRUE(r.ads.Show());
         EXPECT_TRUE(r.ads.Showing());
         // Show is called after frame 3 and reported in frame 4, at 400 ms; 2000 ms later is 2400
         // ms, frame 24.
         r.RunTo(40);
         EXPECT_FALSE(r.ads.Showing());
         EXPECT_FALSE(r.ads.IsReady());
       },
       {"3 Received", "4 Presented", "24 Dismissed"}},

      {"shown from the received report, dismissed after 350 ms",
       {Outcome(AdFill::Filled, 0, 350)},
       [](AdRig& r) {
         r.onReport = [&r](AdReport rep) {
           if (rep == AdReport::Received) {
             EXPECT_TRUE(r.ads.Show());
           }
         };
         ASSERT_TRUE(r.Start());
         EXPECT_TRUE(r.reports.empty());  // never inside the call, even without delay
         // Presented falls at 200 ms, so the advert ends at 550 ms and is reported in frame 6.
         // Counting from the Show call at 100 ms would give 450 ms and frame 5.
         r.RunTo(20);
       },
       {"1 Received", "2 Presented", "6 Dismissed"}},

      {"no fill, then a new load fills",
       {Outcome(AdFill::NoFill, 500)},
       [](AdRig& r) {
         ASSERT_TRUE(r.Start());
         r.RunTo(5);
         EXPECT_FALSE(r.ads.IsReady());
         // A request that ended without an advert no longer blocks loading. The queue held a
         // single outcome, so this load takes the default one and arrives five frames later.
         ASSERT_TRUE(r.ads.LoadInterstitial("unit"));  // the default outcome: filled
         r.RunTo(20);
         EXPECT_TRUE(r.ads.IsReady());
       },
       {"5 FailedToReceive: No fill", "10 Received"}},

      {"never answers; pending until destroyed",
       {Outcome(AdFill::Never, 500)},
       [](AdRig& r) {
         ASSERT_TRUE(r.Start());
         r.RunTo(300);
         EXPECT_FALSE(r.ads.IsReady());
         // After 30 seconds of frames the request still counts as pending: it has no timeout, and
         // Destroy is what frees the slot.
         EXPECT_FALSE(r.ads.LoadInterstitial("unit"));
         r.ads.Destroy();
         ASSERT_TRUE(r.ads.LoadInterstitial("unit"));
         r.RunTo(310);
       },
       {"305 Received"}},

      {"late: received after the game destroyed it",
       {Outcome(AdFill::Filled, 1500), Outcome(AdFill::Never, 0)},
       [](AdRig& r) {
         ASSERT_TRUE(r.Start());
         r.RunTo(5);
         // Destroy lets go of the advert but does not cancel its report, which is still due at
         // 1500 ms, frame 15.
         r.ads.Destroy();  // the game gave up waiting
         r.RunTo(10);
         // This load takes the Never outcome, so the one Received in the list can come from the
         // first request alone.
         ASSERT_TRUE(r.ads.LoadInterstitial("unit"));  // a new request that never fills
         r.RunTo(20);
         // The old advert still reported, but it is not the new request's advert.
         EXPECT_FALSE(r.ads.IsReady());
         EXPECT_FALSE(r.ads.Show());
         EXPECT_FALSE(r.ads.LoadInterstitial("unit"));
       },
       {"15 Received"}},

      {"waits for the player, who closes it",
       {Outcome(AdFill::Filled, 500, -1)},
       [](AdRig& r) {
         ASSERT_TRUE(r.Start());
         r.RunTo(5);
         ASSERT_TRUE(r.ads.Show());
         r.RunTo(100);
         EXPECT_TRUE(r.ads.Showing());
         // Dismiss is called between frames; its report waits for the next step, frame 101.
         r.ads.Dismiss();
         r.ads.Dismiss();  // a second tap reports nothing more
         r.RunTo(120);
         EXPECT_FALSE(r.ads.Showing());
       },
       {"5 Received", "6 Presented", "101 Dismissed"}},

      {"closed by the player before its time: one dismissal only",
       {Outcome(AdFill::Filled, 500, 2000)},
       [](AdRig& r) {
         ASSERT_TRUE(r.Start());
         r.RunTo(5);
         ASSERT_TRUE(r.ads.Show());
         r.RunTo(10);
         r.ads.Dismiss();
         // The timed end would fall at 600 + 2000 = 2600 ms, frame 26. Running on to frame 60
         // would bring out a second Dismissed if the early close had left the timer alive.
         r.RunTo(60);
       },
       {"5 Received", "6 Presented", "11 Dismissed"}},

      {"closed in the frame it was shown: presented still comes first",
       {Outcome(AdFill::Filled, 500, -1)},
       [](AdRig& r) {
         ASSERT_TRUE(r.Start());
         r.RunTo(5);
         ASSERT_TRUE(r.ads.Show());
         r.ads.Dismiss();
         r.RunTo(60);
       },
       {"5 Received", "6 Presented", "6 Dismissed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    AdRig r;
    // Outcomes are used up by loads in queue order, so they must be in place before the script
    // makes its first load.
    for (const AdOutcome& o : c.Queue) r.ads.QueueOutcome(o);
    // A failed ASSERT inside the script leaves the lambda, not the test, so the reports are still
    // compared and the remaining cases still run.
    c.Script(r);
    EXPECT_EQ(r.reports, c.Expected);
  }
}

TEST(AdExtension, LoadIsRefusedUntilTheEarlierAdvertIsGone) {
  AdRig r;
  EXPECT_FALSE(r.ads.LoadInterstitial("unit"));  // before Init
  ASSERT_TRUE(r.ads.Init("app"));
  EXPECT_TRUE(r.ads.Init("app"));  // once is enough; again is harmless
  ASSERT_TRUE(r.ads.LoadInterstitial("unit"));
  EXPECT_FALSE(r.ads.LoadInterstitial("unit"));  // pending
  EXPECT_FALSE(r.ads.Show());                    // not ready yet
  r.RunTo(5);
  ASSERT_TRUE(r.ads.IsReady());
  EXPECT_FALSE(r.ads.LoadInterstitial("unit"));  // ready
  ASSERT_TRUE(r.ads.Show());
  EXPECT_FALSE(r.ads.Show());
  EXPECT_FALSE(r.ads.LoadInterstitial("unit"));  // on screen
  r.ads.Destroy();
  EXPECT_TRUE(r.ads.LoadInterstitial("unit"));
  // Calls are recorded when made, whether accepted or not: the first entry is the load refused
  // before Init.
  EXPECT_EQ(r.ads.Calls(),
            (std::vector<std::string>{"Load unit", "Init app", "Init app", "Load unit", "Load unit",
                                      "Show", "Load unit", "Show", "Show", "Load unit", "Destroy",
                                      "Load unit"}));
  EXPECT_FALSE(r.log.empty());  // refusals say why
}

// Each report names the advert it belongs to; a load and a destroy each start a new one.
TEST(AdExtension, ReportsNameTheirAdvertAndTheStateIsReadable) {
  AdRig r;
  std::vector<uint64_t> loads;
  r.ads.SetListener(
      [&loads](AdReport, const std::string&, uint64_t load) { loads.push_back(load); });
  EXPECT_EQ(std::string(r.ads.StateName()), "idle");
  ASSERT_TRUE(r.Start());
  // The number is read after the load call, because the load itself starts a new one.
  const uint64_t first = r.ads.CurrentLoad();
  EXPECT_EQ(std::string(r.ads.StateName()), "loading");
  r.ads.Destroy();  // let go before it arrives
  EXPECT_NE(r.ads.CurrentLoad(), first);
  ASSERT_TRUE(r.ads.LoadInterstitial("unit"));
  const uint64_t second = r.ads.CurrentLoad();
  r.RunTo(10);
  // Both loads were made at 0 ms and both report by frame 10. The destroyed one arrives under its
  // old number, which is how a listener can tell it from the current advert.
  EXPECT_EQ(loads, (std::vector<uint64_t>{first, second}));
  EXPECT_EQ(std::string(r.ads.StateName()), "ready");
  ASSERT_TRUE(r.ads.Show());
  EXPECT_EQ(std::string(r.ads.StateName()), "showing");
  r.RunTo(40);
  // The second number appears three times, for Received, Presented and Dismissed.
  EXPECT_EQ(loads, (std::vector<uint64_t>{first, second, second, second}));
  EXPECT_EQ(std::string(r.ads.StateName()), "idle");
}

TEST(AdExtension, InitFailsWhenBrokenOrUnsupported) {
  for (bool unsupported : {false, true}) {
    SCOPED_TRACE(unsupported ? "unsupported" : "init fails");
    AdRig r;
    if (unsupported)
      r.ads.SetSupported(false);
    else
      r.ads.SetInitFails(true);
    EXPECT_FALSE(r.ads.Init("app"));
    EXPECT_FALSE(r.ads.Initialized());
    EXPECT_FALSE(r.ads.LoadInterstitial("unit"));
    // Fifty frames leave room for a late report, had the refused load started a request after all.
    r.RunTo(50);
    EXPECT_TRUE(r.reports.empty());
    EXPECT_EQ(r.ads.Calls(), (std::vector<std::string>{"Init app", "Load unit"}));
  }
}

}  // namespace
}  // namespace rt
