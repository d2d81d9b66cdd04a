/*
 * Talks to PostgreSQL through libpq's asynchronous calls, so that no wait lasts longer than a
 * time-out. Connect opens or reuses one connection and prepares the schema. Ask connects and runs
 * a statement through Exchange, which sends parameters as text, polls the socket against a
 * deadline and streams rows to a sink. A failure keeps the server's message and records whether
 * its SQLSTATE means the record can never be taken. A silent server or a broken connection drops
 * the connection, so the next call reconnects.
 */
#include "records/postgres_store.h"

#include <chrono>
#include <cstdlib>

#include <libpq-fe.h>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include "records/schema.h"

namespace hvt::records {
namespace {

// Kept as text because libpq takes every connection parameter as a string.
constexpr const char* kConnectTimeoutSeconds = "3";

// A null message gives empty text; a trailing newline and spaces are stripped.
std::string Trimmed(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// SQLSTATE classes of a record the server will never take as it is: data exceptions (22:
// a value too long, not valid), constraint violations (23) and limits exceeded (54: an
// index row too large).
bool IsFinalRefusal(const char* state) {
  if (!state) return false;
  const std::string code(state);
  // rfind at position 0 tests for a prefix: "23505", a duplicate key, falls in class 23.
  return code.rfind("22", 0) == 0 || code.rfind("23", 0) == 0 || code.rfind("54", 0) == 0;
}

// Waits until the connection's socket is ready (to read, or to write), at most until
// `deadline`. False when time ran out.
bool WaitForSocket(pg_conn* connection, bool forWriting,
                   std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // A deadline already passed counts as timed out without polling.
  if (left.count() <= 0) return false;
#ifdef _WIN32
  WSAPOLLFD watched{static_cast<SOCKET>(PQsocket(connection)),
                    static_cast<SHORT>(forWriting ? POLLWRNORM : POLLRDNORM), 0};
  return WSAPoll(&watched, 1, static_cast<INT>(left.count())) > 0;
#else
  pollfd watched{PQsocket(connection), static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
  // poll returns 0 on time-out and -1 on error, and both give false.
  return poll(&watched, 1, static_cast<int>(left.count())) > 0;
#endif
}

}  // namespace

PostgresStore::PostgresStore(std::string setting, SchemaUse use, int answerTimeoutMs)
    : setting_(std::move(setting)), use_(use), answerTimeoutMs_(answerTimeoutMs) {}

PostgresStore::~PostgresStore() {
  Drop();
}

void PostgresStore::Drop() {
  if (connection_) PQfinish(connection_);
  connection_ = nullptr;
}

bool PostgresStore::Connect(std::string& error) {
  // A live connection is reused; while missing_ is set, PrepareSchema still runs on every Connect.
  if (connection_ && PQstatus(connection_) == CONNECTION_OK) {
    if (!missing_) return true;
  } else {
    Drop();
    // The time-out first, so that one in the setting itself wins.
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {kConnectTimeoutSeconds, setting_.c_str(), nullptr};
    // expand_dbname 1 lets the setting be a whole connection string or URI rather than only a
    // database name.
    connection_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(connection_) != CONNECTION_OK) {
      error = WithoutPassword("cannot reach the store: " + Trimmed(PQerrorMessage(connection_)),
                              setting_);
      // libpq returns a connection object even when it fails, so it is still freed.
      Drop();
      return false;
    }
    // Warnings of the server (a table that exists already) are not the operator's business.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
  }
  // Schema statements run with kSchemaTimeoutMs; on failure the connection is dropped so the next
  // call starts over.
  if (PrepareSchema(Dialect::Postgres, LongStatements(), use_, missing_, error)) return true;
  Drop();
  return false;
}

SchemaQuery PostgresStore::LongStatements() {
  return [this](const std::string& sql, const std::vector<Value>& values,
                std::vector<std::vector<std::string>>* rows, std::string& error) {
    // Without a rows vector the statement only runs; with one, its rows are collected into it.
    if (!rows) return Exchange(sql, values, nullptr, error, kSchemaTimeoutMs);
    const RowSink collect = CollectRows(*rows);
    return Exchange(sql, values, &collect, error, kSchemaTimeoutMs);
  };
}

bool PostgresStore::Exchange(const std::string& sql, const std::vector<Value>& values,
                             const RowSink* row, std::string& error, int timeoutMs) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const Value& value : values) texts.push_back(ValueText(value));
  std::vector<const char*> pointers;
  pointers.reserve(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    // A monostate value goes as a null pointer, which libpq sends as SQL NULL; every other value
    // goes as text.
    pointers.push_back(std::holds_alternative<std::monostate>(values[i]) ? nullptr
                                                                         : texts[i].c_str());
  }
  // Cleared for each statement, so a refusal never outlives the statement that caused it.
  finalRefusal_ = false;
  // The time-out bounds each wait: a long answer that keeps coming is no silence.
  const auto timeout = std::chrono::milliseconds(timeoutMs);
  auto deadline = std::chrono::steady_clock::now() + timeout;
  const auto noAnswer = [this, &error, timeoutMs] {
    error = "the server did not answer within " + std::to_string(timeoutMs / 1000) + " s";
    Drop();  // the statement may still be under way there; this connection is done
    return false;
  };
  // Format 0 throughout: parameters and results are text, which the cell copying below relies on.
  if (!PQsendQueryParams(connection_, sql.c_str(), static_cast<int>(pointers.size()), nullptr,
                         pointers.data(), nullptr, nullptr, 0)) {
    error = Trimmed(PQerrorMessage(connection_));
    return false;
  }
  // In single-row mode each row arrives as its own result, so the sink sees rows as they come and
  // a large answer is never held whole.
  if (row) PQsetSingleRowMode(connection_);
  // PQflush returns 1 while data is still queued and -1 on a send failure.
  for (int flushed; (flushed = PQflush(connection_)) != 0;) {
    if (flushed < 0 || !WaitForSocket(connection_, true, deadline)) return noAnswer();
  }
  bool ok = true;
  bool wanted = true;  // the sink still takes rows
  for (;;) {
    // PQisBusy stays true until a whole result has arrived; PQconsumeInput reads in whatever came
    // after each wait.
    while (PQisBusy(connection_)) {
      if (!WaitForSocket(connection_, false, deadline)) return noAnswer();
      if (!PQconsumeInput(connection_)) {
        error = Trimmed(PQerrorMessage(connection_));
        return false;
      }
    }
    PGresult* result = PQgetResult(connection_);
    // A null result means every result is read and the connection is free for the next statement.
    if (!result) break;
    deadline = std::chrono::steady_clock::now() + timeout;
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
      const int columns = PQnfields(result);
      std::vector<std::string> cells(static_cast<size_t>(columns));
      // Once the sink returns false or an error has come, later rows are read and freed without
      // being passed on, since libpq must be drained before the connection takes another
      // statement.
      for (int index = 0; ok && wanted && row && index < PQntuples(result); ++index) {
        for (int column = 0; column < columns; ++column) {
          cells[static_cast<size_t>(column)].assign(
              PQgetvalue(result, index, column),
              static_cast<size_t>(PQgetlength(result, index, column)));
        }
        wanted = (*row)(cells);
      }
    } else if (status == PGRES_COMMAND_OK) {
      // PQcmdTuples gives the row count of an INSERT, UPDATE or DELETE as text, and empty text
      // otherwise, which atoll reads as 0.
      affected_ = std::atoll(PQcmdTuples(result));
    } else if (ok) {
      error = Trimmed(PQresultErrorMessage(result));
      finalRefusal_ = IsFinalRefusal(PQresultErrorField(result, PG_DIAG_SQLSTATE));
      ok = false;
    }
    PQclear(result);
  }
  return ok;
}

