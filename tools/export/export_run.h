// The design-time export of the baked walk-grid tables: the real loader runs over the
// rooms' art with the pixel scan (so the start state decides which bases block), then the
// grids of every scene are written as `AddTerrainMap` lines and the cached bases as
// `AddItemBaseCache` lines, in scene order: the two files the app ships. Given a server, the
// engine also sends each scene's two files to the development web server and the export
// succeeds only when every one was answered "SUCCESS".
//
// It runs over the game itself (its art, its configuration and its data hooks, started
// through its main timeline to the game frame), or over the stand-in game of the fixture
// rooms, whose tables the tests use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/engine.h"
#include "runtime/player.h"

namespace tools {

inline constexpr const char* kTerrainTableFile = "terrain_maps.txt";
inline constexpr const char* kItemBaseTableFile = "item_base_caches.txt";

struct ExportOptions {
  bool StandIn = false;    // the stand-in game of the fixture rooms instead of the game
  std::string DataFolder;  // the game's data (app/app.h); empty: the one beside the program
  std::string ArtFolder;   // empty: the game's art, or the fixture rooms for the stand-in
  std::string Server;      // "http://host:port[/prefix]"; empty: files only
  std::string GameName;    // the query's "game"; empty: the game's own ("Zandro")
  int TimeoutMs = 10000;   // per request
  int MaxFrames = 200000;  // the whole run never takes longer
};

struct ExportTables {
  std::string TerrainMaps;     // one line per scene, each closed by CR LF
  std::string ItemBaseCaches;  // each scene's item-base file, one after the other
};

// The game that the export runs: it is brought to the engine's start with the pixel scan
// in place of the baked tables.
class ExportTarget {
 public:
  virtual ~ExportTarget() = default;
  virtual bool Ready() const = 0;
  virtual const std::string& Error() const = 0;
  virtual rt::Player& Player() = 0;
  virtual eng::Engine& Engine() = 0;
  virtual eng::Document& Main() = 0;
  // False (with the last fatal line in the log) when the engine did not start.
  virtual bool StartScan(int maxFrames) = 0;
  // Every engine log line, unstamped.
  const std::vector<std::string>& Log() const { return log_; }

  // Frames until `done` holds, the engine stops or `maxFrames` passed; whether it held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);

 protected:
  std::vector<std::string> log_;
};

class ExportRun {
 public:
  explicit ExportRun(const ExportOptions& options);
  ~ExportRun();

  // The whole export: the scan, the tables and, with a server, the upload. False with
  // `Error` set on any failure; the tables are then not to be used.
  bool Run();

  const ExportTables& Tables() const { return tables_; }
  const std::string& Error() const { return error_; }
  ExportTarget& Target() { return *target_; }

 private:
  bool Scan();
  bool BuildTables();
  bool Upload();
  bool Fail(std::string why);

  ExportOptions options_;
  std::unique_ptr<ExportTarget> target_;
  ExportTables tables_;
  std::string error_;
};

// Writes both tables into the folder, each file replaced whole or not at all.
bool WriteTables(const ExportTables& tables, const std::string& folder, std::string& error);

}  // namespace tools
