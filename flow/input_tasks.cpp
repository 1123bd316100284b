// Mouse state, orientation, drag, align, expression and mask tasks. Until they are built, each
// finishes at once.
#include "engine/engine.h"
#include "flow/task.h"
#include "flow/task_handlers.h"

namespace eng {

void PerformMouseState(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformOrientation(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformFinishGame(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformStartDrag(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformAlign(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformExpresion(Engine& e, Task& t) {
  t.Finish(e);
}

void PerformMask(Engine& e, Task& t) {
  t.Finish(e);
}

// Expressions come with the character clips' heads.
void ApplyExpression(Engine&, Task&, const std::optional<std::string>&, bool, SceneItem*) {}

}  // namespace eng
