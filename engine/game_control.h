// The transitions of the running game: the start of play, the start of a new game, the
// emergency stop, and the input blocks that go with them.
#pragma once

namespace eng {

struct Engine;

// Starts play once loading has finished: a new game through `StartGame`, a continued one
// through `RestartGame`. -2 when a scene reports a fatal error.
int BeginPlay(Engine& e);
// Starts a new game in the start scene.
void StartGame(Engine& e);
// Stops the frame loop and all game input at once: every fatal authoring error ends here.
void StopEngine(Engine& e);
// The five input-block flags := blocked, the eight item lists emptied.
void SetAllBlocked(Engine& e, bool blocked);
// Resumes a paused game.
void RestartGame(Engine& e);
// Detaches the root's mouse handlers.
void RemoveMouseListeners(Engine& e);
// Click handler of the test build's pause buttons.
void OnPauseGameClick(Engine& e);

}  // namespace eng
