// Test voltage or current, and Hi_Set: the checks that carry the instrument's power and
// ground-bond limits.
#include <cmath>

#include "common/number_text.h"
#include "designer/check_rules.h"
#include "designer/step_record.h"
#include "designer/warning_texts.h"
#include "shell/model_table.h"

namespace hvt {
namespace {

// Written in place of any Hi_Set above the range (50 GΩ, or 9999 MΩ), together with EndedEarly,
// which CheckProcedure reports as NoLimit.
constexpr double kNoUpperLimitGigohm = 60;
constexpr long long kNoUpperLimitMegohm = 10000;

// The instrument sets withstanding voltages in even volts and IR voltages in 50 V steps.
double SnapTestVoltage(std::string_view function, std::string_view model, double kv) {
  const long long volts = std::llround(kv * 1000);
  // Odd volts go up by 1 V: 1.001 kV is 1001 V, which gives 1.002.
  if (function == "ACW" || function == "DCW") {
    return volts % 2 != 0 ? kv + 0.001 : kv;
  }
  if (function == "IR") {
    if (volts % 50 == 0) return kv;
    if (IsGigohmIrModel(model) && volts > 100 && volts <= 125) return 0.125;
    if (IsGigohmIrModel(model) && volts > 125 && volts < 150) return 0.15;
    // A value off the 50 V grid goes up to the next multiple: 120 V gives 120/50 + 1 = 3 steps, or
    // 0.15 kV.
    return static_cast<double>(volts / 50 + 1) * 0.05;
  }
  return kv;
}

CheckResult CheckIrHiSetMegohm(RowReader& row) {
  const long long hi = row.Whole(kColHiSet);
  const long long lo = row.Whole(kColLoSet);
  // Above 9999 MΩ the cell becomes 10000 and the check ends without the lower-limit test.
  if (hi > 9999) {
    row.Write(kColHiSet, std::to_string(kNoUpperLimitMegohm));
    CheckResult result = Accept(row);
    result.outcome = CheckOutcome::EndedEarly;
    return result;
  }
  // The value needs at least 2 MΩ and must lie above Lo_Set: hi 5 with lo 5 is rejected.
  if (hi < 2 || hi <= lo) return Reject(row, std::string(kHiSetIrMegohm));
  return Accept(row);
}

CheckResult EndEarlyGigohm(RowReader& row) {
  row.Write(kColHiSet, FormatFixed(kNoUpperLimitGigohm, 2));
  CheckResult result = Accept(row);
  result.outcome = CheckOutcome::EndedEarly;
  return result;
}

CheckResult CheckIrHiSetGigohm(RowReader& row) {
  double hi = 0;
  long long hiMegohm = 0;
  // An M_ohm value is read as a whole number and held in gigohms for the tests. Above 50000 MΩ it
  // becomes the 60.00 G_ohm no-limit, and above 999 MΩ it moves to G_ohm, e.g. 1500 MΩ becomes
  // 1.5.
  if (row.Text(kColHiUnit) == "M_ohm") {
    hiMegohm = row.Whole(kColHiSet);
    hi = static_cast<double>(hiMegohm) * 0.001;
    if (hiMegohm > 50000) {
      row.Write(kColHiUnit, "G_ohm");
      return EndEarlyGigohm(row);
    }
    if (hiMegohm > 999) {  // the value moves to gigohms
      row.Write(kColHiUnit, "G_ohm");
      row.Write(kColHiSet, GigohmText(hi));
    }
  } else {
    hi = row.Number(kColHiSet);
    if (hi > 50) return EndEarlyGigohm(row);
  }
  const double lo = row.Text(kColLoUnit) == "M_ohm"
                        ? static_cast<double>(row.Whole(kColLoSet)) * 0.001
                        : row.Number(kColLoSet);
  const bool gigohm = row.Text(kColHiUnit) == "G_ohm";
  // Gigohm values keep three decimals below 10 and two from 10 on; megohm values are tested
  // unrounded.
  if (gigohm) hi = RoundValue(hi, hi < 10 ? 3 : 2);
  // Accepts 0.002..50 GΩ, i.e. 2 MΩ to 50 GΩ, and the value must lie above Lo_Set.
  if (hi < 0.002 || hi > 50 || hi <= lo) return Reject(row, std::string(kHiSetIrGigohm));
  if (gigohm) {
    // This write replaces any earlier Hi_Set write, so only one Hi_Set entry remains.
    row.Write(kColHiSet, GigohmText(hi));
  } else {
    row.Write(kColHiSet, std::to_string(hiMegohm));
  }
  return Accept(row);
}

CheckResult CheckAcwDcwGbHiSet(RowReader& row) {
  const std::string_view function = row.Function();
  const std::string_view model = row.Context().model;
  const bool gb = function == "GB";
  const bool acw = function == "ACW";
  const bool arcOn = (acw || function == "DCW") && row.Text(kColArcMode) != "Off";

  const double hiAsRead = row.Number(kColHiSet);
  double lo = row.Number(kColLoSet);
  double ref = row.Number(kColRef);
  double arc = arcOn ? row.Number(kColArcValue) : 0;
  // Lo_Set, Ref and the ARC value take the decimals of Hi_Set's band; ground bond always uses one
  // decimal.
  const int decimals = gb ? 1 : HiSetBandDecimals(hiAsRead);
  lo = RoundValue(lo, decimals);
  ref = RoundValue(ref, decimals);
  if (arcOn) arc = RoundValue(arc, decimals);

  bool rampTimerOver = false;
  if (acw) {
    // Only ACW limits ramp plus timer, and that limit is judged on Hi_Set as typed, before
    // rounding.
    const double sum = row.Number(kColRamp) + row.Number(kColTimer);
    rampTimerOver =
        RampTimerOverSeriesA(model, hiAsRead, sum) || RampTimerOverSeriesB(model, hiAsRead, sum);
  }
  const bool arcOutside = arcOn && !ArcAllowed(model, function, hiAsRead, arc);

  const double hi = RoundValue(hiAsRead, decimals);
  bool outOfRange = false;
  if (acw) {
    outOfRange = (IsSeriesAModel(model) && (hi < 0.001 || hi > 42)) ||
                 (IsSeriesBModel(model) && (hi < 0.001 || hi > 110));
  } else if (function == "DCW") {
    // Test value in kV times Hi_Set in mA gives watts: 6 kV at 10 mA is 60 W, set against 50 W for
    // series A.
    const double power = row.Number(kColTestValue) * hi;
    outOfRange = (IsSeriesAModel(model) && (hi < 0.001 || hi > 11 || Exceeds(power, 50))) ||
                 (IsSeriesBModel(model) && (hi < 0.001 || hi > 21 || Exceeds(power, 100)));
  } else if (gb) {
    // Hi_Set plus Ref in mΩ, times the test current in A, times 0.001 gives the bond voltage in V:
    // (100 + 0) × 30 × 0.001 = 3 V.
    const double bondVoltage = (hi + ref) * row.Number(kColTestValue) * 0.001;
    outOfRange = hi < 0.1 || hi > 650 || Exceeds(bondVoltage, 5.4);
  }

  // On any failure nothing rounded is written back.
  if (outOfRange || hi <= lo || rampTimerOver || arcOutside) {
    if (gb) return Reject(row, std::string(kHiSetGb));
    return Reject(row, std::string(AcwDcwHiSetText(function, model, rampTimerOver, arcOutside)));
  }
  row.Write(kColHiSet, FormatFixed(hi, decimals));
  row.Write(kColLoSet, FormatFixed(lo, decimals));
  row.Write(kColRef, FormatFixed(ref, decimals));
  if (arcOn) row.Write(kColArcValue, FormatFixed(arc, decimals));
  return Accept(row);
}

}  // namespace

std::string_view TestValueText(std::string_view function, std::string_view model,
                               bool newFirmware) {
  if (function == "DCW") {
    if (Is50WDcwModel(model)) return newFirmware ? kTestVoltDcw50WWide : kTestVoltDcw50W;
    return newFirmware ? kTestVoltDcw100WWide : kTestVoltDcw100W;
  }
  if (function == "IR") return kTestVoltIr;
  if (function == "GB") return kTestCurrentGb;
  return newFirmware ? kTestVoltAcwWide : kTestVoltAcw;
}

std::string_view AcwDcwHiSetText(std::string_view function, std::string_view model,
                                 bool rampTimerOver, bool arcOutside) {
  const bool seriesB = IsSeriesBModel(model);
  // For DCW only the ARC case has its own text; for ACW the ramp-plus-timer text comes before the
  // ARC text, which comes before the plain range text.
  if (function == "DCW") {
    if (arcOutside) return seriesB ? kArcDcwSeriesB : kArcDcwSeriesA;
    return seriesB ? kHiSetDcwSeriesB : kHiSetDcwSeriesA;
  }
  if (rampTimerOver) return seriesB ? kRampTimerSeriesB : kRampTimerSeriesA;
  if (arcOutside) return seriesB ? kArcAcwSeriesB : kArcAcwSeriesA;
  return seriesB ? kHiSetAcwSeriesB : kHiSetAcwSeriesA;
}

CheckResult CheckTestValue(RowReader& row) {
  const std::string_view function = row.Function();
  const std::string_view model = row.Context().model;
  const bool newFirmware = row.Context().newFirmware;
  const bool gb = function == "GB";
  // The value is snapped first, then rounded to 2 decimals for ground bond and 3 otherwise.
  const double value =
      RoundValue(SnapTestVoltage(function, model, row.Number(kColTestValue)), gb ? 2 : 3);

  bool rejected = false;
  if (function == "ACW") {
    // New firmware lowers the minimum from 0.1 to 0.05 kV.
    rejected = value < (newFirmware ? 0.05 : 0.1) || value > 5;
  } else if (function == "DCW") {
    const double power = value * row.Number(kColHiSet);
    rejected = value < (newFirmware ? 0.05 : 0.1) || value > 6.1 ||
               (Is50WDcwModel(model) && Exceeds(power, 50)) ||
               (Is100WDcwModel(model) && Exceeds(power, 100));
  } else if (function == "IR") {
    rejected = value < 0.05 || value > 1;
  } else if (gb) {
    const double bondVoltage = (row.Number(kColHiSet) + row.Number(kColRef)) * value * 0.001;
    // Ground bond takes 3..33 A, under the same 5.4 V bond-voltage test as its Hi_Set check.
    rejected = value < 3 || value > 33 || Exceeds(bondVoltage, 5.4);
  }
  if (rejected) return Reject(row, std::string(TestValueText(function, model, newFirmware)));
  row.Write(kColTestValue, FormatFixed(value, gb ? 2 : 3));
  return Accept(row);
}

CheckResult CheckHiSet(RowReader& row) {
  if (row.Function() == "IR") {
    if (IsMegohmIrModel(row.Context().model)) return CheckIrHiSetMegohm(row);
    if (IsGigohmIrModel(row.Context().model)) return CheckIrHiSetGigohm(row);
    // An IR step on a model that is neither megohm nor gigohm is accepted unchanged.
    return Accept(row);
  }
  return CheckAcwDcwGbHiSet(row);
}

}  // namespace hvt
