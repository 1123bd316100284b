// Disguises: sub-clips of items and characters shown or hidden by the actions.
#pragma once

#include <string_view>

namespace eng {

struct Engine;
struct GameScene;
struct MovieCharacter;
struct SceneItem;

// Re-applies the visible disguises after an event ("AFTER_PERFORM", "START_GAME", ...).
void RefreshDisfraces(Engine& e, std::string_view event);
// The same for one scene.
void RefreshDisfraces(Engine& e, GameScene& scene, std::string_view event);
void ApplyDisfraces(Engine& e, SceneItem& item);
void ApplyDisfraces(Engine& e, MovieCharacter& character);

}  // namespace eng
