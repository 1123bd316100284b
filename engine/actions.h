// Actions, the game's named global flags, and the list of characters that are walking.
#pragma once

#include <string_view>

namespace eng {

struct Engine;
struct MovieCharacter;

// Sets a flag, unless an event check takes it as its enable or disable action; either
// way the visible disguises follow.
void AddAction(Engine& e, std::string_view name);
void RemoveAction(Engine& e, std::string_view name);
// True when the name is not empty and set (compared exactly).
bool HasAction(const Engine& e, std::string_view name);

void AddWalkingMovieCharacter(Engine& e, MovieCharacter& character);
// The tag names the caller for debugging and changes nothing.
void RemoveWalkingMovieCharacter(Engine& e, MovieCharacter& character, std::string_view tag = {});
// Re-applies the disguises of the disguised characters visible in the current scene.
void ReapplyCharacterDisguises(Engine& e);

}  // namespace eng
