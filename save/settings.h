// The two small stored files beside the save slot: "settings.txt" (language, volume,
// ambient music, sound effects, autosave, reading time) and "game_version.txt" (the major
// version of the build that wrote the slot).
#pragma once

#include <string>
#include <string_view>

namespace eng {

struct Engine;

inline constexpr const char* kSettingsFile = "settings.txt";
inline constexpr const char* kVersionFile = "game_version.txt";

// The settings line of the current settings: six fields joined by ";".
std::string SettingsText(const Engine& e);
// Rewrites "settings.txt"; whether it was written.
bool SaveSettings(Engine& e);
// Once at start-up: the version file, then the settings, which settle the language.
void LoadSettings(Engine& e);

// Writes `Release` to "game_version.txt"; whether it was written.
bool WriteGameVersion(Engine& e);
// `SavedGameVersion` from "game_version.txt": -1 when it is empty or missing.
void ReadGameVersion(Engine& e);

// The offered spelling of a language name ("Spanish", "English" or one of the ";"-joined
// `offered`), matched as a whole name, ignoring letter case unless `exactCase`; "" when the
// name is not offered.
std::string OfferedLanguage(std::string_view name, std::string_view offered, bool exactCase);

// Hides the share panel "mcFacebookShare" and shows the settings button "mcSetupGame".
void ShowSetupButton(Engine& e);

}  // namespace eng
