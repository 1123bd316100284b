// A depth-sort rule: a room's named list of items, front to back, with one slot for
// characters before, between and after them. Rooms make rules with `AddSortRule`
// (game_scene.h); the sorting itself reads and reorders them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace rt {
class Node;
}

namespace eng {

struct DepthSortRule;
struct GameScene;
struct SceneItem;

struct SortRuleSlot : rt::Object {
  explicit SortRuleSlot(DepthSortRule* parent) : Parent(parent) {}

  int nCharacters = 0;
  DepthSortRule* Parent = nullptr;
  std::vector<SceneItem*> Characters{nullptr};  // 1-based
};

struct DepthSortRule : rt::Object {
  DepthSortRule(std::string name, GameScene* scene) : Name(std::move(name)), Scene(scene) {}

  int Index = 0;  // 1-based in the engine's `SortRules`
  std::string Name;
  int nItems = 0;
  GameScene* Scene = nullptr;
  int nSlots = 0;
  bool LookAhead = false;
  bool Activated = false;
  bool Enabled = true;
  bool HasFrontCompuesto = false;
  bool Strict = true;
  bool ProcessAllItems = false;
  std::vector<SceneItem*> Items{nullptr};  // 1-based, front to back
  std::vector<SortRuleSlot*> Slots;        // 0-based: slot k lies behind item k
};

struct Engine;

// Rule maintenance: slots, the items (by ID, from the rule's scene, front to back) and the
// links that make an item follow its rule.
void AddSlot(Engine& e, DepthSortRule& rule);
void ClearSlots(DepthSortRule& rule);
void Reset(DepthSortRule& rule);
void AddItem(Engine& e, DepthSortRule& rule, std::string_view id);
void AttachItems(DepthSortRule& rule);
void DetachItems(DepthSortRule& rule);
// The rule's visible items in list order, front to back, within the depths they hold; a
// strict rule (or several characters) orders only items of one sort type among themselves.
void Process(Engine& e, DepthSortRule& rule);
// The item's sort type spreads to the undecided rule items whose graphs touch, and on from
// them. Nothing from an undecided item.
void PropagateSortType(DepthSortRule& rule, SceneItem& item);

void AddCharacter(SortRuleSlot& slot, SceneItem& character);
// The slot's characters to the top of `container`, nearest (greatest y) in front.
void Process(Engine& e, SortRuleSlot& slot, rt::Node* container, int index);

}  // namespace eng
