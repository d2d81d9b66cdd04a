// A plant's store shared by every station: a PostgreSQL database, reached with libpq by a
// connection URL or string (see store_setting.h). A writer creates the tables when they are
// missing; a reader never does. Every wait for the server is bounded: a server that stops
// answering fails the call, and the connection is opened again on the next one.
#pragma once

#include <string>
#include <vector>

#include "records/record_store.h"
#include "records/schema.h"
#include "records/store_setting.h"

struct pg_conn;

namespace hvt::records {

// How long the server may take to answer a statement, and to bring the tables up.
inline constexpr int kAnswerTimeoutMs = 10000;
inline constexpr int kSchemaTimeoutMs = 300000;

class PostgresStore : public RecordStore {
 public:
  explicit PostgresStore(std::string setting, SchemaUse use = SchemaUse::Write,
                         int answerTimeoutMs = kAnswerTimeoutMs);
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  bool Write(const Record& record, std::string& error) override;
  bool Runs(const RunFilter& filter, std::vector<StoredRun>& runs, std::string& error) override;
  bool Steps(const std::string& runId, std::vector<StepRecord>& steps, std::string& error) override;
  bool Select(const std::string& sql, const std::vector<Value>& values,
              std::vector<std::vector<std::string>>& rows, std::string& error) override;
  bool Stream(const std::string& sql, const std::vector<Value>& values, const RowSink& row,
              std::string& error) override;
  bool Prune(const std::string& before, PruneCounts& counts, std::string& error) override;

  // Whether the server's last refusal is one that retrying cannot cure (the record's
  // content: too long, not valid, against a constraint), as against an outage.
  bool LastRefusalIsFinal() const override { return finalRefusal_; }

 private:
  bool Connect(std::string& error);
  // Statements that may take long (the tables brought up, old runs removed), on the
  // connection as it is.
  SchemaQuery LongStatements();
  // Sends one statement and hands each row of its answer to `row` as it comes (when given).
  bool Exchange(const std::string& sql, const std::vector<Value>& values, const RowSink* row,
                std::string& error, int timeoutMs);
  // One statement of a caller, connected first; nothing to read while there are no tables.
  bool Ask(const std::string& sql, const std::vector<Value>& values, const RowSink* row,
           std::string& error);
  void Drop();

  std::string setting_;
  SchemaUse use_;
  int answerTimeoutMs_;
  pg_conn* connection_ = nullptr;
  bool missing_ = false;  // no tables yet (a reader's view)
  bool finalRefusal_ = false;
  long long affected_ = 0;  // rows the last command changed
};

}  // namespace hvt::records
