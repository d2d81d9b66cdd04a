/*
 * Answers the designer's limit questions from switch statements and two ARC band tables. The
 * model's series picks the band table, the Hi_Set bounds and the high-current window. The new
 * firmware lowers the ACW and DCW test value minimum and the IR timer minimum. Values are kV, mA,
 * m_ohm, M_ohm or G_ohm, depending on the function.
 */
#include "instrument/limits.h"

#include <cmath>
#include <span>

namespace hvt {
namespace {

// `onlyFor` restricts a band to one function; otherwise the band serves every function passed to
// ArcRange.
struct ArcBand {
  Range hiSet{};                        // mA, bounds inclusive
  std::optional<TestFunction> onlyFor;  // empty: ACW and DCW
  Range arc{};                          // mA, bounds inclusive
};

// This stands for "no lower bound" on series B's lowest ARC band.
constexpr double kNoLowerBound = -1e300;

// ArcRange takes the first matching band. Values in the gaps between bands, such as a Hi_Set of
// 1.105 or 11.05 mA, match none. On series A, a DCW Hi_Set above 11 mA has no band.
const ArcBand kSeriesAArcBands[] = {
    {{0.001, 1.1}, std::nullopt, {1, 2}},
    {{1.11, 11}, std::nullopt, {1, 20}},
    {{11.1, 42}, TestFunction::ACW, {1, 80}},
};
const ArcBand kSeriesBArcBands[] = {
    {{0.001, 1.1}, std::nullopt, {kNoLowerBound, 2}},
    {{1.11, 11}, std::nullopt, {2, 20}},
    {{11.1, 110}, TestFunction::ACW, {2, 200}},
    {{11.1, 21}, TestFunction::DCW, {2, 40}},
};

}  // namespace

// GB takes the range after the switch, as amperes.
Range TestValueRange(TestFunction function, bool newFirmware) {
  switch (function) {
    case TestFunction::ACW:
      return {newFirmware ? 0.05 : 0.1, 5};
    case TestFunction::DCW:
      return {newFirmware ? 0.05 : 0.1, 6.1};
    case TestFunction::IR:
      return {0.05, 1};
    case TestFunction::GB:
      break;
  }
  return {3, 33};
}

int TestValueDecimals(TestFunction function) {
  return function == TestFunction::GB ? 2 : 3;
}

// The value is first converted to whole volts. Withstanding: 1.001 kV is 1001 V, which is odd, so
// the result is 1.002. IR on a gigohm model: 0.12 goes to 0.125 and 0.13 to 0.15. IR on a megohm
// model: 0.12 is 120 V, 120/50 + 1 = 3, and the result is 0.15.
double SnapTestValue(TestFunction function, const ModelInfo& model, double kv) {
  const long long volts = std::llround(kv * 1000);
  if (IsWithstand(function)) return volts % 2 != 0 ? kv + 0.001 : kv;
  if (function == TestFunction::IR) {
    if (volts % 50 == 0) return kv;
    const bool gigohm = model.irKind == IrKind::Gigohm;
    if (gigohm && volts > 100 && volts <= 125) return 0.125;
    if (gigohm && volts > 125 && volts < 150) return 0.15;
    // Integer division rounds down before adding one step, so a value already on a 50 V step is
    // returned earlier and never raised.
    const long long stepsOf50V = volts / 50 + 1;  // up to the next whole 50 V
    return static_cast<double>(stepsOf50V) * 0.05;
  }
  return kv;
}

Range HiSetRange(const ModelInfo& model, TestFunction function) {
  const bool seriesA = model.series == Series::A;
  switch (function) {
    case TestFunction::ACW:
      return {0.001, seriesA ? 42.0 : 110.0};
    case TestFunction::DCW:
      return {0.001, seriesA ? 11.0 : 21.0};
    case TestFunction::GB:
      return {0.1, 650};
    case TestFunction::IR:
      break;
  }
  // IR bounds depend only on the IR kind; a model with IrKind::None gets the megohm range.
  return model.irKind == IrKind::Gigohm ? Range{kIrGigohmHiSetMin, kIrGigohmMax}
                                        : Range{kIrMegohmHiSetMin, kIrMegohmMax};
}

// The bounds are inclusive: 1.1 gives 3, 5 and 11 give 2, and 20 gives 1.
int HiSetBandDecimals(double hiSet) {
  return hiSet <= 1.1 ? 3 : hiSet <= 11 ? 2 : 1;
}

std::optional<double> DcwPowerLimitWatts(const ModelInfo& model) {
  switch (model.dcwPower) {
    case DcwPowerClass::Watts50:
      return 50;
    case DcwPowerClass::Watts100:
      return 100;
    case DcwPowerClass::None:
      break;
  }
  return std::nullopt;
}

// The ARC range is looked up from the Hi_Set, so it changes when Hi_Set crosses a band boundary.
std::optional<Range> ArcRange(const ModelInfo& model, TestFunction function, double hiSet) {
  const std::span<const ArcBand> bands = model.series == Series::A
                                             ? std::span<const ArcBand>(kSeriesAArcBands)
                                             : std::span<const ArcBand>(kSeriesBArcBands);
  for (const ArcBand& band : bands) {
    if ((!band.onlyFor || *band.onlyFor == function) && band.hiSet.Contains(hiSet)) {
      return band.arc;
    }
  }
  return std::nullopt;
}

Range HighCurrentWindow(const ModelInfo& model) {
  return model.series == Series::A ? Range{30, 40} : Range{80, 100};
}

bool RampTimerOver(const ModelInfo& model, TestFunction function, double hiSet,
                   double rampPlusTimer) {
  // Exceeds allows exactly 240 s. Series A ACW at 35 mA with Ramp 200 and Timer 41 (241 s) is
  // over; the same step at 45 mA is outside the window and is never over.
  return function == TestFunction::ACW && HighCurrentWindow(model).Contains(hiSet) &&
         Exceeds(rampPlusTimer, kRampTimerLimitSeconds);
}

HalfOpenRange TimerRange(TestFunction function, bool newFirmware) {
  // An IR timer of 0.5 s is refused before the new firmware, and every upper bound excludes 1000.
  if (function == TestFunction::IR && !newFirmware) return {1, 1000};
  return {0.5, 1000};
}

// 9.999 G_ohm keeps 3 decimals and 10 G_ohm keeps 2.
int GigohmDecimals(double gigohms) {
  return gigohms < 10 ? 3 : 2;
}

}  // namespace hvt
