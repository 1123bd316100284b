/*
 * Runs one interstitial at a time as a small state machine, idle to loading to ready to showing
 * and back, with the player's timers in place of a network. An accepted call changes the state at
 * once and leaves its outcome to Report; when the timer fires, Arrive moves the state and then the
 * listener is told. Init must succeed before a load, and Received must arrive before a show.
 */
#include "runtime/ads.h"

#include "runtime/player.h"

namespace rt {

const char* AdReportName(AdReport r) {
  switch (r) {
    case AdReport::Received:
      return "Received";
    case AdReport::FailedToReceive:
      return "FailedToReceive";
    case AdReport::Presented:
      return "Presented";
    case AdReport::Dismissed:
      return "Dismissed";
    case AdReport::LeftApplication:
      return "LeftApplication";
  }
  return "Unknown";
}

const char* AdExtension::StateName() const {
  switch (state_) {
    case State::Idle:
      return "idle";
    case State::Loading:
      return "loading";
    case State::Ready:
      return "ready";
    case State::Showing:
      return "showing";
  }
  return "idle";
}

bool AdExtension::Init(const std::string& applicationId) {
  calls_.push_back("Init " + applicationId);
  // Only success is remembered: later calls return true without looking at the other flags, while
  // a failed Init can be tried again.
  if (initialized_) return true;
  if (!supported_) {
    player_.Log("WARNING ads: the advertising extension is not supported here");
    return false;
  }
  if (initFails_) {
    player_.Log("WARNING ads: the advertising extension failed to initialise");
    return false;
  }
  initialized_ = true;
  return true;
}

bool AdExtension::LoadInterstitial(const std::string& unitId) {
  calls_.push_back("Load " + unitId);
  if (!initialized_) {
    player_.Log("WARNING ads: load refused before Init");
    return false;
  }
  if (state_ != State::Idle) {
    player_.Log("WARNING ads: load refused, an earlier interstitial is still pending");
    return false;
  }
  if (queued_.empty()) {
    current_ = default_;
  } else {
    current_ = queued_.front();
    queued_.pop_front();
  }
  // Raised before Report copies it; otherwise this load's own answer would look stale to Arrive
  // and the state would stay Loading.
  ++generation_;
  state_ = State::Loading;
  switch (current_.Fill) {
    case AdFill::Filled:
      Report(AdReport::Received, "", current_.DelayMs);
      break;
    case AdFill::NoFill:
      Report(AdReport::FailedToReceive, "No fill", current_.DelayMs);
      break;
    // With no report scheduled, the state stays Loading and refuses further loads until Destroy.
    case AdFill::Never:
      break;
  }
  return true;
}

bool AdExtension::Show() {
  calls_.push_back("Show");
  if (state_ != State::Ready) {
    player_.Log("WARNING ads: show refused, no interstitial is ready");
    return false;
  }
  state_ = State::Showing;
  closing_ = false;
  Report(AdReport::Presented, "", 0);
  return true;
}

void AdExtension::Destroy() {
  calls_.push_back("Destroy");
  state_ = State::Idle;
  // A report scheduled under load 3 now meets 4 in Arrive and changes nothing, though the listener
  // still gets it, marked 3.
  ++generation_;
  closing_ = false;
  dismissTimer_ = 0;
}

void AdExtension::Dismiss() {
  calls_.push_back("Dismiss");
  if (state_ != State::Showing || closing_) return;
  closing_ = true;
  // The player got there first: the automatic close must not report a second time.
  if (dismissTimer_) player_.ClearTimeout(dismissTimer_);
  dismissTimer_ = 0;
  Report(AdReport::Dismissed, "", 0);
}

int AdExtension::Report(AdReport r, std::string reason, double delayMs) {
  std::weak_ptr<int> alive = alive_;
  uint64_t generation = generation_;
  return player_.SetTimeout(delayMs, [this, alive, r, reason = std::move(reason), generation] {
    // Tested before any member is touched, since `this` may be gone by now.
    if (alive.expired()) return;
    // The state moves first, so a listener told of Dismissed for the current advert finds it idle
    // and can load the next at once.
    Arrive(r, generation);
    // A copy, so a listener that replaces itself is not destroyed while it runs.
    ReportFn listener = listener_;
    if (listener)
      listener(r, reason, generation);
    else
      player_.Log(std::string("WARNING ads: report with no listener: ") + AdReportName(r));
  });
}

void AdExtension::Arrive(AdReport r, uint64_t generation) {
  if (generation != generation_) return;  // from an advert the game has destroyed
  switch (r) {
    case AdReport::Received:
      if (state_ == State::Loading) state_ = State::Ready;
      break;
    case AdReport::FailedToReceive:
      if (state_ == State::Loading) state_ = State::Idle;
      break;
    case AdReport::Presented:
      // The automatic close counts from the arrival of Presented, not from Show. If Dismiss came
      // in between, closing_ is set and no second close is scheduled.
      if (state_ == State::Showing && !closing_ && current_.DismissAfterMs >= 0)
        dismissTimer_ = Report(AdReport::Dismissed, "", current_.DismissAfterMs);
      break;
    case AdReport::Dismissed:
      if (state_ == State::Showing) state_ = State::Idle;
      closing_ = false;
      dismissTimer_ = 0;
      break;
    case AdReport::LeftApplication:
      break;
  }
}

}  // namespace rt
