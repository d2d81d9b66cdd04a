// A working copy of one designer row for the cell checks: numbers read as the grid reads
// them, and every write recorded in order.
#pragma once

#include <stdexcept>
#include <string>

#include "designer/cell_check.h"

namespace hvt {

// A cell that must hold a number does not.
struct NotANumber : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class RowReader {
 public:
  RowReader(const RowCells& row, const CheckContext& context) : row_(row), context_(context) {}

  const std::string& Text(int col) const { return row_[col]; }
  std::string_view Function() const { return row_[2]; }
  const CheckContext& Context() const { return context_; }

  // The cell through NormalizeNumberText and the '.' conversion; throws NotANumber.
  double Number(int col) const;
  // The cell as a whole number, empty or blank reading 0; throws NotANumber.
  long long Whole(int col) const;
  // Number() that reads 0 instead of failing (for choosing a warning text).
  double NumberOrZero(int col) const;

  void Write(int col, std::string text);
  const std::vector<CellWrite>& Writes() const { return writes_; }

 private:
  RowCells row_;
  const CheckContext& context_;
  std::vector<CellWrite> writes_;
};

// Limits on products of decimal values compare with a small tolerance, so that exactly
// 50 W, 100 W or 5.4 V is accepted however the product rounds in binary.
inline bool Exceeds(double value, double limit) {
  return value > limit + 1e-9;
}

}  // namespace hvt
