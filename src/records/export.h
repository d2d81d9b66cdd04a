// Runs and their steps for a spreadsheet or a script: CSV (RFC 4180, a header row, one row
// per step with its run's columns, a run without steps in one row of its own) or JSON
// lines (one object per run, its steps inside). Text that is not UTF-8 is carried with its
// bad bytes replaced; no export stops midway.
#pragma once

#include <ostream>
#include <string>
#include <vector>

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

void WriteCsv(const std::vector<ExportedRun>& runs, std::ostream& out);
void WriteJsonLines(const std::vector<ExportedRun>& runs, std::ostream& out);
// Records set aside, one JSON object per line: key, setAsideAt, reason, record.
void WriteSetAside(const std::vector<SqliteStore::SetAsideRecord>& records, std::ostream& out);

}  // namespace hvt::records
