// Every object that a room declares: its ID and type code, its clip, its captions and the
// flows it holds. The fields here are those the engine core reads and writes so far, in
// the record's declaration order; the scene model adds the rest.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/node.h"
#include "runtime/value.h"

namespace eng {

struct Engine;
struct Friend;
struct GameScene;
struct MovieCharacter;

struct SceneItem : rt::Object {
  bool MouseEventsAttached = false;
  std::string ID;
  int Index = 0;
  rt::Node* mc = nullptr;  // none for the S, D, I, M and A items
  bool IsCharacter = false;
  bool ScanningBase = false;  // a pixel scan of the item's base is under way
  std::optional<std::string> Family;
  int nDisfraces = 0;
  bool EventsDisabled = false;
  int nFriends = 0;
  int nMessages = 1;  // Spanish counts as one even before it is set
  bool AlwaysWalkable = false;
  bool ActiveCharacter = false;
  GameScene* Scene = nullptr;
  std::string Tipo;
  bool PerformBaseCache = true;
  bool BaseCached = false;
  eng::MovieCharacter* MovieCharacter = nullptr;
  bool BaseBlocked = false;
  std::string LockedExpresion;
  int InitialFrame = 0;
  std::vector<Friend*> Friends;           // 0-based
  std::vector<std::string> Messages{""};  // 1-based, by language number

  // Appends the caption of the next language.
  void AddMessage(std::string text);
};

// Builds the record of an item (the ID already upper-cased): a clip with "mcBlock" is a
// character, whose walking-character record it finds or makes.
SceneItem* NewSceneItem(Engine& e, rt::Node* clip, std::string id, std::string type);

// The caption in the current language, or the Spanish one when it has no translation.
std::string_view CurrentMessage(const Engine& e, const SceneItem& item);

// Rebuilds the front blocks of the item's clip for depth sorting.
void InitFrontBlocks(Engine& e, SceneItem& item);

}  // namespace eng
