// The engine start and the staged loader: the world is built over many frames behind a
// loading bar, from the app shell's data hooks and every scene's room script, and then
// each scene's walk grid is filled before play begins.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/node.h"

namespace eng {

struct Engine;

// The room script class of a scene key: "CUARTO_PREVIO_MINOTAURO" gives
// "SF_CuartoPrevioMinotauroTasks".
std::string RoomScriptClassName(std::string_view key);

// The `StartButton` property: setting hides the clip and makes its click begin play.
void SetStartButton(Engine& e, rt::Node* clip);
rt::Node* StartButton(const Engine& e);
// The `LoaderBar` property: setting keeps the full width of its "mcBar", empties the bar
// and shows the clip.
void SetLoaderBar(Engine& e, rt::Node* clip);
rt::Node* LoaderBar(const Engine& e);

// Wires the engine once, on the game frame; loading then runs from the frame pass.
void StartEngine(Engine& e);
// One step of the current load stage; -2 after a fatal error in stage 12, else 0.
int ProcessLoadStage(Engine& e);
// Stage 2: the room scripts of the scenes of `ScenePage`.
void RunRoomScripts(Engine& e);
// Stage 4: cell sizes, sort characters and the start character of the scenes of the page.
void InitSceneGrids(Engine& e);

// The baked tables, called by the app shell's hooks in stages 5 and 6.
void AddTerrainMap(Engine& e, std::string_view key, std::vector<int> walkToggles,
                   std::vector<int> terrainToggles);
void AddItemBaseCache(Engine& e, std::string_view id, std::string_view runs);

// Keeps the major version of the application as `Release` and shows it in "txtVersion"; a
// version without one is logged and leaves `Release` as it was.
void ShowVersion(Engine& e);

// After the load stages, one branch per frame: the saved-game load or the walk-grid fill,
// then the start of play. False when the frame pass ends here.
bool ProcessWalkGridFill(Engine& e);

}  // namespace eng
