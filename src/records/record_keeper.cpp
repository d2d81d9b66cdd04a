/*
 * Queues records in order, writes them through the store, and reports only the first failure of an
 * outage.
 */
#include "records/record_keeper.h"

namespace hvt::records {

void RecordKeeper::Keep(Record record) {
  waiting_.push_back(std::move(record));
  WriteWaiting();
}

bool RecordKeeper::WriteWaiting() {
  while (!waiting_.empty()) {
    std::string error;
    if (!store_.Write(waiting_.front(), error)) {
      // Stops at the first refusal and leaves that record at the front, so order holds; reported_
      // mutes further reports until the queue empties.
      if (!reported_ && report_) report_(error);
      reported_ = true;
      return false;
    }
    waiting_.pop_front();
  }
  reported_ = false;  // a later outage is reported again
  return true;
}

bool RecordKeeper::Retry() {
  const bool written = WriteWaiting();
  std::string unreachable;
  const bool handedOn = !forwarding_ || forwarding_->HandOn(unreachable);
  return written && handedOn;
}

int RecordKeeper::Waiting() const {
  return static_cast<int>(waiting_.size()) + store_.Forwarding();
}

}  // namespace hvt::records
