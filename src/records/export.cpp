/*
 * Turns stored test runs into CSV rows or JSON lines. RunExporter keeps one format for its life.
 * In CSV it writes the header at construction and one row per step, each row led by its run's
 * fields. In JSON it gathers a run's steps into one object and writes it when a different run
 * arrives or on Finish, which the destructor also calls. WriteExported feeds it runs held in
 * memory, and ExportRuns feeds it a store query streamed row by row. Every CSV cell passes through
 * SpreadsheetSafe and CsvField.
 */
#include "records/export.h"

#include <cstdlib>
#include <string_view>

#include "records/record_json.h"
#include "records/schema.h"

namespace hvt::records {
namespace {

// Each CSV line ends in CR LF; each JSON object ends in a plain newline.
constexpr const char* kLineEnd = "\r\n";

// The first 18 names match RunFields. A row lines up with the header only while StepFields gives
// the remaining 33 columns in this order.
const std::vector<std::string> kHeader = {"run_id",
                                          "started_at",
                                          "ended_at",
                                          "ended_by",
                                          "run_verdict",
                                          "dut_serial",
                                          "operator",
                                          "station_host",
                                          "station_name",
                                          "software",
                                          "source_revision",
                                          "instrument_model",
                                          "instrument_serial",
                                          "firmware",
                                          "procedure_name",
                                          "procedure_sha256",
                                          "mode",
                                          "loops",
                                          "seq",
                                          "loop",
                                          "step",
                                          "step_name",
                                          "function",
                                          "freq",
                                          "test_value",
                                          "hi_set",
                                          "lo_set",
                                          "ref",
                                          "ramp",
                                          "timer",
                                          "arc",
                                          "pass_hold",
                                          "fail_mode",
                                          "max_hold",
                                          "ground",
                                          "first_reading",
                                          "second_reading",
                                          "test_time",
                                          "verdict",
                                          "judged_at",
                                          "test_value_si",
                                          "test_value_unit",
                                          "hi_set_si",
                                          "hi_set_unit",
                                          "lo_set_si",
                                          "lo_set_unit",
                                          "first_reading_si",
                                          "first_reading_unit",
                                          "second_reading_si",
                                          "second_reading_unit",
                                          "test_time_s"};

// Fields as CSV, each after a comma but the line's first.
void AppendFields(const std::vector<std::string>& fields, std::string& line) {
  // A non-empty line gets a comma before the next field, so one row can be built across several
  // calls.
  for (const std::string& field : fields) {
    if (!line.empty()) line += ',';
    line += CsvField(field);
  }
}

void WriteRow(const std::vector<std::string>& fields, std::ostream& out) {
  std::string line;
  AppendFields(fields, line);
  out << line << kLineEnd;
}

// These are the run's 18 cells in header order. The end fields come from the run's end record, and
// loops is written as a decimal number.
std::vector<std::string> RunFields(const StoredRun& stored) {
  const RunRecord& r = stored.run;
  return {r.runId,
          r.startedAt,
          stored.end.endedAt,
          stored.end.endedBy,
          stored.end.verdict,
          r.dutSerial,
          r.operatorName,
          r.stationHost,
          r.stationName,
          r.softwareVersion,
          r.sourceRevision,
          r.instrumentModel,
          r.instrumentSerial,
          r.instrumentFirmware,
          r.procedureName,
          r.procedureSha256,
          r.mode,
          std::to_string(r.loops)};
}

// A step's fields in the table's column order, without its run's id.
std::vector<std::string> StepFields(const StepRecord& step) {
  // The stored values lead with the run's id; index 0 is skipped because RunFields already puts
  // that id at the start of the row.
  const std::vector<Value> values = WriteValues(Record{step});
  std::vector<std::string> fields;
  fields.reserve(values.size() - 1);
  for (size_t i = 1; i < values.size(); ++i) fields.push_back(ValueText(values[i]));
  return fields;
}

}  // namespace

std::string SpreadsheetSafe(const std::string& text) {
  // Only a cell starting with =, +, -, @, tab or CR can be read as a formula; any other cell
  // passes unchanged.
  if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string::npos) {
    return text;
  }
  // A number ("-0.5") and a dash filler ("----") are no formula: kept as they are.
  if (text.find_first_not_of('-') == std::string::npos) return text;
  // A cell that parses whole as a number ends at the terminator and is kept: "-0.5" and "+3" stay
  // as they are, while "-1+2" stops at '+' and gets a leading quote.
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  // strtod skips leading whitespace, so "\t5" would parse as a number. Tab and CR are excluded
  // here, so such cells always get the quote.
  if (end && *end == '\0' && text.front() != '\t' && text.front() != '\r') return text;
  return "'" + text;
}

