// The restore steps that a saved-game load runs once the records are back: what the
// records alone do not show is drawn again from them (walk paths, balloons, the items'
// mouse handlers, the inventory bar, the dialogue options, the timer panels, the
// skip-intro text).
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

// The inventory bar refilled and shown as its restored `Visible` says, the dragged box's
// border "mcBorde" shown.
void RestoreInventoryBar(Engine& e);
// Each balloon rebuilt from its recorded fields and shown when it showed, else hidden; its
// clip's `Source` link is its restored source keyword.
void RestorePopUps(Engine& e);
// The skip-intro text shown when it showed (never hidden here).
void RestoreSkipIntro(Engine& e);
// The current block's options laid out again while the dialogue window showed; else the
// window's three option rows hidden.
void RestoreDialogOptions(Engine& e);
// The timer panels "mcTimer" and "mcTimer2" shown as they were, with their texts.
void RestoreTimerDisplays(Engine& e);

}  // namespace eng
