#include "scene/path_finder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace eng {
namespace {

constexpr int32_t kStraightStep = 10, kDiagonalStep = 14, kHeuristicStep = 10;
// The search's "infinity": an open cell whose total is above it is never the best one.
constexpr int32_t kNoBest = 999999;
// The start cell's total: it has no heuristic, so it never counts as best.
constexpr int32_t kNoTotal = kNoBest + 1;
constexpr int32_t kNone = -1;
// The cost of a cell that no route may improve (blocked, outside the grid or closed), and of
// a walkable cell not yet reached in this search.
constexpr int32_t kShut = -1, kUnseen = std::numeric_limits<int32_t>::max();
// Every step cost and heuristic is even, so every total is: a bucket holds one even total.
constexpr int32_t BucketOf(int32_t total) {
  return total >> 1;
}
constexpr size_t kBucketLimit = BucketOf(kNoBest) + 1;

// The first column from `col` on whose cell is walkable (`walkable`) or blocked (!`walkable`),
// or `cols` when there is none; eight cells at a time where the line allows.
int NextCell(const uint8_t* line, int col, int cols, bool walkable) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  for (; col + 8 <= cols; col += 8) {
    uint64_t word;
    std::memcpy(&word, line + col, sizeof word);
    // A word of blocked cells is all zero; a word of walkable cells has no zero byte.
    const bool skip = walkable ? word == 0 : ((word - kOnes) & ~word & kHighs) == 0;
    if (!skip) break;
  }
  while (col < cols && (line[col] != 0) != walkable) ++col;
  return col;
}

}  // namespace

int32_t PathFinder::RegionOf(int32_t run) {
  while (runs_[run].Up != run) {
    runs_[run].Up = runs_[runs_[run].Up].Up;
    run = runs_[run].Up;
  }
  return run;
}

int32_t PathFinder::RunAt(int row, int col) const {
  const auto first = runs_.begin() + rowRuns_[row], last = runs_.begin() + rowRuns_[row + 1];
  const auto after =
      std::upper_bound(first, last, col, [](int c, const Run& run) { return c < run.First; });
  return static_cast<int32_t>(after - runs_.begin()) - 1;
}

bool PathFinder::Reaches(const Grid& grid, Cell start, Cell end) {
  if (!grid.Walkable(end.Row, end.Col) || !grid.Inside(start.Row, start.Col)) return false;
  if (start == end) return true;

  // Every row's runs, each joined to the runs of the row above that it touches, diagonally
  // included: a step between two blocked cells is allowed.
  runs_.clear();
  rowRuns_.assign(static_cast<size_t>(grid.Rows) + 1, 0);
  const uint8_t* cells = grid.Cells.data();
  int32_t above = 0;
  for (int r = 0; r < grid.Rows; ++r) {
    const uint8_t* line = cells + static_cast<size_t>(r) * grid.Cols;
    const int32_t here = static_cast<int32_t>(runs_.size());
    rowRuns_[r] = here;
    for (int c = NextCell(line, 0, grid.Cols, true); c < grid.Cols;) {
      const int last = NextCell(line, c, grid.Cols, false) - 1;
      const int32_t run = static_cast<int32_t>(runs_.size());
      runs_.push_back({c, last, run});
      c = NextCell(line, last + 1, grid.Cols, true);
    }
    for (int32_t a = above, b = here; a < here && b < static_cast<int32_t>(runs_.size());) {
      const Run &up = runs_[a], &down = runs_[b];
      if (up.First <= down.Last + 1 && down.First <= up.Last + 1) {
        const int32_t x = RegionOf(a), y = RegionOf(b);
        if (x != y) runs_[std::max(x, y)].Up = std::min(x, y);
      }
      // The run that ends first touches nothing further along the other row.
      if (runs_[a].Last < runs_[b].Last)
        ++a;
      else
        ++b;
    }
    above = here;
  }
  rowRuns_[grid.Rows] = static_cast<int32_t>(runs_.size());

  const int32_t target = RegionOf(RunAt(end.Row, end.Col));
  if (grid.Walkable(start.Row, start.Col)) return RegionOf(RunAt(start.Row, start.Col)) == target;
  // A start on a blocked cell steps onto any walkable neighbour.
  for (int r = start.Row - 1; r <= start.Row + 1; ++r)
    for (int c = start.Col - 1; c <= start.Col + 1; ++c)
      if (grid.Walkable(r, c) && RegionOf(RunAt(r, c)) == target) return true;
  return false;
}

