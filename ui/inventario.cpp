#include "ui/inventario.h"

namespace eng {

void Inventario::AddBox(rt::Node* clip, std::string row) {
  Boxes.push_back({clip, std::move(row)});
}

// Dragging and captions come with the inventory.
void CheckDragTarget(Engine&) {}
void CheckBoxRollOver(Engine&) {}
void ReleaseDrag(Engine&) {}
void StartDrag(Engine&, rt::Node*, bool) {}
void ShowInventory(Engine&, bool) {}
void ClearRollOver(Engine&) {}
void RefreshRollOver(Engine&) {}

}  // namespace eng
