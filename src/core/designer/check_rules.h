// The limit checks behind CheckStepCell, one per check code, and the rules they share.
#pragma once

#include <string>
#include <string_view>

#include "designer/row_reader.h"

namespace hvt {

CheckResult Accept(const RowReader& row);
CheckResult Reject(const RowReader& row, std::string text);

CheckResult CheckTestValue(RowReader& row);
CheckResult CheckHiSet(RowReader& row);
CheckResult CheckLoSet(RowReader& row);
CheckResult CheckRef(RowReader& row);
CheckResult CheckRamp(RowReader& row);
CheckResult CheckTimer(RowReader& row);
CheckResult CheckArcValue(RowReader& row);

// The Hi_Set lies in one of the ARC bands of the model's series.
bool InArcBand(std::string_view model, std::string_view function, double hiSet);
// The ARC value is inside the range of the Hi_Set's band (false outside every band).
bool ArcAllowed(std::string_view model, std::string_view function, double hiSet, double arc);
std::string_view ArcValueText(std::string_view function, std::string_view model);

// A gigohm value: 3 decimals below 10, else 2.
std::string GigohmText(double value);

// ACW Ramp+Timer above 240 s in the model's high-current Hi_Set range.
bool RampTimerOverSeriesA(std::string_view model, double hiSet, double rampPlusTimer);
bool RampTimerOverSeriesB(std::string_view model, double hiSet, double rampPlusTimer);

// Warning texts chosen by the row, shared with the repeated warning.
std::string_view TestValueText(std::string_view function, std::string_view model, bool newFirmware);
std::string_view AcwDcwHiSetText(std::string_view function, std::string_view model,
                                 bool rampTimerOver, bool arcOutside);

}  // namespace hvt
