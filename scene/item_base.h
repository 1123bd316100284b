// Item bases on the walk grid: an object or character standing on the ground blocks the
// cells its "mcBase" covers (the cells whose centre lies inside the base's outline), so
// that paths go around it. Blocking and releasing go through the item's cache of covered
// cells when it has one, else through a scan of the base against the art; a release also
// opens the blocked bases that overlap it and blocks them again afterwards.
#pragma once

namespace rt {
class Node;
}

namespace eng {

struct Engine;
struct GameScene;
struct SceneItem;

// Blocks (`block`) or releases the item's base cells in the scene's walk grid. With
// `swBlockNearBases` a release blocks the overlapping bases it opened again before it
// returns; without, they wait for `ReBlockWalkItemBases`. `nested` (the overlap release
// itself) leaves the re-block to the outer release.
void BlockItemBase(Engine& e, GameScene& scene, SceneItem& item, bool block, bool swBlockNearBases,
                   bool nested = false);
// Blocks again the bases that releases in this scene opened, and clears the scene's marks.
void ReBlockWalkItemBases(Engine& e, GameScene& scene);

// The scan window: the base's box in cells widened by four cells on each side. 0 when
// ready, 1 without a clip, 2 without "mcBase" on an item that is not the terrain.
int InitItemBaseRect(Engine& e, GameScene& scene, SceneItem& item);
// Scans the next six rows of the window (`RowsPerScan` after the first): 0 while rows
// remain, 2 when done or with nothing to scan.
int ScanItemBase(Engine& e, GameScene& scene, SceneItem& item, bool block);
// Releases every blocked base that overlaps the item's, recursively, remembering them.
void ReleaseOverlappingBases(Engine& e, SceneItem& item);
void ReblockRememberedBases(Engine& e, SceneItem& item);
// The point (dx, dy) from the walk range's corner tested against the clip's outline.
bool CellHitsClip(const GameScene& scene, double dx, double dy, const rt::Node& clip);

// One frame of the design-time scan of the scene's items: the item's next six rows, or
// nothing for an item whose base does not count. True when the item is done (it is then
// blocked, and cached when cells were cached).
bool PixelScanItemStep(Engine& e, GameScene& scene, SceneItem& item);

}  // namespace eng
