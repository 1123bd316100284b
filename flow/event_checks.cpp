/*
 * Arms, tests, fires and disarms check tasks, the conditions that launch a flow or run a timer
 * callback. A routed action either leaves an enable request on its check or disables it at once;
 * arming then clears old flags and sets Waiting. Each full step handles a disable or pause request
 * first, then ticks a timer, and only then tests the condition and fires. HasEnableAction and
 * HasDisableAction carry requests between these calls, while TimerState decides whether a timer is
 * started, resumed, paused or left alone.
 */
#include "flow/event_checks.h"

#include <cmath>
#include <string>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/logic_tasks.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "scene/game_scene.h"
#include "scene/scene_groups.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

// These subtypes are matched exactly in Holds; a subtype without a branch there never holds.
constexpr std::string_view kHitChar = "HIT_CHAR";
constexpr std::string_view kHitMovie = "HIT_MOVIE";
constexpr std::string_view kMatchFrame = "MATCH_FRAME";
constexpr std::string_view kHitMovieFrame = "HIT_MOVIE_FRAME";
constexpr std::string_view kFamily = "FAMILY";
constexpr std::string_view kXValue = "X_VALUE";
constexpr std::string_view kHaveAction = "HAVE_ACTION";
constexpr int kFired = 5;  // `CheckCode` while a firing ends the scheduler's pass
// Exclusive reach on either side: for an XValue of 300, clips at 251 and 349 match, while 250 and
// 350 do not.
constexpr double kXValueReach = 50;

bool IsTimer(const Task& check) {
  return check.SubType == kw::TIMER;
}

std::string FlowName(const Task& check) {
  return check.Flow ? check.Flow->Name : std::string();
}

std::string FrameMark(const Engine& e) {
  return " (ENTERFRAME=" + std::to_string(e.NewVersion) + ")";
}

// An empty name means that the check has no such action.
void RemoveIfSet(Engine& e, const std::string& action) {
  if (!action.empty()) RemoveAction(e, action);
}

// The flags of an earlier firing and the check's own switches are cleared by every arming.
void ClearCheckActions(Engine& e, Task& check) {
  RemoveIfSet(e, check.Event().FiredAction);
  RemoveActions(e, check.Event().FiredActions);
  RemoveIfSet(e, check.Event().DisableAction);
  RemoveIfSet(e, check.EnableAction);
}

void AddFiredActions(Engine& e, Task& check) {
  if (!check.Event().FiredAction.empty()) AddAction(e, check.Event().FiredAction);
  AddActions(e, check.Event().FiredActions);
}

rt::Node* FromRoot(Engine& e, std::string_view path) {
  rt::Node* root = e.Player.Root();
  return root && !path.empty() ? root->FindPath(path) : nullptr;
}

// The origin of a clip on the stage inside the shape of a zone clip.
bool OriginInside(const rt::Node* mover, const rt::Node* zone) {
  if (!mover || !zone) return false;
  // Only the registration point is tested, so a mover whose artwork overlaps the zone still fails
  // while its origin lies outside.
  rt::Point p = mover->LocalToGlobal({0, 0});
  return zone->HitTestPoint(p.X, p.Y, true);
}

bool FrameInRange(Engine& e, const Task& check) {
  rt::Node* node = FromRoot(e, check.Event().FrameMovie);
  const rt::Clip* clip = node ? node->AsClip() : nullptr;
  if (!clip) return false;
  int frame = clip->CurrentFrame();
  // Both ends count: a range of 10 to 12 accepts frames 10, 11 and 12.
  return frame >= check.Event().FrameFrom && frame <= check.Event().FrameTo;
}

bool CharacterInZone(Engine& e, const Task& check) {
  rt::Node* character = e.curScene ? e.curScene->Personaje : nullptr;
  if (!character) return false;
  rt::Node* zone = FindMovie(e, check.Event().ZoneMovie);
  if (!zone) {
    Log(e, "EL MOVIE :" + check.Event().ZoneMovie + " no existe");
    return false;
  }
  // The position is taken from the child mcBase, not from the character's own origin, so a
  // character clip needs that child to trigger a zone.
  rt::Node* base = character->ChildByName("mcBase");
  if (!base) {
    Log(e, "WARNING: the character clip " + character->Name + " has no mcBase; the check " +
               check.ID + " cannot test it");
    return false;
  }
  return OriginInside(base, zone);
}

