// The flow scheduler: starts flows and runs the main flow, the free flows, the event
// checks and the delayed flow once per frame pass.
//
// Two different things share the name `InitTasks` among room authors: a room script's static
// builder, which declares the room's items, flows and tasks while the world loads (here
// `DeclareRoom`, flow/room_api.h), and the engine's start of one flow (here `StartFlow`).
#pragma once

#include <string_view>

namespace eng {

struct Engine;
struct Friend;
struct GameScene;
struct SceneItem;

// Starts a flow as the main flow, or beside it as a free flow: at its root task, or at
// the task named `startTask` when that is not empty. `target` only names the flow's
// target in the log; callers set the flow's `TargetItem` and `DragItem` themselves.
void StartFlow(Engine& e, Friend* flow, std::string_view startTask = {},
               SceneItem* target = nullptr, bool freeFlow = false);

// One scheduler pass (the frame pass calls it once per frame).
void ProcessFlows(Engine& e);

// Ends a flow (none given: the main flow). With `stopTasks`, its shared displays and
// walks are stopped first (`StopAllTasks`).
void FinishFlow(Engine& e, Friend* flow = nullptr, bool stopTasks = false);
// Stops one flow (none given: every flow): its scene change, screen, balloons, dialogue
// and menus, the walking characters unless `keepWalking`, a drag; then finishes it.
void StopAllTasks(Engine& e, Friend* flow = nullptr, bool keepWalking = false);
// Finishes the main flow and then every free flow, over a list taken first.
void FinishAllFlows(Engine& e);
// Stops every walking character; unless told otherwise, every flow is finished too.
void StopWalking(Engine& e, bool finishFlows = true);
// True when a registered character walks; with `mouseWalkOnly`, for a walk to the pointer.
bool IsAnyCharacterWalking(const Engine& e, bool mouseWalkOnly = false);
// Starts the pending delayed flow as the main flow once its frames have passed.
void LaunchFriendToLunch(Engine& e);

// The free-flow list: appended without a duplicate check, so a flow started again while it
// runs is listed (and stepped) twice; its end removes every entry of its name, or the one
// left over would count its idle passes past the end for ever and the list never empty.
void AddFreeFlow(Engine& e, Friend* flow);
bool IsFreeFlowRunning(const Engine& e, const Friend* flow);
void RemoveFreeFlow(Engine& e, const Friend* flow);

// The scene a character (by clip name) is in, or null.
GameScene* FindCharacterScene(Engine& e, std::string_view clipName);

// The displays that the shared tasks own: the two menus and the dialogue options.
void HideMenuInv(Engine& e);
void HideMenuScene(Engine& e);
void HideDialogOptions(Engine& e);

}  // namespace eng
