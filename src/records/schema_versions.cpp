// The schema's versions and how a database is brought to the newest.
#include <cstdlib>

#include "records/schema.h"

namespace hvt::records {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Two stations that create or migrate the tables at once: the second waits for the first.
// A lock of the session, taken before the transaction, so that the transaction sees the
// tables the first one made.
constexpr const char* kSchemaLock = "SELECT pg_advisory_lock(7000)";
constexpr const char* kSchemaUnlock = "SELECT pg_advisory_unlock(7000)";
constexpr const char* kSchemaVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
constexpr const char* kSchemaVersionQuery = "SELECT COALESCE(MAX(version), 1) FROM schema_version";

// Times written with the station's offset ("2026-12-12T14:03:07.125+01:00") become
// instants in UTC ("2026-12-12T13:03:07.125Z").
std::vector<std::string> TimesToUtc(const std::string& utcOf) {
  std::vector<std::string> statements;
  for (const auto& [table, column] :
       {std::pair{"runs", "started_at"}, {"runs", "ended_at"}, {"steps", "judged_at"}}) {
    const std::string at = std::string(column);
    std::string statement = "UPDATE ";
    statement.append(table).append(" SET ").append(at).append(" = ");
    statement.append(std::string(utcOf).replace(utcOf.find('?'), 1, at));
    statement.append(" WHERE ").append(at).append(" IS NOT NULL AND ").append(at);
    statement.append(" NOT LIKE '%Z'");
    statements.push_back(std::move(statement));
  }
  return statements;
}

// The station's name (its host's for the runs before), each step's numbers, the view a
// dashboard reads and the indexes its queries need.
std::vector<std::string> NamesAndNumbers(Dialect dialect) {
  const bool postgres = dialect == Dialect::Postgres;
  const std::string number = postgres ? "DOUBLE PRECISION" : "REAL";
  std::vector<std::string> statements = {
      "ALTER TABLE runs ADD COLUMN station_name TEXT NOT NULL DEFAULT ''",
      "UPDATE runs SET station_name = station_host",
  };
  for (const char* quantity :
       {"test_value", "hi_set", "lo_set", "first_reading", "second_reading"}) {
    statements.push_back(std::string("ALTER TABLE steps ADD COLUMN ") + quantity + "_si " + number);
    statements.push_back(std::string("ALTER TABLE steps ADD COLUMN ") + quantity + "_unit TEXT");
  }
  statements.push_back("ALTER TABLE steps ADD COLUMN test_time_s " + number);
  // PostgreSQL keeps each time also as a timestamptz, computed from its text.
  if (postgres) {
    statements.push_back(
        "CREATE OR REPLACE FUNCTION hvt_instant(t TEXT) RETURNS TIMESTAMPTZ LANGUAGE sql "
        "IMMUTABLE AS $$ SELECT CASE WHEN t = '' THEN NULL ELSE t::TIMESTAMPTZ END $$");
    for (const auto& [table, text, instant] : {std::tuple{"runs", "started_at", "started_instant"},
                                               {"runs", "ended_at", "ended_instant"},
                                               {"steps", "judged_at", "judged_instant"}}) {
      statements.push_back(std::string("ALTER TABLE ") + table + " ADD COLUMN " + instant +
                           " TIMESTAMPTZ GENERATED ALWAYS AS (hvt_instant(" + text + ")) STORED");
    }
  }
  const std::string started = postgres ? "r.started_instant" : "r.started_at";
  const std::string ended = postgres ? "r.ended_instant" : "r.ended_at";
  const std::string judged = postgres ? "s.judged_instant" : "s.judged_at";
  statements.push_back(
      "CREATE VIEW run_steps AS SELECT r.run_id, r.station_name, r.station_host, r.operator, "
      "r.dut_serial, r.procedure_name, r.procedure_sha256, r.instrument_model, "
      "r.instrument_serial, " +
      started + " AS started_instant, " + ended +
      " AS ended_instant, r.ended_by, r.verdict AS run_verdict, s.seq, s.loop_no, s.step_no, "
      "s.step_name, s.function, s.test_value, s.test_value_si, s.test_value_unit, s.hi_set, "
      "s.hi_set_si, s.hi_set_unit, s.lo_set, s.lo_set_si, s.lo_set_unit, s.first_reading, "
      "s.first_reading_si, s.first_reading_unit, s.second_reading, s.second_reading_si, "
      "s.second_reading_unit, s.test_time, s.test_time_s, s.verdict AS step_verdict, " +
      judged + " AS judged_instant FROM runs r JOIN steps s ON s.run_id = r.run_id");
  // Yield per day and station, read from the index alone.
  statements.push_back(postgres ? "CREATE INDEX runs_by_day ON runs (started_instant) INCLUDE "
                                  "(station_name, verdict)"
                                : "CREATE INDEX runs_by_day ON runs (started_at, station_name, "
                                  "verdict)");
  // The last run of each unit, from the index alone (newest first within a unit).
  statements.push_back("DROP INDEX runs_by_unit");
  statements.push_back(postgres ? "CREATE INDEX runs_by_unit ON runs (dut_serial, started_at DESC) "
                                  "INCLUDE (run_id, verdict, started_instant)"
                                : "CREATE INDEX runs_by_unit ON runs (dut_serial, started_at DESC, "
                                  "run_id, verdict)");
  // Failures per step: the failed rows only, a small share of all.
  statements.push_back(
      "CREATE INDEX steps_failed ON steps (run_id, step_no, step_name) WHERE verdict LIKE "
      "'FAIL%'");
  return statements;
}

// Each step's numbers from its texts, for the steps kept before there were numbers: read a
// few thousand at a time in key order, so that a plant's millions of steps need little
// memory.
bool BackfillNumbers(const SchemaQuery& query, std::string& error) {
  constexpr int kStepsAtATime = 5000;
  std::string update = "UPDATE steps SET ";
  const std::string columns = kStepNumberColumns;
  int parameter = 3;
  for (size_t start = 0; start < columns.size();) {
    size_t end = columns.find(", ", start);
    if (end == std::string::npos) end = columns.size();
    if (parameter > 3) update += ", ";
    update += columns.substr(start, end - start) + " = $" + std::to_string(parameter++);
    start = end + 2;
  }
  update += " WHERE run_id = $1 AND seq = $2";
  const std::string next = std::string("SELECT ") + kStepColumns +
                           " FROM steps WHERE run_id > $1 OR (run_id = $1 AND seq > $2) "
                           "ORDER BY run_id, seq LIMIT " +
                           std::to_string(kStepsAtATime);
  std::string lastRun;
  long long lastSeq = 0;
  for (;;) {
    Rows rows;
    if (!query(next, {lastRun, lastSeq}, &rows, error)) return false;
    for (const auto& row : rows) {
      const StepRecord step = StepFromRow(row);
      std::vector<Value> values{step.runId, static_cast<long long>(step.seq)};
      for (Value& number : StepNumbers(step)) values.push_back(std::move(number));
      if (!query(update, values, nullptr, error)) return false;
      lastRun = step.runId;
      lastSeq = step.seq;
    }
    if (rows.size() < static_cast<size_t>(kStepsAtATime)) return true;
  }
}

// The version the database's tables are at: 0 without tables, 1 before versions were kept.
std::optional<int> VersionOf(Dialect dialect, const SchemaQuery& query, std::string& error) {
  Rows rows;
  const char* tables =
      dialect == Dialect::Postgres
          ? "SELECT to_regclass('runs') IS NOT NULL, to_regclass('schema_version') IS NOT NULL"
          : "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE name = 'runs'), EXISTS (SELECT 1 "
            "FROM sqlite_master WHERE name = 'schema_version')";
  if (!query(tables, {}, &rows, error) || rows.empty() || rows[0].size() < 2) return std::nullopt;
  const auto yes = [](const std::string& cell) { return cell == "t" || cell == "1"; };
  if (!yes(rows[0][0])) return 0;
  if (!yes(rows[0][1])) return 1;
  rows.clear();
  if (!query(kSchemaVersionQuery, {}, &rows, error) || rows.empty()) return std::nullopt;
  return std::atoi(rows[0][0].c_str());
}

// Creates what is missing and applies each migration the database has not had.
bool BringUp(Dialect dialect, const SchemaQuery& query, int version, std::string& error) {
  if (version == 0) {
    for (const std::string& statement : SchemaStatements()) {
      if (!query(statement, {}, nullptr, error)) return false;
    }
  }
  if (!query(kSchemaVersionTable, {}, nullptr, error)) return false;
  for (const Migration& migration : Migrations(dialect)) {
    if (migration.version <= version) continue;
    for (const std::string& statement : migration.statements) {
      if (!query(statement, {}, nullptr, error)) return false;
    }
    if (migration.backfill && !migration.backfill(query, error)) return false;
  }
  return query(
      "INSERT INTO schema_version (version) VALUES (" + std::to_string(kSchemaVersion) + ")", {},
      nullptr, error);
}

}  // namespace

