// The tables of the records, the same in SQLite and in PostgreSQL, and each record as the
// row values a store binds in column order ($1, $2, ...).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "records/records.h"

namespace hvt::records {

// A query parameter or a column value: text, a whole number, a number, or NULL.
using Value = std::variant<std::string, long long, double, std::monostate>;

// The columns of the tables in the order records are written and read.
inline constexpr const char* kRunColumns =
    "run_id, started_at, station_host, station_name, software_version, source_revision, "
    "operator, dut_serial, instrument_model, instrument_serial, instrument_firmware, "
    "procedure_name, procedure_sha256, mode, loops";
inline constexpr int kRunColumnCount = 15;
inline constexpr const char* kRunEndColumns = "ended_at, ended_by, verdict";
// A step's texts as the result table shows them...
inline constexpr const char* kStepColumns =
    "run_id, seq, loop_no, step_no, step_name, function, freq, test_value, hi_set, lo_set, "
    "ref, ramp, timer, arc, pass_hold, fail_mode, max_hold, ground, first_reading, "
    "second_reading, test_time, verdict, judged_at";
inline constexpr int kStepColumnCount = 23;
// ...and its readings, limits and time as numbers in SI base units, written beside them.
inline constexpr const char* kStepNumberColumns =
    "test_value_si, test_value_unit, hi_set_si, hi_set_unit, lo_set_si, lo_set_unit, "
    "first_reading_si, first_reading_unit, second_reading_si, second_reading_unit, test_time_s";
inline constexpr int kStepNumberColumnCount = 11;
// The numbers of a step's texts, in the order of kStepNumberColumns (NULL where a text has
// no number).
std::vector<Value> StepNumbers(const StepRecord& step);

// The first version's tables and indexes; later versions are reached by the migrations.
const std::vector<std::string>& SchemaStatements();

// The schema's versions: each database keeps the newest it was brought to in
// schema_version. 1: the tables above; 2: every time an instant in UTC; 3: the station's
// name, the numbers of each step, the instants as timestamptz in PostgreSQL, the run_steps
// view and the dashboards' indexes.
inline constexpr int kSchemaVersion = 3;
enum class Dialect { Sqlite, Postgres };
// How a store reaches its database: one statement with its parameters, and its rows when
// `rows` is given.
using SchemaQuery =
    std::function<bool(const std::string& sql, const std::vector<Value>& values,
                       std::vector<std::vector<std::string>>* rows, std::string& error)>;
struct Migration {
  int version;
  std::vector<std::string> statements;
  // What SQL alone cannot do (a step's numbers from its texts), after the statements.
  std::function<bool(const SchemaQuery& query, std::string& error)> backfill{};
};
const std::vector<Migration>& Migrations(Dialect dialect);

// Whether a store reads only (and so never creates tables) or also writes.
enum class SchemaUse { Read, Write };
// Makes the database's tables those of kSchemaVersion, changing nothing when they are:
// a writer creates missing tables, and a writer or reader brings older ones up, all in one
// transaction under a lock, so that stations starting together wait for each other. A
// reader of a database without tables finds `missing` set. False, with the reason, on a
// failure.
bool PrepareSchema(Dialect dialect, const SchemaQuery& query, SchemaUse use, bool& missing,
                   std::string& error);

// A value as text, as a query parameter or an exported field takes it.
std::string ValueText(const Value& value);

// The statement that keeps `record` (kept once, however often it is written) and its values.
std::string WriteStatement(const Record& record);
std::vector<Value> WriteValues(const Record& record);

// Queries, each with its parameters as $n.
std::string RunsQuery(const RunFilter& filter);  // newest first
std::vector<Value> RunsQueryValues(const RunFilter& filter);
// Runs with their steps in one answer, newest run first and each run's steps in order: the
// run's columns (as RunsQuery's), then the step's (as kStepsQuery's; empty for a run without
// steps). Its values are RunsQueryValues' (the filter's limit aside).
std::string RunStepsQuery(const RunFilter& filter);
inline constexpr size_t kRunStepsStepColumn = kRunColumnCount + 3;
inline const std::string kStepsQuery =
    std::string("SELECT ") + kStepColumns + " FROM steps WHERE run_id = $1 ORDER BY seq";

// Removes the runs started before `before` (an instant) and their steps, in one
// transaction started by `begin`, and counts them.
struct PruneCounts {
  long long runs = 0;
  long long steps = 0;
};
bool PruneRuns(const SchemaQuery& query, const char* begin, const std::string& before,
               PruneCounts& counts, std::string& error);

// A whole-number column read back as text ("0" for an empty one).
int ColumnNumber(const std::string& text);

// Rows read back: every column as text (empty for NULL), in the order of the queries.
StoredRun RunFromRow(const std::vector<std::string>& row);
StepRecord StepFromRow(const std::vector<std::string>& row);

}  // namespace hvt::records
