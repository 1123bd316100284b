/*
 * Takes an interstitial through loading, receipt and showing, and turns each way it can end into a
 * call that lets the game go on. Requests come in through the hooks that CreateAdsManager puts on
 * the document; answers come back through OnReport, or through HandleAdTimeout when none arrives
 * in time. phase_ and load_ together decide whether an answer still counts. Failures pass to
 * AdsHandleAdsError and a dismissal to AdsResumeGame, and both pick the launch timeline or the
 * engine by the frame the root stands on.
 */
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
  // Without a root clip this is false, so callers take the engine's path and never touch the
  // timeline.
  rt::Clip* root = main.Root();
  return root && root->CurrentFrame() == 1;
}

// A variable that is missing or holds no text gives "", which the callers treat as not configured.
std::string Setting(const Main& main, std::string_view name) {
  rt::Value v = main.RootVar(name);
  return v.IsText() ? v.AsText() : std::string();
}

void SetRootChildVisible(Main& main, const char* name, bool visible) {
  rt::Clip* root = main.Root();
  if (rt::Node* n = root ? root->ChildByName(name) : nullptr) n->Visible = visible;
}

}  // namespace

NativeAdsManager::NativeAdsManager(Main& main, eng::Engine& engine) : main_(main), engine_(engine) {
  if (!Extension().Supported()) {
    log("the advertising extension is not supported on this platform");
    // The object still exists after this; ShowAds is what makes LaunchAdvert skip the request.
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
  const std::string application = Setting(main_, "AdsApplicationId");
  // Initialized stays false on this path, so a later call tries again. ShowAds must be cleared
  // before the error is handled, because LaunchAdvert and AdsRequestPreloaderAd test it as soon as
  // Init returns.
  if (application.empty() || !ads.Init(application)) {
    main_.ShowAds = false;
    log(application.empty() ? "no application identifier is set; adverts are off"
                            : "the advertising extension failed to initialise");
    AdsHandleAdsError(main_, engine_);
    return;
  }
  // The stand-in extension has no test mode of its own: every advert of it is a test.
  if (main_.TestVersion) log("test mode for this device");
  // The listener holds this object's address, which is why the destructor replaces it with an
  // empty one.
  ads.SetListener([this](rt::AdReport r, const std::string& reason, uint64_t load) {
    OnReport(r, reason, load);
  });
  Initialized = true;
}

void NativeAdsManager::RequestPreRollInterstitial() {
  PreloadInterstitial();
}

void NativeAdsManager::RequestMidRollInterstitial() {
  PreloadInterstitial();
}

void NativeAdsManager::PreloadInterstitial() {
  // A flag left by an earlier time-out would make OnReport reject the advert of this request, so
  // it is cleared first. The timer starts before the load and is stopped again if the load is
  // refused.
  engine_.AdTimedOut = false;
  eng::StartAdTimer(engine_);
  rt::AdExtension& ads = Extension();
  const std::string unit = Setting(main_, "AdsInterstitialUnitId");
  if (unit.empty() || !ads.LoadInterstitial(unit)) {
    eng::StopAdTimer(engine_);
    log(unit.empty() ? "no interstitial unit is set" : "the interstitial could not be loaded");
    ads.Destroy();
    phase_ = Phase::Idle;
    AdsHandleAdsError(main_, engine_);
    return;
  }
  // From here a report counts as this request's answer only if its number equals load_ and the
  // phase fits.
  phase_ = Phase::Loading;
  load_ = ads.CurrentLoad();
}

void NativeAdsManager::ShowAd() {
  showPendingInterstitial();
}

void NativeAdsManager::showPendingInterstitial() {
  // The launch frame gets no backdrop, and so no LastAdTime from ShowAdBackGround either.
  if (!OnLaunchFrame(main_)) app::ShowAdBackGround(main_);
  rt::AdExtension& ads = Extension();
  // The tests run left to right, so Show is tried only for an advert that was received and is
  // still ready. Anything else drops the advert and goes on as after a failed load.
  if (phase_ != Phase::Received || !ads.IsReady() || !ads.Show()) {
    log("no interstitial is ready to show");
    ads.Destroy();
    phase_ = Phase::Idle;
    AdsHandleAdsError(main_, engine_);
    return;
  }
  phase_ = Phase::Showing;
}

void NativeAdsManager::HandleAdTimeout() {
  // An answered request has moved on to Received, Showing or Idle. Acting on its timer would
  // destroy a good advert or resume the game twice.
  if (phase_ != Phase::Loading) {
    log("a time-out of a request already answered is ignored");
    return;
  }
  log("Se alcanzo el timeout para recibir anuncios");
  engine_.AdTimedOut = true;
  Extension().Destroy();
  phase_ = Phase::Idle;
  eng::StopAdTimer(engine_);
  AdsHandleAdsError(main_, engine_);
}

void NativeAdsManager::Stale(rt::AdReport report) {
  log(std::string("a report of an advert already let go is ignored: ") + rt::AdReportName(report));
  // Its advert goes, unless a newer request holds the extension now.
  if (phase_ == Phase::Idle) Extension().Destroy();
}

void NativeAdsManager::OnReport(rt::AdReport report, const std::string& reason, uint64_t load) {
  rt::AdExtension& ads = Extension();
  // With load_ at 7, a report for load 6 is stale whatever the phase. The phase test in each case
  // catches repeats: a second dismissal of load 7 finds Idle instead of Showing and goes to Stale.
  const bool current = load == load_;
  switch (report) {
    case rt::AdReport::FailedToReceive:
      if (!current || phase_ != Phase::Loading) return Stale(report);
      log("failed to receive an interstitial: " + reason);
      ads.Destroy();
      phase_ = Phase::Idle;
      eng::StopAdTimer(engine_);
      AdsHandleAdsError(main_, engine_);
      return;
    case rt::AdReport::Received:
      // A late advert (after the time-out) belongs to a request already ended.
      if (!current || phase_ != Phase::Loading || engine_.AdTimedOut) return Stale(report);
      eng::StopAdTimer(engine_);
      log("interstitial received");
      phase_ = Phase::Received;
      // On the launch frame the advert shows at once. Elsewhere it waits in Received: the engine
      // gets the action and its waiting task finishes, and showing needs a separate ShowAd call.
      if (OnLaunchFrame(main_)) {
        ShowAd();
        return;
      }
      eng::AddAction(engine_, "ADS_RETURNED");
      if (eng::Task* task = engine_.RequestAdTask) {
        // Cleared before Finish, so that a new task stored while this one finishes is not wiped,
        // and this one cannot be finished twice.
        engine_.RequestAdTask = nullptr;
        task->Finish(engine_);
      }
      return;
    case rt::AdReport::Dismissed:
      if (!current || phase_ != Phase::Showing) return Stale(report);
      log("interstitial dismissed");
      ads.Destroy();
      phase_ = Phase::Idle;
      AdsResumeGame(main_, engine_);
      return;
    // These two change no phase; only a dismissal ends a showing advert.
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
  const std::string library = Setting(main, "AdsLibrary");
  // ShowAds is left alone here. LaunchAdvert finds no AdsManager, switches adverts off and
  // resumes.
  if (library != rt::AdExtension::kSelector) {
    eng::Log(engine, "ERROR: the advertising extension \"" + library +
                         "\" is not supported; there is no advert wrapper");
    return;
  }
  main.AdsManager = std::make_shared<NativeAdsManager>(main, engine);
  // Each hook looks AdsManager up when it is called, so it does nothing once that pointer is
  // reset. The hooks refer to main and must not outlive it.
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
  main.Log("AdsRequestPreloaderAd");
  // Repeating this after LaunchAdvert's own call is harmless, since Init returns early once it has
  // succeeded. ShowAds is read afterwards because a failing Init clears it.
  AdsInit(main);
  if (main.AdsManager && main.ShowAds) main.AdsManager->RequestPreRollInterstitial();
}

// A failed advert is handled like one that has ended, so the game does not stay waiting for it.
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
  // Several paths can end the launch phase: a failing Init resumes through AdsHandleAdsError, then
  // LaunchAdvert resumes again. While the root is still on frame 1, the second call stops here.
  if (main.LaunchPhaseOver) return;
  main.LaunchPhaseOver = true;
  HideAdBackGround(main);
  if (main.GameLoaded) {
    // Root needs no null check, because OnLaunchFrame was true only with a root present.
    main.Root()->Play();
  } else {
    main.WaitingForLoader = true;
    SetRootChildVisible(main, "mcPreloader", true);
  }
}

void ShowAdBackGround(Main& main) {
  main.Log("ShowAdBackGround");
  main.LastAdTime = main.Player.GetClock().NowMs();
  SetRootChildVisible(main, "mcAdBackground", true);
}

void HideAdBackGround(Main& main) {
  main.Log("HideAdBackGround");
  SetRootChildVisible(main, "mcAdBackground", false);
}

void LaunchAdvert(Main& main, eng::Engine& engine) {
  if (!main.ShowAds) {
    AdsResumeGame(main, engine);
    return;
  }
  if (!main.AdsManager) {
    main.Log("there is no advert wrapper for the launch advert; adverts are off");
    main.ShowAds = false;
    AdsResumeGame(main, engine);
    return;
  }
  // Init may switch adverts off, so ShowAds is tested a second time below.
  AdsInit(main);
  if (main.ShowAds)
    AdsRequestPreloaderAd(main);
  else
    AdsResumeGame(main, engine);
}

}  // namespace app
