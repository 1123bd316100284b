// Path search: drawn rooms with the route a character must take, and the fast search held
// to the literal one (path_finder_reference.h) on drawn and on seeded random grids.
#include "scene/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/scene/path_finder_reference.h"

namespace eng {
namespace {

using Path = std::optional<std::vector<Cell>>;

std::string Text(const Path& path) {
  if (!path) return "no path";
  std::ostringstream out;
  for (const Cell& c : *path) out << "(" << c.Row << "," << c.Col << ")";
  return out.str();
}

// A drawn room. '.' walkable, '#' blocked, 'o' walkable and on the expected route, 'S' the
// start, 's' a start on a blocked cell, 'E' the end, 'e' an end on a blocked cell, 'X' start
// and end on one walkable cell.
struct Room {
  Grid Ground;
  Cell Start, End;
  std::set<std::pair<int, int>> Route;  // every cell the path must cover, start and end too
};

Room Draw(const std::vector<std::string>& picture) {
  Room room;
  room.Ground.Reset(static_cast<int>(picture.size()),
                    picture.empty() ? 0 : static_cast<int>(picture[0].size()));
  for (int r = 0; r < room.Ground.Rows; ++r) {
    for (int c = 0; c < room.Ground.Cols; ++c) {
      const char ch = picture[r][c];
      room.Ground.Set(r, c, ch != '#' && ch != 's' && ch != 'e');
      if (ch == 'S' || ch == 's' || ch == 'X') room.Start = {r, c};
      if (ch == 'E' || ch == 'e' || ch == 'X') room.End = {r, c};
      if (ch == 'S' || ch == 's' || ch == 'E' || ch == 'X' || ch == 'o') room.Route.insert({r, c});
    }
  }
  return room;
}

// The route drawn in the room, walked from the end to the start one neighbour at a time.
void ExpectDrawnRoute(const Room& room, const std::vector<Cell>& path) {
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), room.End);
  EXPECT_EQ(path.back(), room.Start);
  std::set<std::pair<int, int>> covered;
  for (size_t i = 0; i < path.size(); ++i) {
    EXPECT_TRUE(covered.insert({path[i].Row, path[i].Col}).second) << "cell twice: " << i;
    if (i > 0) {
      EXPECT_LE(std::abs(path[i].Row - path[i - 1].Row), 1) << i;
      EXPECT_LE(std::abs(path[i].Col - path[i - 1].Col), 1) << i;
    }
  }
  EXPECT_EQ(covered, room.Route);
}

struct Case {
  const char* Name;
  std::vector<std::string> Picture;
  bool Reachable;
  std::optional<Cell> Start = std::nullopt, End = std::nullopt;  // in place of the drawn ones
};

const std::vector<Case> kDrawnCases = {
    // Routes.
    {"straight along a row", {".......", "SooooE.", "......."}, true},
    {"equal totals: the cell opened first wins", {".o.", "S#E", "..."}, true},
    {"an equal cost does not change the parent", {".o..", "E#oS"}, true},
    {"a shorter route keeps the cell's place in the opening order",
     {".#.ooooo.", ".Eo#...#o", "..#.#..#S", "........."},
     true},
    {"diagonal step between two blocked cells", {"#E", "S#"}, true},
    {"diagonal gap is the only way through a wall", {"S.#.", ".o#.", ".#oE"}, true},
    {"a corridor cuts its corners", {"Soooo.#", "#####o#", "Eoooo.#"}, true},
    {"a start on a blocked cell walks off it", {"soE"}, true},
    {"a blocked start between two regions steps into the one with the end",
     {"E#..", "o#s#", "#o##"},
     true},
    {"start = end", {"...", ".X."}, true},
    {"start = end on a one-cell grid", {"X"}, true},
    // No path.
    {"end walled in", {"S......", "...###.", "...#E#.", "...###."}, false},
    {"end on a blocked cell", {"S.e"}, false},
    {"start boxed in", {".....", ".###.", ".#s#.", ".###.", "...E."}, false},
    {"start = end on a blocked cell", {"...", ".#."}, false, Cell{1, 1}, Cell{1, 1}},
    {"end above the grid", {"S.."}, false, std::nullopt, Cell{-1, 1}},
    {"end right of the grid", {"S.."}, false, std::nullopt, Cell{0, 3}},
    {"end below the grid", {"S.."}, false, std::nullopt, Cell{1, 0}},
    {"start left of the grid beside open ground", {"...", "..E"}, false, Cell{1, -1}},
    {"start above the grid beside open ground", {"...", "..E"}, false, Cell{-1, 0}},
    {"start far outside the grid", {"...", "..E"}, false, Cell{-100000, 100000}},
    {"empty grid", {}, false, Cell{0, 0}, Cell{0, 0}},
};

