// A* path search over a walk grid, from a start cell to an end cell.
//
// Which of several equally good routes a character takes is visible in play, and rooms are
// tuned against those routes, so the search order is fixed, not just the path length:
// - the open cells are kept in the order they were opened; the next cell is the one with the
//   least total (cost + heuristic), and among equal totals the one opened earliest; when no
//   total is below the search's "infinity" (999999) the earliest opened cell is taken;
// - the eight neighbours are visited row by row (row - 1, row, row + 1; column - 1, column,
//   column + 1); a straight step costs 10, a diagonal one 14, and a diagonal step between two
//   blocked cells is allowed;
// - the heuristic is the Manhattan distance to the end times 10 (it may overestimate, so the
//   path is not always the shortest);
// - a shorter route to an open cell changes its cost and parent only; it keeps its place in
//   the opening order.
// The start cell itself need not be walkable (a character standing on a blocked cell can
// still walk off it); the end cell must be.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "scene/grid.h"

namespace eng {

// Owns its node table and heap, so repeated searches allocate nothing once the table has
// grown to the largest grid searched. Not for use from two threads at once.
class PathFinder {
 public:
  // The cells from the end back to the start, both included (one cell when start == end),
  // or nothing when there is no path: the end cell is outside the grid or blocked, the
  // start cell is outside the grid, or the end cannot be reached.
  std::optional<std::vector<Cell>> FindPath(const Grid& grid, Cell start, Cell end);

  // The same search into a caller's vector, reusing its storage. Returns false and leaves
  // the vector empty when there is no path.
  bool FindPath(const Grid& grid, Cell start, Cell end, std::vector<Cell>& path);

 private:
  // Where a cell sits in the opening order, with its coordinates so that expanding it needs
  // no division.
  struct Opened {
    int32_t Index, Row, Col;
  };

  // Starts a search on a grid of `cells` cells: grows the table if needed and moves the
  // stamp on, so nodes of earlier searches read as absent without clearing the table.
  void Begin(size_t cells);
  void Push(uint64_t key);
  void PopRoot();
  void SiftDown(uint64_t key);  // fills the hole at the root

  // The node table, by cell index (row * Cols + col). A cell has a node in this search only
  // when its mark is stamp_ (open) or stamp_ + 1 (closed).
  std::vector<uint32_t> mark_;
  std::vector<int32_t> cost_, heuristic_, parent_;
  std::vector<uint32_t> order_;
  std::vector<Opened> opened_;  // by opening order
  // Min-heap of (total << 32 | order), stale entries left in until they surface. The slots
  // past the last entry hold a key above every real one, so that every slot in use has two
  // readable children.
  std::vector<uint64_t> heap_;
  size_t heapSize_ = 0;
  uint32_t stamp_ = 0;
};

// One-shot search in the engine's argument order, for callers that search rarely.
std::optional<std::vector<Cell>> FindPath(const Grid& grid, int startRow, int startCol, int endRow,
                                          int endCol);

}  // namespace eng
