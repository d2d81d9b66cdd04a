// What the History page reads from a store: the runs with a filter, the procedures and their
// steps, a step's readings against its limits over the last runs (a control chart), and the
// first-pass yield per step and per day. Each is one indexed query, the same SQL for SQLite
// and PostgreSQL, so that a store of a hundred thousand runs answers at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/quantity.h"
#include "records/record_store.h"

namespace hvt::records {

// The newest runs a list shows; older ones are reached by narrowing the filter.
inline constexpr int kHistoryRunLimit = 5000;

struct HistoryFilter {
  std::string dutSerial;  // empty: every unit
  std::string fromDay;    // YYYY-MM-DD, empty: from the first
  std::string toDay;      // YYYY-MM-DD (that day included), empty: to the last
  int limit = kHistoryRunLimit;
};

bool ListRuns(RecordStore& store, const HistoryFilter& filter, std::vector<StoredRun>& runs,
              std::string& error);

// The run's verdict as the list shows it: the stored PASS or FAIL, "not ended" for a run
// whose station died during it.
std::string HistoryVerdictText(const StoredRun& run);
// Seconds from start to end ("12.3 s", "4 min 05 s"); empty for a run that has not ended.
std::string DurationText(const StoredRun& run);
// Seconds between two of the records' times (ISO 8601 with offset); empty when either is not.
std::optional<double> SecondsBetween(const std::string& from, const std::string& to);

// The procedures that have runs, by name, and one procedure's steps (number and name) as
// its newest run has them.
bool ProcedureNames(RecordStore& store, std::vector<std::string>& names, std::string& error);
struct ProcedureStep {
  int step = 0;
  std::string name;
  std::string function;
};
bool ProcedureSteps(RecordStore& store, const std::string& procedure,
                    std::vector<ProcedureStep>& steps, std::string& error);

// One judged row of a step in a control chart, oldest first.
struct ControlPoint {
  std::string startedAt;
  std::string dutSerial;
  int loop = 0;
  std::string reading;  // the judged reading (Current/Res.) as stored
  std::string hiSet;
  std::string loSet;
  std::string verdict;
  std::optional<double> value;  // the reading in its unit without prefix
  std::optional<double> hi;     // no line for "Off" or 0 (no upper limit)
  std::optional<double> lo;
  bool failed = false;
};
// The rows of `step` in the last `lastRuns` runs of `procedure`.
bool ControlChart(RecordStore& store, const std::string& procedure, int step, int lastRuns,
                  std::vector<ControlPoint>& points, std::string& error);

// The unit a control chart shows its values in: that of the newest reading with a value
// ("mA", 0.001), or none (factor 1) when no reading has one.
struct ReadingUnit {
  std::string unit;
  double factor = 1.0;
};
ReadingUnit UnitOfReadings(const std::vector<ControlPoint>& points);

// The share of units whose first run of a procedure passed a step, per day of that first run.
// A unit is its serial number; a run without one counts as a unit of its own. A step's row
// is counted in the first loop only, and only when judged PASS or FAIL.
struct YieldPoint {
  std::string day;  // YYYY-MM-DD, in UTC
  int step = 0;
  int passed = 0;
  int judged = 0;
  double Percent() const { return judged ? 100.0 * passed / judged : 0.0; }
};
// Between the days `fromDay` and `toDay` (YYYY-MM-DD, both included; empty: open).
bool FirstPassYield(RecordStore& store, const std::string& procedure, const std::string& fromDay,
                    const std::string& toDay, std::vector<YieldPoint>& points, std::string& error);

}  // namespace hvt::records
