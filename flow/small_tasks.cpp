// Zoom, watch and other small tasks. Until they are built, each finishes at once.
#include "engine/engine.h"
#include "flow/task.h"
#include "flow/task_handlers.h"

namespace eng {

void PerformZoom(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformWatch(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformWaitForAction(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformSortRule(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformFrameRate(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformLinkYoutube(Engine& e, Task& t) {
  t.Finish(e);
}

}  // namespace eng
