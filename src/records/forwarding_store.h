// A plant's server behind the station's own store: every record is first kept in the
// station's SQLite store, with an outbox, and then handed on to the server in order. What
// the server did not take waits in the outbox and goes when it answers again; a record it
// got twice (the station died between the two) it keeps once.
#pragma once

#include <string>
#include <vector>

#include "records/record_store.h"
#include "records/sqlite_store.h"

namespace hvt::records {

class ForwardingStore : public RecordStore {
 public:
  ForwardingStore(SqliteStore& local, RecordStore& plant) : local_(local), plant_(plant) {}

  // True once the station's own store took the record; the server gets it now or later.
  bool Write(const Record& record, std::string& error) override;
  // The plant's records (the server is where every station's runs are).
  bool Runs(const RunFilter& filter, std::vector<StoredRun>& runs, std::string& error) override;
  bool Steps(const std::string& runId, std::vector<StepRecord>& steps, std::string& error) override;
  int Forwarding() const override { return local_.Forwarding(); }

  // Hands on what waits, oldest first; false, with the server's reason, when some waits.
  bool HandOn(std::string& error);

 private:
  SqliteStore& local_;
  RecordStore& plant_;
};

}  // namespace hvt::records