void PathFinder::Begin(const Grid& grid) {
  const int rows = grid.Rows, cols = grid.Cols, stride = cols + 2;
  const size_t padded = static_cast<size_t>(rows + 2) * stride;
  if (cost_.size() < padded) {
    cost_.resize(padded);
    // Left uninitialised: a node is written when its cell is reached, before it is read.
    nodes_.reset(new Node[padded]);
    opened_.reset(new int32_t[padded]);
  }
  if (buckets_.empty()) GrowBuckets(0);

  int32_t* cost = cost_.data();
  std::fill(cost, cost + stride, kShut);
  const uint8_t* cells = grid.Cells.data();
  for (int r = 0; r < rows; ++r) {
    int32_t* line = cost + static_cast<size_t>(r + 1) * stride;
    const uint8_t* from = cells + static_cast<size_t>(r) * cols;
    line[0] = kShut;
    for (int c = 0; c < cols; ++c) line[c + 1] = from[c] == 0 ? kShut : kUnseen;
    line[cols + 1] = kShut;
  }
  std::fill(cost + static_cast<size_t>(rows + 1) * stride, cost + padded, kShut);
}

void PathFinder::GrowBuckets(int32_t bucket) {
  const size_t size =
      std::max({buckets_.size() * 2, static_cast<size_t>(bucket) + 1, size_t{1024}});
  buckets_.resize(std::min(size, kBucketLimit), {kNone, kNone});
  filled_.resize(buckets_.size() / 64 + 1, 0);
}

