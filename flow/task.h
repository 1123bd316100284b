// A step of a flow: one record class serves every task type; each type reads its fields.
// The fields here are those the engine core reads so far; the task interpreter adds the
// rest of the record.
#pragma once

#include <string>

#include "runtime/value.h"

namespace eng {

struct Engine;
struct Friend;
struct GameScene;

struct Task : rt::Object {
  Task(std::string id, std::string type, std::string subType, rt::Value val, Friend* flow)
      : ID(std::move(id)),
        Type(std::move(type)),
        SubType(std::move(subType)),
        Flow(flow),
        val(std::move(val)) {}

  // Identity and links.
  int Index = 0;
  std::string ID;
  std::string Type;
  std::string SubType;
  Friend* Flow = nullptr;
  int State = 0;  // 0 waiting, 1 running, 2 refresh due, 3 finished, 4 end frames, 10, 20
  rt::Value val;  // the parameter

  // Event checks: adding `EnableAction` arms the check, `DisableAction` disarms it.
  std::string EnableAction;
  std::string DisableAction;
  GameScene* ParentScene = nullptr;
  bool Waiting = false;
  bool HasEnableAction = false;
  bool HasDisableAction = false;

  // Ends the task. The placeholder task `NullTask` ignores it, so clips that hold no task
  // of their own can always call it.
  void Finish(Engine& e, bool interrupted = false);
};

}  // namespace eng
