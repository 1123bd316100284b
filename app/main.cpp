// The game binary: the app in a window, or headless with an optional play script (the
// usage below lists every option). Headless, the app starts after the script's set-up lines
// (the advert's outcome, the device's language and version, the seed, a start scene) and
// plays from its launch frame. Exit status: 0 when the game or the script ran to its end, 1
// when it could not (no display, no data, a script's line failed), 2 for a bad command line.
#include <malloc.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

constexpr const char* kUsage[] = {
    "Usage: %s [OPTION]...",
    "Plays Zandro Vexa in a window, or headless under a play script.",
    "",
    "  -h, --help         print this help and exit",
    "      --version      print the version and exit",
    "      --data DIR     the game's data from DIR (as installed in share/" PROJECT_NAME ")",
    "      --art DIR      the art from DIR instead of the data's",
    "      --headless     play without a window or sound, on a virtual clock",
    "      --script FILE  headless: play the script FILE and exit with its result",
    "      --trace FILE   with a script: write the engine's trace to FILE",
    "      --shots DIR    with a script: its screenshots into DIR (default: shots)",
    "      --frames N     headless: play N frames; with a script, fail past frame N",
    "      --standin      headless: play the stand-in game of the fixture rooms",
    "      --labels       draw the art's development labels (keys, IDs, frame labels)",
};

// The name the program was started under, for the usage.
std::string ProgramName(const char* argv0) {
  std::string name = argv0 ? std::filesystem::path(argv0).filename().string() : "";
  return name.empty() ? PROJECT_NAME : name;
}

void PrintUsage(std::FILE* out, const std::string& program, bool firstLineOnly) {
  for (const char* line : kUsage) {
    std::fprintf(out, line, program.c_str());
    std::fputc('\n', out);
    if (firstLineOnly) return;
  }
}

struct Args {
  bool Headless = false;
  bool StandIn = false;
  bool Help = false, Version = false, Labels = false;
  std::string Script, TraceFile, Shots = "shots", Art, Data;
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
    if (arg == "--help" || arg == "-h")
      a.Help = true;
    else if (arg == "--version")
      a.Version = true;
    else if (arg == "--headless")
      a.Headless = true;
    else if (arg == "--standin")
      a.StandIn = true;
    else if (arg == "--labels")
      a.Labels = true;
    else if (arg == "--script" && next(a.Script)) {
    } else if (arg == "--trace" && next(a.TraceFile)) {
    } else if (arg == "--shots" && next(a.Shots)) {
    } else if (arg == "--art" && next(a.Art)) {
    } else if (arg == "--data" && next(a.Data)) {
    } else if (arg == "--frames" && next(n)) {
      std::string error;
      if (!rt::ReadScriptCount(n, "--frames", a.Frames, error, kMaxFrames)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
      }
    } else {
      std::fprintf(stderr, "unknown or incomplete argument: %s\n",
                   rt::PrintableText(arg, 200).c_str());
      PrintUsage(stderr, ProgramName(argv[0]), true);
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
    // A trace that cannot be written would let a check over the traces pass on nothing.
    if (!trace) {
      std::fprintf(stderr, "--trace: cannot write %s: %s\n",
                   rt::PrintableText(a.TraceFile, 200).c_str(), std::strerror(errno));
      return 2;
    }
    script.SetTrace(&trace);
  }
  return script.RunFile(a.Script, std::cerr);
}

app::AppOptions Options(const Args& a) {
  app::AppOptions options(a.Data);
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
    game_ =
        std::make_unique<tools::StandInGame>(host_.GetPlayer(), a_.Art + "/fixtures/rooms", a_.Art);
    tools::StandInGame& game = *game_;
    if (!game.Ready()) return error = game.Error(), false;
    app::InstallBakedTables(game.Main, game.Engine, a_.Art + "/fixtures/tables");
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
  std::string noDisplay;
  if (!rt::StartVideo(noDisplay)) {
    std::fprintf(stderr, "%s; to play without a window: %s --headless --script FILE\n",
                 noDisplay.c_str(), PROJECT_NAME);
    return 1;
  }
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

// The data folder: the one named, or the one beside the program; false with the reason
// printed when there is none.
bool SettleData(Args& a) {
  if (!a.Data.empty()) {
    if (app::HoldsGameData(a.Data)) return true;
    std::fprintf(stderr, "--data: %s holds no game data (no art/main_timeline.json)\n",
                 rt::PrintableText(a.Data, 200).c_str());
    return false;
  }
  a.Data = app::FindDataFolder();
  if (!a.Data.empty()) return true;
  std::fprintf(stderr, "the game's data was not found: neither share/" PROJECT_NAME
                       " beside the program nor the source tree of its build folder holds it; name "
                       "its folder with --data DIR\n");
  return false;
}

// Free memory at the top of a heap goes back to the system once there is 128 KiB of it. The
// allocator would otherwise raise that bar to twice the largest block freed (a screenshot, a
// save's text), and the heaps of the threads that read the room files would keep several MiB
// that they no longer use for the whole run.
void KeepMemorySmall() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  KeepMemorySmall();
  Args a;
  if (!Parse(argc, argv, a)) return 2;
  if (a.Help) {
    PrintUsage(stdout, ProgramName(argv[0]), false);
    return 0;
  }
  if (a.Version) {
    std::printf("%s %s\n", PROJECT_NAME, app::kApplicationVersion);
    return 0;
  }
  if (!SettleData(a)) return a.Data.empty() ? 1 : 2;
  if (a.Art.empty()) a.Art = a.Data + "/art";
  if (a.StandIn && !a.Headless) {
    std::fprintf(stderr, "--standin plays headless only\n");
    return 2;
  }
  if (a.StandIn) return RunStandIn(a);
  return a.Headless ? RunHeadless(a) : RunWindowed(a);
}
