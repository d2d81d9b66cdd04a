// The state a run leaves behind when it has ended, for whatever reason (the last step, a
// failure that stops it, a bad measurement, a lost line): no run going on, the run's
// buttons back to idle. And what the run and the download make of the link's events.
#pragma once

#include <string_view>

#include "run/run.h"

namespace hvt {

inline constexpr std::string_view kRunEndedText = "Run ended";
inline constexpr std::string_view kLineLostReason = ": line lost";
inline constexpr std::string_view kMeasureErrorReason = ": no valid measurement";

// Ends the run; the status line says so (with `reason` after "Run ended") when a run was
// going on or paused.
void ShowRunEnded(Run& run, std::string_view reason = {});

// No test runs any more (stopped or ended): Start, Save and Clear back, Stop gone, the
// selection yellow, the keyboard in the Serial No. field with its text selected.
void ShowRunHalted(Run& run, RunPhase phase);

// Tells the run's listeners, when there are any.
void TellRunStarted(Run& run, bool fresh);
// The run's current result has its verdict: kept among the run's verdicts and told.
void TellStepJudged(Run& run);
void TellRunEnded(Run& run, RunEnd why);

// The link's events as the run sees them: a lost line ends the run and forgets the
// download; an identified instrument (perhaps another) forgets the download.
void ListenToTheLink(Run& run);

// The result row under test reads PASS.
bool ResultRowPassed(const Run& run);

// The result table can be saved whenever it holds rows and no test runs, connected or not.
bool ResultSaveAllowed(const Run& run);

// The tester's step memory is no longer known to hold the procedure shown (the line was
// lost, or an instrument was identified, perhaps another one): Start asks for Loading
// again, and Loading can be pressed unless the designer is editing.
void ForgetDownload(Run& run);

}  // namespace hvt
