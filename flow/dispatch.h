// The task type table: every type keyword a room may declare, with its handler.
#pragma once

#include <string_view>

namespace eng {

struct Engine;
struct Task;

using TaskHandler = void (*)(Engine& e, Task& t);

// The handler of a type keyword (after the alias rewrites), or null for a type that is
// in no row of the table.
TaskHandler FindTaskHandler(std::string_view type);
inline bool HasTaskHandler(std::string_view type) {
  return FindTaskHandler(type) != nullptr;
}

}  // namespace eng
