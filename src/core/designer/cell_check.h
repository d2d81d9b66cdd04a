// The checks of one designer cell against the connected model's limits, as pure
// functions of the row's texts: each says whether the value is accepted, which cells to
// write, and which warning to show.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "designer/step_record.h"
#include "instrument/model_table.h"

namespace hvt {

// The texts of one designer row, by column.
using RowCells = std::array<std::string, kProDesColumns>;

// Check codes by validated column.
enum CheckCode : int {
  kCheckStepName = 1,
  kCheckTestValue = 2,
  kCheckHiSet = 3,
  kCheckLoSet = 4,
  kCheckRef = 5,
  kCheckRamp = 6,
  kCheckTimer = 7,
  kCheckArcValue = 8,
};

struct CheckContext {
  // The connected model, resolved once; without one every value is accepted as typed.
  const ModelInfo* model = nullptr;
  bool newFirmware = false;
  bool commaDecimalLocale = false;
};

enum class CheckOutcome {
  Accepted,
  Rejected,
  EndedEarly,       // an IR high limit above the range: written as "no upper limit"
  ConversionError,  // a cell that must hold a number does not; nothing is written
};

struct CellWrite {
  int col;
  std::string text;
  bool operator==(const CellWrite&) const = default;
};

struct CheckResult {
  CheckOutcome outcome = CheckOutcome::Accepted;
  // Accepted and ended early: the normalised values. Rejected: unit switches made before
  // the decision, which stay.
  std::vector<CellWrite> writes;
  // Rejected: the warning text without its "Step" + row prefix. Conversion error: the
  // message saying which text is not a number.
  std::string message;
};

// The grid column of a check code, and the check code of a column (0 for none; column 15
// only while ARC_Mode is neither "Off" nor empty).
int ColumnOfCheck(int checkCode);
int CheckOfColumn(int col, std::string_view arcMode);

CheckResult CheckStepCell(const RowCells& row, int checkCode, const CheckContext& context);

// The warning repeated for a rejected cell that was left again without an edit.
std::string RepeatedWarningText(const RowCells& row, int col, const CheckContext& context);

// Empty becomes "0"; with a decimal-comma locale ',' becomes '.' and blanks are trimmed.
std::string NormalizeNumberText(std::string_view text, bool commaDecimalLocale);

// Up to 10 characters; a letter first, then letters, digits or '_'. Empty passes.
bool IsValidStepName(std::string_view name);

}  // namespace hvt
