/*
 * Real-time Clock: Sleep blocks the calling thread for the given time, and NowMs reads the steady
 * clock, which does not jump when the wall clock is set.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace hvt {

void SystemClock::Sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::int64_t SystemClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace hvt
