// What a room script is written with: the declarations of flows, tasks, parents, decision
// branches, menu options and translations. Items come from `AddItem` (engine/registry.h);
// the fields of a task are then set by name on the record `AddTask` returns.
//
// A room script is a class found by name ("SF_" + the camel-cased scene key + "Tasks")
// whose static builder declares the room once while the world loads. Room authors call
// that builder `InitTasks`, the same name as the engine's start of a flow; here the
// builder is `DeclareRoom` and the flow start is `StartFlow` (flow/scheduler.h).
//
// A declaration that is refused (logged) still hands back a record, detached from every
// list, so that the rest of the script can go on writing into it harmlessly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace eng {

struct ConditionBranch;
struct Engine;
struct Friend;
struct MenuOption;
struct PhrasePool;
struct SceneItem;
struct Task;

// The room-side builder of a room script class.
using DeclareRoom = void (*)(Engine& e);
// Registers a room script class under its name; the loader finds and runs it.
void RegisterRoomScript(Engine& e, std::string_view className, DeclareRoom declare);

// A flow of `owner` for a trigger: `MOUSE` and `INVENTORY` stand for the current scene's
// mouse and inventory items; any other trigger is upper-cased. The two captions are
// accepted and ignored.
Friend* AddFriend(Engine& e, SceneItem* owner, std::string_view trigger,
                  std::string_view message = {}, std::string_view message2 = {});

// A task of `flow`, after the alias rewrites of its type. The parent is `START`,
// `START_INV`, the ID of another task of the flow, or "" (started only by name). A double
// root, or a type that has no handler, is an authoring error (`FatalBuildError`).
Task* AddTask(Engine& e, Friend* flow, std::string_view id, std::string_view type,
              std::string_view subType, const rt::Value& param, std::string_view parent);

// Further parents (all must finish) and finish parents (any one releases the task).
void AddParent(Engine& e, Task* task, std::string_view name);
void AddFinishParent(Engine& e, Task* task, std::string_view name);
// A decision branch, tested in the order they are added.
ConditionBranch* AddCondition(Engine& e, Task* task, std::string_view condition,
                              std::string_view target);
// An inventory menu option launching a task of the flow (or `DRAG`).
MenuOption* AddMenuOption(Engine& e, Task* task, std::string_view caption, std::string_view target);

// The next translation of a text, in the language order after Spanish.
void AddMessage(Engine& e, Task* task, std::string text);
void AddMessage(Engine& e, MenuOption* option, std::string text);
void AddMessage(Engine& e, SceneItem* item, std::string text);
// A flow's caption pair (no room gives flows captions).
void AddMessage(Engine& e, Friend* flow, std::optional<std::string> message,
                std::optional<std::string> message2);

// The phrase pool of that name, made when there is none yet (ui/phrases; no room uses it).
PhrasePool* GetPhrasePool(Engine& e, std::string_view name);

// The type and subtype a room wrote, after the alias rewrites.
struct TaskKind {
  std::string Type;
  std::string SubType;
};
TaskKind RewriteTaskType(std::string_view type, std::string_view subType);

}  // namespace eng
