// The demo scene: the stand-in art's showcase until the game's own frames exist.
#pragma once

#include <string>

#include "runtime/player.h"

namespace app {

// Loads the art folder into the player, makes the demo root and wires its button.
// Returns false when the art could not be loaded (the errors are logged).
bool SetUpDemo(rt::Player& player, const std::string& artFolder);

}  // namespace app
