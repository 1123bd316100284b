// The baked walk-grid and item-base tables that the app ships: the `AddTerrainMap` and
// `AddItemBaseCache` lines that the design-time export wrote, one file each, read by the
// data hooks `LoadTerrainMaps` and `LoadItemBaseCaches` in load stages 5 and 6.
#pragma once

#include <string>
#include <string_view>

namespace eng {
struct Engine;
}

namespace app {

struct Main;

inline constexpr const char* kTerrainMapsFile = "terrain_maps.txt";
inline constexpr const char* kItemBaseCachesFile = "item_base_caches.txt";

// Hands every `AddTerrainMap` line of the text to the engine; a line that does not parse is
// logged with the file name and line number and skipped. The number of lines applied.
int LoadTerrainMapLines(eng::Engine& e, std::string_view text, std::string_view fileName);
// The same for `AddItemBaseCache` lines; the ";" of a scene without cached bases is skipped.
int LoadItemBaseCacheLines(eng::Engine& e, std::string_view text, std::string_view fileName);

// Installs both hooks, reading the two files of the folder when they run. The item bases
// are read only with the baked tables in use (`UseTerrainCache`).
void InstallBakedTables(Main& main, eng::Engine& e, std::string folder);

}  // namespace app
