// The task lifecycle: linking parents at start-up, `Finish` with its type steps and the
// walk-grid refresh states, and the mouse profile at the end of a task.
#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/frame_driver.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/neighbours.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/text_tasks.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

bool OneOf(std::string_view value, std::initializer_list<std::string_view> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

bool MayNotBeParent(const Task& t) {
  return t.Type == kw::CONDITIONAL || t.Type == kw::MENUSCENE || t.Type == kw::MENUINV;
}

std::string OwnerId(const Task& t) {
  return t.Flow && t.Flow->Item ? t.Flow->Item->ID : std::string();
}

std::string OwnerSceneName(const Task& t) {
  return t.Flow && t.Flow->Item && t.Flow->Item->Scene ? t.Flow->Item->Scene->Name : std::string();
}

void StopClip(rt::Node* n) {
  if (!n) return;
  if (rt::Clip* c = n->AsClip()) c->Stop();
  n->SetProp("IsPlaying", false);
}

// The item that owns an item clip or its graph.
SceneItem* OwnerOf(rt::Node* clip) {
  for (rt::Node* n = clip; n; n = n->Parent()) {
    if (auto* item = n->GetProp("Parent").As<SceneItem>()) return item;
    if (auto* item = n->GetProp("OwnerItem").As<SceneItem>()) return item;
    if (n != clip) break;  // the graph's owner is its item clip, one level up
  }
  return nullptr;
}

void RequestVisibility(Engine& e, const Task& t) {
  if (t.ProcessVisibility) e.CheckVisibilityEnterFrame = true;
}

// Stands the task's character in the task's facing: the character item in its own scene,
// else the current character in the current scene.
void StandAtPosition(Engine& e, const Task& t) {
  if (t.ItemCharacter && t.ItemCharacter->Scene)
    svc::StandCharacter(e, *t.ItemCharacter->Scene, t.ItemCharacter, t.Position, true);
  else if (e.curScene)
    svc::StandCharacter(e, *e.curScene, e.curScene->CurCharacterItem, t.Position, true);
}

void LogEnd(Engine& e, const Task& t) {
  if (t.Type == kw::CHECKTASK) return;
  Log(e, (t.Flow && t.Flow->FreeFlow ? "######Finaliza la Tarea : " : "---Finaliza la Tarea : ") +
             t.ID);
}

void ResetNamedSibling(Task& t) {
  if (t.ResetTaskAtEnd.empty() || !t.Flow) return;
  if (Task* sibling = t.Flow->FindTask(t.ResetTaskAtEnd)) sibling->State = 0;
}

// The item-clip steps before the state change. False when `Finish` ends here.
bool FinishItemBefore(Engine& e, Task& t) {
  SceneItem* item = t.Item;
  if (item && item->IsCharacter && e.curScene && item != e.curScene->CurCharacterItem)
    ApplyExpression(e, t, t.Expresion, false, item);
  const std::string& sub = t.SubType;
  if ((sub == kw::GOTOANDPLAY || sub == kw::GOTOANDPLAYMC) && t.mcTarget) {
    if (SceneItem* owner = OwnerOf(t.mcTarget)) {
      svc::RefreshOwnerDisfraces(e, *owner, kw::GOTOANDPLAY);
      UpdateGraphRect(e, *owner);
    }
    // The clip's own call at the segment's end, after the task already finished: it only
    // stops the clip there.
    if (t.Clip().WaitMode == kw::NO_WAIT && (t.State == 3 || (t.Flow && t.Flow->State == 0))) {
      if (ResolveItemMovie(e, t, false)) StopClip(t.mcTarget);
      return false;
    }
  } else if ((sub == kw::GOTOANDSTOP || sub == kw::GOTOANDSTOPMC) && item) {
    UpdateGraphRect(e, *item);
    svc::RefreshOwnerDisfraces(e, *item, kw::GOTOANDSTOP);
  } else if (item &&
             OneOf(sub, {kw::STOP, kw::RESTORE_VISUAL_PROPERTIES, kw::ALIGN_SINCRO, kw::SCALE_SIGN,
                         kw::RESIZE, kw::RESIZE_DIRECT, kw::PLAY, kw::CHANGE_GRAPH})) {
    UpdateGraphRect(e, *item);
    svc::RefreshOwnerDisfraces(e, *item, sub);
  }
  return true;
}

// The item-clip steps after the state change. False when `Finish` ends here.
bool FinishItemAfter(Engine& e, Task& t) {
  SceneItem* item = t.Item;
  if (!item) {
    Log(e, "La tarea no se ejecutará porque el item no existe ... ");
    t.State = 3;
    return false;
  }
  const std::string& sub = t.SubType;
  if (OneOf(sub, {kw::RESTORE_VISUAL_PROPERTIES, kw::ALIGN_SINCRO, kw::SCALE_SIGN, kw::RESIZE,
                  kw::RESIZE_DIRECT, kw::SCALE}))
    CalcFrontLine(*item);
  rt::Node* clip = t.CurrentMovie;
  if (clip && OneOf(sub, {kw::GOTOANDSTOP, kw::GOTOANDPLAY, kw::GOTOANDSTOPMC, kw::GOTOANDPLAYMC,
                          kw::CHANGE_GRAPH})) {
    SyncItemHelpers(e, clip);
    rt::Node* front = clip->ChildByName("mcFront");
    if (front && front->AsClip() && front->AsClip()->TotalFrames() > 1) CalcFrontLine(*item);
  }
  // A graph with a shadow of its own keeps the object's shadow hidden after its task.
  if (clip && (sub == kw::GOTOANDPLAY || sub == kw::GOTOANDSTOP)) {
    rt::Node* graph = clip->ChildByName("mcGraph");
    if (!graph || !graph->ChildByName("mcSombra")) SetVisible(clip->ChildByName("mcSombra"), true);
  }
  RequestVisibility(e, t);
  if (!t.Position.empty()) StandAtPosition(e, t);
  if (clip) HideAuxMovies(e, *item);
  return true;
}

}  // namespace

