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
#include <memory>
#include <optional>
#include <vector>

#include "scene/grid.h"

namespace eng {

// Owns its tables, so repeated searches allocate nothing once they have grown to the largest
// grid and total searched: a caller that searches often keeps one finder. Not for use from
// two threads at once.
class PathFinder {
 public:
  // The cells from the end back to the start, both included (one cell when start == end),
  // or nothing when there is no path: the end cell is outside the grid or blocked, the
  // start cell is outside the grid, or the end cannot be reached.
  std::optional<std::vector<Cell>> FindPath(const Grid& grid, Cell start, Cell end);

  // The same search into a caller's vector, reusing its storage. Returns false and leaves
  // the vector empty when there is no path.
  bool FindPath(const Grid& grid, Cell start, Cell end, std::vector<Cell>& path);

  // Whether the search would find a path, without searching: the end is walkable and lies in
  // the region of eight-connected walkable cells that the start, or a walkable neighbour of
  // a start on a blocked cell, belongs to. The regions are worked out from the grid as it is
  // now, a row's runs of walkable cells at a time, so a changed grid needs nothing redone.
  bool Reaches(const Grid& grid, Cell start, Cell end);

 private:
  // A cell reached in this search. An open cell whose total is within the search's
  // "infinity" sits in the bucket of its total; a bucket keeps its cells in opening order, so
  // its head is the one to take among equal totals.
  struct Node {
    int32_t Total;       // above the "infinity" (and for the start): in no bucket
    int32_t Parent;      // padded index
    uint32_t Order;      // place in the opening order
    int32_t Prev, Next;  // neighbours in the bucket; a head's Prev may be stale
    int32_t Row, Col;
  };
  struct Bucket {
    int32_t Head, Tail;  // Tail is meaningful only while Head is a cell
  };

  // Starts a search: grows the tables if needed and copies the grid into the costs.
  void Begin(const Grid& grid);
  void GrowBuckets(int32_t bucket);

  // Cells are numbered row by row on the grid with a border of one cell all round:
  // (row + 1) * (Cols + 2) + col + 1.
  // The movement cost from the start, by cell. Blocked cells, the border and closed cells
  // hold a negative cost and cells not reached yet the greatest one, so one comparison with
  // a new cost turns away every neighbour that cannot be opened or improved, with no bounds
  // check. Rebuilt by every search.
  std::vector<int32_t> cost_;
  // By cell; only cells reached in this search have a valid node, so the table is never
  // cleared.
  std::unique_ptr<Node[]> nodes_;
  std::unique_ptr<int32_t[]> opened_;  // cells by opening order
  // Open cells by total (one bucket for each even total; every total is even), with a bit
  // per bucket set while it holds a cell. Empty between searches; grown to the largest
  // total met.
  std::vector<Bucket> buckets_;
  std::vector<uint64_t> filled_;

  // A row's stretch of walkable cells, linked to the stretches it touches into regions.
  struct Run {
    int32_t First, Last;  // columns, both walkable
    int32_t Up;           // union-find parent: a run of the same region, or itself
  };
  int32_t RegionOf(int32_t run);
  // The run holding a walkable cell.
  int32_t RunAt(int row, int col) const;
  std::vector<Run> runs_;
  std::vector<int32_t> rowRuns_;  // the first run of each row, and the count after the last
};

// One-shot search in the engine's argument order, for callers that search rarely.
std::optional<std::vector<Cell>> FindPath(const Grid& grid, int startRow, int startCol, int endRow,
                                          int endCol);

}  // namespace eng
