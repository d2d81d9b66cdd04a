#include "records/export.h"

#include <cstdlib>
#include <string_view>

#include "records/record_json.h"
#include "records/schema.h"

namespace hvt::records {
namespace {

constexpr const char* kLineEnd = "\r\n";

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

void WriteRow(const std::vector<std::string>& fields, std::ostream& out) {
  for (size_t i = 0; i < fields.size(); ++i) out << (i ? "," : "") << CsvField(fields[i]);
  out << kLineEnd;
}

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
  const std::vector<Value> values = WriteValues(Record{step});
  std::vector<std::string> fields;
  fields.reserve(values.size() - 1);
  for (size_t i = 1; i < values.size(); ++i) fields.push_back(ValueText(values[i]));
  return fields;
}

}  // namespace

std::string SpreadsheetSafe(const std::string& text) {
  if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string::npos) {
    return text;
  }
  // A number ("-0.5") and a dash filler ("----") are no formula: kept as they are.
  if (text.find_first_not_of('-') == std::string::npos) return text;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  if (end && *end == '\0' && text.front() != '\t' && text.front() != '\r') return text;
  return "'" + text;
}

std::string CsvField(const std::string& cell) {
  std::string text = SpreadsheetSafe(cell);
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void WriteCsv(const std::vector<ExportedRun>& runs, std::ostream& out) {
  WriteRow(kHeader, out);
  for (const ExportedRun& exported : runs) {
    const std::vector<std::string> run = RunFields(exported.run);
    if (exported.steps.empty()) {
      std::vector<std::string> row = run;
      row.resize(kHeader.size());
      WriteRow(row, out);
    }
    for (const StepRecord& step : exported.steps) {
      std::vector<std::string> row = run;
      const std::vector<std::string> fields = StepFields(step);
      row.insert(row.end(), fields.begin(), fields.end());
      WriteRow(row, out);
    }
  }
}

void WriteJsonLines(const std::vector<ExportedRun>& runs, std::ostream& out) {
  for (const ExportedRun& exported : runs) {
    nlohmann::json json = RunToJson(exported.run);
    json["steps"] = nlohmann::json::array();
    for (const StepRecord& step : exported.steps) {
      nlohmann::json entry = StepToJson(step);
      entry.erase("runId");
      json["steps"].push_back(std::move(entry));
    }
    out << json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  }
}

void WriteSetAside(const std::vector<SqliteStore::SetAsideRecord>& records, std::ostream& out) {
  for (const SqliteStore::SetAsideRecord& aside : records) {
    nlohmann::json json{{"key", aside.key}, {"setAsideAt", aside.at}, {"reason", aside.reason}};
    json["record"] = nlohmann::json::parse(aside.record, nullptr, false);
    if (json["record"].is_discarded()) json["record"] = aside.record;
    out << json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  }
}

}  // namespace hvt::records
