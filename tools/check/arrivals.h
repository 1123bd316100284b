// The arrivals rule of the room check: test and design-time tooling, not part of the game.
// Wherever a change of room puts the character it carries (each arrival the room check
// finds, tools/check/room_check.h), his figure stands clear of
//   - every other character of the room that shows when he comes in,
//   - every figure of the room that stands on its floor (an object with a base, drawn), and
//   - every exit arrow, so that none is drawn over him and he hides none;
// figures measured by their body boxes (a character's `mcBlock`, an object's `mcGraph`) where
// the room shows them at its start. Each finding names the room arrived in, the changing
// flow and task, the character's clip and the object in the way.
#pragma once

#include <vector>

#include "tools/check/room_check.h"

namespace eng {
struct Engine;
}

namespace check {

// Boxes that share less than this many pixels each way only touch.
inline constexpr double kTouchSlack = 1;

std::vector<RoomFinding> CheckArrivals(eng::Engine& e);

}  // namespace check
