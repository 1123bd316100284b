// The clip play-throughs' runner: plays a script of tests/play/clips/ on the clip fixture
// game (the shipped character clips in fixture rooms), with the engine's and the clips'
// readers and traces, and the command "room KEY". Test tooling, not the game.
//   clips_play --script FILE [--trace FILE] [--shots DIR]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "runtime/headless/headless.h"
#include "tests/clips/fixture/clip_game.h"
#include "tools/script/clip_readers.h"
#include "tools/script/engine_readers.h"
#include "tools/script/script_player.h"

int main(int argc, char** argv) {
  std::string script, traceFile, shots = "shots";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string* out = arg == "--script"  ? &script
                       : arg == "--trace" ? &traceFile
                       : arg == "--shots" ? &shots
                                          : nullptr;
    if (!out || i + 1 >= argc) {
      std::fprintf(stderr, "unknown or incomplete argument: %s\n",
                   rt::PrintableText(arg, 200).c_str());
      return 2;
    }
    *out = argv[++i];
  }
  if (script.empty()) {
    std::fprintf(stderr, "usage: clips_play --script FILE [--trace FILE] [--shots DIR]\n");
    return 2;
  }
  rt::HeadlessHost host;
  clips::ClipGame game(host.GetPlayer());
  rt::ScriptPlayer player(host);
  rt::AddEngineReaders(player, game.Engine);
  rt::TraceEngine(player, game.Engine);
  rt::AddClipReaders(player, game.Engine);
  std::unique_ptr<rt::ClipTrace> clipTrace = rt::TraceClips(player, game.Engine);
  for (const rt::ArtError& error : game.ArtErrors())
    std::fprintf(stderr, "art error: %s\n", error.Text().c_str());
  if (!game.ArtErrors().empty()) return 2;
  if (!game.Start()) {
    std::fprintf(stderr, "the clip fixture game did not reach play: %s\n",
                 game.Ready() ? "loading stopped" : game.Error().c_str());
    for (const std::string& line : game.Log())
      if (line.starts_with("FATAL") || line.starts_with("CRITICAL"))
        std::fprintf(stderr, "%s\n", line.c_str());
    return 2;
  }
  // "room KEY": through the rooms' exit flows to that room, as a run of taps on the exit
  // arrows would go, without the walks to them.
  player.AddCommand("room", [&game](const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 1) return error = "room: one scene key", false;
    if (game.GoToRoom(args[0])) return true;
    return error = "room: " + rt::PrintableText(args[0], 80) + " was not reached", false;
  });
  player.SetShotsFolder(shots);
  std::ofstream trace;
  if (!traceFile.empty()) {
    std::error_code ignored;
    if (const std::filesystem::path parent = std::filesystem::path(traceFile).parent_path();
        !parent.empty())
      std::filesystem::create_directories(parent, ignored);
    trace.open(traceFile);
    player.SetTrace(&trace);
  }
  return player.RunFile(script, std::cerr);
}
