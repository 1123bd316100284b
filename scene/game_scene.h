// A room of the game: its clip, the items its room script declared, its characters, its
// walk-grid tables and its event checks. The fields here are those the engine core reads
// and writes so far, in the record's declaration order; the scene model adds the rest.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clip.h"
#include "runtime/value.h"

namespace eng {

struct Engine;
struct Friend;
struct SceneItem;
struct Task;

struct GameScene : rt::Object {
  // Keeps the room clip and links it back to the record (the clip's `Scene`).
  GameScene(std::string key, rt::Node* clip, std::string ambient);

  int Index = 0;
  std::string Name;
  rt::Node* Movie = nullptr;  // the room clip
  bool HasStartFriend = false;
  Friend* StartFriend = nullptr;
  bool SortOnStart = true;
  bool Scanned = false;
  int curScanItem = 0;  // 0: grids not built yet; 1 .. nItems: next item of the pixel scan
  int nItems = 0;
  std::vector<SceneItem*> Items{nullptr};  // 1-based
  SceneItem* MouseItem = nullptr;
  SceneItem* InventoryItem = nullptr;
  int nCharacters = 0;
  std::vector<SceneItem*> Characters{nullptr};  // 1-based
  bool ScanPrepared = false, SkipScanPrepare = false;
  bool FineGrid = false;
  int CellWidth = 0, CellHeight = 0;
  bool Mapped = false;
  int nVisibleChars = 0;
  std::string AmbientalSound;
  int nEventTasks = 0;
  std::vector<Task*> EventTasks{nullptr};  // 1-based
  SceneItem* CurCharacterItem = nullptr;
  rt::Node* Personaje = nullptr;
  std::optional<std::string> CurCharacter;
  std::vector<int> TerrainMapToggles, WalkMapToggles;

  // Appends an item; a clip with "mcBlock" makes it one of the scene's characters too.
  void AddItem(SceneItem* item);
};

// True, after a warning, when an item of the scene that has a clip has the same clip
// instance name or the same ID.
bool ItemExists(Engine& e, GameScene& scene, const rt::Node* clip, std::string_view id);

// Mouse set-up of the room clip's children flagged `KeepMouseEnabled`.
void EnableFlaggedChildren(GameScene& scene);
// Collects the items that have a graph clip.
void InitGraphItems(GameScene& scene);
// Shows the room (and starts its ambient loop when asked).
void Start(Engine& e, GameScene& scene, bool playAmbient);
// Makes the character item of that ID the scene's controlled character.
void ChangeCharacter(Engine& e, GameScene& scene, std::string_view id, bool keepScene,
                     bool updateBases = true, bool keepMouseState = false);

}  // namespace eng
