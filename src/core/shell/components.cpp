/*
 * Implements the edit typing patterns and the Grid model. A grid is a vector of rows, and each row
 * holds colCount_ text cells beside a parallel vector of read-only flags. Each single-cell
 * accessor bounds-checks col and row, so an out-of-range read gives a shared empty string and an
 * out-of-range write is dropped. ClearRect clips its rectangle to the grid, and new rows always
 * come from EmptyRow so that they match the column count.
 */
#include "shell/components.h"

#include <algorithm>

namespace hvt {

std::string_view TypingPattern(Typing typing) {
  switch (typing) {
    case Typing::WholeNumber:
      return "[0-9]*";
    case Typing::DecimalNumber:
      // Digits, then at most one '.' or ',', then digits: "12,5", ".5" and "" all match.
      return "[0-9]*[.,]?[0-9]*";
    case Typing::Any:
      break;
  }
  // Typing::Any, and any other value, falls through to an empty pattern.
  return {};
}

Grid::Grid(int colCount, int rowCount) : colCount_(colCount) {
  SetRowCount(rowCount);
}

Grid::RowData Grid::EmptyRow() const {
  // Both vectors are sized by colCount_, so a row's cells and readOnly flags always index alike.
  return RowData{std::vector<std::string>(colCount_), std::vector<bool>(colCount_, false)};
}

void Grid::SetRowCount(int rowCount) {
  // A negative count clamps to 0. Growing appends copies of an empty row, and shrinking drops
  // trailing rows.
  cells_.resize(std::max(rowCount, 0), EmptyRow());
}

const std::string& Grid::Cell(int col, int row) const {
  // A function-local static keeps the returned reference valid for out-of-range reads.
  static const std::string kEmpty;
  if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) return kEmpty;
  return cells_[row].cells[col];
}

void Grid::SetCell(int col, int row, std::string text) {
  if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) return;
  cells_[row].cells[col] = std::move(text);
}

void Grid::ClearRect(int left, int top, int right, int bottom) {
  // Example: ClearRect(-3, 0, 100, 1) on a 20-column, 2-row grid clears columns 0..19 of rows 0
  // and 1, header row included.
  for (int r = std::max(top, 0); r <= bottom && r < RowCount(); ++r) {
    for (int c = std::max(left, 0); c <= right && c < colCount_; ++c) cells_[r].cells[c].clear();
  }
}

bool Grid::ReadOnly(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) return false;
  return cells_[row].readOnly[col];
}

void Grid::SetReadOnly(int col, int row, bool readOnly) {
  if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) return;
  cells_[row].readOnly[col] = readOnly;
}

void Grid::InsertRow(int row) {
  // Clamping lets row == RowCount() append at the end. A negative row inserts at the very top,
  // before header row 0.
  row = std::clamp(row, 0, RowCount());
  cells_.insert(cells_.begin() + row, EmptyRow());
}

void Grid::RemoveRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  cells_.erase(cells_.begin() + row);
}

}  // namespace hvt
