#include "scene/item_base.h"

namespace eng {

// The pixel scan comes with the scene model; until then every item has no base to scan.
void InitItemBaseRect(Engine&, GameScene&, SceneItem&) {}
bool ScanItemBase(Engine&, GameScene&, SceneItem&) {
  return true;
}

}  // namespace eng
