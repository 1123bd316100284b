// The flows and tasks that matter when the game goes on: "Friends.txt" lists the running
// flows and the flows of the scenes' event tasks, "Tasks.txt" their tasks and the event
// tasks, each record after its object's `Index` and "%&%" (an object may come more than
// once). Flows and tasks not listed keep the state the loading stages gave them.
#pragma once

#include <span>

#include "save/record_table.h"

namespace eng {

struct Engine;
struct Friend;
struct Task;

std::span<const RecordField<Friend>> FriendFields();
std::span<const RecordField<Task>> TaskFields();

int SaveFriends(Engine& e);
int SaveTasks(Engine& e);
bool LoadFriends(Engine& e);
bool LoadTasks(Engine& e);

}  // namespace eng
