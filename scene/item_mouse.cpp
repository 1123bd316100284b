/*
 * Turns pointer events on item clips into hover captions and click flows. `EnableEvents` puts the
 * listeners on one element per item, with the item as their owner, and `DisableEvents` takes them
 * off by that same owner. A handler works back from the element to the item's "mcGraph", and from
 * the graph's parent clip to the item record. It then checks the drag state and input locks kept
 * in the engine before it asks for a caption or calls `ProcessRelease`. The click and ground
 * handlers store the release point in the engine before that call.
 */
#include "scene/item_mouse.h"

#include <exception>
#include <string>

#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "runtime/events.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "scene/walk_grid.h"
#include "ui/inventario.h"
#include "ui/release.h"

namespace eng {
namespace {

// Removal walks this whole list, the press included, whichever mode the listeners were attached
// in.
constexpr rt::EventType kItemEvents[] = {rt::EventType::RollOver, rt::EventType::RollOut,
                                         rt::EventType::Click, rt::EventType::MouseDown};

void SetMouse(rt::Node* n, bool self, bool children) {
  if (!n) return;
  n->MouseEnabled = self;
  n->MouseChildren = children;
}

rt::Node* Child(const SceneItem& item, const char* name) {
  return item.mc ? item.mc->ChildByName(name) : nullptr;
}

// The element that carries the item's handlers, or none for an item without a graph. A
// character's clip keeps the pointer from its children, so it carries them itself; its
// touch area, when it has one, is part of what it is hit on.
rt::Node* HandlerElement(const Engine& e, const SceneItem& item) {
  // Attaching and detaching both ask here, so `TouchMode` and the clip's children have to be the
  // same at both times for the listeners to be found.
  if (!item.mc) return nullptr;
  if (item.IsCharacter) return item.mc;
  rt::Node* graph = Child(item, "mcGraph");
  if (!graph) return nullptr;
  rt::Node* touch = Child(item, "mcGraphTouch");
  return e.TouchMode && touch ? touch : graph;
}

bool Dragging(const Engine& e) {
  return e.Inventory && e.Inventory->Dragging;
}

// All three locks together silence the captions; one or two of them do not.
bool AllInputLocked(const Engine& e) {
  return e.MouseDisabled && e.MenuSceneBlocked && e.WalkBlocked;
}

rt::Node* Element(rt::Event& ev) {
  return ev.CurrentTarget ? ev.CurrentTarget : ev.Target;
}

// The "Parent" property is the item record stored on the clip, not the clip's parent in the
// display tree.
SceneItem* ItemOf(const rt::Node* n) {
  return n ? n->GetProp("Parent").As<SceneItem>() : nullptr;
}

// What finding the graph does to the touched character: a roll over sets it, a roll out
// clears it, a click leaves it as the pointer's moves left it.
enum class Touch { Set, Clear, Keep };

// The item's graph from the element under the pointer, and the character it touches.
// With `fatalWithoutGraph`, a character clip that lost its graph stops the engine.
rt::Node* GraphFrom(Engine& e, rt::Node* element, Touch mode, bool fatalWithoutGraph) {
  if (!element) return nullptr;
  // A clear counts only while this item is still the touched one: if the pointer enters B before
  // A's roll out arrives, B stays touched.
  auto touch = [&e, mode](SceneItem* item) {
    if (!item || !item->IsCharacter) return;
    if (mode == Touch::Set)
      e.TouchedItem = item;
    else if (mode == Touch::Clear && e.TouchedItem == item)
      e.TouchedItem = nullptr;
  };
  if (element->Name == "mcGraphTouch") {
    rt::Node* parent = element->Parent();
    touch(ItemOf(parent));
    return parent ? parent->ChildByName("mcGraph") : nullptr;
  }
  // Any other name is taken as the character clip itself, so the graph is looked up among its
  // children. An element that is already "mcGraph" falls through and leaves `TouchedItem` alone.
  if (element->Name != "mcGraph") {
    touch(ItemOf(element));
    rt::Node* graph = element->ChildByName("mcGraph");
    if (!graph && fatalWithoutGraph) {
      Log(e, "¡¡¡FATAL ERROR!!!! La animacion de:" +
                 (element->Parent() ? element->Parent()->Name : std::string()) +
                 " tiene movies con nombre:'mcGraph' entre a la linea de tiempo y ejecute: "
                 "ScanGraphCurrent.jsfl ");
      RemoveMouseListeners(e);
      StopEngine(e);
    }
    return graph;
  }
  return element;
}

SceneItem* ItemOfGraph(const rt::Node* graph) {
  return graph ? ItemOf(graph->Parent()) : nullptr;
}

SceneItem* MouseItemOf(const SceneItem& item) {
  return item.Scene ? item.Scene->MouseItem : nullptr;
}

// The item's flow for the dragged object, when it has a caption to show.
Friend* CaptionedDragFlow(const Engine& e, const SceneItem& item) {
  // Null comes back without an inventory, a dragged item, a flow for that item's ID or a message,
  // so callers test only the result.
  const SceneItem* dragged = e.Inventory ? e.Inventory->ItemDragged : nullptr;
  Friend* flow = dragged ? FindFriend(item, dragged->ID) : nullptr;
  return flow && !flow->Message(e).empty() ? flow : nullptr;
}

void KeepReleasePoint(Engine& e, const rt::Event& ev) {
  rt::Point p{ev.StageX, ev.StageY};
  if (rt::Clip* root = e.Root()) p = root->GlobalToLocal(p);
  e.ReleaseXMouse = p.X;
  e.ReleaseYMouse = p.Y;
}

}  // namespace

void EnableEvents(Engine& e, SceneItem& item, bool force) {
  if (item.HasMouseEvents && !force) return;
  if (rt::Node* element = HandlerElement(e, item)) {
    rt::Node* graph = Child(item, "mcGraph");
    rt::Node* touch = Child(item, "mcGraphTouch");
    if (item.IsCharacter) {
      // With its children deaf, the character clip receives the pointer itself.
      SetMouse(item.mc, true, false);
    } else {
      if (!e.TouchMode && touch) touch->Visible = false;
      SetMouse(item.mc, true, true);
      if (e.TouchMode && touch) {
        SetMouse(graph, false, false);
        SetMouse(touch, true, false);
      } else {
        SetMouse(graph, true, false);
      }
    }
    // The item passed last is the owner key that `DisableEvents` removes by. The lambdas hold the
    // engine by reference, so it has to outlive the listeners.
    element->AddEventListener(
        rt::EventType::RollOver, [&e](rt::Event& ev) { onRollOver(e, ev); }, &item);
    element->AddEventListener(
        rt::EventType::RollOut, [&e](rt::Event& ev) { onRollOut(e, ev); }, &item);
    element->AddEventListener(
        rt::EventType::Click, [&e](rt::Event& ev) { onRelease(e, ev); }, &item);
    if (e.TouchMode)
      element->AddEventListener(
          rt::EventType::MouseDown, [&e](rt::Event& ev) { onPress(e, ev); }, &item);
    element->ButtonMode = true;
    element->UseHandCursor = true;
  }
  // Set even when no element was found: an item without a graph then counts as enabled, and a
  // later unforced call returns at once.
  item.HasMouseEvents = item.MouseEventsAttached = item.RefreshPanel = true;
}

void DisableEvents(Engine& e, SceneItem& item, bool force) {
  if (item.HasMouseEvents || force) {
    if (rt::Node* element = HandlerElement(e, item)) {
      for (rt::EventType type : kItemEvents) element->RemoveEventListener(type, &item);
      element->ButtonMode = false;
    }
    SetMouse(item.mc, false, false);
    item.HasMouseEvents = item.MouseEventsAttached = item.RefreshPanel = false;
  }
  item.EventsDisabled = true;
}

void onRollOver(Engine& e, rt::Event& ev) {
  // Runs before the lock checks, so the touched character is recorded even when no caption may
  // show.
  rt::Node* graph = GraphFrom(e, Element(ev), Touch::Set, true);
  SceneItem* item = ItemOfGraph(graph);
  if (!item || e.GameOver) return;
  if (e.curFlowFriend || e.DialogTask || AllInputLocked(e)) return;
  if (!Dragging(e)) {
    if (item->MouseFriend) ShowItemCaption(e, MouseItemOf(*item), item, item->MouseFriend);
  } else if (Friend* flow = CaptionedDragFlow(e, *item)) {
    ShowItemCaption(e, MouseItemOf(*item), item, flow);
  }
}

void onRollOut(Engine& e, rt::Event& ev) {
  if (!e.RootChild("mcPopUp")) return;
  SceneItem* item = ItemOfGraph(GraphFrom(e, Element(ev), Touch::Clear, false));
  if (!item) return;
  // Unlike the roll over, this does not stop for `curFlowFriend`, so a caption shown before a flow
  // began can still be taken away during it.
  if (e.DialogTask || AllInputLocked(e)) return;
  if (!Dragging(e)) {
    HideItemCaption(e, MouseItemOf(*item), item, item->MouseFriend);
  } else if (Friend* flow = CaptionedDragFlow(e, *item)) {
    HideItemCaption(e, MouseItemOf(*item), item, flow);
  }
}

void onRelease(Engine& e, rt::Event& ev) {
  rt::Node* element = Element(ev);
  if (MapViewOn(e) && FindMouseWalkingCharacter(e)) {
    Log(e, "Sale de onRrelease porque esta caminando");
    return;
  }
  // `AuxRelease` swallows one click, the one that follows dropping an object on an item; clearing
  // it here lets the next click through.
  if (e.Inventory && e.Inventory->AuxRelease) {
    SceneItem* dropped = ItemOfGraph(GraphFrom(e, element, Touch::Keep, false));
    Log(e, "ABORTAMOS el click del item: " + (dropped ? dropped->ID : std::string()) +
               " porque se está procesando un flujo por haber soltado un amigo sobre el item");
    e.Inventory->AuxRelease = false;
    e.swDrag = false;
    return;
  }
  if (e.FriendToLunch && e.LastCheckEventDelayFrame == e.NewVersion) {
    Log(e, "Hizo click sobre: " + (element ? element->Name : std::string()) +
               " en el mismo frame que se cumplia el check_event y se agendaba el "
               "delay!!!!!!!!!!!!!!");
    Log(e, "No iniciamos el flujo del click!!!!!!!!!!!!!!");
    return;
  }
  SceneItem* item = ItemOfGraph(GraphFrom(e, element, Touch::Keep, false));
  // Stored before the remaining checks, so a click refused below still updates the release point.
  KeepReleasePoint(e, ev);
  if (!item) return;
  if (Dragging(e)) {
    Log(e, "Sale item.onRelease porque esta en dragging");
    return;
  }
  if (e.MenuSceneBlocked && e.EnabledMenuItems.empty()) {
    Log(e, "Sale del item click porque han bloqueado los menus de escena");
    return;
  }
  if (item->MouseBlocked) {
    Log(e, "El item :" + item->ID + " tiene el mouse bloqueado no hacemos caso al click en escena");
    return;
  }
  // With scene menus blocked, an item must be in the enabled list and not in the disabled one. If
  // A and B are enabled and B is also disabled, only A gets through; B and an unlisted C are
  // refused.
  if (e.MenuSceneBlocked &&
      (!IsInList(e.EnabledMenuItems, item->ID) || IsInList(e.DisabledMenuItems, item->ID)))
    return;
  ProcessRelease(e, MouseItemOf(*item), item, item->MouseFriend, true);
}

// The press itself is only registered: a tap arrives as a press, a roll-over and a click.
void onPress(Engine&, rt::Event&) {}

void onTerrainPress(Engine& e, SceneItem& terrain, rt::Event& ev) {
  rt::Node* room = terrain.mc ? terrain.mc->Parent() : nullptr;
  if (!room || !room->Visible || Dragging(e)) return;
  // A press that also lies on an item whose caption shows belongs to that item.
  if (e.Inventory && e.Inventory->ItemRolled) return;
  KeepReleasePoint(e, ev);
  if (!e.curScene || !PointIsWalkable(e, *e.curScene, ev.StageX, ev.StageY, true, true)) return;
  // A standard exception from the walk is logged and ends this press only, instead of leaving the
  // event handler.
  try {
    ProcessRelease(e, MouseItemOf(terrain), &terrain, terrain.MouseFriend, true);
  } catch (const std::exception& ex) {
    Log(e, ex.what());
    Log(e, "Falló la caminata ... revisar ");
  }
}

void AttachTerrainPress(Engine& e, SceneItem& terrain) {
  if (!terrain.mc) return;
  // The lambda keeps a reference to the terrain item, which therefore has to live as long as the
  // listener.
  terrain.mc->AddEventListener(
      rt::EventType::MouseDown, [&e, &terrain](rt::Event& ev) { onTerrainPress(e, terrain, ev); },
      &terrain);
}

}  // namespace eng
