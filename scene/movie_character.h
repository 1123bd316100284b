// A character of the game across rooms: one record per clip instance name, holding the
// scene it is in, its start data, its walk state and its disguises. The fields here are
// those the engine core reads and writes so far, in the record's declaration order; the
// scene model adds the rest.
#pragma once

#include <string>

#include "runtime/node.h"
#include "runtime/value.h"

namespace eng {

struct Engine;
struct GameScene;
struct SceneItem;
struct Task;

struct MovieCharacter : rt::Object {
  // Counts the character into the scene being declared.
  MovieCharacter(std::string clipName, GameScene* scene);

  int Index = 0;
  std::string MovieName;
  std::string StartScene;
  bool StartCharacter = false;
  int nDisfraces = 0;
  GameScene* CurrentScene = nullptr;
  bool swWalking = false;
  Task* WalkTask = nullptr;
  SceneItem* CurItem = nullptr;
  rt::Node* CurMovie = nullptr;
};

// Load stage 3: put the characters into their start scenes and place their clips.
void InitCharacterScenes(Engine& e);
void InitCharacterItems(Engine& e);

}  // namespace eng
