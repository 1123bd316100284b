// The engine's side of the authored frame actions: a segment end finishes the task in the
// clip's `Task` link, a walk-loop end asks the clip's `Parent` item to loop its walk, the
// guarded actions rest while a saved game is restored, and the language choices read the
// root's `Language`.
#pragma once

#include <memory>

#include "runtime/clip.h"

namespace eng {

struct Engine;

// Installed on the engine's player for the engine's lifetime; it uninstalls itself.
std::unique_ptr<rt::ClipContract> MakeClipContract(Engine& e);

}  // namespace eng
