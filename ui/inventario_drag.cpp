// Drag and drop from the inventory boxes: the sticky pick-up (a press picks up, the next
// press anywhere drops), the search for the drop target under the probe, the drop with its
// hand-over, the cancel, the permissions, the failed-drop count and the selection again.
// In mouse mode the drag copy follows the pointer; in touch mode a tap selects the object
// and the next tap drops it at the tapped point.
#include <string>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/text_tasks.h"
#include "runtime/player.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "scene/terrain_click.h"
#include "ui/balloons.h"
#include "ui/inventario.h"
#include "ui/phrases.h"
#include "ui/release.h"

namespace eng {
namespace {

constexpr int kLift = 10;                      // px the picked-up drag part rises
constexpr int kHintBoxes = 13;                 // the border hint counts while fewer are filled
constexpr int kHintCount = 20;                 // ... and until this many selections
const char* const kFollowKey = "drag.follow";  // the drag part's pointer-following listener

bool Shows(const rt::Node* n) {
  return n && n->Visible;
}

Inventario& Inv(Engine& e) {
  return *e.Inventory;
}

bool ValidBox(const Inventario& inv, int box) {
  return box >= 0 && box < inv.nBoxes;
}

rt::Node* DragPart(const Inventario& inv, int box) {
  return ValidBox(inv, box) ? inv.DragBoxMovies[static_cast<size_t>(box)] : nullptr;
}

rt::Node* DropArea(const rt::Node* copy) {
  return copy ? copy->ChildByName("mcDrag") : nullptr;
}

int BoxOfDragPart(const Inventario& inv, const rt::Node* part) {
  for (int k = 0; k < inv.nBoxes; ++k)
    if (part && inv.DragBoxMovies[static_cast<size_t>(k)] == part) return k;
  return -1;
}

// A dialogue of the main flow runs.
bool MainDialogue(const Engine& e) {
  return e.DialogTask && !(e.DialogTask->Flow && e.DialogTask->Flow->FreeFlow);
}

bool FastTesting(const Engine& e) {
  return e.TheMain.RootVar("FastTesting").AsBool();
}

void ShowPointer(Engine& e, bool shown) {
  e.Player.GetSystem().ShowPointer(shown);
}

rt::Point PointerIn(const Engine& e, const rt::Node* space) {
  const rt::Point p = e.Player.PointerPosition();
  return space ? space->GlobalToLocal(p) : p;
}

void Follow(Engine& e, rt::Node& part) {
  Inventario& inv = Inv(e);
  const rt::Point p = PointerIn(e, part.Parent());
  inv.DragOffset = {p.X - part.X, p.Y - part.Y};
  part.AddEventListener(
      rt::EventType::EnterFrame,
      [&e, &part](rt::Event&) {
        const rt::Point now = PointerIn(e, part.Parent());
        part.X = now.X - Inv(e).DragOffset.X;
        part.Y = now.Y - Inv(e).DragOffset.Y;
      },
      kFollowKey);
}

void StopFollowing(rt::Node* part) {
  if (part) part->RemoveEventListener(rt::EventType::EnterFrame, kFollowKey);
}

// The drag part back on its box, transparent.
void PutBack(const Inventario& inv, int box) {
  rt::Node* part = DragPart(inv, box);
  if (!part) return;
  part->Alpha = 0;
  if (const rt::Node* show = inv.ShowBoxMovies[static_cast<size_t>(box)]) {
    part->X = show->X;
    part->Y = show->Y;
  }
}

// The end of a drag or a selection, by a drop or a cancel: the drag part stops following
// the pointer and goes back on its box, transparent; the border and the hint hide; the
// pointer shows again.
void LetGo(Engine& e) {
  Inventario& inv = Inv(e);
  const int box = inv.BoxDragged;
  StopFollowing(DragPart(inv, box));
  if (ValidBox(inv, box)) SetVisible(inv.Boxes[static_cast<size_t>(box)].Borde, false);
  SetVisible(e.RootChild("mcMsgInvBorde"), false);
  PutBack(inv, box);
  inv.BoxDragged = -1;
  inv.ItemRolled = nullptr;
  e.SobreItem = false;
  ShowPointer(e, true);
  inv.swAuxDrag = true;
  inv.Dragging = false;
  if (!inv.CurTargetItem) inv.AnulaBoxOnPress = true;
}

// The probe of the drag: touch mode the root's `mcGlobalDrag` moved to the pointer, mouse
// mode the drop area of the drag copy.
rt::Node* Probe(Engine& e) {
  Inventario& inv = Inv(e);
  if (!e.TouchMode)
    return ValidBox(inv, inv.BoxDragged)
               ? DropArea(inv.DragItemMovies[static_cast<size_t>(inv.BoxDragged)])
               : nullptr;
  rt::Node* probe = e.RootChild("mcGlobalDrag");
  if (probe) {
    const rt::Point p = PointerIn(e, probe->Parent());
    probe->X = p.X;
    probe->Y = p.Y;
  }
  return probe;
}

bool Overlaps(const rt::Node* probe, const rt::Node* area) {
  return probe && area && probe->HitTestObject(*area);
}

// A box object's inventory flow runs instead of a drag: its target the object, its
// dragged item the scene's inventory item, its drop object the box's drag part. A tap in
// the frame an event task queued its flow starts nothing, as a tap on the room does then:
// the queued flow (a countdown's expiry) has the last word.
void RunInventoryFriend(Engine& e, SceneItem& item, rt::Node* dragPart) {
  if (e.FriendToLunch && e.LastCheckEventDelayFrame == e.NewVersion) {
    Log(e, "Hizo click en el inventario sobre: " + item.ID +
               " en el mismo frame que se cumplia el check_event y se agendaba el delay");
    Log(e, "No iniciamos el flujo del inventario");
    return;
  }
  Friend* flow = item.InventoryFriend;
  flow->DragMovie = dragPart;
  flow->TargetItem = &item;
  GameScene* scene = item.Scene ? item.Scene : e.curScene;
  flow->DragItem = scene ? scene->InventoryItem : nullptr;
  StartFlow(e, flow, {}, &item);
}

// A held object selected where it lies, without lifting its drag part: its border and its
// caption show. False when it is not in a box or may not be pressed.
bool Select(Engine& e, SceneItem& item) {
  Inventario& inv = Inv(e);
  const int box = inv.FindBox(item);
  if (box < 0 || !CanDrag(e, item)) return false;
  const Inventario::Box& b = inv.Boxes[static_cast<size_t>(box)];
  inv.BoxDragged = box;
  SetVisible(b.Borde, true);
  rt::Node* copy = inv.DragItemMovies[static_cast<size_t>(box)];
  rt::Node* anchor = copy ? copy->ChildByName("mcFondo") : nullptr;
  ShowBoxCaption(e, item, anchor ? anchor : b.Fondo);
  inv.Dragging = true;
  inv.ItemDragged = inv.PickedUpItem = &item;
  return true;
}

void Deselect(Inventario& inv) {
  inv.BoxDragged = -1;
  inv.Dragging = false;
  inv.ItemDragged = inv.PickedUpItem = nullptr;
}

// While failed-drop counting is on: a drop that found no flow is counted on the object
// under it, which the "NOFRIEND_HANDLE" flow then answers; a drop that found one resets
// the count.
void CountFailedDrop(Engine& e) {
  Inventario& inv = Inv(e);
  DropCounter* counter = e.FailedDropCounter;
  if (!counter) return;
  if (inv.CurTargetItem) {
    counter->Process(inv.ItemDragged, inv.CurTargetItem, false);
    return;
  }
  FindAnyTarget(e);
  if (!inv.CurTargetItem) return;
  counter->Process(inv.ItemDragged, inv.CurTargetItem, true);
  if (Friend* handler = e.NoFriendHandle) {
    inv.CurFriend = handler;
    handler->TargetItem = inv.CurTargetItem;
  }
}

void CloseMenuUnlessOver(Engine& e, const char* name, bool over) {
  rt::Node* menu = e.RootChild(name);
  if (!Shows(menu) || over) return;
  if (Task* task = menu->GetProp("Task").As<Task>()) task->Finish(e);
}

}  // namespace

void OnBoxPress(Engine& e, int boxIndex, rt::Event& ev) {
  Inventario& inv = Inv(e);
  if (CancelCurrentMouseWalkIfPossible(e, false) == 0) {
    Log(e, "Sale de CancelCurrentMouseWalkIfPossible");
    return;
  }
  // While something is dragged the press travels on: the root's handler drops it here.
  if (inv.Dragging) return;
  ev.StopPropagation();
  if (Task* panel = e.PanelTask; panel && panel->Flow) {
    if (panel->Flow->PassedFrames <= 2) return;
    const bool closable = !panel->Talk().NoClickClose &&
                          (panel->Talk().ClickToClose || e.FastPanel || FastTesting(e));
    if (!closable || !Shows(e.RootChild("mcPopUp"))) return;
    Log(e, "Se oculto el panel por click en FondoBox Press");
    const bool endFlow = panel->EndFlowOnClick;
    ClosePanelTask(e, endFlow);
    // With its flow ended the press goes on to the box.
    if (!endFlow) return;
  }
  if (e.curFlowFriend || !ValidBox(inv, boxIndex)) return;
  inv.LastBoxPressed = inv.Boxes[static_cast<size_t>(boxIndex)].Fondo;
  StartDrag(e, DragPart(inv, boxIndex), false);
}

void StartDrag(Engine& e, rt::Node* dragPart, bool fromMenu) {
  Inventario& inv = Inv(e);
  if (e.InventoryBlocked && e.DraggableItems.empty()) return;
  const int box = BoxOfDragPart(inv, dragPart);
  if (box < 0) return;
  Inventario::Box& b = inv.Boxes[static_cast<size_t>(box)];
  SceneItem* item = b.Item;
  if (!item || !CanDrag(e, *item)) return;
  if (inv.Dragging) return;
  if ((e.MouseBlocked || e.MouseDisabled) && !fromMenu) return;
  if (!fromMenu && item->InventoryFriend) {
    RunInventoryFriend(e, *item, dragPart);
    return;
  }
  // Raised above every other box, so the lifted copy is drawn over them.
  if (rt::Node* parent = b.Clip->Parent())
    for (const Inventario::Box& other : inv.Boxes)
      if (other.Clip != b.Clip && other.Clip->Parent() == parent &&
          parent->ChildIndex(other.Clip) > parent->ChildIndex(b.Clip))
        parent->SwapChildren(b.Clip, other.Clip);
  if (e.TouchMode) {
    SetVisible(b.Borde, true);
    if (inv.nBoxesVisible < kHintBoxes && inv.ConMsgInvBorde < kHintCount) ++inv.ConMsgInvBorde;
    dragPart->Visible = false;
  }
  if (e.LastPopUpSource == "INV") HidePopUp(e, "PRESS_BOX");
  if (!e.TouchMode) ShowPointer(e, false);
  if (!e.TouchMode && fromMenu) {
    const rt::Rect r = dragPart->GetBounds(dragPart->Parent());
    const rt::Point p = PointerIn(e, dragPart->Parent());
    dragPart->X += p.X - (r.X + r.Width / 2);
    dragPart->Y += p.Y - (r.Y + r.Height / 2);
  } else {
    dragPart->Y -= kLift;
  }
  if (!e.TouchMode) Follow(e, *dragPart);
  dragPart->Alpha = 0.7;
  inv.Dragging = true;
  inv.BoxDragged = box;
  inv.ItemDragged = inv.PickedUpItem = item;
  if (e.TouchMode) CheckBoxRollOver(e);
}

void CheckDragTarget(Engine& e) {
  Inventario& inv = Inv(e);
  inv.CurTargetItem = nullptr;
  inv.HitBoxIndex = -1;
  if (MainDialogue(e) || !inv.Dragging) return;
  // A role swap of an earlier search holds for that search only.
  if (inv.PickedUpItem) inv.ItemDragged = inv.PickedUpItem;
  SceneItem* dragged = inv.ItemDragged;
  if (!dragged) return;
  rt::Node* probe = Probe(e);

  for (int k = 0; k < inv.nBoxesVisible && k < inv.nBoxes; ++k) {
    SceneItem* other = inv.Boxes[static_cast<size_t>(k)].Item;
    if (!other || other->ID == dragged->ID) continue;
    if (!Overlaps(probe, DropArea(inv.ShowItemMovies[static_cast<size_t>(k)]))) continue;
    inv.HitBoxIndex = k;
    bool linked = false;
    for (const FriendLink* link : dragged->FriendLinks)
      if (link && link->TargetItem == other) linked = true;
    if (linked) continue;
    for (Friend* own : dragged->Friends) {
      if (!own || (own->Name != other->ID && own->Name != kw::ANY)) continue;
      if (!own->StartInvTask || !own->AllowReverse) continue;
      inv.CurTargetItem = dragged;
      inv.CurFriend = own;
      inv.ItemDragged = other;
      return;
    }
  }

  struct Candidate {
    SceneItem* Target;
    Friend* Flow;
  };
  std::vector<Candidate> candidates;
  for (const FriendLink* link : dragged->FriendLinks)
    if (link && link->TargetItem) candidates.push_back({link->TargetItem, link->Friend});
  for (int k = 1; k <= e.nItems; ++k)
    if (SceneItem* item = At(e.Items, k); item && item->HasAnyFriend)
      candidates.push_back({item, FindFriend(*item, kw::ANY)});

  const Candidate* nearest = nullptr;
  const Candidate* held = nullptr;
  double best = 0;
  const rt::Point from = probe ? probe->LocalToGlobal({0, 0}) : rt::Point{};
  for (const Candidate& c : candidates) {
    SceneItem& target = *c.Target;
    if (target.InInventory) {
      if (Overlaps(probe, DropArea(target.ShowItemMovie))) {
        held = &c;
        break;
      }
      continue;
    }
    if (!target.mc) {
      Log(e, "FATAL ERROR El item :" + target.ID + " amigo de " + dragged->ID +
                 "  no tiene asociado un movie");
      continue;
    }
    const rt::Node* area = DropArea(target.mc);
    const rt::Node* room = target.mc->Parent();
    if (!probe || !area || !Shows(room) || !target.mc->Visible || !Overlaps(probe, area) ||
        target.Tipo == kw::TYPE_TERRAIN)
      continue;
    const rt::Point at = area->LocalToGlobal({0, 0});
    const double d = (at.X - from.X) * (at.X - from.X) + (at.Y - from.Y) * (at.Y - from.Y);
    if (!nearest || d < best) {
      nearest = &c;
      best = d;
    }
  }
  if (const Candidate* hit = nearest ? nearest : held) {
    inv.CurTargetItem = hit->Target;
    inv.CurFriend = hit->Flow;
    ShowItemCaption(e, dragged, hit->Target, hit->Flow, true);
    return;
  }
  HidePopUp(e, "DRAG_ITEM");
  inv.CurTargetItem = nullptr;
  inv.CurFriend = nullptr;
  CheckBoxRollOver(e);
}

void ReleaseDrag(Engine& e) {
  Inventario& inv = Inv(e);
  inv.AnulaBoxOnPress = false;
  if (!inv.Dragging) {
    inv.AuxRelease = false;
    CloseMenuUnlessOver(e, "mcMenuScene", IsMouseOverMenuScene(e));
    CloseMenuUnlessOver(e, "mcMenuInv", IsMouseOverMenuInv(e));
    return;
  }
  if (e.TouchMode) CheckDragTarget(e);
  HidePopUp(e, "");
  inv.AuxRelease = true;
  if (e.PoolState) CountFailedDrop(e);
  LetGo(e);
  // The drag's state is let go before the hand-over: a flow that starts there may select
  // an object again at once, and that selection stays.
  SceneItem* source = inv.ItemDragged;
  SceneItem* target = inv.CurTargetItem;
  Friend* flow = inv.CurFriend;
  inv.ItemDragged = inv.PickedUpItem = nullptr;
  inv.CurTargetItem = nullptr;
  inv.CurFriend = nullptr;
  if (target && flow) {
    ProcessRelease(e, source, target, flow, false);
    return;
  }
  if (!ValidBox(inv, inv.HitBoxIndex)) return;
  SceneItem* other = inv.Boxes[static_cast<size_t>(inv.HitBoxIndex)].Item;
  if (other && CanDrag(e, *other)) {
    if (other->InventoryFriend) {
      RunInventoryFriend(e, *other, DragPart(inv, inv.HitBoxIndex));
      return;
    }
    Select(e, *other);
  }
  inv.HitBoxIndex = -1;
}

void CancelDrag(Engine& e) {
  Inventario& inv = Inv(e);
  if (!inv.Dragging) return;
  inv.AnulaBoxOnPress = false;
  HidePopUp(e, "");
  inv.AuxRelease = false;
  LetGo(e);
  inv.CurTargetItem = nullptr;
  inv.CurFriend = nullptr;
  inv.ItemDragged = inv.PickedUpItem = nullptr;
}

void CheckDraggable(Engine& e) {
  Inventario& inv = Inv(e);
  if (!inv.Dragging) return;
  const SceneItem* dragged = inv.ItemDragged;
  if (!e.DraggableItems.empty() && dragged && IsInList(e.DraggableItems, dragged->ID)) return;
  CancelDrag(e);
}

bool CanDrag(Engine& e, const SceneItem& item) {
  if (e.InventoryBlocked) return IsInList(e.DraggableItems, item.ID);
  if (item.MouseBlocked) {
    Log(e, "El item :" + item.ID +
               " tiene el mouse bloqueado... no hacemos caso al click en inventario");
    return false;
  }
  return !IsInList(e.NotDraggableItems, item.ID);
}

// In touch mode the drag copy stays in its own box, so the failed drop is probed where the
// target search probed it: at the tapped point.
void FindAnyTarget(Engine& e) {
  Inventario& inv = Inv(e);
  if (!inv.Dragging) return;
  rt::Node* probe = Probe(e);
  if (!probe) return;
  SceneItem* found = nullptr;
  if (GameScene* scene = e.curScene) {
    int highest = -1;
    for (int k = 1; k <= scene->nItems; ++k) {
      SceneItem* item = At(scene->Items, k);
      rt::Node* clip = item ? item->mc : nullptr;
      if (!clip || !clip->Visible || clip->Name == "mcWalkRange") continue;
      if (scene->Personaje && clip->Name == scene->Personaje->Name) continue;
      if (!Overlaps(probe, DropArea(clip))) continue;
      const int depth = clip->Parent() ? clip->Parent()->ChildIndex(clip) : 0;
      if (depth > highest) {
        highest = depth;
        found = item;
      }
    }
  }
  if (!found)
    for (SceneItem* item : inv.Items)
      if (item && item->InInventory && Overlaps(probe, DropArea(item->ShowItemMovie))) {
        found = item;
        break;
      }
  if (found) inv.CurTargetItem = found;
}

// ------------------------------------------------------------ selecting again

void Inventario::SelectLastDragged(Engine& e) {
  SceneItem* last = LastItemDragged;
  if (!last || last->ID.empty() || !FindItem(e, last->ID)) return;
  SelectItem(e, last);
}

void Inventario::SelectItem(Engine& e, SceneItem* item) {
  if (!item) return;
  ClearSelection();
  if (item->InInventory)
    Select(e, *item);
  else
    Deselect(*this);
}

void Inventario::ReselectItem(Engine& e) {
  if (ItemDragged) SelectItem(e, ItemDragged);
}

void Inventario::ClearSelection() {
  for (const Box& box : Boxes) SetVisible(box.Borde, false);
}

}  // namespace eng
