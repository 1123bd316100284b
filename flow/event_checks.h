// Event checks: tasks kept in their room's event-task list, armed, disarmed and paused by
// actions and tested every frame while armed; a check that holds fires its flow. A timer
// is a check that counts whole seconds down (26 frames each) and fires at zero.
#pragma once

#include <string>
#include <string_view>

namespace rt {
class Node;
}

namespace eng {

struct Engine;
struct Task;

// Offers a new action to the checks of the event scenes; true when a check took it as its
// enable or disable action (such an action is not stored). Only the first matching check
// is reached. A disable disarms at once and takes back an enable still waiting.
bool RouteActionToEvents(Engine& e, std::string_view action);
// Arm and disarm a check; each finishes the check task.
void EnableCheckTask(Engine& e, Task& check);
void DisableCheckTask(Engine& e, Task& check);
// The stop of a firing: every flow, only the main flow, or nothing for a free-flow check.
void StopAfterCheck(Engine& e, Task& check);

// The clip at a path from the root, else from the current room's clip; null when none.
rt::Node* FindMovie(Engine& e, std::string_view path);
// The check's facing gate and its required and forbidden actions.
bool OrientationOk(Engine& e, const Task& check);
bool ActionsOk(const Engine& e, const Task& check);

// The countdown of a `TIMER` check and its display "mm:ss" in the clip's "txtTimer".
void ResetTimer(Engine& e, Task& check);
void StartTimer(Engine& e, Task& check);
void PauseTimer(Engine& e, Task& check);
void ResumeTimer(Engine& e, Task& check);
void StopTimer(Engine& e, Task& check);
// One frame of the running countdown: a second ends on every 26th.
void TickTimer(Engine& e, Task& check);
std::string TimerText(const Task& check);

}  // namespace eng
