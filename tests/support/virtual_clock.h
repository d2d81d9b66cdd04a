// Virtual time for tests: a sleep only moves the clock.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace hvt::testing {

class VirtualClock : public Clock {
 public:
  void Sleep(int milliseconds) override {
    if (milliseconds > 0) now_ += milliseconds;
  }
  std::int64_t NowMs() const override { return now_; }
  void Advance(int milliseconds) { now_ += milliseconds; }

 private:
  std::int64_t now_ = 0;
};

}  // namespace hvt::testing
