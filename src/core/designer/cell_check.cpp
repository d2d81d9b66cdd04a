/*
 * Runs one designer cell's check and builds its result. CheckStepCell wraps the row's texts and
 * context in a RowReader and dispatches by check code to a check that records cell writes on that
 * reader. Accept, Reject or EndEarly then turn the outcome into a CheckResult, copying the writes
 * collected so far. RepeatedWarningText picks again the warning a rejected cell would show, from
 * the same row, without writing anything. Column and check-code lookups share one table, and the
 * step-name, number-text and ARC helpers serve both the checks and the grid.
 */
#include "designer/cell_check.h"

#include <cctype>

#include "common/number_text.h"
#include "designer/check_rules.h"
#include "designer/step_record.h"
#include "designer/warning_texts.h"

namespace hvt {
namespace {

// Indexed by check code; slot 0 is unused so codes 1 to 8 index directly, and CheckOfColumn
// searches the same slots 1..8 for a column.
constexpr int kColumnOfCheck[] = {0,       kColStepName, kColTestValue, kColHiSet,   kColLoSet,
                                  kColRef, kColRamp,     kColTimer,     kColArcValue};

CheckResult CheckStepName(RowReader& row) {
  if (IsValidStepName(row.Text(kColStepName))) return Accept(row);
  return Reject(row, std::string(kStepNameRule));
}

}  // namespace

CheckResult Accept(const RowReader& row) {
  return {CheckOutcome::Accepted, row.Writes(), ""};
}

CheckResult Reject(const RowReader& row, std::string text) {
  return {CheckOutcome::Rejected, row.Writes(), std::move(text)};
}

CheckResult EndEarly(const RowReader& row) {
  return {CheckOutcome::EndedEarly, row.Writes(), ""};
}

int ColumnOfCheck(int checkCode) {
  // Codes outside 1..8 give -1 and never index the table.
  return checkCode >= 1 && checkCode <= 8 ? kColumnOfCheck[checkCode] : -1;
}

int CheckOfColumn(int col, std::string_view arcMode) {
  // While ArcIsOn says the mode is off, the ARC value column maps to no check (0), so
  // CheckStepCell just accepts it.
  if (col == kColArcValue && !ArcIsOn(arcMode)) return 0;
  for (int code = 1; code <= 8; ++code) {
    if (kColumnOfCheck[code] == col) return code;
  }
  return 0;
}

bool ArcAllowed(const ModelInfo& model, TestFunction function, double hi, double arc) {
  const std::optional<Range> range = ArcRange(model, function, hi);
  // Unlike CheckArcValue, a Hi_Set outside every band gives no range here and counts as not
  // allowed.
  return range && range->Contains(arc);
}

std::string_view ArcValueText(std::optional<TestFunction> function, const ModelInfo& model) {
  const bool seriesA = model.series == Series::A;
  // A missing function compares unequal to DCW and so gets the ACW text.
  if (function == TestFunction::DCW) return seriesA ? kArcDcwSeriesA : kArcDcwSeriesB;
  return seriesA ? kArcAcwSeriesA : kArcAcwSeriesB;
}

std::string GigohmText(double value) {
  return FormatFixed(value, GigohmDecimals(value));
}

CheckResult CheckStepCell(const RowCells& cells, int checkCode, const CheckContext& context) {
  // Without a model the default result is returned: accepted, no writes, no message, so the cell
  // keeps what was typed.
  if (!context.model) return {};
  RowReader row(cells, context);
  try {
    switch (checkCode) {
      case kCheckStepName:
        return CheckStepName(row);
      case kCheckTestValue:
        return CheckTestValue(row);
      case kCheckHiSet:
        return CheckHiSet(row);
      case kCheckLoSet:
        return CheckLoSet(row);
      case kCheckRef:
        return CheckRef(row);
      case kCheckRamp:
        return CheckRamp(row);
      case kCheckTimer:
        return CheckTimer(row);
      case kCheckArcValue:
        return CheckArcValue(row);
      default:
        return Accept(row);
    }
  } catch (const NotANumber& error) {
    // A cell that is not a number drops every write the check had recorded, unit switches
    // included, and reports the conversion message instead.
    return {CheckOutcome::ConversionError, {}, error.what()};
  }
}

std::string RepeatedWarningText(const RowCells& cells, int col, const CheckContext& context) {
  if (!context.model) return {};
  const RowReader row(cells, context);
  const std::optional<TestFunction> function = row.Function();
  const ModelInfo& model = *context.model;
  const bool ir = row.Is(TestFunction::IR);
  const bool megohm = model.irKind == IrKind::Megohm;
  const bool gigohm = model.irKind == IrKind::Gigohm;
  switch (col) {
    case kColStepName:
      return std::string(kStepNameRule);
    case kColTestValue:
      return std::string(TestValueText(function, model, context.newFirmware));
    case kColHiSet: {
      if (ir) return std::string(gigohm ? kHiSetIrGigohm : kHiSetIrMegohm);
      if (row.Is(TestFunction::GB)) return std::string(kHiSetGb);
      const double hi = row.NumberOrZero(kColHiSet);
      const bool arcOn = row.ArcOn();
      // Rounded to the Hi_Set band's places as CheckArcValue does, so the warning agrees with what
      // the check decided.
      const double arc = RoundValue(row.NumberOrZero(kColArcValue), HiSetBandDecimals(hi));
      const double sum = row.NumberOrZero(kColRamp) + row.NumberOrZero(kColTimer);
      // A row without a function is tested as GB for the ramp and timer sum.
      const bool rampTimerOver = RampTimerOver(model, function.value_or(TestFunction::GB), hi, sum);
      const bool arcOutside = arcOn && !(function && ArcAllowed(model, *function, hi, arc));
      return std::string(AcwDcwHiSetText(function, model, rampTimerOver, arcOutside));
    }
    case kColLoSet:
      if (ir && megohm) return std::string(kLoSetIrMegohm);
      if (ir && gigohm) return std::string(kLoSetIrGigohm);
      return std::string(kLoSet);
    case kColRef:
      if (ir && megohm) return std::string(kRef) + std::string(kRefIrMegohmRange);
      if (ir && gigohm) return std::string(kRef) + std::string(kRefIrGigohmRange);
      return std::string(row.Is(TestFunction::GB) ? kRefGb : kRef);
    case kColRamp:
      return std::string(kRamp);
    case kColTimer:
      // The IR timer text is used only on old firmware, as in CheckTimer.
      return std::string(ir && !context.newFirmware ? kTimerIr : kTimer);
    case kColArcValue:
      return std::string(ArcValueText(function, model));
    default:
      return {};
  }
}

std::string NormalizeNumberText(std::string_view text, bool commaDecimalLocale) {
  if (text.empty()) return "0";
  // Empty becomes "0" in both locales; without a decimal comma the text is returned as typed,
  // untrimmed. With one, " 1,5" becomes "1.5".
  if (!commaDecimalLocale) return std::string(text);
  std::string normalized(text);
  for (char& c : normalized) {
    if (c == ',') c = '.';
  }
  return Trim(normalized);
}

bool IsValidStepName(std::string_view name) {
  if (name.size() > 10) return false;
  // Upper-casing first lets lower-case letters count.
  const std::string upper = ToUpper(name);
  for (size_t i = 0; i < upper.size(); ++i) {
    const char c = upper[i];
    const bool letter = c >= 'A' && c <= 'Z';
    const bool digitOrUnderscore = (c >= '0' && c <= '9') || c == '_';
    // Position 0 must be a letter; later positions may also be digits or '_'. "a1_" passes; "1a"
    // and "_a" fail.
    if (!(letter || (i > 0 && digitOrUnderscore))) return false;
  }
  return true;
}

}  // namespace hvt
