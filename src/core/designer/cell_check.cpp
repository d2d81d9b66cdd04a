#include "designer/cell_check.h"

#include <cctype>
#include <span>

#include "common/number_text.h"
#include "designer/check_rules.h"
#include "designer/step_record.h"
#include "designer/warning_texts.h"
#include "shell/model_table.h"

namespace hvt {
namespace {

constexpr int kColumnOfCheck[] = {0,       kColStepName, kColTestValue, kColHiSet,   kColLoSet,
                                  kColRef, kColRamp,     kColTimer,     kColArcValue};

bool ArcOn(std::string_view arcMode) {
  return arcMode != "Off" && !arcMode.empty();
}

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

int ColumnOfCheck(int checkCode) {
  return checkCode >= 1 && checkCode <= 8 ? kColumnOfCheck[checkCode] : -1;
}

int CheckOfColumn(int col, std::string_view arcMode) {
  if (col == kColArcValue && !ArcOn(arcMode)) return 0;
  for (int code = 1; code <= 8; ++code) {
    if (kColumnOfCheck[code] == col) return code;
  }
  return 0;
}

int HiSetBandDecimals(double hiSet) {
  return hiSet <= 1.1 ? 3 : hiSet <= 11 ? 2 : 1;
}

namespace {

// The ARC value ranges that belong to the Hi_Set bands (mA, bounds inclusive).
struct ArcBand {
  double hiLow, hiHigh;
  std::string_view function;  // empty: ACW and DCW
  double arcLow, arcHigh;
};

constexpr double kNoLowerBound = -1e300;

constexpr ArcBand kSeriesAArcBands[] = {
    {0.001, 1.1, "", 1, 2}, {1.11, 11, "", 1, 20}, {11.1, 42, "ACW", 1, 80}};
constexpr ArcBand kSeriesBArcBands[] = {{0.001, 1.1, "", kNoLowerBound, 2},
                                        {1.11, 11, "", 2, 20},
                                        {11.1, 110, "ACW", 2, 200},
                                        {11.1, 21, "DCW", 2, 40}};

// The band of the model's series that holds the Hi_Set, or null.
const ArcBand* ArcBandOf(std::string_view model, std::string_view function, double hi) {
  std::span<const ArcBand> bands;
  if (IsSeriesAModel(model)) bands = kSeriesAArcBands;
  if (IsSeriesBModel(model)) bands = kSeriesBArcBands;
  for (const ArcBand& band : bands) {
    if ((band.function.empty() || band.function == function) && hi >= band.hiLow &&
        hi <= band.hiHigh) {
      return &band;
    }
  }
  return nullptr;
}

}  // namespace

bool InArcBand(std::string_view model, std::string_view function, double hi) {
  return ArcBandOf(model, function, hi) != nullptr;
}

bool ArcAllowed(std::string_view model, std::string_view function, double hi, double arc) {
  const ArcBand* band = ArcBandOf(model, function, hi);
  return band && arc >= band->arcLow && arc <= band->arcHigh;
}

std::string_view ArcValueText(std::string_view function, std::string_view model) {
  const bool seriesA = IsSeriesAModel(model);
  if (function == "DCW") return seriesA ? kArcDcwSeriesA : kArcDcwSeriesB;
  return seriesA ? kArcAcwSeriesA : kArcAcwSeriesB;
}

std::string GigohmText(double value) {
  return FormatFixed(value, value < 10 ? 3 : 2);
}

bool RampTimerOverSeriesA(std::string_view model, double hi, double sum) {
  return IsSeriesAModel(model) && hi >= 30 && hi <= 40 && Exceeds(sum, 240);
}

bool RampTimerOverSeriesB(std::string_view model, double hi, double sum) {
  return IsSeriesBModel(model) && hi >= 80 && hi <= 100 && Exceeds(sum, 240);
}

CheckResult CheckStepCell(const RowCells& cells, int checkCode, const CheckContext& context) {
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
    return {CheckOutcome::ConversionError, {}, error.what()};
  }
}

std::string RepeatedWarningText(const RowCells& cells, int col, const CheckContext& context) {
  const RowReader row(cells, context);
  const std::string_view function = row.Function();
  const std::string_view model = context.model;
  const bool ir = function == "IR";
  switch (col) {
    case kColStepName:
      return std::string(kStepNameRule);
    case kColTestValue:
      return std::string(TestValueText(function, model, context.newFirmware));
    case kColHiSet: {
      if (ir) return std::string(IsGigohmIrModel(model) ? kHiSetIrGigohm : kHiSetIrMegohm);
      if (function == "GB") return std::string(kHiSetGb);
      const double hi = row.NumberOrZero(kColHiSet);
      const bool arcOn = row.Text(kColArcMode) != "Off";
      const int decimals = HiSetBandDecimals(hi);
      const double arc = RoundValue(row.NumberOrZero(kColArcValue), decimals);
      const double sum = row.NumberOrZero(kColRamp) + row.NumberOrZero(kColTimer);
      const bool rampTimerOver = function == "ACW" && (RampTimerOverSeriesA(model, hi, sum) ||
                                                       RampTimerOverSeriesB(model, hi, sum));
      const bool arcOutside = arcOn && !ArcAllowed(model, function, hi, arc);
      return std::string(AcwDcwHiSetText(function, model, rampTimerOver, arcOutside));
    }
    case kColLoSet:
      if (ir && IsMegohmIrModel(model)) return std::string(kLoSetIrMegohm);
      if (ir && IsGigohmIrModel(model)) return std::string(kLoSetIrGigohm);
      return std::string(kLoSet);
    case kColRef:
      if (ir && IsMegohmIrModel(model)) return std::string(kRef) + std::string(kRefIrMegohmRange);
      if (ir && IsGigohmIrModel(model)) return std::string(kRef) + std::string(kRefIrGigohmRange);
      return std::string(function == "GB" ? kRefGb : kRef);
    case kColRamp:
      return std::string(kRamp);
    case kColTimer:
      return std::string(ir && !context.newFirmware ? kTimerIr : kTimer);
    case kColArcValue:
      return std::string(ArcValueText(function, model));
    default:
      return {};
  }
}

std::string NormalizeNumberText(std::string_view text, bool commaDecimalLocale) {
  if (text.empty()) return "0";
  if (!commaDecimalLocale) return std::string(text);
  std::string normalized(text);
  for (char& c : normalized) {
    if (c == ',') c = '.';
  }
  return Trim(normalized);
}

bool IsValidStepName(std::string_view name) {
  if (name.size() > 10) return false;
  const std::string upper = ToUpper(name);
  for (size_t i = 0; i < upper.size(); ++i) {
    const char c = upper[i];
    const bool letter = c >= 'A' && c <= 'Z';
    const bool digitOrUnderscore = (c >= '0' && c <= '9') || c == '_';
    if (!(letter || (i > 0 && digitOrUnderscore))) return false;
  }
  return true;
}

}  // namespace hvt