TEST(PathFinderTest, DrawnRooms) {
  PathFinder finder;  // one finder for every case, as the engine keeps one
  for (const Case& c : kDrawnCases) {
    SCOPED_TRACE(c.Name);
    Room room = Draw(c.Picture);
    if (c.Start) room.Start = *c.Start;
    if (c.End) room.End = *c.End;

    const Path expected = reference::FindPath(room.Ground, room.Start.Row, room.Start.Col,
                                              room.End.Row, room.End.Col);
    ASSERT_EQ(expected.has_value(), c.Reachable) << Text(expected);
    if (expected) ExpectDrawnRoute(room, *expected);

    const Path fast = finder.FindPath(room.Ground, room.Start, room.End);
    EXPECT_TRUE(fast == expected) << Text(fast) << " vs " << Text(expected);
    const Path once =
        FindPath(room.Ground, room.Start.Row, room.Start.Col, room.End.Row, room.End.Col);
    EXPECT_TRUE(once == expected) << Text(once) << " vs " << Text(expected);
    std::vector<Cell> into = {{7, 7}};  // stale content must not survive
    EXPECT_EQ(finder.FindPath(room.Ground, room.Start, room.End, into), c.Reachable);
    EXPECT_TRUE(into == expected.value_or(std::vector<Cell>{}))
        << Text(into) << " vs " << Text(expected);
  }
}

