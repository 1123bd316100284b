// A flow of a test's own on an object of the clip fixture game, its tasks chained one after
// the other: the first starts the flow, each later one waits for the last.
#pragma once

#include <string>
#include <string_view>

#include "engine/engine.h"
#include "flow/friend.h"
#include "flow/room_api.h"
#include "flow/task.h"

namespace clips {

struct Chain {
  eng::Engine& E;
  eng::Friend* F;
  std::string Last = "START";
  int Count = 0;
  eng::Task* Add(std::string_view type, std::string_view sub, const rt::Value& param = "") {
    const std::string id = "X" + std::to_string(++Count);
    eng::Task* t = eng::AddTask(E, F, id, type, sub, param, Last);
    Last = id;
    return t;
  }
  eng::Task* Item(std::string_view sub, const std::string& id, const std::string& label = {},
                  bool wait = true) {
    eng::Task* t = Add("ITEM", sub);
    t->ItemName = id;
    t->Label = label;
    t->EditClip().WaitMode = wait ? "WAIT" : "NO_WAIT";
    return t;
  }
  eng::Task* Visible(const std::string& id, bool shown) {
    eng::Task* t = Item("VISIBLE", id);
    t->EditClip().VisibleValue = shown ? "true" : "false";
    return t;
  }
  eng::Task* SetVariable(const std::string& name, const std::string& value) {
    eng::Task* t = Add("VARIABLE", "SET", name);
    t->EditLogic().VarValue = value;
    return t;
  }
};

}  // namespace clips
