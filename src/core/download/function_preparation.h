// Around each downloaded step: the function's present limits brought down to their lowest
// before the step's Hi_Set is written, and the instrument's error queue read after it.
#pragma once

#include <string>

namespace hvt {

struct Link;
struct ModelInfo;

inline constexpr int kHighLimitTries = 5;
inline constexpr int kErrorQueryTries = 4;

void ResetFunctionDefaults(Link& link, int step);

// True when the instrument reported no error; otherwise the warning was shown, the
// progress panel hidden and CommandFailed set.
bool CheckInstrumentError(Link& link, int step);

// The parameter label of an instrument error code ("" for codes without one).
std::string ErrorCodeLabel(int code, const ModelInfo* model);

}  // namespace hvt
