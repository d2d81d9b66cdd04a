// A plant's server behind the station's own store: every record is kept in the station's
// SQLite store, with an outbox, and handed on to the server in order by HandOn (called by
// a Forwarder in the background, and once more at the end of a command). What the server
// did not take waits in the outbox and goes when it answers again; a record it got twice
// (the station died between the two, two hand-ons met) it keeps once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "records/record_store.h"
#include "records/sqlite_store.h"

namespace hvt::records {

class ForwardingStore : public RecordStore {
 public:
  // `kept` hears of every record kept locally (to hand it on soon).
  ForwardingStore(SqliteStore& local, RecordStore& plant, std::function<void()> kept = {})
      : local_(local), plant_(plant), kept_(std::move(kept)) {}

  // True once the station's own store took the record; the server gets it now or later.
  bool Write(const Record& record, std::string& error) override;
  // The plant's records (the server is where every station's runs are).
  bool Runs(const RunFilter& filter, std::vector<StoredRun>& runs, std::string& error) override;
  bool Steps(const std::string& runId, std::vector<StepRecord>& steps, std::string& error) override;
  bool Select(const std::string& sql, const std::vector<Value>& values,
              std::vector<std::vector<std::string>>& rows, std::string& error) override;
  bool Stream(const std::string& sql, const std::vector<Value>& values, const RowSink& row,
              std::string& error) override {
    return plant_.Stream(sql, values, row, error);
  }
  int Forwarding() const override { return local_.Forwarding(); }

  // Hands on what waits, oldest first; false, with the server's reason, when some waits.
  // A record the server refuses for good is set aside in the station's database.
  bool HandOn(std::string& error);
  // The server's reason for what waits or was set aside last; empty once all went.
  const std::string& LastReason() const { return lastReason_; }
  // How many records this hand-on set aside.
  int SetAsideCount() const { return setAside_; }

 private:
  SqliteStore& local_;
  RecordStore& plant_;
  std::function<void()> kept_;
  std::string lastReason_;
  int setAside_ = 0;
};

}  // namespace hvt::records
