// Character and inventory tasks. Until they are built, each finishes at once.
#include "engine/engine.h"
#include "flow/task.h"
#include "flow/task_handlers.h"

namespace eng {

void PerformCharacter(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformInventory(Engine& e, Task& t) {
  t.Finish(e);
}

}  // namespace eng
