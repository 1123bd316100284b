// A flow: the named list of tasks that an item runs for one trigger, and the link record
// under which a trigger item finds the flows it starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/node.h"
#include "runtime/value.h"

namespace eng {

struct Engine;
struct SceneItem;
struct Task;

struct Friend : rt::Object {
  // The two captions are accepted and ignored; the first caption entries start empty.
  explicit Friend(std::string name, std::string_view message = {}, std::string_view message2 = {})
      : Name(std::move(name)) {
    (void)message;
    (void)message2;
  }

  int Index = 0;                 // 1-based in the engine's `Friends`; saves refer to it
  Task* StartTask = nullptr;     // the task created with parent `START`
  Task* StartInvTask = nullptr;  // the task created with parent `START_INV`
  std::string Name;              // the trigger, upper-cased
  bool ShowMessage = true;       // its hover caption may show over a scene target
  bool ShowMessage2 = true;      // ... over an inventory target
  SceneItem* Item = nullptr;     // the owner
  int nTasks = 0;
  std::optional<bool> BlockAllInput;  // no room sets it
  bool NoFriendHandle = false;
  bool SkipIntro = false;
  bool AllowReverse = true;
  SceneItem* TargetItem = nullptr;
  Task* EventTask = nullptr;      // the last `CHECKTASK` created in this flow
  rt::Node* DragMovie = nullptr;  // the inventory box clip of the drop that started it
  SceneItem* DragItem = nullptr;
  int nMessages = 1;
  int FinishedTasks = 0;
  int PassedFrames = 0;
  bool LastWalkTask = false;
  bool FreeFlow = false;
  int State = 0;             // 0 idle, 1 running
  int conFinalizado = 2;     // idle passes; the flow ends when it reaches 2
  std::vector<Task*> Tasks;  // 0-based, creation order
  // 1-based by language index; a caption given as nothing stays unset, apart from empty.
  std::vector<std::optional<std::string>> Messages{std::nullopt, ""};
  std::vector<std::optional<std::string>> Messages2{std::nullopt, ""};  // parallel to `Messages`

  // True when a task has that type and, when a subtype is given, that subtype.
  bool HasTask(std::string_view type, std::optional<std::string_view> subType = {}) const;
  // The first task of the flow with exactly that ID, or null.
  Task* FindTask(std::string_view id) const;
  // The captions in the current language, else the first entry.
  std::string_view Message(const Engine& e) const;
  std::string_view Message2(const Engine& e) const;
  // Performs the flow's task of that ID; an ID it does not hold does nothing.
  void LaunchTask(Engine& e, std::string_view id);
  // Stops (or plays on) the clips that the flow's running clip tasks are playing.
  void PauseAnimations(Engine& e, bool pause);
  // Resolves every task's parents once, at start-up: -2 when a parent may not be one
  // (the engine has then been stopped), else 0.
  int LinkTasks(Engine& e);
};

// One trigger relation, stored on the trigger item for the inventory's drag code.
struct FriendLink : rt::Object {
  FriendLink(SceneItem* target, SceneItem* drag, eng::Friend* flow)
      : TargetItem(target), DragItem(drag), Friend(flow) {}

  SceneItem* TargetItem = nullptr;  // the owner of the linked flow
  SceneItem* DragItem = nullptr;    // the trigger item, which holds the link
  eng::Friend* Friend = nullptr;
  bool SkipIntro = false;  // not used
};

// The three start-up passes over an item's flows (load stages 10 to 12). The last returns
// -2 after a fatal authoring error that has already stopped the engine, else 0.
void PrepareFriends(Engine& e, SceneItem& item);
void InitFriends(Engine& e, SceneItem& item);
int InitFriendTasks(Engine& e, SceneItem& item);

// Appends a link to the trigger item's `FriendLinks`.
void AddFriendLink(Engine& e, SceneItem& trigger, SceneItem* target, Friend* flow);

}  // namespace eng
