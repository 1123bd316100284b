#include "ui/inventario.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "scene/game_scene.h"
#include "scene/item_base.h"
#include "scene/scene_item.h"

namespace eng {

void Inventario::AddBox(rt::Node* clip, std::string row) {
  Boxes.push_back({clip, std::move(row)});
}

void Inventario::AddItem(Engine& e, SceneItem& item, bool moveToFront,
                         const std::optional<std::string>& owner) {
  rt::Clip* clip = item.mc ? item.mc->AsClip() : nullptr;
  if (item.mc && !(clip && clip->HasLabel("Inventory"))) {
    Log(e, "FATAL ERROR: El movie:" + item.mc->Name + "no tiene el frame 'Inventory'");
    return;
  }
  const bool held = item.InInventory && !item.Used;
  if (moveToFront && !(item.InvMultiple && held)) MoveToFront(item);
  if (!item.InvMultiple && held) return;
  if (item.InvMultiple) {
    item.InvMultipleCount = std::min(item.InvMultipleCount + 1, MaxMultipleCount);
    if (held) return;
  }
  if (owner)
    item.Owner = owner;
  else if (e.curScene && e.curScene->Personaje)
    item.Owner = e.curScene->Personaje->Name;
  if (std::find(Items.begin(), Items.end(), &item) == Items.end()) {
    Items.insert(Items.begin(), &item);
    nItems = static_cast<int>(Items.size());
  }
  item.InInventory = true;
  item.Used = false;
  if (item.mc) item.mc->Visible = false;
  if (item.Scene && item.mc) BlockItemBase(e, *item.Scene, item, false, true);
}

void Inventario::InsertItem(Engine& e, SceneItem& item, std::string_view anchorId) {
  SceneItem* anchor = anchorId.empty() ? nullptr : FindItem(e, anchorId);
  auto at = std::find(Items.begin(), Items.end(), anchor);
  if (!anchor || !anchor->InInventory || at == Items.end()) {
    AddItem(e, item);
    return;
  }
  Items.erase(std::remove(Items.begin(), Items.end(), &item), Items.end());
  at = std::find(Items.begin(), Items.end(), anchor);
  Items.insert(at, &item);
  nItems = static_cast<int>(Items.size());
  item.InInventory = true;
  item.Used = false;
}

void Inventario::MoveToFront(SceneItem& item) {
  auto at = std::find(Items.begin(), Items.end(), &item);
  if (at == Items.end()) return;
  Items.erase(at);
  Items.insert(Items.begin(), &item);
}

int Inventario::DropItem(Engine& e, SceneItem& item) {
  if (std::find(Items.begin(), Items.end(), &item) == Items.end()) {
    Log(e, "WARNING!!!!!! DROP TIEM : El item " + item.ID + " no esta en el Inventario");
    return 0;
  }
  if (item.Used && !item.InvMultiple) {
    Log(e, "WARNING!!!!!! El item esta en el Inventario pero ya se utilizo");
    return 0;
  }
  if (item.Used && item.InvMultipleCount <= 0) {
    Log(e, "WARNING!!!!!! El item (multiple) esta en el Inventario pero ya se agoto el stock");
    return 0;
  }
  if (item.InvMultiple) item.InvMultipleCount = std::max(0, item.InvMultipleCount - 1);
  if (!item.InvMultiple || item.InvMultipleCount == 0) {
    item.Used = true;
    item.InInventory = false;
  }
  return 1;
}

// Selection comes with the boxes.
void Inventario::SelectLastDragged(Engine&) {}

// Dragging, captions and the bar's clips come with the inventory.
void CheckDragTarget(Engine&) {}
void CheckBoxRollOver(Engine&) {}
void ReleaseDrag(Engine&) {}
void StartDrag(Engine&, rt::Node*, bool) {}
void ShowInventory(Engine& e, bool shown) {
  if (e.Inventory) e.Inventory->Visible = shown;
}
void ClearRollOver(Engine&) {}

void ShowItemCaption(Engine& e, SceneItem*, SceneItem* target, Friend*, bool) {
  if (e.Inventory) e.Inventory->ItemRolled = target;
}

void HideItemCaption(Engine& e, SceneItem*, SceneItem*, Friend*) {
  e.SobreItem = false;
  if (e.Inventory) e.Inventory->ItemRolled = nullptr;
}

}  // namespace eng
