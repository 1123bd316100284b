#include "scene/terrain_export.h"

namespace eng {

// The overlay, the export and the base cache come with the scene model.
void ShowMap(Engine&, bool) {}
void StartTerrainUpload(Engine&, int) {}
void StartItemBaseUpload(Engine&, int) {}
void UnzipBaseCache(Engine&, SceneItem&, std::string_view) {}

}  // namespace eng
