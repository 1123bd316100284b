#include "app/ads_manager.h"

#include <memory>

#include "app/main_doc.h"
#include "engine/actions.h"
#include "engine/adverts.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "flow/task.h"

namespace app {
namespace {

// The launch advert runs while the main timeline stands on its first frame.
bool OnLaunchFrame(const Main& main) {
  rt::Clip* root = main.Root();
  return root && root->CurrentFrame() == 1;
}

std::string Setting(const Main& main, std::string_view name) {
  rt::Value v = main.RootVar(name);
  return v.IsEmpty() ? std::string() : v.AsText();
}

void SetRootChildVisible(Main& main, const char* name, bool visible) {
  rt::Clip* root = main.Root();
  if (rt::Node* n = root ? root->ChildByName(name) : nullptr) n->Visible = visible;
}

}  // namespace

NativeAdsManager::NativeAdsManager(Main& main, eng::Engine& engine) : main_(main), engine_(engine) {
  if (!Extension().Supported()) {
    log("the advertising extension is not supported on this platform");
    main_.ShowAds = false;
  }
}

// Reports still on their way find no wrapper to call.
NativeAdsManager::~NativeAdsManager() {
  Extension().SetListener({});
}

rt::AdExtension& NativeAdsManager::Extension() {
  return main_.Player.Ads();
}

void NativeAdsManager::log(std::string_view message) {
  eng::Log(engine_, "NativeAdsManager: " + std::string(message));
}

void NativeAdsManager::Init() {
  if (Initialized) return;
  rt::AdExtension& ads = Extension();
  if (!ads.Init(Setting(main_, "AdsApplicationId"))) {
    main_.ShowAds = false;
    log("the advertising extension failed to initialise");
    AdsHandleAdsError(main_, engine_);
    return;
  }
  ads.SetListener([this](rt::AdReport r, const std::string& reason) { OnReport(r, reason); });
  Initialized = true;
}

void NativeAdsManager::RequestPreRollInterstitial() {
  PreloadInterstitial();
}

void NativeAdsManager::RequestMidRollInterstitial() {
  PreloadInterstitial();
}

void NativeAdsManager::PreloadInterstitial() {
  engine_.AdTimedOut = false;
  eng::StartAdTimer(engine_);
  if (!Extension().LoadInterstitial(Setting(main_, "AdsInterstitialUnitId"))) {
    eng::StopAdTimer(engine_);
    log("the interstitial could not be loaded");
    Extension().Destroy();
    AdsHandleAdsError(main_, engine_);
  }
}

void NativeAdsManager::ShowAd() {
  showPendingInterstitial();
}

void NativeAdsManager::showPendingInterstitial() {
  if (!OnLaunchFrame(main_)) app::ShowAdBackGround(main_);
  rt::AdExtension& ads = Extension();
  if (!ads.IsReady()) {
    log("no interstitial is ready to show");
    ads.Destroy();
    AdsHandleAdsError(main_, engine_);
    return;
  }
  ads.Show();
}

void NativeAdsManager::HandleAdTimeout() {
  log("Se alcanzo el timeout para recibir anuncios");
  engine_.AdTimedOut = true;
  Extension().Destroy();
  eng::StopAdTimer(engine_);
  AdsHandleAdsError(main_, engine_);
}

void NativeAdsManager::OnReport(rt::AdReport report, const std::string& reason) {
  rt::AdExtension& ads = Extension();
  switch (report) {
    case rt::AdReport::FailedToReceive:
      log("failed to receive an interstitial: " + reason);
      ads.Destroy();
      eng::StopAdTimer(engine_);
      AdsHandleAdsError(main_, engine_);
      return;
    case rt::AdReport::Received:
      eng::StopAdTimer(engine_);
      log("interstitial received");
      if (engine_.AdTimedOut) {  // too late: the game went on without it
        ads.Destroy();
        return;
      }
      if (OnLaunchFrame(main_)) {
        ShowAd();
        return;
      }
      eng::AddAction(engine_, "ADS_RETURNED");
      if (eng::Task* task = engine_.RequestAdTask) {
        engine_.RequestAdTask = nullptr;
        task->Finish(engine_);
      }
      return;
    case rt::AdReport::Dismissed:
      log("interstitial dismissed");
      ads.Destroy();
      AdsResumeGame(main_, engine_);
      return;
    case rt::AdReport::Presented:
    case rt::AdReport::LeftApplication:
      log(rt::AdReportName(report));
      return;
  }
}

void CreateAdsManager(Main& main, eng::Engine& engine) {
  if (!main.IsMobileApp) {
    main.ShowAds = false;
    return;
  }
  main.AdsManager = std::make_shared<NativeAdsManager>(main, engine);
  main.AdsInit = [&main] { AdsInit(main); };
  main.RequestMidRollInterstitial = [&main] {
    if (main.AdsManager) main.AdsManager->RequestMidRollInterstitial();
  };
  main.ShowAd = [&main] {
    if (main.AdsManager) main.AdsManager->ShowAd();
  };
  main.HandleAdTimeout = [&main] {
    if (main.AdsManager) main.AdsManager->HandleAdTimeout();
  };
}

void AdsInit(Main& main) {
  if (main.AdsManager) main.AdsManager->Init();
}

void AdsRequestPreloaderAd(Main& main) {
  AdsInit(main);
  if (main.AdsManager && main.ShowAds) main.AdsManager->RequestPreRollInterstitial();
}

void AdsHandleAdsError(Main& main, eng::Engine& engine) {
  if (OnLaunchFrame(main))
    AdsResumeGame(main, engine);
  else
    eng::AdsResumeGame(engine);
}

void AdsResumeGame(Main& main, eng::Engine& engine) {
  if (!OnLaunchFrame(main)) {
    eng::AdsResumeGame(engine);
    return;
  }
  HideAdBackGround(main);
  if (main.GameLoaded) {
    main.Root()->Play();
  } else {
    main.WaitingForLoader = true;
    SetRootChildVisible(main, "mcPreloader", true);
  }
}

void ShowAdBackGround(Main& main) {
  main.LastAdTime = main.Player.GetClock().NowMs();
  SetRootChildVisible(main, "mcAdBackground", true);
}

void HideAdBackGround(Main& main) {
  SetRootChildVisible(main, "mcAdBackground", false);
}

}  // namespace app
