// The window's clock: a wait of the transport keeps the window painted (its progress, its
// timers) while it lasts, but takes no input from the operator and lets no port event run,
// so that no handler starts inside another and no reply is read by the idle receiver.
#pragma once

#include <functional>

#include "platform/clock.h"

namespace hvt::app {

class WaitingClock : public Clock {
 public:
  void Sleep(int milliseconds) override;
  std::int64_t NowMs() const override { return steady_.NowMs(); }

  // Runs about every 50 ms during a wait (the progress panel shows the elapsed time).
  void SetDuringWait(std::function<void()> hook) { duringWait_ = std::move(hook); }
  // Told true when a wait begins and false when it ends.
  void SetWaiting(std::function<void(bool)> hook) { waiting_ = std::move(hook); }
  bool Waiting() const { return depth_ > 0; }

 private:
  SystemClock steady_;
  std::function<void()> duringWait_;
  std::function<void(bool)> waiting_;
  int depth_ = 0;
};

// Lets pending paint events and timers run once, never input or port events.
void ProcessPaintingEvents();

}  // namespace hvt::app
