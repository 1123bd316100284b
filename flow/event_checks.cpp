#include "flow/event_checks.h"

#include "engine/engine.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "scene/game_scene.h"

namespace eng {

bool RouteActionToEvents(Engine& e, std::string_view action) {
  // Only the first matching check, in scene and declaration order, takes the action.
  for (int s = 1; s <= e.nEventScenes; ++s) {
    GameScene* scene = At(e.EventScenes, s);
    if (!scene) continue;
    for (int t = 1; t <= scene->nEventTasks; ++t) {
      Task* check = At(scene->EventTasks, t);
      if (!check) continue;
      if (!action.empty() && check->EnableAction == action) {
        check->HasEnableAction = true;
        return true;
      }
      if (!action.empty() && check->DisableAction == action) {
        check->HasDisableAction = true;
        DisableCheckTask(e, *check);
        return true;
      }
    }
  }
  return false;
}

// Timers, fired actions and the cancel of a queued launch come with the event checks;
// until then arming and disarming only switch the check.
void EnableCheckTask(Engine& e, Task& check) {
  check.HasEnableAction = false;
  check.Finish(e);
  check.Waiting = true;
}

void DisableCheckTask(Engine& e, Task& check) {
  check.HasDisableAction = false;
  check.Waiting = false;
  check.Finish(e);
}

// The subtype tests come with the event checks: until then an armed check never fires.
void PerformCheckTask(Engine& e, Task& check, bool tickOnly) {
  if (!tickOnly) check.Finish(e);
}

void PerformCheckTaskEnable(Engine& e, Task& t) {
  EnableCheckTask(e, t);
}

}  // namespace eng
