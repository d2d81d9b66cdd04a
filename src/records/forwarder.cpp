/*
 * Runs the hand-on on a thread of its own that the constructor starts and the destructor joins.
 * The thread opens its own local and plant stores, then waits on the condition variable until
 * nudged, stopped or the interval passes. Each time it hands on the outbox and copies the store's
 * last reason under the mutex, where LastReason reads it.
 */
#include "records/forwarder.h"

#include <chrono>

#include "records/forwarding_store.h"
#include "records/postgres_store.h"
#include "records/sqlite_store.h"

namespace hvt::records {

Forwarder::Forwarder(std::string localPath, std::string plantUrl, int answerTimeoutMs)
    : localPath_(std::move(localPath)),
      plantUrl_(std::move(plantUrl)),
      answerTimeoutMs_(answerTimeoutMs) {
  // Started in the body, after every field the thread reads has been set.
  thread_ = std::thread([this] { Loop(); });
}

Forwarder::~Forwarder() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Forwarder::Nudge() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    nudged_ = true;
  }
  wake_.notify_all();
}

std::string Forwarder::LastReason() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return lastReason_;
}

void Forwarder::Loop() {
  SqliteStore local(localPath_, true);
  PostgresStore plant(plantUrl_, SchemaUse::Write, answerTimeoutMs_);
  ForwardingStore forwarding(local, plant);
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait_for(lock, std::chrono::milliseconds(kForwardIntervalMs),
                     [this] { return nudged_ || stopping_; });
      // A stop that arrives together with a nudge still wins, so no further hand-on begins.
      if (stopping_) return;
      nudged_ = false;
    }
    std::string unreachable;
    forwarding.HandOn(unreachable);
    const std::lock_guard<std::mutex> lock(mutex_);
    lastReason_ = forwarding.LastReason();
  }
}

}  // namespace hvt::records
