#include "scene/scene_groups.h"

namespace eng {

// Item families come with the scene model.
void AddToFamily(Engine&, SceneItem&, std::string_view) {}

}  // namespace eng
