// The terrain click: where a walk task hands over a target point (room-clip coordinates)
// and the walking character that is to go there. Exit arrows and the fast-testing mode
// jump; a target off the ground or out of reach is refused (the flow stops, or goes on
// with the action "NOT_WALKABLE"); otherwise the A* path over the room's walk grid becomes
// the list of points that the walking step follows.
#pragma once

namespace eng {

struct Engine;
struct MovieCharacter;

// True when the character jumped or a walk started. Without a character, the one of the
// current scene's current character clip. The caller (the walk task) makes itself the
// character's `WalkTask` first; the walk finishes that task when it arrives.
// - A character already walking keeps its walk (false): the new walk task, already its
//   `WalkTask`, finishes when that walk arrives, and the task it displaced (the walk's
//   `PathWalkTask`) is finished now, so that its flow is not held for ever.
// - An exit arrow (or fast testing) jumps: the clip goes to (x, y), stands in the task's
//   `Position`, the task finishes, and a depth-sort pass and the proximity scale follow.
// - A target outside the walk range's bounds halts the character; a target without a path
//   (blocked, outside the grid, unreachable, or a start cell outside the grid) leaves it
//   standing. Either way, false: with the task's `StopIfUnreachable` the task's flow (the
//   main flow when it has none) is stopped, else "NOT_WALKABLE" is added and the task
//   finishes, so the flow goes on.
// The room's current character, when another character walks, blocks the search with its
// base while it stands out of the walker's way; it is released again right after.
bool ProcessTerrainClick(Engine& e, double x, double y, MovieCharacter* character = nullptr);
// The path search between the cells in the engine's `StartRow`, `StartCol`, `EndRow` and
// `EndCol`, and the start of the walk: `fPath` (target end first, cell centres; with the
// task's "SLOW" speed a midpoint between every two cells), the character in the walking list
// on its start point, and a trace event "path" with the clip name and the cells in walking
// order. False, with `fPath` empty, when there is no path.
bool BuildWalkPath(Engine& e, MovieCharacter& character);

// The pointer lies on the drawn shape of the scene verb menu "mcMenuScene" / of the
// inventory option menu "mcMenuInv".
bool IsMouseOverMenuScene(Engine& e);
bool IsMouseOverMenuInv(Engine& e);

}  // namespace eng
