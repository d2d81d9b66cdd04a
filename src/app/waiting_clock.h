// The window's clock: a wait of the transport keeps the window painted (its progress, its
// timers) while it lasts and lets no port event run (the port watcher is paused), so that
// no handler starts inside another and no reply is read by the idle receiver. The
// operator's input during a wait is held and delivered, in order, once the wait is over;
// only a stop (Stop, Esc, a signal) is heard at once.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"

class QEvent;

namespace hvt::app {

// Holds the window system's input events while it is installed and hands them back, in
// order, when it is let go; those that `isStop` picks are told to `onStop` at once.
class InputGate : public QObject {
 public:
  void Hold();
  void LetGo();
  std::function<bool(QObject* window, QEvent*)> isStop;
  std::function<void()> onStop;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Held {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
  };
  std::vector<Held> held_;
  bool holding_ = false;
};

class WaitingClock : public Clock {
 public:
  void Sleep(int milliseconds) override;
  std::int64_t NowMs() const override { return steady_.NowMs(); }

  // Runs about every 50 ms during a wait (the progress panel shows the elapsed time).
  void SetDuringWait(std::function<void()> hook) { duringWait_ = std::move(hook); }
  // Told true when a wait begins and false when it ends.
  void SetWaiting(std::function<void(bool)> hook) { waiting_ = std::move(hook); }
  // The operator's stop (a key, a click) during a wait: `isStop` tells it from other
  // input, `onStop` hears it at once instead of after the wait.
  void SetStopInput(std::function<bool(QObject* window, QEvent*)> isStop,
                    std::function<void()> onStop) {
    gate_.isStop = std::move(isStop);
    gate_.onStop = std::move(onStop);
  }
  bool Waiting() const { return depth_ > 0; }

 private:
  SystemClock steady_;
  std::function<void()> duringWait_;
  std::function<void(bool)> waiting_;
  InputGate gate_;
  int depth_ = 0;
};

// Lets pending paint events and timers run once, never input or port events.
void ProcessPaintingEvents();

}  // namespace hvt::app
