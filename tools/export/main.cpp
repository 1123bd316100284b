// The design-time export of the walk-grid tables:
//   export_tables [--standin] [--art DIR] [--out DIR] [--server URL] [--game NAME]
//                 [--timeout MS]
// Runs the game's loader over its rooms' art with the pixel scan and writes terrain_maps.txt
// and item_base_caches.txt into the output folder (by default the tables of the game's data,
// found as the game finds it: app/app.h); with --standin it runs the stand-in game of the
// fixture rooms instead (by default into their tables beside them). With a server it also sends
// every scene's files to the development web server. Exit status 0 only when everything was written
// (and acknowledged); 1 on any failure, naming the scene and the file; 2 for bad arguments.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "tools/export/export_run.h"
#include "tools/export/http.h"

int main(int argc, char** argv) {
  tools::ExportOptions options;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string timeout;
    bool ok = true;
    if (arg == "--standin") {
      options.StandIn = true;
    } else if (arg == "--art") {
      ok = value(options.ArtFolder);
    } else if (arg == "--out") {
      ok = value(out);
    } else if (arg == "--server") {
      ok = value(options.Server);
    } else if (arg == "--game") {
      ok = value(options.GameName);
    } else if (arg == "--timeout" && value(timeout)) {
      options.TimeoutMs = std::atoi(timeout.c_str());
      ok = options.TimeoutMs > 0;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "unknown or incomplete argument: %s\n", arg.c_str());
      return 2;
    }
  }
  std::string error;
  // Refused before the scan, which takes a while.
  if (!options.Server.empty() && !tools::CheckBaseUrl(options.Server, error)) {
    std::fprintf(stderr, "--server: %s\n", error.c_str());
    return 2;
  }
  options.DataFolder = app::FindDataFolder();
  if (options.DataFolder.empty()) {
    std::fprintf(stderr, "export failed: the game's data was not found beside the program\n");
    return 1;
  }
  if (out.empty())
    out = options.DataFolder + (options.StandIn ? "/art/fixtures/tables" : "/app/tables");
  tools::ExportRun run(options);
  if (!run.Run()) {
    std::fprintf(stderr, "export failed: %s\n", run.Error().c_str());
    return 1;
  }
  if (!tools::WriteTables(run.Tables(), out, error)) {
    std::fprintf(stderr, "export failed: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s and %s in %s\n", tools::kTerrainTableFile, tools::kItemBaseTableFile,
              out.c_str());
  return 0;
}
