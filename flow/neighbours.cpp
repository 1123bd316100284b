#include "flow/neighbours.h"

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/sound.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/item_mouse.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "ui/balloons.h"
#include "ui/block_admin.h"
#include "ui/inventario.h"

namespace eng::svc {

void BlockMouse(Engine& e) {
  e.MouseBlocked = true;
}

void UnblockMouse(Engine& e) {
  e.MouseBlocked = false;
}

void ClearRollOver(Engine& e) {
  eng::ClearRollOver(e);
}

void RefreshRollOver(Engine& e) {
  eng::RefreshRollOver(e);
}

void ClearItemRolled(Engine& e) {
  e.Inventory->ItemRolled = nullptr;
}

void CancelDrag(Engine& e) {
  eng::CancelDrag(e);
}

void ShowInventory(Engine& e, bool shown) {
  eng::ShowInventory(e, shown);
}

void MoveToFront(Engine& e, SceneItem& item) {
  e.Inventory->MoveToFront(item);
}

void RefreshInventory(Engine& e) {
  e.Inventory->RefreshInventory(e);
}

std::vector<rt::Node*> InventoryCopies(Engine& e, SceneItem& item) {
  return e.Inventory->InventoryCopies(item);
}

bool CharacterHasItem(Engine& e, std::string_view clipName, const SceneItem& item) {
  return eng::CharacterHasItem(e, clipName, item);
}

void HideDialogWindow(Engine& e) {
  if (e.DialogWindow) e.DialogWindow->Visible = false;
  if (e.DialogManager) e.DialogManager->DialogWindowVisible = false;
}

void StandCharacter(Engine& e, GameScene& scene, SceneItem* character, std::string_view position,
                    bool force) {
  eng::StandCharacter(e, scene, position, character, force);
}

// Each walk ends as a finished one does: off the walking list, its walk task finished,
// no walk index left pointing into a path, and the character standing in its last facing.
// A walk index left behind would make every save until the next walk refer to a point of
// no path.
void StopCharactersWalking(Engine& e) {
  for (int k = 1; k <= e.nMovieCharacters; ++k)
    if (MovieCharacter* mc = At(e.MovieCharacters, k); mc && mc->swWalking)
      eng::StopWalking(e, *mc);
}

void DisableEvents(Engine& e, SceneItem& item) {
  eng::DisableEvents(e, item);
  item.EventsDisabled = true;  // the mark an item keeps whether it had handlers or not
}

void RefreshDisfraces(Engine& e, std::string_view event, bool) {
  eng::RefreshDisfraces(e, event);
}

void RefreshOwnerDisfraces(Engine& e, SceneItem& owner, std::string_view) {
  if (owner.MovieCharacter && owner.MovieCharacter->nDisfraces > 0)
    ApplyDisfraces(e, *owner.MovieCharacter);
  else if (owner.nDisfraces > 0)
    ApplyDisfraces(e, owner);
}

void StopAllSounds(Engine& e) {
  eng::StopAllSounds(e);
}

void ShowPointer(Engine& e) {
  e.Player.GetSystem().ShowPointer(true);
}

}  // namespace eng::svc
