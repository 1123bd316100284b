// The path search written the slow, literal way: a node table of optional entries, an open
// list of cells in opening order, and a backwards scan of that list for the best cell. It is
// the yardstick the fast search is held to (tests) and measured against (benchmark), so it
// stays as plain as possible and is never optimised.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "scene/grid.h"

namespace eng::reference {

struct Node {
  std::optional<int> Heuristic;  // the start cell has none, so it has no total either
  bool Open = false, Closed = false;
  std::optional<Cell> Parent;
  int Cost = 0;
};
using NodeTable = std::vector<std::vector<std::optional<Node>>>;  // [row][col]
using OpenList = std::vector<Cell>;                               // in opening order

inline void OpenNode(int row, int col, std::optional<Cell> parent, int cost,
                     std::optional<int> heuristic, NodeTable& nodes, OpenList& open) {
  nodes[row][col] = Node{heuristic, true, false, parent, cost};
  open.push_back({row, col});
}

inline void CloseNode(int row, int col, NodeTable& nodes, OpenList& open) {
  auto it = std::find(open.begin(), open.end(), Cell{row, col});
  if (it != open.end()) open.erase(it);
  nodes[row][col]->Open = false;
  nodes[row][col]->Closed = true;
}

inline bool IsOpenNode(int row, int col, const NodeTable& nodes) {
  return nodes[row][col] && nodes[row][col]->Open;
}

inline bool IsClosedNode(int row, int col, const NodeTable& nodes) {
  return nodes[row][col] && nodes[row][col]->Closed;
}

// Scans from the last entry to the first; "<=" lets an earlier entry of equal total win.
// An entry without a total never qualifies, and when none does the first entry is taken.
inline size_t BestOpenNode(const NodeTable& nodes, const OpenList& open) {
  size_t best = 0;
  int bestTotal = 999999;
  for (size_t i = open.size(); i-- > 0;) {
    const Node& node = *nodes[open[i].Row][open[i].Col];
    if (!node.Heuristic) continue;
    const int total = *node.Heuristic + node.Cost;
    if (total <= bestTotal) {
      bestTotal = total;
      best = i;
    }
  }
  return best;
}

// From the end cell back to the start cell, both included, or nothing.
inline std::optional<std::vector<Cell>> FindPath(const Grid& grid, int startRow, int startCol,
                                                 int endRow, int endCol) {
  if (grid.Rows == 0 || !grid.Walkable(endRow, endCol)) return std::nullopt;
  const int rows = grid.Rows, cols = grid.Cols;
  if (startRow < 0 || startRow >= rows || startCol < 0 || startCol >= cols) return std::nullopt;

  NodeTable nodes(rows, std::vector<std::optional<Node>>(cols));
  OpenList open;
  OpenNode(startRow, startCol, std::nullopt, 0, std::nullopt, nodes, open);
  while (!open.empty() && !IsClosedNode(endRow, endCol, nodes)) {
    const Cell current = open[BestOpenNode(nodes, open)];
    CloseNode(current.Row, current.Col, nodes, open);
    const int currentCost = nodes[current.Row][current.Col]->Cost;
    for (int row = current.Row - 1; row <= current.Row + 1; ++row) {
      for (int col = current.Col - 1; col <= current.Col + 1; ++col) {
        if (row == current.Row && col == current.Col) continue;
        if (row < 0 || row >= rows || col < 0 || col >= cols) continue;
        if (!grid.Walkable(row, col) || IsClosedNode(row, col, nodes)) continue;
        const int step = (row == current.Row || col == current.Col) ? 10 : 14;
        const int cost = currentCost + step;
        if (IsOpenNode(row, col, nodes)) {
          Node& node = *nodes[row][col];
          if (cost < node.Cost) {
            node.Parent = current;
            node.Cost = cost;
          }
        } else {
          const int heuristic = (std::abs(row - endRow) + std::abs(col - endCol)) * 10;
          OpenNode(row, col, current, cost, heuristic, nodes, open);
        }
      }
    }
  }
  if (!IsClosedNode(endRow, endCol, nodes)) return std::nullopt;

  std::vector<Cell> path;
  const Cell start{startRow, startCol};
  for (Cell cell{endRow, endCol}; !(cell == start); cell = *nodes[cell.Row][cell.Col]->Parent) {
    path.push_back(cell);
  }
  path.push_back(start);
  return path;
}

}  // namespace eng::reference
