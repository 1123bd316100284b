/*
 * Carries out tasks that change engine state within a single call: variables, action and allow
 * lists, event and proximity switches, freezing, child order and the launch of dependent tasks. A
 * handler resolves the names it needs, changes a flag, list or clip reached from the shared
 * `Engine`, and calls `Finish` even when a lookup failed, so that the flow can go on. One path
 * differs: it stops the engine and returns unfinished. Restriction tasks edit the allow list that
 * `IsAllowedItem` answers from; its slot 0 is unused and `nAllowedItems` is the last slot in use.
 */
#include "flow/logic_tasks.h"

#include <cmath>
#include <string>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/conditions.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/neighbours.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/text_tasks.h"
#include "scene/game_scene.h"
#include "scene/item_mouse.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/terrain_export.h"
#include "ui/inventario.h"

namespace eng {
namespace {

// Calls `f` on the non-empty pieces between semicolons, in order: "A;;B;" yields A and B. Pieces
// are not trimmed, so "A; B" yields " B". They are views into `list` and must not be kept beyond
// its lifetime.
template <class F>
void ForEachPiece(std::string_view list, F&& f) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    std::string_view piece = list.substr(start, end == std::string_view::npos ? end : end - start);
    if (!piece.empty()) f(piece);
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

std::string Text(Engine& e, std::string_view text, Task* t) {
  rt::Value v = EvalText(e, std::string(text), t);
  return v.IsEmpty() ? std::string() : v.AsText();
}

SceneItem* CurrentCharacter(Engine& e) {
  return e.curScene ? e.curScene->CurCharacterItem : nullptr;
}

// Both clips of a depth task come from the same scene clip through here, which is why
// PerformFunction can swap them under one parent.
rt::Node* SceneClipChild(Engine& e, std::string_view name) {
  rt::Node* scene = e.curScene ? e.curScene->Movie : nullptr;
  return scene && !name.empty() ? scene->ChildByName(name) : nullptr;
}

}  // namespace

void AddActions(Engine& e, std::string_view list) {
  ForEachPiece(list, [&e](std::string_view name) { AddAction(e, name); });
}

void RemoveActions(Engine& e, std::string_view list) {
  ForEachPiece(list, [&e](std::string_view name) { RemoveAction(e, name); });
}

// Duplicates are judged by the whole upper-cased text, so "DOOR%" and "DOOR1" can both be listed.
// The first entry raises the count to 1, sizes the vector to 2 and lands in slot 1.
void AddAllowedItem(Engine& e, std::string_view id) {
  if (IsInAllowedItems(e, id)) return;
  ++e.nAllowedItems;
  e.AllowedItems.resize(e.nAllowedItems + 1);
  e.AllowedItems[e.nAllowedItems] = ToUpper(id);
}

// Matches the entry's own text and not what it admits: removing "DOOR1" leaves "DOOR%" in place,
// and DOOR1 is still allowed. The count stays as it is, so later additions go after the blanked
// slot.
void RemoveAllowedItem(Engine& e, std::string_view id) {
  std::string up = ToUpper(id);
  for (int k = 1; k <= e.nAllowedItems && k < static_cast<int>(e.AllowedItems.size()); ++k)
    if (e.AllowedItems[k] == up) e.AllowedItems[k].clear();
}

bool IsInAllowedItems(const Engine& e, std::string_view id) {
  std::string up = ToUpper(id);
  for (int k = 1; k <= e.nAllowedItems && k < static_cast<int>(e.AllowedItems.size()); ++k)
    if (e.AllowedItems[k] == up) return true;
  return false;
}

bool IsAllowedItem(const Engine& e, std::string_view id) {
  std::string up = ToUpper(id);
  for (int k = 1; k <= e.nAllowedItems && k < static_cast<int>(e.AllowedItems.size()); ++k) {
    const std::string& entry = e.AllowedItems[k];
    if (entry.empty()) continue;  // a blanked entry admits nothing
    size_t p = entry.find('%');
    // For the entry "DOOR%", `p` is 4: "DOOR12" passes on its first four characters, and "DOO"
    // fails the length test. Text after the "%" is ignored, and "%" alone admits every ID.
    if (p == std::string::npos ? entry == up : up.size() >= p && up.compare(0, p, entry, 0, p) == 0)
      return true;
  }
  return false;
}

void PerformVariable(Engine& e, Task& t) {
  std::string param = t.Param();
  // The parameter is written into the task itself, so the read below and the `set` helper both use
  // the new name.
  if (!param.empty()) t.EditLogic().VarName = param;
  const std::string& sub = t.SubType;
  bool quiet = sub == kw::SET || sub == kw::SAVE_STOCK;
  // Read before any branch, because `INC`, `DEC` and `ADD` work from the old value. A missing
  // variable becomes NAN, which their isfinite tests reject.
  std::optional<std::string> current = GetDynamicVar(e, t.Logic().VarName, &t, !quiet);
  double number = current ? TextToNumber(*current) : NAN;
  auto set = [&e, &t](const rt::Value& v) { SetDynamicVar(e, t.Logic().VarName, v); };

  if (sub == kw::SET) {
    set(Text(e, t.Logic().VarValue, &t));
  } else if (sub == kw::SET_RANDOM) {
    double n = TextToNumber(t.Logic().VarValue);
    set(std::ceil(n * e.Random.NextUnit()));
  } else if (sub == kw::SAVE_STOCK) {
    std::string name = Text(e, t.ItemName.value_or(""), &t);
    if (SceneItem* item = FindItem(e, name, &t))
      set(item->InvMultipleCount);
    else
      Log(e, "2...El item: " + name + " NO EXISTE!!!!");
  } else if (sub == kw::SAVE_DRAGGED_ITEM) {
    SceneItem* dragged = e.Inventory ? e.Inventory->LastItemDragged : nullptr;
    set(dragged ? dragged->ID : std::string());
  } else if (sub == kw::SAVE_CURRENT_SCENE) {
    set(e.curScene ? e.curScene->Name : std::string());
  } else if (sub == kw::INC || sub == kw::DEC) {
    if (std::isfinite(number)) set(number + (sub == kw::INC ? 1 : -1));
  } else if (sub == kw::ADD) {
    // An amount that reads as no number leaves the variable as it was rather than
    // turning it into "NaN".
    double amount = TextToNumber(Text(e, t.Logic().VarValue, &t));
    if (std::isfinite(number) && std::isfinite(amount)) set(number + amount);
  } else {
    // A subtype that is no known operation is itself taken as the name of the variable, which
    // receives the task's `val`.
    SetDynamicVar(e, sub, t.val);
  }
  t.Finish(e);
}

void PerformVisibility(Engine& e, Task& t) {
  if (t.SubType == kw::ENABLED) e.VisibilityDisabled = false;
  if (t.SubType == kw::DISABLED) e.VisibilityDisabled = true;
  // Raises a flag instead of running the visibility pass here; PerformCharacterPosition and
  // ProcessMove raise the same one.
  if (t.SubType == kw::PROCESS) e.CheckVisibilityEnterFrame = true;
  t.Finish(e);
}

void PerformProximity(Engine& e, Task& t) {
  const std::string& sub = t.SubType;
  if (sub == kw::ENABLED || sub == kw::DISABLED) {
    e.CheckProximity = sub == kw::ENABLED;
  } else if (sub == kw::CHARACTER_ENABLED || sub == kw::CHARACTER_DISABLED) {
    if (MovieCharacter* mc = FindMovieCharacter(e, Text(e, t.CharacterMovieName, &t)))
      mc->ProcessProximity = sub == kw::CHARACTER_ENABLED;
  }
  t.Finish(e);
}

void PerformCharacterPosition(Engine& e, Task& t) {
  // The task's own character counts only if it belongs to a scene; otherwise the current scene's
  // character stands in.
  SceneItem* character =
      t.ItemCharacter && t.ItemCharacter->Scene ? t.ItemCharacter : CurrentCharacter(e);
  GameScene* scene = character == t.ItemCharacter && character ? character->Scene : e.curScene;
  rt::Node* sceneClip = scene ? scene->Movie : nullptr;
  rt::Node* clip =
      sceneClip && !t.MovieName.empty() ? sceneClip->ChildByName(t.MovieName) : nullptr;
  if (!clip) {
    // Left running, the task would hold its flow, and the mouse, for good.
    Log(e, "WARNING: the task " + t.ID + " finds no clip " + t.MovieName +
               " to put beside the character; it does nothing");
    t.Finish(e);
    return;
  }
  rt::Node* body = character ? character->mc : nullptr;
  int clipAt = sceneClip->ChildIndex(clip);
  // -1 also covers a body that is not a child of this scene clip; the two then share no order, and
  // no swap is tried.
  int bodyAt = body ? sceneClip->ChildIndex(body) : -1;
  if (bodyAt >= 0) {
    // With the clip at index 5 and the body at 3, `FRONT` exchanges them; with the clip at 2 it is
    // already satisfied. Children in between keep their indices.
    if (t.SubType == kw::FRONT && clipAt > bodyAt) sceneClip->SwapChildren(clip, body);
    if (t.SubType == kw::BACK && clipAt < bodyAt) sceneClip->SwapChildren(clip, body);
  }
  t.Finish(e);
  // The task is still read after `Finish`, so `Finish` must leave the object alive. PerformLuncher
  // depends on this too.
  if (t.ProcessVisibility) e.CheckVisibilityEnterFrame = true;
}

void PerformDisableEvents(Engine& e, Task& t) {
  std::string name = t.ItemName.value_or("");
  if (SceneItem* item = FindItem(e, name, &t))
    svc::DisableEvents(e, *item);
  else
    Log(e, "No existe el item:" + name);
  t.Finish(e);
}

void PerformEnableEvents(Engine& e, Task& t) {
  if (SceneItem* item = FindItem(e, t.ItemName.value_or(""), &t)) EnableEvents(e, *item, false);
  t.Finish(e);
}

void PerformDummy(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformAction(Engine& e, Task& t) {
  // The whole list is expanded before the first action changes, so adding or removing one cannot
  // alter which names follow.
  std::string list = Text(e, t.Logic().ActionList, &t);
  if (t.SubType == kw::ADD) AddActions(e, list);
  if (t.SubType == kw::DROP) RemoveActions(e, list);
  t.Finish(e);
}

void PerformFunction(Engine& e, Task& t) {
  const std::string& sub = t.SubType;
  if (sub == kw::SHOWMAP) {
    ShowMap(e, true);
  } else if (sub == kw::SHOWSKIP || sub == kw::HIDESKIP) {
    bool show = sub == kw::SHOWSKIP;
    if (show)
      ShowSkipIntro(e);
    else
      HideSkipIntro(e);
    // The version text and the skip control are never switched on together: showing one hides the
    // other.
    if (rt::Node* version = e.RootChild("txtVersion")) version->Visible = !show;
  } else if (sub == kw::STOPALLSOUNDS) {
    svc::StopAllSounds(e);
  } else if (sub == kw::CALL) {
    // Only operations that a clip or its class registered can be called.
    std::string path = t.Logic().FunctionPath.value_or("");
    // An empty path is not evaluated; it yields a default result and is expected to end in the log
    // branch below, like a path that names no operation.
    EvalResult target = path.empty() ? EvalResult{} : eval(e, e.Root(), path);
    if (target.IsOperation())
      target.Owner->Call(target.Operation);
    else
      Log(e, "FATAL ERROR: the task " + t.ID + " calls " + path + ", which names no function");
  } else if (sub == kw::SWAPDEPTHS) {
    Log(e,
        "FATAL ERROR!!!! : ESTA TAREA SE DESCONTINUO A FAVOR DE : SUBTYPE:ORDER_DEPTHS ... POR "
        "FAVOR CAMBIAR");
    StopEngine(e);
    return;
  } else if (sub == kw::SWAP_DEPTHS || sub == kw::ORDER_DEPTHS) {
    rt::Node* first = SceneClipChild(e, t.Logic().DepthMovie1);
    rt::Node* second = SceneClipChild(e, t.Logic().DepthMovie2);
    if (first && second) {
      rt::Node* parent = first->Parent();
      // With the first clip at 2 and the second at 5, `ORDER_DEPTHS` swaps them; at 5 and 2 it
      // leaves them.
      bool below = parent->ChildIndex(first) < parent->ChildIndex(second);
      if (sub == kw::SWAP_DEPTHS || below) parent->SwapChildren(first, second);
    }
  }
  t.Finish(e);
}

void PerformFreeze(Engine& e, Task& t) {
  // The current character is used when no name is given and also when the given name finds no
  // item.
  SceneItem* character = t.CharacterName.empty() ? nullptr : FindItem(e, t.CharacterName, &t);
  if (!character) character = CurrentCharacter(e);
  if (character) {
    if (t.SubType == kw::START) character->Frozen = true;
    if (t.SubType == kw::END) character->Frozen = false;
  }
  t.Finish(e);
}

void PerformItemRestriction(Engine& e, Task& t) {
  const std::string& sub = t.SubType;
  // Keeps the address of this task beyond its own `Finish`, so the task must outlive the
  // restriction. `END` clears the pointer whichever task set it, and neither subtype touches the
  // allow list.
  if (sub == kw::START) e.RestrictionTask = &t;
  if (sub == kw::END) e.RestrictionTask = nullptr;
  if (sub == kw::ADD) AddAllowedItem(e, t.Param());
  if (sub == kw::DROP) RemoveAllowedItem(e, t.Param());
  t.Finish(e);
}

void PerformDisfraz(Engine& e, Task& t) {
  Log(e, "Entra a procesar disfraz!!!!!");
  svc::RefreshDisfraces(e, "TASK_PERFORM_DISFRAZ", true);
  t.Finish(e);
}

// Finishes itself first, then launches the tasks of its flow that list its ID as a parent of
// either kind. Without a flow there is nothing to launch.
void PerformLuncher(Engine& e, Task& t) {
  t.Finish(e);
  Friend* flow = t.Flow;
  if (!flow) return;
  auto names = [&t](const std::vector<std::string>& list) {
    for (const std::string& n : list)
      if (n == t.ID) return true;
    return false;
  };
  // The index and the fresh `size()` on each pass stay usable if a launch adds to `Tasks`, where a
  // range-for's iterators could be invalidated.
  for (size_t k = 0; k < flow->Tasks.size(); ++k) {
    Task* child = flow->Tasks[k];
    // Skipping `&t` keeps a task that lists itself as a parent from launching itself again. The
    // `||` means a child found in both lists is launched once in this pass.
    if (child != &t && (names(child->ParentNames) || names(child->FinishParentNames)))
      flow->LaunchTask(e, child->ID);
  }
}

}  // namespace eng
