#include "scene/path_finder.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace eng {
namespace {

constexpr int32_t kStraightStep = 10, kDiagonalStep = 14, kHeuristicStep = 10;
// The search's "infinity": an open cell whose total is above it is never the best one.
constexpr uint64_t kNoBest = 999999;
constexpr uint64_t kAboveAll = ~uint64_t{0};

// The neighbours in the order they are visited, which decides the opening order.
struct Neighbour {
  int Row, Col, Step;
};
constexpr Neighbour kNeighbours[8] = {
    {-1, -1, kDiagonalStep}, {-1, 0, kStraightStep}, {-1, 1, kDiagonalStep}, {0, -1, kStraightStep},
    {0, 1, kStraightStep},   {1, -1, kDiagonalStep}, {1, 0, kStraightStep},  {1, 1, kDiagonalStep},
};

// Heap key: least total first, then earliest opened. Totals are never negative.
uint64_t Key(int32_t total, uint32_t order) {
  return static_cast<uint64_t>(static_cast<uint32_t>(total)) << 32 | order;
}
uint32_t OrderOf(uint64_t key) {
  return static_cast<uint32_t>(key);
}
uint64_t TotalOf(uint64_t key) {
  return key >> 32;
}

}  // namespace

void PathFinder::Begin(size_t cells) {
  if (mark_.size() < cells) {
    mark_.resize(cells);
    cost_.resize(cells);
    heuristic_.resize(cells);
    parent_.resize(cells);
    order_.resize(cells);
    opened_.resize(cells);
  }
  // The table is never cleared between searches; only when the stamp is about to wrap could
  // an old mark read as a current one, so clear it then.
  if (stamp_ >= std::numeric_limits<uint32_t>::max() - 2) {
    std::fill(mark_.begin(), mark_.end(), 0);
    stamp_ = 0;
  }
  stamp_ += 2;
  // Slots past the last entry must read as above all keys; the last search may have left
  // entries behind.
  if (heap_.empty()) heap_.resize(127, kAboveAll);
  std::fill(heap_.begin(), heap_.begin() + heapSize_, kAboveAll);
  heapSize_ = 0;
}

void PathFinder::Push(uint64_t key) {
  // Both children of every slot up to the last entry exist and read as above all keys, so
  // a sift down needs no bounds test.
  if (2 * heapSize_ + 3 > heap_.size()) heap_.resize(2 * heap_.size() + 3, kAboveAll);
  uint64_t* h = heap_.data();
  size_t i = heapSize_++;
  while (i > 0) {
    const size_t up = (i - 1) / 2;
    if (h[up] <= key) break;
    h[i] = h[up];
    i = up;
  }
  h[i] = key;
}

void PathFinder::SiftDown(uint64_t key) {
  uint64_t* h = heap_.data();
  size_t i = 0;
  for (;;) {
    size_t child = 2 * i + 1;
    child += h[child + 1] < h[child];
    if (key <= h[child]) break;
    h[i] = h[child];
    i = child;
  }
  h[i] = key;
}

void PathFinder::PopRoot() {
  const uint64_t last = heap_[--heapSize_];
  heap_[heapSize_] = kAboveAll;
  if (heapSize_ > 0) SiftDown(last);
}

