// The walk-grid overlay, the design-time export of the baked tables and the item-base cell
// cache.
//
// The export runs after a full pixel scan: one request per scene sends its `AddTerrainMap`
// line, then one per scene its `AddItemBaseCache` lines, to the development web server
// named by the root variable `TerrainServer` ("http://host:port[/prefix]"), each waiting
// for the reply of the one before. Every request ends within `TerrainServerTimeout`
// milliseconds (10000 when unset). The requests go out through the engine's `SendTableFile`,
// which only the export tool sets (tools/export/table_upload.h), so that the game carries
// no HTTP client. Any failure names the scene and the file, stops the engine and exits with
// status 1: the tables are never left half sent as if done.
#pragma once

#include <string>
#include <string_view>

namespace eng {

struct Engine;
struct GameScene;
struct SceneItem;

inline constexpr std::string_view kTerrainServerVar = "TerrainServer";
inline constexpr std::string_view kTerrainServerTimeoutVar = "TerrainServerTimeout";
inline constexpr int kDefaultExportTimeoutMs = 10000;

// Draws the current scene's walk grid over its room clip (blocked cells red, walkable
// green), with the map view on or when forced.
void ShowMap(Engine& e, bool force = false);
// Removes the overlay again.
void HideMap(Engine& e);

// A table text, or why the scene cannot be written in the table format.
struct TableText {
  bool Ok = true;
  std::string Text;
  std::string Error;
};
// The scene's `AddTerrainMap` line, without a line end.
TableText TerrainMapLine(const GameScene& scene);
// The scene's item-base file: one `AddItemBaseCache` line (with CR LF) per item with
// cached base cells, in the scene's order, the terrain left out; ";" and CR LF for none.
TableText ItemBaseCacheLines(const GameScene& scene);

// The two phases of the upload, scene by scene.
void SaveTerrainMap(Engine& e, int sceneIndex);
void SaveItemBaseCache(Engine& e, int sceneIndex);
void OnTerrainUploadComplete(Engine& e, int sceneIndex, bool ok, std::string_view reply);
void OnTerrainUploadError(Engine& e, int sceneIndex, std::string_view error);
void OnItemBaseUploadComplete(Engine& e, int sceneIndex, bool ok, std::string_view reply);
void OnItemBaseUploadError(Engine& e, int sceneIndex, std::string_view error);
void FinishTerrainUpload(Engine& e);
void FinishItemBaseUpload(Engine& e);

// The item's cached base cells as runs text; "" unless cached.
std::string ZipBaseCache(const SceneItem& item);
// Replaces the item's cached cells by the runs of the text; "" keeps them. A malformed run
// is skipped and cells outside the grid of the item's scene are dropped, both logged.
void UnzipBaseCache(Engine& e, SceneItem& item, std::string_view runs);

}  // namespace eng
