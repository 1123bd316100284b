// `SaveGame`: the whole game state into the save slot, in one piece, while the game is
// paused. The slot's entries are written in a fixed order by the rows of one table; the
// version file goes first and the slot last, each replaced whole, so a save that stops or
// fails leaves the previous save as it was.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace eng {

struct Engine;

// What `SaveGame` reports.
enum SaveResult {
  kSaved = 0,
  kSaveWriteFailed = 1,     // nothing could be written, or an entry was refused; the previous
                            // save stays
  kSaveAuthoringError = 2,  // a room's clip tree cannot be saved; nothing is written
};

// One row of the slot: the entries it writes (a pattern for rows with one entry per scene,
// data slot or minigame), the writer (a `SaveResult`), and a step that runs just before it.
struct SlotEntryRow {
  const char* Entries;
  std::function<int(Engine&)> Write;
  void (*Before)(Engine&) = nullptr;
};
// The rows in writing order.
std::span<const SlotEntryRow> SlotEntryRows();

// Saves the game into the slot of the player folder of that name.
int SaveGame(Engine& e, std::string_view playerName);
// The same with other rows (for the tests).
int SaveGameWith(Engine& e, std::string_view playerName, std::span<const SlotEntryRow> rows);

}  // namespace eng
