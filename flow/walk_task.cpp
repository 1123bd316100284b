// The walk task. Until walks are built, a walk task finishes at once, so that its flow goes on.
#include "engine/engine.h"
#include "flow/task.h"
#include "flow/task_handlers.h"

namespace eng {

void PerformWalk(Engine& e, Task& t) {
  t.Finish(e);
}

// The face-to-face turn and the walker's base come with the walks.
void FinishWalk(Engine&, Task&) {}

}  // namespace eng
