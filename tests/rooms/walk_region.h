// The walkable region of a room's walk grid around a cell, for the tests that hold a
// room's guides, targets and entry points to one region.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "scene/game_scene.h"
#include "scene/grid.h"

namespace rooms::test {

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

}  // namespace rooms::test
