// Where the rooms send walkers and place arrivals: the walk guides, the objects' and arrows'
// targets and the entry points of a room must all stand on walkable cells of one region of
// its walk grid, or a walk there would end its flow.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "scene/game_scene.h"
#include "scene/walk_grid.h"

namespace rooms::test {

// A room and the places in it that must share one walkable region.
struct Places {
  const char* Room;
  std::vector<std::string> Clips;  // children of the room clip; the first is the region's seed
};

inline void PrintTo(const Places& p, std::ostream* os) {
  *os << p.Room;
}

// The cells of the room's walk grid reachable from a point, by steps to the eight neighbours.
inline std::vector<uint8_t> Region(const eng::GameScene& scene, eng::Cell from) {
  const eng::Grid& grid = scene.WalkMap;
  std::vector<uint8_t> seen(grid.Cells.size(), 0);
  std::deque<eng::Cell> queue;
  if (!grid.Walkable(from.Row, from.Col)) return seen;
  seen[static_cast<size_t>(from.Row) * grid.Cols + from.Col] = 1;
  queue.push_back(from);
  while (!queue.empty()) {
    eng::Cell c = queue.front();
    queue.pop_front();
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        eng::Cell n{c.Row + dr, c.Col + dc};
        if (!grid.Walkable(n.Row, n.Col)) continue;
        uint8_t& s = seen[static_cast<size_t>(n.Row) * grid.Cols + n.Col];
        if (s) continue;
        s = 1;
        queue.push_back(n);
      }
  }
  return seen;
}

// Each of `clips` (paths below the room clip; the first seeds the region) on a walkable cell
// reachable from the first and, with a `zone` child named, outside that zone's shape.
inline void ExpectOnOneWalkableRegion(const eng::GameScene& scene,
                                      const std::vector<std::string>& clips,
                                      const std::string& zoneName = "") {
  ASSERT_NE(scene.Movie, nullptr);
  ASSERT_GT(scene.WalkMap.Rows, 0);
  rt::Node* zone = zoneName.empty() ? nullptr : scene.Movie->FindPath(zoneName);
  if (!zoneName.empty()) {
    ASSERT_NE(zone, nullptr) << zoneName;
  }
  std::vector<uint8_t> region;
  for (const std::string& path : clips) {
    rt::Node* node = scene.Movie->FindPath(path);
    ASSERT_NE(node, nullptr) << path;
    const rt::Point stage = node->LocalToGlobal({0, 0});
    const rt::Point p = scene.Movie->GlobalToLocal(stage);
    const eng::Cell cell = eng::PointToCell(scene, p.X, p.Y);
    ASSERT_TRUE(scene.WalkMap.Walkable(cell.Row, cell.Col))
        << path << " at " << p.X << ", " << p.Y << " is not on a walkable cell";
    if (region.empty()) region = Region(scene, cell);
    EXPECT_TRUE(region[static_cast<size_t>(cell.Row) * scene.WalkMap.Cols + cell.Col])
        << path << " is cut off from " << clips.front();
    if (zone) {
      EXPECT_FALSE(zone->HitTestPoint(stage.X, stage.Y, true))
          << path << " at " << p.X << ", " << p.Y << " lies in " << zoneName;
    }
  }
}

}  // namespace rooms::test
