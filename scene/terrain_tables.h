// The baked walk-grid and item-base tables: their codecs and line formats, and the query of
// the design-time export that sends them to the development web server. Pure functions of
// their arguments; nothing here touches engine state or logs.
//
// A toggle list holds 1-based cell ordinals (row by row) and ends with -1. Reading the cells
// in ordinal order, the state starts blocked and flips at each listed ordinal, so pairs a, b
// mean cells a .. b - 1 are walkable and an odd count leaves the tail walkable.
//
// A base-cell text is runs "row;col;count" joined by "|"; the cells of a run lie in one row
// at consecutive columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scene/grid.h"

namespace eng {

// ---------------------------------------------------------------- toggle lists

// The ordinal of every cell whose state differs from the state so far (starting blocked),
// then -1.
std::vector<int> EncodeToggles(const Grid& grid);

// Sets the cells that the list makes walkable; never clears a cell. Only the entry at the
// cursor is compared, so an ordinal not above the one before it, or beyond the last cell,
// is never reached: the rest of the list is ignored and the state in force runs to the end.
void DecodeToggles(const std::vector<int>& toggles, Grid& grid);

// ---------------------------------------------------------------- table keys

// Scene keys and item IDs of table lines sit between single quotes with no escapes, so a
// key must be non-empty and hold no quote, backslash or control byte.
bool IsTableKey(std::string_view key);

// ---------------------------------------------------------------- AddTerrainMap lines

// "AddTerrainMap('KEY',[a,b,...,-1],[...,-1]);". The lists may be given with or without
// their -1: entries up to the first -1 are written, each followed by a comma, then -1.
std::string FormatTerrainLine(const std::string& sceneKey, const std::vector<int>& walk,
                              const std::vector<int>& terrain);

struct TerrainLine {
  bool Ok = false;
  std::string SceneKey;
  std::vector<int> Walk, Terrain;  // each ends with -1, as the engine stores them
  std::string Error;               // what is wrong and at which column, when not Ok
};

// Accepts exactly what FormatTerrainLine writes (optionally followed by one LF or CR LF):
// no blanks, ordinals positive, strictly increasing and within int.
TerrainLine ParseTerrainLine(std::string_view line);

// ---------------------------------------------------------------- item-base cells

// Runs of the cells in the order given; "" for no cells.
std::string ZipBaseCache(const std::vector<Cell>& cells);

// A decode never grows past this many cells: a corrupt count must not exhaust memory. No
// room's grid comes near it.
inline constexpr size_t kMaxBaseCacheCells = size_t{1} << 20;

struct BaseCache {
  std::vector<Cell> Cells;          // the cells of the good runs, in text order
  std::vector<std::string> Errors;  // one text per skipped run, naming it
};

// Each run is exactly three non-negative decimal integers joined by ";" (a count of 0 or 1
// gives the one cell). A malformed run is skipped and reported; the good runs are kept.
// "" gives no cells and no errors (the caller keeps the cells it had).
BaseCache UnzipBaseCache(std::string_view text);

// Drops the cells outside the grid; returns how many were dropped.
size_t KeepCellsInGrid(std::vector<Cell>& cells, const Grid& grid);

// ---------------------------------------------------------------- AddItemBaseCache lines

// "AddItemBaseCache('ID','RUNS');" and CR LF.
std::string FormatItemBaseLine(const std::string& id, const std::string& runs);

// What the export writes for a scene without cached bases, in place of item-base lines.
inline constexpr std::string_view kNoItemBaseLines = ";\r\n";

struct ItemBaseLine {
  bool Ok = false;
  std::string Id;
  std::string Runs;   // as written; UnzipBaseCache reads it run by run
  std::string Error;  // when not Ok
};

// Accepts exactly what FormatItemBaseLine writes, with its CR LF, a bare LF or none. The runs
// text is only checked for what would end the quotes; bad runs are UnzipBaseCache's to report,
// so one bad run does not lose the item's other runs.
ItemBaseLine ParseItemBaseLine(std::string_view line);

// ---------------------------------------------------------------- the export request

inline constexpr std::string_view kExportPath = "save_terrain_data.php";
inline constexpr std::string_view kExportSuccess = "SUCCESS";

std::string TerrainFileName(const std::string& sceneKey);   // KEY + "_terrain.txt"
std::string ItemBaseFileName(const std::string& sceneKey);  // KEY + "_item_base.txt"

// UTF-8 bytes percent-encoded, all but A-Z a-z 0-9 - . _ ~ (upper-case hex digits).
std::string PercentEncode(std::string_view value);

// "game=...&file=...&data=...&time=..." with every value percent-encoded; an unset game is
// passed as "".
std::string ExportQuery(const std::string& game, const std::string& file, const std::string& data,
                        int64_t timeMs);

}  // namespace eng
