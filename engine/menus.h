// The engine's pick-one controls (the scene verb menu, the inventory option menu, the
// dialogue option rows), the dialogue lock, and the four small steps that the frame pass
// runs around them.
#pragma once

#include <optional>
#include <string>

#include "runtime/node.h"

namespace eng {

struct Engine;
struct SceneItem;

// Wiring of the controls by the last load stage. An option clip keeps `OverFrame`,
// `OutFrame` and `OptionIndex`; a dialogue row's button is its `mcButton` link.
void SetupOptionButton(Engine& e, rt::Node* row, int overFrame, int outFrame, int index = 0);
void RemoveOptionListeners(Engine& e, rt::Node* row, rt::Node* button);
void SetupMenuOption(Engine& e, rt::Node* option, int overFrame, int outFrame, int index);
void SetupVerbButton(Engine& e, rt::Node* hotSpot);
// The dialogue manager's option rows show frames 3 and 4.
void InitDialogOptionFrames(Engine& e);

// A pick: a verb hot spot, an inventory menu option, a dialogue row (or its button).
void OnVerbClick(Engine& e, rt::Node* hotSpot);
void OnMenuOptionClick(Engine& e, rt::Node* option);
void OnOptionClick(Engine& e, rt::Node* clicked);
// Carries out the option of the current options block at that row index.
void ChooseDialogOption(Engine& e, int index);
// While locked, the dialogue shows no help and no quit button and cannot be cancelled.
void LockDialogs(Engine& e, bool locked);

// The side a character standing at its clip's origin faces to look at the target:
// "FRONT", "BACK", "LEFT" or "RIGHT"; nothing without a character or a target.
std::optional<std::string> GetFacingToTarget(Engine& e, rt::Node* character,
                                             const SceneItem* target);
std::optional<std::string> GetFacingToTarget(Engine& e, rt::Node* character, rt::Node* target);

// Per-frame steps.
void CheckDragHover(Engine& e);
void ProcessDialogs(Engine& e);
void ProcessTips(Engine& e);
void RefreshCharacterHeads(Engine& e);

}  // namespace eng
