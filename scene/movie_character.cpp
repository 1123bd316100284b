#include "scene/movie_character.h"

#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "scene/game_scene.h"
#include "scene/scene_groups.h"
#include "scene/scene_item.h"

namespace eng {

MovieCharacter::MovieCharacter(std::string clipName, GameScene* scene)
    : MovieName(std::move(clipName)) {
  if (scene) ++scene->nVisibleChars;
}

// Start scenes, placement and label detection come with the walking characters.
void InitCharacterScenes(Engine&) {}
void InitCharacterItems(Engine&) {}

void SetCharacterScene(Engine& e, std::string_view clipName, GameScene* scene) {
  if (clipName.empty() || !scene) return;
  MovieCharacter* character = FindMovieCharacter(e, clipName);
  if (!character) return;
  rt::Node* clip = FindSceneMovie(e, *scene, clipName);
  if (!clip) {
    Log(e, "WARNING!!:  EL CARACTER : " + std::string(clipName) + " arranca en la escena : " +
               scene->Name + " pero no existe el movie en dicha escena");
    return;
  }
  if (character->CurrentScene) --character->CurrentScene->nVisibleChars;
  character->CurrentScene = scene;
  character->CurItem = clip->GetProp("Parent").As<SceneItem>();
  if (character->CurItem) character->CurItem->MovieCharacter = character;
  character->CurMovie = clip;
  if (SceneGroup* group = FindCharacterSceneGroup(e, clipName, scene->Name)) {
    SetCurrentScene(e, *group, scene->Name);
  } else if (SceneGroup* other = FindGroupOfCharacter(e, clipName)) {
    Log(e,
        "WARNING!!!!! El grupo:" + other->ID + " asociado al caracter: " + std::string(clipName) +
            " no tiene la escena : " + scene->Name + ", revisar el layer: 'Scene Family Groups'");
  }
  ++scene->nVisibleChars;
}

}  // namespace eng
