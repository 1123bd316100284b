// The captions that name what the pointer is on: the object of the box under the pointer
// (or under the drag copy), the target under the pointer or the drag with the caption of
// the flow that would run there, and their end when the pointer leaves or is lifted.
#include <algorithm>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/logger.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "flow/text_tasks.h"
#include "runtime/player.h"
#include "scene/scene_item.h"
#include "ui/balloons.h"
#include "ui/inventario.h"

namespace eng {
namespace {

// The source words the balloons tell captions apart by.
constexpr std::string_view kInv = "INV";
constexpr std::string_view kDragItem = "DRAG_ITEM";
constexpr std::string_view kRollOut = "ROLLOUT";

bool Shows(const rt::Node* n) {
  return n && n->Visible;
}

bool MainDialogue(const Engine& e) {
  return e.DialogTask && !(e.DialogTask->Flow && e.DialogTask->Flow->FreeFlow);
}

// Every caption goes through here: the main balloon, style "A".
void Caption(Engine& e, std::string_view text, rt::Node* anchor, std::string_view source) {
  ShowPopUp(e, text, anchor, source, "A");
}

const Inventario::Box* BoxAt(const Engine& e, int boxIndex) {
  const Inventario& inv = *e.Inventory;
  return boxIndex >= 0 && boxIndex < inv.nBoxes ? &inv.Boxes[static_cast<size_t>(boxIndex)]
                                                : nullptr;
}

// The top of the highest box, and whether any box is registered.
std::optional<double> BoxesTop(const Engine& e) {
  std::optional<double> top;
  for (const Inventario::Box& box : e.Inventory->Boxes) {
    if (!box.Fondo) continue;
    const double y = box.Fondo->GetBounds(nullptr).Top();
    top = top ? std::min(*top, y) : y;
  }
  return top;
}

}  // namespace

bool InInventoryBox(const rt::Node& n) {
  for (const rt::Node* p = &n; p; p = p->Parent()) {
    const rt::Value row = p->GetProp("Position");
    if (p->HasProp("BoxIndex") ||
        (row.IsText() && (row.AsText() == "UP" || row.AsText() == "DOWN")))
      return true;
  }
  return false;
}

bool PlaceOverInventory(Engine& e, rt::Node& balloon, const rt::Node& anchor) {
  if (!e.Inventory || !InInventoryBox(anchor)) return false;
  const rt::Node* space = balloon.Parent();
  const rt::Rect drawn =
      space ? balloon.GetBounds(space) : rt::Rect{balloon.X, balloon.Y, balloon.Width(), 0};
  const double top = BoxesTop(e).value_or(anchor.GetBounds(nullptr).Top());
  balloon.Y += top - kCaptionGap - drawn.Bottom();
  // A page button above the bar's end stays in sight: the caption goes left of it.
  const Inventario& inv = *e.Inventory;
  for (const rt::Node* button : {inv.NextPageButton, inv.PrevPageButton}) {
    if (!Shows(button) || !Shows(button->Parent())) continue;
    const rt::Rect b = button->GetBounds(space);
    const rt::Rect now = space ? balloon.GetBounds(space) : drawn;
    if (Overlap(now, b)) balloon.X -= now.Right() - b.Left() + kCaptionGap;
  }
  return true;
}

void ShowBoxCaption(Engine& e, const SceneItem& item, rt::Node* anchor) {
  Caption(e, CurrentMessage(e, item), anchor, kInv);
}

void CheckBoxRollOver(Engine& e) {
  if (e.MouseDisabled && e.MenuSceneBlocked && e.WalkBlocked) return;
  const Inventario& inv = *e.Inventory;
  const rt::Point p = e.Player.PointerPosition();
  const rt::Node* dragArea = nullptr;
  if (inv.Dragging && inv.BoxDragged >= 0 && inv.BoxDragged < inv.nBoxes)
    if (const rt::Node* copy = inv.DragItemMovies[static_cast<size_t>(inv.BoxDragged)])
      dragArea = copy->ChildByName("mcDrag");
  // Each qualifying box would replace the caption of the one before: the last one keeps it.
  const Inventario::Box* last = nullptr;
  for (int k = 0; k < inv.nBoxes; ++k) {
    const Inventario::Box& box = inv.Boxes[static_cast<size_t>(k)];
    if (!box.Item || !box.Clip->Visible) continue;
    bool on = false;
    if (!inv.Dragging) {
      const rt::Node* show = inv.ShowBoxMovies[static_cast<size_t>(k)];
      on = show && show->HitTestPoint(p.X, p.Y, true);
    } else {
      const rt::Node* copy = inv.ShowItemMovies[static_cast<size_t>(k)];
      const rt::Node* area = copy ? copy->ChildByName("mcDrag") : nullptr;
      on = dragArea && area && dragArea->HitTestObject(*area);
    }
    if (on) last = &box;
  }
  if (last) ShowBoxCaption(e, *last->Item, last->Fondo);
}

void OnBoxRollOver(Engine& e, int boxIndex) {
  if (e.curFlowFriend || MainDialogue(e)) return;
  const Inventario::Box* box = BoxAt(e, boxIndex);
  if (!e.Inventory->Dragging && box && box->Item) ShowBoxCaption(e, *box->Item, box->Fondo);
}

void OnBoxRollOut(Engine& e, int) {
  if (e.DialogTask) return;
  if (!e.Inventory->Dragging) HidePopUp(e, "ROLLOUT_BOX");
}

void ShowItemCaption(Engine& e, SceneItem*, SceneItem* target, Friend* flow, bool fromDrag) {
  e.SobreItem = true;
  if (e.MouseBlocked || e.MouseDisabled || Shows(e.RootChild("mcMenuScene")) || e.curFlowFriend)
    return;
  Inventario& inv = *e.Inventory;
  inv.ItemRolled = target;
  if (!target) return;
  if (!target->InInventory) {
    if (!flow) {
      Log(e,
          "WARNING: No se encontró a Mouse como amigo o no se destruyeron los eventos para el "
          "item: " +
              target->ID);
      return;
    }
    if (!flow->ShowMessage) return;
    // A caption that only repeats the ID is an author's placeholder: it never shows.
    std::string_view text = flow->Message(e);
    if (text.empty()) text = CurrentMessage(e, *target);
    if (text.empty() || text == target->ID) return;
    rt::Node* graph = target->mc ? target->mc->ChildByName("mcGraph") : nullptr;
    Caption(e, text, graph, kDragItem);
    return;
  }
  if (!flow || !flow->ShowMessage2) return;
  std::string_view text = flow->Message2(e);
  if (text.empty() && target->MouseFriend) text = target->MouseFriend->Message(e);
  if (text.empty()) text = CurrentMessage(e, *target);
  Caption(e, text, target->ShowItemMovie, kDragItem);
  if (fromDrag) inv.LabelFromDragHit = true;
}

void HideItemCaption(Engine& e, SceneItem*, SceneItem*, Friend*) {
  e.SobreItem = false;
  e.Inventory->ItemRolled = nullptr;
  if (!e.MouseBlocked && !e.MouseDisabled) HidePopUp(e, kRollOut);
}

void ClearRollOver(Engine& e) {
  Inventario& inv = *e.Inventory;
  // In touch mode the lift of the tap that selected an object leaves its caption up.
  const bool hide = !e.TouchMode || !inv.Dragging;
  const bool mainFree = !e.curFlowFriend || (Shows(e.RootChild("mcPopUp")) &&
                                             e.LastPopUpSource == kDragItem && !inv.Dragging);
  if (mainFree) {
    e.SobreItem = false;
    inv.ItemRolled = nullptr;
    if (hide) HidePopUp(e, kRollOut);
  }
  const bool freeFree = e.nFreeFlows == 0 ||
                        (Shows(e.RootChild("mcPopUp2")) && e.LastPopUpSourceFreeFlow == kDragItem);
  if (freeFree && hide) HidePopUp(e, kRollOut, true);
}

}  // namespace eng
