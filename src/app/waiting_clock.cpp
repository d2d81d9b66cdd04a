#include "waiting_clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

namespace hvt::app {
namespace {

constexpr int kSliceMs = 5;
constexpr int kHookEveryMs = 50;

}  // namespace

void ProcessPaintingEvents() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::ExcludeSocketNotifiers);
}

void WaitingClock::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  ++depth_;
  if (depth_ == 1 && waiting_) waiting_(true);
  const std::int64_t end = NowMs() + milliseconds;
  std::int64_t nextHook = NowMs();
  for (std::int64_t now = NowMs(); now < end; now = NowMs()) {
    if (now >= nextHook) {
      if (duringWait_) duringWait_();
      nextHook = now + kHookEveryMs;
    }
    ProcessPaintingEvents();
    steady_.Sleep(static_cast<int>(std::min<std::int64_t>(kSliceMs, end - NowMs())));
  }
  if (depth_ == 1 && waiting_) waiting_(false);
  --depth_;
}

}  // namespace hvt::app
