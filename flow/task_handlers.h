// The handlers that `Task::Perform` dispatches to, one per task type, grouped by the file
// that holds them. Each starts its task's work and leaves the task running, finished or
// stepped every frame; the dispatch table (flow/dispatch.cpp) names every type.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct Engine;
struct SceneItem;
struct Task;

// flow/walk_task.cpp
void PerformWalk(Engine& e, Task& t);
// The walk's own steps when it finishes: the face-to-face turn and the walker's base.
void FinishWalk(Engine& e, Task& t);

// flow/text_tasks.cpp: talk, balloon, screen and menu tasks.
void PerformTalk(Engine& e, Task& t);
void PerformPanel(Engine& e, Task& t);
void PerformScreen(Engine& e, Task& t);
void PerformMenuScene(Engine& e, Task& t);
void PerformMenuInv(Engine& e, Task& t);
void PerformXFilesText(Engine& e, Task& t);
// flow/text_steps.cpp: their per-frame steps, the screen's time-out and the typewriter.
void ProcessScreen(Engine& e, Task& t);
void ProcessXFilesText(Engine& e, Task& t);

// flow/scene_task.cpp
void PerformScene(Engine& e, Task& t);

// flow/character_tasks.cpp
void PerformCharacter(Engine& e, Task& t);
void PerformInventory(Engine& e, Task& t);

// flow/logic_tasks.cpp: variables, actions, functions and the restriction.
void PerformVariable(Engine& e, Task& t);
void PerformVisibility(Engine& e, Task& t);
void PerformProximity(Engine& e, Task& t);
void PerformCharacterPosition(Engine& e, Task& t);
void PerformDisableEvents(Engine& e, Task& t);
void PerformEnableEvents(Engine& e, Task& t);
void PerformDummy(Engine& e, Task& t);
void PerformAction(Engine& e, Task& t);
void PerformFunction(Engine& e, Task& t);
void PerformFreeze(Engine& e, Task& t);
void PerformItemRestriction(Engine& e, Task& t);
void PerformDisfraz(Engine& e, Task& t);
void PerformLuncher(Engine& e, Task& t);

// flow/sound_task.cpp
void PerformSound(Engine& e, Task& t);
// The `SYNC` watchdog, once per pass while the task runs.
void CheckSoundStalled(Engine& e, Task& t);
// The game pause holds a playing sound task's sound at its position; the resume plays it on.
void PauseSound(Engine& e, Task& t);
void ResumeSound(Engine& e, Task& t);

// flow/app_tasks.cpp: advert, share, test and score tasks.
void PerformRequestAd(Engine& e, Task& t);
void PerformShowAd(Engine& e, Task& t);
void PerformFacebookShare(Engine& e, Task& t);
void PerformTestMode(Engine& e, Task& t);
void PerformScoreTimer(Engine& e, Task& t);
void PerformPool(Engine& e, Task& t);
void PerformData(Engine& e, Task& t);

// flow/move_task.cpp
void PerformMove(Engine& e, Task& t);
// The per-frame step of a task in state 10 (and of a playing item segment).
void Process(Engine& e, Task& t);

// flow/clip_tasks.cpp
void PerformMovieItem(Engine& e, Task& t);
void PerformMovie(Engine& e, Task& t);
void PerformFlow(Engine& e, Task& t);
// Find the clips of an `ITEM` / `MOVIE` task again; false when they are gone (a late look-up
// without finishing keeps the clip the task last had).
bool ResolveItemMovie(Engine& e, Task& t, bool finishIfMissing);
bool ResolveMovie(Engine& e, Task& t, bool finishIfMissing);
// Their per-frame steps: the alpha and size tweens and a playing item segment.
void ProcessAlpha(Engine& e, Task& t);
void ProcessResize(Engine& e, Task& t);
void ProcessGotoAndPlay(Engine& e, Task& t);
// Once per pass for a running clip task that waits for a segment end: finishes it when its
// clip can no longer reach one (stopped, gone, or taken over by another task).
void CheckSegmentStalled(Engine& e, Task& t);

// flow/conditions.cpp
void PerformConditional(Engine& e, Task& t);

// flow/small_tasks.cpp: zoom, watch and other small tasks.
void PerformZoom(Engine& e, Task& t);
void PerformWatch(Engine& e, Task& t);
void PerformWaitForAction(Engine& e, Task& t);
void PerformSortRule(Engine& e, Task& t);
void PerformFrameRate(Engine& e, Task& t);
void PerformLinkYoutube(Engine& e, Task& t);
void ProcessZoom(Engine& e, Task& t);
void ProcessWaitForAction(Engine& e, Task& t);

// flow/event_checks.cpp
void PerformCheckTask(Engine& e, Task& t, bool tickOnly);
void PerformCheckTaskEnable(Engine& e, Task& t);

// flow/flow_tasks.cpp: delay, free-flow, map and flow-change tasks.
void PerformDelay(Engine& e, Task& t);
void PerformFreeFlow(Engine& e, Task& t);
void PerformFinishMainFlow(Engine& e, Task& t);
void PerformChangeFlow(Engine& e, Task& t);
void PerformMap(Engine& e, Task& t);
// The item subtypes `CHANGE_INFO` and `CHANGE_GRAPH`, called by the item task.
void PerformChangeInfo(Engine& e, Task& t);

// flow/input_tasks.cpp: mouse state, orientation, drag, align, expression and mask.
void PerformMouseState(Engine& e, Task& t);
void PerformOrientation(Engine& e, Task& t);
void PerformFinishGame(Engine& e, Task& t);
void PerformStartDrag(Engine& e, Task& t);
void PerformAlign(Engine& e, Task& t);
void PerformExpresion(Engine& e, Task& t);
void PerformMask(Engine& e, Task& t);
// Puts a character's head on an expression label (none given: the task's own).
void ApplyExpression(Engine& e, Task& t, const std::optional<std::string>& expression = {},
                     bool remember = false, SceneItem* item = nullptr);

}  // namespace eng
