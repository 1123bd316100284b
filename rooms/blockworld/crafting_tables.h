// The crafting screen's tables: the object of each slot frame, the recipes in the order they
// are tried and the results built once only. They live as data beside the crafting room
// (crafting_tables.txt) and are checked when read, so a bad row is found at start-up, not
// when a player happens to lay that pattern.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace rooms::blockworld {

inline constexpr int kItemCodes = 48;  // slot frames 1 .. 48; 1 is the empty slot
inline constexpr const char* kBlank = "BLANK";

// A recipe as the screen keeps it: "KEY|RESULT|COUNT", the key the nine cell codes row by row
// from the top left, each followed by ";".
struct Recipe {
  std::string Key;
  int Result = 0;
  int Count = 0;
  std::string Text() const {
    return Key + "|" + std::to_string(Result) + "|" + std::to_string(Count);
  }
};

struct UniqueResult {
  std::string Id;
  std::string Action;  // added on the first build; with it a second build is refused
};

struct CraftingTables {
  // 1-based by item code (index 0 unused): the ID of the object that frame shows, or "BLANK".
  std::vector<std::string> ItemIdByFrame;
  std::vector<Recipe> Recipes;
  std::vector<UniqueResult> Uniques;
};

struct TablesRead {
  CraftingTables Tables;
  // One "FATAL ERROR: FILE: line N: ..." per bad row; the tables are empty when any.
  std::vector<std::string> Errors;
  bool Ok() const { return Errors.empty(); }
};

// Reads the tables' text ("frame N ID", "recipe KEY|RESULT|COUNT", "unique ID ACTION" lines,
// "//" comments): nine codes per key, every code and result from 1 to 48, every frame
// named once and in order, each ID ending in its frame's three digits, every unique ID the
// result of some recipe, no two equal keys.
TablesRead ParseCraftingTables(std::string_view text, const std::string& file);
// The same, from a file; an unreadable file is one error.
TablesRead ReadCraftingTables(const std::string& path);

// The nine slot frames, slot 1 first.
using SlotFrames = std::array<int, 9>;

// The grid of the slots, rows and columns from the first: in build mode the pattern moved up
// twice and left twice, each move only over a wholly empty first row or column; in melt mode
// as it lies.
using Grid = std::array<std::array<int, 3>, 3>;
Grid ReadSlots(const SlotFrames& slots, bool build);
// The key a recipe is looked up by: the grid's nine codes, row by row, each followed by ';'.
std::string KeyOf(const Grid& grid);
inline std::string GridKey(const SlotFrames& slots, bool build) {
  return KeyOf(ReadSlots(slots, build));
}
// The position of the first recipe with that key, or -1.
int FindRecipe(const std::vector<Recipe>& recipes, std::string_view key);

}  // namespace rooms::blockworld
