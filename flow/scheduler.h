// The flow scheduler: starts flows and runs the main flow, the free flows, the event
// checks and the delayed flow once per frame pass.
#pragma once

namespace eng {

struct Engine;
struct Friend;
struct SceneItem;
struct Task;

// One frame of every running flow (the frame pass calls it once).
void ProcessFlows(Engine& e);

// Starts a flow as the main flow (or beside it as a free flow). This is the engine's
// `InitTasks` of a flow; the room scripts' static `InitTasks`, found by class name, is a
// different thing: it declares a room's items, flows and tasks.
void StartFlow(Engine& e, Friend* flow, Task* task = nullptr, SceneItem* target = nullptr);

}  // namespace eng
