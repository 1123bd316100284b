#include "tools/script/app_readers.h"

#include "app/app.h"
#include "app/scene_tables.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "tools/script/balloon_readers.h"
#include "tools/script/craft_readers.h"
#include "tools/script/dialogue_readers.h"
#include "tools/script/engine_readers.h"
#include "tools/script/inventory_readers.h"
#include "tools/script/room_readers.h"
#include "tools/script/save_readers.h"
#include "tools/script/screen_readers.h"
#include "ui/inventario.h"

namespace rt {
namespace {

// "fill", "nofill" or "never", with an optional delay in milliseconds: the next advert's
// outcome; as a set-up line, every advert's (a filled one after the first closes by itself).
ScriptPlayer::Command AdvertOutcome(ScriptPlayer& script, HeadlessHost& host, AdFill fill) {
  return [&script, &host, fill](const std::vector<std::string>& args, std::string& error) {
    if (args.size() > (fill == AdFill::Never ? 0u : 1u))
      return error = "advert: at most one delay in milliseconds", false;
    int ms = 0;
    if (!args.empty() && !ReadScriptCount(args[0], "advert: the delay", ms, error)) return false;
    AdExtension& ads = host.GetPlayer().Ads();
    // The player closes a filled advert in these scripts (`advert dismiss`).
    ads.QueueOutcome({fill, static_cast<double>(ms), -1});
    if (!script.Started()) ads.SetDefaultOutcome({fill, static_cast<double>(ms)});
    return true;
  };
}

}  // namespace

void AddAppSetupCommands(ScriptPlayer& script, HeadlessHost& host) {
  using When = ScriptPlayer::When;
  script.AddCommand("advert fill", AdvertOutcome(script, host, AdFill::Filled), When::Both);
  script.AddCommand("advert nofill", AdvertOutcome(script, host, AdFill::NoFill), When::Both);
  script.AddCommand("advert never", AdvertOutcome(script, host, AdFill::Never), When::Both);
  script.AddCommand("advert dismiss",
                    [&host](const std::vector<std::string>& args, std::string& error) {
                      if (!args.empty()) return error = "advert dismiss takes no argument", false;
                      AdExtension& ads = host.GetPlayer().Ads();
                      if (!ads.Showing())
                        return error = "advert dismiss: no advert is on screen", false;
                      ads.Dismiss();
                      return true;
                    });
  // Test tooling: the device's storage refuses every write (a full disk), or takes them.
  script.AddCommand("storage", [&host](const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 1 || (args[0] != "full" && args[0] != "ok"))
      return error = "storage: full or ok", false;
    host.GetStorage().SetFailWrites(args[0] == "full");
    return true;
  });
  // The window's close button (or SIGTERM), as the desktop build reports it.
  script.AddCommand("close",
                    [&script, &host](const std::vector<std::string>& args, std::string& error) {
                      if (!args.empty()) return error = "close takes no argument", false;
                      host.GetPlayer().PostLifecycle(EventType::Exiting);
                      script.Trace("close");
                      script.Frame();
                      return true;
                    });
  script.AddCommand(
      "device lang",
      [&host](const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1 || args[0].empty() || args[0].size() > 8)
          return error = "device lang: one language code, such as es or de", false;
        host.GetSystem().SetDeviceLanguage(args[0]);
        return true;
      },
      When::SetUp);
  script.AddCommand(
      "device version",
      [&host](const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1 || args[0].size() > 40)
          return error = "device version: one version, such as 7.1.0", false;
        host.GetSystem().SetVersion(args[0]);
        return true;
      },
      When::SetUp);
}

void AddSeedCommand(ScriptPlayer& script, std::optional<uint64_t>& seed) {
  script.AddCommand(
      "seed",
      [&seed](const std::vector<std::string>& args, std::string& error) {
        int n = 0;
        if (args.size() != 1) return error = "seed: one whole number", false;
        if (!ReadScriptCount(args[0], "seed", n, error)) return false;
        seed = static_cast<uint64_t>(n);
        return true;
      },
      ScriptPlayer::When::SetUp);
}

void AddStartCommand(ScriptPlayer& script, std::optional<std::string>& key) {
  script.AddCommand(
      "start",
      [&key](const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1) return error = "start: one scene key, such as CUARTO_INICIO", false;
        for (const app::SceneRow& row : app::SceneTable())
          if (args[0] == row.Key) return key = args[0], true;
        return error = "start: no scene has the key " + PrintableText(args[0], 60), false;
      },
      ScriptPlayer::When::SetUp);
}

void ApplyStartScene(app::App& app, const std::string& key) {
  constexpr const char* kBedroom = "CUARTO_DORMITORIO";
  eng::Engine& e = app.Engine;
  // The character table runs first; the start scene's character then takes its place.
  // `InitCharacterScenes` makes the start character's start scene the start scene.
  app.Main.InitCharacters = [&e, key, table = app.Main.InitCharacters] {
    if (table) table();
    if (key == kBedroom) return;
    for (int k = 1; k <= e.nMovieCharacters; ++k)
      if (eng::MovieCharacter* c = e.MovieCharacters[k]) c->StartCharacter = false;
    // A block-world room that declares the figure starts with the figure, not the
    // protagonist, who is not in it.
    bool figure = false;
    if (const eng::GameScene* scene = eng::FindScene(e, key))
      for (int k = 1; k <= scene->nItems; ++k)
        figure = figure || scene->Items[static_cast<size_t>(k)]->ID == "SKIN_" + key;
    if (eng::MovieCharacter* start = eng::FindMovieCharacter(e, figure ? "mcSkin" : "mcKorvo")) {
      start->StartScene = key;
      start->StartCharacter = true;
    }
  };
  e.StartSceneName = key;
}

