// A character of the game across rooms: one record per clip instance name, holding the
// scene it is in, its start data, its walk state and path, its label conventions, its
// input locks and its disguises.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/node.h"
#include "runtime/value.h"

namespace eng {

struct Disfraz;
struct Engine;
struct GameScene;
struct SceneItem;
struct Task;

struct MovieCharacter : rt::Object {
  // Counts the character into the scene being declared.
  MovieCharacter(std::string clipName, GameScene* scene);

  int Index = 0;  // 1-based in the engine's `MovieCharacters`; saves refer to it
  std::string MovieName;
  std::string StartScene;
  bool StartCharacter = false;
  std::string Expresion = "Normal";
  std::string Position = "Front";  // stand mode or frame label at start-up
  std::string LateralSide = "LEFT";
  std::string StartPositionMovieName;
  rt::Node* StartPositionMovie = nullptr;
  std::string StartScaleSign;  // "POSITIVE", "NEGATIVE" or ""
  bool LateralAsFront = false;
  bool SingleLateral = true;
  int nDisfraces = 0;
  std::vector<Disfraz*> Disfraces{nullptr};  // 1-based
  std::optional<std::string> ForcedWalkMode;
  std::optional<std::string> PanelAligment;
  std::string WalkAlias;
  GameScene* CurrentScene = nullptr;
  bool swWalking = false;
  Task* WalkTask = nullptr;
  int curWalking = -1;  // next path point; -1 when idle
  std::optional<std::string> LastWalkMode;
  std::string curWalkMode;
  int VWalkCounter = 0, HWalkCounter = 0;
  double MouseX = -1, MouseY = -1;
  SceneItem* CurItem = nullptr;
  rt::Node* CurMovie = nullptr;
  bool WalkBlocked = false, MenuSceneBlocked = false, InventoryBlocked = false;
  std::string EnabledMenuItems, EnabledInventoryItems, DisabledMenuItems, DisabledInventoryItems;
  bool SceneDragBlocked = false;
  std::string EnabledSceneDragItems, DisabledSceneDragItems;
  bool InventoryDragBlocked = false;
  std::string EnabledInventoryDragItems, DisabledInventoryDragItems;
  bool ProcessProximity = true;
  std::vector<rt::Point> fPath;        // the walk path
  std::vector<double> fPath1, fPath2;  // its x and y values, for the saved game
  // The walk task whose path the walk in progress follows: a new walk task that finds the
  // character walking takes `WalkTask`, and this one is finished then. Not saved.
  Task* PathWalkTask = nullptr;

  // Every input lock of the character set to the value, and the item lists emptied.
  void SetAllLocks(bool value) {
    WalkBlocked = MenuSceneBlocked = InventoryBlocked = SceneDragBlocked = InventoryDragBlocked =
        value;
    EnabledMenuItems.clear();
    EnabledInventoryItems.clear();
    DisabledMenuItems.clear();
    DisabledInventoryItems.clear();
    EnabledSceneDragItems.clear();
    DisabledSceneDragItems.clear();
    EnabledInventoryDragItems.clear();
    DisabledInventoryDragItems.clear();
  }

  // The walk path into its two coordinate lists (the pause does it for the saved game),
  // and back (the load does it).
  void SplitPath() {
    fPath1.clear();
    fPath2.clear();
    for (const rt::Point& p : fPath) {
      fPath1.push_back(p.X);
      fPath2.push_back(p.Y);
    }
  }
  void JoinPath() {
    fPath.clear();
    for (size_t k = 0; k < fPath1.size() && k < fPath2.size(); ++k)
      fPath.push_back({fPath1[k], fPath2[k]});
  }
};

// Load stage 3: put the characters into their start scenes (the start character's scene
// becomes the start scene), then place every character clip of every room: its perspective
// scale, its label conventions, its start pose in its start room, hidden elsewhere.
void InitCharacterScenes(Engine& e);
void InitCharacterItems(Engine& e);

// The label conventions of a character clip (with the walk alias): separate lateral art
// when it has "Walk_Lateral_D"; no front art when "Walk_Front" is missing or shares the
// frame of "Walk_Lateral". The clip ends stopped on the frame it was on.
void DetectLateralWalkLabels(Engine& e, MovieCharacter& character, rt::Node* clip);
void DetectFrontWalkLabel(Engine& e, MovieCharacter& character, rt::Node* clip);

// The start-up placement of one character item (found by ID): outside its start room the
// clip is hidden; in it, the clip goes to the marker, takes its head expression, its stand
// pose ("FRONT" when none) and its mirror sign. The start character's base never takes
// part in the start-up fill.
void PlaceCharacter(Engine& e, GameScene& scene, std::string_view itemID,
                    std::string_view expression, std::string_view standMode, rt::Node* positionClip,
                    std::string_view scaleSign);

// Puts a character clip on its stand pose for a mode: "FRONT", "BACK", "LEFT", "RIGHT",
// "LATERAL" in any case, "" for the lateral pose, or a frame label of the clip's own
// ("Poste"); the walk alias is appended after "@". Without an item, the scene's current
// character. A frozen item keeps its pose unless forced.
void StandCharacter(Engine& e, GameScene& scene, std::string_view mode, SceneItem* item = nullptr,
                    bool force = false, std::string_view prefix = "Stand");

// Ends the character's walk at once: out of the walking list, its walk task finished, and
// stood in the current scene in its last walk mode. Nothing for an idle character.
void StopWalking(Engine& e, MovieCharacter& character);

// `length` random decimal digits, each from 1 to 9 (0 to 8 with `allowZero`), drawn with
// `random` (values in [0, 1)); with `uniqueDigits` no digit repeats, so at most nine.
std::string RandomDigitCode(Engine& e, int length, bool uniqueDigits, bool allowZero,
                            const std::function<double()>& random);

// Puts the character of that clip name into the scene, through the scene's clip of the
// same name: its item, clip and scene follow, the scenes' counts and the scene group of the
// pair too. A scene without the clip leaves the character where it was, after a warning.
void SetCharacterScene(Engine& e, std::string_view clipName, GameScene* scene);

}  // namespace eng
