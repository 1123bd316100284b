// A walk or terrain grid: rows of cells from the top, columns from the left, each cell
// walkable or blocked. Flat storage, row by row, so ordinal k (1-based) is cell k - 1.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

struct Cell {
  int Row = 0, Col = 0;
  bool operator==(const Cell&) const = default;
};

struct Grid {
  int Rows = 0, Cols = 0;
  std::vector<uint8_t> Cells;  // 1 walkable, 0 blocked

  void Reset(int rows, int cols) {
    Rows = rows > 0 ? rows : 0;
    Cols = cols > 0 ? cols : 0;
    Cells.assign(static_cast<size_t>(Rows) * Cols, 0);
  }
  bool Inside(int row, int col) const { return row >= 0 && row < Rows && col >= 0 && col < Cols; }
  bool Walkable(int row, int col) const {
    return Inside(row, col) && Cells[static_cast<size_t>(row) * Cols + col] != 0;
  }
  void Set(int row, int col, bool walkable) {
    if (Inside(row, col)) Cells[static_cast<size_t>(row) * Cols + col] = walkable ? 1 : 0;
  }
  bool operator==(const Grid&) const = default;
};

}  // namespace eng
