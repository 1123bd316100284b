// The engine's pick-one controls (the scene verb menu, the inventory option menu, the
// dialogue option rows) and the four small steps that the frame pass runs around them.
#pragma once

#include "runtime/node.h"

namespace eng {

struct Engine;

// Wiring of the controls by the last load stage.
void SetupOptionButton(Engine& e, rt::Node* row, int overFrame, int outFrame, int index = 0);
void SetupMenuOption(Engine& e, rt::Node* option, int overFrame, int outFrame, int index);
void SetupVerbButton(Engine& e, rt::Node* hotSpot);
// The dialogue manager's option rows show frames 3 and 4.
void InitDialogOptionFrames(Engine& e);

// Per-frame steps.
void CheckDragHover(Engine& e);
void ProcessDialogs(Engine& e);
void ProcessTips(Engine& e);
void RefreshCharacterHeads(Engine& e);

}  // namespace eng
