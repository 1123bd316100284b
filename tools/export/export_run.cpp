#include "tools/export/export_run.h"

#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "scene/game_scene.h"
#include "scene/terrain_export.h"
#include "scene/terrain_tables.h"

namespace tools {
namespace {

// The last fatal line of the engine, which names the scene and the file of a failure.
std::string LastFatal(const StandInGame& game) {
  for (auto it = game.Log().rbegin(); it != game.Log().rend(); ++it)
    if (it->starts_with("FATAL ERROR")) return *it;
  return {};
}

bool WriteWhole(const std::filesystem::path& path, const std::string& text, std::string& error) {
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

ExportRun::ExportRun(const ExportOptions& options) : options_(options), game_(options.ArtFolder) {}

bool ExportRun::Fail(std::string why) {
  error_ = std::move(why);
  return false;
}

bool ExportRun::Run() {
  if (!game_.Ready()) return Fail(game_.Error());
  return Scan() && BuildTables() && Upload();
}

bool ExportRun::Scan() {
  eng::Engine& e = game_.Engine;
  e.UseTerrainCache = false;
  e.IgnoreTerrain = false;
  game_.Start();
  const bool scanned =
      game_.RunUntil([&e] { return e.TerrainUploadState == 1; }, options_.MaxFrames);
  if (scanned) return true;
  std::string fatal = LastFatal(game_);
  return Fail(fatal.empty() ? "the scan did not finish within " +
                                  std::to_string(options_.MaxFrames) + " frames"
                            : fatal);
}

bool ExportRun::BuildTables() {
  eng::Engine& e = game_.Engine;
  for (int k = 1; k <= e.nScenes; ++k) {
    const eng::GameScene& scene = *e.Scenes[k];
    eng::TableText line = eng::TerrainMapLine(scene);
    if (!line.Ok)
      return Fail("scene " + scene.Name + ", file " + eng::TerrainFileName(scene.Name) + ": " +
                  line.Error);
    tables_.TerrainMaps += line.Text + "\r\n";
    eng::TableText bases = eng::ItemBaseCacheLines(scene);
    if (!bases.Ok)
      return Fail("scene " + scene.Name + ", file " + eng::ItemBaseFileName(scene.Name) + ": " +
                  bases.Error);
    tables_.ItemBaseCaches += bases.Text;
  }
  return true;
}

bool ExportRun::Upload() {
  if (options_.Server.empty()) return true;
  eng::Engine& e = game_.Engine;
  app::Main& main = game_.Main;
  main.SetRootVar(eng::kTerrainServerVar, options_.Server);
  main.SetRootVar(eng::kTerrainServerTimeoutVar, options_.TimeoutMs);
  if (!options_.GameName.empty()) main.SetRootVar("GameName", options_.GameName);
  rt::System& system = game_.Player.GetSystem();
  const bool done = game_.RunUntil(
      [&] { return e.ItemBaseUploadState == 2 || system.ExitRequested(); }, options_.MaxFrames);
  if (done && e.ItemBaseUploadState == 2 && !system.ExitRequested()) return true;
  std::string fatal = LastFatal(game_);
  return Fail(fatal.empty() ? "the upload did not finish within " +
                                  std::to_string(options_.MaxFrames) + " frames"
                            : fatal);
}

bool WriteTables(const ExportTables& tables, const std::string& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path dir(folder);
  return WriteWhole(dir / kTerrainTableFile, tables.TerrainMaps, error) &&
         WriteWhole(dir / kItemBaseTableFile, tables.ItemBaseCaches, error);
}

}  // namespace tools
