// Restoring a saved game, saving it, and the engine-wide steps around them.
#pragma once

#include <string_view>

namespace eng {

struct Engine;

// Restores the saved game of the player folder; 2 when the saved scenes do not match the
// registered ones, else 0. A failure raised inside reaches the caller.
int LoadGame(Engine& e, std::string_view playerName);
// After a failed load: empties the save slot, stops the engine and returns to the title.
void AbortLoadAndExit(Engine& e);
// Asks every scene to refresh its graph rectangles; -2 at once after a fatal error.
int UpdateGraphRects(Engine& e);

// What `SaveGame` reports.
enum SaveResult {
  kSaved = 0,
  kSaveWriteFailed = 1,     // the slot file could not be written; the previous save stays
  kSaveAuthoringError = 2,  // a room's clip tree cannot be saved; the engine has stopped
};
// Saves the game into the slot of the player folder.
int SaveGame(Engine& e, std::string_view playerName);
// Empties the save slot once the game is won.
void GlobalSaveFinishGame(Engine& e);
// Rewrites the settings file.
void SaveSettings(Engine& e);
// Writes the log buffers to the log file while the log-saving switch is on.
void SaveLog(Engine& e);
// Opens the storage folders once files may be used.
void OpenStorageFolders(Engine& e);

}  // namespace eng
