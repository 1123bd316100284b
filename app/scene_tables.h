// The world's data hooks of the document object: the 33 scenes in their registration order
// (`RegisterScenes`, load stage 1) and the walking characters' start set-up
// (`InitCharacters`, stage 3).
#pragma once

#include <string>
#include <vector>

namespace eng {
struct Engine;
}

namespace app {

struct SceneRow {
  const char* Key;
  const char* Ambient;  // the ambient sound's class, "" for none
};
// The scene table, in registration order: its row number is the scene's registry number.
const std::vector<SceneRow>& SceneTable();
// The room clip's instance name of a scene key: "CUARTO_PREVIO_TROLL" gives
// "mcCuartoPrevioTroll".
std::string RoomClipName(const std::string& key);

// Calls `AddScene` for every row, with the root's room clip of that scene.
void RegisterScenes(eng::Engine& e);
// For every row of the character table whose clip has a record (a room declared an object
// with it), its body parts first, then its start scene, start character, side, start pose
// and start marker; a clip without a record is skipped.
void InitCharacters(eng::Engine& e);

}  // namespace app