bool PostgresStore::Ask(const std::string& sql, const std::vector<Value>& values,
                        const RowSink* row, std::string& error) {
  if (!Connect(error)) return false;
  // Returns true with no rows.
  if (missing_) return true;  // no tables yet: nothing to read
  const bool ok = Exchange(sql, values, row, error, answerTimeoutMs_);
  // A statement the server refused leaves the connection usable; only a broken connection is
  // dropped, so that Connect opens a new one.
  if (!ok && connection_ && PQstatus(connection_) != CONNECTION_OK) Drop();
  return ok;
}

bool PostgresStore::Write(const Record& record, std::string& error) {
  if (!Ask(WriteStatement(record), WriteValues(record), nullptr, error)) return false;
  // The end of a run the server does not have (it refused the run) can never be kept.
  if (const auto* end = std::get_if<RunEndRecord>(&record); end && affected_ == 0) {
    error = "the server has no run " + end->runId + " to end";
    finalRefusal_ = true;
    return false;
  }
  return true;
}

bool PostgresStore::Runs(const RunFilter& filter, std::vector<StoredRun>& runs,
                         std::string& error) {
  std::vector<std::vector<std::string>> rows;
  const RowSink collect = CollectRows(rows);
  if (!Ask(RunsQuery(filter), RunsQueryValues(filter), &collect, error)) return false;
  for (const auto& row : rows) runs.push_back(RunFromRow(row));
  return true;
}

bool PostgresStore::Steps(const std::string& runId, std::vector<StepRecord>& steps,
                          std::string& error) {
  std::vector<std::vector<std::string>> rows;
  const RowSink collect = CollectRows(rows);
  // The run id is bound as $1 of the steps query.
  if (!Ask(kStepsQuery, {runId}, &collect, error)) return false;
  for (const auto& row : rows) steps.push_back(StepFromRow(row));
  return true;
}

bool PostgresStore::Select(const std::string& sql, const std::vector<Value>& values,
                           std::vector<std::vector<std::string>>& rows, std::string& error) {
  const RowSink collect = CollectRows(rows);
  return Ask(sql, values, &collect, error);
}

bool PostgresStore::Stream(const std::string& sql, const std::vector<Value>& values,
                           const RowSink& row, std::string& error) {
  return Ask(sql, values, &row, error);
}

bool PostgresStore::Prune(const std::string& before, PruneCounts& counts, std::string& error) {
  if (!Connect(error)) return false;
  // With no tables there is nothing to prune, and the counts are left unchanged.
  if (missing_) return true;
  return PruneRuns(LongStatements(), "BEGIN", before, counts, error);
}

}  // namespace hvt::records
