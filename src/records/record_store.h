// Where records are kept: each written in a transaction of its own, so that what was
// written stays when the station dies; a record written twice is kept once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "records/records.h"
#include "records/schema.h"

namespace hvt::records {

class RecordStore {
 public:
  virtual ~RecordStore() = default;
  // False, with the store's reason in `error`, when the record was not kept.
  virtual bool Write(const Record& record, std::string& error) = 0;
  virtual bool Runs(const RunFilter& filter, std::vector<StoredRun>& runs, std::string& error) = 0;
  virtual bool Steps(const std::string& runId, std::vector<StepRecord>& steps,
                     std::string& error) = 0;
  // Any read-only query with its parameters as $n; every column as text (empty for NULL).
  virtual bool Select(const std::string& sql, const std::vector<Value>& values,
                      std::vector<std::vector<std::string>>& rows, std::string& error) = 0;
  // The same, row by row as the store reads them, so that a large answer is never held
  // whole; `row` returns false to stop.
  using RowSink = std::function<bool(const std::vector<std::string>& row)>;
  virtual bool Stream(const std::string& sql, const std::vector<Value>& values, const RowSink& row,
                      std::string& error) = 0;
  // Removes the runs started before `before` (an instant) with their steps.
  virtual bool Prune(const std::string& before, PruneCounts& counts, std::string& error) {
    (void)before;
    (void)counts;
    error = "this store keeps its runs";
    return false;
  }
  // Whether the store's last refusal of a record is one that retrying cannot cure.
  virtual bool LastRefusalIsFinal() const { return false; }
  // What the store waits to hand on elsewhere (a plant's server); 0 for a plain store.
  virtual int Forwarding() const { return 0; }
};

// A sink that keeps every row in `rows`.
inline RecordStore::RowSink CollectRows(std::vector<std::vector<std::string>>& rows) {
  return [&rows](const std::vector<std::string>& row) {
    rows.push_back(row);
    return true;
  };
}

}  // namespace hvt::records
