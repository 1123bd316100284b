// Item bases on the walk grid: the design-time pixel scan of each item's footprint.
#pragma once

namespace eng {

struct Engine;
struct GameScene;
struct SceneItem;

// Sets up the scan window of the item's base.
void InitItemBaseRect(Engine& e, GameScene& scene, SceneItem& item);
// Scans the next rows of the item's base; true when the item is done.
bool ScanItemBase(Engine& e, GameScene& scene, SceneItem& item);

}  // namespace eng
