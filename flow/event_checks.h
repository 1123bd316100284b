// Event checks: tasks kept in their room's event-task list, armed, disarmed and paused by
// actions and tested every frame while armed.
#pragma once

#include <string_view>

namespace eng {

struct Engine;
struct Task;

// Offers a new action to the checks of the event scenes; true when a check took it as its
// enable or disable action (such an action is not stored).
bool RouteActionToEvents(Engine& e, std::string_view action);
// Arm and disarm a check; each finishes the check task.
void EnableCheckTask(Engine& e, Task& check);
void DisableCheckTask(Engine& e, Task& check);

}  // namespace eng
