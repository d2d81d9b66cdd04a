/*
 * Builds the SQL that keeps and reads the records: the first version's tables, one INSERT or
 * UPDATE per kind of record with its values in $n order (chosen by std::visit on the Record), the
 * runs and runs-with-steps queries built from a filter, the pruning of old runs, and the rows read
 * back as records. StatementOf and ValuesOf must agree position by position with kRunColumns,
 * kStepColumns and kStepNumberColumns, because a store binds $n to values[n - 1]. RunConditionsOf
 * numbers its parameters from $1, so RunsQueryOf can add LIMIT after them. RunFromRow and
 * StepFromRow read columns by index in the order of those same constants.
 */
#include "records/schema.h"

#include <charconv>
#include <cstdlib>

#include "records/quantity.h"

namespace hvt::records {
namespace {

// Placeholders(3) gives "$1, $2, $3"; a count of 0 gives an empty text.
std::string Placeholders(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? ", $" : "$") + std::to_string(i);
  return text;
}

struct ValuesOf {
  std::vector<Value> operator()(const RunRecord& r) const {
    // Fifteen values, one per kRunColumns entry; an empty station name is written as the host
    // name, and loops is widened to long long so that it binds as an integer.
    return {r.runId,
            r.startedAt,
            r.stationHost,
            r.stationName.empty() ? r.stationHost : r.stationName,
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
    // Twenty-three values for kStepColumns, then the eleven of StepNumbers, 34 in all, matching
    // the placeholders that StatementOf writes for a step.
    std::vector<Value> values{s.runId,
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
    for (Value& number : StepNumbers(s)) values.push_back(std::move(number));
    return values;
  }
  std::vector<Value> operator()(const RunEndRecord& e) const {
    // RunId is $1, the key of the UPDATE's WHERE; the rest fill $2 to $4.
    return {e.runId, e.endedAt, e.endedBy, e.verdict};
  }
};

// A run or step already kept (same run_id, or same run_id and seq) is skipped by ON CONFLICT, so a
// record written twice is kept once; the end is an UPDATE, so writing it again sets the same
// values and, without its run row, changes nothing.
struct StatementOf {
  std::string operator()(const RunRecord&) const {
    return std::string("INSERT INTO runs (") + kRunColumns + ") VALUES (" +
           Placeholders(kRunColumnCount) + ") ON CONFLICT (run_id) DO NOTHING";
  }
  std::string operator()(const StepRecord&) const {
    return std::string("INSERT INTO steps (") + kStepColumns + ", " + kStepNumberColumns +
           ") VALUES (" + Placeholders(kStepColumnCount + kStepNumberColumnCount) +
           ") ON CONFLICT (run_id, seq) DO NOTHING";
  }
  std::string operator()(const RunEndRecord&) const {
    return "UPDATE runs SET ended_at = $2, ended_by = $3, verdict = $4 WHERE run_id = $1";
  }
};

}  // namespace

const std::vector<std::string>& SchemaStatements() {
  // Built once on first call; the runs table here has no station_name and the steps table no
  // number columns, since those arrive with migration 3.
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

// Each of the five texts gives a value and its unit when SiQuantityOf reads a quantity from it, or
// two NULLs when it does not; the test time gives one more value only when its unit is "s". The
// result always has 11 entries, in kStepNumberColumns order.
std::vector<Value> StepNumbers(const StepRecord& step) {
  std::vector<Value> numbers;
  for (const std::string* text :
       {&step.testValue, &step.hiSet, &step.loSet, &step.firstReading, &step.secondReading}) {
    if (const auto quantity = SiQuantityOf(*text)) {
      numbers.emplace_back(quantity->value);
      numbers.emplace_back(quantity->unit);
    } else {
      numbers.emplace_back(std::monostate{});
      numbers.emplace_back(std::monostate{});
    }
  }
  const auto time = SiQuantityOf(step.testTime);
  if (time && time->unit == "s") {
    numbers.emplace_back(time->value);
  } else {
    numbers.emplace_back(std::monostate{});
  }
  return numbers;
}

// A long long is written in decimal, a double by std::to_chars in its shortest form that reads
// back to the same double (0.5 as "0.5"), text as it is, and NULL as an empty text.
std::string ValueText(const Value& value) {
  if (const auto* number = std::get_if<long long>(&value)) return std::to_string(*number);
  if (const auto* number = std::get_if<double>(&value)) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, *number);
    return std::string(text, written.ptr);
  }
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return "";
}

std::string WriteStatement(const Record& record) {
  return std::visit(StatementOf{}, record);
}

std::vector<Value> WriteValues(const Record& record) {
  return std::visit(ValuesOf{}, record);
}

namespace {

// "a, b" as "r.a, r.b" for `table` "r."; as it is for no table.
std::string Qualified(const std::string& columns, const std::string& table) {
  // With table "r." and "a, b": the start gives "r.a, b", the ", " at 3 gets "r." inserted at 5,
  // giving "r.a, r.b"; the next search starts after the inserted prefix. An empty table skips the
  // loop.
  std::string qualified = table + columns;
  for (size_t at = qualified.find(", "); !table.empty() && at != std::string::npos;
       at = qualified.find(", ", at + 2)) {
    qualified.insert(at + 2, table);
  }
  return qualified;
}

// The filter's conditions on the runs, their columns in `table`, with their values.
std::pair<std::string, std::vector<Value>> RunConditionsOf(const RunFilter& filter,
                                                           const std::string& table) {
  // The since value is always $1; each optional condition takes the next number from the lambda,
  // which appends its value and returns "$" plus the new count, so with no `before` the serial
  // condition becomes $2, and with both it is $3.
  std::string sql = table + "started_at >= $1";
  std::vector<Value> values{filter.since};
  const auto parameter = [&values](Value value) {
    values.push_back(std::move(value));
    std::string name(1, '$');
    name.append(std::to_string(values.size()));
    return name;
  };
  if (!filter.before.empty()) sql += " AND " + table + "started_at < " + parameter(filter.before);
  if (!filter.dutSerial.empty()) {
    sql += " AND " + table + "dut_serial = " + parameter(filter.dutSerial);
  }
  return {sql, values};
}

// Newest run first.
std::string RunOrder(const std::string& table) {
  // Run_id breaks ties between runs started at the same instant, so the order never varies between
  // reads.
  return " ORDER BY " + table + "started_at DESC, " + table + "run_id";
}

// The runs query and its values, numbered together.
std::pair<std::string, std::vector<Value>> RunsQueryOf(const RunFilter& filter) {
  auto [conditions, values] = RunConditionsOf(filter, "");
  std::string sql = std::string("SELECT ") + kRunColumns + ", " + kRunEndColumns +
                    " FROM runs WHERE " + conditions + RunOrder("");
  // The limit is numbered after the conditions: with before and dutSerial both set it becomes $4;
  // zero or less adds no LIMIT.
  if (filter.limit > 0) {
    values.emplace_back(static_cast<long long>(filter.limit));
    sql += " LIMIT $" + std::to_string(values.size());
  }
  return {sql, values};
}

}  // namespace

std::string RunsQuery(const RunFilter& filter) {
  return RunsQueryOf(filter).first;
}

std::string RunStepsQuery(const RunFilter& filter) {
  // Uses the same conditions, qualified with "r.", so RunsQueryValues' values bind it; it adds no
  // LIMIT. The LEFT JOIN keeps runs that have no steps, with their step columns NULL, and s.seq
  // orders each run's steps.
  return "SELECT " + Qualified(kRunColumns, "r.") + ", " + Qualified(kRunEndColumns, "r.") + ", " +
         Qualified(kStepColumns, "s.") +
         " FROM runs r LEFT JOIN steps s ON s.run_id = r.run_id WHERE " +
         RunConditionsOf(filter, "r.").first + RunOrder("r.") + ", s.seq";
}

std::vector<Value> RunsQueryValues(const RunFilter& filter) {
  return RunsQueryOf(filter).second;
}

bool PruneRuns(const SchemaQuery& query, const char* begin, const std::string& before,
               PruneCounts& counts, std::string& error) {
  constexpr const char* kOld = "SELECT run_id FROM runs WHERE started_at < $1";
  std::vector<std::vector<std::string>> rows;
  // The caller's `begin` opens the transaction before anything is counted, so the counts and the
  // deletes see the same runs.
  if (!query(begin, {}, nullptr, error)) return false;
  // Steps go before runs because each step row references its run; the same $1 serves both
  // subqueries of the count. Any failing step rolls back everything, and the rollback's own error
  // is dropped so `error` keeps the first one.
  bool done = query(std::string("SELECT (SELECT COUNT(*) FROM runs WHERE started_at < $1), "
                                "(SELECT COUNT(*) FROM steps WHERE run_id IN (") +
                        kOld + "))",
                    {before}, &rows, error) &&
              !rows.empty() &&
              query(std::string("DELETE FROM steps WHERE run_id IN (") + kOld + ")", {before},
                    nullptr, error) &&
              query("DELETE FROM runs WHERE started_at < $1", {before}, nullptr, error) &&
              query("COMMIT", {}, nullptr, error);
  if (!done) {
    std::string ignored;
    query("ROLLBACK", {}, nullptr, ignored);
    return false;
  }
  // Counts are set only after a commit; rows[0] holds the two COUNT values as text.
  counts.runs = std::atoll(rows[0][0].c_str());
  counts.steps = std::atoll(rows[0][1].c_str());
  return true;
}

int ColumnNumber(const std::string& text) {
  // Text that does not start with a number, such as "", gives 0; "12" gives 12.
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

StoredRun RunFromRow(const std::vector<std::string>& row) {
  StoredRun stored;
  RunRecord& r = stored.run;
  // Columns 0 to 14 follow kRunColumns and 15 to 17 kRunEndColumns; row.at throws
  // std::out_of_range on a shorter row.
  r.runId = row.at(0);
  r.startedAt = row.at(1);
  r.stationHost = row.at(2);
  r.stationName = row.at(3);
  r.softwareVersion = row.at(4);
  r.sourceRevision = row.at(5);
  r.operatorName = row.at(6);
  r.dutSerial = row.at(7);
  r.instrumentModel = row.at(8);
  r.instrumentSerial = row.at(9);
  r.instrumentFirmware = row.at(10);
  r.procedureName = row.at(11);
  r.procedureSha256 = row.at(12);
  r.mode = row.at(13);
  r.loops = ColumnNumber(row.at(14));
  stored.end = {r.runId, row.at(15), row.at(16), row.at(17)};
  // A run not yet ended has NULL, read as empty, in ended_at; its end then has no run id.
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
  // Columns 0 to 3 are the numbers, 4 to 22 the texts in kStepColumns order; any number columns
  // after them are not read.
  size_t column = 4;
  for (std::string* text : texts) *text = row.at(column++);
  return s;
}

}  // namespace hvt::records
