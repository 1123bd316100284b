// Named blocks of custom data saved with the game (the crafting screen keeps one).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace eng {

struct Engine;

struct Data : rt::Object {
  std::string Name;
  std::function<std::string()> Save;             // set by the registering code
  std::function<void(const std::string&)> Load;  // likewise
};

// Appends a slot of that name (no duplicate check); the caller sets `Save` and `Load`.
Data* AddDataElement(Engine& e, std::string name);
// The slot's index in `DataElements`, or unset after a log line.
std::optional<int> FindDataElement(Engine& e, std::string_view name);

}  // namespace eng
