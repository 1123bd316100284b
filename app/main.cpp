// The game binary: the window build, or headless with an optional play script.
//   game [--art DIR]
//   game --headless [--script FILE [--trace FILE] [--shots DIR]] [--frames N] [--art DIR]
//   game --headless --standin --script FILE ...   the script plays the stand-in game (the
//                                                 export's fixture rooms) from its first
//                                                 frame of play
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/baked_tables.h"
#include "app/demo.h"
#include "engine/engine.h"
#include "runtime/headless/headless.h"
#include "runtime/sdl/offscreen_painter.h"
#include "runtime/sdl/sdl_mixer.h"
#include "runtime/sdl/sdl_system.h"
#include "runtime/sdl/ttf_font.h"
#include "runtime/sdl/window.h"
#include "tools/export/standin_game.h"
#include "tools/script/balloon_readers.h"
#include "tools/script/engine_readers.h"
#include "tools/script/script_player.h"

namespace {

struct Args {
  bool Headless = false;
  bool StandIn = false;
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
    else if (arg == "--script" && next(a.Script)) {
    } else if (arg == "--trace" && next(a.TraceFile)) {
    } else if (arg == "--shots" && next(a.Shots)) {
    } else if (arg == "--art" && next(a.Art)) {
    } else if (arg == "--frames" && next(n))
      a.Frames = std::atoi(n.c_str());
    else {
      std::fprintf(stderr, "unknown or incomplete argument: %s\n", arg.c_str());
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
  std::ofstream trace;
  if (!a.TraceFile.empty()) {
    trace.open(a.TraceFile);
    script.SetTrace(&trace);
  }
  return script.RunFile(a.Script, std::cerr);
}

int RunHeadless(const Args& a) {
  rt::HeadlessHost host;
  if (!app::SetUpDemo(host.GetPlayer(), a.Art)) return 2;
  if (a.Script.empty()) {
    host.Frames(a.Frames);
    return 0;
  }
  rt::ScriptPlayer script(host);
  return PlayScript(script, a);
}

// The stand-in game on a headless host, with the engine's readers and trace, played from
// its first frame of play.
int RunStandIn(const Args& a) {
  constexpr int kMaxLoadFrames = 3000;
  rt::HeadlessHost host;
  tools::StandInGame game(host.GetPlayer(), a.Art + "/fixtures/rooms");
  if (!game.Ready()) {
    std::fprintf(stderr, "%s\n", game.Error().c_str());
    return 2;
  }
  app::InstallBakedTables(game.Main, game.Engine, TABLES_DIR);
  rt::ScriptPlayer script(host);
  rt::AddEngineReaders(script, game.Engine);
  rt::AddBalloonReaders(script, game.Engine);
  rt::TraceEngine(script, game.Engine);
  game.Start();
  int frames = 0;
  while (game.Engine.GameState != eng::Engine::GAME_PLAYING && frames++ < kMaxLoadFrames)
    host.Frame();
  if (game.Engine.GameState != eng::Engine::GAME_PLAYING) {
    std::fprintf(stderr, "the stand-in game did not reach play in %d frames\n", kMaxLoadFrames);
    for (const std::string& line : game.Log())
      if (line.starts_with("FATAL") || line.starts_with("CRITICAL"))
        std::fprintf(stderr, "%s\n", line.c_str());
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
  rt::Player player(services);
  if (!app::SetUpDemo(player, a.Art)) return 2;
  return rt::RunWindow(player, font, {});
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
