// A room of the game: its clip, the items its room script declared, its characters, its
// walk grid and terrain grid, its depth-sort rules, its event checks, its ambient loop and
// the saved view of its clip. The grid operations are in walk_grid.h, the bases in
// item_base.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clip.h"
#include "runtime/geometry.h"
#include "runtime/value.h"
#include "scene/grid.h"

namespace eng {

struct Engine;
struct DepthSortRule;
struct Friend;
struct SceneItem;
struct Task;

struct GameScene : rt::Object {
  // Keeps the room clip, links it back to the record (the clip's `Scene`), turns off the
  // mouse of its unflagged children and takes its geometry, walk range and depth lines.
  GameScene(std::string key, rt::Node* clip, std::string ambient);

  bool ReleaseNearBases = true;
  bool FreeTargetPointIfBlocked = true;
  bool UseSortCharacters = true;
  int nGraphItems = 0;
  std::vector<SceneItem*> GraphItems{nullptr};  // 1-based
  int nSortedCharacters = 0;
  std::vector<SceneItem*> SortedCharacters{nullptr};  // 1-based
  int nDisfrazItems = 0;
  std::vector<SceneItem*> DisfrazItems{nullptr};  // 1-based
  // The cells that the last `FreeTargetPoint` opened, newest first; unset until then.
  std::optional<std::vector<int>> FreedCols, FreedRows;
  int Index = 0;  // 1-based in the engine's `Scenes`; saves refer to it
  std::string Name;
  rt::Node* Movie = nullptr;  // the room clip
  std::optional<std::string> SceneGroupID;
  bool HasStartFriend = false;
  Friend* StartFriend = nullptr;
  bool SortOnStart = true;
  bool Scanned = false;
  int curScanItem = 0;  // 0: grids not built yet; 1 .. nItems: next item of the pixel scan
  int nItems = 0;
  std::vector<SceneItem*> Items{nullptr};  // 1-based
  double InitialY = 0, InitialX = 0, InitialXScale = 1, InitialYScale = 1;
  double InitialWidth = 0, InitialHeight = 0;
  std::optional<rt::Rect> BoundsTerreno;  // "mcWalkRange" in the room clip's space
  SceneItem* MouseItem = nullptr;
  SceneItem* InventoryItem = nullptr;
  int nSortRules = 0;
  std::vector<DepthSortRule*> SortRules{nullptr};  // 1-based
  DepthSortRule* MainSortRule = nullptr;
  bool HasFrontCompuestoItems = false;
  int nCharacters = 0;
  std::vector<SceneItem*> Characters{nullptr};  // 1-based
  int ProximityPercent = 15;
  bool HasProximityLines = false;
  rt::Node* ProximityLineFront = nullptr;
  rt::Node* ProximityLineBottom = nullptr;
  bool MultiCharacterScene = false;
  int nSortCharacters = 0;
  std::vector<SceneItem*> SortCharacters{nullptr};  // 1-based
  bool ScanPrepared = false, SkipScanPrepare = false;
  bool FineGrid = false;
  int CellWidth = 0, CellHeight = 0;
  bool Mapped = false;
  int nVisibleChars = 0;
  bool MaxDepth = false;
  std::string AmbientalSound;
  rt::Node* mcBlockWalk = nullptr;  // carried by the saved record only
  int nEventTasks = 0;
  std::vector<Task*> EventTasks{nullptr};  // 1-based
  double CurrentY = 0, CurrentX = 0, CurrentXScale = 1, CurrentYScale = 1;
  bool InZoom = false;
  SceneItem* CurCharacterItem = nullptr;
  rt::Node* Personaje = nullptr;
  int nCols = 0, nRows = 0;
  std::optional<std::string> CurCharacter;
  std::optional<std::string> PrevCharacter;  // carried by the saved record only
  int NewVersionSube = 0;
  bool TunedSorted = false;
  Grid WalkMap, TerrainMap;
  std::vector<int> TerrainMapToggles, WalkMapToggles;

  // Appends an item; a clip with "mcBlock" makes it one of the scene's characters too.
  void AddItem(SceneItem* item);
};

// True, after a warning, when an item of the scene that has a clip has the same clip
// instance name or the same ID.
bool ItemExists(Engine& e, GameScene& scene, const rt::Node* clip, std::string_view id);

// Graph items: the scene's items with a clip holding "mcGraph", the terrain left out.
void AddGraphItem(GameScene& scene, SceneItem& item);
void InitGraphItems(GameScene& scene);
// Every graph item's rectangle; -2 at the first fatal error.
int UpdateGraphRects(Engine& e, GameScene& scene);

// Mouse set-up of the room clip's direct children by their `KeepMouseEnabled` flag: the
// unflagged ones go deaf, the ones flagged true hear again; flagged false stay as they are.
void DisableUnflaggedChildren(GameScene& scene);
void EnableFlaggedChildren(GameScene& scene);

// The room clip's view: position and scales kept and restored, with its mouse input.
void SaveView(Engine& e, GameScene& scene);
void RestoreView(Engine& e, GameScene& scene);

// The ambient loop on the engine's one ambient channel. Without a sound, the scene's own.
void PlayAmbientalSound(Engine& e, GameScene& scene, std::optional<std::string> sound = {},
                        bool setDefault = false, bool force = false);
void StopAmbientalSound(Engine& e, GameScene& scene);
void StoreAmbientalSound(GameScene& scene, std::string sound);
void ChangeSceneSound(GameScene& scene, std::string sound);
void PlaySceneSound(Engine& e, GameScene& scene, std::optional<std::string> sound = {},
                    bool setDefault = false, bool force = false);

// Shows the room, brought to the top with `MaxDepth`, and starts its ambient loop when asked.
void Start(Engine& e, GameScene& scene, bool playAmbient);

// A clip of the room by path (dots or slashes); null, after a warning, when there is none.
rt::Node* FindSceneMovie(Engine& e, GameScene& scene, std::string_view path);
// The first item of the scene whose clip has that instance name.
SceneItem* FindItemByMovie(GameScene& scene, std::string_view clipName);
// The first item of the scene with exactly that ID; null after a fatal log line.
SceneItem* FindItem(Engine& e, GameScene& scene, std::string_view id);

// The per-frame step of the voices of the scene's items.
void ProcessVoices(Engine& e, GameScene& scene);

// Depth-sort rules of the scene: the first rule added is its main rule.
DepthSortRule* FindSortRule(GameScene& scene, std::string_view name);
DepthSortRule* AddSortRule(Engine& e, GameScene& scene, std::string name);

// The controlled character of the scene.
void ChangeCharacter(Engine& e, GameScene& scene, std::string_view id, bool keepScene,
                     bool updateBases = true, bool keepMouseState = false);
void ActivateCharacter(Engine& e, GameScene& scene, std::string_view id);
void DeactivateCharacter(Engine& e, GameScene& scene);
// With the character mouse-state mode on, the current character's locks become the engine's.
void ApplyCharacterMouseState(Engine& e, GameScene& scene);

}  // namespace eng
