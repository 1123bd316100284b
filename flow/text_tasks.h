// Talk, balloon, screen and menu tasks, and the operations that show and hide screens and
// drive the skip-intro button. The balloons themselves are ui/balloons.
#pragma once

#include <string_view>

namespace eng {

struct Engine;
struct Task;

// Shows the root's screen clip named by the task's `MovieName` at the task's `Label`,
// after finishing the task of the screen shown before; the clip keeps the task in its
// `Task` link and finishes it when it closes. A clip's `Init` operation is called with the
// label; it reports a failure by returning its error text. False when there is no such
// clip (logged).
bool ShowScreen(Engine& e, Task& task);
// Hides the current screen clip and the backdrop "mcFondo" when its task allows it.
void HideScreen(Engine& e);

// The skip-intro button "mcSkipIntroText": shown while the intro does not count for the
// score; a press ends the intro, drops a delayed flow it had queued, and runs the flow
// declared for "SKIP_INTRO".
void ShowSkipIntro(Engine& e);
void HideSkipIntro(Engine& e);
void OnSkipIntroClick(Engine& e);

}  // namespace eng
