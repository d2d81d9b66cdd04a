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

using Value = std::variant<std::string, long long>;

// The columns of the tables in the order records are written and read.
inline constexpr const char* kRunColumns =
    "run_id, started_at, station_host, software_version, source_revision, operator, "
    "dut_serial, instrument_model, instrument_serial, instrument_firmware, procedure_name, "
    "procedure_sha256, mode, loops";
inline constexpr int kRunColumnCount = 14;
inline constexpr const char* kRunEndColumns = "ended_at, ended_by, verdict";
inline constexpr const char* kStepColumns =
    "run_id, seq, loop_no, step_no, step_name, function, freq, test_value, hi_set, lo_set, "
    "ref, ramp, timer, arc, pass_hold, fail_mode, max_hold, ground, first_reading, "
    "second_reading, test_time, verdict, judged_at";
inline constexpr int kStepColumnCount = 23;

// The statements that create the tables and indexes when they are missing.
const std::vector<std::string>& SchemaStatements();

// The schema's versions: each database keeps the newest it was brought to in
// schema_version, and a writer brings an older one up once, migration by migration, each in
// a transaction with its mark. 1: the tables above; 2: every time an instant in UTC.
inline constexpr int kSchemaVersion = 2;
enum class Dialect { Sqlite, Postgres };
struct Migration {
  int version;
  std::vector<std::string> statements;
};
const std::vector<Migration>& Migrations(Dialect dialect);
inline constexpr const char* kSchemaVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
inline constexpr const char* kSchemaVersionQuery =
    "SELECT COALESCE(MAX(version), 1) FROM schema_version";
// Brings a database whose tables exist to kSchemaVersion: `execute` runs one statement,
// `version` reads the version the database is at (inside the migration's transaction, so
// that a station that migrated meanwhile is seen). False, with the reason, on a failure.
struct SchemaAccess {
  std::function<bool(const std::string& sql, std::string& error)> execute;
  std::function<std::optional<int>(std::string& error)> version;
};
bool MigrateSchema(Dialect dialect, const SchemaAccess& access, std::string& error);

// A value as text, as a query parameter or an exported field takes it.
std::string ValueText(const Value& value);

// The statement that keeps `record` (kept once, however often it is written) and its values.
std::string WriteStatement(const Record& record);
std::vector<Value> WriteValues(const Record& record);

// Queries, each with its parameters as $n.
std::string RunsQuery(const RunFilter& filter);  // newest first
std::vector<Value> RunsQueryValues(const RunFilter& filter);
inline const std::string kStepsQuery =
    std::string("SELECT ") + kStepColumns + " FROM steps WHERE run_id = $1 ORDER BY seq";

// A whole-number column read back as text ("0" for an empty one).
int ColumnNumber(const std::string& text);

// Rows read back: every column as text (empty for NULL), in the order of the queries.
StoredRun RunFromRow(const std::vector<std::string>& row);
StepRecord StepFromRow(const std::vector<std::string>& row);

}  // namespace hvt::records
