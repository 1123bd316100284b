// Services of the neighbouring subsystems that the flows call, in one place while those
// subsystems are being built: the inventory and the hover captions, the characters' stand
// poses and walks, the item mouse handlers, the disguises of one owner, the sounds and the
// pointer. Each forwards to its subsystem where that offers the operation, and otherwise
// does the least the flows rely on.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/node.h"

namespace eng {

struct Engine;
struct GameScene;
struct SceneItem;

namespace svc {

// The mouse block of the main flow: a flag, not a counter.
void BlockMouse(Engine& e);
void UnblockMouse(Engine& e);

// Hover captions: the hovered object forgotten, the caption under the pointer refreshed.
void ClearRollOver(Engine& e);
void RefreshRollOver(Engine& e);
void ClearItemRolled(Engine& e);

// The inventory.
void CancelDrag(Engine& e);
void ShowInventory(Engine& e, bool shown);
void MoveToFront(Engine& e, SceneItem& item);
void RefreshInventory(Engine& e);
// The drag copy and the shown copy of a held object, where it has them.
std::vector<rt::Node*> InventoryCopies(Engine& e, SceneItem& item);
// Held, not used up, and owned by the character of that clip name.
bool CharacterHasItem(Engine& e, std::string_view clipName, const SceneItem& item);
// The dialogue window hidden, and marked hidden in the dialogue manager.
void HideDialogWindow(Engine& e);

// Characters: a stand pose in a facing, and the stop of every walk.
void StandCharacter(Engine& e, GameScene& scene, SceneItem* character, std::string_view position,
                    bool force);
void StopCharactersWalking(Engine& e);

// The item stops reacting to the mouse.
void DisableEvents(Engine& e, SceneItem& item);

// Disguises: every visible one (optionally forced), and those of one owner.
void RefreshDisfraces(Engine& e, std::string_view event, bool force);
void RefreshOwnerDisfraces(Engine& e, SceneItem& owner, std::string_view event);

// Every sound stops.
void StopAllSounds(Engine& e);
// The system pointer shows again after a screen or a dialogue.
void ShowPointer(Engine& e);

}  // namespace svc
}  // namespace eng
