// Variable, action, function and restriction tasks act at once on engine state; this
// header holds the engine lists they work on.
#pragma once

#include <string_view>

namespace eng {

struct Engine;

// Adds or removes every action of a ";" list, in order; "" does nothing.
void AddActions(Engine& e, std::string_view list);
void RemoveActions(Engine& e, std::string_view list);

// The item restriction's allow list of upper-case IDs; an entry with "%" admits every ID
// that begins with the text before it. Removed entries are blanked, never dropped.
void AddAllowedItem(Engine& e, std::string_view id);
void RemoveAllowedItem(Engine& e, std::string_view id);
bool IsInAllowedItems(const Engine& e, std::string_view id);
bool IsAllowedItem(const Engine& e, std::string_view id);

}  // namespace eng
