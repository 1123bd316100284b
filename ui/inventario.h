// The inventory: the held objects, the 26 boxes in two rows and the drag state. The
// fields here are those the engine core reads so far; the inventory adds the rest.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/node.h"

namespace eng {

struct Engine;
struct Friend;
struct SceneItem;

struct Inventario {
  struct Box {
    rt::Node* Clip = nullptr;
    std::string Row;  // "UP" or "DOWN"
  };
  std::vector<Box> Boxes;  // in registration order
  // By box number from 0: the drag copy of the box's object, or none. The hover refresh
  // reads them; the boxes' refresh fills them.
  std::vector<rt::Node*> DragItemMovies;
  int BoxDragged = -1;            // the box of the dragged object
  bool LabelFromDragHit = false;  // recorded for the save; every main balloon shown clears it
  bool Dragging = false;
  SceneItem* ItemDragged = nullptr;
  SceneItem* LastItemDragged = nullptr;
  SceneItem* LastItemTargeted = nullptr;  // the target of the last click or drop passed on
  SceneItem* ItemRolled = nullptr;        // the object whose caption the pointer raised
  bool AuxRelease = false;                // a drop was just processed
  std::vector<SceneItem*> Items;          // the held objects, newest first; used-up ones stay
  int nItems = 0;
  bool Visible = true;        // the bar shows
  bool DisplayOwner = false;  // only the current character's objects are shown
  static constexpr int MaxMultipleCount = 99;

  // Registers one box clip of a row, in order.
  void AddBox(rt::Node* clip, std::string row);

  // The held objects and their stacks, without the boxes' drawing: an object is taken in
  // (its stack grows by one, capped), put in the place of another held one (which moves one
  // back), put first, or one unit of it is used up (a stack shrinks by one and the object
  // leaves when none is left).
  void AddItem(Engine& e, SceneItem& item, bool moveToFront = true,
               const std::optional<std::string>& owner = {});
  void InsertItem(Engine& e, SceneItem& item, std::string_view anchorId);
  void MoveToFront(SceneItem& item);
  int DropItem(Engine& e, SceneItem& item);
  // The last dragged object selected again (the selection comes with the boxes).
  void SelectLastDragged(Engine& e);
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
// The hover caption of a target for a flow, and its end: they keep `ItemRolled` (the
// balloon itself comes with the captions).
void ShowItemCaption(Engine& e, SceneItem* source, SceneItem* target, Friend* flow,
                     bool fromDrag = false);
void HideItemCaption(Engine& e, SceneItem* source, SceneItem* target, Friend* flow);

}  // namespace eng
