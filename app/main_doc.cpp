/*
 * Brings the document from stage arrival to a set-up screen and passes engine work on. Construct
 * leads to EnterStage, which runs once, hides the launch clips, records the device language and
 * finishes with WireTestPanel. Calls meant for the engine go through TheEngine and are dropped
 * while it is null. The page address functions read Config and root variables, so the page names
 * must be set on the root before LanguagePageUrl is used.
 */
#include "app/main_doc.h"

#include <string>

#include "app/languages.h"
#include "engine/engine.h"
#include "engine/loader.h"
#include "engine/logger.h"
#include "engine/pause_control.h"
#include "engine/test_modes.h"
#include "engine/utils.h"
#include "runtime/text.h"
#include "save/settings.h"
#include "save/storage.h"

namespace app {
namespace {

// Each rate is built into two child names: 25 gives "btn25FPS" and "mcFastTestingBorder25". A new
// rate needs clips named the same way.
constexpr int kTestRates[] = {1, 5, 10, 25, 50, 150};
constexpr double kLaunchFrameRate = 250;

std::string RateButton(int rate) {
  return "btn" + std::to_string(rate) + "FPS";
}

std::string RateBorder(int rate) {
  return "mcFastTestingBorder" + std::to_string(rate);
}

// "%41" and "+" as a page's escaped text writes them.
std::string Unescape(std::string_view s) {
  // The value of a hex digit, or -1 for any other character, which lets the loop below leave a
  // malformed escape as it stands.
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t k = 0; k < s.size(); ++k) {
    // Both digits must lie inside the text. In "%41" k is 0 and 2 < 3 holds, so 4 * 16 + 1 = 65
    // gives "A"; in "50%" the sign is last and is copied unchanged.
    if (s[k] == '%' && k + 2 < s.size() && hex(s[k + 1]) >= 0 && hex(s[k + 2]) >= 0) {
      out += static_cast<char>(hex(s[k + 1]) * 16 + hex(s[k + 2]));
      k += 2;
    } else {
      out += s[k] == '+' ? ' ' : s[k];
    }
  }
  return out;
}

}  // namespace

void Main::Construct(rt::Clip& root) {
  if (root.OnStage()) {
    EnterStage();
    return;
  }
  // The listener is registered under `this`, the same key its handler uses to remove it. The
  // handler holds the root by reference, so the root must still exist when it fires.
  root.AddEventListener(
      rt::EventType::AddedToStage,
      [this, &root](rt::Event&) {
        root.RemoveEventListener(rt::EventType::AddedToStage, this);
        EnterStage();
      },
      this);
}

void Main::EnterStage() {
  // A second pass would read the launch rate of 250 back as InitialFrameRate and lose the authored
  // one.
  if (StageEntered) return;
  StageEntered = true;
  IsMobileApp = true;
  // Must be read before the next line replaces it; the pause panel returns the player to this rate
  // while it saves.
  InitialFrameRate = Player.FrameRate();
  Player.SetFrameRate(kLaunchFrameRate);
  rt::Clip* root = Root();
  auto child = [root](const char* name) { return root ? root->ChildByName(name) : nullptr; };
  if (rt::Node* log = child("txtLog")) {
    log->Visible = false;
    if (rt::TextField* text = log->AsText()) text->SetMultiline(true);
  }
  for (const char* name : {"mcAdBackground", "mcPreloader", "mcPreloaderTitles"})
    eng::SetVisible(child(name), false);
  const std::string device = DeviceLanguageName(Player.GetSystem().DeviceLanguage());
  SetRootVar("DeviceLanguage", device);
  Log("Se detectó DeviceLanguage=" + device);
  for (const char* name : {"mcExit", "mcMsgInvBorde"}) eng::SetVisible(child(name), false);
  WireTestPanel();
}

