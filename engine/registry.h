// Registration of scenes, items and walking characters, and the lookups by key that
// every task, condition and clip uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/node.h"

namespace eng {

struct Engine;
struct GameScene;
struct MovieCharacter;
struct SceneItem;
struct Task;

// Registers a scene with its room clip and ambient sound class ("" for none) and makes it
// the scene being declared; nothing when refused (logged). The first scene also declares
// the global "ANY" item.
GameScene* AddScene(Engine& e, const std::string& key, rt::Node* clip, const std::string& ambient);
// "CURRENT_SCENE" gives the current scene; otherwise the first scene of that key.
GameScene* FindScene(Engine& e, std::string_view key);
GameScene* FindSceneByMovie(Engine& e, std::string_view clipName);
// Makes a scene the current one for play (a scene change); tools see the change.
void SetCurrentScene(Engine& e, GameScene* scene);

// Declares an item in the current scene, with its clip (or none), or with the instance
// name of a child of the scene's clip; nothing when refused (logged).
SceneItem* AddItem(Engine& e, rt::Node* clip, std::string_view id, std::string_view type,
                   std::optional<std::string> caption = {}, bool hideAll = false);
SceneItem* AddItem(Engine& e, std::string_view clipName, std::string_view id, std::string_view type,
                   std::optional<std::string> caption = {}, bool hideAll = false);
// Puts the item clip's auxiliary clips on the frame of its graphic.
void SyncItemHelpers(Engine& e, rt::Node* clip);
void SyncHelperFrame(rt::Node* aux, rt::Node* source);

// An item by ID: the keywords "CURRENT_CHARACTER" and `PLAYER`, and with a task `TARGET`
// and "DRAGGED_ITEM", else the ID as a text reference through the key index.
SceneItem* FindItem(Engine& e, std::string_view id, Task* task = nullptr);
// The global index of the first item of that ID, or -1 (also before the index is built).
int FindItemIndex(const Engine& e, std::string_view id);
// Builds the key index once all room scripts have declared their items.
void BuildItemKeyIndex(Engine& e);

// Finds or makes the walking character of a character item's clip name.
MovieCharacter* AddMovieCharacter(Engine& e, SceneItem& item);
MovieCharacter* FindMovieCharacter(Engine& e, std::string_view clipName);
// The first character walking under a walk task of subtype `MOUSE`.
MovieCharacter* FindMouseWalkingCharacter(Engine& e);

// Keeps the dialogue window and wires its quit buttons.
void SetDialogWindow(Engine& e, rt::Node* window);
// Cancels the running dialogue unless dialogues are locked.
void CancelDialog(Engine& e);

}  // namespace eng
