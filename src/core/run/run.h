// A test run as the run keeps it: the step and loop under test, its result row, whether it
// goes on, paused or ended, the modes of the step under test, the retries of a bad
// measurement, and what the tester's step memory holds (written by the download, forgotten
// when the line or the instrument changes). Who listens to the run hears its events.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/event.h"
#include "designer/cell_check.h"
#include "instrument/vocabulary.h"
#include "link/link.h"
#include "run/step_result.h"

namespace hvt {

struct HvtForm;

// The procedure as the download wrote it into the tester's step memory: the run runs from
// it (its rows, its modes, the steps it selects), never from the designer's grid, so that a
// row or a record names the settings the tester ran.
struct LoadedProcedure {
  std::string name;             // the procedure's file name; empty when never saved
  std::vector<RowCells> steps;  // each step's cells as written, in order

  int StepCount() const { return static_cast<int>(steps.size()); }
  // Step `step` (from 1); an empty row outside the procedure.
  const RowCells& Step(int step) const;
  // One cell of step `step`.
  const std::string& Cell(int col, int step) const { return Step(step)[static_cast<size_t>(col)]; }
};

// Where a run is. The flags the station is described with are read from it: running (a
// fresh run, or one resumed after a hold or a stop), halted, ended.
enum class RunPhase { Idle, Running, Resumed, Paused, Stopped, Ended };

// Why a run ended.
enum class RunEnd { Completed, Stopped, FailStop, MeasureError, LineLost };

struct Run {
  explicit Run(Link& link);
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  HvtForm& form;
  Link& link;

  int CurStep = 0;
  int CurLoop = 0;
  int ResultRow = 0;
  RunPhase Phase = RunPhase::Idle;
  bool Running() const { return Phase == RunPhase::Running || Phase == RunPhase::Resumed; }
  bool RunHalted() const { return Phase != RunPhase::Running; }
  bool RunEnded() const { return Phase == RunPhase::Ended; }
  bool BadMeasure = false;
  // The result row of the step under test (or the last one), as the run made it.
  StepResult Current;
  std::string PassHold;
  std::string FailMode;
  int MeasRetry = 0;

  // What the last download wrote into the tester's step memory (while Downloaded).
  bool Downloaded = false;
  LoadedProcedure Loaded;

  // What the run tells those who keep its results (a store, a history, a chart), as it
  // happens; the run never knows who listens. A judged step comes with its result.
  struct RunEvents {
    Event<> started;  // a fresh run, its first step about to start
    Event<> resumed;  // after a hold or a stop, with the next step
    Event<const StepResult&> stepJudged;
    Event<RunEnd> ended;     // a pause on a hold is no end
    Event<int> stepLoading;  // the download writes this step into the tester's memory
    // Asked, not told: whether every row judged so far is kept where it cannot be lost.
    std::function<bool()> rowsStored;
  } OnRun;
  bool RunOpen = false;  // started or resumed, not ended yet: an end is told once

  // The run that ended last, for the unit's verdict: its first result row, the verdict of
  // each row judged in it, the unit's serial number at its start, how and when it ended.
  int FirstRow = 0;
  std::vector<Verdict> JudgedVerdicts;
  std::string LastDutSerial;
  std::optional<RunEnd> LastEnd;
  std::time_t LastEndedAt = 0;
};

// No test is going on or paused: the designer's files may change.
bool RunIdle(const Run& run);

}  // namespace hvt
