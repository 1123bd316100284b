// The advert wrapper: the app's one user of the advertising extension. It loads and shows
// interstitials for the launch advert and for the engine's mid-roll requests, and hands
// every outcome back to the launch frame or to the engine.
#pragma once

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
  void PreloadInterstitial();
  void showPendingInterstitial();
  void OnReport(rt::AdReport report, const std::string& reason);
  void log(std::string_view message);
  rt::AdExtension& Extension();

  Main& main_;
  eng::Engine& engine_;
};

// Advert operations of the document object. `CreateAdsManager` makes the wrapper (in the
// phone app only) and connects the engine's advert hooks to it.
void CreateAdsManager(Main& main, eng::Engine& engine);
void AdsInit(Main& main);
void AdsRequestPreloaderAd(Main& main);
void AdsHandleAdsError(Main& main, eng::Engine& engine);
void AdsResumeGame(Main& main, eng::Engine& engine);
void ShowAdBackGround(Main& main);
void HideAdBackGround(Main& main);

}  // namespace app
