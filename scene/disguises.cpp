#include "scene/disguises.h"

namespace eng {

// Disguises come with the scene model; until then no item or character has one.
void RefreshDisfraces(Engine&, std::string_view) {}
void RefreshDisfraces(Engine&, GameScene&, std::string_view) {}
void ApplyDisfraces(Engine&, SceneItem&) {}
void ApplyDisfraces(Engine&, MovieCharacter&) {}

}  // namespace eng
