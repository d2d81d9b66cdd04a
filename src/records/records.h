// What the station keeps of every run for traceability: the run as it starts, each result
// row as it is judged, and how the run ended. Plain values, written by a RecordStore.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace hvt::records {

// A run as it starts: the unit, the operator, the station, the instrument, the procedure.
struct RunRecord {
  std::string runId;
  std::string startedAt;  // ISO 8601 with offset
  std::string stationHost;
  std::string stationName;  // the station's name, by default its host's
  std::string softwareVersion;
  std::string sourceRevision;
  std::string operatorName;
  std::string dutSerial;
  std::string instrumentModel;
  std::string instrumentSerial;
  std::string instrumentFirmware;
  std::string procedureName;
  std::string procedureSha256;
  std::string mode;  // "single" or "sequence"
  int loops = 1;
};

// The settings and limits of a result row as the result table shows them, its readings,
// its verdict and when it was judged. `seq` counts the run's rows from 1.
struct StepRecord {
  std::string runId;
  int seq = 0;
  int loop = 0;
  int step = 0;
  std::string stepName;
  std::string function;
  std::string freq;
  std::string testValue;
  std::string hiSet;
  std::string loSet;
  std::string ref;
  std::string ramp;
  std::string timer;
  std::string arc;
  std::string passHold;
  std::string failMode;
  std::string maxHold;
  std::string ground;
  std::string firstReading;
  std::string secondReading;
  std::string testTime;
  std::string verdict;
  std::string judgedAt;  // ISO 8601 with offset
};

// How a run ended, and the unit's verdict: PASS only when every judged row passed and the
// run completed.
struct RunEndRecord {
  std::string runId;
  std::string endedAt;
  std::string endedBy;  // completed, stopped, fail_stop, measure_error, line_lost
  std::string verdict;  // PASS or FAIL
};

using Record = std::variant<RunRecord, StepRecord, RunEndRecord>;

// A run as a store gives it back: its start and, once it ended, its end.
struct StoredRun {
  RunRecord run;
  RunEndRecord end;  // empty fields: the run has not ended (or the station died during it)
};

// Which runs to give back, newest first.
struct RunFilter {
  std::string since{};      // ISO 8601; empty: from the first
  std::string dutSerial{};  // empty: every unit
  std::string before{};     // ISO 8601, not included; empty: to the last
  int limit = 0;            // the newest this many; 0: all
};

}  // namespace hvt::records
