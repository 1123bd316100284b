#include "save/load_game.h"

#include "engine/game_control.h"

namespace eng {

// Saved games come with the save layer; until then there is nothing to restore.
int LoadGame(Engine&, std::string_view) {
  return 0;
}

void AbortLoadAndExit(Engine& e) {
  StopEngine(e);
}

int UpdateGraphRects(Engine&) {
  return 0;
}

}  // namespace eng
