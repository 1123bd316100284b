// A flow: the named list of tasks that an item runs for one trigger. The fields here are
// those the engine core reads so far; the flows add the rest of the record.
#pragma once

#include <string>
#include <vector>

#include "runtime/value.h"

namespace eng {

struct Engine;
struct SceneItem;
struct Task;

struct Friend : rt::Object {
  explicit Friend(std::string name) : Name(std::move(name)) {}

  int Index = 0;
  std::string Name;
  SceneItem* Item = nullptr;  // the owner
  SceneItem* TargetItem = nullptr;
  SceneItem* DragItem = nullptr;
  int PassedFrames = 0;
  bool FreeFlow = false;
  int State = 0;             // 0 idle, 1 running
  std::vector<Task*> Tasks;  // 0-based
};

// The three start-up passes over an item's flows (load stages 10 to 12). The last returns
// -2 after a fatal authoring error that has already stopped the engine, else 0.
void PrepareFriends(Engine& e, SceneItem& item);
void InitFriends(Engine& e, SceneItem& item);
int InitFriendTasks(Engine& e, SceneItem& item);

}  // namespace eng
