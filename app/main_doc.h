// The document object of the main timeline: the root clip of class "Main" and, beside it,
// what the document class keeps for the whole run. Its `Document` part is what the engine
// reads; the rest serves the app shell: stage entry, the forwarders to the engine that the
// shell itself calls, the frame preparation of the title and game frames, and the root
// methods the screens call. The frame scripts themselves are the main timeline's class
// behaviour (app/main_timeline.h).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/config.h"
#include "engine/document.h"

namespace eng {
struct Engine;
}

namespace app {

class NativeAdsManager;

// The class name of the main timeline's symbol.
inline constexpr const char* kMainTimelineClass = "Main";

struct Main : eng::Document {
  explicit Main(rt::Player& player) : Document(player) {}

  // The engine of this run, once the app has made it; frame 2 binds it as `EngineClass`.
  eng::Engine* TheEngine = nullptr;
  eng::Engine* EngineClass = nullptr;
  // The app shell's configuration file, read at start-up (frame 1 sets its options).
  AppConfig Config;

  // The document object's construction: stage entry at once when the root is already on
  // the stage, otherwise as soon as it arrives there (the listener then goes).
  void Construct(rt::Clip& root);
  // Stage entry: app mode, the authored frame rate kept and the stage at 250 until play,
  // the optional launch and log clips hidden, the device language mapped, the pause panel
  // and the test panel hidden (the test panel wired in the test build). Runs once.
  void EnterStage();
  bool StageEntered = false;

  // Forwarders to the engine.
  void Log(std::string_view message, bool withDate = false, bool skipIfRepeated = false);
  void ShowVersion();
  void SetupNativeApplication();

  // Prepares the title and the game frame: the log field moved, the pause panel and its
  // backdrop hidden, the settings button shown and the share panel hidden.
  void PrepareFrame();

  // Root methods.
  // The root goes to the game frame "BeginGame" and stops there.
  void GotoBeginGame();
  // The product's web page for a language, on the maker's site; "" when the site is not
  // configured.
  std::string LanguagePageUrl(std::string_view language, bool secure = false) const;
  // Web-page mode: "Spanish" for a local run or a page address of a Spanish portal.
  std::string LanguageFromReferrer(std::string_view address) const;
  // Test build: the loader's log in front of the game log, then the log field toggled.
  void ShowLog();

  // The advert wrapper (`AdsManager`); the engine reaches it through the document's hooks.
  std::shared_ptr<NativeAdsManager> AdsManager;
  // The launch advert's phase has ended; it ends once, whatever reports come after.
  bool LaunchPhaseOver = false;

  // Web-page mode only, which an app never enters: the hosting page's answer to the
  // language query (none without a page), the loader's parameters and the app's own
  // address.
  std::function<std::optional<std::string>()> PageLanguageQuery;
  std::map<std::string, std::string, std::less<>> LoaderParameters;
  std::string OwnAddress;

 private:
  void WireTestPanel();
};

using eng::CallHook;

}  // namespace app