void Main::WireTestPanel() {
  rt::Clip* root = Root();
  if (!root) return;
  // Holds the root pointer by value, because the rate buttons' handlers keep a copy after this
  // function has returned.
  auto child = [root](const std::string& name) { return root->ChildByName(name); };
  for (int rate : kTestRates) eng::SetVisible(child(RateBorder(rate)), false);
  eng::SetVisible(child("btnRestartGame"), false);
  // Outside the test build the buttons are hidden and the function ends before a single listener
  // is attached.
  if (!TestVersion) {
    for (const char* name : {"btnShowLog", "btnSaveLog"}) eng::SetVisible(child(name), false);
    for (int rate : kTestRates) eng::SetVisible(child(RateButton(rate)), false);
    return;
  }
  eng::SetVisible(child(RateBorder(25)), true);
  auto onClick = [this](rt::Node* n, std::function<void()> fn) {
    if (!n) return;
    n->ButtonMode = true;
    n->AddEventListener(
        rt::EventType::Click, [fn = std::move(fn)](rt::Event&) { fn(); }, this);
  };
  onClick(child("btnShowLog"), [this] {
    ShowLog();
    Player.RequestRedraw();
  });
  onClick(child("btnSaveLog"), [this] {
    if (TheEngine) eng::SaveLog(*TheEngine);
  });
  for (int rate : kTestRates) {
    onClick(child(RateButton(rate)), [this, rate, child] {
      // All borders go off before the chosen one comes on, so one rate at most is marked.
      for (int r : kTestRates) eng::SetVisible(child(RateBorder(r)), false);
      eng::SetVisible(child(RateBorder(rate)), true);
      // Taken before the engine changes the rate, so that the log line can give both the old and
      // the new value.
      const double old = Player.FrameRate();
      if (TheEngine) eng::SetFrameRate(*TheEngine, rate);
      Log((rate == 1 ? "Se cambia FPS de " : "Se cambia frame de ") + rt::NumberToText(old) +
          " a " + std::to_string(rate));
    });
  }
}

void Main::Log(std::string_view message, bool withDate, bool skipIfRepeated) {
  if (TheEngine) eng::Log(*TheEngine, message, withDate, skipIfRepeated);
}

void Main::ShowVersion() {
  rt::Clip* root = Root();
  // The version text takes no pointer input, neither itself nor through its children.
  if (rt::Node* version = root ? root->ChildByName("txtVersion") : nullptr)
    version->MouseEnabled = version->MouseChildren = false;
  if (TheEngine) eng::ShowVersion(*TheEngine);
}

void Main::SetupNativeApplication() {
  if (TheEngine) eng::SetupNativeApplication(*TheEngine);
}

void Main::PrepareFrame() {
  rt::Clip* root = Root();
  if (!root) return;
  if (rt::Node* log = root->ChildByName("txtLog")) {
    log->X = 10;
    log->Y = 30;
  }
  if (rt::Node* panel = root->ChildByName("mcExit")) {
    panel->Visible = false;
    // The backdrop is hidden on its own as well, so making the panel visible later does not bring
    // it back.
    eng::SetVisible(panel->ChildByName("mcFondoNegro2"), false);
  }
  if (TheEngine) eng::ShowSetupButton(*TheEngine);
}

void Main::GotoBeginGame() {
  if (rt::Clip* root = Root()) root->GotoAndStop("BeginGame");
}

// The parts are joined without separators, so the configured folder must bring its own slashes.
// With the page name "zandro_vexa_game" a Spanish address ends in "zandro_vexa_game_es.html";
// other languages end in their language code.
std::string Main::LanguagePageUrl(std::string_view language, bool secure) const {
  const bool spanish = language == "Spanish";
  const std::optional<std::string>& folder =
      spanish ? Config.SpanishGamesFolder : Config.EnglishGamesFolder;
  // Only the folder of the requested language counts: a missing English folder does not affect the
  // Spanish address.
  if (!Config.MakerSite || !folder) return {};
  const std::string base = (secure ? "https://" : "http://") + *Config.MakerSite;
  if (spanish) return base + *folder + RootVar("PageNameSpanish").AsText() + "_es.html";
  return base + *folder + RootVar("PageNameOther").AsText() + "_" + LanguageCode(language) +
         ".html";
}

// The isLocal hook may be unset and is tested before it is called. Fragments match anywhere in the
// address and are case-sensitive; with no match the answer is "English".
std::string Main::LanguageFromReferrer(std::string_view address) const {
  if ((isLocal && isLocal()) || address.find("juego") != std::string_view::npos) return "Spanish";
  if (Config.SpanishSiteFragments)
    for (const std::string& fragment : *Config.SpanishSiteFragments)
      if (address.find(fragment) != std::string_view::npos) return "Spanish";
  return "English";
}

void Main::ShowLog() {
  if (!TheEngine) return;
  const std::string loader = RootVar("LoaderLog").AsText();
  if (!loader.empty()) {
    eng::Logger& logger = TheEngine->TheLogger;
    // The loader's text comes first, then a line of 37 dashes, then the game log so far. The
    // variable is cleared afterwards, so a later press does not add the same text again.
    logger.GameLog = Unescape(loader) + "\n" + std::string(37, '-') + "\n" + logger.GameLog;
    SetRootVar("LoaderLog", "");
  }
  eng::ToggleLog(*TheEngine);
}

}  // namespace app
