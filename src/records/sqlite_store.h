// The station's own store: an SQLite database file in WAL mode, needing no server. With an
// outbox it also keeps, in the same transaction, every record still to be handed on to a
// plant's server, in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "records/record_store.h"
#include "records/schema.h"

struct sqlite3;

namespace hvt::records {

class SqliteStore : public RecordStore {
 public:
  // Opens (and, the first time, creates) the database; see Ready() and OpenError().
  explicit SqliteStore(const std::string& path, bool withOutbox = false);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool Ready() const { return db_ != nullptr; }
  const std::string& OpenError() const { return openError_; }

  bool Write(const Record& record, std::string& error) override;
  bool Runs(const RunFilter& filter, std::vector<StoredRun>& runs, std::string& error) override;
  bool Steps(const std::string& runId, std::vector<StepRecord>& steps, std::string& error) override;
  int Forwarding() const override;
  bool Select(const std::string& sql, const std::vector<Value>& values,
              std::vector<std::vector<std::string>>& rows, std::string& error) override;

  // The outbox, oldest first: its key and the record.
  struct Outgoing {
    long long key = 0;
    Record record;
  };
  bool NextOutgoing(int count, std::vector<Outgoing>& out, std::string& error);
  bool RemoveOutgoing(long long key, std::string& error);

 private:
  bool Open(std::string& error);
  bool Query(const std::string& sql, const std::vector<Value>& values,
             std::vector<std::vector<std::string>>& rows, std::string& error);

  std::string path_;
  bool withOutbox_;
  sqlite3* db_ = nullptr;
  std::string openError_;
};

}  // namespace hvt::records
