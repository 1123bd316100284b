// Advert, share, test and score tasks: a flow's hand-offs to the app around the game. The
// advert tasks wait for the advert side, the share task for the share panel.
#include "engine/document.h"
#include "engine/actions.h"
#include "engine/adverts.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/utils.h"
#include "flow/keywords.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "ui/phrases.h"

namespace eng {
namespace {

constexpr std::string_view kPoolState = "STATE";
constexpr std::string_view kPoolCounterState = "COUNTER_STATE";

}  // namespace

void PerformRequestAd(Engine& e, Task& t) {
  Log(e, "Empieza la tarea: PerformRequestAd");
  RemoveAction(e, "ADS_RETURNED");
  Document& main = e.TheMain;
  if (!main.IsMobileApp || !main.ShowAds) {
    Log(e, "No se muestra anuncio: la app no es movil o ShowAds=false");
    t.Finish(e);
    return;
  }
  // Without the wrapper nobody would answer, and the flow would wait for ever.
  if (!main.RequestMidRollInterstitial) {
    Log(e, "WARNING: there is no advert wrapper to ask; no advert is shown");
    t.Finish(e);
    return;
  }
  e.RequestAdTask = &t;
  AdsRequestMidRollAd(e);
}

void PerformShowAd(Engine& e, Task& t) {
  if (!e.TheMain.ShowAds) {
    t.Finish(e);
    Log(e, "Anuncio no mostrado porque no ShowAds=false");
    return;
  }
  Log(e, "Empieza la tarea: PerformShowAd");
  e.AdShowing = true;
  e.ShowAdTask = &t;
  if (!AdsShowMidRollAd(e)) {
    e.ShowAdTask = nullptr;
    e.AdShowing = false;
    t.Finish(e);
    Log(e, "Anuncio falló");
  }
}

void PerformFacebookShare(Engine& e, Task& t) {
  if (!e.FacebookShareAvailable) {
    t.Finish(e);
    return;
  }
  RemoveAction(e, "PLAYER_SHARED_GAME");
  e.FacebookShareTask = &t;
  if (rt::Node* panel = e.RootChild("mcFacebookShare")) panel->Visible = true;
}

void PerformTestMode(Engine& e, Task& t) {
  SetMapViewOn(e, t.val.AsBool());
  t.Finish(e);
}

void PerformScoreTimer(Engine& e, Task& t) {
  if (t.SubType == kw::START)
    e.ProcessScoreTimer = true;
  else if (t.SubType == kw::STOP)
    e.ProcessScoreTimer = false;
  t.Finish(e);
}

void PerformPool(Engine& e, Task& t) {
  if (e.FailedDropCounter) e.FailedDropCounter->Reset();
  if (t.SubType == kPoolState)
    e.PoolState = t.val.AsBool();
  else if (t.SubType == kPoolCounterState)
    e.PoolCounterState = t.val.AsBool();
  t.Finish(e);
}

// "DATA" has no effect and never finishes: no room declares one.
void PerformData(Engine&, Task&) {}

}  // namespace eng
