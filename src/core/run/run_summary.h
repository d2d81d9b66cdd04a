// The unit's verdict of the run that ended last, for the monitor page's indicator: PASS,
// FAIL or STOPPED, the unit's serial number, when the run ended and the rows passed and
// failed in each loop. And the row under test, told apart from a failed row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"

namespace hvt {

enum class UnitVerdict { None, Pass, Fail, Stopped };

// PASS and FAIL are the verdict's own words (instrument/vocabulary).
inline constexpr std::string_view kUnitStoppedText = "STOPPED";

struct LoopTally {
  int loop = 0;
  int passed = 0;
  int failed = 0;
};

struct RunSummary {
  UnitVerdict verdict = UnitVerdict::None;  // None while a run goes on or before the first
  std::string dutSerial;
  std::string endedAt;  // yyyy/MM/dd-HH:mm:ss
  std::vector<LoopTally> loops;
};

// The unit's verdict, decided here once for the monitor page, the run records, History and
// hvtctl's exit: FAIL when a judged row holds anything but PASS (a failure, or no
// judgement), PASS when the run completed with every row passed, STOPPED when it ended
// before its last step without a failure (Stop, a lost line, no valid measurement).
UnitVerdict DecideUnitVerdict(const std::vector<Verdict>& judged, RunEnd end);
// That of the run that ended last; None while a run goes on or before the first.
UnitVerdict UnitVerdictOf(const Run& run);

// The unit's verdict with the unit's serial number, when the run ended and its rows.
RunSummary SummarizeRun(const Run& run);

std::string_view UnitVerdictText(UnitVerdict verdict);

// "Serial No. 4711   2026/12/13-00:22:29" and "Loop 1: 4 passed, 0 failed" per loop (or
// the totals over many loops).
std::string SummarySerialLine(const RunSummary& summary);
std::string SummaryCountLine(const RunSummary& summary);

// The result row whose test runs now (its verdict cell is shown apart from a failure's).
bool RowUnderTest(const Run& run, int row);

}  // namespace hvt
