// The walk grid and the terrain grid of a scene, built from the baked tables.
#pragma once

namespace eng {

struct Engine;
struct GameScene;

// Hides the room's walk blockers ("mcBlockWalk" and its numbered copies).
void HideBlockWalk(Engine& e, GameScene& scene);
// The (empty) preparation step before the first scene's grid fill.
void PrepareScan(Engine& e, GameScene& scene);
// Builds the scene's two grids to its size, every cell blocked.
void InitMap(Engine& e, GameScene& scene);
// The baked fill of one scene: grids built, both decoded from their toggle lists, the
// item bases already in the walk grid marked blocked and cached, the scene scanned.
void FillSceneGrids(Engine& e, GameScene& scene);

}  // namespace eng
