/*
 * Builds a scene's walk and terrain grids from their toggle lists, answers whether a point can be
 * walked on, and briefly opens cells around a blocked target. All state lives in the scene:
 * InitMap sizes both grids alike, and FillSceneGrids then decodes the lists and flags the item
 * bases. PointIsWalkable judges stage points by clips, bases and grid, while PointIsBlocked reads
 * the grid alone. FreeTargetPoint records what it opens in FreedRows and FreedCols, and
 * RestoreFreedCells uses that record to close the cells again, so the two calls belong in pairs.
 */
#include "scene/walk_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/utils.h"
#include "scene/game_scene.h"
#include "scene/item_base.h"
#include "scene/scene_item.h"
#include "scene/terrain_tables.h"

namespace eng {
namespace {

constexpr int kMaxBlockWalk = 50;

bool FastTesting(const Engine& e) {
  return e.TheMain.RootVar("FastTesting").AsBool();
}

// Guards the divisions by the cell size and the dereference of BoundsTerreno in GridShape and
// PointToCell.
bool HasGeometry(const GameScene& scene) {
  return scene.BoundsTerreno && scene.CellWidth > 0 && scene.CellHeight > 0;
}

// "mcBlockWalk", then its numbered copies until the first missing number.
template <class F>
bool ForEachBlockWalk(const GameScene& scene, F&& f) {
  // Without a room clip there is nothing to visit, which counts as a completed pass.
  if (!scene.Movie) return true;
  if (rt::Node* n = scene.Movie->ChildByName("mcBlockWalk"))
    if (!f(*n, false)) return false;
  for (int k = 1; k <= kMaxBlockWalk; ++k) {
    rt::Node* n = scene.Movie->ChildByName("mcBlockWalk" + std::to_string(k));
    if (!n) break;
    // A callback that returns false stops the visit, and that false becomes the result;
    // PointIsWalkable reads it as a hit.
    if (!f(*n, true)) return false;
  }
  return true;
}

bool IsCurrentCharacter(const GameScene& scene, const SceneItem& item) {
  return scene.CurCharacter && *scene.CurCharacter == item.ID;
}

}  // namespace

// Flooring after adding a half sends halves upwards on both sides of zero; std::round would turn
// -2.5 into -3.
int Rnd(double v) {
  return static_cast<int>(std::floor(v + 0.5));
}

Grid GridShape(const GameScene& scene) {
  Grid shape;
  if (!HasGeometry(scene)) return shape;
  const rt::Rect& b = *scene.BoundsTerreno;
  // The bounds are inclusive, hence the + 1: left 0, right 799 and width 10 give 800 / 10 = 80
  // columns. A remainder below half a cell is dropped, and inverted bounds give 0 instead of a
  // negative size.
  shape.Cols = std::max(0, Rnd((b.Right() - b.Left() + 1) / scene.CellWidth));
  shape.Rows = std::max(0, Rnd((b.Bottom() - b.Top() + 1) / scene.CellHeight));
  return shape;
}

Cell PointToCell(const GameScene& scene, double x, double y) {
  // This cell lies outside any grid, so a missing geometry reads as off the map.
  if (!HasGeometry(scene)) return {-1, -1};
  const rt::Rect& b = *scene.BoundsTerreno;
  // Floor, not a plain cast: with width 10, a point 3 pixels left of the bounds gives -0.3 and
  // column -1, where truncation would give column 0, inside the grid.
  return {static_cast<int>(std::floor((y - b.Top()) / scene.CellHeight)),
          static_cast<int>(std::floor((x - b.Left()) / scene.CellWidth))};
}

// Undoes PointToCell for a cell's centre: column 3 with width 10 and left 100 gives x = 135, and
// floor(35 / 10) is 3 again.
rt::Point CellToPoint(const GameScene& scene, int row, int col) {
  const double left = scene.BoundsTerreno ? scene.BoundsTerreno->Left() : 0;
  const double top = scene.BoundsTerreno ? scene.BoundsTerreno->Top() : 0;
  return {col * scene.CellWidth + left + scene.CellWidth / 2.0,
          row * scene.CellHeight + top + scene.CellHeight / 2.0};
}

bool IsWalkableCell(const Engine& e, const Grid& grid, int row, int col) {
  // These switches answer before any range check, so true does not prove that the cell lies inside
  // the grid.
  if (e.IgnoreTerrain || FastTesting(e)) return true;
  return grid.Walkable(row, col);
}

void HideBlockWalk(Engine& e, GameScene& scene) {
  if (MapViewOn(e)) return;
  ForEachBlockWalk(scene, [](rt::Node& n, bool) {
    // Still visible, so the walk test finds them; a room opens an area by hiding its clip.
    n.Alpha = 0;
    n.MouseEnabled = false;
    n.MouseChildren = false;
    return true;
  });
}

void PrepareScan(Engine&, GameScene&) {}

void InitMap(Engine& e, GameScene& scene) {
  if (!scene.BoundsTerreno) {
    Log(e, "WARNING!!! Entro a InitMap de la escena: " + scene.Name +
               " BoundsTerreno=undefined .... la unica posiblidad es que WalkRange no existe");
    return;
  }
  const Grid shape = GridShape(scene);
  scene.nCols = shape.Cols;
  scene.nRows = shape.Rows;
  scene.WalkMap.Reset(scene.nRows, scene.nCols);
  scene.TerrainMap.Reset(scene.nRows, scene.nCols);
  // Set only when bounds exist, so FillSceneGrids calls InitMap again for a scene that had none.
  // The cell size must be set before this point, or the scene counts as mapped with 0 x 0 grids.
  scene.Mapped = true;
}

void LoadTerrainMap(GameScene& scene) {
  DecodeToggles(scene.TerrainMapToggles, scene.TerrainMap);
}

bool BaseCountsForScan(const GameScene& scene, const SceneItem& item) {
  if (!item.mc || !item.PerformBaseScan || item.AlwaysWalkable) return false;
  // A hidden item does not count, except one of Tipo "T", which counts even while hidden.
  if (!item.mc->Visible && item.Tipo != "T") return false;
  return !IsCurrentCharacter(scene, item);
}

void FillSceneGrids(Engine& e, GameScene& scene) {
  if (!scene.Mapped) InitMap(e, scene);
  // With 4 columns, the list 3, 6, -1 opens ordinals 3 to 5: cells (0,2), (0,3) and (1,0).
  // Decoding only sets cells, so a grid that is already mapped keeps whatever was open before.
  DecodeToggles(scene.WalkMapToggles, scene.WalkMap);
  LoadTerrainMap(scene);
  // Tables of another grid shape or a broken export could mark ground walkable that the
  // walk range does not hold; the walk grid never leaves the terrain.
  size_t outside = 0;
  // One index names the same cell in both grids because InitMap gives them the same shape. The
  // terrain must be decoded first, or every walkable cell would be closed here.
  for (size_t k = 0; k < scene.WalkMap.Cells.size() && k < scene.TerrainMap.Cells.size(); ++k)
    if (scene.WalkMap.Cells[k] && !scene.TerrainMap.Cells[k]) {
      scene.WalkMap.Cells[k] = 0;
      ++outside;
    }
  if (outside > 0)
    Log(e, "WARNING: the walk table of " + scene.Name + " marks " + std::to_string(outside) +
               " cells walkable outside its terrain; they stay blocked");
  // Items are numbered from 1 to nItems inclusive, so the list needs nItems + 1 entries.
  for (int k = 1; k <= scene.nItems; ++k) {
    SceneItem* item = scene.Items[k];
    if (!item || !BaseCountsForScan(scene, *item)) continue;
    item->BaseBlocked = true;
    // BaseCached makes BaseCovers trust the cell list; an item with an empty list stays uncached
    // and is tested by its outline.
    if (item->PerformBaseCache && !item->BaseCacheCols.empty()) item->BaseCached = true;
  }
  scene.Scanned = true;
}

bool PointIsWalkable(Engine& e, GameScene& scene, double x, double y, bool useBlockWalk,
                     bool logIt) {
  // Fast testing skips every check, while IgnoreTerrain acts only in the grid test at the end:
  // block-walk clips and bases still refuse a point then.
  if (FastTesting(e)) return true;
  if (useBlockWalk) {
    const bool clear = ForEachBlockWalk(scene, [&](rt::Node& n, bool numbered) {
      // Visible decides, not Alpha, so the clips made transparent by HideBlockWalk still block.
      if (!n.Visible || !n.HitTestPoint(x, y, true)) return true;
      if (logIt) {
        if (numbered)
          Log(e, "¡¡¡WARNING!!! El BlockWalk=" + n.Name +
                     " contiene el punto deseado, no es caminable");
        else
          Log(e, "¡¡¡WARNING!!! El BlockWalk contiene el punto deseado, no es caminable");
      }
      return false;
    });
    if (!clear) return false;
  }
  for (int k = 1; k <= scene.nItems; ++k) {
    SceneItem* item = scene.Items[k];
    if (!item || !item->mc || IsCurrentCharacter(scene, *item) || !item->BaseBlocked ||
        !item->mc->Visible || item->AlwaysWalkable || !item->BlockWalkOnBase)
      continue;
    // The outline is tested, not the cells, so a base can refuse a point whose cell is walkable.
    rt::Node* base = item->mc->ChildByName("mcBase");
    if (!base || !base->HitTestPoint(x, y, true)) continue;
    if (logIt)
      Log(e,
          "¡¡¡WARNING!!! El item =" + item->ID +
              " tiene su base en el punto deseado, no es caminable",
          false, true);
    return false;
  }
  // The hit tests above take stage coordinates, but the grid is laid out in the room clip's, so
  // the point is converted only now.
  rt::Point local = scene.Movie ? scene.Movie->GlobalToLocal({x, y}) : rt::Point{x, y};
  const Cell cell = PointToCell(scene, local.X, local.Y);
  if (!IsWalkableCell(e, scene.WalkMap, cell.Row, cell.Col)) {
    if (logIt) Log(e, "¡¡¡WARNING!!! El punto no es caminable según el arreglo de terreno");
    return false;
  }
  return true;
}

bool PointIsBlocked(Engine& e, GameScene& scene, double x, double y) {
  const Cell cell = PointToCell(scene, x, y);
  return !IsWalkableCell(e, scene.WalkMap, cell.Row, cell.Col);
}

bool FreeTargetPoint(Engine& e, GameScene& scene, double x, double y) {
  if (FastTesting(e)) return false;
  const Cell target = PointToCell(scene, x, y);
  if (!scene.WalkMap.Inside(target.Row, target.Col)) return false;
  if (scene.WalkMap.Walkable(target.Row, target.Col)) return false;
  // Emplacing starts an empty record and drops the previous one. Cells opened by an earlier call
  // must be restored before this, or nothing remembers to close them.
  scene.FreedRows.emplace();
  scene.FreedCols.emplace();
  auto open = [&scene](int row, int col) {
    // Cells that were already walkable are not recorded, so the restore does not close them.
    if (scene.WalkMap.Walkable(row, col) || !scene.TerrainMap.Walkable(row, col)) return;
    scene.WalkMap.Set(row, col, true);
    scene.FreedRows->insert(scene.FreedRows->begin(), row);
    scene.FreedCols->insert(scene.FreedCols->begin(), col);
  };
  const int rows = scene.WalkMap.Rows, cols = scene.WalkMap.Cols;
  // In a 5 x 6 grid, target (2,3) opens downwards (3,3), (4,3), upwards (1,3), (0,3), then right
  // and left along row 2. A cell off the terrain is skipped without stopping the sweep.
  open(target.Row, target.Col);
  for (int r = target.Row + 1; r < rows; ++r) open(r, target.Col);
  for (int r = target.Row - 1; r >= 0; --r) open(r, target.Col);
  for (int c = target.Col + 1; c < cols; ++c) open(target.Row, c);
  for (int c = target.Col - 1; c >= 0; --c) open(target.Row, c);
  // True means the cross was tried; a target off the terrain itself stays blocked.
  return true;
}

namespace {

bool CachedCellOf(const SceneItem& item, int row, int col) {
  for (size_t k = 0; k < item.BaseCacheRows.size() && k < item.BaseCacheCols.size(); ++k)
    if (item.BaseCacheRows[k] == row && item.BaseCacheCols[k] == col) return true;
  return false;
}

// The item's base covers the cell: its cached cells, or without a cache the cell's centre
// inside the base's outline (the scan's own test).
bool BaseCovers(const GameScene& scene, const SceneItem& item, int row, int col) {
  if (item.AlwaysWalkable || !item.mc) return false;
  if (item.BaseCached) return CachedCellOf(item, row, col);
  const rt::Node* base = item.mc->ChildByName("mcBase");
  return base &&
         CellHitsClip(scene, scene.CellWidth * (col + 0.5), scene.CellHeight * (row + 0.5), *base);
}

// Unlike PointIsWalkable, this also counts hidden items and the current character.
bool BlockedBaseCovers(const GameScene& scene, int row, int col) {
  for (int k = 1; k <= scene.nItems; ++k) {
    const SceneItem* item = scene.Items[k];
    if (item && item->BaseBlocked && BaseCovers(scene, *item, row, col)) return true;
  }
  return false;
}

}  // namespace

void RestoreFreedCells(GameScene& scene) {
  if (!scene.FreedRows || scene.FreedRows->empty() || !scene.FreedCols) return;
  const std::vector<int>& rows = *scene.FreedRows;
  const std::vector<int>& cols = *scene.FreedCols;
  const size_t n = std::min(rows.size(), cols.size());
  // All recorded cells close first, so the pass below can reopen single ones without being
  // overwritten.
  for (size_t k = 0; k < n; ++k) scene.WalkMap.Set(rows[k], cols[k], false);
  // A walker whose base was released after the opening (it walks off it) would leave its
  // old cells blocked behind it, an obstacle no base answers for: they open again where the
  // ground allows and no blocked base covers them.
  for (int i = 1; i <= scene.nItems; ++i) {
    const SceneItem* item = scene.Items[i];
    if (!item || !item->IsCharacter || item->BaseBlocked) continue;
    for (size_t k = 0; k < n; ++k)
      if (scene.TerrainMap.Walkable(rows[k], cols[k]) &&
          BaseCovers(scene, *item, rows[k], cols[k]) && !BlockedBaseCovers(scene, rows[k], cols[k]))
        scene.WalkMap.Set(rows[k], cols[k], true);
  }
  // Emptying the record makes a second call do nothing. It comes last because rows and cols refer
  // to these same lists.
  scene.FreedRows->clear();
  scene.FreedCols->clear();
}

std::string MapToString(const GameScene& scene, std::optional<rt::Point> point) {
  std::optional<Cell> pointCell, characterCell;
  if (point) pointCell = PointToCell(scene, point->X, point->Y);
  if (scene.Personaje) characterCell = PointToCell(scene, scene.Personaje->X, scene.Personaje->Y);
  const Grid& grid = scene.WalkMap;
  std::string out;
  for (int r = 0; r < grid.Rows; ++r) {
    for (int c = 0; c < grid.Cols; ++c) {
      const Cell cell{r, c};
      const bool isCharacter = characterCell && *characterCell == cell;
      const bool isPoint = pointCell && *pointCell == cell;
      if (!grid.Walkable(r, c)) {
        // Marks go in front of the cell's own character, so a marked row is longer: a blocked cell
        // holding the character prints as "■X".
        if (isCharacter) out += "■";
        if (isPoint) out += "Ø";
        out += "X";
      } else {
        if (isCharacter) out += "▒";
        // On walkable ground the point is marked only when the scene has no Personaje; on blocked
        // ground it is marked either way.
        if (isPoint && !scene.Personaje) out += "O";
        out += "1";
      }
    }
    out += '\r';
  }
  return out;
}

}  // namespace eng
