// A depth-sort rule: a room's named list of items, front to back, with one slot for
// characters before, between and after them. Rooms make rules with `AddSortRule`
// (game_scene.h); the sorting itself reads and reorders them.
#pragma once

#include <string>
#include <vector>

#include "runtime/value.h"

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

}  // namespace eng
