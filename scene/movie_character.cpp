/*
 * Binds characters to their start scenes, poses their clips, ends their walks and, apart from
 * that, makes random digit codes. `SetCharacterScene` links a character record with its scene,
 * clip and item; `InitCharacterItems` reads from the clip's labels which art exists and hands the
 * matching items to `PlaceCharacter`. That detection has to come before posing, because `PoseFor`
 * chooses labels and mirroring by its results. Placing and stopping both pose the clip through
 * `StandCharacter`. The direction a character faces lives in the sign of the clip's `ScaleX`,
 * which several of these steps read or set.
 */
#include "scene/movie_character.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>

#include "engine/document.h"
#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/task.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/proximity.h"
#include "scene/scene_groups.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

// The alias selects a variant of the same label: "Walk_Front" with alias "B" becomes
// "Walk_Front@B".
std::string WithAlias(std::string label, const MovieCharacter& character) {
  if (!character.WalkAlias.empty()) label += "@" + character.WalkAlias;
  return label;
}

// Only the sign changes, so the size survives: -0.8 made positive is 0.8.
void SetScaleSign(rt::Node& clip, bool positive) {
  clip.ScaleX = positive ? std::abs(clip.ScaleX) : -std::abs(clip.ScaleX);
}

void HeadTo(rt::Node* clip, std::string_view label) {
  rt::Node* head = clip ? clip->ChildByName("mcCabeza") : nullptr;
  rt::Clip* c = head ? head->AsClip() : nullptr;
  // A head without the label stays on its frame, with no log line.
  if (c && !label.empty() && c->HasLabel(label)) c->GotoAndStop(label);
}

// The label and facing of a stand mode; `orientation` stays unset for a custom label.
struct StandPose {
  std::string Label;
  std::optional<std::string> Orientation;
};

// Besides choosing the label, this may flip the clip: FRONT, BACK, LEFT and RIGHT set the sign of
// `ScaleX`, while LATERAL only reads it. With prefix "Stand", native side LEFT and single lateral
// art, RIGHT gives "Stand_Lateral" and a negative `ScaleX`. Without a character record the clip is
// treated as having single art that faces LEFT.
StandPose PoseFor(const std::string& mode, std::string_view prefix, rt::Node& clip,
                  const MovieCharacter* character) {
  const bool single = !character || character->SingleLateral;
  const bool lateralAsFront = character && character->LateralAsFront;
  const std::string side = character ? character->LateralSide : "LEFT";
  const std::string other = side == "LEFT" ? "RIGHT" : "LEFT";
  const std::string p(prefix);
  std::string upper = ToUpper(mode);
  if (upper == "LATERAL") {
    // The current mirror decides the side: with native side LEFT and `ScaleX` at -1 the character
    // faces RIGHT, which is "_Lateral" with single art and "_Lateral_D" with separate art.
    const bool unmirrored = clip.ScaleX >= 0;
    if (single) return {p + "_Lateral", unmirrored ? side : other};
    // Separate art per side: the unmirrored art faces the native side.
    const std::string faces = unmirrored ? side : other;
    return {p + (faces == "LEFT" ? "_Lateral_I" : "_Lateral_D"), faces};
  }
  if (upper == "FRONT" || upper == "BACK") {
    if (!lateralAsFront) SetScaleSign(clip, true);
    return {p + (upper == "FRONT" ? "_Front" : "_Back"), upper};
  }
  if (upper == "LEFT") {
    SetScaleSign(clip, side == "LEFT");
    return {p + (single ? "_Lateral" : "_Lateral_I"), std::string("LEFT")};
  }
  if (upper == "RIGHT") {
    SetScaleSign(clip, side != "LEFT");
    return {p + (single ? "_Lateral" : "_Lateral_D"), std::string("RIGHT")};
  }
  // An empty mode keeps both the mirror and the stored facing, and only picks the lateral art.
  if (mode.empty()) return {p + "_Lateral", std::nullopt};
  // A custom label is used as written, without the prefix and in its own case.
  return {mode, std::nullopt};
}

}  // namespace

MovieCharacter::MovieCharacter(std::string clipName, GameScene* scene)
    : MovieName(std::move(clipName)) {
  if (scene) ++scene->nVisibleChars;
}

