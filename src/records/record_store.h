// Where records are kept: each written in a transaction of its own, so that what was
// written stays when the station dies; a record written twice is kept once.
#pragma once

#include <string>
#include <vector>

#include "records/records.h"

namespace hvt::records {

class RecordStore {
 public:
  virtual ~RecordStore() = default;
  // False, with the store's reason in `error`, when the record was not kept.
  virtual bool Write(const Record& record, std::string& error) = 0;
  virtual bool Runs(const RunFilter& filter, std::vector<StoredRun>& runs, std::string& error) = 0;
  virtual bool Steps(const std::string& runId, std::vector<StepRecord>& steps,
                     std::string& error) = 0;
  // What the store waits to hand on elsewhere (a plant's server); 0 for a plain store.
  virtual int Forwarding() const { return 0; }
};

}  // namespace hvt::records
