// Runs and their steps for a spreadsheet or a script: CSV (RFC 4180, a header row, one row
// per step with its run's columns, a run without steps in one row of its own) or JSON
// lines (one object per run, its steps inside). Text that is not UTF-8 is carried with its
// bad bytes replaced; no export stops midway.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/record_store.h"
#include "records/records.h"
#include "records/sqlite_store.h"

namespace hvt::records {

struct ExportedRun {
  StoredRun run;
  std::vector<StepRecord> steps;
};

// A cell a spreadsheet would run as a formula (starting with =, +, -, @, a tab or a carriage
// return) behind a "'", so that it shows as written; numbers and dashes stay as they are.
std::string SpreadsheetSafe(const std::string& text);
// A field made spreadsheet-safe, and quoted when it holds a comma, a quote or a line break;
// quotes doubled.
std::string CsvField(const std::string& text);

enum class ExportFormat { Csv, JsonLines };

// Writes runs row by row as a store reads them, so that an export of any size needs the
// memory of one run: CSV rows at once, a JSON line when its run's last step has come.
class RunExporter {
 public:
  RunExporter(ExportFormat format, std::ostream& out);
  ~RunExporter();  // finishes
  RunExporter(const RunExporter&) = delete;
  RunExporter& operator=(const RunExporter&) = delete;

  // One of a run's steps, or the run alone (`step` null) when it has none; a run's rows
  // come together, its steps in order.
  void Row(const StoredRun& run, const StepRecord* step);
  void Finish();

 private:
  ExportFormat format_;
  std::ostream& out_;
  nlohmann::json pending_;  // the JSON run whose steps are still coming
  std::string csvRunId_;    // the run whose CSV fields are in csvRun_
  std::string csvRun_;
};

// The runs `filter` names (its limit aside), with their steps, read in one query.
bool ExportRuns(RecordStore& store, const RunFilter& filter, ExportFormat format, std::ostream& out,
                std::string& error);

// Runs already read, with their steps.
void WriteExported(const std::vector<ExportedRun>& runs, ExportFormat format, std::ostream& out);
// Records set aside, one JSON object per line: key, setAsideAt, reason, record.
void WriteSetAside(const std::vector<SqliteStore::SetAsideRecord>& records, std::ostream& out);

}  // namespace hvt::records