// Platform-independent draws, so a failing grid number names the same grid everywhere.
struct Draws {
  uint64_t State;
  uint32_t Next() {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(State >> 33);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// Open ground with scattered blocked cells, blocked rectangles (item bases, furniture) and
// walls with a gap, in random mixes, so both long detours and open fields occur.
Grid RandomGround(Draws& draws) {
  Grid g;
  const bool large = draws.Below(4) == 0;
  g.Reset(1 + draws.Below(large ? 60 : 16), 1 + draws.Below(large ? 160 : 40));
  const int noise = draws.Below(3) == 0 ? 0 : draws.Below(55);
  for (int r = 0; r < g.Rows; ++r) {
    for (int c = 0; c < g.Cols; ++c) g.Set(r, c, draws.Below(100) >= noise);
  }
  for (int k = draws.Below(8); k > 0; --k) {
    const int top = draws.Below(g.Rows), left = draws.Below(g.Cols);
    const int height = 1 + draws.Below(std::max(1, g.Rows / 3));
    const int width = 1 + draws.Below(std::max(1, g.Cols / 3));
    for (int r = top; r < top + height; ++r) {
      for (int c = left; c < left + width; ++c) g.Set(r, c, false);
    }
  }
  for (int k = draws.Below(4); k > 0; --k) {
    if (draws.Below(2) == 0) {
      const int r = draws.Below(g.Rows), gap = draws.Below(g.Cols);
      for (int c = 0; c < g.Cols; ++c) g.Set(r, c, c == gap);
    } else {
      const int c = draws.Below(g.Cols), gap = draws.Below(g.Rows);
      for (int r = 0; r < g.Rows; ++r) g.Set(r, c, r == gap);
    }
  }
  return g;
}

// Mostly inside the grid, sometimes just outside it.
Cell RandomCell(Draws& draws, const Grid& g) {
  if (draws.Below(20) == 0) return {draws.Below(g.Rows + 2) - 1, draws.Below(g.Cols + 2) - 1};
  return {draws.Below(g.Rows), draws.Below(g.Cols)};
}

TEST(PathFinderTest, MatchesTheReferenceOnSeededRandomGrids) {
  PathFinder finder;  // reused across grids of every size: stale nodes must never leak in
  Draws draws{20240611};
  int found = 0;
  for (int i = 0; i < 3000; ++i) {
    Grid g = RandomGround(draws);
    for (int query = 0; query < 3; ++query) {
      const Cell start = RandomCell(draws, g);
      Cell end = draws.Below(8) == 0 ? start : RandomCell(draws, g);
      if (draws.Below(4) != 0) g.Set(end.Row, end.Col, true);  // mostly a walkable target
      const Path expected = reference::FindPath(g, start.Row, start.Col, end.Row, end.Col);
      const Path fast = finder.FindPath(g, start, end);
      ASSERT_TRUE(fast == expected)
          << "grid " << i << " query " << query << ": " << Text(fast) << " vs " << Text(expected);
      found += expected.has_value();
    }
  }
  // The mix must keep exercising both outcomes.
  EXPECT_GT(found, 3000);
  EXPECT_LT(found, 8000);
}

// The regions' answer is the full search's, on grids split into many regions (scattered
// blocks, walls with and without their gap, diagonal-only contacts), for starts on walkable
// and on blocked cells, and still after the grid changes under the same finder: cells
// toggled, walls closed and opened again between the questions.
TEST(PathFinderTest, RegionsAnswerAsTheFullSearchDoes) {
  PathFinder finder;
  Draws draws{20270101};
  int reachable = 0, unreachable = 0;
  for (int i = 0; i < 1500; ++i) {
    Grid g = RandomGround(draws);
    // Checkered patches, where cells meet only at their corners.
    for (int k = draws.Below(3); k > 0; --k) {
      const int top = draws.Below(g.Rows), left = draws.Below(g.Cols);
      for (int r = top; r < std::min(g.Rows, top + 6); ++r)
        for (int c = left; c < std::min(g.Cols, left + 12); ++c) g.Set(r, c, (r + c) % 2 == 0);
    }
    for (int query = 0; query < 8; ++query) {
      switch (draws.Below(4)) {
        case 0:  // a cell toggled
          if (g.Rows > 0 && g.Cols > 0) {
            const Cell c = RandomCell(draws, g);
            g.Set(c.Row, c.Col, !g.Walkable(c.Row, c.Col));
          }
          break;
        case 1: {  // a wall across, open or closed
          const int r = draws.Below(g.Rows), gap = draws.Below(2) ? draws.Below(g.Cols) : -1;
          for (int c = 0; c < g.Cols; ++c) g.Set(r, c, c == gap);
          break;
        }
        default:
          break;
      }
      const Cell start = RandomCell(draws, g);
      const Cell end = RandomCell(draws, g);
      if (draws.Below(3) != 0) g.Set(end.Row, end.Col, true);
      const bool expected =
          reference::FindPath(g, start.Row, start.Col, end.Row, end.Col).has_value();
      ASSERT_EQ(finder.Reaches(g, start, end), expected)
          << "grid " << i << " query " << query << ": start " << start.Row << "," << start.Col
          << " end " << end.Row << "," << end.Col;
      (expected ? reachable : unreachable)++;
    }
  }
  // Both answers must keep coming up.
  EXPECT_GT(reachable, 2000);
  EXPECT_GT(unreachable, 2000);
}

// One-row corridors `cols` long, each wall open at alternate ends, from (0, 0) into an open
// field of ten rows: every corridor adds about 2000 to the cost.
Grid LongSerpentine(int corridors, int cols) {
  Grid g;
  g.Reset(corridors * 2 + 10, cols);
  for (int r = 0; r < g.Rows; ++r) {
    for (int c = 0; c < cols; ++c) g.Set(r, c, true);
  }
  for (int k = 0; k < corridors; ++k) {
    for (int c = 0; c < cols; ++c) g.Set(2 * k + 1, c, c == (k % 2 == 0 ? cols - 1 : 0));
  }
  return g;
}

int PathCost(const std::vector<Cell>& path) {
  int cost = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    const Cell a = path[i - 1], b = path[i];
    cost += (a.Row == b.Row || a.Col == b.Col) ? 10 : 14;
  }
  return cost;
}

// A serpentine so long that every total is past the search's "infinity" of 999999 when it
// opens into a field: from then on the earliest opened cell is taken, not the cheapest.
TEST(PathFinderTest, PastTheSearchLimitTheEarliestOpenedCellIsTaken) {
  const int cols = 200;
  const Grid g = LongSerpentine(520, cols);
  const Cell start{0, 0}, end{g.Rows - 1, cols / 2};

  const Path expected = reference::FindPath(g, start.Row, start.Col, end.Row, end.Col);
  ASSERT_TRUE(expected);
  EXPECT_GT(PathCost(*expected), 999999);

  PathFinder finder;
  const Path fast = finder.FindPath(g, start, end);
  EXPECT_TRUE(fast == expected) << "fast path of " << (fast ? fast->size() : 0) << " cells vs "
                                << expected->size();
}

// Serpentines whose totals cross the search's "infinity" near the field: while some open
// cells are within it and others past it, only those within count, and a shorter route can
// bring a cell back within it.
TEST(PathFinderTest, AcrossTheSearchLimitOnlyTotalsWithinItCount) {
  const int cols = 200;
  PathFinder finder;  // one finder: the buckets grown by one search serve the next
  int below = 0, above = 0;
  for (const int corridors : {498, 499, 500, 501}) {
    const Grid g = LongSerpentine(corridors, cols);
    for (const Cell end : {Cell{g.Rows - 1, cols / 2}, Cell{g.Rows - 4, cols - 1}}) {
      SCOPED_TRACE(::testing::Message()
                   << corridors << " corridors, end " << end.Row << "," << end.Col);
      const Path expected = reference::FindPath(g, 0, 0, end.Row, end.Col);
      ASSERT_TRUE(expected);
      (PathCost(*expected) > 999999 ? above : below)++;
      const Path fast = finder.FindPath(g, {0, 0}, end);
      EXPECT_TRUE(fast == expected)
          << "fast path of " << (fast ? fast->size() : 0) << " cells vs " << expected->size();
    }
  }
  // The table must keep straddling the limit.
  EXPECT_GT(below, 0);
  EXPECT_GT(above, 0);
}

}  // namespace
}  // namespace eng