bool PathFinder::FindPath(const Grid& grid, Cell start, Cell end, std::vector<Cell>& path) {
  path.clear();
  // A start outside the grid (a character left outside the walk range) has no neighbours the
  // walk could follow from its real position, so it gets no path rather than one that begins
  // off the grid. An end the start cannot reach would have the search expand every cell it
  // can reach before giving up; the regions answer that at a fraction of the cost.
  if (!Reaches(grid, start, end)) return false;

  Begin(grid);
  const int32_t stride = grid.Cols + 2;
  int32_t* cost = cost_.data();
  Node* node = nodes_.get();
  int32_t* opened = opened_.get();
  Bucket* bucket = buckets_.data();
  uint64_t* filled = filled_.data();
  int32_t bucketCount = static_cast<int32_t>(buckets_.size());
  const int32_t startIndex = (start.Row + 1) * stride + start.Col + 1;
  const int32_t endIndex = (end.Row + 1) * stride + end.Col + 1;

  // Every bucket below `lo` is empty, every one above `hi` unused in this search.
  int32_t lo = bucketCount, hi = -1;
  uint32_t openedCount = 1;
  uint32_t front = 0;  // no open cell was opened before opened[front]

  // The start need not be walkable; it is alone on the open list and taken first.
  cost[startIndex] = 0;
  node[startIndex] = {kNoTotal, kNone, 0, kNone, kNone, start.Row, start.Col};
  opened[0] = startIndex;
  int32_t current = startIndex;

  // Makes bucket `k` usable and marks it filled; the caller puts a cell in it.
  auto reach = [&](int32_t k) __attribute__((always_inline)) {
    if (k >= bucketCount) {
      GrowBuckets(k);
      bucket = buckets_.data();
      filled = filled_.data();
      bucketCount = static_cast<int32_t>(buckets_.size());
    }
    filled[k >> 6] |= uint64_t{1} << (k & 63);
    lo = std::min(lo, k);
    hi = std::max(hi, k);
  };
  auto emptied = [&](int32_t k) __attribute__((always_inline)) {
    filled[k >> 6] &= ~(uint64_t{1} << (k & 63));
  };

  // Inlined by force: eight calls per expansion are the inner loop of the search.
  auto visit = [&](int32_t index, int32_t row, int32_t col, int32_t newCost)
      __attribute__((always_inline)) {
    // One test turns away shut cells and open ones that the step does not improve.
    const int32_t oldCost = cost[index];
    if (newCost >= oldCost) return;
    cost[index] = newCost;
    Node& n = node[index];
    if (oldCost == kUnseen) {
      const int32_t total =
          newCost + (std::abs(row - end.Row) + std::abs(col - end.Col)) * kHeuristicStep;
      n.Total = total;
      n.Parent = current;
      n.Order = openedCount;
      n.Row = row;
      n.Col = col;
      opened[openedCount++] = index;
      if (total > kNoBest) return;
      // The newest cell has the latest opening order, so it goes last in its bucket.
      const int32_t k = BucketOf(total);
      reach(k);
      Bucket& b = bucket[k];
      n.Next = kNone;
      if (b.Head == kNone) {
        n.Prev = kNone;
        b.Head = index;
      } else {
        n.Prev = b.Tail;
        node[b.Tail].Next = index;
      }
      b.Tail = index;
    } else {
      const int32_t total = n.Total - oldCost + newCost;
      if (n.Total <= kNoBest) {
        const int32_t k = BucketOf(n.Total);
        Bucket& b = bucket[k];
        if (b.Head == index) {
          b.Head = n.Next;
          if (b.Head == kNone) emptied(k);
        } else {
          node[n.Prev].Next = n.Next;
        }
        if (n.Next == kNone) {
          b.Tail = n.Prev;
        } else {
          node[n.Next].Prev = n.Prev;
        }
      }
      n.Total = total;
      n.Parent = current;
      if (total > kNoBest) return;
      // Keeps its place in the opening order: it goes after the cells of its new bucket that
      // were opened before it.
      const int32_t k = BucketOf(total);
      reach(k);
      Bucket& b = bucket[k];
      if (b.Head == kNone) {
        b.Head = b.Tail = index;
        n.Prev = n.Next = kNone;
      } else if (node[b.Head].Order > n.Order) {
        node[b.Head].Prev = index;
        n.Prev = kNone;
        n.Next = b.Head;
        b.Head = index;
      } else {
        // The head was opened earlier, so the walk back stops at it at the latest.
        int32_t after = b.Tail;
        while (node[after].Order > n.Order) after = node[after].Prev;
        n.Prev = after;
        n.Next = node[after].Next;
        node[after].Next = index;
        if (n.Next == kNone) {
          b.Tail = index;
        } else {
          node[n.Next].Prev = index;
        }
      }
    }
  };

  bool found = false;
  for (;;) {
    const int32_t g = cost[current];
    cost[current] = kShut;
    if (current == endIndex) {
      found = true;
      break;
    }

    const Node& here = node[current];
    const int32_t row = here.Row, col = here.Col;
    const int32_t above = current - stride, below = current + stride;
    visit(above - 1, row - 1, col - 1, g + kDiagonalStep);
    visit(above, row - 1, col, g + kStraightStep);
    visit(above + 1, row - 1, col + 1, g + kDiagonalStep);
    visit(current - 1, row, col - 1, g + kStraightStep);
    visit(current + 1, row, col + 1, g + kStraightStep);
    visit(below - 1, row + 1, col - 1, g + kDiagonalStep);
    visit(below, row + 1, col, g + kStraightStep);
    visit(below + 1, row + 1, col + 1, g + kDiagonalStep);

    // The least filled bucket, found a word of the bitmap at a time.
    if (lo <= hi) {
      int32_t w = lo >> 6;
      uint64_t word = filled[w] & (~uint64_t{0} << (lo & 63));
      while (word == 0 && w < (hi >> 6)) word = filled[++w];
      lo = word == 0 ? hi + 1 : w * 64 + std::countr_zero(word);
    }
    if (lo <= hi) {
      Bucket& b = bucket[lo];
      current = b.Head;
      b.Head = node[current].Next;
      if (b.Head == kNone) emptied(lo);
    } else {
      // No total counts as best: the earliest opened cell still open is taken. Cells never
      // reopen, so the front only moves forward.
      while (front < openedCount && cost[opened[front]] == kShut) ++front;
      if (front == openedCount) break;
      current = opened[front];
    }
  }
  // Leave every bucket empty for the next search.
  if (lo <= hi) {
    for (int32_t w = lo >> 6; w <= (hi >> 6); ++w) {
      for (uint64_t word = filled[w]; word != 0; word &= word - 1) {
        bucket[w * 64 + std::countr_zero(word)].Head = kNone;
      }
      filled[w] = 0;
    }
  }
  if (!found) return false;

  for (int32_t i = endIndex; i != startIndex; i = node[i].Parent) {
    path.push_back({node[i].Row, node[i].Col});
  }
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
