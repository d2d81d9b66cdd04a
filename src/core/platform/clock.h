// Time for the core: every wait goes through here, so that tests run on virtual time.
#pragma once

#include <cstdint>

namespace hvt {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Sleep(int milliseconds) = 0;
  virtual std::int64_t NowMs() const = 0;
};

// Real time on the steady clock.
class SystemClock : public Clock {
 public:
  void Sleep(int milliseconds) override;
  std::int64_t NowMs() const override;
};

}  // namespace hvt
