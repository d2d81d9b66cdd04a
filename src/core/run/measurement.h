// The result of one test: the instrument's 38-character measurement line read into the
// step's row of the result table, and the decision that follows it.
#pragma once

#include <string>
#include <string_view>

namespace hvt {

struct Run;

inline constexpr size_t kMeasurementLineLength = 38;
inline constexpr int kMaxMeasureRetries = 3;  // re-requests after the first bad line: 4
inline constexpr std::string_view kMeasureErrorMessage = "Receive ''Measure'' Error !";

// Writes columns 16..19 of the result row; sets BadMeasure on a line that does not belong
// to the step or holds a reading that is no number.
void ParseMeasurement(Run& run, const std::string& line);

// After a result: the next step, the next loop, a pause on a hold, or the end.
void MakeRunDecision(Run& run);

}  // namespace hvt
