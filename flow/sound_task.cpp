// The sound task. Until sounds are played by tasks, the task finishes at once.
#include "engine/engine.h"
#include "flow/task.h"
#include "flow/task_handlers.h"

namespace eng {

void PerformSound(Engine& e, Task& t) {
  t.Finish(e);
}

// No sound plays yet, so no `SYNC` task can stall.
void CheckSoundStalled(Engine&, Task&) {}

// No sound task plays yet, so there is nothing to hold over a pause.
void PauseSound(Engine&, Task&) {}
void ResumeSound(Engine&, Task&) {}

}  // namespace eng
