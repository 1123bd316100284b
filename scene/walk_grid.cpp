#include "scene/walk_grid.h"

#include "scene/game_scene.h"

namespace eng {

// The grids themselves come with the scene model; until then a fill only marks the
// scene done, which is what the loader waits for.
void HideBlockWalk(Engine&, GameScene&) {}
void PrepareScan(Engine&, GameScene&) {}
void InitMap(Engine&, GameScene& scene) {
  scene.Mapped = true;
}
void FillSceneGrids(Engine& e, GameScene& scene) {
  InitMap(e, scene);
  scene.Scanned = true;
}

}  // namespace eng
