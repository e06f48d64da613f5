#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/number.hpp"
#include "frame/runtimeError.hpp"

namespace vexor {

// A two-dimensional array of 32-bit signed integers whose index ranges run from 0 to a last
// column and a last row, both included, as the title capture creates it for the title's pixels.
class TitleGrid {
 public:
  // Makes the grid with columns 0 to lastX and rows 0 to lastY, every cell 0. Indices are rounded
  // as every scene value is.
  void create(Number lastX, Number lastY) {
    columns_ = static_cast<int>(roundToInteger(lastX)) + 1;
    rows_ = static_cast<int>(roundToInteger(lastY)) + 1;
    if (columns_ < 1 || rows_ < 1) throw RuntimeError("titleGrid: the index ranges are empty");
    cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
  }

  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // The cell (x, y); an index outside the ranges is an error, not a stray read.
  std::int32_t& at(Number x, Number y) { return cells_[index(x, y)]; }
  std::int32_t at(Number x, Number y) const { return cells_[index(x, y)]; }

 private:
  std::size_t index(Number x, Number y) const {
    const std::int64_t column = roundToInteger(x);
    const std::int64_t row = roundToInteger(y);
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) {
      throw RuntimeError("titleGrid: cell (" + std::to_string(column) + ", " + std::to_string(row) +
                         ") is outside 0-" + std::to_string(columns_ - 1) + ", 0-" +
                         std::to_string(rows_ - 1));
    }
    return static_cast<std::size_t>(row * columns_ + column);
  }

  int columns_ = 0;
  int rows_ = 0;
  std::vector<std::int32_t> cells_;
};

}  // namespace vexor
