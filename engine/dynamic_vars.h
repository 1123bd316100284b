// Dynamic variables and text references: named text values shared by rooms, tasks and
// clips, the references to them inside evaluated texts, and the path resolver `eval`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/node.h"
#include "runtime/value.h"

namespace eng {

struct Engine;
struct Task;

// Sets a variable (its name evaluated first); the value is stored as its text form.
void SetDynamicVar(Engine& e, const rt::Value& name, const rt::Value& value);
// The 1-based index of the variable with exactly that name.
std::optional<int> FindDynamicVar(const Engine& e, std::string_view name);
// A variable's value; the pseudo-variables "DRAGGED_ITEM" and `TARGET` answer first.
// A missing variable is unset, after a warning when `warn`.
std::optional<std::string> GetDynamicVar(Engine& e, std::string_view name, Task* task = nullptr,
                                         bool warn = true);

// Evaluates the references of a text: a whole "<NAME>", inline "<NAME>" pieces, "*NAME"
// and "Main.Root." paths; anything that is not a text comes back unchanged.
rt::Value EvalText(Engine& e, const rt::Value& text, Task* task = nullptr);

// "a.b" -> "a/b".
std::string DotsToSlashes(std::string_view text);

// What a path names: a node or a property's value, or an operation that a node offers.
struct EvalResult {
  rt::Value Value;            // the node or value; empty for an operation or nothing
  rt::Node* Owner = nullptr;  // with `Operation`: the node that offers it
  std::string Operation;
  bool IsOperation() const { return Owner != nullptr; }
  bool Found() const { return IsOperation() || !Value.IsEmpty(); }
};

// Resolves a clip path ("_root/…", "Main.Root.…", or relative to `base`, else the root)
// through children, properties and registered operations only; a path that leads nowhere
// is tried once more from the current scene's clip.
EvalResult eval(Engine& e, rt::Node* base, const rt::Value& path);

}  // namespace eng