std::string CsvField(const std::string& cell) {
  std::string text = SpreadsheetSafe(cell);
  // A cell is quoted only when it holds a comma, a quote, CR or LF. Inner quotes are doubled, so
  // a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The CSV header goes out once, before any row; JSON has no header.
RunExporter::RunExporter(ExportFormat format, std::ostream& out) : format_(format), out_(out) {
  if (format_ == ExportFormat::Csv) WriteRow(kHeader, out_);
}

RunExporter::~RunExporter() {
  Finish();
}

void RunExporter::Row(const StoredRun& run, const StepRecord* step) {
  if (format_ == ExportFormat::Csv) {
    // A run's own fields are the same on each of its rows: made once.
    if (csvRunId_ != run.run.runId || csvRun_.empty()) {
      csvRunId_ = run.run.runId;
      csvRun_.clear();
      AppendFields(RunFields(run), csvRun_);
    }
    // Each row is a copy of the cached run cells with the step's cells appended.
    std::string line = csvRun_;
    if (step) {
      AppendFields(StepFields(*step), line);
    } else {
      // Empty step fields: the step's columns without its run id, and its numbers.
      line.append(static_cast<size_t>(kStepColumnCount) - 1 + kStepNumberColumnCount, ',');
    }
    out_ << line << kLineEnd;
    return;
  }
  // JSON: a run's steps are gathered until the next run begins.
  if (!pending_.is_null() && pending_["runId"] != run.run.runId) Finish();
  if (pending_.is_null()) {
    pending_ = RunToJson(run);
    // The steps array starts empty, so a run without steps still has the key.
    pending_["steps"] = nlohmann::json::array();
  }
  if (step) {
    nlohmann::json entry = StepToJson(*step);
    // runId is dropped from each step because the enclosing run object carries it.
    entry.erase("runId");
    pending_["steps"].push_back(std::move(entry));
  }
}

void RunExporter::Finish() {
  if (pending_.is_null()) return;
  // Each run is written as one compact object per line, with invalid UTF-8 replaced instead of
  // throwing.
  out_ << pending_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  // Resetting to null makes a later Finish, such as the destructor's, write nothing.
  pending_ = nullptr;
}

void WriteExported(const std::vector<ExportedRun>& runs, ExportFormat format, std::ostream& out) {
  RunExporter exporter(format, out);
  for (const ExportedRun& exported : runs) {
    // A run without steps still gives one row, with its step part empty.
    if (exported.steps.empty()) exporter.Row(exported.run, nullptr);
    for (const StepRecord& step : exported.steps) exporter.Row(exported.run, &step);
  }
}

bool ExportRuns(RecordStore& store, const RunFilter& filter, ExportFormat format, std::ostream& out,
                std::string& error) {
  RunFilter all = filter;
  // The limit is cleared, so the export takes every matching run whatever limit the caller's
  // filter held.
  all.limit = 0;
  RunExporter exporter(format, out);
  // This run is shared by the sink's calls and rebuilt only when a row's run id changes, so one
  // run's rows reuse one parsed run.
  StoredRun run;  // the run of the rows being read
  const RecordStore::RowSink row = [&exporter, &run](const std::vector<std::string>& cells) {
    if (cells.at(0) != run.run.runId) run = RunFromRow(cells);
    // An empty step column marks a row that carries a run but no step.
    if (cells.at(kRunStepsStepColumn).empty()) {  // a run without steps
      exporter.Row(run, nullptr);
      return true;
    }
    // The step is parsed from the cells at kRunStepsStepColumn onward.
    const StepRecord step = StepFromRow(
        {cells.begin() + static_cast<std::ptrdiff_t>(kRunStepsStepColumn), cells.end()});
    exporter.Row(run, &step);
    return true;
  };
  // When this returns, the exporter's destructor writes the last pending JSON run.
  return store.Stream(RunStepsQuery(all), RunsQueryValues(all), row, error);
}

void WriteSetAside(const std::vector<SqliteStore::SetAsideRecord>& records, std::ostream& out) {
  for (const SqliteStore::SetAsideRecord& aside : records) {
    nlohmann::json json{{"key", aside.key}, {"setAsideAt", aside.at}, {"reason", aside.reason}};
    // Parsing runs with exceptions off, so text that is not JSON gives a discarded value, and the
    // record is then kept as a plain string.
    json["record"] = nlohmann::json::parse(aside.record, nullptr, false);
    if (json["record"].is_discarded()) json["record"] = aside.record;
    out << json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  }
}

}  // namespace hvt::records
