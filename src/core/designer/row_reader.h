// A working copy of one designer row for the cell checks: numbers read as the grid reads
// them, and every write recorded in order.
#pragma once

#include <stdexcept>
#include <string>

#include "designer/cell_check.h"
#include "instrument/limits.h"

namespace hvt {

// A cell that must hold a number does not.
struct NotANumber : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class RowReader {
 public:
  // `context.model` is not null.
  RowReader(const RowCells& row, const CheckContext& context);

  const std::string& Text(ProDesColumn col) const { return row_[col]; }
  // The row's function; empty for another text, which no function's rule applies to.
  std::optional<TestFunction> Function() const { return function_; }
  bool Is(TestFunction function) const { return function_ == function; }
  const ModelInfo& Model() const { return *context_.model; }
  bool NewFirmware() const { return context_.newFirmware; }
  bool Withstand() const { return function_ && IsWithstand(*function_); }
  bool ArcOn() const { return Withstand() && ArcIsOn(Text(kColArcMode)); }
  bool InUnit(ProDesColumn unitCol, Unit unit) const { return Text(unitCol) == UnitText(unit); }

  // The cell through NormalizeNumberText and the '.' conversion; throws NotANumber.
  double Number(ProDesColumn col) const;
  // The cell as a whole number, empty or blank reading 0; throws NotANumber.
  long long Whole(ProDesColumn col) const;
  // Number() that reads 0 instead of failing (for choosing a warning text).
  double NumberOrZero(ProDesColumn col) const;

  void Write(ProDesColumn col, std::string text);
  const std::vector<CellWrite>& Writes() const { return writes_; }

 private:
  RowCells row_;
  const CheckContext& context_;
  std::optional<TestFunction> function_;
  std::vector<CellWrite> writes_;
};

}  // namespace hvt