const std::vector<Migration>& Migrations(Dialect dialect) {
  static const std::vector<Migration> kSqlite = {
      {2, TimesToUtc("strftime('%Y-%m-%dT%H:%M:%fZ', ?)")},
      {3, NamesAndNumbers(Dialect::Sqlite), BackfillNumbers}};
  static const std::vector<Migration> kPostgres = {
      {2, TimesToUtc("to_char((?::timestamptz) AT TIME ZONE 'UTC', "
                     "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')")},
      {3, NamesAndNumbers(Dialect::Postgres), BackfillNumbers}};
  return dialect == Dialect::Sqlite ? kSqlite : kPostgres;
}

bool PrepareSchema(Dialect dialect, const SchemaQuery& query, SchemaUse use, bool& missing,
                   std::string& error) {
  missing = false;
  // The usual case: the tables are there and current, and nothing is changed or locked.
  std::optional<int> version = VersionOf(dialect, query, error);
  if (!version) return false;
  if (*version >= kSchemaVersion) return true;
  if (*version == 0 && use == SchemaUse::Read) {
    missing = true;
    return true;
  }
  const bool postgres = dialect == Dialect::Postgres;
  if (postgres && !query(kSchemaLock, {}, nullptr, error)) return false;
  bool done = query(postgres ? "BEGIN" : "BEGIN IMMEDIATE", {}, nullptr, error);
  // Another station may have done it while this one waited.
  if (done) version = VersionOf(dialect, query, error);
  done = done && version.has_value();
  if (done && *version == 0 && use == SchemaUse::Read) {
    missing = true;
  } else if (done && *version < kSchemaVersion) {
    done = BringUp(dialect, query, *version, error);
    if (!done && *version > 0) {
      error = "the records' tables could not be brought from version " + std::to_string(*version) +
              " to " + std::to_string(kSchemaVersion) + ": " + error;
    }
  }
  std::string ignored;
  if (done) done = query("COMMIT", {}, nullptr, error);
  if (!done) query("ROLLBACK", {}, nullptr, ignored);
  if (postgres) query(kSchemaUnlock, {}, nullptr, ignored);
  return done;
}

}  // namespace hvt::records
