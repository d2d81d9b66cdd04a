// Keeps the records of the station's runs as they happen. A store that cannot take a
// record (disk full, file locked, read-only folder, no server) never stops a run: the
// record waits in memory, the trouble is reported once, and every waiting record is
// written, in order, as soon as the store takes records again.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "records/forwarding_store.h"
#include "records/record_store.h"

namespace hvt::records {

class RecordKeeper {
 public:
  // `report` hears the store's reason once per outage; `forwarding` is the store's hand-on
  // to a plant's server, when it has one.
  RecordKeeper(RecordStore& store, std::function<void(const std::string&)> report,
               ForwardingStore* forwarding = nullptr)
      : store_(store), report_(std::move(report)), forwarding_(forwarding) {}

  void Keep(Record record);
  // Writes what waits (called again from time to time); true when nothing waits any more.
  bool Retry();
  // Records not yet where they belong: waiting in memory, or in the outbox for the server.
  int Waiting() const;
  // Records the store has not taken yet (kept in memory meanwhile).
  int Unwritten() const { return static_cast<int>(waiting_.size()); }

 private:
  bool WriteWaiting();

  RecordStore& store_;
  std::function<void(const std::string&)> report_;
  ForwardingStore* forwarding_;
  std::deque<Record> waiting_;
  bool reported_ = false;
};

}  // namespace hvt::records
