// A plant's store shared by every station: a PostgreSQL database, reached with libpq by a
// connection URL (postgresql://user@host/db, or host=/run/postgresql dbname=...). The
// tables are created on first use. A lost connection is opened again on the next call.
#pragma once

#include <string>
#include <vector>

#include "records/record_store.h"
#include "records/schema.h"

struct pg_conn;

namespace hvt::records {

class PostgresStore : public RecordStore {
 public:
  explicit PostgresStore(std::string url);
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  bool Write(const Record& record, std::string& error) override;
  bool Runs(const RunFilter& filter, std::vector<StoredRun>& runs, std::string& error) override;
  bool Steps(const std::string& runId, std::vector<StepRecord>& steps, std::string& error) override;
  bool Select(const std::string& sql, const std::vector<Value>& values,
              std::vector<std::vector<std::string>>& rows, std::string& error) override;

 private:
  bool Connect(std::string& error);
  bool Query(const std::string& sql, const std::vector<Value>& values,
             std::vector<std::vector<std::string>>* rows, std::string& error);

  std::string url_;
  pg_conn* connection_ = nullptr;
};

// True for a store named by a PostgreSQL URL.
bool IsPostgresUrl(const std::string& store);

}  // namespace hvt::records
