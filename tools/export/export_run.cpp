#include "tools/export/export_run.h"

#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "engine/engine.h"
#include "runtime/art_loader.h"
#include "scene/game_scene.h"
#include "scene/terrain_export.h"
#include "scene/terrain_tables.h"
#include "tools/export/standin_game.h"
#include "tools/export/table_upload.h"

namespace tools {
namespace {

// The last fatal line of the engine, which names the scene and the file of a failure.
std::string LastFatal(const ExportTarget& game) {
  // Searches from the newest line back, so that of two fatal lines the later one is reported. An
  // empty result tells the callers to word a time-out instead.
  for (auto it = game.Log().rbegin(); it != game.Log().rend(); ++it)
    if (it->starts_with("FATAL ERROR")) return *it;
  return {};
}

// The stand-in game of the fixture rooms, started directly on its game frame.
class StandInTarget final : public ExportTarget {
 public:
  StandInTarget(const std::string& artFolder, const std::string& gameArtFolder)
      : game_(artFolder, gameArtFolder) {
    // The sink holds `this`, so the target must stay where it was built. `log_` belongs to the
    // base class and therefore outlives `game_`, which writes to it.
    game_.Engine.TheLogger.Sink = [this](std::string_view m) { log_.emplace_back(m); };
  }
  bool Ready() const override { return game_.Ready(); }
  const std::string& Error() const override { return game_.Error(); }
  rt::Player& Player() override { return game_.Player; }
  eng::Engine& Engine() override { return game_.Engine; }
  eng::Document& Main() override { return game_.Main; }
  bool StartScan(int) override {
    // Both flags must be set before `Start`, which runs the engine start.
    game_.Engine.UseTerrainCache = false;
    game_.Engine.IgnoreTerrain = false;
    game_.Start();
    return game_.Engine.Started;
  }

 private:
  StandInGame game_;
};

// The game itself on a player of its own: launched without adverts, through the title to
// the game frame, whose engine start then scans instead of reading the shipped tables.
class AppTarget final : public ExportTarget {
 public:
  AppTarget(const std::string& dataFolder, const std::string& artFolder)
      : game_(player_, Options(dataFolder, artFolder)) {
    game_.Engine.TheLogger.Sink = [this](std::string_view m) { log_.emplace_back(m); };
    if (!game_.Ready())
      error_ = game_.Error();
    else if (!game_.ArtErrors().empty())
      error_ = "the art of " + artFolder + " has errors: " + game_.ArtErrors().front();
  }
  bool Ready() const override { return error_.empty(); }
  const std::string& Error() const override { return error_; }
  rt::Player& Player() override { return player_; }
  eng::Engine& Engine() override { return game_.Engine; }
  eng::Document& Main() override { return game_.Main; }
  bool StartScan(int maxFrames) override {
    player_.Ads().SetSupported(false);
    // `RunUntil` tests before it steps, so a launch that already stands on the title frame uses up
    // no frame.
    if (!game_.Launch()) return false;
    rt::Clip* root = game_.Main.Root();
    const int title = root->FrameOfLabel("BeginGame2");
    if (!RunUntil([root, title] { return root->CurrentFrame() == title; }, maxFrames)) return false;
    game_.Main.GotoBeginGame();
    // `Started` is read with no step in between, so the jump itself has to start the engine. The
    // flags are set after the jump and before the next frame runs.
    game_.Engine.UseTerrainCache = false;
    game_.Engine.IgnoreTerrain = false;
    return game_.Engine.Started;
  }

