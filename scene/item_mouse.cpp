#include "scene/item_mouse.h"

namespace eng {

// The mouse handlers come with the scene model.
void EnableEvents(Engine&, SceneItem&, bool) {}

}  // namespace eng
