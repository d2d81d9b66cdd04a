// Lo_Set, Ref, Ramp, Timer and ARC value: kept below Hi_Set, within the timing ranges and
// inside the ARC range of the Hi_Set band.
#include "common/number_text.h"
#include "designer/check_rules.h"
#include "designer/step_record.h"
#include "designer/warning_texts.h"
#include "shell/model_table.h"

namespace hvt {
namespace {

// Hi_Set of a gigohm IR row in gigohms.
double GigohmHiSet(const RowReader& row) {
  if (row.Text(kColHiUnit) == "M_ohm") return static_cast<double>(row.Whole(kColHiSet)) * 0.001;
  return row.Number(kColHiSet);
}

// Lo_Set or Ref of a gigohm IR row: read in gigohms, moved to gigohms above 999 M_ohm and
// rounded. Returns the value; `megohms` holds the whole megohms while the unit stays M_ohm.
double ReadGigohmLimit(RowReader& row, int col, long long& megohms) {
  const int unitCol = col + 1;
  double value = 0;
  if (row.Text(unitCol) == "M_ohm") {
    megohms = row.Whole(col);
    value = static_cast<double>(megohms) * 0.001;
    if (megohms > 999) {
      row.Write(unitCol, "G_ohm");
      row.Write(col, GigohmText(value));
    }
  } else {
    value = row.Number(col);
  }
  return RoundValue(value, value < 10 ? 3 : 2);
}

void WriteGigohmLimit(RowReader& row, int col, double value, long long megohms) {
  if (row.Text(col + 1) == "M_ohm") {
    row.Write(col, std::to_string(megohms));
  } else {
    row.Write(col, GigohmText(value));
  }
}

int LimitDecimals(const RowReader& row, double hiSet) {
  return row.Function() == "GB" ? 1 : HiSetBandDecimals(hiSet);
}

}  // namespace

CheckResult CheckLoSet(RowReader& row) {
  const std::string_view model = row.Context().model;
  if (row.Function() == "IR") {
    if (IsMegohmIrModel(model)) {
      const long long hi = row.Whole(kColHiSet);
      const long long lo = row.Whole(kColLoSet);
      if (lo >= hi || lo < 1 || lo > 9999) return Reject(row, std::string(kLoSetIrMegohm));
      row.Write(kColLoSet, std::to_string(lo));
      return Accept(row);
    }
    if (IsGigohmIrModel(model)) {
      const double hi = GigohmHiSet(row);
      long long megohms = 0;
      const double lo = ReadGigohmLimit(row, kColLoSet, megohms);
      if (hi <= lo || lo < 0.001 || lo > 50) return Reject(row, std::string(kLoSetIrGigohm));
      WriteGigohmLimit(row, kColLoSet, lo, megohms);
      return Accept(row);
    }
    return Accept(row);
  }
  const double hi = row.Number(kColHiSet);
  const int decimals = LimitDecimals(row, hi);
  const double lo = RoundValue(row.Number(kColLoSet), decimals);
  if (hi <= lo) return Reject(row, std::string(kLoSet));
  row.Write(kColLoSet, FormatFixed(lo, decimals));
  return Accept(row);
}

CheckResult CheckRef(RowReader& row) {
  const std::string_view model = row.Context().model;
  if (row.Function() == "IR") {
    if (IsMegohmIrModel(model)) {
      const long long hi = row.Whole(kColHiSet);
      const long long ref = row.Whole(kColRef);
      if (ref >= hi || ref > 9999) {
        return Reject(row, std::string(kRef) + std::string(kRefIrMegohmRange));
      }
      row.Write(kColRef, std::to_string(ref));
      return Accept(row);
    }
    if (IsGigohmIrModel(model)) {
      const double hi = GigohmHiSet(row);
      long long megohms = 0;
      const double ref = ReadGigohmLimit(row, kColRef, megohms);
      if (hi <= ref || ref > 50) {
        return Reject(row, std::string(kRef) + std::string(kRefIrGigohmRange));
      }
      WriteGigohmLimit(row, kColRef, ref, megohms);
      return Accept(row);
    }
    return Accept(row);
  }
  const bool gb = row.Function() == "GB";
  const double hi = row.Number(kColHiSet);
  const int decimals = LimitDecimals(row, hi);
  const double ref = RoundValue(row.Number(kColRef), decimals);
  const bool bondVoltageOver = gb && Exceeds((hi + ref) * row.Number(kColTestValue) * 0.001, 5.4);
  if (hi <= ref || bondVoltageOver) return Reject(row, std::string(gb ? kRefGb : kRef));
  row.Write(kColRef, FormatFixed(ref, decimals));
  return Accept(row);
}

CheckResult CheckRamp(RowReader& row) {
  const std::string_view model = row.Context().model;
  const double ramp = RoundValue(row.Number(kColRamp), 1);
  bool overA = false;
  bool overB = false;
  if (row.Function() == "ACW") {
    const double hi = row.Number(kColHiSet);
    const double sum = ramp + row.Number(kColTimer);
    overA = RampTimerOverSeriesA(model, hi, sum);
    overB = RampTimerOverSeriesB(model, hi, sum);
  }
  if (ramp < 0.1 || ramp >= 1000 || overA || overB) {
    return Reject(row, std::string(overA ? kRampTimerSeriesA : overB ? kRampTimerSeriesB : kRamp));
  }
  row.Write(kColRamp, FormatFixed(ramp, 1));
  return Accept(row);
}

CheckResult CheckTimer(RowReader& row) {
  const std::string_view function = row.Function();
  const std::string_view model = row.Context().model;
  const double timer = RoundValue(row.Number(kColTimer), 1);
  std::string_view text;
  if (function == "IR") {
    const bool newFirmware = row.Context().newFirmware;
    if (timer < (newFirmware ? 0.5 : 1) || timer >= 1000) text = newFirmware ? kTimer : kTimerIr;
  } else if (function == "ACW") {
    const double hi = row.Number(kColHiSet);
    const double sum = row.Number(kColRamp) + timer;
    const bool overA = RampTimerOverSeriesA(model, hi, sum);
    const bool overB = RampTimerOverSeriesB(model, hi, sum);
    if (timer < 0.5 || timer >= 1000 || overA || overB) {
      text = overA ? kRampTimerSeriesA : overB ? kRampTimerSeriesB : kTimer;
    }
  } else if (function == "DCW" || function == "GB") {
    if (timer < 0.5 || timer >= 1000) text = kTimer;
  }
  if (!text.empty()) return Reject(row, std::string(text));
  row.Write(kColTimer, FormatFixed(timer, 1));
  return Accept(row);
}

CheckResult CheckArcValue(RowReader& row) {
  const std::string_view model = row.Context().model;
  const std::string_view function = row.Function();
  const double hi = row.Number(kColHiSet);
  const int decimals = HiSetBandDecimals(hi);
  const double arc = RoundValue(row.Number(kColArcValue), decimals);
  // A Hi_Set outside every band puts no limit on the ARC value here.
  if (InArcBand(model, function, hi) && !ArcAllowed(model, function, hi, arc)) {
    return Reject(row, std::string(ArcValueText(function, model)));
  }
  row.Write(kColArcValue, FormatFixed(arc, decimals));
  return Accept(row);
}

}  // namespace hvt
