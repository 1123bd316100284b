// The design-time export of the baked walk-grid tables: the real loader runs over the
// rooms' art with the pixel scan (so the start state decides which bases block), then the
// grids of every scene are written as `AddTerrainMap` lines and the cached bases as
// `AddItemBaseCache` lines, in scene order: the two files the app ships. Given a server, the
// engine also sends each scene's two files to the development web server and the export
// succeeds only when every one was answered "SUCCESS".
#pragma once

#include <string>

#include "tools/export/standin_game.h"

namespace tools {

inline constexpr const char* kTerrainTableFile = "terrain_maps.txt";
inline constexpr const char* kItemBaseTableFile = "item_base_caches.txt";

struct ExportOptions {
  std::string ArtFolder;
  std::string Server;      // "http://host:port[/prefix]"; empty: files only
  std::string GameName;    // the query's "game"; empty when unset
  int TimeoutMs = 10000;   // per request
  int MaxFrames = 200000;  // the whole run never takes longer
};

struct ExportTables {
  std::string TerrainMaps;     // one line per scene, each closed by CR LF
  std::string ItemBaseCaches;  // each scene's item-base file, one after the other
};

class ExportRun {
 public:
  explicit ExportRun(const ExportOptions& options);

  // The whole export: the scan, the tables and, with a server, the upload. False with
  // `Error` set on any failure; the tables are then not to be used.
  bool Run();

  const ExportTables& Tables() const { return tables_; }
  const std::string& Error() const { return error_; }
  StandInGame& Game() { return game_; }

 private:
  bool Scan();
  bool BuildTables();
  bool Upload();
  bool Fail(std::string why);

  ExportOptions options_;
  StandInGame game_;
  ExportTables tables_;
  std::string error_;
};

// Writes both tables into the folder, each file replaced whole or not at all.
bool WriteTables(const ExportTables& tables, const std::string& folder, std::string& error);

}  // namespace tools
