// The sound task: a library sound played as an effect of a flow (`ASYNC`, `SYNC`) or
// stopped by name (`STOP`), held over the game's pauses.
#pragma once

namespace eng {

struct Engine;
struct GameScene;
struct Task;

// The end of a task's sound: a `SYNC` task that still waits for it finishes.
void OnSoundComplete(Engine& e, Task& t);
// While the rooms are built: every sound task of the scene whose sound name holds no text
// reference must name a sound of the library; a missing one is an authoring error.
void CheckSoundNames(Engine& e, const GameScene& scene);

}  // namespace eng