void InitCharacterScenes(Engine& e) {
  if (!e.StartSceneName) {
    rt::Value root = e.TheMain.RootVar("StartSceneName");
    if (root.IsText() && !root.AsText().empty()) e.StartSceneName = root.AsText();
  }
  for (int k = 1; k <= e.nMovieCharacters; ++k) {
    MovieCharacter* character = e.MovieCharacters[k];
    if (!character) continue;
    GameScene* scene = FindScene(e, character->StartScene);
    if (!scene) continue;
    // Overrides a name taken from the root variable; with several start characters the last one in
    // the list wins.
    if (character->StartCharacter) e.StartSceneName = character->StartScene;
    SetCharacterScene(e, character->MovieName, scene);
  }
}

void InitCharacterItems(Engine& e) {
  for (int k = 1; k <= e.nMovieCharacters; ++k) {
    MovieCharacter* character = e.MovieCharacters[k];
    if (!character) continue;
    bool detected = false;
    for (int s = 1; s <= e.nScenes; ++s) {
      GameScene* scene = e.Scenes[s];
      for (int i = 1; scene && i <= scene->nItems; ++i) {
        SceneItem* item = scene->Items[i];
        if (!item || !item->IsCharacter || !item->mc) continue;
        ProcessProximity(e, item->mc);
        if (item->mc->Name != character->MovieName) continue;
        // Labels are read once per character, from the first matching item, and before
        // `PlaceCharacter` below needs the result.
        if (!detected) {
          DetectFrontWalkLabel(e, *character, item->mc);
          DetectLateralWalkLabels(e, *character, item->mc);
          detected = true;
        }
        if (scene->Name == character->StartScene) {
          item->StartScene = true;
          character->CurrentScene = scene;
          character->CurMovie = item->mc;
          character->CurItem = item;
        }
        if (item->StartScene && character->StartCharacter) {
          item->StartCharacter = true;
          // Relies on `InitCharacterScenes` having settled the start scene name; without one no
          // start clip is recorded.
          if (e.StartSceneName && scene->Name == *e.StartSceneName)
            e.StartCharacterMovie = item->mc->Name;
        }
        // Looked up afresh in each scene, since the marker clip belongs to a room. Null leaves the
        // character where its clip stands.
        if (!character->StartPositionMovieName.empty())
          character->StartPositionMovie =
              scene->Movie ? scene->Movie->ChildByName(character->StartPositionMovieName) : nullptr;
        // Called for the character's item in every scene, because an item outside its start scene
        // has to be hidden.
        PlaceCharacter(e, *scene, item->ID, character->Expresion, character->Position,
                       character->StartPositionMovie, character->StartScaleSign);
      }
    }
  }
}

void SetCharacterScene(Engine& e, std::string_view clipName, GameScene* scene) {
  if (clipName.empty() || !scene) return;
  MovieCharacter* character = FindMovieCharacter(e, clipName);
  if (!character) return;
  // The clip is looked up before anything changes, so a failed move leaves the character in its
  // old scene with the counts intact.
  rt::Node* clip = FindSceneMovie(e, *scene, clipName);
  if (!clip) {
    Log(e, "WARNING!!:  EL CARACTER : " + std::string(clipName) + " arranca en la escena : " +
               scene->Name + " pero no existe el movie en dicha escena");
    return;
  }
  // Leaves the old scene's count here and joins the new one's at the end; a move to the same scene
  // comes out even.
  if (character->CurrentScene) --character->CurrentScene->nVisibleChars;
  character->CurrentScene = scene;
  character->CurItem = clip->GetProp("Parent").As<SceneItem>();
  if (character->CurItem) character->CurItem->MovieCharacter = character;
  character->CurMovie = clip;
  // The warning is only for a character that has a group without this scene; one with no group at
  // all passes silently.
  if (SceneGroup* group = FindCharacterSceneGroup(e, clipName, scene->Name)) {
    SetCurrentScene(e, *group, scene->Name);
  } else if (SceneGroup* other = FindGroupOfCharacter(e, clipName)) {
    Log(e,
        "WARNING!!!!! El grupo:" + other->ID + " asociado al caracter: " + std::string(clipName) +
            " no tiene la escena : " + scene->Name + ", revisar el layer: 'Scene Family Groups'");
  }
  ++scene->nVisibleChars;
}

