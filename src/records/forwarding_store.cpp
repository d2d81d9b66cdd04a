/*
 * Keeps each record in the station's SQLite store first, then hands the outbox on to the plant
 * store in batches, oldest first, and removes each record once the plant has taken it. Reads go
 * straight to the plant store. When the plant refuses a record for good, that record is set aside
 * so the ones after it still flow. Any other failure stops the hand-on with the record still
 * waiting.
 */
#include "records/forwarding_store.h"

#include "records/instant.h"

namespace hvt::records {
namespace {

constexpr int kHandOnBatch = 100;

}  // namespace

bool ForwardingStore::Write(const Record& record, std::string& error) {
  if (!local_.Write(record, error)) return false;
  if (kept_) kept_();  // the record is safe; the hand-on decides when the server gets it
  return true;
}

bool ForwardingStore::HandOn(std::string& error) {
  for (;;) {
    std::vector<SqliteStore::Outgoing> batch;
    if (!local_.NextOutgoing(kHandOnBatch, batch, error)) return false;
    if (batch.empty()) {
      lastReason_.clear();
      return true;
    }
    for (const SqliteStore::Outgoing& outgoing : batch) {
      // The record is removed only after the plant took it, so a crash between the two leaves it
      // in the outbox to be sent again.
      if (plant_.Write(outgoing.record, error)) {
        if (!local_.RemoveOutgoing(outgoing.key, error)) return false;
        continue;
      }
      // Stored before the refusal is judged, so a record set aside still leaves its reason for
      // LastReason.
      lastReason_ = error;
      // A record the server will never take is kept aside, and the rest flow on.
      if (!plant_.LastRefusalIsFinal()) return false;
      std::string why;
      if (!local_.SetAside(outgoing.key, error, NowInstantText(), why)) return false;
      ++setAside_;
    }
  }
}

bool ForwardingStore::Runs(const RunFilter& filter, std::vector<StoredRun>& runs,
                           std::string& error) {
  return plant_.Runs(filter, runs, error);
}

bool ForwardingStore::Steps(const std::string& runId, std::vector<StepRecord>& steps,
                            std::string& error) {
  return plant_.Steps(runId, steps, error);
}

bool ForwardingStore::Select(const std::string& sql, const std::vector<Value>& values,
                             std::vector<std::vector<std::string>>& rows, std::string& error) {
  return plant_.Select(sql, values, rows, error);
}

}  // namespace hvt::records
