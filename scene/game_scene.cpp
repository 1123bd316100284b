#include "scene/game_scene.h"

#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "scene/scene_item.h"

namespace eng {

GameScene::GameScene(std::string key, rt::Node* clip, std::string ambient)
    : Name(std::move(key)), Movie(clip), AmbientalSound(std::move(ambient)) {
  if (Movie) Movie->SetProp("Scene", rt::Value(static_cast<rt::Object*>(this)));
}

void GameScene::AddItem(SceneItem* item) {
  // The scene's own lists; the item's `Index` is its place in the engine's registry.
  Items.push_back(item);
  ++nItems;
  if (item->mc && item->mc->ChildByName("mcBlock")) {
    ++nCharacters;
    Characters.push_back(item);
  }
}

bool ItemExists(Engine& e, GameScene& scene, const rt::Node* clip, std::string_view id) {
  for (int k = 1; k <= scene.nItems; ++k) {
    SceneItem* other = scene.Items[k];
    if (!other || !other->mc) continue;
    if ((clip && other->mc->Name == clip->Name) || other->ID == id) {
      Log(e, "!!! WARNING !!!!  El item : (" + (clip ? clip->Name : std::string()) + "," +
                 std::string(id) + ") ya se agregó a la escena");
      return true;
    }
  }
  return false;
}

// The children's mouse set-up, the graph items and the room's start come with the scene
// model.
void EnableFlaggedChildren(GameScene&) {}
void InitGraphItems(GameScene&) {}

void Start(Engine&, GameScene& scene, bool playAmbient) {
  (void)playAmbient;
  if (scene.Movie) scene.Movie->Visible = true;
}

void ChangeCharacter(Engine& e, GameScene& scene, std::string_view id, bool keepScene,
                     bool updateBases, bool keepMouseState) {
  (void)keepScene;
  (void)updateBases;
  (void)keepMouseState;
  // Bases, clicks and input locks follow with the scene model; the controlled character
  // itself is set here.
  if (scene.CurCharacter && *scene.CurCharacter == id) return;
  SceneItem* item = FindItem(e, id);
  if (!item) {
    Log(e, "CHANGECHARACTER .... NO EXISTE EL ITEM : " + std::string(id));
    return;
  }
  if (scene.CurCharacterItem) scene.CurCharacterItem->ActiveCharacter = false;
  scene.CurCharacter = std::string(id);
  scene.CurCharacterItem = item;
  scene.Personaje = item->mc;
  item->ActiveCharacter = true;
}

}  // namespace eng