void DetectLateralWalkLabels(Engine&, MovieCharacter& character, rt::Node* node) {
  rt::Clip* clip = node ? node->AsClip() : nullptr;
  if (!clip) return;
  // Kept and put back at the end, so the probe does not change the pose, though the clip is left
  // stopped.
  const int frame = clip->CurrentFrame();
  character.SingleLateral = !clip->HasLabel(WithAlias("Walk_Lateral_D", character));
  clip->GotoAndStop(frame);
}

void DetectFrontWalkLabel(Engine&, MovieCharacter& character, rt::Node* node) {
  rt::Clip* clip = node ? node->AsClip() : nullptr;
  if (!clip) return;
  const int frame = clip->CurrentFrame();
  // Frame 0 stands for a missing label. Lateral 10 with front 10 means shared art, lateral 10 with
  // front 25 means separate art, and front 0 means no front art.
  const int lateral = clip->FrameOfLabel(WithAlias("Walk_Lateral", character));
  const int front = clip->FrameOfLabel(WithAlias("Walk_Front", character));
  // Without front art the front and back poses keep the lateral mirror. Read from the
  // labels themselves: the frame the clip happens to stand on says nothing about its art.
  character.LateralAsFront = front == 0 || (lateral != 0 && lateral == front);
  clip->GotoAndStop(frame);
}

void PlaceCharacter(Engine& e, GameScene& scene, std::string_view itemID,
                    std::string_view expression, std::string_view standMode, rt::Node* positionClip,
                    std::string_view scaleSign) {
  SceneItem* item = FindItem(e, itemID);
  if (!item || !item->mc) return;
  rt::Node* clip = item->mc;
  // An item outside its start scene is hidden without being posed, but its helper clips are still
  // hidden below.
  if (!item->StartScene) {
    clip->Visible = false;
  } else {
    if (positionClip) {
      clip->X = positionClip->X;
      clip->Y = positionClip->Y;
    }
    // Stored before standing, because `StandCharacter` reads this property to set the head.
    clip->SetProp("Expresion", std::string(expression));
    if (rt::Node* headNode = clip->ChildByName("mcCabeza")) {
      rt::Clip* head = headNode->AsClip();
      if (head && head->HasLabel(expression)) {
        head->GotoAndStop(expression);
      } else if (head && head->TotalFrames() > 1) {
        // A head with a single frame has no expressions to choose from, so a missing label is
        // reported only when there are more frames.
        Log(e, "FATAL ERROR!!!!! .... El caracter: " + clip->Name +
                   ".mcCabeza no tiene el label: " + std::string(expression));
      }
    }
    StandCharacter(e, scene, standMode.empty() ? std::string_view("FRONT") : standMode, item);
    // Comes after standing, which sets the sign itself for FRONT, LEFT and the like and would undo
    // an earlier choice.
    if (!scaleSign.empty()) SetScaleSign(*clip, scaleSign == "POSITIVE");
  }
  if (item->StartCharacter) item->PerformBaseScan = false;
  if (rt::Node* graph = clip->ChildByName("mcGraph")) {
    if (e.TouchMode)
      graph->Alpha = 0;
    else
      graph->Visible = false;
  }
  if (rt::Node* block = clip->ChildByName("mcBlock")) block->Visible = false;
  HideAuxMovies(e, *item);
}

