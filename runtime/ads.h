// Stand-in for the phone advertising extension: interstitials with scripted outcomes.
// Reports always arrive on a later frame, never inside the call that caused them. Like a
// real network, a destroy does not take back a report already on its way: a late advert
// still reports that it was received, and the game must drop it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class Player;

enum class AdReport { Received, FailedToReceive, Presented, Dismissed, LeftApplication };
const char* AdReportName(AdReport r);

enum class AdFill {
  Filled,  // received after DelayMs
  NoFill,  // failed to receive after DelayMs
  Never,   // no answer at all
};

struct AdOutcome {
  AdFill Fill = AdFill::Filled;
  double DelayMs = 500;
  // After a show: dismissed after this many ms; negative waits for the player (a tap on
  // the placeholder in the window build, Dismiss() in tests).
  double DismissAfterMs = 2000;
};

class AdExtension {
 public:
  // The word by which the app's settings select this extension.
  static constexpr const char* kSelector = "standin";

  explicit AdExtension(Player& player) : player_(player) {}

  void SetSupported(bool s) { supported_ = s; }
  bool Supported() const { return supported_; }
  bool Init(const std::string& applicationId);
  bool Initialized() const { return initialized_; }
  // Refused (false) before Init, while an earlier interstitial is loading, and while one
  // is ready or on screen (the game destroys it first).
  bool LoadInterstitial(const std::string& unitId);
  bool IsReady() const { return state_ == State::Ready; }
  // Only when ready: Presented on the next frame, Dismissed DismissAfterMs after that.
  bool Show();
  // Back to idle; reports already on their way still arrive.
  void Destroy();
  bool Showing() const { return state_ == State::Showing; }
  // "idle", "loading", "ready" or "showing".
  const char* StateName() const;
  // The advert that the extension holds now: a new number with every load and destroy.
  // Each report names the advert it belongs to, so one from an advert let go of can be
  // told from the current one's.
  uint64_t CurrentLoad() const { return generation_; }
  // The player closes the advert on screen: Dismissed on the next frame.
  void Dismiss();

  using ReportFn = std::function<void(AdReport, const std::string& reason, uint64_t load)>;
  void SetListener(ReportFn fn) { listener_ = std::move(fn); }

  // Outcomes are taken in order, one per load; when none is queued, Default is used.
  void QueueOutcome(AdOutcome o) { queued_.push_back(o); }
  void SetDefaultOutcome(AdOutcome o) { default_ = o; }
  const AdOutcome& DefaultOutcome() const { return default_; }
  void SetInitFails(bool f) { initFails_ = f; }

  // What the game asked for, in order ("Init app", "Load unit", "Show", "Destroy",
  // "Dismiss"), refused calls included.
  const std::vector<std::string>& Calls() const { return calls_; }

 private:
  enum class State { Idle, Loading, Ready, Showing };
  // Schedules a report on the player's timers; returns the timer.
  int Report(AdReport r, std::string reason, double delayMs);
  // What a report does to the advert when it arrives, before the listener hears it.
  void Arrive(AdReport r, uint64_t generation);

  Player& player_;
  bool supported_ = true, initialized_ = false, initFails_ = false;
  State state_ = State::Idle;
  // Counts loads and destroys, so that a report from an advert the game has let go of
  // still reaches the listener but no longer moves the state of the current one.
  uint64_t generation_ = 0;
  bool closing_ = false;  // a Dismissed report is on its way
  int dismissTimer_ = 0;  // the automatic close after a show, while pending
  std::deque<AdOutcome> queued_;
  AdOutcome default_;
  AdOutcome current_;
  ReportFn listener_;
  std::vector<std::string> calls_;
  // Scheduled reports hold this weakly: one that outlives the extension does nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace rt
