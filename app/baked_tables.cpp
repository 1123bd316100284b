/*
 * Feeds two text tables to the engine line by line, when the document's load hooks run.
 * InstallBakedTables sets the hooks; each reads its whole file and passes the text to a line
 * loader, which parses, applies and counts. A bad line costs only itself, and an unreadable file
 * is logged and leaves the engine's tables untouched.
 */
#include "app/baked_tables.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/main_doc.h"
#include "engine/engine.h"
#include "engine/loader.h"
#include "engine/logger.h"
#include "scene/terrain_tables.h"

namespace app {
namespace {

// Calls `f` for every line of the text (line ends CR LF or LF) with its 1-based number; a
// last line end closes the text and starts no line.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
  // For "a\r\nb\n" the calls are ("a", 1) and ("b", 2), with no third. An empty line in the middle
  // is still passed on and counted, so logged numbers match the file.
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    // With no line end left, end is npos and substr takes the whole rest; the test after the call
    // then leaves the loop.
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    f(line, number);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

void LogBadLine(eng::Engine& e, std::string_view file, int number, const std::string& why) {
  eng::Log(e, "WARNING: " + std::string(file) + " line " + std::to_string(number) + ": " + why +
                  "; the line is skipped");
}

// The whole file, or nothing after a log line.
std::optional<std::string> ReadTable(eng::Engine& e, const std::filesystem::path& path) {
  // Binary mode leaves line ends as they are in the file; ForEachLine strips the CR.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    eng::Log(e, "CRITICAL ERROR: the baked table " + path.string() +
                    " cannot be read; its rooms keep empty grids");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int LoadTerrainMapLines(eng::Engine& e, std::string_view text, std::string_view fileName) {
  int applied = 0;
  ForEachLine(text, [&](std::string_view line, int number) {
    eng::TerrainLine parsed = eng::ParseTerrainLine(line);
    // This return leaves only the lambda, so the loop goes on with the next line and applied is
    // not raised.
    if (!parsed.Ok) return LogBadLine(e, fileName, number, parsed.Error);
    eng::AddTerrainMap(e, parsed.SceneKey, std::move(parsed.Walk), std::move(parsed.Terrain));
    ++applied;
  });
  return applied;
}

int LoadItemBaseCacheLines(eng::Engine& e, std::string_view text, std::string_view fileName) {
  int applied = 0;
  ForEachLine(text, [&](std::string_view line, int number) {
    // Skipped inside the callback, after counting, so later line numbers stay right.
    if (line == ";") return;
    eng::ItemBaseLine parsed = eng::ParseItemBaseLine(line);
    if (!parsed.Ok) return LogBadLine(e, fileName, number, parsed.Error);
    eng::AddItemBaseCache(e, parsed.Id, parsed.Runs);
    ++applied;
  });
  return applied;
}

void InstallBakedTables(Main& main, eng::Engine& e, std::string folder) {
  // The folder is copied into the hook because the parameter is gone by the time it runs; the
  // engine is held by reference and must outlive it.
  main.LoadTerrainMaps = [&e, folder] {
    const std::filesystem::path path = std::filesystem::path(folder) / kTerrainMapsFile;
    if (auto text = ReadTable(e, path)) LoadTerrainMapLines(e, *text, kTerrainMapsFile);
  };
  main.LoadItemBaseCaches = [&e, folder] {
    // Tested when the hook runs, not when it is installed, so the flag may still change in
    // between.
    if (!e.UseTerrainCache) return;
    const std::filesystem::path path = std::filesystem::path(folder) / kItemBaseCachesFile;
    if (auto text = ReadTable(e, path)) LoadItemBaseCacheLines(e, *text, kItemBaseCachesFile);
  };
}

}  // namespace app
