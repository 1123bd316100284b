// The restore steps that a saved-game load runs once the records are back: the walk
// paths, the speech balloons as they were shown, and the items' mouse handlers.
#pragma once

#include <string>

namespace rt {
class Node;
}

namespace eng {

struct Engine;

// Every walking character rebuilds its path from its two saved coordinate lists.
void RestoreWalkPaths(Engine& e);

// One speech balloon as it was when the game was saved.
struct PopupState {
  std::string Text;
  std::string Style;  // the background style letter
  bool Outlined = false;
  bool Rounded = false;
  bool FreeFlow = false;
  double TextWidth = 0, TextHeight = 0;
  double X = 0, Y = 0;
  double FontSize = 12;
};
void LoadPopup(Engine& e, rt::Node* balloon, const PopupState& state);

// Attaches the mouse handlers of every item that wants them and has none, and detaches
// those of every item that has them and does not want them.
void LoadItemsMouseEvents(Engine& e);

}  // namespace eng
