#include "records/schema.h"

#include <cstdlib>

namespace hvt::records {
namespace {

std::string Placeholders(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? ", $" : "$") + std::to_string(i);
  return text;
}

struct ValuesOf {
  std::vector<Value> operator()(const RunRecord& r) const {
    return {r.runId,
            r.startedAt,
            r.stationHost,
            r.softwareVersion,
            r.sourceRevision,
            r.operatorName,
            r.dutSerial,
            r.instrumentModel,
            r.instrumentSerial,
            r.instrumentFirmware,
            r.procedureName,
            r.procedureSha256,
            r.mode,
            static_cast<long long>(r.loops)};
  }
  std::vector<Value> operator()(const StepRecord& s) const {
    return {s.runId,
            static_cast<long long>(s.seq),
            static_cast<long long>(s.loop),
            static_cast<long long>(s.step),
            s.stepName,
            s.function,
            s.freq,
            s.testValue,
            s.hiSet,
            s.loSet,
            s.ref,
            s.ramp,
            s.timer,
            s.arc,
            s.passHold,
            s.failMode,
            s.maxHold,
            s.ground,
            s.firstReading,
            s.secondReading,
            s.testTime,
            s.verdict,
            s.judgedAt};
  }
  std::vector<Value> operator()(const RunEndRecord& e) const {
    return {e.runId, e.endedAt, e.endedBy, e.verdict};
  }
};

struct StatementOf {
  std::string operator()(const RunRecord&) const {
    return std::string("INSERT INTO runs (") + kRunColumns + ") VALUES (" +
           Placeholders(kRunColumnCount) + ") ON CONFLICT (run_id) DO NOTHING";
  }
  std::string operator()(const StepRecord&) const {
    return std::string("INSERT INTO steps (") + kStepColumns + ") VALUES (" +
           Placeholders(kStepColumnCount) + ") ON CONFLICT (run_id, seq) DO NOTHING";
  }
  std::string operator()(const RunEndRecord&) const {
    return "UPDATE runs SET ended_at = $2, ended_by = $3, verdict = $4 WHERE run_id = $1";
  }
};

}  // namespace

const std::vector<std::string>& SchemaStatements() {
  static const std::vector<std::string> kStatements = {
      "CREATE TABLE IF NOT EXISTS runs ("
      " run_id TEXT PRIMARY KEY,"
      " started_at TEXT NOT NULL,"
      " station_host TEXT NOT NULL,"
      " software_version TEXT NOT NULL,"
      " source_revision TEXT NOT NULL,"
      " operator TEXT NOT NULL,"
      " dut_serial TEXT NOT NULL,"
      " instrument_model TEXT NOT NULL,"
      " instrument_serial TEXT NOT NULL,"
      " instrument_firmware TEXT NOT NULL,"
      " procedure_name TEXT NOT NULL,"
      " procedure_sha256 TEXT NOT NULL,"
      " mode TEXT NOT NULL,"
      " loops INTEGER NOT NULL,"
      " ended_at TEXT,"
      " ended_by TEXT,"
      " verdict TEXT)",
      "CREATE TABLE IF NOT EXISTS steps ("
      " run_id TEXT NOT NULL REFERENCES runs (run_id),"
      " seq INTEGER NOT NULL,"
      " loop_no INTEGER NOT NULL,"
      " step_no INTEGER NOT NULL,"
      " step_name TEXT NOT NULL,"
      " function TEXT NOT NULL,"
      " freq TEXT NOT NULL,"
      " test_value TEXT NOT NULL,"
      " hi_set TEXT NOT NULL,"
      " lo_set TEXT NOT NULL,"
      " ref TEXT NOT NULL,"
      " ramp TEXT NOT NULL,"
      " timer TEXT NOT NULL,"
      " arc TEXT NOT NULL,"
      " pass_hold TEXT NOT NULL,"
      " fail_mode TEXT NOT NULL,"
      " max_hold TEXT NOT NULL,"
      " ground TEXT NOT NULL,"
      " first_reading TEXT NOT NULL,"
      " second_reading TEXT NOT NULL,"
      " test_time TEXT NOT NULL,"
      " verdict TEXT NOT NULL,"
      " judged_at TEXT NOT NULL,"
      " PRIMARY KEY (run_id, seq))",
      "CREATE INDEX IF NOT EXISTS runs_by_start ON runs (started_at)",
      "CREATE INDEX IF NOT EXISTS runs_by_unit ON runs (dut_serial, started_at)",
      "CREATE INDEX IF NOT EXISTS runs_by_procedure ON runs (procedure_name, started_at)",
  };
  return kStatements;
}

namespace {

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

}  // namespace

