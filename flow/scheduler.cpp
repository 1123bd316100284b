/*
 * Starts flows, steps their tasks pass by pass and ends them. StartFlow resets the tasks and
 * performs the root, ProcessFlows steps the running flows and releases tasks whose parents are
 * done, and FinishFlow closes a flow; StopAllTasks first settles the scene, screen, panel,
 * dialogue and menu tasks that belong to it. One main flow at a time holds e.curFlowFriend and
 * blocks the mouse, while free flows run beside it from the 1-based list e.FreeFlows. The task's
 * State carries the progress: 0 is not started, 1 running, 2 due for its terrain refresh, 4
 * counting its end frames, 3 finished.
 */
#include "flow/scheduler.h"

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/event_checks.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/logic_tasks.h"
#include "flow/neighbours.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/task_tools.h"
#include "scene/game_scene.h"
#include "scene/item_base.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/terrain_export.h"
#include "ui/balloons.h"
#include "ui/block_admin.h"
#include "ui/inventario.h"

namespace eng {
namespace {

std::string TargetSuffix(const char* glue, const SceneItem* item) {
  return item ? glue + item->ID : std::string();
}

// A shared task belongs to a stop of `flow` when no flow is given or its flow has the
// same name.
bool Belongs(const Task* t, const Friend* flow) {
  return t && (!flow || (t->Flow && t->Flow->Name == flow->Name));
}

// Gives the step in percent of full alpha; the caller divides by 100. NORMAL moves 0.1 a pass,
// about ten passes for a whole fade, and SLOW takes about twice as long.
double FadeStep(std::string_view speed) {
  if (speed == "SLOW") return 5;
  if (speed == "SUPER_SLOW") return 2;
  if (speed == "FAST") return 15;
  if (speed == "SUPER_FAST") return 25;
  if (speed == "ULTRA_SLOW") return 1;
  return 10;  // `NORMAL`, and any word the fade does not know
}

void ShowCurrentSceneClip(Engine& e) {
  if (e.curScene && e.curScene->Movie) {
    e.curScene->Movie->Visible = true;
    e.curScene->Movie->Alpha = 1;
  }
}

void HidePreviousScene(Engine& e, bool transparent) {
  if (!e.PrevScene) return;
  SaveView(e, *e.PrevScene);
  if (rt::Node* prev = e.PrevScene->Movie) {
    prev->Visible = false;
    // The end of a fade asks for alpha 0; a stop passes false and leaves the old room's alpha as
    // it is.
    if (transparent) prev->Alpha = 0;
  }
}

// A scene change under way: the cross-fade, or the change's end at once.
void StepSceneChange(Engine& e, Task& t) {
  if (!t.SceneChange().Fade || !e.SceneFadeEnabled) {
    t.Finish(e);
    return;
  }
  rt::Node* prev = e.PrevScene ? e.PrevScene->Movie : nullptr;
  rt::Node* cur = e.curScene ? e.curScene->Movie : nullptr;
  // The old room's alpha tells whether the fade still runs. At FAST the new room gains 0.15 a pass
  // from 0: after six passes it is near 0.9, and the seventh passes 1, so it is clamped and the
  // old room is set to 0. The next pass falls through to the closing steps and finishes the task.
  if (prev && prev->Alpha > 0) {
    double step = FadeStep(t.SceneChange().FadeSpeed) / 100;
    prev->Alpha -= step;
    if (cur) {
      cur->Alpha += step;
      if (cur->Alpha >= 1) {
        cur->Alpha = 1;
        cur->Visible = true;
        prev->Alpha = 0;
      }
    }
    return;
  }
  HidePreviousScene(e, true);
  ShowCurrentSceneClip(e);
  t.Finish(e);
}

// The item a task moved, turned or changed: by its item name, else by its character, named
// as a character item or as a character clip of the current room. A turn or a move that
// names its character only so released that character's base like any other.
SceneItem* RefreshedItemOf(Engine& e, Task& t) {
  // An item name that leads to no item gives null; the character names are not tried after it.
  if (t.ItemName && !t.ItemName->empty()) return FindItem(e, *t.ItemName, &t);
  if (!t.CharacterName.empty())
    return t.ItemCharacter ? t.ItemCharacter : FindItem(e, t.CharacterName, &t);
  rt::Node* room = e.curScene ? e.curScene->Movie : nullptr;
  if (t.CharacterMovieName.empty() || !room) return nullptr;
  return taskutil::OwnerOf(room->ChildByName(taskutil::Expand(e, t.CharacterMovieName, t)));
}

// The item base of a task that moved or changed an item is blocked again.
void RefreshTerrainOf(Engine& e, Task& t) {
  SceneItem* item = RefreshedItemOf(e, t);
  bool walking = item && item->MovieCharacter && item->MovieCharacter->swWalking;
  bool current = item && e.curScene && item == e.curScene->CurCharacterItem;
  // The current character, a walking one, a hidden item and an item marked as always walkable do
  // not get their base blocked. The task moves on below in all these cases, and also when no item
  // was found.
  if (item && item->mc && item->mc->Visible && !current && !item->AlwaysWalkable && !walking &&
      item->Scene)
    BlockItemBase(e, *item->Scene, *item, true, true);
  // When the map is to be shown at the flow's end, FinishFlow draws it instead.
  if (MapViewOn(e) && !e.TheMapView.ShowMapAtFlowEnd) ShowMap(e);
  if (t.WaitFramesAtEnd > 0) {
    t.State = 4;
    t.curWaitFramesAtEnd = 0;
  } else {
    t.State = 3;
  }
}

void StepTask(Engine& e, Task& t) {
  if (t.Type == kw::SOUND && t.SubType == kw::SYNC && t.State == 1) CheckSoundStalled(e, t);
  if ((t.Type == kw::ITEM || t.Type == kw::MOVIE) && t.Clip().WaitMode == kw::WAIT && t.State == 1)
    CheckSegmentStalled(e, t);
  // State 10 asks for the task to be processed again on each pass until something changes its
  // state.
  if (t.State == 10) Process(e, t);
  if (t.Type == kw::ITEM && (t.SubType == kw::GOTOANDPLAY || t.SubType == kw::GOTOANDPLAYMC) &&
      t.State == 1)
    Process(e, t);
  if (t.State == 4) {
    // With WaitFramesAtEnd 2, two passes raise the count from 0 to 2 and the third finishes the
    // task.
    if (t.curWaitFramesAtEnd >= t.WaitFramesAtEnd) {
      t.curWaitFramesAtEnd = 0;
      t.Finish(e);
    } else {
      ++t.curWaitFramesAtEnd;
    }
  }
  if (t.Type == kw::SCENE && t.State == 1) StepSceneChange(e, t);
  // One step a pass: a running task goes from 1 to 2 now, and the next pass refreshes the terrain
  // and moves it to 3 or 4. With WaitTerrainUntilFinish, state 1 is left alone and only state 20
  // leads to 2.
  if (t.pRefreshTerrain && t.State != 0) {
    if (t.State == 2)
      RefreshTerrainOf(e, t);
    else if (t.State == 1 && !t.WaitTerrainUntilFinish)
      t.State = 2;
    else if (t.State == 20 && t.WaitTerrainUntilFinish)
      t.State = 2;
  }
}

bool Finished(const Task* t) {
  return t && t->State == 3;
}

// The release rule: any finish parent finished, else every parent resolved and finished.
bool Released(Engine& e, const Task& t) {
  for (size_t k = 0; k < t.FinishParentNames.size(); ++k) {
    const Task* fp = k < t.FinishParents.size() ? t.FinishParents[k] : nullptr;
    if (!fp) {
      Log(e, "La tarea:" + t.ID + " tiene declarado un Finish Parent que no ha sido definido: " +
                 t.FinishParentNames[k]);
      // An unresolved finish parent is skipped, so another one in the list can still release the
      // task.
      continue;
    }
    if (Finished(fp)) return true;
  }
  // A task without parents is never released this way; it needs a root start or a start by name. A
  // parent name still unresolved holds the task back: with three names and two resolved parents
  // the answer is false, even if both have finished.
  if (t.nParents < 1 || t.Parents.size() < t.ParentNames.size()) return false;
  for (const Task* p : t.Parents)
    if (!Finished(p)) return false;
  return true;
}

void ReleaseSweep(Engine& e, Friend& flow) {
  for (size_t k = 0; k < flow.Tasks.size(); ++k) {
    Task& t = *flow.Tasks[k];
    if (t.State != 0 || t.IsStartTask) continue;
    // A task of another mode takes part in the sweep only if it has finish parents.
    if (t.Mode != kw::NORMAL && t.nFinishParents < 1) continue;
    if (!Released(e, t)) continue;
    // Tested for each task, because one performed earlier in this sweep may have ended the flow;
    // the rest are then logged and not launched.
    if (flow.State == 1)
      t.Perform(e);
    else
      Log(e,
          "Se iba a lanzar la Tarea " + t.ID + " pero el flujo:" + flow.Name + " no está activo");
  }
}

// States 0 and 3 do not keep a flow alive, so a task still waiting for its parents does not
// prevent the end. State 20 does not count either.
bool Active(const Friend& flow) {
  for (const Task* t : flow.Tasks)
    if (t->State == 1 || t->State == 2 || t->State == 4 || t->State == 10) return true;
  return false;
}

void RunFlowPass(Engine& e, Friend& flow) {
  ++flow.PassedFrames;
  for (size_t k = 0; k < flow.Tasks.size(); ++k) StepTask(e, *flow.Tasks[k]);
  ReleaseSweep(e, flow);
  if (Active(flow)) {
    flow.conFinalizado = 0;
    return;
  }
  // The flow ends on the second idle pass in a row; an active pass sets the count back to 0. The
  // test is for exactly 2 because FinishFlow leaves the count at 2: a flow ended during its own
  // pass goes on to 3 here and is not finished twice.
  if (++flow.conFinalizado == 2) {
    FinishFlow(e, &flow);
    CheckBoxRollOver(e);
  }
}

// The event checks of every room; true when a check fired and the pass ends.
bool RunEventChecks(Engine& e) {
  for (int s = 1; s <= e.nEventScenes; ++s) {
    GameScene* scene = At(e.EventScenes, s);
    if (!scene) continue;
    for (int k = 1; k <= scene->nEventTasks; ++k) {
      Task* t = At(scene->EventTasks, k);
      if (!t) continue;
      if (t->Event().OnlyInParentScene && (!t->Event().ParentScene || !e.curScene ||
                                           t->Event().ParentScene->Name != e.curScene->Name))
        continue;
      // The enable action is looked at first; a task that has both gets only that one on this
      // pass.
      if (t->HasEnableAction)
        EnableCheckTask(e, *t);
      else if (t->HasDisableAction)
        DisableCheckTask(e, *t);
      if (!t->Waiting) continue;
      // A check meant to run only without a flow is held while a main flow runs, unless the task
      // allows that flow. Free flows do not hold it.
      bool mayRun = !t->Event().OnlyWithoutFlow || !e.curFlowFriend || t->IsAllowedFlow(e);
      if (mayRun) {
        // Put back to 0 so the same check can be performed anew on each pass.
        t->State = 0;
        if (t->SubType == kw::TIMER) e.TimerRunning = true;
        t->Perform(e);
        // CheckCode 5 is the sign that the check fired. It is cleared at once, so the next pass
        // does not take it for a new one, and the remaining checks wait.
        if (t->CheckCode == 5) {
          t->CheckCode = 0;
          return true;
        }
      } else if (t->SubType == kw::TIMER && t->Event().OnlyWithoutFlow) {
        // A timer held back by the main flow is still called, with the second argument set; its
        // State and TimerRunning are left alone here.
        t->Perform(e, true);
      }
    }
  }
  return false;
}

}  // namespace

void StartFlow(Engine& e, Friend* flow, std::string_view startTask, SceneItem* target,
               bool freeFlow) {
  if (!flow) {
    Log(e, "Se intentó invocar a InitTasks con Friend=undefined");
    return;
  }
  // The refused start is dropped, not queued. Free flows pass, since they do not need the main
  // slot.
  if (!freeFlow && e.curFlowFriend) {
    Log(e,
        "Hay un main flow en curso, salimos y dejamos que se cumplan las tareas del flow actual: " +
            e.curFlowFriend->Name);
    return;
  }
  if (Task* restriction = e.RestrictionTask) {
    SceneItem* own =
        restriction->ItemName ? FindItem(e, *restriction->ItemName, restriction) : nullptr;
    std::string ownerId = flow->Item ? flow->Item->ID : std::string();
    bool allowed = IsAllowedItem(e, ownerId) || (own && flow->Item == own);
    if (!allowed) {
      Log(e, "Se lanza el flujo alternativo de Restricción porque el item: " + ownerId +
                 " está restringido");
      Friend* alternative = own && restriction->FriendToLunch
                                ? FindFriend(*own, *restriction->FriendToLunch)
                                : nullptr;
      // The alternative is a flow of the restriction's own item, which the test above lets
      // through, so this does not go round again. A null alternative is only logged.
      StartFlow(e, alternative);
      return;
    }
  }
  // A start at a task the flow does not hold starts nothing: leave the game as it was
  // rather than block the mouse for a flow that never runs.
  Task* named = startTask.empty() ? nullptr : flow->FindTask(startTask);
  if (!startTask.empty() && !named) {
    Log(e, "WARNING: the flow " + flow->Name + " has no task " + std::string(startTask) +
               " to start at; nothing starts");
    return;
  }
  // A flow started by another way no longer has to wait for launch; left there, it would start a
  // second time after its end.
  if (e.FriendToLunch && e.FriendToLunch->Name == flow->Name) e.FriendToLunch = nullptr;
  Log(e, (freeFlow ? "==========================Se inicia el Flujo Libre: "
                   : "%%%%%%%%%%%%%%%%%%%%%%%%%%Se inicia el flujo: ") +
             flow->Name + TargetSuffix(" sobre :", target));
  e.TraceEvent("flow+", flow->Name);
  flow->FreeFlow = freeFlow;
  if (MapViewOn(e) && e.curScene && e.curScene->Movie) e.curScene->Movie->Draw().Clear();
  if (!freeFlow) {
    svc::BlockMouse(e);
    // An unset BlockAllInput counts as false. FinishFlow lifts the same four blocks, so both
    // places have to stay in step.
    if (flow->BlockAllInput.value_or(false))
      e.MouseDisabled = e.MenuSceneBlocked = e.InventoryBlocked = e.WalkBlocked = true;
  }
  flow->FinishedTasks = 0;
  // States from an earlier run would release tasks too early: one left at 3 counts as a finished
  // parent.
  for (Task* t : flow->Tasks) {
    t->State = 0;
    t->StartFrame = -1;
  }
  flow->LastWalkTask = false;

  auto enter = [&e, flow, freeFlow] {
    if (freeFlow)
      AddFreeFlow(e, flow);
    else
      e.curFlowFriend = flow;
    flow->State = 1;
  };
  if (!named) {
    flow->PassedFrames = 0;
    // The flow is entered before its root is performed, so a root that stops it at once finds it
    // in its slot and can clear it. The test further down notices that the slot is empty again.
    enter();
    // A target held in the inventory starts the flow at START_INV instead of START, except when
    // the flow's owner is a delay item.
    bool inventoryStart = flow->TargetItem && flow->TargetItem->InInventory &&
                          !(flow->Item && flow->Item->Tipo == kw::TYPE_DELAY);
    if (!inventoryStart) {
      if (!flow->StartTask) {
        Log(e, "CRITICAL ERROR!!!!!! NO SE HA DEFINIDO NINGUNA TAREA <START> PARA EL FLUJO: " +
                   flow->Name);
        StopAllTasks(e, e.curFlowFriend);
        return;
      }
      flow->StartTask->Perform(e);
    } else if (flow->StartInvTask) {
      // Without a START_INV task nothing is performed. The flow is still entered, and the idle
      // count ends it after two passes if no task is released meanwhile.
      flow->StartInvTask->Perform(e);
    }
  } else {
    named->Perform(e);
    enter();
    flow->FreeFlow = freeFlow;
  }
  if (!freeFlow && !e.curFlowFriend) {
    if (!e.GameOver)
      Log(e, "El flujo se cancelo ni bien se inicio, pudo ser por un punto no caminable");
    svc::ClearRollOver(e);
  }
  // An earlier run leaves the count at 2. Without this reset the next idle pass would make it 3
  // and miss the test that ends the flow.
  flow->conFinalizado = 0;
}

void ProcessFlows(Engine& e) {
  if (!e.curScene) {
    Log(e,
        "Al parecer la escena de arranque no tiene definidos characters o ninguno está como "
        "character inicial, por favor revisar");
    StopEngine(e);
    return;
  }
  ProcessVoices(e, *e.curScene);
  // Set anew on each pass: the event checks raise it again when a timer may run.
  e.TimerRunning = false;
  // No event checks run while a flow waits for launch, so none of them can take the main slot
  // before it. A check that fires ends the pass before any flow is stepped.
  if (!e.FriendToLunch && RunEventChecks(e)) return;
  if (!e.curFlowFriend) LaunchFriendToLunch(e);

  // The flows of this pass, taken once: flows started or ended during it wait for the next.
  std::vector<Friend*> flows;
  flows.reserve(static_cast<size_t>(e.nFreeFlows) + 1);
  if (e.curFlowFriend) flows.push_back(e.curFlowFriend);
  for (int k = 1; k <= e.nFreeFlows; ++k)
    if (Friend* f = At(e.FreeFlows, k)) flows.push_back(f);
  for (Friend* flow : flows) RunFlowPass(e, *flow);
}

// Without a flow the main one is meant. With stopTasks the work goes to StopAllTasks, which calls
// back here without the flag, so the closing steps below run once.
void FinishFlow(Engine& e, Friend* flow, bool stopTasks) {
  if (!flow) flow = e.curFlowFriend;
  if (!flow) return;
  bool free = flow->FreeFlow;
  if (stopTasks) {
    StopAllTasks(e, flow);
    return;
  }
  Log(e, (free ? "==========================Termino el Flujo Libre: "
               : "%%%%%%%%%%%%%%%%%%%%%%%%%%Termino el flujo: ") +
             flow->Name + TargetSuffix(" sobre ", flow->TargetItem));
  e.TraceEvent("flow-", flow->Name);
  if (!free && MapViewOn(e) && e.TheMapView.ShowMapAtFlowEnd) ShowMap(e);
  // The main flow and the free flows have separate panel slots, and a panel is hidden only by the
  // flow whose name it carries.
  if (!free && e.PanelTask && e.PanelTask->Flow && e.PanelTask->Flow->Name == flow->Name) {
    Log(e, "1.El panel actual pertenece al flujo que se termina");
    HidePopUp(e, kw::PANEL, false);
  }
  if (free && e.PanelTaskFreeFlow && e.PanelTaskFreeFlow->Flow &&
      e.PanelTaskFreeFlow->Flow->Name == flow->Name) {
    Log(e, "2.El panel actual pertenece al flujo que se termina");
    HidePopUp(e, kw::PANEL, true);
  }
  svc::ClearItemRolled(e);
  flow->LastWalkTask = false;
  if (flow->BlockAllInput.value_or(false))
    e.MouseDisabled = e.MenuSceneBlocked = e.InventoryBlocked = e.WalkBlocked = false;
  flow->State = 0;
  flow->conFinalizado = 2;
  if (free) {
    RemoveFreeFlow(e, flow);
  } else if (!e.curFlowFriend || e.curFlowFriend == flow) {
    // Only the flow that holds the main slot gives it up; ending some other flow must not
    // free the mouse under the main flow that runs.
    e.curFlowFriend = nullptr;
    svc::UnblockMouse(e);
    // Has to come after the slot is cleared, because StartFlow turns away a main flow while
    // another holds it.
    LaunchFriendToLunch(e);
  }
  svc::RefreshRollOver(e);
}

// A null flow stands for all of them. The shared tasks are finished first and the flows closed
// last, so a waiting flow launched by FinishFlow is not caught by this stop.
void StopAllTasks(Engine& e, Friend* flow, bool keepWalking) {
  std::string what = flow ? "....Detenemos el flujo: " + flow->Name + " con (StopAllTasks)!!!"
                          : std::string("....Detenemos todos los flujos con (StopAllTasks)!!!");
  Log(e, (keepWalking ? "RecurringWalk=true" : "") + what);
  // A stop in the middle of a fade would leave both rooms half transparent, so the old room is
  // hidden and the current one set to full alpha.
  if (Belongs(e.SceneChangeTask, flow)) {
    e.SceneChangeTask->Finish(e);
    Log(e, "Se agrego este parche para que las escenas no quedaran con alpha menor a 100");
    HidePreviousScene(e, false);
    ShowCurrentSceneClip(e);
  }
  if (Belongs(e.ScreenTask, flow)) e.ScreenTask->Finish(e);
  if (Belongs(e.PanelTask, flow)) {
    Task* panel = e.PanelTask;
    panel->Finish(e);
    // With the slot empty, FinishFlow below does not hide the same panel again.
    e.PanelTask = nullptr;
    Log(e, "HidePopUp desde STOPALLTASKS");
    HidePopUp(e, kw::PANEL, false);
  }
  if (Belongs(e.PanelTaskFreeFlow, flow)) {
    Task* panel = e.PanelTaskFreeFlow;
    panel->Finish(e);
    e.PanelTaskFreeFlow = nullptr;
    Log(e, "HidePopUp desde STOPALLTASKS");
    HidePopUp(e, kw::PANEL, true);
  }
  if (Belongs(e.DialogTask, flow) && e.DialogManager) e.DialogManager->CancelDialog(e);
  // Stops the walks alone; false keeps it from ending every flow, since the lines below end the
  // right ones.
  if (!keepWalking && IsAnyCharacterWalking(e)) StopWalking(e, false);
  if (Belongs(e.MenuSceneTask, flow)) e.MenuSceneTask->Finish(e);
  if (Belongs(e.MenuInvTask, flow)) e.MenuInvTask->Finish(e);
  // The drag is cancelled only when the stop covers the main flow; stopping a free flow leaves it
  // in the player's hand.
  if (!flow || (e.curFlowFriend && flow->Name == e.curFlowFriend->Name)) svc::CancelDrag(e);
  if (flow)
    FinishFlow(e, flow);
  else
    FinishAllFlows(e);
}

void FinishAllFlows(Engine& e) {
  std::vector<Friend*> flows;
  if (e.curFlowFriend) flows.push_back(e.curFlowFriend);
  for (int k = 1; k <= e.nFreeFlows; ++k)
    if (Friend* f = At(e.FreeFlows, k)) flows.push_back(f);
  // Works on a copy, because FinishFlow takes entries out of the free list. A waiting flow
  // launched when the main one ends is not in the copy unless it was already running, so it goes
  // on.
  for (Friend* f : flows) FinishFlow(e, f);
}

void StopWalking(Engine& e, bool finishFlows) {
  svc::StopCharactersWalking(e);
  if (!finishFlows) return;
  Log(e, "FinishAllFlows desde StopWalking");
  FinishAllFlows(e);
}

bool IsAnyCharacterWalking(const Engine& e, bool mouseWalkOnly) {
  for (int k = 1; k <= e.nMovieCharacters; ++k) {
    const MovieCharacter* mc = At(e.MovieCharacters, k);
    if (!mc || !mc->swWalking) continue;
    // Under mouseWalkOnly, a walk counts only if it has a walk task of subtype MOUSE; a walk
    // without a task is passed over.
    if (!mouseWalkOnly || (mc->WalkTask && mc->WalkTask->SubType == kw::MOUSE)) return true;
  }
  return false;
}

void LaunchFriendToLunch(Engine& e) {
  // A flow whose delay has not run out stays in FriendToLunch, and ProcessFlows tries again on
  // each pass without a main flow.
  if (!e.FriendToLunch || e.curFramesDelay < e.TotalFramesDelay) return;
  e.curFramesDelay = 0;
  StartFlow(e, e.FriendToLunch);
}

void AddFreeFlow(Engine& e, Friend* flow) {
  Append(e.FreeFlows, e.nFreeFlows, flow);
}

// Compares names, so another record with the same name also counts as running.
bool IsFreeFlowRunning(const Engine& e, const Friend* flow) {
  if (!flow) return false;
  for (int k = 1; k <= e.nFreeFlows; ++k)
    if (const Friend* f = At(e.FreeFlows, k); f && f->Name == flow->Name) return true;
  return false;
}

void RemoveFreeFlow(Engine& e, const Friend* flow) {
  if (!flow) return;
  const std::string name = flow->Name;  // the flow may be a listed entry itself
  int kept = 0;
  // Closes the gaps in place and keeps the order. Removing B from A, B, C leaves A in slot 1 and C
  // in slot 2, then clears slot 3 and sets the count to 2. Every entry of that name goes, not just
  // the first.
  for (int k = 1; k <= e.nFreeFlows; ++k) {
    Friend* f = At(e.FreeFlows, k);
    if (f && f->Name == name) continue;
    e.FreeFlows[++kept] = f;
  }
  for (int k = kept + 1; k <= e.nFreeFlows; ++k) e.FreeFlows[k] = nullptr;
  e.nFreeFlows = kept;
}

// Null for an empty name, an unknown character, or one that is in no scene.
GameScene* FindCharacterScene(Engine& e, std::string_view clipName) {
  if (clipName.empty()) return nullptr;
  MovieCharacter* mc = FindMovieCharacter(e, clipName);
  return mc ? mc->CurrentScene : nullptr;
}

void HideMenuInv(Engine& e) {
  SetVisible(e.RootChild("mcMenuInv"), false);
}

void HideMenuScene(Engine& e) {
  SetVisible(e.RootChild("mcMenuScene"), false);
}

// Hides the arrows and the three options but leaves the window itself as it is.
void HideDialogOptions(Engine& e) {
  rt::Node* window = e.DialogWindow;
  if (!window) return;
  for (const char* name : {"mcArrowUp", "mcArrowDown", "mcOption1", "mcOption2", "mcOption3"})
    SetVisible(window->ChildByName(name), false);
}

}  // namespace eng
