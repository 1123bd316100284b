// Plays a room's declaration list through the room API, as a room script's build
// function would: the scene made current, then its items, flows, tasks, hidden clips, sort
// rules and dialogue blocks in the list's order.
#pragma once

#include "rooms/loader/room_hooks.h"
#include "rooms/loader/room_script.h"

namespace eng {
struct Engine;
}

namespace rooms {

// A scene that is not registered, or a hidden clip the room clip lacks, is logged as a
// FATAL ERROR and sets the engine's build error, which stops the load after this room.
void DeclareRoom(eng::Engine& e, const RoomScript& room, const RoomHooks& hooks);

}  // namespace rooms
