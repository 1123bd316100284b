// The engine's side of the full-screen adverts: the requests that the advert tasks make of
// the app shell's advert wrapper, the one-shot timer that bounds the wait for an advert,
// the advert backdrop and the resume of the game once an advert has gone.
#pragma once

namespace eng {

struct Engine;

// Asks the wrapper to preload an interstitial (initialising the extension once first).
void AdsRequestMidRollAd(Engine& e);
// Stops every sound and the music and asks the wrapper to show the preloaded advert;
// false when there is no wrapper to ask.
bool AdsShowMidRollAd(Engine& e);
// After an advert was dismissed or failed outside the launch frame: the backdrop goes,
// a nearly due autosave is pushed back, the waiting advert tasks finish, the music comes
// back, and a game paused meanwhile is asked to resume.
void AdsResumeGame(Engine& e);
// After a saved game is restored: the advert tasks it was saved waiting on ("REQUEST_AD",
// "SHOW_AD") have no advert coming; they finish as after a failed advert (without
// "ADS_RETURNED"), and the advert state goes back to none: no task recorded, nothing
// showing, no timer, no backdrop.
void SettleAdvertsAfterLoad(Engine& e);
void ShowAdBackGround(Engine& e);
void HideAdBackGround(Engine& e);

// The time-out of an advert request: `AdTimeoutSeconds` on the one-shot timer.
void StartAdTimer(Engine& e);
// Stops the timer; nothing when none was started.
void StopAdTimer(Engine& e);
void TimerAdcompleteHandler(Engine& e);

}  // namespace eng
