// Turns the run's events into records: the run as it starts (the unit and operator from
// the monitor page, the identified instrument, the downloaded procedure), each result row
// as it is judged (and the row a run ended in without a verdict), and the end with the
// unit's verdict.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "records/record_keeper.h"
#include "station/station.h"

namespace hvt::records {

// What a record says of the station itself, and the clock and names it uses.
struct RecorderContext {
  std::string stationHost;
  std::string stationName;
  std::string softwareVersion;
  std::string sourceRevision;
  std::function<std::string()> now;    // an instant in UTC (records/instant)
  std::function<std::string()> newId;  // a run id no other run has
};

// The station's own context: its host name, its name (`stationName`, or else the host's),
// version and build, the clock, random ids.
RecorderContext StationContext(const std::string& stationName = "");

class RunRecorder {
 public:
  // Listens to the run's events, besides any listener already there.
  RunRecorder(Station& station, RecordKeeper& keeper, RecorderContext context);
  ~RunRecorder();
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  // The run under way, empty between runs.
  const std::string& OpenRunId() const { return runId_; }

 private:
  void Started();
  void Ended(RunEnd why);
  void KeepRow(const StepResult& result);

  Station& station_;
  RecordKeeper& keeper_;
  RecorderContext context_;
  std::string runId_;
  int seq_ = 0;
  int lastRow_ = 0;
  std::array<int, 3> listening_{};  // started, stepJudged, ended
};

// "completed", "stopped", "fail_stop", "measure_error", "line_lost".
std::string EndedByText(RunEnd why);

// SHA-256, as 64 lower-case hex digits, of the loaded procedure's step table as its file
// writes it (from the step marker line to the end line), so that any saved copy can be
// checked.
std::string ProcedureSha256(const LoadedProcedure& procedure);

}  // namespace hvt::records
