#include "flow/event_checks.h"

#include "engine/engine.h"
#include "flow/task.h"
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

// Disarming (timers, cancelling a queued launch) comes with the event checks.
void DisableCheckTask(Engine&, Task& check) {
  check.HasDisableAction = false;
}

}  // namespace eng
