// The walk-grid overlay, the design-time export of the grid tables and the item-base cache.
#pragma once

#include <string_view>

namespace eng {

struct Engine;
struct SceneItem;

// Draws the current scene's walk-grid overlay.
void ShowMap(Engine& e, bool force = false);
// The design-time uploads of the terrain and item-base tables.
void StartTerrainUpload(Engine& e, int sceneIndex);
void StartItemBaseUpload(Engine& e, int sceneIndex);
// Replaces the item's cached base cells with the runs of the text.
void UnzipBaseCache(Engine& e, SceneItem& item, std::string_view runs);

}  // namespace eng
