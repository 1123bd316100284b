/*
 * Closes a screen through the task kept in its `Task` property, and prepares the skip-intro
 * button.
 */
#include "app/screen_clips.h"

#include "engine/engine.h"
#include "flow/task.h"
#include "flow/text_tasks.h"
#include "runtime/events.h"

namespace app {

eng::Task* RunningScreenTask(const rt::Node& screen) {
  eng::Task* task = screen.GetProp("Task").As<eng::Task>();
  // Waiting (0), finished (3) or finishing (4): nothing for a close to end.
  if (!task || task->State == 0 || task->State == 3 || task->State == 4) return nullptr;
  return task;
}

bool FinishScreenTask(eng::Engine& e, rt::Node& screen) {
  eng::Task* task = RunningScreenTask(screen);
  // A hidden screen keeps both its task and its link.
  if (!task || !screen.Visible) return false;
  task->Finish(e);
  screen.SetProp("Task", rt::Value());
  return true;
}

void SetUpSkipIntroButton(eng::Engine& e, rt::Node* button) {
  if (!button) return;
  button->ButtonMode = true;
  button->Visible = false;
  // The button serves as the listener's key, so setting up the same button again does not add a
  // second handler.
  button->AddEventListener(
      rt::EventType::Click, [&e](rt::Event&) { eng::OnSkipIntroClick(e); }, button);
}

}  // namespace app
