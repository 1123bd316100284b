// The scene change task. Until scene changes are built, the task finishes at once.
#include "engine/engine.h"
#include "flow/task.h"
#include "flow/task_handlers.h"

namespace eng {

void PerformScene(Engine& e, Task& t) {
  t.Finish(e);
}

}  // namespace eng
