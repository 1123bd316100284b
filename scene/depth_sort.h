// Depth sorting: the order of a room clip's children, so that a character is drawn in front
// of what it stands before and behind what it stands behind. Decided per item from hit
// tests of the character's block against the item's graph and front blocks, from the rooms'
// sort rules (ordered item lists with slots for characters), from the always-in-front and
// always-behind flags and, in rooms with several characters, from their y.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"

namespace rt {
class Node;
}

namespace eng {

struct Engine;
struct GameScene;
struct SceneItem;

// The pass over the current scene: the multi-character sort in a multi-character room,
// else the sort around each walking character (or around the current character).
void ProcessVisibility(Engine& e);
// Where the sorted character goes relative to the item: "FRONT" (in front of it), "BACK"
// (behind it) or `AUTO` (no relation, the item is not moved); kept in the item's
// `SortType`. `block` is the character's block, `rect` its box in the room clip's space.
const std::string& GetSortType(Engine& e, SceneItem& item, const rt::Node* block,
                               const rt::Rect& rect, bool force);
// The single-character sort around the engine's `CurWalkingMovie`.
void SortAroundCharacter(Engine& e);
// The slot sort of the current scene's characters into its rules' slots.
void SortIntoRuleSlots(Engine& e);
// The multi-character sort of a scene along its main rule.
void SortSceneCharacters(Engine& e, GameScene& scene);
// Collects the scene's characters and items sorted as characters (once, during loading).
void InitSortCharacters(Engine& e, GameScene& scene);

// The front test of an item: the character's block stands in front of it.
bool CharacterInFront(Engine& e, SceneItem& item, const rt::Node* block, const rt::Rect& rect,
                      bool noLine = false);
// Some front block of the item touches the clip (bounding boxes).
bool HitFrontBlocks(const SceneItem& item, const rt::Node& clip);
// The item's own rule, when it is in force, orders its items again.
void ProcessSortRule(Engine& e, SceneItem& item);
// The block a character is sorted by: its "mcBlock", or the graph standing in for it.
rt::Node* SortBlock(const SceneItem& item);

// The current scene's items of one sort type, topmost first, and the debug listing of the
// last pass (only while `LogVisibilityEnabled`).
std::vector<SceneItem*> ItemsBySortType(Engine& e, std::string_view sortType);
void LogVisibility(Engine& e, std::string_view title);
// True when one of the clip's frame labels has exactly that name.
bool HasFrameLabel(const rt::Node* clip, std::string_view label);

}  // namespace eng
