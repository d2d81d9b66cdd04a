// Hands the outbox of the station's own database on to a plant's server in the background,
// so that a server slow to answer or gone never holds up a test: with a connection of its
// own to each, at once when nudged (a record was kept) and every few seconds otherwise.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace hvt::records {

inline constexpr int kForwardIntervalMs = 2000;

class Forwarder {
 public:
  Forwarder(std::string localPath, std::string plantUrl, int answerTimeoutMs);
  ~Forwarder();  // stops after the hand-on under way
  Forwarder(const Forwarder&) = delete;
  Forwarder& operator=(const Forwarder&) = delete;

  void Nudge();
  // The server's reason why records wait, as the last hand-on heard it; empty when none do.
  std::string LastReason();

 private:
  void Loop();

  std::string localPath_;
  std::string plantUrl_;
  int answerTimeoutMs_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool nudged_ = false;
  bool stopping_ = false;
  std::string lastReason_;
  std::thread thread_;
};

}  // namespace hvt::records
