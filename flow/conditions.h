// The condition language of decision tasks, and the small value functions beside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace eng {

struct Engine;
struct Task;
struct ConditionBranch;

// True when every ";"-separated atom of the condition holds for the decision task `t`
// (an empty atom and an unknown key hold). `branch` gives the optional fields of some
// atoms. Set `*stop` when an atom stopped the engine or the flows: the decision then
// neither launches nor goes on.
bool CheckConditionText(Engine& e, Task& t, std::string_view condition,
                        const ConditionBranch* branch = nullptr, bool* stop = nullptr);

using rt::TextToNumber;

// Compares two values the way "DYNVAR" does: "=" and "==" loosely, ">", "<", ">=", "<="
// and "!=" as numbers; unset values are missing. Any other operator is false.
bool CompareValues(const std::optional<std::string>& left, std::string_view op,
                   const std::optional<std::string>& right);

// Every occurrence of `find`, left to right and without overlaps, replaced; an empty
// `find` puts the replacement between every two characters.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);

// The keyed lookup table: keys a + "|" + b + "|" + c with numbers; -1 when missing.
void AddTableValue(Engine& e, std::string_view a, std::string_view b, std::string_view c,
                   double value);
double GetTableValue(const Engine& e, std::string_view a, std::string_view b, std::string_view c);

}  // namespace eng