void StandCharacter(Engine& e, GameScene& scene, std::string_view mode, SceneItem* item, bool force,
                    std::string_view prefix) {
  SceneItem* target = item ? item : scene.CurCharacterItem;
  rt::Node* clipNode = item ? item->mc : scene.Personaje;
  if (!target || !clipNode) return;
  if (target->Frozen && !force) return;
  MovieCharacter* character = FindMovieCharacter(e, clipNode->Name);
  const std::string modeText(mode);
  StandPose pose = PoseFor(modeText, prefix, *clipNode, character);
  if (modeText.empty() && character) character->LastWalkMode = "LATERAL";
  if (pose.Orientation) clipNode->SetProp("Orientation", *pose.Orientation);
  // The alias is added to custom labels as well, so the clip needs the label in its aliased form.
  if (character) pose.Label = WithAlias(pose.Label, *character);

  if (rt::Clip* clip = clipNode->AsClip()) {
    if (clip->HasLabel(pose.Label)) {
      clip->GotoAndStop(pose.Label);
    } else {
      Log(e, "FATAL ERROR STANDCHARACTER: No se encontró el label : " + pose.Label +
                 " en el caracter: " + clipNode->Name + " " + std::string(36, '!'));
      // A missing label falls back to the first frame, and the rest of the pose work still runs.
      clip->GotoAndStop(1);
    }
  }
  clipNode->SetProp("IsPlaying", false);
  if (rt::Node* panel = clipNode->ChildByName("mcPanel"); panel && panel->Visible)
    panel->Visible = false;
  // During a dialog the head is left alone. Otherwise a locked expression takes precedence over
  // the one stored on the clip.
  if (!e.DialogTask)
    HeadTo(clipNode, !target->LockedExpresion.empty()
                         ? std::string_view(target->LockedExpresion)
                         : std::string_view(clipNode->GetProp("Expresion").AsText()));
  // Disguises are refreshed from the character record only; an item that has its own but no such
  // record entry just gets a log line.
  if (character && character->nDisfraces > 0) {
    RefreshDisfraces(e, "STAND_CHARACTER", false, character);
  } else if (target->nDisfraces > 0) {
    Log(e,
        "FATAL ERROR!!!!! Los disfraces de los caracteres deben añadirse en InitCharacters!!!!!! " +
            target->ID);
  }
  if (e.curScene && e.curScene->CurCharacterItem == target) e.curWalkMode.clear();
  // Measured after the clip has changed frame, so that it reflects the new pose.
  UpdateGraphRect(e, *target);
  if (character && character->CurItem) ProcessProximity(e, character->CurItem->mc);
  e.CheckVisibilityEnterFrame = true;
}

void StopWalking(Engine& e, MovieCharacter& character) {
  if (!character.swWalking) return;
  RemoveWalkingMovieCharacter(e, character, "MOVIECHARACTER.STOPWALKING");
  // Lowered before the task is finished, so a further stop reached from `Finish` returns at the
  // first line.
  character.swWalking = false;
  if (character.WalkTask) character.WalkTask->Finish(e, true);
  character.WalkTask = nullptr;
  character.PathWalkTask = nullptr;
  character.curWalking = -1;
  // The final pose comes from the current walk mode, else the last one, else FRONT: "left" ends as
  // LEFT, and with both empty the character ends facing FRONT.
  if (character.curWalkMode.empty()) {
    if (!character.LastWalkMode || character.LastWalkMode->empty())
      character.LastWalkMode = "FRONT";
    character.curWalkMode = *character.LastWalkMode;
  }
  character.LastWalkMode = ToUpper(character.curWalkMode);
  if (!e.curScene) return;
  // The walk is over in any case; the clip is posed only when the scene being shown has an item
  // with this character's clip name.
  if (SceneItem* item = FindItemByMovie(*e.curScene, character.MovieName))
    StandCharacter(e, *e.curScene, *character.LastWalkMode, item);
}

std::string RandomDigitCode(Engine& e, int length, bool uniqueDigits, bool allowZero,
                            const std::function<double()>& random) {
  // Nine digits are all there are: asking for more unique ones would never end.
  if (uniqueDigits && length > 9) {
    Log(e, "WARNING: RandomDigitCode cannot give " + std::to_string(length) +
               " different digits; it gives nine");
    length = 9;
  }
  std::string code;
  while (static_cast<int>(code.size()) < length) {
    // A draw of 0.5 gives floor(4.5) = 4, so '4' with `allowZero` and '5' without. For draws below
    // 1 the digits are 0 to 8 or 1 to 9, nine values either way; the clamp covers a draw of
    // exactly 1.
    const int digit = static_cast<int>(std::floor(random() * 9)) + (allowZero ? 0 : 1);
    const char c = static_cast<char>('0' + std::clamp(digit, 0, 9));
    // A repeated digit is thrown away and drawn again, so `random` has to keep giving varied
    // values for the loop to end.
    if (uniqueDigits && code.find(c) != std::string::npos) continue;
    code += c;
  }
  return code;
}

}  // namespace eng
