// Character and inventory tasks: who the player's character is, which room a character is
// in, its walk labels and its depth rule; and the objects handed to the player or taken
// back through the inventory.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/neighbours.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/task_tools.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_groups.h"
#include "scene/scene_item.h"
#include "ui/inventario.h"

namespace eng {
namespace {

constexpr std::string_view kWalkAlias = "WALK_ALIAS";
constexpr std::string_view kDisplayOwner = "DISPLAY_OWNER";
constexpr std::string_view kSelectLastDragged = "SELECT_LAST_DRAGGED";
constexpr std::string_view kRestore = "RESTORE";
constexpr std::string_view kDragItem = "DRAG_ITEM";

using taskutil::Expand;

// A switch given as a param: a room writes a boolean, a text "false" reads as off too.
bool ParamFlag(const rt::Value& v) {
  // The comparison is exact, so "false", "FALSE" and empty text are off, while any other text,
  // even "False" or "0", is on.
  if (v.IsText()) return v.AsText() != "false" && v.AsText() != "FALSE" && !v.AsText().empty();
  return v.AsBool();
}

// The visibility check is asked for by a flag, not run here.
void FinishTask(Engine& e, Task& t) {
  t.Finish(e);
  if (t.ProcessVisibility) e.CheckVisibilityEnterFrame = true;
}

void WalkAlias(Engine& e, Task& t, const std::string& name) {
  MovieCharacter* mc = FindMovieCharacter(e, name);
  if (!mc) {
    Log(e, "WARNING: " + name + " is no walking character; its walk alias stays as it was");
    return;
  }
  // The alias is stored before the labels are detected again, so that detection sees the new one.
  // Without a clip the alias stays set and the labels are not refreshed.
  mc->WalkAlias = t.Param();
  rt::Node* clip = mc->CurrentScene && mc->CurrentScene->Movie
                       ? mc->CurrentScene->Movie->ChildByName(name)
                       : mc->CurMovie;
  if (!clip) return;
  DetectFrontWalkLabel(e, *mc, clip);
  DetectLateralWalkLabels(e, *mc, clip);
}

// A param other than `START` switches the rule off. The two rules exclude each other on an item,
// so setting either one, on or off, clears the opposite flag.
void DepthRule(Engine& e, Task& t, const std::vector<SceneItem*>& items) {
  const bool on = t.Param() == kw::START;
  const bool forward = t.SubType == kw::ALWAYS_FORWARD;
  for (SceneItem* item : items) {
    if (forward) {
      e.CharacterAlwaysForward = on;
      item->AlwaysForward = on;
      item->AlwaysBackward = false;
    } else {
      e.CharacterAlwaysBackward = on;
      item->AlwaysBackward = on;
      item->AlwaysForward = false;
    }
  }
}

// Works in two passes: the new character is put in place in the room of each listed item, then the
// previous one is deactivated in the rooms that the first pass did not touch.
void Activate(Engine& e, const std::string& name, const std::vector<SceneItem*>& items) {
  rt::Node* sceneClip = e.curScene ? e.curScene->Movie : nullptr;
  if (!sceneClip || !sceneClip->ChildByName(name)) {
    Log(e, "FATAL ERROR!!!!!!! ...... No se puede activar al caracter :" + name +
               " porque no está en la escena, el juego se detendrá");
    return;
  }
  GameScene* activated = e.ActivatedScene;
  if (!activated) {
    Log(e, "Se quiere activar un character que no existe: " + name);
    return;
  }
  // The name is copied before the first pass, because ChangeCharacter may replace the `Personaje`
  // it is read from. It stays empty when the character is already the active one.
  std::optional<std::string> oldName;
  if (activated->Personaje && activated->Personaje->Name != name)
    oldName = activated->Personaje->Name;
  std::vector<GameScene*> scenes;
  for (SceneItem* item : items) {
    if (!item->Scene) continue;
    ChangeCharacter(e, *item->Scene, item->ID, true, true, false);
    scenes.push_back(item->Scene);
  }
  if (oldName) {
    for (int k = 1; k <= e.nScenes; ++k) {
      GameScene* scene = e.Scenes[k];
      // If the new character has items in rooms 1 and 2 and the old one is still set in room 3,
      // room 3 alone is deactivated here.
      if (!scene || std::find(scenes.begin(), scenes.end(), scene) != scenes.end()) continue;
      if (scene->Personaje && scene->Personaje->Name == *oldName) DeactivateCharacter(e, *scene);
    }
  }
  // The owner filter of the boxes follows the new character.
  svc::RefreshInventory(e);
}

void MoveToScene(Engine& e, Task& t, const std::string& name) {
  ChangeCharacterScene(e, name, Expand(e, t.SceneName.value_or(""), t), t.RefreshTerrain(),
                       t.Inventory().CharacterMoveFlag);
  // The move can end the game; nothing of the character is touched after that.
  if (e.GameOver) return;
  MovieCharacter* mc = FindMovieCharacter(e, name);
  GameScene* scene = mc ? mc->CurrentScene : nullptr;
  // The item is looked up again in the room the character is now in, since each room has its own
  // item for the same clip name.
  SceneItem* item = scene ? FindItemByMovie(*scene, name) : nullptr;
  if (!item || !item->mc) return;
  rt::Value own = item->mc->GetProp("Expresion");
  // A clip with no expression yet gets the item's normal one, which then serves as the fallback
  // when the task names none.
  if (own.IsEmpty() || own.AsText().empty()) item->mc->SetProp("Expresion", item->NormalExpresion);
  std::string expression =
      t.Expresion && !t.Expresion->empty() ? *t.Expresion : item->mc->GetProp("Expresion").AsText();
  ApplyExpression(e, t, expression, false, item);
}

// The stack count that makes the inventory's own one unit complete the task's amount. A count
// that is no whole number once expanded (an empty variable, "2.5", a figure past any stack)
// moves the one unit, never a truncated or overflowed count.
std::optional<int> TaskAmount(Engine& e, Task& t) {
  // No value means that the task gives no amount: the callers then leave the stack count alone and
  // the inventory moves its one unit.
  if (!t.Inventory().InvMultipleCount) return std::nullopt;
  const std::string text = Expand(e, *t.Inventory().InvMultipleCount, t);
  const double n = rt::Value(text).AsNumber();
  // Catches "2.5", negative numbers and non-finite results. The upper bound has to be tested
  // before the cast below, because converting a double outside the range of `int` is undefined.
  // Zero passes.
  if (!std::isfinite(n) || n != std::floor(n) || n < 0 ||
      n > static_cast<double>(std::numeric_limits<int>::max())) {
    Log(e, "WARNING: the inventory task " + t.ID + " counts \"" + text +
               "\", which is no whole number; one unit is moved");
    return std::nullopt;
  }
  return static_cast<int>(n);
}

rt::Clip* GraphOf(const SceneItem& item) {
  rt::Node* graph = item.mc ? item.mc->ChildByName("mcGraph") : nullptr;
  return graph ? graph->AsClip() : nullptr;
}

// Remembers the frame the object shows in the room; an object already in the inventory keeps the
// frame recorded earlier.
void RecordGraphFrame(SceneItem& item) {
  if (item.InInventory) return;
  if (rt::Clip* graph = GraphOf(item)) item.curGraphFrame = graph->CurrentFrame();
}

void CountFamily(Engine& e, const SceneItem& item) {
  if (!item.Family || item.Family->empty()) return;
  if (ItemFamily* family = FindItemFamily(e, *item.Family)) ++family->nCollected;
}

// The boxes need the bar's clips: a hidden bar is shown for the operation only.
template <class Op>
void WithBarShown(Engine& e, Op op) {
  // Read before the operation, so a bar that was already open stays open afterwards.
  const bool hidden = !e.Inventory->Visible;
  if (hidden) svc::ShowInventory(e, true);
  op();
  if (hidden) svc::ShowInventory(e, false);
}

// Tells two kinds of null apart. `missing` is set when a named item or its clip cannot be found,
// which ends the task; a flow with no target or dragged object gives a plain null, which the
// caller merely warns about.
SceneItem* InventoryObject(Engine& e, Task& t, bool* missing) {
  *missing = false;
  if (t.SubType == kw::TARGET) return t.Flow ? t.Flow->TargetItem : nullptr;
  if (t.SubType == kDragItem) return t.Flow ? t.Flow->DragItem : nullptr;
  if (t.SubType != kw::ITEM) return nullptr;
  const std::string name = t.ItemName.value_or("");
  SceneItem* item = FindItem(e, name, &t);
  if (!item) {
    Log(e, "ERROR  No se encontró el item: " + name + " !!!!!");
    *missing = true;
  } else if (!item->mc) {
    Log(e, "FATAL ERROR No se encontró el movie del item : " + name + " !!!!!!!!!");
    *missing = true;
  }
  return *missing ? nullptr : item;
}

void AddObject(Engine& e, Task& t, SceneItem& item) {
  WithBarShown(e, [&] {
    RecordGraphFrame(item);
    // With 2 in the stack and an amount of 5 the count becomes 2 + 5 - 1 = 6, and AddItem supplies
    // the last unit. An amount of 0 on an empty stack would give -1 and is held at 0.
    if (item.InvMultiple)
      if (std::optional<int> n = TaskAmount(e, t))
        item.InvMultipleCount = std::max(0, item.InvMultipleCount + *n - 1);
    e.Inventory->AddItem(e, item, t.Inventory().MoveToFront.value_or(true), t.Inventory().Owner);
    CountFamily(e, item);
  });
}

void DropObject(Engine& e, Task& t, SceneItem& item) {
  WithBarShown(e, [&] {
    if (item.InvMultiple && t.Inventory().ResetCount) item.InvMultipleCount = 0;
    // With 5 in the stack and an amount of 3 the count becomes 5 - 3 + 1 = 3, leaving the last
    // unit to DropItem. An amount larger than the stack is held at 1, so there is still a unit to
    // drop.
    if (item.InvMultiple)
      if (std::optional<int> n = TaskAmount(e, t))
        item.InvMultipleCount = std::max(1, item.InvMultipleCount - *n + 1);
    e.Inventory->DropItem(e, item);
  });
}

// The task's amount is not used here, unlike in AddObject and DropObject.
void InsertObject(Engine& e, Task& t, SceneItem& item) {
  WithBarShown(e, [&] {
    RecordGraphFrame(item);
    e.Inventory->InsertItem(e, item, t.Inventory().InsertAfter.value_or(""));
    CountFamily(e, item);
  });
}

// Nothing to restore: families keep their counts.
void RestoreFamily(Engine&, Task&) {}

}  // namespace

// Finds the character's name and items, then runs one operation on them. The name comes from the
// task's clip name, else from its item, else, for the depth rules alone, from the current scene's
// character.
void PerformCharacter(Engine& e, Task& t) {
  std::string name;
  std::vector<SceneItem*> items;
  const bool depthRule = t.SubType == kw::ALWAYS_FORWARD || t.SubType == kw::ALWAYS_BACKWARD;
  if (!t.CharacterMovieName.empty()) {
    name = Expand(e, t.CharacterMovieName, t);
    for (int k = 1; k <= e.nItems; ++k) {
      SceneItem* item = e.Items[k];
      if (!item || !item->mc || item->mc->Name != name) continue;
      items.push_back(item);
      // Without `AllInstances` the first item with that clip is enough; with it, the items of the
      // character in all rooms are collected.
      if (!t.Inventory().AllInstances) break;
    }
  } else if (t.ItemCharacter) {
    items.push_back(t.ItemCharacter);
    name = t.ItemCharacter->mc ? t.ItemCharacter->mc->Name : std::string();
  } else if (depthRule && e.curScene && e.curScene->Personaje && e.curScene->CurCharacterItem) {
    items.push_back(e.curScene->CurCharacterItem);
    name = e.curScene->Personaje->Name;
  }
  if (name.empty()) {
    // A task left running here would hold its flow, and the mouse, for good.
    Log(e, "WARNING: the character task " + t.ID + " names no character; it does nothing");
    FinishTask(e, t);
    return;
  }
  // Must be set before the dispatch, because Activate reads `ActivatedScene` instead of searching
  // for it.
  e.ActivatedScene = FindCharacterScene(e, name);

  if (t.SubType == kWalkAlias)
    WalkAlias(e, t, name);
  else if (depthRule)
    DepthRule(e, t, items);
  else if (t.SubType == kw::ACTIVATE)
    Activate(e, name, items);
  else if (t.SubType == kw::CHANGE_SCENE)
    MoveToScene(e, t, name);
  // Once the game is over the task is left unfinished, so its flow does not go on. A subtype that
  // matches no branch above simply finishes.
  if (e.GameOver) return;
  FinishTask(e, t);
}

// Subtype and operation are tested separately: the object kinds combine with add, drop or insert,
// while the other subtypes act on the bar itself and need no object.
void PerformInventory(Engine& e, Task& t) {
  const std::string& op = t.Inventory().InventoryOperation;
  const bool objectOp = op == kw::ADD || op == kw::DROP || op == kw::INSERT;
  const bool objectKind =
      t.SubType == kw::ITEM || t.SubType == kw::TARGET || t.SubType == kDragItem;
  SceneItem* item = nullptr;
  if (objectKind) {
    bool missing = false;
    item = InventoryObject(e, t, &missing);
    // Finishing here keeps the flow going although the named object cannot be used.
    if (missing) {
      t.Finish(e);
      return;
    }
    if (!item && objectOp)
      Log(e, "WARNING: the inventory task " + t.ID + " has no " + t.SubType +
                 " object; nothing changes");
  }
  // The label has to be applied before the object is added or inserted, since both record the
  // graphic's current frame for an object not yet in the inventory.
  if (item && (op == kw::ADD || op == kw::INSERT) && !t.Label.empty()) {
    if (rt::Clip* graph = GraphOf(*item)) {
      graph->GotoAndStop(Expand(e, t.Label, t));
      graph->SetProp("IsPlaying", false);
    }
  }
  if (t.SubType == kSelectLastDragged) e.Inventory->SelectLastDragged(e);
  if (item && op == kw::ADD) AddObject(e, t, *item);
  if (item && op == kw::DROP) DropObject(e, t, *item);
  if (item && op == kw::INSERT) InsertObject(e, t, *item);
  if (t.SubType == kw::VISIBLE) svc::ShowInventory(e, ParamFlag(t.val));
  if (t.SubType == kDisplayOwner) {
    // The boxes are refreshed at once so that they follow the new owner setting.
    e.Inventory->DisplayOwner = ParamFlag(t.val);
    svc::RefreshInventory(e);
  }
  if (t.SubType == kRestore) RestoreFamily(e, t);
  t.Finish(e);
}

}  // namespace eng
