// The move task and the per-frame task steps. Until moves are built, a move finishes at once.
#include "engine/engine.h"
#include "flow/task.h"
#include "flow/task_handlers.h"

namespace eng {

void PerformMove(Engine& e, Task& t) {
  t.Finish(e);
}

// No task is stepped every frame yet.
void Process(Engine&, Task&) {}

}  // namespace eng
