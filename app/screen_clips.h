// What the app shell's screen clips share: the close of a screen shown by a `SCREEN` task,
// and the skip-intro button of the game frame.
#pragma once

namespace rt {
class Node;
}

namespace eng {
struct Engine;
struct Task;
}  // namespace eng

namespace app {

// The `SCREEN` task that showed the screen and still runs, or null.
eng::Task* RunningScreenTask(const rt::Node& screen);

// The screen's close: `Finish` of the task it keeps, then its `Task` link emptied. It acts
// only while the screen shows and that task runs, so two taps between frames cannot end
// the task twice. Whether it closed.
bool FinishScreenTask(eng::Engine& e, rt::Node& screen);

// The game frame's wiring of the skip-intro button: hidden, and a tap skips the intro.
void SetUpSkipIntroButton(eng::Engine& e, rt::Node* button);

}  // namespace app
