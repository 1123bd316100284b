// The walking step: once a character has its path, it moves one path point per frame,
// on the front, back or lateral walk loop chosen with a small hysteresis between vertical
// and sideways steps, mirrored for its direction, and stands on the exact target the frame
// after it gets there.
#pragma once

namespace eng {

struct Engine;
struct MovieCharacter;

// Every character walking at the start of the pass takes its step (or ends its walk);
// those still walking then get their perspective scale and ask for a depth-sorting pass.
void ProcessWalking(Engine& e);
// One step, or the end of the walk when the path is used up: the stand pose of the last
// walk mode, the walk task's arrival mirror, the walk task finished.
void CheckWalking(Engine& e, MovieCharacter& character);
void WalkStep(Engine& e, MovieCharacter& character);
// The clip on the exact target point rather than the centre of the last cell.
void PlaceAtWalkTarget(Engine& e, MovieCharacter& character);

}  // namespace eng
