// The inventory: the held objects, the 26 boxes in two rows and the drag state. The
// fields here are those the engine core reads so far; the inventory adds the rest.
#pragma once

#include <string>
#include <vector>

#include "runtime/node.h"

namespace eng {

struct Engine;
struct SceneItem;

struct Inventario {
  struct Box {
    rt::Node* Clip = nullptr;
    std::string Row;  // "UP" or "DOWN"
  };
  std::vector<Box> Boxes;  // in registration order
  bool Dragging = false;
  SceneItem* ItemDragged = nullptr;
  SceneItem* LastItemDragged = nullptr;

  // Registers one box clip of a row, in order.
  void AddBox(rt::Node* clip, std::string row);
};

// While an object is dragged: marks the drop target under the drag copy.
void CheckDragTarget(Engine& e);
// Shows the caption of the inventory box under the pointer.
void CheckBoxRollOver(Engine& e);
// Drops a dragged object on its target; nothing when no drag runs.
void ReleaseDrag(Engine& e);
// Picks the object of a box's drag clip up as a drag (from the inventory option menu
// with `fromMenu`).
void StartDrag(Engine& e, rt::Node* dragBox, bool fromMenu);
// Shows or hides the inventory bar and its boxes.
void ShowInventory(Engine& e, bool shown);
// Clears the hovered object and hides the hover caption.
void ClearRollOver(Engine& e);
// Recomputes what lies under the pointer and shows or hides its hover caption.
void RefreshRollOver(Engine& e);

}  // namespace eng
