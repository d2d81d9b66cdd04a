// Test voltage or current, and Hi_Set: the checks that carry the instrument's power and
// ground-bond limits.
#include "common/number_text.h"
#include "designer/check_rules.h"
#include "designer/warning_texts.h"

namespace hvt {
namespace {

// Megohm Hi_Set is read as a whole number. Above kIrMegohmMax the cell becomes the no-upper-limit
// value and the check ends early. Otherwise it must reach kIrMegohmHiSetMin and lie strictly above
// Lo_Set.
CheckResult CheckIrHiSetMegohm(RowReader& row) {
  const long long hi = row.Whole(kColHiSet);
  const long long lo = row.Whole(kColLoSet);
  if (static_cast<double>(hi) > kIrMegohmMax) {
    row.Write(kColHiSet, std::to_string(kIrMegohmNoUpperLimit));
    return EndEarly(row);
  }
  // A Hi_Set equal to Lo_Set is rejected as well.
  if (static_cast<double>(hi) < kIrMegohmHiSetMin || hi <= lo) {
    return Reject(row, std::string(kHiSetIrMegohm));
  }
  return Accept(row);
}

// Both unit branches of the gigohm check end here, with the no-upper-limit value in two decimals.
CheckResult EndEarlyGigohm(RowReader& row) {
  row.Write(kColHiSet, FormatFixed(kIrGigohmNoUpperLimit, 2));
  return EndEarly(row);
}

// Hi and Lo are compared in gigohms, with megohm cells divided by 1000: 2500 M becomes 2.5.
CheckResult CheckIrHiSetGigohm(RowReader& row) {
  double hi = 0;
  long long hiMegohm = 0;
  if (row.InUnit(kColHiUnit, Unit::Megohm)) {
    hiMegohm = row.Whole(kColHiSet);
    hi = static_cast<double>(hiMegohm) * 0.001;
    // A megohm value beyond kIrGigohmMax gigohms switches the unit cell to gigohms and ends at the
    // no-upper-limit value.
    if (hiMegohm > static_cast<long long>(kIrGigohmMax) * 1000) {
      row.Write(kColHiUnit, std::string(UnitText(Unit::Gigohm)));
      return EndEarlyGigohm(row);
    }
    // A megohm value too long for the megohm form moves to gigohms before the range test. The unit
    // read below then sees gigohms.
    if (hiMegohm > kIrLargestMegohmText) {  // the value moves to gigohms
      row.Write(kColHiUnit, std::string(UnitText(Unit::Gigohm)));
      row.Write(kColHiSet, GigohmText(hi));
    }
  } else {
    hi = row.Number(kColHiSet);
    if (hi > kIrGigohmMax) return EndEarlyGigohm(row);
  }
  const double lo = row.InUnit(kColLoUnit, Unit::Megohm)
                        ? static_cast<double>(row.Whole(kColLoSet)) * 0.001
                        : row.Number(kColLoSet);
  const bool gigohm = row.InUnit(kColHiUnit, Unit::Gigohm);
  // Only gigohm values are rounded, and that happens before the range test, so the rounded value
  // is the one judged and written.
  if (gigohm) hi = RoundValue(hi, GigohmDecimals(hi));
  const Range range = HiSetRange(row.Model(), TestFunction::IR);
  if (!range.Contains(hi) || hi <= lo) return Reject(row, std::string(kHiSetIrGigohm));
  if (gigohm) {
    row.Write(kColHiSet, GigohmText(hi));
  } else {
    // A value that stays in megohms is written back as its whole number.
    row.Write(kColHiSet, std::to_string(hiMegohm));
  }
  return Accept(row);
}

CheckResult CheckAcwDcwGbHiSet(RowReader& row) {
  const ModelInfo& model = row.Model();
  const std::optional<TestFunction> function = row.Function();
  const bool gb = row.Is(TestFunction::GB);
  const bool arcOn = row.ArcOn();

  const double hiAsRead = row.Number(kColHiSet);
  double lo = row.Number(kColLoSet);
  double ref = row.Number(kColRef);
  double arc = arcOn ? row.Number(kColArcValue) : 0;
  // GB uses fixed decimals; ACW and DCW take the decimals of the band the raw Hi_Set falls in.
  // Lo_Set, Ref and ARC are rounded to the same decimals, so the written cells share one form.
  const int decimals = gb ? kGbLimitDecimals : HiSetBandDecimals(hiAsRead);
  lo = RoundValue(lo, decimals);
  ref = RoundValue(ref, decimals);
  if (arcOn) arc = RoundValue(arc, decimals);

  bool rampTimerOver = false;
  if (row.Is(TestFunction::ACW)) {
    const double sum = row.Number(kColRamp) + row.Number(kColTimer);
    // The Ramp+Timer sum and the ARC allowance are judged against the unrounded Hi_Set.
    rampTimerOver = RampTimerOver(model, TestFunction::ACW, hiAsRead, sum);
  }
  const bool arcOutside = arcOn && !ArcAllowed(model, *function, hiAsRead, arc);

  const double hi = RoundValue(hiAsRead, decimals);
  bool outOfRange = false;
  if (function) outOfRange = !HiSetRange(model, *function).Contains(hi);
  if (row.Is(TestFunction::DCW)) {
    const std::optional<double> limit = DcwPowerLimitWatts(model);
    // For DCW the product of test voltage and Hi_Set must not exceed the model's wattage limit,
    // when the model has one. For GB the bond voltage from Hi_Set, Ref and test current must stay
    // within kBondVoltageLimitVolts.
    outOfRange = outOfRange || (limit && Exceeds(row.Number(kColTestValue) * hi, *limit));
  } else if (gb) {
    const double bondVoltage = BondVoltage(hi, ref, row.Number(kColTestValue));
    outOfRange = outOfRange || Exceeds(bondVoltage, kBondVoltageLimitVolts);
  }

  // Any single failure rejects. GB has one fixed text; ACW and DCW texts are chosen by
  // AcwDcwHiSetText.
  if (outOfRange || hi <= lo || rampTimerOver || arcOutside) {
    if (gb) return Reject(row, std::string(kHiSetGb));
    return Reject(row, std::string(AcwDcwHiSetText(function, model, rampTimerOver, arcOutside)));
  }
  // On acceptance all four cells (three without ARC) are rewritten in the shared fixed-decimal
  // form.
  row.Write(kColHiSet, FormatFixed(hi, decimals));
  row.Write(kColLoSet, FormatFixed(lo, decimals));
  row.Write(kColRef, FormatFixed(ref, decimals));
  if (arcOn) row.Write(kColArcValue, FormatFixed(arc, decimals));
  return Accept(row);
}

}  // namespace

// DCW picks its text by the model's power class, and anything not Watts50 gets the 100 W text.
// Newer firmware picks the wide texts. IR and GB have one text each, and any other case, including
// no function, gets the ACW text.
std::string_view TestValueText(std::optional<TestFunction> function, const ModelInfo& model,
                               bool newFirmware) {
  if (function == TestFunction::DCW) {
    if (model.dcwPower == DcwPowerClass::Watts50) {
      return newFirmware ? kTestVoltDcw50WWide : kTestVoltDcw50W;
    }
    return newFirmware ? kTestVoltDcw100WWide : kTestVoltDcw100W;
  }
  if (function == TestFunction::IR) return kTestVoltIr;
  if (function == TestFunction::GB) return kTestCurrentGb;
  return newFirmware ? kTestVoltAcwWide : kTestVoltAcw;
}

std::string_view RampTimerText(const ModelInfo& model) {
  return model.series == Series::B ? kRampTimerSeriesB : kRampTimerSeriesA;
}

// For DCW an ARC fault outranks the Hi_Set text and Ramp+Timer is not considered. For other
// functions Ramp+Timer comes first, then ARC, then Hi_Set. Each is picked by whether the series is
// B.
std::string_view AcwDcwHiSetText(std::optional<TestFunction> function, const ModelInfo& model,
                                 bool rampTimerOver, bool arcOutside) {
  const bool seriesB = model.series == Series::B;
  if (function == TestFunction::DCW) {
    if (arcOutside) return seriesB ? kArcDcwSeriesB : kArcDcwSeriesA;
    return seriesB ? kHiSetDcwSeriesB : kHiSetDcwSeriesA;
  }
  if (rampTimerOver) return RampTimerText(model);
  if (arcOutside) return seriesB ? kArcAcwSeriesB : kArcAcwSeriesA;
  return seriesB ? kHiSetAcwSeriesB : kHiSetAcwSeriesA;
}

// The value is snapped, then rounded to the function's decimals (3 without a function), then
// range-checked for the firmware. A row without a function skips the range test. The DCW power and
// GB bond-voltage tests use the new value with the stored Hi_Set and Ref.
CheckResult CheckTestValue(RowReader& row) {
  const std::optional<TestFunction> function = row.Function();
  const ModelInfo& model = row.Model();
  const int decimals = function ? TestValueDecimals(*function) : 3;
  double value = row.Number(kColTestValue);
  if (function) value = SnapTestValue(*function, model, value);
  value = RoundValue(value, decimals);

  bool rejected = false;
  if (function) rejected = !TestValueRange(*function, row.NewFirmware()).Contains(value);
  if (row.Is(TestFunction::DCW)) {
    const std::optional<double> limit = DcwPowerLimitWatts(model);
    rejected = rejected || (limit && Exceeds(value * row.Number(kColHiSet), *limit));
  } else if (row.Is(TestFunction::GB)) {
    const double bondVoltage = BondVoltage(row.Number(kColHiSet), row.Number(kColRef), value);
    rejected = rejected || Exceeds(bondVoltage, kBondVoltageLimitVolts);
  }
  if (rejected) return Reject(row, std::string(TestValueText(function, model, row.NewFirmware())));
  row.Write(kColTestValue, FormatFixed(value, decimals));
  return Accept(row);
}

// IR rows branch on the model's IR kind, and kind None accepts the cell unchanged. Every other
// row, including one without a function, takes the withstand and ground-bond check.
CheckResult CheckHiSet(RowReader& row) {
  if (row.Is(TestFunction::IR)) {
    switch (row.Model().irKind) {
      case IrKind::Megohm:
        return CheckIrHiSetMegohm(row);
      case IrKind::Gigohm:
        return CheckIrHiSetGigohm(row);
      case IrKind::None:
        return Accept(row);
    }
  }
  return CheckAcwDcwGbHiSet(row);
}

}  // namespace hvt
