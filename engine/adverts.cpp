#include "engine/adverts.h"

#include <algorithm>
#include <vector>

#include "engine/actions.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/frame_driver.h"
#include "engine/logger.h"
#include "engine/pause_control.h"
#include "engine/sound.h"
#include "flow/friend.h"
#include "flow/task.h"

namespace eng {
namespace {

void SetBackground(Engine& e, bool shown) {
  if (rt::Node* n = e.RootChild("mcAdBackground")) n->Visible = shown;
}

void FinishWaiting(Engine& e, Task*& task) {
  Task* t = task;
  task = nullptr;
  if (t) t->Finish(e);
}

}  // namespace

void AdsRequestMidRollAd(Engine& e) {
  CallHook(e.TheMain.AdsInit);
  CallHook(e.TheMain.RequestMidRollInterstitial);
}

bool AdsShowMidRollAd(Engine& e) {
  e.Player.Sound().StopAll();
  StopMusic(e);
  if (!e.TheMain.ShowAd) return false;
  e.TheMain.ShowAd();
  return true;
}

void AdsResumeGame(Engine& e) {
  HideAdBackGround(e);
  rt::Clip* root = e.Root();
  if (root && root->CurrentFrame() == 1) {  // the launch advert
    e.AdShowing = false;
    root->Play();
    return;
  }
  PushBackAutoSave(e, 30);
  FinishWaiting(e, e.ShowAdTask);
  FinishWaiting(e, e.RequestAdTask);
  // An advert on screen sends the app to the background, and that pauses the game: that
  // pause ends with the advert. A pause the player opened while an advert was only awaited
  // stays, and so does its silence.
  const bool paused = e.GameState == Engine::GAME_PAUSED;
  const bool advertPause = paused && e.PauseBeganDuringAd;
  if (!paused || advertPause) ResumeMusic(e);
  e.AdShowing = false;
  if (advertPause) HandleBackPressed(e);
}

void SettleAdvertsAfterLoad(Engine& e) {
  auto settle = [&e](Task* t) {
    if (!t || t->State != 1 || (t->Type != "REQUEST_AD" && t->Type != "SHOW_AD")) return;
    if (t->Type == "REQUEST_AD") RemoveAction(e, "ADS_RETURNED");
    t->Finish(e);
  };
  Task* request = e.RequestAdTask;
  Task* show = e.ShowAdTask;
  e.RequestAdTask = e.ShowAdTask = nullptr;
  settle(request);
  settle(show);
  std::vector<Friend*> flows{e.curFlowFriend};
  for (int k = 1; k <= e.nFreeFlows; ++k) flows.push_back(e.FreeFlows[k]);
  for (Friend* flow : flows)
    if (flow)
      for (Task* t : std::vector<Task*>(flow->Tasks)) settle(t);
  StopAdTimer(e);
  e.AdTimedOut = false;
  e.AdShowing = false;
  e.PauseBeganDuringAd = false;
  HideAdBackGround(e);
}

void ShowAdBackGround(Engine& e) {
  e.TheMain.LastAdTime = e.Player.GetClock().NowMs();
  SetBackground(e, true);
}

void HideAdBackGround(Engine& e) {
  SetBackground(e, false);
}

void StartAdTimer(Engine& e) {
  // A timer still pending from an earlier request must not time the new one out.
  if (e.AdTimer) e.Player.ClearTimeout(*e.AdTimer);
  e.AdTimer =
      e.Player.SetTimeout(Engine::AdTimeoutSeconds * 1000.0, [&e] { TimerAdcompleteHandler(e); });
  Log(e, "Se agregan los eventos enterframe para anuncios");
}

void StopAdTimer(Engine& e) {
  if (!e.AdTimer) return;
  e.Player.ClearTimeout(*e.AdTimer);
  e.AdTimer.reset();
  Log(e, "Se quitan los eventos enterframe de anuncios");
}

void TimerAdcompleteHandler(Engine& e) {
  Log(e, "Se alcanzó TimerAdcompleteHandler");
  CallHook(e.TheMain.HandleAdTimeout);
}

}  // namespace eng
