// Scene groups and item families.
#pragma once

#include <string_view>

namespace eng {

struct Engine;
struct SceneItem;

// Counts the item into the family of that name, making the family when needed.
void AddToFamily(Engine& e, SceneItem& item, std::string_view family);

}  // namespace eng
