// The store a station writes to, as its setting names it: empty for the station's own
// SQLite database in the data folder (results.db), a file path for another SQLite
// database, or a PostgreSQL connection (store_setting.h) for a plant's server, with the
// station's own database keeping what waits for the server.
#pragma once

#include <memory>
#include <string>

#include "records/forwarder.h"
#include "records/forwarding_store.h"
#include "records/postgres_store.h"
#include "records/sqlite_store.h"

namespace hvt::records {

inline constexpr const char* kResultsDatabase = "results.db";

class StationStore {
 public:
  // `answerTimeoutMs` bounds each wait for a plant's server.
  StationStore(const std::string& setting, const std::string& dataRoot,
               int answerTimeoutMs = kAnswerTimeoutMs);

  // Where records are written.
  RecordStore& Store();
  // The hand-on to a plant's server, when there is one (it also goes on in the background).
  ForwardingStore* Forwarding() { return forwarding_.get(); }
  // Says where the records go ("/home/op/HVT-7000/results.db", "postgresql://hvt:***@db/r").
  const std::string& Description() const { return description_; }
  // The station's own database, where records wait for a plant's server.
  std::string LocalPath() const { return local_ ? local_->Path() : ""; }
  // Why records wait for the plant's server, as it said last; empty when none wait.
  std::string ServerReason();

 private:
  std::unique_ptr<SqliteStore> local_;
  std::unique_ptr<PostgresStore> plant_;
  std::unique_ptr<ForwardingStore> forwarding_;
  std::unique_ptr<Forwarder> forwarder_;
  std::string description_;
};

// A store of its own for reading what a station's setting names (the server when there is
// one), for a reader in another thread than the station's writer.
// It never creates a file or tables: a file that does not exist is an error, a database
// without tables has no runs.
std::unique_ptr<RecordStore> OpenReader(const std::string& setting, const std::string& dataRoot);

// Where a setting's records are, as messages say it (without a password).
std::string StoreDescription(const std::string& setting, const std::string& dataRoot);

}  // namespace hvt::records
