// A character of the game across rooms: one record per clip instance name, holding the
// scene it is in, its start data, its walk state and path, its label conventions, its
// input locks and its disguises.
#pragma once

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

// Load stage 3: put the characters into their start scenes and place their clips.
void InitCharacterScenes(Engine& e);
void InitCharacterItems(Engine& e);

// Puts the character of that clip name into the scene, through the scene's clip of the
// same name: its item, clip and scene follow, the scenes' counts and the scene group of the
// pair too. A scene without the clip leaves the character where it was, after a warning.
void SetCharacterScene(Engine& e, std::string_view clipName, GameScene* scene);

}  // namespace eng
