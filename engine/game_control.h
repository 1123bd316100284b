// The transitions of the running game: the start of play and of a new game, the pause
// with its two frame snapshots and the resume, the finish with the score, the emergency
// stop, the input blocks, the test build's pause button and the move of a character to
// another scene.
#pragma once

#include <string>
#include <string_view>

namespace rt {
class Clip;
}

namespace eng {

struct Engine;

// Starts play once loading has finished: a new game through `StartGame`, a continued one
// through `RestartGame`. -2 when a scene reports a fatal error.
int BeginPlay(Engine& e);
// Starts a new game in the start scene.
void StartGame(Engine& e);
// Finishes the game: the save is emptied, the score computed, the engine stopped and the
// main timeline sent to the end frame.
void FinishGame(Engine& e, bool stopSounds = true);
// The frames a finish scores by: the counted frames, or all frames played while the score
// counter stands at 1 or below (its clock never ran); never fewer than one.
double ScoreFrames(double scoreFrames, double totalFrames);
// The score of a finish after `scoreFrames` counted frames of `totalFrames` played.
double FinishScore(double scoreFrames, double totalFrames);
// The sum of the decimal digits of a score.
int DigitSum(double score);
// The main-timeline frame that the finish goes to (0 when the timeline has none): the
// label `EndText` ("Ganaste" by default) in the timeline scene `EndSceneName` ("Scene2" by
// default), a scene name matched also without its spaces.
int EndFrame(const Engine& e);
// Start-up check: logs when the main timeline has no end frame.
void CheckEndFrame(Engine& e);

// Stops the frame loop and all game input at once: every fatal authoring error ends here.
void StopEngine(Engine& e);
// The five input-block flags := blocked, the eight item lists emptied.
void SetAllBlocked(Engine& e, bool blocked);
// Detaches the root's mouse handlers.
void RemoveMouseListeners(Engine& e);

// Pauses: the panel, the mute, and on the game frame everything that moves held still.
void PauseGame(Engine& e);
// Resumes a paused game.
void RestartGame(Engine& e);
// Pauses (true) or resumes the animation targets of the main flow and every free flow.
void PauseAnimations(Engine& e, bool pause);
// The frame snapshot of every scene's clips: mode 1 records them, mode 2 stops the ones
// still playing or moved since, back on their first-snapshot frame, into `PlayingMovies`.
void SnapshotFrames(Engine& e, int mode);

// Lists a clip the pause stopped while it played, with the frame it plays on from.
void AppendPlaying(Engine& e, rt::Clip* clip, int frame);

// Click handler of the test build's pause buttons.
void OnPauseGameClick(Engine& e);

// Moves a character to another scene (the current one for an empty key).
void ChangeCharacterScene(Engine& e, const std::string& characterName, std::string_view sceneKey,
                          bool blockBases, bool hideInOldScene);

}  // namespace eng
