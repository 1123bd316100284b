// What the engine reads of the document object of the main timeline: the root clip and its
// variables, the build and log switches, the title music, the local-run test, the data
// hooks that the staged loader calls and the advert hooks. The app shell fills it at
// start-up (its `Main` is one); the engine never reaches further up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/clip.h"
#include "runtime/player.h"

namespace eng {

struct Document {
  explicit Document(rt::Player& player) : Player(player) {}
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  rt::Player& Player;

  // The main timeline; null until the runtime has a root clip.
  rt::Clip* Root() const;
  // A root variable (the options set on the root in frame 1, `Language`, `StartSceneName`,
  // `FastTesting`, `NoSound`, ...): unset when the root has none.
  rt::Value RootVar(std::string_view name) const;
  void SetRootVar(std::string_view name, rt::Value v);

  double InitialFrameRate = 0;
  bool IsMobileApp = false;
  bool TestVersion = false;
  bool LogEnabled = false;
  bool SaveLog = false;  // the log-saving switch, named like the engine's operation
  bool UseExactRects = false;
  std::string TitleMusic;
  std::optional<std::string> TipsFlow;  // the flow the tips screen starts on request; none here
  std::string VersionNumber;

  // Root methods. The data hooks are replaceable so that the game and the tests can
  // install their own scenes, characters and tables.
  std::function<bool()> isLocal = [] { return false; };
  std::function<void()> RegisterScenes;
  std::function<void()> InitCharacters;
  std::function<void()> LoadTerrainMaps;
  std::function<void()> LoadItemBaseCaches;
  std::function<void()> OnFrameStart;
  std::function<void()> OnFrameEnd;
  // In the test build: re-applies the test panel's frame rate and pause buttons.
  std::function<void()> RefreshTestPanel;
  // Sends a localized clip to the frame of the current language (the "English" one when
  // it has none) and stops it there; `source` names the caller in the log. The art's
  // language choice by label takes it too.
  std::function<void(rt::Clip& clip, std::string_view source)> GotoLanguageFrame;

  // Adverts: the switch, the time of the last in-game advert, the loading state that the
  // launch advert waits for, and the advert wrapper's operations, which the app shell
  // installs with its wrapper; without a wrapper they are unset.
  bool ShowAds = true;
  double LastAdTime = 0;
  bool GameLoaded = false;
  bool WaitingForLoader = false;
  std::function<void()> AdsInit;
  std::function<void()> RequestMidRollInterstitial;
  std::function<void()> ShowAd;
  std::function<void()> HandleAdTimeout;
};

// Calls a hook when one is installed.
inline void CallHook(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace eng
