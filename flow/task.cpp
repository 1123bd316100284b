#include "flow/task.h"

#include "flow/keywords.h"

namespace eng {

void Task::Finish(Engine& e, bool interrupted) {
  (void)e;
  (void)interrupted;
  if (Type == kw::NULL_TASK) return;
  // The task lifecycle (end frames, walk-grid refresh, mouse profile) comes with the task
  // interpreter; until then a finish only marks the task finished.
  State = 3;
}

}  // namespace eng
