// Layout of the Test Result grid: its headers and the row that a started step fills from
// its row of the procedure.
#pragma once

#include <array>
#include <string_view>

#include "shell/hvt_form.h"

namespace hvt {

struct Run;

extern const std::array<std::string_view, kTestResultColumns> kTestResultHeaders;
inline constexpr std::string_view kMeasureCaptionLine1 = "Measure";
inline constexpr std::string_view kMeasureCaptionLine2 = " Volt/Current  Current/Res.   Time";
// The second caption line by reading column (16, 17, 18).
inline constexpr std::array<std::string_view, 3> kMeasureColumnCaptions = {"Volt/Current",
                                                                           "Current/Res.", "Time"};

// Result grid columns.
inline constexpr int kResultLoop = 0;
inline constexpr int kResultStep = 1;
inline constexpr int kResultStepName = 2;
inline constexpr int kResultFunction = 3;
inline constexpr int kResultFreq = 4;
inline constexpr int kResultTestValue = 5;
inline constexpr int kResultHiSet = 6;
inline constexpr int kResultLoSet = 7;
inline constexpr int kResultRef = 8;
inline constexpr int kResultRamp = 9;
inline constexpr int kResultTimer = 10;
inline constexpr int kResultArc = 11;
inline constexpr int kResultPassHold = 12;
inline constexpr int kResultFailMode = 13;
inline constexpr int kResultMaxHold = 14;
inline constexpr int kResultGround = 15;
inline constexpr int kResultFirstReading = 16;
inline constexpr int kResultSecondReading = 17;
inline constexpr int kResultTime = 18;
inline constexpr int kResultJudgement = 19;

// The run's result for row `row` begun from step `step` of the loaded procedure (loop,
// number, name, function, values with their units, times, ARC and the four modes; no
// readings, no judgement yet), and shown in the result table.
void FillResultRow(Run& run, int row, int step);

// The result table's row of the run's current result, as it stands.
void ShowResultRow(Run& run);

}  // namespace hvt