 private:
  static app::AppOptions Options(const std::string& dataFolder, const std::string& artFolder) {
    app::AppOptions options(dataFolder);
    if (!artFolder.empty()) options.ArtFolder = artFolder;
    return options;
  }
  // Declared before `game_`, which is constructed on this player and must be destroyed before it.
  rt::Player player_;
  app::App game_;
  std::string error_;
};

bool WriteWhole(const std::filesystem::path& path, const std::string& text, std::string& error) {
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing first brings a failure of the buffered bytes, such as a full disk, into the stream
    // state tested next. The enclosing block then closes the file before the rename, which Windows
    // can refuse for an open file.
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
    // This call overwrites `ec`, so the message above has to be built first.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

bool ExportTarget::RunUntil(const std::function<bool()>& done, int maxFrames) {
  // With `maxFrames` 3 there are at most three steps and four tests, the last one after the loop.
  // `done` is asked before `GameOver`, so a goal reached on the frame that ends the game still
  // counts. Each call has a frame budget of its own.
  for (int k = 0; k < maxFrames; ++k) {
    if (done()) return true;
    if (Engine().GameOver) return false;
    Player().Step();
  }
  return done();
}

ExportRun::ExportRun(const ExportOptions& options) : options_(options) {
  const std::string data = options.DataFolder.empty() ? app::FindDataFolder() : options.DataFolder;
  if (options.StandIn)
    target_ = std::make_unique<StandInTarget>(
        options.ArtFolder.empty() ? data + "/art/fixtures/rooms" : options.ArtFolder,
        data + "/art");
  else
    target_ = std::make_unique<AppTarget>(data, options.ArtFolder);
}

ExportRun::~ExportRun() = default;

bool ExportRun::Fail(std::string why) {
  error_ = std::move(why);
  return false;
}

bool ExportRun::Run() {
  if (!target_->Ready()) return Fail(target_->Error());
  return Scan() && BuildTables() && Upload();
}

bool ExportRun::Scan() {
  eng::Engine& e = target_->Engine();
  const bool scanned =
      target_->StartScan(options_.MaxFrames) &&
      target_->RunUntil([&e] { return e.TerrainUploadState == 1; }, options_.MaxFrames);
  if (scanned) return true;
  std::string fatal = LastFatal(*target_);
  return Fail(fatal.empty() ? "the scan did not finish within " +
                                  std::to_string(options_.MaxFrames) + " frames"
                            : fatal);
}

bool ExportRun::BuildTables() {
  eng::Engine& e = target_->Engine();
  // Scenes are numbered from 1, and their order here is the line order of both tables. The first
  // scene that fails ends the loop, leaving the tables partly filled.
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
    // Appended without a line end, unlike the terrain line above: this text has to bring its own.
    tables_.ItemBaseCaches += bases.Text;
  }
  return true;
}

bool ExportRun::Upload() {
  if (options_.Server.empty()) return true;
  eng::Engine& e = target_->Engine();
  eng::Document& main = target_->Main();
  // The upload hook and the root variables must be in place before the next frames run, since the
  // engine sends the tables during those steps.
  InstallTableUpload(e);
  main.SetRootVar(eng::kTerrainServerVar, options_.Server);
  main.SetRootVar(eng::kTerrainServerTimeoutVar, options_.TimeoutMs);
  if (!options_.GameName.empty()) main.SetRootVar("GameName", options_.GameName);
  rt::System& system = target_->Player().GetSystem();
  const bool done = target_->RunUntil(
      [&] { return e.ItemBaseUploadState == 2 || system.ExitRequested(); }, options_.MaxFrames);
  // The wait also ends on an exit request, so `done` alone does not prove success; both conditions
  // are tested again.
  if (done && e.ItemBaseUploadState == 2 && !system.ExitRequested()) return true;
  std::string fatal = LastFatal(*target_);
  return Fail(fatal.empty() ? "the upload did not finish within " +
                                  std::to_string(options_.MaxFrames) + " frames"
                            : fatal);
}

bool WriteTables(const ExportTables& tables, const std::string& folder, std::string& error) {
  // `ec` is not examined: if the folder could not be made, opening the first temporary file fails
  // and gives the error. The second table is written only after the first was replaced, so a
  // failure there leaves the new first file in place.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path dir(folder);
  return WriteWhole(dir / kTerrainTableFile, tables.TerrainMaps, error) &&
         WriteWhole(dir / kItemBaseTableFile, tables.ItemBaseCaches, error);
}

}  // namespace tools