void EnterStartScene(app::App& app) {
  // The launch frame set its options; the dispatch frame then goes to the game frame.
  app.Main.SetRootVar("StartDirectly", true);
}

void AddAppReaders(ScriptPlayer& script, app::App& app) {
  using Reading = std::optional<std::string>;
  script.AddReader("rootvar", [&app](const std::string& name) -> Reading {
    const Value v = app.Main.RootVar(name);
    return v.IsEmpty() ? std::string() : v.AsText();
  });
  script.AddReader(
      "advert", [&app](const std::string&) -> Reading { return app.Player.Ads().StateName(); },
      false);
  script.AddReader(
      "urls",
      [&app](const std::string&) -> Reading {
        std::string joined;
        for (const std::string& url : app.Player.GetSystem().OpenedUrls())
          joined += (joined.empty() ? "" : ";") + url;
        return joined;
      },
      false);
  script.AddReader(
      "exitcode",
      [&app](const std::string&) -> Reading {
        System& system = app.Player.GetSystem();
        return system.ExitRequested() ? std::to_string(system.ExitCode()) : std::string();
      },
      false);
  script.AddReader("sound", [&app](const std::string& name) -> Reading {
    return app.Player.Sound().IsClassPlaying(name) ? "true" : "false";
  });
}

void AddGameReadings(ScriptPlayer& script, eng::Engine& engine) {
  AddEngineReaders(script, engine);
  AddSaveReaders(script, engine);
  AddInventoryReaders(script, engine);
  AddBalloonReaders(script, engine);
  TraceEngine(script, engine);
  AddDialogueReaders(script, engine);
  TraceDialogue(script, engine);
  AddClipReaders(script, engine);
  AddScreenReaders(script, engine);
  AddRoomReaders(script, engine);
  TraceReleasedBases(script, engine);
  AddCraftReaders(script, engine);
}

HeadlessGame::HeadlessGame(HeadlessHost& host, ScriptPlayer& script, app::AppOptions options)
    : host_(host), script_(script), options_(std::move(options)) {
  if (!options_.Art) options_.Art = &art_;
  AddAppSetupCommands(script, host);
  AddSeedCommand(script, seed_);
  AddStartCommand(script, startScene_);
  // Test tooling: an object into the inventory after the test start flow, N units for a
  // stack, for an object that no test start gives.
  script.AddCommand(
      "hold",
      [this](const std::vector<std::string>& args, std::string& error) {
        int n = 1;
        if (args.empty() || args.size() > 2) return error = "hold: an object ID and a count", false;
        if (args.size() == 2 && (!ReadScriptCount(args[1], "hold", n, error, 99) || n < 1))
          return error = "hold: a count from 1 to 99", false;
        held_.emplace_back(args[0], n);
        return true;
      },
      ScriptPlayer::When::SetUp);
  script.SetStart([this](std::string& error) { return Start(error); });
  saveAnywhere_ = std::make_unique<SaveAnywhere>(
      script, host, [this]() -> eng::Engine* { return game_ ? &game_->Engine : nullptr; });
  // The app started again over the same storage, as a player starts it: only the adverts'
  // outcome, the device and the seed outlive it, so a `start` line no longer skips the
  // title and `hold` gives nothing again. A continue plays the saved game on, as the title's
  // play does.
  AddRelaunchCommands(script, [this](bool continueGame, std::string& error) {
    startScene_.reset();
    held_.clear();
    clipTrace_.reset();
    game_.reset();
    host_.Relaunch();
    script_.WatchRuntimeLog();
    if (!Start(error)) return false;
    game_->Engine.ContinueGame = continueGame;
    return true;
  });
}

bool HeadlessGame::Start(std::string& error) {
  game_ = std::make_unique<app::App>(host_.GetPlayer(), options_);
  if (!game_->Ready()) return error = game_->Error(), false;
  if (seed_) game_->Engine.Random.Seed(*seed_);
  if (startScene_) ApplyStartScene(*game_, *startScene_);
  AddGameReadings(script_, game_->Engine);
  HoldAfterTheStartFlow(game_->Engine);
  clipTrace_ = TraceClips(script_, game_->Engine);
  AddAppReaders(script_, *game_);
  if (!game_->Launch()) return error = "the main timeline could not be made", false;
  if (startScene_) EnterStartScene(*game_);
  return true;
}

void HeadlessGame::HoldAfterTheStartFlow(eng::Engine& e) {
  if (held_.empty() || heldGiven_) return;
  // The start scene's flow ends (or, in a room without one, the game enters the room): the
  // objects go in then, as if that flow had given them.
  e.OnTraceEvent = [this, &e, previous = e.OnTraceEvent](std::string_view kind,
                                                         std::string_view text) {
    if (previous) previous(kind, text);
    if (heldGiven_ || !e.curScene) return;
    const eng::GameScene& start = *e.curScene;
    const bool startEnded = kind == "flow-" && start.StartFriend && start.StartFriend->Name == text;
    const bool noStartFlow = kind == "scene" && !(start.HasStartFriend && start.StartFriend);
    if (!startEnded && !noStartFlow) return;
    heldGiven_ = true;
    for (const auto& [id, n] : held_) {
      eng::SceneItem* item = eng::FindItem(e, id);
      if (!item || !e.Inventory) {
        script_.Trace("log FATAL ERROR: hold: no object " + id);
        continue;
      }
      for (int k = 0; k < n; ++k) e.Inventory->AddItem(e, *item);
    }
  };
}

}  // namespace rt
