// The app as the game binary starts it headless, in process, over the game's own art and
// configuration: a player on a manual clock with storage in memory, the application's
// version and a device language, an advert outcome for the launch, and the engine's log
// caught whatever the log switch says. Tests may change the art's main timeline (drop
// stage instances) and the stored files before the launch.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "runtime/player.h"
#include "save/stored_text.h"
#include "tools/script/app_readers.h"

namespace app::test {

inline constexpr const char* kGameFolder = "zandro_vexa_game";

inline constexpr const char* kFakeSlot = "_$#|_Engine.txt_$|#_x_$#|_";

enum class Advert { Off, Filled, NoFill, Never };

struct AppRun {
  struct Options {
    Advert Launch = Advert::Off;
    double AdvertDelayMs = 100;
    std::string DeviceLanguage = "es";
    std::string Version = kApplicationVersion;
    AppOptions App;
    rt::System* System = nullptr;    // none: the player's own
    rt::Storage* Storage = nullptr;  // none: the player's own, in memory
    rt::Font* Font = nullptr;        // none: fixed metrics
  };

  AppRun() : AppRun(Options{}) {}
  explicit AppRun(Options o) : player(Services(o)) {
    player.GetSystem().SetVersion(o.Version);
    player.GetSystem().SetDeviceLanguage(o.DeviceLanguage);
    rt::AdExtension& ads = player.Ads();
    switch (o.Launch) {
      case Advert::Off:
        ads.SetSupported(false);
        break;
      case Advert::Filled:
        ads.QueueOutcome({rt::AdFill::Filled, o.AdvertDelayMs, -1});
        break;
      case Advert::NoFill:
        ads.QueueOutcome({rt::AdFill::NoFill, o.AdvertDelayMs, -1});
        break;
      case Advert::Never:
        ads.QueueOutcome({rt::AdFill::Never, 0, -1});
        break;
    }
    app = std::make_unique<App>(player, o.App);
    app->Engine.TheLogger.Sink = [this](std::string_view m) { log.emplace_back(m); };
  }

  static rt::PlayerServices Services(const Options& o) {
    rt::PlayerServices s;
    s.TheSystem = o.System;
    s.TheStorage = o.Storage;
    s.TheFont = o.Font;
    return s;
  }

  // The main timeline without these stage instances (before the launch).
  void DropFromMain(std::vector<std::string> names) {
    auto& symbol = const_cast<rt::Symbol&>(*player.FindSymbol(kMainTimelineClass));
    std::erase_if(symbol.Children, [&names](const rt::Placement& p) {
      return std::find(names.begin(), names.end(), p.Name) != names.end();
    });
  }
  // A stored file of the game folder, in its stored form.
  void Store(const std::string& name, const std::string& text) {
    player.GetStorage().Write(std::string(kGameFolder) + "/" + name, eng::EncodeStoredText(text));
  }
  // A slot that the title takes for a saved game but that no game can load, and the version
  // file beside it (none when `version` is null).
  void StoreSave(const char* version) {
    Store("Player1/slot1.txt", kFakeSlot);
    if (version) Store("game_version.txt", version);
  }
  std::optional<std::string> Stored(const std::string& name) {
    std::optional<std::string> bytes =
        player.GetStorage().Read(std::string(kGameFolder) + "/" + name);
    if (!bytes) return std::nullopt;
    return eng::DecodeStoredText(*bytes).Text;
  }

  void Launch() { launched = app->Launch(); }

  rt::ManualClock& Clock() { return static_cast<rt::ManualClock&>(player.GetClock()); }
  // One display frame, the clock moving on as the stage's rate says.
  void Frame() {
    Clock().Advance(1000.0 / player.FrameRate());
    player.Step();
  }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) Frame();
  }
  // Frames until `done` holds (at most `max`); whether it held.
  bool RunUntil(const std::function<bool()>& done, int max = 5000) {
    for (int k = 0; k < max && !done(); ++k) Frame();
    return done();
  }
  bool OnTitle() {
    return RunUntil([this] { return Label() == "BeginGame2"; });
  }
  bool Playing() {
    return RunUntil([this] { return app->Engine.GameState == eng::Engine::GAME_PLAYING; });
  }
  // The launch, the title, and straight to the game frame, until play has begun.
  bool ToPlay() {
    Launch();
    if (!OnTitle()) return false;
    app->Main.GotoBeginGame();
    return Playing();
  }
  // A new game in the scene `key`, as the scripted player's `start KEY` makes it: launched
  // straight into the game frame, until play has begun (its test start flow may still run).
  bool StartIn(const std::string& key) {
    rt::ApplyStartScene(*app, key);
    Launch();
    if (!launched) return false;
    rt::EnterStartScene(*app);
    return Playing();
  }

  rt::Clip* Root() { return app->Main.Root(); }
  std::string Label() { return Root() ? Root()->CurrentLabel() : ""; }
  rt::Node* Node(const std::string& path) { return Root() ? Root()->FindPath(path) : nullptr; }
  rt::Clip* Clip(const std::string& path) {
    rt::Node* n = Node(path);
    return n ? n->AsClip() : nullptr;
  }
  rt::Clip* Title() { return Clip("mcPresentation"); }
  std::string Page() { return Title() ? Title()->CurrentLabel() : ""; }
  bool Shows(const std::string& path) {
    rt::Node* n = Node(path);
    for (rt::Node* p = n; p && p != Root(); p = p->Parent())
      if (!p->Visible) return false;
    return n && n->OnStage();
  }
  // A click delivered to a node and bubbling up from it, as a tap on it would.
  void Click(const std::string& path) {
    rt::Node* n = Node(path);
    ASSERT_NE(n, nullptr) << path;
    rt::Event ev;
    ev.Type = rt::EventType::Click;
    ev.Target = n;
    n->DispatchEvent(ev);
  }
  // A press at the middle of the node, delivered to it and bubbling up from it.
  void Press(const std::string& path) {
    rt::Node* n = Node(path);
    ASSERT_NE(n, nullptr) << path;
    Press(n);
  }
  void Press(rt::Node* n) {
    const rt::Rect b = n->GetBounds(nullptr);
    rt::Event ev;
    ev.Type = rt::EventType::MouseDown;
    ev.Target = n;
    ev.StageX = b.X + b.Width / 2;
    ev.StageY = b.Y + b.Height / 2;
    n->DispatchEvent(ev);
  }

  bool Logged(std::string_view line) const {
    return std::find(log.begin(), log.end(), line) != log.end();
  }
  bool LoggedStart(std::string_view prefix) const {
    return std::any_of(log.begin(), log.end(),
                       [prefix](const std::string& l) { return l.starts_with(prefix); });
  }
  int Count(std::string_view prefix) const {
    return static_cast<int>(std::count_if(
        log.begin(), log.end(), [prefix](const std::string& l) { return l.starts_with(prefix); }));
  }

  rt::Player player;
  std::unique_ptr<App> app;
  std::vector<std::string> log;
  bool launched = false;
};

}  // namespace app::test
