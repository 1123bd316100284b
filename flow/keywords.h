// The keyword vocabulary that rooms, the task interpreter, the engine and clips share.
// Each keyword has one name, used by every subsystem.
#pragma once

#include <string_view>

namespace eng::kw {

// Triggers and flow roots.
inline constexpr std::string_view MOUSE = "MOUSE";
inline constexpr std::string_view INVENTORY = "INVENTORY";
inline constexpr std::string_view SCENE_START = "SCENE_START";
inline constexpr std::string_view START = "START";
inline constexpr std::string_view START_INV = "START_INV";
// Item lookups.
inline constexpr std::string_view PLAYER = "PLAYER";
inline constexpr std::string_view TARGET = "TARGET";
inline constexpr std::string_view CURRENT_CHARACTER = "CURRENT_CHARACTER";
inline constexpr std::string_view DRAGGED_ITEM = "DRAGGED_ITEM";
inline constexpr std::string_view CURRENT_SCENE = "CURRENT_SCENE";
// Task types.
inline constexpr std::string_view NULL_TASK = "NULL_TASK";
inline constexpr std::string_view CHECKTASK = "CHECKTASK";
// Sort types.
inline constexpr std::string_view AUTO = "AUTO";

}  // namespace eng::kw
