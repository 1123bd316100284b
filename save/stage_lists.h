// The three display entries for the whole game:
//   playing.txt  the clips the pause stopped while they played: pipe path % frame, a line
//                each, played on from there when the game resumes
//   mask.txt     the masks that mask tasks set: masked pipe path % mask pipe path, a line each
//   terrain.txt  every scene's walk grid, a line per scene: the 1-based cells where the state
//                changes, starting blocked, each followed by ",", then -1 ("2,4,5,6,-1")
#pragma once

#include <string>
#include <string_view>

namespace eng {

struct Engine;
struct GameScene;

int SavePlayingMovies(Engine& e);
int SaveMaskedMovies(Engine& e);
int SaveTerrain(Engine& e);
// One scene's "terrain.txt" line.
std::string SavedTerrainLine(const GameScene& scene);

bool LoadPlayingMovies(Engine& e);
bool LoadMaskedMovies(Engine& e);
// Replaces every scene's walk toggles by its saved line; `ReloadMapTerrains` rebuilds the
// grids from them.
bool LoadTerrain(Engine& e);
void ReloadMapTerrains(Engine& e);

}  // namespace eng
