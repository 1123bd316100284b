// Depth sorting of items against the walking characters.
#pragma once

namespace eng {

struct Engine;
struct GameScene;

// The depth-sorting pass of the current scene.
void ProcessVisibility(Engine& e);
// Collects the scene's characters for sorting.
void InitSortCharacters(Engine& e, GameScene& scene);

}  // namespace eng