int Task::LinkParents(Engine& e) {
  Parents.assign(ParentNames.size(), nullptr);
  for (size_t k = 0; k < ParentNames.size(); ++k) {
    const std::string& name = ParentNames[k];
    if (name.empty() || !Flow) continue;
    Task* parent = Flow->FindTask(name);
    if (!parent) {
      Log(e, "No se encontró la tarea padre : " + name + " para la tarea: " + ID +
                 " del flujo: " + Flow->Name + " sobre: " + OwnerId(*this));
      if (Event().ParentScene) Log(e, "ESCENA: " + Event().ParentScene->Name);
      continue;
    }
    if (MayNotBeParent(*parent)) {
      Log(e, "CRITICAL ERROR!!!!! ESCENA: " + OwnerSceneName(*this) + " La tarea: " + ID +
                 " del flujo: " + Flow->Name + " sobre: " + OwnerId(*this) +
                 " tiene como padre a una tarea que no puede ser padre: " + name +
                 " por ser de tipo : " + parent->Type);
      StopEngine(e);
      return -2;
    }
    Parents[k] = parent;
  }
  return 0;
}

void Task::LinkFinishParents(Engine&) {
  FinishParents.assign(FinishParentNames.size(), nullptr);
  for (size_t k = 0; k < FinishParentNames.size(); ++k)
    if (!FinishParentNames[k].empty() && Flow)
      FinishParents[k] = Flow->FindTask(FinishParentNames[k]);
}

