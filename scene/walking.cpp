/*
 * Moves each walking character one path point per pass and closes its walk when the path is used
 * up. ProcessWalking hands every listed character to CheckWalking, which either lets WalkStep draw
 * and place the next step or stands the character and finishes its task. The two share curWalking,
 * the number of steps left, which is also how fPath is read from its last entry down to entry 0.
 */
#include "scene/walking.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/proximity.h"
#include "scene/scene_item.h"
#include "scene/walk_grid.h"

namespace eng {
namespace {

// Working from the absolute scale keeps the clip's size and makes repeated calls harmless.
void SetMirrored(rt::Node& clip, bool mirrored) {
  clip.ScaleX = mirrored ? -std::abs(clip.ScaleX) : std::abs(clip.ScaleX);
}

void PlayWalk(Engine& e, rt::Node& clip, const std::string& label) {
  if (rt::Clip* c = clip.AsClip(); c && !c->GotoAndPlay(label))
    Log(e, "WARNING: the character clip " + clip.Name + " has no walk label " + label, false, true);
  clip.SetProp("IsPlaying", true);
}

}  // namespace

void ProcessWalking(Engine& e) {
  // A walk that ends leaves the list during the pass; the others still take their step.
  const std::vector<MovieCharacter*> walking(
      e.WalkingMovieCharacters.begin() + 1,
      e.WalkingMovieCharacters.begin() + 1 + e.nWalkingMovieCharacters);
  for (MovieCharacter* character : walking)
    if (character) CheckWalking(e, *character);
  // This loop reads the live list with its current count, so walks that ended above get no
  // proximity check.
  for (int k = 1; k <= e.nWalkingMovieCharacters; ++k) {
    MovieCharacter* character = e.WalkingMovieCharacters[k];
    if (!character) continue;
    ProcessProximity(e, character->CurItem ? character->CurItem->mc : character->CurMovie);
    e.CheckVisibilityEnterFrame = true;
  }
}

void CheckWalking(Engine& e, MovieCharacter& character) {
  if (!character.swWalking) return;
  // With curWalking at 3, three passes step to points 2, 1 and 0, and the fourth ends the walk.
  if (character.curWalking > 0) {
    WalkStep(e, character);
    return;
  }
  character.swWalking = false;
  RemoveWalkingMovieCharacter(e, character, "CheckWalking");
  character.curWalking = -1;
  // A walk that ended before any view was chosen stands in the last known mode.
  if (character.curWalkMode.empty()) character.curWalkMode = character.LastWalkMode.value_or("");
  if (e.curScene && character.CurItem)
    StandCharacter(e, *e.curScene, character.curWalkMode, character.CurItem);
  Task* task = character.WalkTask;
  // Applied after the standing pose so that the task's sign decides the final facing; any value
  // but "POSITIVE" mirrors.
  if (task && task->SceneChange().ScaleSign && character.CurMovie)
    SetMirrored(*character.CurMovie, *task->SceneChange().ScaleSign != "POSITIVE");
  character.PathWalkTask = nullptr;
  if (task) {
    task->Finish(e);
    // Finish may have given the character another task, which must survive, so only the finished
    // one is cleared.
    if (character.WalkTask == task) character.WalkTask = nullptr;
  }
}

void WalkStep(Engine& e, MovieCharacter& character) {
  rt::Node* clip = character.CurMovie;
  const int i = --character.curWalking;
  if (!clip || i < 0 || i >= static_cast<int>(character.fPath.size())) {
    // A path that lost its points (a broken save) ends the walk on the next pass.
    character.curWalking = 0;
    return;
  }
  const std::string suffix = character.WalkAlias.empty() ? "" : "@" + character.WalkAlias;
  const rt::Point& to = character.fPath[i];
  // Differences are rounded, so a sideways drift of 0.4 pixels counts as 0 and the step as
  // vertical.
  double dx = Rnd(to.X - clip->X), dy = Rnd(to.Y - clip->Y);

  bool vertical;
  if (dx == 0) {
    vertical = true;
    character.HWalkCounter = 0;
    ++character.VWalkCounter;
  } else if (character.VWalkCounter >= 2) {
    // After two or more vertical steps the first sideways one still shows vertical.
    vertical = true;
    character.HWalkCounter = 1;
    // Dropping back to 1 lets a second sideways step in a row miss this branch and turn lateral.
    character.VWalkCounter = 1;
  } else if (i > 0 && Rnd(character.fPath[i - 1].X - to.X) == 0) {
    // The step after this one is vertical: no lateral flicker in between.
    vertical = true;
    character.HWalkCounter = 1;
    character.VWalkCounter = 1;
  } else {
    vertical = false;
    ++character.HWalkCounter;
    character.VWalkCounter = 0;
  }
  const OptText& taskForced =
      character.WalkTask ? character.WalkTask->Walk().ForcedWalkMode : OptText{};
  // The task's forced mode wins over the character's own. It changes only the view and the
  // published deltas; the clip still moves to the path point. An unlisted word leaves the computed
  // direction.
  if (const OptText& forced = taskForced ? taskForced : character.ForcedWalkMode) {
    if (*forced == "LEFT") {
      vertical = false, dx = -1, dy = 0;
    } else if (*forced == "RIGHT") {
      vertical = false, dx = 1, dy = 0;
    } else if (*forced == "FRONT") {
      vertical = true, dx = 0, dy = 1;
    } else if (*forced == "BACK") {
      vertical = true, dx = 0, dy = -1;
    }
  }
  e.DeltaX = dx;
  e.DeltaY = dy;

  if (vertical) {
    if (!character.LateralAsFront) SetMirrored(*clip, false);
    const char* mode = dy > 0 ? "Front" : "Back";
    // The label is started only when the mode changes; restarting it every step would hold the
    // animation at its first frames.
    if (character.curWalkMode != mode) {
      PlayWalk(e, *clip, std::string("Walk_") + mode + suffix);
      character.curWalkMode = mode;
    }
  } else {
    const bool nativeLeft = character.LateralSide == "LEFT";
    // The unmirrored art faces the native side; walking the other way mirrors it.
    SetMirrored(*clip, dx > 0 ? nativeLeft : !nativeLeft);
    if (character.curWalkMode != "Lateral") {
      std::string label = "Walk_Lateral";
      if (!character.SingleLateral) {
        const bool mirrored = clip->ScaleX < 0;
        // The suffix follows the direction shown, whatever the native side: moving right gives
        // "_D" (native left and mirrored, or native right and unmirrored), moving left gives "_I".
        label += mirrored == nativeLeft ? "_D" : "_I";
      }
      PlayWalk(e, *clip, label + suffix);
      character.curWalkMode = "Lateral";
    }
  }

  // The last step lands on MouseX and MouseY; the coordinates of point 0 serve only to choose the
  // view.
  if (i == 0) {
    PlaceAtWalkTarget(e, character);
  } else {
    clip->X = to.X;
    clip->Y = to.Y;
  }
}

void PlaceAtWalkTarget(Engine&, MovieCharacter& character) {
  if (!character.CurMovie) return;
  character.CurMovie->X = character.MouseX;
  character.CurMovie->Y = character.MouseY;
}

}  // namespace eng
