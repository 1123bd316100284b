// The world's objects as record lists, one record per registry object in registry order:
// "Items.txt" (75 lines each), "Scenes.txt" (20), "MovieCharacters.txt" (29),
// "SceneGroups.txt" (2); and "WalkingMovieCharacters.txt", the walking characters' indexes.
#pragma once

#include <span>
#include <string_view>

#include "save/record_table.h"

namespace eng {

struct Engine;
struct SceneItem;
struct GameScene;
struct MovieCharacter;
struct SceneGroup;

std::span<const RecordField<SceneItem>> ItemFields();
std::span<const RecordField<GameScene>> SceneFields();
std::span<const RecordField<MovieCharacter>> MovieCharacterFields();
std::span<const RecordField<SceneGroup>> SceneGroupFields();

// The entries; each writer returns a `SaveResult`, each reader whether the entry fits (a
// misfit is logged).
int SaveItems(Engine& e);
int SaveScenes(Engine& e);
int SaveMovieCharacters(Engine& e);
int SaveWalkingMovieCharacters(Engine& e);
int SaveSceneGroups(Engine& e);
bool LoadItems(Engine& e);
bool LoadScenes(Engine& e);
bool LoadMovieCharacters(Engine& e);
bool LoadWalkingMovieCharacters(Engine& e);
bool LoadSceneGroups(Engine& e);

}  // namespace eng
