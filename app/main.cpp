// The game binary: the app in a window, or headless with an optional play script.
//   game [--art DIR] [--labels]
//   game --headless [--script FILE [--trace FILE] [--shots DIR]] [--frames N] [--art DIR]
//                                                 with a script, N bounds the frames it
//                                                 plays: past them its line fails
//   game --headless --standin --script FILE ...   the script plays the stand-in game (the
//                                                 export's fixture rooms) from its first
//                                                 frame of play
// --labels draws the art's development labels (scene keys, IDs, frame labels), in the
// window and in the screenshots; the game plays the same without them.
// Headless, the app starts after the script's set-up lines (the advert's outcome, the
// device's language and version, the seed, a start scene) and plays from its launch frame.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/baked_tables.h"
#include "engine/engine.h"
#include "runtime/headless/headless.h"
#include "runtime/sdl/offscreen_painter.h"
#include "runtime/sdl/sdl_mixer.h"
#include "runtime/sdl/sdl_system.h"
#include "runtime/sdl/ttf_font.h"
#include "runtime/sdl/window.h"
#include "tools/export/standin_game.h"
#include "tools/script/app_readers.h"
#include "tools/script/save_readers.h"
#include "tools/script/script_player.h"

namespace {

// A million frames is over eleven hours at the stage's usual rate: far more than any run
// needs, and few enough that a typo cannot keep a machine busy for days.
constexpr int kMaxFrames = 1000000;

struct Args {
  bool Headless = false;
  bool StandIn = false;
  bool Labels = false;
  std::string Script, TraceFile, Shots = "shots", Art = ART_DIR;
  int Frames = 0;
};

bool Parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string n;
    if (arg == "--headless")
      a.Headless = true;
    else if (arg == "--standin")
      a.StandIn = true;
    else if (arg == "--labels")
      a.Labels = true;
    else if (arg == "--script" && next(a.Script)) {
    } else if (arg == "--trace" && next(a.TraceFile)) {
    } else if (arg == "--shots" && next(a.Shots)) {
    } else if (arg == "--art" && next(a.Art)) {
    } else if (arg == "--frames" && next(n)) {
      std::string error;
      if (!rt::ReadScriptCount(n, "--frames", a.Frames, error, kMaxFrames)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
      }
    } else {
      std::fprintf(stderr, "unknown or incomplete argument: %s\n",
                   rt::PrintableText(arg, 200).c_str());
      return false;
    }
  }
  return true;
}

// Where the window build keeps its app-private files.
std::string StorageFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path base = xdg && *xdg ? xdg : std::string(home ? home : ".") + "/.local/share";
  return (base / "adventure").string();
}

int PlayScript(rt::ScriptPlayer& script, const Args& a) {
  script.SetShotsFolder(a.Shots);
  script.SetFrameLimit(a.Frames);
  std::ofstream trace;
  if (!a.TraceFile.empty()) {
    trace.open(a.TraceFile);
    script.SetTrace(&trace);
  }
  return script.RunFile(a.Script, std::cerr);
}

app::AppOptions Options(const Args& a) {
  app::AppOptions options;
  options.ArtFolder = a.Art;
  return options;
}

int RunHeadless(const Args& a) {
  rt::HeadlessHost host;
  host.SetLabels(a.Labels);
  host.GetSystem().SetVersion(app::kApplicationVersion);
  rt::ScriptPlayer script(host);
  rt::HeadlessGame game(host, script, Options(a));
  if (a.Script.empty()) {
    std::string error;
    if (!game.Start(error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    host.Frames(a.Frames);
    return 0;
  }
  return PlayScript(script, a);
}

// The stand-in game on a headless host, with the engine's readers and trace, played from
// its first frame of play. A relaunch builds a fresh player and game over the same
// storage, as the app started again, and plays on with the same script.
class StandInRun {
 public:
  StandInRun(const Args& a, rt::HeadlessHost& host, rt::ScriptPlayer& script)
      : a_(a), host_(host), script_(script) {}

  // Builds the game (after a relaunch, on a fresh player) and plays until it is in play.
  bool Launch(bool continueGame, std::string& error) {
    constexpr int kMaxLoadFrames = 3000;
    if (game_) {
      clipTrace_.reset();
      game_.reset();
      host_.Relaunch();
      script_.WatchRuntimeLog();
    }
    game_ = std::make_unique<tools::StandInGame>(host_.GetPlayer(), a_.Art + "/fixtures/rooms");
    tools::StandInGame& game = *game_;
    if (!game.Ready()) return error = game.Error(), false;
    app::InstallBakedTables(game.Main, game.Engine, STANDIN_TABLES_DIR);
    rt::AddGameReadings(script_, game.Engine);
    clipTrace_ = rt::TraceClips(script_, game.Engine);
    game.Boot();
    game.Engine.ContinueGame = continueGame;
    game.Start();
    int frames = 0;
    while (game.Engine.GameState != eng::Engine::GAME_PLAYING && frames++ < kMaxLoadFrames)
      host_.Frame();
    if (game.Engine.GameState == eng::Engine::GAME_PLAYING) return true;
    error = "the stand-in game did not reach play in " + std::to_string(kMaxLoadFrames) + " frames";
    for (const std::string& line : game.Log())
      if (line.starts_with("FATAL") || line.starts_with("CRITICAL")) error += "\n" + line;
    return false;
  }

 private:
  const Args& a_;
  rt::HeadlessHost& host_;
  rt::ScriptPlayer& script_;
  std::unique_ptr<tools::StandInGame> game_;
  std::unique_ptr<rt::ClipTrace> clipTrace_;  // goes before the game it stands in
};

int RunStandIn(const Args& a) {
  rt::HeadlessHost host;
  host.SetLabels(a.Labels);
  rt::ScriptPlayer script(host);
  StandInRun run(a, host, script);
  rt::AddRelaunchCommands(script, [&run](bool continueGame, std::string& error) {
    return run.Launch(continueGame, error);
  });
  std::string error;
  if (!run.Launch(false, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (a.Script.empty()) {
    host.Frames(a.Frames);
    return 0;
  }
  return PlayScript(script, a);
}

int RunWindowed(const Args& a) {
  rt::SystemClock clock;
  auto mixer = rt::MakeSdlMixer(clock);
  rt::FileStorage storage(StorageFolder());
  rt::SdlSystem system;
  if (const char* lang = std::getenv("LANG"))
    system.SetDeviceLanguage(rt::LanguageFromLocale(lang));
  rt::TtfFont font(FONT_FILE);
  rt::CanvasPainter painter(font);
  rt::PlayerServices services;
  services.TheClock = &clock;
  services.TheMixer = mixer.get();
  services.TheStorage = &storage;
  services.TheSystem = &system;
  services.TheFont = &font;
  services.ThePainter = &painter;
  system.SetVersion(app::kApplicationVersion);
  rt::Player player(services);
  app::App game(player, Options(a));
  if (!game.Ready() || !game.Launch()) {
    std::fprintf(stderr, "%s\n",
                 game.Ready() ? "the main timeline could not be made" : game.Error().c_str());
    return 2;
  }
  rt::WindowOptions window;
  window.Title = "Zandro Vexa";
  window.Labels = a.Labels;
  return rt::RunWindow(player, font, window);
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!Parse(argc, argv, a)) return 2;
  if (a.StandIn && !a.Headless) {
    std::fprintf(stderr, "--standin plays headless only\n");
    return 2;
  }
  if (a.StandIn) return RunStandIn(a);
  return a.Headless ? RunHeadless(a) : RunWindowed(a);
}
