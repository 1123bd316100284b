#include "scene/depth_sort.h"

namespace eng {

// Depth sorting comes with the scene model.
void ProcessVisibility(Engine&) {}
void InitSortCharacters(Engine&, GameScene&) {}

}  // namespace eng
