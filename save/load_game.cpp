#include "save/load_game.h"

#include "engine/engine.h"
#include "engine/game_control.h"
#include "scene/game_scene.h"

namespace eng {

// The entries are read back with the saved games; until then there is nothing to restore.
int LoadGame(Engine&, std::string_view) {
  return 0;
}

void AbortLoadAndExit(Engine& e) {
  StopEngine(e);
}

int UpdateGraphRects(Engine& e) {
  for (int k = 1; k <= e.nScenes; ++k)
    if (GameScene* scene = e.Scenes[k]; scene && UpdateGraphRects(e, *scene) == -2) return -2;
  return 0;
}

}  // namespace eng