// The test of the check's subtype; a clip it names that is missing skips the test.
bool Holds(Engine& e, Task& check) {
  const std::string& sub = check.SubType;
  // Actions and orientation come first, so a check they rule out does no clip lookup and logs no
  // missing zone.
  if (sub == kHitChar)
    return ActionsOk(e, check) && OrientationOk(e, check) && CharacterInZone(e, check);
  if (sub == kHitMovie)
    return ActionsOk(e, check) && OrientationOk(e, check) &&
           OriginInside(FindMovie(e, check.Event().HitMovie),
                        FindMovie(e, check.Event().HitZoneMovie));
  if (sub == kMatchFrame)
    return ActionsOk(e, check) && OrientationOk(e, check) && FrameInRange(e, check);
  if (sub == kHitMovieFrame) {
    // The frame range is the gate here, and both clips are looked up from the root only, without
    // the room fallback of FindMovie.
    if (!FrameInRange(e, check)) return false;
    rt::Node* mover = FromRoot(e, check.Event().HitMovie);
    rt::Node* zone = FromRoot(e, check.Event().HitZoneMovie);
    if (check.Event().HitByPoint) return OriginInside(mover, zone);
    return mover && zone && mover->HitTestObject(*zone);
  }
  if (sub == kFamily) {
    ItemFamily* family = FindItemFamily(e, check.Event().Family);
    return ActionsOk(e, check) && family && family->IsComplete();
  }
  if (sub == kXValue) {
    rt::Node* clip = FromRoot(e, check.Event().XValueMovie);
    return ActionsOk(e, check) && clip && std::fabs(clip->X - check.Event().XValue) < kXValueReach;
  }
  if (sub == kHaveAction) return ActionsOk(e, check);
  if (sub == kw::TIMER) return ActionsOk(e, check) && check.TimerCounter == 0;
  return false;
}

void Fire(Engine& e, Task& check) {
  e.TraceEvent("check", FlowName(check) + " fired");
  // Cleared before the callback or launch runs, so a check armed again from inside OnTimer stays
  // armed.
  check.Waiting = false;
  if (IsTimer(check)) {
    if (check.Event().mcTimer) check.Event().mcTimer->Visible = false;
    Log(e, "***************TIMER ALCANZADO :" + FlowName(check) + FrameMark(e));
  }
  // A timer callback replaces both the launch and the stopping of flows.
  if (IsTimer(check) && check.Event().OnTimer) {
    check.Event().OnTimer();
  } else {
    PerformDelay(e, check);
    StopAfterCheck(e, check);
  }
  check.CheckCode = kFired;
  // Arming removes these same actions, so they are added last; an arming made inside OnTimer would
  // otherwise wipe them.
  AddFiredActions(e, check);
}

}  // namespace

bool RouteActionToEvents(Engine& e, std::string_view action) {
  // Checks without an enable or disable action hold empty names, which an empty action would
  // match.
  if (action.empty()) return false;
  // Only the first matching check, in scene and declaration order, takes the action.
  for (int s = 1; s <= e.nEventScenes; ++s) {
    GameScene* scene = At(e.EventScenes, s);
    if (!scene) continue;
    for (int t = 1; t <= scene->nEventTasks; ++t) {
      Task* check = At(scene->EventTasks, t);
      if (!check) continue;
      // Enabling only leaves a request for EnableCheckTask, whereas a disable action takes effect
      // at once. A check using one name for both is only enabled.
      if (check->EnableAction == action) {
        check->HasEnableAction = true;
        return true;
      }
      if (check->Event().DisableAction == action) {
        check->HasDisableAction = true;
        DisableCheckTask(e, *check);
        return true;
      }
    }
  }
  return false;
}

void EnableCheckTask(Engine& e, Task& check) {
  check.HasEnableAction = false;
  // A pending disable cancels this arming: both requests are used up, the old flags are cleared,
  // and neither Waiting nor the timer is touched.
  if (check.HasDisableAction) {
    check.HasDisableAction = false;
    ClearCheckActions(e, check);
    Log(e, "*************SE ABORTA EL INICIO  DEL TIMER :" + FlowName(check) + FrameMark(e));
    return;
  }
  ClearCheckActions(e, check);
  // A paused timer is not reset, so that it can be resumed below.
  if (IsTimer(check) && check.TimerState != "P") ResetTimer(e, check);
  check.Finish(e);
  check.Waiting = true;
  e.TraceEvent("check", FlowName(check) + " on");
  if (!IsTimer(check)) return;
  if (check.TimerState == "S")
    StartTimer(e, check);
  else if (check.TimerState == "P")
    ResumeTimer(e, check);
}

