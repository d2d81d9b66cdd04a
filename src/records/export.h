// Runs and their steps for a spreadsheet or a script: CSV (RFC 4180, a header row, one row
// per step with its run's columns, a run without steps in one row of its own) or JSON
// lines (one object per run, its steps inside).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "records/records.h"

namespace hvt::records {

struct ExportedRun {
  StoredRun run;
  std::vector<StepRecord> steps;
};

// A field quoted when it holds a comma, a quote or a line break; quotes doubled.
std::string CsvField(const std::string& text);

void WriteCsv(const std::vector<ExportedRun>& runs, std::ostream& out);
void WriteJsonLines(const std::vector<ExportedRun>& runs, std::ostream& out);

}  // namespace hvt::records
