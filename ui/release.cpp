/*
 * Decides whether a click or drop reaches its flow, and cuts a running walk by pointer when it
 * may. ProcessRelease tests in a fixed order: ground lock, open menus, the running main flow, then
 * the drag locks for drops. Only a release that passes them all is noted in the inventory and, if
 * it has a flow, starts it. The target stored in the flow matters later too: a walk by pointer is
 * recognised by the ground as its flow's target.
 */
#include "ui/release.h"

#include <string>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/terrain_click.h"
#include "scene/walk_grid.h"
#include "ui/inventario.h"

namespace eng {
namespace {

bool IsGround(const SceneItem* item) {
  return item && item->mc && item->mc->Name == "mcWalkRange";
}

bool Shows(const rt::Node* n) {
  return n && n->Visible;
}

// Finishing the task a menu keeps closes it.
void CloseMenu(Engine& e, rt::Node* menu) {
  if (Task* task = menu ? menu->GetProp("Task").As<Task>() : nullptr) task->Finish(e);
}

// The main flow is the walk by pointer: the current scene's mouse item's flow on the ground.
bool IsMouseWalkFlow(const Engine& e, const Friend* flow) {
  const SceneItem* mouse = e.curScene ? e.curScene->MouseItem : nullptr;
  return flow && mouse && flow->Name == mouse->ID && IsGround(flow->TargetItem);
}

}  // namespace

int ProcessRelease(Engine& e, SceneItem* source, SceneItem* target, Friend* flow, bool isClick) {
  if (!target) {
    e.Player.GetSystem().ShowPointer(true);
    return 0;
  }
  if (IsGround(target) && e.WalkBlocked) return 0;
  if (e.curFlowFriend) {
    rt::Node* menuScene = e.RootChild("mcMenuScene");
    rt::Node* menuInv = e.RootChild("mcMenuInv");
    // A press outside an open menu only closes it; the same press starts nothing.
    if (Shows(menuScene) && !IsMouseOverMenuScene(e)) {
      CloseMenu(e, menuScene);
      return 0;
    }
    if (Shows(menuInv) && !IsMouseOverMenuInv(e)) {
      CloseMenu(e, menuInv);
      return 0;
    }
    if (Shows(menuScene)) return 0;
    // Only this pair of types has the release point tested; on other targets a walk may be cut
    // wherever the pointer was.
    const bool groundPress = target->Tipo == "T" && source && source->Tipo == "M";
    if (CancelCurrentMouseWalkIfPossible(e, groundPress) == 0) return 0;
  }
  if (!isClick && !CanDropOn(e, *target)) return 0;
  if (e.Inventory) {
    e.Inventory->LastItemDragged = source;
    e.Inventory->LastItemTargeted = target;
  }
  if (!flow) return 0;
  flow->DragItem = source;
  flow->TargetItem = target;
  e.TraceEvent("release",
               (source ? source->ID : std::string()) + " " + target->ID + " " + flow->Name);
  StartFlow(e, flow, {}, target);
  return 0;
}

bool CanDropOn(Engine& e, const SceneItem& target) {
  const bool held = target.InInventory;
  const bool blocked = held ? e.InventoryDragBlocked : e.SceneDragBlocked;
  const std::string& enabled = held ? e.EnabledInventoryDragItems : e.EnabledSceneDragItems;
  const std::string& disabled = held ? e.DisabledInventoryDragItems : e.DisabledSceneDragItems;
  // Under a lock the enabled list alone decides, so a listed item takes the drop even with its
  // mouse blocked.
  if (blocked) return IsInList(enabled, target.ID);
  if (target.MouseBlocked) {
    Log(e, "El item :" + target.ID + " tiene el mouse bloqueado... no hacemos caso al drop en " +
               (held ? "inventario" : "escena"));
    return false;
  }
  return !IsInList(disabled, target.ID);
}

int CancelCurrentMouseWalkIfPossible(Engine& e, bool checkWalkable) {
  Friend* flow = e.curFlowFriend;
  // No main flow counts as free; a flow other than the pointer walk is left alone.
  if (!IsMouseWalkFlow(e, flow)) return flow ? 0 : 1;
  if (checkWalkable && e.curScene) {
    rt::Point p{e.ReleaseXMouse, e.ReleaseYMouse};
    if (rt::Clip* root = e.Root()) p = root->LocalToGlobal(p);
    if (!PointIsWalkable(e, *e.curScene, p.X, p.Y, false, false)) {
      Log(e, "El punto no es caminable.... la caminata actual se mantendrá");
      return 0;
    }
  }
  bool runningWalk = false, stoppable = false, unstoppable = false, decision = false,
       progress = false;
  for (const Task* t : flow->Tasks) {
    if (!t || t->Type == kw::CHECKTASK) continue;
    const bool started = t->State != 0 && t->State != 3;
    const bool choice = t->Type == kw::CONDITIONAL || t->Type == kw::DUMMY;
    if (t->Type == kw::WALK && started) {
      runningWalk = true;
      if (t->CanStopState == 2) (t->CanStop() ? stoppable : unstoppable) = true;
    }
    if (choice && started) decision = true;
    if (!choice && t->State == 3) progress = true;
  }
  // A walk that says it can stop wins over the rest. Otherwise a started choice, a finished task
  // that is no choice, or a walk that refuses keeps the flow: a running walk that follows one
  // finished task goes on.
  if (runningWalk && (stoppable || (!decision && !progress && !unstoppable))) {
    MovieCharacter* walker = FindMouseWalkingCharacter(e);
    if (walker) {
      walker->swWalking = false;
      RemoveWalkingMovieCharacter(e, *walker, "CancelCurrentMouseWalkIfPossible");
      if (walker->WalkTask) walker->WalkTask->Finish(e, true);
    }
    StopAllTasks(e, flow, true);
    if (walker) {
      // The Finish above still needs the walker's task pointer, so both pointers are cleared only
      // now.
      walker->WalkTask = nullptr;
      walker->PathWalkTask = nullptr;
      walker->curWalking = -1;
      walker->LastWalkMode = ToUpper(walker->curWalkMode);
      if (e.curScene && walker->CurItem)
        StandCharacter(e, *e.curScene, walker->curWalkMode, walker->CurItem);
      RefreshDisfraces(e, "WALK_CANCELED", false, walker);
    }
  }
  // Read afresh, since stopping the tasks can change the main flow; a walk left running gives 0.
  return e.curFlowFriend ? 0 : 1;
}

}  // namespace eng