bool PathFinder::FindPath(const Grid& grid, Cell start, Cell end, std::vector<Cell>& path) {
  path.clear();
  // A start outside the grid (a character left outside the walk range) has no neighbours the
  // walk could follow from its real position, so it gets no path rather than one that begins
  // off the grid.
  if (!grid.Walkable(end.Row, end.Col) || !grid.Inside(start.Row, start.Col)) return false;

  const int rows = grid.Rows, cols = grid.Cols;
  Begin(static_cast<size_t>(rows) * cols);
  const uint32_t open = stamp_, closed = stamp_ + 1;
  const uint8_t* walkable = grid.Cells.data();
  uint32_t* mark = mark_.data();
  int32_t* cost = cost_.data();
  int32_t* heuristic = heuristic_.data();
  int32_t* parent = parent_.data();
  uint32_t* order = order_.data();
  Opened* opened = opened_.data();
  const int32_t startIndex = start.Row * cols + start.Col;
  const int32_t endIndex = end.Row * cols + end.Col;

  // The start has no heuristic; it is alone on the open list and taken first.
  mark[startIndex] = open;
  cost[startIndex] = 0;
  heuristic[startIndex] = 0;
  parent[startIndex] = -1;
  order[startIndex] = 0;
  opened[0] = {startIndex, start.Row, start.Col};
  uint32_t openedCount = 1;
  uint32_t front = 0;  // no open cell was opened before opened[front]
  Opened current = opened[0];
  // The heap's root is the current cell's entry, not yet removed: the first push of the
  // expansion takes its slot, which saves a sift.
  bool rootSpent = false;

  // Inlined by force: eight calls per expansion are the inner loop of the search.
  auto visit = [&](int32_t index, int row, int col, int32_t newCost)
      __attribute__((always_inline)) {
    if (!walkable[index]) return;
    const uint32_t m = mark[index];
    if (m == closed) return;
    uint64_t key;
    if (m == open) {
      // Keeps its place in the opening order; the old heap entry goes stale.
      if (newCost >= cost[index]) return;
      cost[index] = newCost;
      parent[index] = current.Index;
      key = Key(newCost + heuristic[index], order[index]);
    } else {
      const int32_t h = (std::abs(row - end.Row) + std::abs(col - end.Col)) * kHeuristicStep;
      mark[index] = open;
      cost[index] = newCost;
      heuristic[index] = h;
      parent[index] = current.Index;
      order[index] = openedCount;
      opened[openedCount] = {index, row, col};
      key = Key(newCost + h, openedCount++);
    }
    if (rootSpent) {
      rootSpent = false;
      SiftDown(key);
    } else {
      Push(key);
    }
  };

  for (;;) {
    mark[current.Index] = closed;
    if (current.Index == endIndex) break;

    const int row = current.Row, col = current.Col;
    const int32_t here = current.Index, g = cost[here];
    if (row > 0 && row < rows - 1 && col > 0 && col < cols - 1) {
      const int32_t above = here - cols, below = here + cols;
      visit(above - 1, row - 1, col - 1, g + kDiagonalStep);
      visit(above, row - 1, col, g + kStraightStep);
      visit(above + 1, row - 1, col + 1, g + kDiagonalStep);
      visit(here - 1, row, col - 1, g + kStraightStep);
      visit(here + 1, row, col + 1, g + kStraightStep);
      visit(below - 1, row + 1, col - 1, g + kDiagonalStep);
      visit(below, row + 1, col, g + kStraightStep);
      visit(below + 1, row + 1, col + 1, g + kDiagonalStep);
    } else {
      for (const Neighbour& n : kNeighbours) {
        const int r = row + n.Row, c = col + n.Col;
        if (r >= 0 && r < rows && c >= 0 && c < cols) {
          visit(here + n.Row * cols + n.Col, r, c, g + n.Step);
        }
      }
    }
    if (rootSpent) {
      PopRoot();
      rootSpent = false;
    }

    // Entries of closed cells are stale. The top live entry is always the cell's current
    // one: a cell's older entries carry larger totals under the same order.
    while (heapSize_ > 0 && mark[opened[OrderOf(heap_[0])].Index] == closed) PopRoot();
    if (heapSize_ == 0) return false;
    if (TotalOf(heap_[0]) <= kNoBest) {
      current = opened[OrderOf(heap_[0])];
      rootSpent = true;
    } else {
      // No total counts as best: the earliest opened cell still open is taken. Cells never
      // reopen, so the front only moves forward.
      while (mark[opened[front].Index] == closed) ++front;
      current = opened[front];
    }
  }

  for (int32_t i = endIndex; i != startIndex; i = parent[i]) path.push_back({i / cols, i % cols});
  path.push_back(start);
  return true;
}

std::optional<std::vector<Cell>> PathFinder::FindPath(const Grid& grid, Cell start, Cell end) {
  std::vector<Cell> path;
  if (!FindPath(grid, start, end, path)) return std::nullopt;
  return path;
}

std::optional<std::vector<Cell>> FindPath(const Grid& grid, int startRow, int startCol, int endRow,
                                          int endCol) {
  PathFinder finder;
  return finder.FindPath(grid, {startRow, startCol}, {endRow, endCol});
}

}  // namespace eng
