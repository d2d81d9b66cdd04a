/*
 * Decides the unit's verdict from the verdicts recorded for the run that ended last, and builds
 * the summary lines from the result grid. SummarizeRun tallies passes and failures per loop over
 * the grid rows from FirstRow down. The count line lists each loop, or gives totals beyond three
 * loops.
 */
#include "run/run_summary.h"

#include <cstdlib>

#include "instrument/vocabulary.h"
#include "platform/platform.h"
#include "run/result_table.h"
#include "shell/hvt_form.h"

namespace hvt {
namespace {

constexpr size_t kLoopsListed = 3;  // more loops are told as totals

}  // namespace

UnitVerdict DecideUnitVerdict(const std::vector<Verdict>& judged, RunEnd end) {
  for (const Verdict verdict : judged) {
    // Any verdict other than Pass, an empty judgement included, fails the unit at once, however
    // the run ended.
    if (verdict != Verdict::Pass) return UnitVerdict::Fail;
  }
  // E.g. two passes with a Stopped end give Stopped; a Completed end with no judged rows also
  // gives Stopped.
  return end == RunEnd::Completed && !judged.empty() ? UnitVerdict::Pass : UnitVerdict::Stopped;
}

UnitVerdict UnitVerdictOf(const Run& run) {
  // None while a run goes on, when no end is recorded, or when no run has started yet.
  if (run.Running() || !run.LastEnd || run.FirstRow < 1) return UnitVerdict::None;
  return DecideUnitVerdict(run.JudgedVerdicts, *run.LastEnd);
}

RunSummary SummarizeRun(const Run& run) {
  RunSummary summary;
  summary.verdict = UnitVerdictOf(run);
  if (summary.verdict == UnitVerdict::None) return summary;
  const Grid& results = run.form.TestResultGrid;
  for (int row = run.FirstRow; row < results.RowCount(); ++row) {
    // atoi yields 0 for an empty or non-numeric loop cell, so such rows are skipped.
    const int loop = std::atoi(results.Cell(kResultLoop, row).c_str());
    if (loop < 1) continue;
    // A new tally starts whenever the loop number differs from that of the last counted row, so
    // only adjacent rows of one loop share a tally.
    if (summary.loops.empty() || summary.loops.back().loop != loop) {
      summary.loops.push_back({loop, 0, 0});
    }
    const Verdict verdict = ParseVerdict(results.Cell(kResultJudgement, row));
    if (verdict == Verdict::Pass) ++summary.loops.back().passed;
    // Judgements that are neither PASS nor FAIL (STOP, empty) are counted in neither.
    if (verdict == Verdict::Fail) ++summary.loops.back().failed;
  }
  summary.dutSerial = run.LastDutSerial;
  summary.endedAt = FormatLocalTime(run.LastEndedAt);
  return summary;
}

std::string_view UnitVerdictText(UnitVerdict verdict) {
  switch (verdict) {
    case UnitVerdict::Pass:
      return kPassText;
    case UnitVerdict::Fail:
      return kFailText;
    case UnitVerdict::Stopped:
      return kUnitStoppedText;
    case UnitVerdict::None:
      break;
  }
  return {};
}

std::string SummarySerialLine(const RunSummary& summary) {
  const std::string serial = summary.dutSerial.empty() ? "(none)" : summary.dutSerial;
  return "Serial No. " + serial + "   " + summary.endedAt;
}

std::string SummaryCountLine(const RunSummary& summary) {
  const auto counts = [](int passed, int failed) {
    return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
  };
  // E.g. 4 loops of 5 passing rows give "4 loops: 20 passed, 0 failed".
  if (summary.loops.size() > kLoopsListed) {
    int passed = 0;
    int failed = 0;
    for (const LoopTally& tally : summary.loops) {
      passed += tally.passed;
      failed += tally.failed;
    }
    return std::to_string(summary.loops.size()) + " loops: " + counts(passed, failed);
  }
  std::string text;
  for (const LoopTally& tally : summary.loops) {
    if (!text.empty()) text += "   ";
    text += "Loop " + std::to_string(tally.loop) + ": " + counts(tally.passed, tally.failed);
  }
  return text;
}

bool RowUnderTest(const Run& run, int row) {
  // Once its row is judged, or the run halts, no row counts as under test.
  return run.Running() && !run.Current.judged && row == run.ResultRow;
}

}  // namespace hvt
