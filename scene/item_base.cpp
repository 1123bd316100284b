/*
 * Closes and opens the walk-grid cells under an item's base, so that paths go around whatever
 * stands there. A request passes the guards of `BlockItemBase`, then changes the grid through the
 * item's cached cells or through a row-by-row scan of the base's art. A release first opens the
 * overlapping neighbours, then the item, and the neighbours are closed again from the lists kept
 * in `WalkItemBases`. A scan needs `InitItemBaseRect` first; `ScanItemBase` is then called until
 * it stops returning 0.
 */
#include "scene/item_base.h"

#include <algorithm>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "scene/walk_grid.h"

namespace eng {
namespace {

rt::Node* BaseOf(const SceneItem& item) {
  return item.mc ? item.mc->ChildByName("mcBase") : nullptr;
}

bool ClipFlag(const rt::Node& clip, const char* name) {
  return clip.GetProp(name).AsBool();
}

void ClearCache(SceneItem& item) {
  item.BaseCacheCols.clear();
  item.BaseCacheRows.clear();
}

// The cached cells straight onto the walk grid: a release opens only terrain cells.
void ApplyCache(GameScene& scene, const SceneItem& item, bool block) {
  const size_t n = std::min(item.BaseCacheCols.size(), item.BaseCacheRows.size());
  for (size_t k = 0; k < n; ++k) {
    const int row = item.BaseCacheRows[k], col = item.BaseCacheCols[k];
    if (block)
      scene.WalkMap.Set(row, col, false);
    else if (scene.TerrainMap.Walkable(row, col))
      scene.WalkMap.Set(row, col, true);
  }
}

// A character standing on another base counts as overlapping it even when the boxes of
// the two bases do not touch.
bool Overlaps(const SceneItem& moving, rt::Node& movingBase, const rt::Node& otherBase) {
  // The clip's position is in its parent's space, so the parent converts it to the stage before
  // the outline test; without a parent it is used as it is.
  if (moving.IsCharacter && moving.mc) {
    const rt::Node* parent = moving.mc->Parent();
    const rt::Point at = parent ? parent->LocalToGlobal({moving.mc->X, moving.mc->Y})
                                : rt::Point{moving.mc->X, moving.mc->Y};
    if (otherBase.HitTestPoint(at.X, at.Y, true)) return true;
  }
  return movingBase.HitTestObject(otherBase);
}

}  // namespace

void BlockItemBase(Engine& e, GameScene& scene, SceneItem& item, bool block, bool swBlockNearBases,
                   bool nested) {
  if (item.AlwaysWalkable || !scene.Movie || !scene.Movie->ChildByName("mcWalkRange")) return;
  if (e.TheMain.RootVar("FastTesting").AsBool()) return;
  // Blocking a blocked base does nothing unless `ReScanBase` asks for its cells to be read afresh;
  // releasing an open base does nothing.
  if (block && item.BaseBlocked && !item.ReScanBase) return;
  if (!block && !item.BaseBlocked) return;
  if (!BaseOf(item)) return;
  // The request is dropped, not queued: `BaseBlocked` stays as it was, and closing the cells takes
  // another call.
  if (block && ClipFlag(*item.mc, "InMove")) {
    Log(e,
        "WARNING: Se quiso bloquear la base de un item en MOVE, se omite porque al finalizar el "
        "MOVE se bloqueara!!!!!!!!!!!!!!");
    return;
  }
  if (block && ClipFlag(*item.mc, "IsPlaying")) {
    Log(e,
        "WARNING: Se quiso bloquear la base de un item en ANIMACION, se omite porque al "
        "finalizar la ANIMACION se bloqueara!!!!!!!!!!!!!!");
    return;
  }
  // The mark goes up before the neighbours are searched, because that search skips marked items:
  // when A overlaps B, releasing A releases B, and B's own search does not come back to A.
  if (!block && !item.CheckingWalkItemBases) {
    item.CheckingWalkItemBases = true;
    ReleaseOverlappingBases(e, item);
  }
  // A view saved or restored in this very frame is put back around the cell tests, which
  // read the room clip's place on the stage.
  enum class Pending { None, Save, Restore } pending = Pending::None;
  // The view switched here is switched back by the last two lines, so a return added in between
  // would leave the room clip in the other view.
  if (scene.NewVersionSube == e.NewVersion) {
    if (scene.Movie->Y == Engine::HiddenSceneY) {
      RestoreView(e, scene);
      pending = Pending::Save;
    } else {
      SaveView(e, scene);
      pending = Pending::Restore;
    }
  }
  if (InitItemBaseRect(e, scene, item) == 0) {
    bool usedCache = false;
    if (item.PerformBaseCache) {
      // The cache holds the cells of an earlier blocking scan, so a base that has changed since is
      // read again only once a block with `ReScanBase` drops it.
      if (block && item.ReScanBase) {
        item.BaseCached = false;
        ClearCache(item);
      }
      if (item.BaseCached) {
        ApplyCache(scene, item, block);
        usedCache = true;
      }
    }
    if (!usedCache) {
      // A blocking scan refills the cache; it must not add to an old one.
      if (block && item.PerformBaseCache) ClearCache(item);
      while (ScanItemBase(e, scene, item, block) == 0) {
      }
      if (block && item.PerformBaseCache) {
        item.ReScanBase = false;
        item.BaseCached = true;
      }
    }
    item.BaseBlocked = block;
  }
  // Only the outermost release closes the neighbours again. If a nested one did, the outer item's
  // cells would be opened after that, leaving holes where the bases overlap.
  if (!block && !nested && swBlockNearBases) ReBlockWalkItemBases(e, scene);
  if (pending == Pending::Save) SaveView(e, scene);
  if (pending == Pending::Restore) RestoreView(e, scene);
}

void ReBlockWalkItemBases(Engine& e, GameScene& scene) {
  for (int k = 1; k <= scene.nItems; ++k)
    if (SceneItem* item = scene.Items[k]; item && item->CheckingWalkItemBases)
      ReblockRememberedBases(e, *item);
  for (int k = 1; k <= scene.nItems; ++k)
    if (SceneItem* item = scene.Items[k]) item->CheckingWalkItemBases = false;
}

void ReleaseOverlappingBases(Engine& e, SceneItem& item) {
  item.WalkItemBases.clear();
  rt::Node* base = BaseOf(item);
  if (!base || !item.Scene) return;
  GameScene& scene = *item.Scene;
  for (int k = 1; k <= scene.nItems; ++k) {
    SceneItem* other = scene.Items[k];
    if (!other || other == &item) continue;
    rt::Node* otherBase = BaseOf(*other);
    if (!otherBase || other->CheckingWalkItemBases || other->ID == item.ID || !other->BaseBlocked ||
        !other->mc->Visible || other->AlwaysWalkable || !other->BlockWalkOnBase)
      continue;
    if (!Overlaps(item, *base, *otherBase)) continue;
    BlockItemBase(e, other->Scene ? *other->Scene : scene, *other, false, false, true);
    // Cleared here as well, because the nested call leaves the flag up when it cannot build a scan
    // window.
    other->BaseBlocked = false;
    item.WalkItemBases.insert(item.WalkItemBases.begin(), other);
  }
}

void ReblockRememberedBases(Engine& e, SceneItem& item) {
  if (item.WalkItemBases.empty()) return;
  // The list may not change under the loop: blocks never release.
  const std::vector<SceneItem*> remembered = item.WalkItemBases;
  for (SceneItem* entry : remembered) {
    if (!entry || !entry->Scene) continue;
    // Lowered so that the already-blocked guard cannot skip this entry.
    entry->BaseBlocked = false;
    BlockItemBase(e, *entry->Scene, *entry, true, true);
  }
  item.WalkItemBases.clear();
}

int InitItemBaseRect(Engine&, GameScene& scene, SceneItem& item) {
  if (!item.mc) return 1;
  const bool terrain = item.Tipo == "T";
  rt::Node* scanned = terrain ? item.mc : BaseOf(item);
  if (!scanned) return 2;
  if (!scene.BoundsTerreno || scene.CellWidth <= 0 || scene.CellHeight <= 0 || !scene.Movie)
    return 2;
  const rt::Rect box = scanned->GetBounds(scene.Movie);
  const double w = scene.CellWidth, h = scene.CellHeight;
  const double left = scene.BoundsTerreno->Left(), top = scene.BoundsTerreno->Top();
  // With the range's left edge at 100, cells 10 wide and a base from 339 to 379, the edges give
  // 240 / 10 = 24 and 280 / 10 = 28, so the window is columns 20 to 32. The minimum is held at 0
  // here; the maximum is cut to the grid by the scan.
  item.BaseScanColMin = std::max(0, Rnd((box.Left() - left + 1) / w) - 4);
  item.BaseScanColMax = Rnd((box.Right() - left + 1) / w) + 4;
  item.BaseScanRowMin = std::max(0, Rnd((box.Top() - top + 1) / h) - 4);
  item.BaseScanRowMax = Rnd((box.Bottom() - top + 1) / h) + 4;
  item.BaseScanCol = item.BaseScanColMin;
  item.BaseScanRow = item.BaseScanRowMin;
  item.BaseScanMovie = scanned;
  item.ScanningBase = false;
  return 0;
}

int ScanItemBase(Engine&, GameScene& scene, SceneItem& item, bool block) {
  if (!item.BaseScanMovie) return 2;
  // With `RowsPerScan` at 5 and a window of rows 20 to 32, three calls cover 20 to 25, 26 to 31
  // and then 32 alone, and the third returns 2.
  const int unclamped = item.BaseScanRow + Engine::RowsPerScan;
  int last = unclamped;
  int answer = 0;
  if (last >= item.BaseScanRowMax) {
    last = item.BaseScanRowMax;
    item.ScanningBase = false;
    answer = 2;
  } else {
    item.ScanningBase = true;
  }
  const bool terrain = item.Tipo == "T";
  const int rowFirst = std::max(0, item.BaseScanRow);
  const int rowLast = std::min(last, scene.nRows - 1);
  const int colFirst = std::max(0, item.BaseScanColMin);
  const int colLast = std::min(item.BaseScanColMax, scene.nCols - 1);
  const double w = scene.CellWidth, h = scene.CellHeight;
  Grid& walk = scene.WalkMap;
  Grid& ground = scene.TerrainMap;
  for (int r = rowFirst; r <= rowLast; ++r) {
    for (int c = colFirst; c <= colLast; ++c) {
      if (!CellHitsClip(scene, w * (c + 0.5), h * (r + 0.5), *item.BaseScanMovie)) continue;
      // The terrain opens cells whatever `block` says. It has to be scanned before the bases, or
      // it would open again the cells they had closed.
      if (terrain) {
        if (!walk.Walkable(r, c)) {
          walk.Set(r, c, true);
          ground.Set(r, c, true);
        }
      } else if (block) {
        walk.Set(r, c, false);
        if (item.PerformBaseCache) {
          item.BaseCacheCols.push_back(c);
          item.BaseCacheRows.push_back(r);
        }
      } else if (!walk.Walkable(r, c) && ground.Walkable(r, c)) {
        walk.Set(r, c, true);
      }
    }
  }
  // Continues from the uncut end, so a call after the last step finds no rows and returns 2 again.
  item.BaseScanRow = unclamped + 1;
  return answer;
}

bool CellHitsClip(const GameScene& scene, double dx, double dy, const rt::Node& clip) {
  if (!scene.Movie || !scene.BoundsTerreno) return false;
  const rt::Point stage = scene.Movie->LocalToGlobal(
      {scene.BoundsTerreno->Left() + dx, scene.BoundsTerreno->Top() + dy});
  return clip.HitTestPoint(stage.X, stage.Y, true);
}

bool PixelScanItemStep(Engine& e, GameScene& scene, SceneItem& item) {
  const bool hasRange = scene.Movie && scene.Movie->ChildByName("mcWalkRange");
  if (!hasRange || !BaseCountsForScan(scene, item)) return true;
  // `ScanningBase` stays false until a step leaves rows over, which tells a fresh item from one
  // carried on from an earlier call.
  if (!item.ScanningBase) {
    if (InitItemBaseRect(e, scene, item) != 0) {
      // Nothing to scan: the item still stands in the start state, as the baked fill has it.
      item.BaseBlocked = true;
      ++e.nScannedItems;
      return true;
    }
    if (item.PerformBaseCache) ClearCache(item);
  }
  if (ScanItemBase(e, scene, item, true) == 0) return false;
  item.BaseBlocked = true;
  // An empty list is not marked as a cache, so a later request scans the art again.
  if (item.PerformBaseCache && !item.BaseCacheCols.empty()) item.BaseCached = true;
  ++e.nScannedItems;
  return true;
}

}  // namespace eng
