/*
 * Registers one script per row of the scene table, and such a script fills its scene with the
 * basic items when it runs. The scene is looked up by key at that moment, so scenes must be
 * registered before their scripts run; for an unknown key nothing is added.
 */
#include "app/placeholder_rooms.h"

#include <string>

#include "app/scene_tables.h"
#include "engine/engine.h"
#include "engine/loader.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/room_api.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"

namespace app {
namespace {

// Leaves `curScene` on this scene, or null when the key is unknown.
void DeclarePlaceholder(eng::Engine& e, const std::string& key) {
  const std::string camel = eng::ToCamelCase(key);
  e.curScene = eng::FindScene(e, key);
  if (!e.curScene) return;
  eng::AddItem(e, nullptr, "SCENE_START", "S");
  eng::AddItem(e, nullptr, "DELAY_" + key, "D");
  eng::AddItem(e, nullptr, "Inventory" + camel, "I");
  eng::AddItem(e, nullptr, "Mouse" + camel, "M");
  rt::Node* room = e.curScene->Movie;
  if (room && room->ChildByName("mcWalkRange")) {
    eng::SceneItem* ground = eng::AddItem(e, "mcWalkRange", "Terreno" + camel, "T");
    eng::Friend* walk = eng::AddFriend(e, ground, "MOUSE");
    eng::AddTask(e, walk, "CAMINAR", "WALK", "MOUSE", "", "START");
  }
  if (key == "CUARTO_DORMITORIO")
    if (eng::SceneItem* student =
            eng::AddItem(e, "mcEstudiante", "ESTUDIANTE_CUARTO_DORMITORIO", "W", "Estudiante"))
      for (const char* text :
           {"Student", "Estudante", "Étudiant", "Student", "Studente", "Студент"})
        eng::AddMessage(e, student, text);
}

}  // namespace

void RegisterPlaceholderRooms(rt::Player& player, eng::Engine& e) {
  for (const SceneRow& row : SceneTable()) {
    const std::string key = row.Key;
    // The key is captured by copy because it dies with the loop pass; the engine is held by
    // reference and must outlive the script.
    player.RegisterScriptClass(eng::RoomScriptClassName(key),
                               [&e, key] { DeclarePlaceholder(e, key); });
  }
}

}  // namespace app
