// The limit checks behind CheckStepCell, one per check code, and the warning texts they
// share with the repeated warning.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "designer/row_reader.h"

namespace hvt {

CheckResult Accept(const RowReader& row);
CheckResult Reject(const RowReader& row, std::string text);
CheckResult EndEarly(const RowReader& row);

CheckResult CheckTestValue(RowReader& row);
CheckResult CheckHiSet(RowReader& row);
CheckResult CheckLoSet(RowReader& row);
CheckResult CheckRef(RowReader& row);
CheckResult CheckRamp(RowReader& row);
CheckResult CheckTimer(RowReader& row);
CheckResult CheckArcValue(RowReader& row);

// The ARC value lies inside the range of the Hi_Set's band (false outside every band).
bool ArcAllowed(const ModelInfo& model, TestFunction function, double hiSet, double arc);

// A gigohm value: 3 decimals below 10, else 2.
std::string GigohmText(double value);

// Warning texts chosen by the row, shared with the repeated warning.
std::string_view TestValueText(std::optional<TestFunction> function, const ModelInfo& model,
                               bool newFirmware);
std::string_view AcwDcwHiSetText(std::optional<TestFunction> function, const ModelInfo& model,
                                 bool rampTimerOver, bool arcOutside);
std::string_view ArcValueText(std::optional<TestFunction> function, const ModelInfo& model);
std::string_view RampTimerText(const ModelInfo& model);

}  // namespace hvt