void DisableCheckTask(Engine& e, Task& check) {
  check.HasDisableAction = false;
  // A room won or left must not arm its trap later from an enable still waiting.
  check.HasEnableAction = false;
  // A timer in state "S" has nothing to stop. Both requests are already dropped by now, but
  // Waiting and any queued launch stay as they are.
  if (IsTimer(check) && check.TimerState == "S") {
    Log(e,
        "No está corriendo el timer ... no se tiene que deshabilitar nada, se invoco de "
        "Engine!!!!");
    return;
  }
  if (IsTimer(check)) StopTimer(e, check);
  check.Waiting = false;
  check.Finish(e);
  e.TraceEvent("check", FlowName(check) + " off");
  // A launch that this check queued and that has not started yet is cancelled.
  SceneItem* item = check.ItemName ? FindItem(e, *check.ItemName, &check) : nullptr;
  Friend* flow = item && check.FriendToLunch ? FindFriend(*item, *check.FriendToLunch) : nullptr;
  // Flows are compared by name, so a queued launch of a differently named flow survives.
  if (flow && e.FriendToLunch && e.FriendToLunch->Name == flow->Name) e.FriendToLunch = nullptr;
}

// The order matters: a disable request wins over a pause, and either one ends the step before the
// timer ticks or the condition is tested.
void PerformCheckTask(Engine& e, Task& check, bool tickOnly) {
  if (check.HasDisableAction && check.Waiting) {
    Log(e, "***************SE DESACTIVA EL TIMER : " + FlowName(check) + FrameMark(e));
    DisableCheckTask(e, check);
    return;
  }
  if (check.Waiting && HasAction(e, check.PauseAction)) {
    // The pause action is consumed, so one action pauses once. The step ends here even if the
    // state was not "E".
    RemoveAction(e, check.PauseAction);
    if (check.TimerState == "E") {
      if (IsTimer(check)) PauseTimer(e, check);
      check.TimerState = "P";
    }
    return;
  }
  // Ticking before the test lets a counter that reaches 0 in this step fire in the same step. With
  // `tickOnly` the time still runs, but nothing fires.
  if (IsTimer(check)) TickTimer(e, check);
  if (tickOnly) return;
  // A skipped flow or item, or a pending scene change, leaves the check as it is, without even
  // finishing it.
  if (check.IsSkipFlow(e) || check.IsSkipItem(e) || e.SceneChangeTask) return;
  if (Holds(e, check)) {
    Fire(e, check);
    return;
  }
  check.Finish(e);
}

void PerformCheckTaskEnable(Engine& e, Task& t) {
  EnableCheckTask(e, t);
}

// A launch as a free flow stops nothing. With StopOnlyMainFlow only the tasks of the current flow
// are stopped, and none when there is no current flow.
void StopAfterCheck(Engine& e, Task& check) {
  if (check.FlowChange().AsFreeFlow) return;
  if (!check.Event().StopOnlyMainFlow)
    StopAllTasks(e);
  else if (e.curFlowFriend)
    StopAllTasks(e, e.curFlowFriend);
}

// "Main.Root.mcA.mcB" is looked up as "mcA.mcB" from the root, and a miss there is final. Other
// paths try the root first and then the current room, so a root clip hides a room clip with the
// same path.
rt::Node* FindMovie(Engine& e, std::string_view path) {
  if (path.empty()) return nullptr;
  // A path written from the main timeline ("Main.Root.mcCuartoInicio.mcGallinaScreen")
  // reaches a clip of any room, whichever room is current.
  for (std::string_view prefix : {"Main.Root.", "Main/Root/"})
    if (path.starts_with(prefix)) return FromRoot(e, path.substr(prefix.size()));
  if (rt::Node* clip = FromRoot(e, path)) return clip;
  rt::Node* room = e.curScene ? e.curScene->Movie : nullptr;
  return room ? room->FindPath(path) : nullptr;
}

// No orientation clip means no demand, but a named clip that is missing fails. The sign of ScaleX
// tells a mirrored clip: 0 counts as positive, and any sign other than POSITIVE asks for a
// negative scale.
bool OrientationOk(Engine& e, const Task& check) {
  if (check.Event().OrientationMovie.empty()) return true;
  rt::Node* clip = FindMovie(e, check.Event().OrientationMovie);
  if (!clip) return false;
  return check.Event().OrientationSign == kw::POSITIVE ? clip->ScaleX >= 0 : clip->ScaleX < 0;
}

// Each empty name drops its half of the test, so a check with neither action passes.
bool ActionsOk(const Engine& e, const Task& check) {
  return (check.Event().RequiredAction.empty() || HasAction(e, check.Event().RequiredAction)) &&
         (check.Event().ForbiddenAction.empty() || !HasAction(e, check.Event().ForbiddenAction));
}

}  // namespace eng
