// The room scripts of the 33 placeholder rooms, until each room's own script replaces its
// placeholder: the start, delay, inventory and mouse items, and where the room has ground
// (all but the legend, crafting and manual rooms) the ground item with its `MOUSE` flow,
// whose `WALK` task walks the current character to the tap. The bedroom also holds the
// stand-in protagonist, "ESTUDIANTE_CUARTO_DORMITORIO".
#pragma once

namespace rt {
class Player;
}
namespace eng {
struct Engine;
}

namespace app {

// Registers the placeholder script of every scene of the scene table under its room
// script class name ("SF_CuartoDormitorioTasks", ...).
void RegisterPlaceholderRooms(rt::Player& player, eng::Engine& e);

}  // namespace app