const std::vector<Migration>& Migrations(Dialect dialect) {
  static const std::vector<Migration> kSqlite = {
      {2, TimesToUtc("strftime('%Y-%m-%dT%H:%M:%fZ', ?)")}};
  static const std::vector<Migration> kPostgres = {
      {2, TimesToUtc("to_char((?::timestamptz) AT TIME ZONE 'UTC', "
                     "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')")}};
  return dialect == Dialect::Sqlite ? kSqlite : kPostgres;
}

bool MigrateSchema(Dialect dialect, const SchemaAccess& access, std::string& error) {
  if (!access.execute(kSchemaVersionTable, error)) return false;
  const char* begin = dialect == Dialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN";
  for (const Migration& migration : Migrations(dialect)) {
    if (!access.execute(begin, error)) return false;
    // Two stations that start together: the second waits here and finds it done.
    bool done =
        dialect == Dialect::Sqlite || access.execute("SELECT pg_advisory_xact_lock(7000)", error);
    const std::optional<int> version = done ? access.version(error) : std::nullopt;
    done = version.has_value();
    if (done && *version < migration.version) {
      for (const std::string& statement : migration.statements) {
        done = done && access.execute(statement, error);
      }
      done = done && access.execute("INSERT INTO schema_version (version) VALUES (" +
                                        std::to_string(migration.version) + ")",
                                    error);
    }
    std::string ignored;
    if (!done || !access.execute("COMMIT", error)) {
      access.execute("ROLLBACK", ignored);
      return false;
    }
  }
  return true;
}

std::string ValueText(const Value& value) {
  return std::holds_alternative<long long>(value) ? std::to_string(std::get<long long>(value))
                                                  : std::get<std::string>(value);
}

std::string WriteStatement(const Record& record) {
  return std::visit(StatementOf{}, record);
}

std::vector<Value> WriteValues(const Record& record) {
  return std::visit(ValuesOf{}, record);
}

namespace {

// The runs query and its values, numbered together.
std::pair<std::string, std::vector<Value>> RunsQueryOf(const RunFilter& filter) {
  std::string sql = std::string("SELECT ") + kRunColumns + ", " + kRunEndColumns +
                    " FROM runs WHERE started_at >= $1";
  std::vector<Value> values{filter.since};
  const auto parameter = [&values](Value value) {
    values.push_back(std::move(value));
    return "$" + std::to_string(values.size());
  };
  if (!filter.before.empty()) sql += " AND started_at < " + parameter(filter.before);
  if (!filter.dutSerial.empty()) sql += " AND dut_serial = " + parameter(filter.dutSerial);
  sql += " ORDER BY started_at DESC, run_id";
  if (filter.limit > 0) sql += " LIMIT " + parameter(static_cast<long long>(filter.limit));
  return {sql, values};
}

}  // namespace

std::string RunsQuery(const RunFilter& filter) {
  return RunsQueryOf(filter).first;
}

std::vector<Value> RunsQueryValues(const RunFilter& filter) {
  return RunsQueryOf(filter).second;
}

int ColumnNumber(const std::string& text) {
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

StoredRun RunFromRow(const std::vector<std::string>& row) {
  StoredRun stored;
  RunRecord& r = stored.run;
  r.runId = row.at(0);
  r.startedAt = row.at(1);
  r.stationHost = row.at(2);
  r.softwareVersion = row.at(3);
  r.sourceRevision = row.at(4);
  r.operatorName = row.at(5);
  r.dutSerial = row.at(6);
  r.instrumentModel = row.at(7);
  r.instrumentSerial = row.at(8);
  r.instrumentFirmware = row.at(9);
  r.procedureName = row.at(10);
  r.procedureSha256 = row.at(11);
  r.mode = row.at(12);
  r.loops = ColumnNumber(row.at(13));
  stored.end = {r.runId, row.at(14), row.at(15), row.at(16)};
  if (stored.end.endedAt.empty()) stored.end.runId.clear();
  return stored;
}

StepRecord StepFromRow(const std::vector<std::string>& row) {
  StepRecord s;
  s.runId = row.at(0);
  s.seq = ColumnNumber(row.at(1));
  s.loop = ColumnNumber(row.at(2));
  s.step = ColumnNumber(row.at(3));
  std::string* texts[] = {&s.stepName,      &s.function, &s.freq,    &s.testValue, &s.hiSet,
                          &s.loSet,         &s.ref,      &s.ramp,    &s.timer,     &s.arc,
                          &s.passHold,      &s.failMode, &s.maxHold, &s.ground,    &s.firstReading,
                          &s.secondReading, &s.testTime, &s.verdict, &s.judgedAt};
  size_t column = 4;
  for (std::string* text : texts) *text = row.at(column++);
  return s;
}

}  // namespace hvt::records
