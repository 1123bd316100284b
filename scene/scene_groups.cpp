/*
 * Keeps the engine's 1-based lists of scene groups and item families and answers questions about
 * them by scanning from the front, so the earliest registered match wins. Groups and families come
 * into being on first use through AddSceneToGroup and AddToFamily. Groups refer to scenes by key,
 * and TagScenes later writes the group's ID into those scenes that exist. SetCurrentScene also
 * notes the group as last used, which FindSceneGroupOfScene relies on when there is no current
 * character.
 */
#include "scene/scene_groups.h"

#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "scene/game_scene.h"

namespace eng {

void SceneGroup::AddScene(std::string sceneKey, std::string characterName) {
  // Slot 0 of both vectors is a placeholder, so the first pair lands at index 1, equal to the new
  // count. Both vectors must grow together, since lookups read them at the same index.
  ++nScenes;
  // Copies the key, so it has to come before the move below empties it.
  if (!CurrentScene) CurrentScene = sceneKey;
  Scenes.push_back(std::move(sceneKey));
  Characters.push_back(std::move(characterName));
}

bool SceneGroup::HasScene(std::string_view sceneKey) const {
  for (int k = 1; k <= nScenes; ++k)
    if (Scenes[k] == sceneKey) return true;
  return false;
}

// A scene listed in several groups keeps the ID of the group tagged last.
void TagScenes(Engine& e, SceneGroup& group) {
  for (int k = 1; k <= group.nScenes; ++k)
    if (GameScene* scene = FindScene(e, group.Scenes[k])) scene->SceneGroupID = group.ID;
}

void SetCurrentScene(Engine& e, SceneGroup& group, std::string sceneKey) {
  // The old key must be moved out before the new one overwrites it. Setting the same scene twice
  // leaves PreviousScene equal to CurrentScene, and the key is not checked against the group's
  // list.
  group.PreviousScene = std::move(group.CurrentScene);
  group.CurrentScene = std::move(sceneKey);
  e.LastSceneGroupUsed = group.ID;
}

void AddSceneToGroup(Engine& e, std::string_view groupID, std::string sceneKey,
                     std::string characterName) {
  SceneGroup* group = FindSceneGroup(e, groupID);
  if (!group)
    group = Append(e.SceneGroups, e.nSceneGroups, e.Make<SceneGroup>(std::string(groupID)));
  group->AddScene(std::move(sceneKey), std::move(characterName));
}

SceneGroup* FindSceneGroup(Engine& e, std::string_view groupID) {
  for (int k = 1; k <= e.nSceneGroups; ++k)
    if (e.SceneGroups[k]->ID == groupID) return e.SceneGroups[k];
  return nullptr;
}

SceneGroup* FindCharacterSceneGroup(Engine& e, std::string_view characterName,
                                    std::string_view sceneKey) {
  for (int k = 1; k <= e.nSceneGroups; ++k) {
    SceneGroup* group = e.SceneGroups[k];
    for (int p = 1; p <= group->nScenes; ++p)
      if (group->Characters[p] == characterName && group->Scenes[p] == sceneKey) return group;
  }
  return nullptr;
}

SceneGroup* FindGroupOfCharacter(Engine& e, std::string_view characterName) {
  for (int k = 1; k <= e.nSceneGroups; ++k) {
    SceneGroup* group = e.SceneGroups[k];
    for (int p = 1; p <= group->nScenes; ++p)
      if (group->Characters[p] == characterName) return group;
  }
  return nullptr;
}

SceneGroup* FindGroupOfScene(Engine& e, std::string_view sceneKey) {
  for (int k = 1; k <= e.nSceneGroups; ++k)
    if (e.SceneGroups[k]->HasScene(sceneKey)) return e.SceneGroups[k];
  return nullptr;
}

SceneGroup* FindSceneGroupOfScene(Engine& e, std::string_view sceneKey) {
  // With a current character only an exact pair counts: if none matches, the result is null and
  // the last used group is not consulted.
  rt::Node* character = e.curScene ? e.curScene->Personaje : nullptr;
  if (!character) {
    if (e.LastSceneGroupUsed.empty()) return nullptr;
    SceneGroup* last = FindSceneGroup(e, e.LastSceneGroupUsed);
    return last && last->HasScene(sceneKey) ? last : nullptr;
  }
  return FindCharacterSceneGroup(e, character->Name, sceneKey);
}

std::optional<std::string> GetSceneGroupScene(Engine& e, std::string_view groupID) {
  // The result is also unset, without a log line, for a group that has no scene yet.
  if (SceneGroup* group = FindSceneGroup(e, groupID)) return group->CurrentScene;
  Log(e, "No existe la familia:" + std::string(groupID));
  return std::nullopt;
}

void TagAllSceneGroups(Engine& e) {
  for (int k = 1; k <= e.nSceneGroups; ++k) TagScenes(e, *e.SceneGroups[k]);
}

ItemFamily* AddItemFamily(Engine& e, std::string name) {
  ItemFamily* family = Append(e.ItemFamilies, e.nItemFamilies, e.Make<ItemFamily>(std::move(name)));
  // Relies on Append having raised the count already, so the first family gets Number 1.
  family->Number = e.nItemFamilies;
  return family;
}

ItemFamily* FindItemFamily(Engine& e, std::string_view name) {
  for (int k = 1; k <= e.nItemFamilies; ++k)
    if (e.ItemFamilies[k]->Name == name) return e.ItemFamilies[k];
  return nullptr;
}

// Only a count is kept, not the item itself, so adding one item twice counts it twice and
// IsComplete then expects one more entry into the inventory.
void AddToFamily(Engine& e, SceneItem&, std::string_view familyName) {
  ItemFamily* family = FindItemFamily(e, familyName);
  if (!family) family = AddItemFamily(e, std::string(familyName));
  ++family->nItems;
}

}  // namespace eng
