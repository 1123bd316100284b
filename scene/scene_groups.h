// Scene groups and item families. A scene group ties together scenes that are variants of
// one place, each shown with one character, and keeps which of them is current; an item
// family counts a set of objects to collect and how often they entered the inventory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace eng {

struct Engine;
struct SceneItem;

struct SceneGroup : rt::Object {
  explicit SceneGroup(std::string id) : ID(std::move(id)) {}

  std::string ID;
  int nScenes = 0;  // (scene, character) pairs
  std::optional<std::string> CurrentScene;
  std::optional<std::string> PreviousScene;
  std::vector<std::string> Scenes{""};      // 1-based scene keys
  std::vector<std::string> Characters{""};  // 1-based character clip names, beside `Scenes`

  // Appends a pair; the first scene added becomes the current one.
  void AddScene(std::string sceneKey, std::string characterName);
  bool HasScene(std::string_view sceneKey) const;
  const std::optional<std::string>& GetCurrentScene() const { return CurrentScene; }
};

// Every listed scene that exists carries the group's ID as its `SceneGroupID`.
void TagScenes(Engine& e, SceneGroup& group);
// The group's current scene changes; the group becomes the one last used.
void SetCurrentScene(Engine& e, SceneGroup& group, std::string sceneKey);

// Finds or makes the group, then adds the pair to it.
void AddSceneToGroup(Engine& e, std::string_view groupID, std::string sceneKey,
                     std::string characterName);
SceneGroup* FindSceneGroup(Engine& e, std::string_view groupID);
// The first group with exactly that (character, scene) pair.
SceneGroup* FindCharacterSceneGroup(Engine& e, std::string_view characterName,
                                    std::string_view sceneKey);
// The first group that lists the character for any scene.
SceneGroup* FindGroupOfCharacter(Engine& e, std::string_view characterName);
// The first group that lists the scene.
SceneGroup* FindGroupOfScene(Engine& e, std::string_view sceneKey);
// The group of the current character's pair with that scene; without a current character,
// the group last used when it lists the scene.
SceneGroup* FindSceneGroupOfScene(Engine& e, std::string_view sceneKey);
// The group's current scene; unset, after a log line, when no group has that ID.
std::optional<std::string> GetSceneGroupScene(Engine& e, std::string_view groupID);
void TagAllSceneGroups(Engine& e);

struct ItemFamily : rt::Object {
  explicit ItemFamily(std::string name) : Name(std::move(name)) {}

  std::string Name;
  int nItems = 0;      // items declared in the family
  int nCollected = 0;  // times an item of it entered the inventory; never lowered
  int Number = 0;      // 1-based in the engine's `ItemFamilies`

  // Exactly as many entries into the inventory as members: taking one twice overshoots.
  bool IsComplete() const { return nItems == nCollected; }
};

// Makes a family (no check for an existing name) and registers it.
ItemFamily* AddItemFamily(Engine& e, std::string name);
ItemFamily* FindItemFamily(Engine& e, std::string_view name);
// Counts the item into the family of that name, making the family when needed.
void AddToFamily(Engine& e, SceneItem& item, std::string_view family);

}  // namespace eng
