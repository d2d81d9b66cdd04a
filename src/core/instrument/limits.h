// The instrument's limits in one table: what each model accepts for a step's test value,
// Hi_Set, Lo_Set, Ref, timing and ARC value, with the decimals it keeps. The designer's
// checks read them; so do the download's rounding and the automation tool's check.
#pragma once

#include <optional>

#include "instrument/model_table.h"
#include "instrument/test_function.h"

namespace hvt {

// low <= value <= high.
struct Range {
  double low;
  double high;
  bool Contains(double value) const { return value >= low && value <= high; }
};

// low <= value < below.
struct HalfOpenRange {
  double low;
  double below;
  bool Contains(double value) const { return value >= low && value < below; }
};

// Test value: kV, or A for GB. The new firmware reaches down to 0.05 kV for ACW and DCW.
Range TestValueRange(TestFunction function, bool newFirmware);
int TestValueDecimals(TestFunction function);  // 2 for GB amperes, 3 for kV
// The instrument sets withstanding voltages in even volts and IR voltages in 50 V steps
// (gigohm models also 125 V and 150 V); a typed value moves up to the next it can set.
double SnapTestValue(TestFunction function, const ModelInfo& model, double value);

// Hi_Set of ACW and DCW (mA) and GB (m_ohm).
Range HiSetRange(const ModelInfo& model, TestFunction function);

// A mA value of an ACW or DCW step carries 3 decimals when the step's Hi_Set is at most
// 1.1, 2 up to 11, else 1 (the Hi_Set bands). GB values carry 1.
int HiSetBandDecimals(double hiSet);
inline constexpr int kGbLimitDecimals = 1;

// Test voltage times Hi_Set current of a DCW step, in W; none for models without DCW.
std::optional<double> DcwPowerLimitWatts(const ModelInfo& model);

// (Hi_Set + Ref) x test current of a GB step must not exceed this.
inline constexpr double kBondVoltageLimitVolts = 5.4;
inline double BondVoltage(double hiSetMilliohm, double refMilliohm, double amperes) {
  return (hiSetMilliohm + refMilliohm) * amperes * 0.001;
}

// The ARC value range that belongs to the Hi_Set band holding `hiSet` (mA), or empty when
// the Hi_Set lies in no band of the model's series.
std::optional<Range> ArcRange(const ModelInfo& model, TestFunction function, double hiSet);

// ACW in the model's high-current Hi_Set window: Ramp + Timer at most 240 s.
inline constexpr double kRampTimerLimitSeconds = 240;
Range HighCurrentWindow(const ModelInfo& model);  // mA
bool RampTimerOver(const ModelInfo& model, TestFunction function, double hiSet,
                   double rampPlusTimer);

inline constexpr HalfOpenRange kRampSeconds{0.1, 1000};
inline constexpr int kTimingDecimals = 1;
// Timer; IR steps start at 1 s before the new firmware.
HalfOpenRange TimerRange(TestFunction function, bool newFirmware);

// Insulation resistance on megohm models: whole megohms.
inline constexpr double kIrMegohmHiSetMin = 2;
inline constexpr double kIrMegohmMax = 9999;
inline constexpr double kIrMegohmLoSetMin = 1;
inline constexpr long long kIrMegohmNoUpperLimit = 10000;  // written for a Hi_Set above range
// On gigohm models: values above 999 M_ohm move to G_ohm, with 3 decimals below 10 G_ohm
// and 2 from there.
inline constexpr long long kIrLargestMegohmText = 999;
inline constexpr double kIrGigohmHiSetMin = 0.002;
inline constexpr double kIrGigohmLoSetMin = 0.001;
inline constexpr double kIrGigohmMax = 50;
inline constexpr double kIrGigohmNoUpperLimit = 60;  // written for a Hi_Set above range
int GigohmDecimals(double gigohms);

inline constexpr double kComparisonTolerance = 1e-9;
// Limits on products of decimal values compare with a small tolerance, so that exactly
// 50 W, 100 W or 5.4 V is accepted however the product rounds in binary.
inline bool Exceeds(double value, double limit) {
  return value > limit + kComparisonTolerance;
}

}  // namespace hvt
