// The walk grid and the terrain grid of a scene: cells of `CellWidth` x `CellHeight` pixels
// of the room clip laid over the bounds of "mcWalkRange", rows from the top, columns from
// the left, ordinals row by row from 1. The terrain grid is the walk range alone and never
// changes in play; the walk grid is the terrain less the cells that item bases block.
//
// Every helper uses the geometry of the scene whose grid it reads. Coordinates are the room
// clip's, except for `PointIsWalkable`, which takes stage coordinates.
#pragma once

#include <optional>
#include <string>

#include "runtime/geometry.h"
#include "scene/grid.h"

namespace eng {

struct Engine;
struct GameScene;
struct SceneItem;

// Rounded to the nearest integer, halves upwards: Rnd(2.5) = 3, Rnd(-2.5) = -2.
int Rnd(double v);

// The grid's shape from the walk range and the cell size: rnd((extent + 1) / cell size)
// columns and rows; 0 x 0 without a walk range or before the cell size is set. The cells
// are not allocated.
Grid GridShape(const GameScene& scene);

// The cell under a point; it may lie outside the grid (negative or too large).
Cell PointToCell(const GameScene& scene, double x, double y);
// The centre of a cell, fractions kept.
rt::Point CellToPoint(const GameScene& scene, int row, int col);
// True inside the grid on a walkable cell, and always while terrain is ignored or the root's
// fast testing is on.
bool IsWalkableCell(const Engine& e, const Grid& grid, int row, int col);

// Makes the room's block-walk clips ("mcBlockWalk", then "mcBlockWalk1" .. "mcBlockWalk50"
// up to the first missing number) transparent and deaf, unless the map view shows them.
void HideBlockWalk(Engine& e, GameScene& scene);
// The preparation step before the first scene's grid fill: nothing to prepare here.
void PrepareScan(Engine& e, GameScene& scene);
// Builds both grids to the scene's shape, every cell blocked; a room without a walk range
// gets none (logged).
void InitMap(Engine& e, GameScene& scene);
// Fills the terrain grid from its baked toggles.
void LoadTerrainMap(GameScene& scene);
// The baked fill of one scene: grids built, both decoded from their toggle lists, the item
// bases that the walk list already holds marked blocked (and cached), the scene scanned.
void FillSceneGrids(Engine& e, GameScene& scene);
// Whether the start-state scan blocks the item's base: a clip, `PerformBaseScan`, not
// always walkable, visible or the terrain itself, and not the scene's current character.
bool BaseCountsForScan(const GameScene& scene, const SceneItem& item);

// The walkability of a tap or walk target, in stage coordinates: the block-walk clips (with
// `useBlockWalk`), then the visible blocked bases of other items, then the walk grid.
bool PointIsWalkable(Engine& e, GameScene& scene, double x, double y, bool useBlockWalk,
                     bool logIt = true);
// True when the point's walk-grid cell is not walkable.
bool PointIsBlocked(Engine& e, GameScene& scene, double x, double y);
// Opens a blocked walk target for a path search: the whole row and column through the
// target wherever the terrain allows. False, changing nothing, on a walkable target or a
// point outside the grid.
bool FreeTargetPoint(Engine& e, GameScene& scene, double x, double y);
// Blocks again exactly the cells the last `FreeTargetPoint` opened, but for the cells under
// the base of a character whose base is released now (a walker that walks off it), which
// open again where the terrain allows and no blocked base covers them: no ghost obstacle.
void RestoreFreedCells(GameScene& scene);
// A picture of the walk grid for the log: "X" blocked, "1" walkable, the current
// character's and the point's cells marked; each row ends with a carriage return.
std::string MapToString(const GameScene& scene, std::optional<rt::Point> point = {});

}  // namespace eng
