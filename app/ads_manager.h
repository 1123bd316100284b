// The advert wrapper: the app's one user of the advertising extension. It loads and shows
// interstitials for the launch advert and for the engine's mid-roll requests, and hands
// every outcome back to the launch frame or to the engine. It draws nothing, so it is a
// plain object the document keeps, not a display object.
//
// Each request is followed by the advert the extension loaded for it: a report or a
// time-out that belongs to a request already ended (a late arrival, a second dismissal)
// only lets its advert go, and never finishes a newer request's task, resumes the game a
// second time or toggles a pause.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/ads.h"

namespace eng {
struct Engine;
}

namespace app {

struct Main;

class NativeAdsManager {
 public:
  NativeAdsManager(Main& main, eng::Engine& engine);
  ~NativeAdsManager();
  NativeAdsManager(const NativeAdsManager&) = delete;
  NativeAdsManager& operator=(const NativeAdsManager&) = delete;

  bool Initialized = false;
  bool BannerVisible = true;

  // Initialises the extension once; on a failure adverts are switched off.
  void Init();
  void RequestPreRollInterstitial();
  void RequestMidRollInterstitial();
  // Shows the preloaded interstitial (behind the backdrop outside the launch frame).
  void ShowAd();
  // The engine's time-out came before the advert.
  void HandleAdTimeout();

 private:
  enum class Phase { Idle, Loading, Received, Showing };
  void PreloadInterstitial();
  void showPendingInterstitial();
  void OnReport(rt::AdReport report, const std::string& reason, uint64_t load);
  // A report of an advert this wrapper no longer follows.
  void Stale(rt::AdReport report);
  void log(std::string_view message);
  rt::AdExtension& Extension();

  Main& main_;
  eng::Engine& engine_;
  Phase phase_ = Phase::Idle;
  uint64_t load_ = 0;  // the extension's advert of the request in hand
};

// Advert operations of the document object. `CreateAdsManager` makes the wrapper (in the
// phone app only, and only for the supported extension) and connects the engine's advert
// hooks to it.
void CreateAdsManager(Main& main, eng::Engine& engine);
void AdsInit(Main& main);
void AdsRequestPreloaderAd(Main& main);
void AdsHandleAdsError(Main& main, eng::Engine& engine);
// On the launch frame: the launch phase ends (once), and the timeline plays on when loading
// has ended, or the loading indicator shows and moves it on later. Elsewhere: the engine's.
void AdsResumeGame(Main& main, eng::Engine& engine);
void ShowAdBackGround(Main& main);
void HideAdBackGround(Main& main);

// The last step of frame 1: the launch advert is requested, or the launch phase ends at
// once when adverts are off or cannot be had.
void LaunchAdvert(Main& main, eng::Engine& engine);

}  // namespace app
