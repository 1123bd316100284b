#include "scene/movie_character.h"

#include "scene/game_scene.h"

namespace eng {

MovieCharacter::MovieCharacter(std::string clipName, GameScene* scene)
    : MovieName(std::move(clipName)) {
  if (scene) ++scene->nVisibleChars;
}

// Start scenes, placement and label detection come with the scene model.
void InitCharacterScenes(Engine&) {}
void InitCharacterItems(Engine&) {}

}  // namespace eng
