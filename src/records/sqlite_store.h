// The station's own store: an SQLite database file in WAL mode, needing no server. With an
// outbox it also keeps, in the same transaction, every record still to be handed on to a
// plant's server, in order, and sets aside those the server refused for good. A writer
// creates the file and its tables; a reader opens only a file that exists.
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
  // Opens (and, for a writer, the first time creates) the database; see Ready() and
  // OpenError().
  explicit SqliteStore(const std::string& path, bool withOutbox = false,
                       SchemaUse use = SchemaUse::Write);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool Ready() const { return db_ != nullptr; }
  const std::string& Path() const { return path_; }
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
  // Moves a record the server will never take out of the outbox, with the server's reason.
  bool SetAside(long long key, const std::string& reason, const std::string& at,
                std::string& error);
  struct SetAsideRecord {
    long long key = 0;
    std::string at;
    std::string reason;
    std::string record;  // as JSON
  };
  bool SetAsideRecords(std::vector<SetAsideRecord>& records, std::string& error);
  bool Stream(const std::string& sql, const std::vector<Value>& values, const RowSink& row,
              std::string& error) override;
  bool Prune(const std::string& before, PruneCounts& counts, std::string& error) override;

 private:
  bool Open(std::string& error);
  bool Query(const std::string& sql, const std::vector<Value>& values,
             std::vector<std::vector<std::string>>& rows, std::string& error);

  std::string path_;
  bool withOutbox_;
  SchemaUse use_;
  sqlite3* db_ = nullptr;
  bool missing_ = false;  // no tables yet (a reader's view)
  std::string openError_;
};

}  // namespace hvt::records
