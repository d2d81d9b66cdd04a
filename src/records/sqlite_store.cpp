/*
 * Keeps the records in a SQLite file. Open connects, turns on WAL for a writer and foreign keys,
 * brings the schema to the current version, and with an outbox also creates the outbox and
 * set_aside tables; every public call goes through Open first, so a store that failed before is
 * retried. Write keeps a record and, with an outbox, its JSON copy in one transaction;
 * NextOutgoing, RemoveOutgoing and SetAside then take those copies in key order. Reads go through
 * Query or Stream, which return no rows while a reader finds no tables. Statement, Bind and Each
 * wrap the SQLite C calls and bind $n by name.
 */
#include "records/sqlite_store.h"

#include <cstdlib>
#include <filesystem>

#include <sqlite3.h>

#include "records/record_json.h"
#include "records/schema.h"

namespace hvt::records {
namespace {

// A connection finding the file locked waits up to this long before failing with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 2000;
// AUTOINCREMENT never reuses a key, so key order is the order records were written; set_aside
// keeps the outbox key it came with.
constexpr const char* kOutboxTable =
    "CREATE TABLE IF NOT EXISTS outbox (key INTEGER PRIMARY KEY AUTOINCREMENT, record TEXT "
    "NOT NULL)";
constexpr const char* kSetAsideTable =
    "CREATE TABLE IF NOT EXISTS set_aside (key INTEGER PRIMARY KEY, set_aside_at TEXT NOT NULL, "
    "reason TEXT NOT NULL, record TEXT NOT NULL)";
constexpr const char* kNoSuchStore = "the file does not exist";

std::string Message(sqlite3* db) {
  // A null handle comes from sqlite3_open_v2 only when memory runs out, so there is no handle to
  // ask for a message.
  return db ? sqlite3_errmsg(db) : "out of memory";
}

// One prepared statement, finalized when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    // On failure the statement stays null: Bind then fails, sqlite3_step on it fails, and
    // sqlite3_finalize(nullptr) does nothing.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
      statement_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds $1, $2, ... by name, so that their order in the text does not matter.
  // Each of the statement's parameters ($n) takes values[n - 1]; a parameter without a
  // value stays NULL.
  bool Bind(const std::vector<Value>& values) {
    if (!statement_) return false;
    const int count = sqlite3_bind_parameter_count(statement_);
    for (int index = 1; index <= count; ++index) {
      const char* name = sqlite3_bind_parameter_name(statement_, index);
      if (!name || name[0] != '$') continue;
      // "$3" takes values[2]. SQLite gives one index to every use of the same name, so "$1" used
      // twice in a text binds once. A name past the values, "$0", or a NULL value binds nothing,
      // leaving NULL.
      const long number = std::strtol(name + 1, nullptr, 10);
      if (number < 1 || static_cast<size_t>(number) > values.size()) continue;
      const Value& value = values[static_cast<size_t>(number - 1)];
      int result = SQLITE_OK;
      if (const auto* whole = std::get_if<long long>(&value)) {
        result = sqlite3_bind_int64(statement_, index, *whole);
      } else if (const auto* real = std::get_if<double>(&value)) {
        result = sqlite3_bind_double(statement_, index, *real);
      } else if (const auto* text = std::get_if<std::string>(&value)) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the values may go before the statement
        // is stepped.
        result = sqlite3_bind_text(statement_, index, text->c_str(), static_cast<int>(text->size()),
                                   SQLITE_TRANSIENT);
      }
      if (result != SQLITE_OK) return false;
    }
    return true;
  }
  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Runs the text without parameters; SQLite's own message is freed after it has been copied into
// `error`.
bool Execute(sqlite3* db, const std::string& sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : Message(db);
  sqlite3_free(message);
  return false;
}

bool Run(sqlite3* db, const std::string& sql, const std::vector<Value>& values,
         std::string& error) {
  Statement statement(db, sql);
  // Only SQLITE_DONE counts as success, so a statement that returns rows fails here.
  if (!statement.Bind(values) || sqlite3_step(statement.get()) != SQLITE_DONE) {
    error = Message(db);
    return false;
  }
  return true;
}

// Runs one statement and hands each of its rows to `sink` (when given) as it is read; a
// sink that returns false ends the reading.
bool Each(sqlite3* db, const std::string& sql, const std::vector<Value>& values,
          const RecordStore::RowSink* sink, std::string& error) {
  Statement statement(db, sql);
  if (!statement.Bind(values)) {
    error = Message(db);
    return false;
  }
  const int columns = sqlite3_column_count(statement.get());
  // One row vector is reused and overwritten for every row; a sink must copy what it keeps.
  std::vector<std::string> row(static_cast<size_t>(columns));
  int result;
  while ((result = sqlite3_step(statement.get())) == SQLITE_ROW) {
    if (!sink) continue;
    for (int column = 0; column < columns; ++column) {
      const unsigned char* text = sqlite3_column_text(statement.get(), column);
      const int bytes = sqlite3_column_bytes(statement.get(), column);
      // A NULL column reads as empty; its byte count is taken after sqlite3_column_text so that it
      // is the length of that text.
      row[static_cast<size_t>(column)].assign(text ? reinterpret_cast<const char*>(text) : "",
                                              static_cast<size_t>(bytes));
    }
    // A sink that stops the reading still counts as success.
    if (!(*sink)(row)) return true;
  }
  if (result != SQLITE_DONE) error = Message(db);
  return result == SQLITE_DONE;
}

// Statements on `db`, their rows collected when asked for.
SchemaQuery StatementsOn(sqlite3* db) {
  // Gives the schema code its SchemaQuery form on this connection, collecting rows only when
  // asked.
  return [db](const std::string& sql, const std::vector<Value>& values,
              std::vector<std::vector<std::string>>* rows, std::string& error) {
    if (!rows) return Each(db, sql, values, nullptr, error);
    const RecordStore::RowSink collect = CollectRows(*rows);
    return Each(db, sql, values, &collect, error);
  };
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path, bool withOutbox, SchemaUse use)
    : path_(path), withOutbox_(withOutbox), use_(use) {
  // A failure here is kept in openError_ instead of being thrown; the next call tries again.
  Open(openError_);
}

SqliteStore::~SqliteStore() {
  sqlite3_close(db_);
}

bool SqliteStore::Open(std::string& error) {
  // Once open with its tables, nothing is repeated. A reader that found no tables keeps its handle
  // but checks the schema again on each call, so tables a writer creates later are seen.
  if (db_ && !missing_) return true;
  sqlite3* db = db_;
  const bool writer = use_ == SchemaUse::Write;
  if (!db) {
    std::error_code ignored;
    // A reader never creates the file, so a missing file gets this message instead of SQLite's.
    if (!writer && !std::filesystem::exists(path_, ignored)) {
      error = kNoSuchStore;
      return false;
    }
    const int flags = writer ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(path_.c_str(), &db, flags, nullptr) != SQLITE_OK) {
      error = Message(db);
      // sqlite3_open_v2 may return a handle even when it fails, and that handle must still be
      // closed.
      sqlite3_close(db);
      return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
  }
  // WAL is set only by a writer, and it stays on the file. Foreign keys hold per connection, so
  // they are turned on at each open.
  bool ready = !writer || Execute(db, "PRAGMA journal_mode=WAL", error);
  ready = ready && Execute(db, "PRAGMA foreign_keys=ON", error);
  ready = ready && PrepareSchema(Dialect::Sqlite, StatementsOn(db), use_, missing_, error);
  if (withOutbox_) {
    ready = ready && Execute(db, kOutboxTable, error) && Execute(db, kSetAsideTable, error);
  }
  // The handle is closed and forgotten, so the next call opens from the start.
  if (!ready) {
    sqlite3_close(db);
    db_ = nullptr;
    return false;
  }
  db_ = db;
  openError_.clear();
  return true;
}

bool SqliteStore::Write(const Record& record, std::string& error) {
  // A store that could not be opened (a folder not yet writable) is tried again.
  if (!Open(error)) return false;
  // BEGIN IMMEDIATE takes the write lock at the start, so a busy file makes the wait happen here
  // instead of partway through. Record and outbox copy are then kept both or neither.
  if (!Execute(db_, "BEGIN IMMEDIATE", error)) return false;
  bool written = Run(db_, WriteStatement(record), WriteValues(record), error);
  if (written && withOutbox_) {
    written =
        Run(db_, "INSERT INTO outbox (record) VALUES ($1)",
            {RecordToJson(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)},
            error);
  }
  if (written && Execute(db_, "COMMIT", error)) return true;
  std::string ignored;
  Execute(db_, "ROLLBACK", ignored);
  return false;
}

bool SqliteStore::Query(const std::string& sql, const std::vector<Value>& values,
                        std::vector<std::vector<std::string>>& rows, std::string& error) {
  if (!Open(error)) return false;
  // A reader without tables answers with no rows and no error.
  if (missing_) return true;  // no tables yet: nothing to read
  const RowSink collect = CollectRows(rows);
  return Each(db_, sql, values, &collect, error);
}

bool SqliteStore::Runs(const RunFilter& filter, std::vector<StoredRun>& runs, std::string& error) {
  std::vector<std::vector<std::string>> rows;
  if (!Query(RunsQuery(filter), RunsQueryValues(filter), rows, error)) return false;
  for (const auto& row : rows) runs.push_back(RunFromRow(row));
  return true;
}

bool SqliteStore::Steps(const std::string& runId, std::vector<StepRecord>& steps,
                        std::string& error) {
  std::vector<std::vector<std::string>> rows;
  if (!Query(kStepsQuery, {runId}, rows, error)) return false;
  for (const auto& row : rows) steps.push_back(StepFromRow(row));
  return true;
}

bool SqliteStore::Select(const std::string& sql, const std::vector<Value>& values,
                         std::vector<std::vector<std::string>>& rows, std::string& error) {
  return Query(sql, values, rows, error);
}

int SqliteStore::Forwarding() const {
  // Records still waiting in the outbox; 0 when not open, without an outbox, or when counting
  // fails.
  if (!db_ || !withOutbox_) return 0;
  Statement statement(db_, "SELECT COUNT(*) FROM outbox");
  if (!statement.get() || sqlite3_step(statement.get()) != SQLITE_ROW) return 0;
  return sqlite3_column_int(statement.get(), 0);
}

bool SqliteStore::NextOutgoing(int count, std::vector<Outgoing>& out, std::string& error) {
  std::vector<std::vector<std::string>> rows;
  // The oldest records first, at most `count`.
  if (!Query("SELECT key, record FROM outbox ORDER BY key LIMIT $1", {count}, rows, error)) {
    return false;
  }
  for (const auto& row : rows) {
    const auto json = nlohmann::json::parse(row.at(1), nullptr, false);
    std::optional<Record> record = RecordFromJson(json);
    // A record that does not read back stops the batch with an error; the records before it stay
    // in `out`.
    if (!record) {
      error = "the outbox holds a damaged record (key " + row.at(0) + ")";
      return false;
    }
    out.push_back({std::stoll(row.at(0)), std::move(*record)});
  }
  return true;
}

bool SqliteStore::RemoveOutgoing(long long key, std::string& error) {
  // Called once a record has been passed on; a key not found deletes nothing and still succeeds.
  return Run(db_, "DELETE FROM outbox WHERE key = $1", {key}, error);
}

bool SqliteStore::SetAside(long long key, const std::string& reason, const std::string& at,
                           std::string& error) {
  if (!Open(error) || !Execute(db_, "BEGIN IMMEDIATE", error)) return false;
  // Copy and delete run in one transaction, so the record ends in exactly one of the two tables; a
  // key not in the outbox changes nothing and still commits.
  if (Run(db_,
          "INSERT INTO set_aside (key, set_aside_at, reason, record) SELECT key, $2, $3, record "
          "FROM outbox WHERE key = $1",
          {key, at, reason}, error) &&
      Run(db_, "DELETE FROM outbox WHERE key = $1", {key}, error) &&
      Execute(db_, "COMMIT", error)) {
    return true;
  }
  std::string ignored;
  Execute(db_, "ROLLBACK", ignored);
  return false;
}

bool SqliteStore::SetAsideRecords(std::vector<SetAsideRecord>& records, std::string& error) {
  std::vector<std::vector<std::string>> rows;
  // Ordered by key, which is the order the records were written.
  if (!Query("SELECT key, set_aside_at, reason, record FROM set_aside ORDER BY key", {}, rows,
             error)) {
    return false;
  }
  for (auto& row : rows) {
    records.push_back({std::atoll(row.at(0).c_str()), row.at(1), row.at(2), row.at(3)});
  }
  return true;
}

bool SqliteStore::Stream(const std::string& sql, const std::vector<Value>& values,
                         const RowSink& row, std::string& error) {
  if (!Open(error)) return false;
  if (missing_) return true;
  // Rows go to the sink one at a time instead of being collected, so a large answer needs little
  // memory.
  return Each(db_, sql, values, &row, error);
}

bool SqliteStore::Prune(const std::string& before, PruneCounts& counts, std::string& error) {
  if (!Open(error)) return false;
  if (missing_) return true;
  // Takes the write lock from the start, as Write does, while old runs are counted and deleted.
  return PruneRuns(StatementsOn(db_), "BEGIN IMMEDIATE", before, counts, error);
}

}  // namespace hvt::records
