// Every object that a room declares: its ID and type code, its clip, its captions, the
// flows it holds, its base on the walk grid and its depth-sorting geometry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/node.h"
#include "runtime/value.h"

namespace eng {

struct Engine;
struct Friend;
struct FriendLink;
struct GameScene;
struct MovieCharacter;
struct DepthSortRule;
struct Disfraz;
struct Voice;

using OptText = std::optional<std::string>;

struct SceneItem : rt::Object {
  bool HasProximityMovies = false;
  int nProximityMovies = 0;
  bool MouseEventsAttached = false;   // not saved
  std::string ID;                     // upper case
  int Index = 0;                      // 1-based in the engine's `Items`; saves refer to it
  rt::Node* mc = nullptr;             // none for the S, D, I, M and A items
  rt::Node* ShowItemMovie = nullptr;  // the copy in the item's inventory box
  bool PerformBaseScan = true;        // cleared for the start character's item
  bool IsCharacter = false;           // the clip has "mcBlock"
  bool HasAnyFriend = false;
  bool StartCharacter = false;
  bool StartScene = false;
  OptText Family;
  OptText PanelAligment;
  std::optional<rt::Rect> RectMovieRef;  // "mcBlock" or "mcGraph" in the room clip's space
  int BaseScanColMin = 0, BaseScanColMax = 0, BaseScanRowMin = 0, BaseScanRowMax = 0;
  int BaseScanCol = 0;
  int BaseScanRow = 0;                // next row of the base scan
  rt::Node* BaseScanMovie = nullptr;  // "mcBase", or the terrain item's own clip
  bool ScanningBase = false;          // a scan of the item's base is under way
  int nDisfraces = 0;
  bool EventsDisabled = false;
  double OriginalWidth = 0, OriginalHeight = 0;
  int nFriends = 0;
  int nFriendLinks = 0;
  Friend* MouseFriend = nullptr;
  Friend* InventoryFriend = nullptr;
  bool InvMultiple = false;
  bool CheckingWalkItemBases = false;
  int InvMultipleCount = 0;
  int nMessages = 1;  // Spanish counts as one even before it is set
  eng::Voice* Voice = nullptr;
  bool AlwaysWalkable = false;
  bool ActiveCharacter = false;
  bool MouseBlocked = false;
  bool BlockedDrag = false;
  bool Frozen = false;
  bool HitFrontVisibility = false;
  bool HasMouseEvents = false;
  bool RefreshPanel = false;
  rt::Value curGraphFrame = "Normal";  // a label or a frame number
  std::optional<int> BoxIndex;
  GameScene* Scene = nullptr;
  bool InInventory = false;
  bool Used = false;
  std::string Tipo;
  bool HaveRule = false;
  std::string RuleName;
  DepthSortRule* SortRule = nullptr;
  // The clip's state when the item was built; unset without a clip.
  std::optional<double> StartX, StartY, StartWidth, StartHeight, StartXScale, StartYScale,
      StartAlpha;
  std::string ExportMovieName;  // the clip's class name
  int nFrontBlocks = 0;
  OptText ItemTable;
  SceneItem* ItemTableObject = nullptr;
  std::string NormalExpresion = "Normal";
  std::string LockedExpresion;
  bool SortValidated = false;
  std::string SortType = "AUTO";  // "FRONT", "BACK" or `AUTO`
  bool SincroSize = false;
  std::string SincroSizeFilter;
  bool AlwaysBackward = false;
  bool AlwaysForward = false;
  bool PerformBaseCache = true;
  bool BaseCached = false;
  std::string ZipBaseCacheBuffer;  // the cached cells as runs text (saved)
  bool BlockWalkOnBase = true;
  bool ReScanBase = false;
  OptText Owner;  // clip name of the character that holds the object
  bool ForceOwner = false;
  eng::MovieCharacter* MovieCharacter = nullptr;
  bool BaseBlocked = false;
  bool AlwaysFirstInInventory = false, AlwaysSecondInInventory = false,
       AlwaysThirdInInventory = false;
  std::optional<bool> AdjustPanelPosition;
  bool AdjustPanelWidth = true;
  std::optional<bool> HasFrontCompuesto;  // unset without a clip
  std::optional<bool> HitGraph;
  double Front_xMin = 0, Front_xMax = 0;
  double Front_yxMax = 0, Front_yxMin = 0;
  double Front_yMax = 0, Front_yMin = 0;
  std::string ComplexFront_Type;
  double Front_m = 0, Front_b = 0;
  bool HasFrontLine = false;  // two or more front blocks give a line with a slope
  bool UseComplexFrontLine = true;
  bool HitCharacterSortRule = false, HitCharacterSortRuleDirect = false,
       HitCharacterSortRuleIndirect = false;
  bool SortAsCharacter = false;
  int InitialFrame = 0;
  std::string FaceToFaceAction;
  std::vector<rt::Node*> ProximityMovies;         // 0-based, front first
  std::vector<Disfraz*> Disfraces{nullptr};       // 1-based
  std::vector<Friend*> Friends;                   // 0-based
  std::vector<FriendLink*> FriendLinks;           // 0-based
  std::vector<int> BaseCacheCols, BaseCacheRows;  // the cached cells, side by side
  std::vector<SceneItem*> WalkItemBases;          // 0-based, newest first
  std::vector<std::string> Messages{""};          // 1-based, by language number
  std::vector<rt::Node*> FrontBlocks{nullptr};    // 1-based

  // Appends the caption of the next language.
  void AddMessage(std::string text);
};

// Builds the record of an item (the ID already upper-cased) and sets up its clip: the
// links back to the item, the frames "Escenary" and `curGraphFrame`, the auxiliary clips
// hidden and deaf, transparent "mcGraph" of characters and "mcAux" zones, the touch area,
// exit arrows always walkable. A clip with "mcBlock" is a character, whose walking-character
// record it finds or makes.
SceneItem* NewSceneItem(Engine& e, rt::Node* clip, std::string id, std::string type);

// Gives the item a voice of its own (its lip-sync and gestures), registered with the
// engine; its frame step runs while the item's scene is the current one.
eng::Voice* CreateVoice(Engine& e, SceneItem& item);

// The caption in the current language, or the Spanish one when it has no translation.
std::string_view CurrentMessage(const Engine& e, const SceneItem& item);

// `RectMovieRef` from "mcBlock" (characters) or "mcGraph"; -2 after the fatal error of an
// item without a graph (the engine is stopped), else 0.
int UpdateGraphRect(Engine& e, SceneItem& item);
// Rebuilds the front blocks of the item's clip for depth sorting, then the front line.
void InitFrontBlocks(Engine& e, SceneItem& item);
void CalcFrontLine(SceneItem& item);
// Hides the auxiliary clips of the item's clip, unless the map view shows them.
void HideAuxMovies(Engine& e, SceneItem& item);
// Called by a character clip at the end of a walk loop: plays the loop again while walking.
void LoopWalkCycle(Engine& e, SceneItem& item, std::string_view direction);
// Puts the clip back to its state when the item was built, unless it never moved.
void RestoreVisualProperties(Engine& e, SceneItem& item);
// The first flow of the item with exactly that name.
Friend* FindFriend(const SceneItem& item, std::string_view name);

}  // namespace eng
