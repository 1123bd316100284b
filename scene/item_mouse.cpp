#include "scene/item_mouse.h"

namespace eng {

// The mouse handlers come with the scene model.
void EnableEvents(Engine&, SceneItem&, bool) {}
void DisableEvents(Engine&, SceneItem&) {}

}  // namespace eng
