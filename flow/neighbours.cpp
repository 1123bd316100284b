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

// The hovered object comes with the inventory.
void ClearItemRolled(Engine&) {}

void CancelDrag(Engine& e) {
  if (!e.Inventory || !e.Inventory->Dragging) return;
  e.Inventory->Dragging = false;
  e.Inventory->ItemDragged = nullptr;
}

void ShowInventory(Engine& e, bool shown) {
  eng::ShowInventory(e, shown);
}

void MoveToFront(Engine& e, SceneItem& item) {
  if (e.Inventory) e.Inventory->MoveToFront(item);
}

// The box copies come with the inventory.
void RefreshInventory(Engine&) {}

std::vector<rt::Node*> InventoryCopies(Engine&, SceneItem& item) {
  std::vector<rt::Node*> copies;
  if (item.ShowItemMovie) copies.push_back(item.ShowItemMovie);
  return copies;
}

bool CharacterHasItem(Engine&, std::string_view clipName, const SceneItem& item) {
  return item.InInventory && !item.Used && item.Owner && *item.Owner == clipName;
}

void HideDialogWindow(Engine& e) {
  if (e.DialogWindow) e.DialogWindow->Visible = false;
  if (e.DialogManager) e.DialogManager->DialogWindowVisible = false;
}

void StandCharacter(Engine& e, GameScene& scene, SceneItem* character, std::string_view position,
                    bool force) {
  eng::StandCharacter(e, scene, position, character, force);
}

void StopCharactersWalking(Engine& e) {
  for (int k = 1; k <= e.nMovieCharacters; ++k) {
    MovieCharacter* mc = At(e.MovieCharacters, k);
    if (!mc || !mc->swWalking) continue;
    mc->swWalking = false;
    RemoveWalkingMovieCharacter(e, *mc, "StopCharactersWalking");
  }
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

// The runtime draws no system pointer of its own; nothing to show again.
void ShowPointer(Engine&) {}

}  // namespace eng::svc
