// Layout of the Test Result grid: its headers and the row that a started step fills from
// its row of the procedure.
#pragma once

#include <array>
#include <string_view>

#include "shell/hvt_form.h"

namespace hvt {

extern const std::array<std::string_view, kTestResultColumns> kTestResultHeaders;
inline constexpr std::string_view kMeasureCaptionLine1 = "Measure";
inline constexpr std::string_view kMeasureCaptionLine2 = " Volt/Current  Current/Res.   Time";
// The second caption line by reading column (16, 17, 18).
inline constexpr std::array<std::string_view, 3> kMeasureColumnCaptions = {"Volt/Current",
                                                                           "Current/Res.", "Time"};

// Result grid columns.
inline constexpr int kResultLoop = 0;
inline constexpr int kResultFunction = 3;
inline constexpr int kResultFirstReading = 16;
inline constexpr int kResultSecondReading = 17;
inline constexpr int kResultTime = 18;
inline constexpr int kResultJudgement = 19;

// Columns 0..15 of result row `row` from procedure step `step` (loop, number, name,
// function, values with their units, times, ARC and the four modes).
void FillResultRow(HvtForm& form, int row, int step);

}  // namespace hvt