void Task::Finish(Engine& e, bool interrupted) {
  if (Type == kw::NULL_TASK) return;
  // A clip's segment end that arrives after the flow started again, for a task that this
  // run has not performed yet, belongs to the older run: it must not release this run's
  // children out of order; the clip that reported it is only stopped there.
  if (StartFrame == -1 && Type != kw::CHECKTASK) {
    if (Type == kw::ITEM || Type == kw::MOVIE)
      StopClip(AniMovieTarget ? AniMovieTarget : mcTarget ? mcTarget : CurrentMovie);
    return;
  }

  if (Type == kw::ACTION || Type == kw::SCENE) {
    RefreshDisfraces(e, Type);
    RequestVisibility(e, *this);
  }
  if (Type == kw::ITEM && !FinishItemBefore(e, *this)) return;
  if (Type == kw::FACEBOOK_SHARE) {
    e.FacebookShareTask = nullptr;
    SetVisible(e.RootChild("mcFacebookShare"), false);
    // The autosave must not interrupt right after the panel.
    PushBackAutoSave(e, 60);
  }
  if (Type == kw::MOVIE && SubType == kw::GOTOANDPLAY && Clip().WaitMode == kw::NO_WAIT &&
      (State == 3 || (Flow && Flow->State == 0))) {
    if (ResolveMovie(e, *this, false)) StopClip(CurrentMovie);
    return;
  }
  if (!e.ProcessingExitFrame && (SubType == kw::GOTOANDPLAY || SubType == kw::GOTOANDPLAYMC) &&
      AniMovieTarget) {
    if (Clip().WaitMode != kw::NO_WAIT || e.NewVersion > StartFrame) StopClip(AniMovieTarget);
  }

  if (WaitFramesAtEnd > 0) {
    if (State == 0) State = 1;
    if (State != 4) {
      State = 4;
      curWaitFramesAtEnd = 0;
    } else {
      State = 3;
      if (Type == kw::XFILESTEXT) SetVisible(e.RootChild("mcXFiles"), false);
      LogEnd(e, *this);
      ApplyMouseAtEnd(e);
      ResetNamedSibling(*this);
      return;
    }
  } else {
    LogEnd(e, *this);
    if (Type == kw::XFILESTEXT) SetVisible(e.RootChild("mcXFiles"), false);
    State = 3;
    ResetNamedSibling(*this);
  }

  if (Type == kw::ORIENTATION) RequestVisibility(e, *this);
  if (Type == kw::MOVE && MovingClip) {
    if (SceneItem* owner = OwnerOf(MovingClip)) {
      CalcFrontLine(*owner);
      UpdateGraphRect(e, *owner);
    }
  }
  if (Type == kw::ITEM && !FinishItemAfter(e, *this)) return;
  if (Type == kw::MENUSCENE) {
    HideMenuScene(e);
    e.MenuSceneTask = nullptr;
  }
  if (Type == kw::WALK) {
    if (CanStop() && Flow) Flow->LastWalkTask = true;
    svc::RefreshRollOver(e);
    FinishWalk(e, *this);
  }
  if (Type == kw::MENUINV) {
    HideMenuInv(e);
    e.MenuInvTask = nullptr;
  }
  if (Type == kw::SCENE &&
      OneOf(SubType, {kw::CHANGE, kw::CHANGE_PREVIOUS, kw::CHANGE_ACTIVATED, kw::CHANGE_FAMILY}))
    e.SceneChangeTask = nullptr;
  if (Type == kw::SCREEN) {
    HideScreen(e);
    if (Talk().SaveSceneView && e.curScene) RestoreView(e, *e.curScene);
    if (Talk().HideInventory) svc::ShowInventory(e, true);
    e.ScreenTask = nullptr;
    svc::ShowPointer(e);
  }
  if (Type == kw::TALK) {
    svc::HideDialogWindow(e);
    HideDialogOptions(e);
    svc::ShowPointer(e);
    e.DialogTask = nullptr;
  }
  if (Type == kw::MOVIE) {
    // The clip no longer holds a task: its unlinked stops act again.
    if (AniMovieTarget) AniMovieTarget->SetProp("Task", rt::Value());
    if (!Position.empty()) StandAtPosition(e, *this);
    RequestVisibility(e, *this);
  }
  if (!interrupted && !Position.empty() && Type != kw::SCENE && SubType != kw::CHANGE &&
      Type != kw::ORIENTATION && Type != kw::PANEL) {
    StandAtPosition(e, *this);
    RequestVisibility(e, *this);
  }
  bool keepsGrid =
      Type == kw::ITEM &&
      OneOf(SubType, {kw::VISIBLE, kw::UNBLOCK_BASE, kw::BLOCK_BASE, kw::ALWAYS_BACKWARD,
                      kw::ALWAYS_FORWARD, kw::ALWAYS_WALKABLE, kw::BRING_FORWARD, kw::ALPHA});
  if (!keepsGrid && pRefreshTerrain) State = WaitTerrainUntilFinish ? 20 : 1;

  if (e.curScene && e.curScene->Personaje) {
    rt::Node* character = e.curScene->Personaje;
    rt::Node* graph = character->ChildByName("mcGraph");
    if (!graph) {
      Log(e, "FATAL ERROR .... El personaje:" + character->Name +
                 " ha perdido el graph. En algún frame se ha nombrado algún movie con : mcGraph, "
                 "ejecute el comando: ScanGraph.jsfl");
      StopEngine(e);
      return;
    }
    graph->Visible = false;
  }
  e.DelayTask = nullptr;
  if (State == 3) ApplyMouseAtEnd(e);
}

void Task::ApplyMouseAtEnd(Engine& e) {
  if (KeepMouseAtEnd) return;
  if (UnblockMouseAtEnd) svc::UnblockMouse(e);
  if (BlockMouseAtEnd) svc::BlockMouse(e);
}

}  // namespace eng
