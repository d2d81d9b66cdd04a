/*
 * Implements the window clock's blocking wait: Sleep runs the Qt event loop in short slices until
 * its deadline while InputGate, installed on the application, holds user input. Nested Sleeps
 * share one gate; only the outermost turns the waiting hook and the gate on and off. LetGo reposts
 * the held events in the order caught, skipping those whose target has since been destroyed.
 */
#include "waiting_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <algorithm>

namespace hvt::app {
namespace {

constexpr int kSliceMs = 5;
constexpr int kHookEveryMs = 50;

// The event types that are held or tested as a stop.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ProcessPaintingEvents() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::ExcludeSocketNotifiers);
}

void InputGate::Hold() {
  // A second Hold while already holding, or one with no application, does nothing.
  if (holding_ || !QCoreApplication::instance()) return;
  holding_ = true;
  QCoreApplication::instance()->installEventFilter(this);
}

void InputGate::LetGo() {
  if (!holding_) return;
  holding_ = false;
  QCoreApplication::instance()->removeEventFilter(this);
  std::vector<Held> held;
  // The filter is removed before reposting, so the reposted events are delivered normally instead
  // of being caught again.
  held.swap(held_);
  for (Held& entry : held) {
    if (entry.target) QCoreApplication::postEvent(entry.target, entry.event.release());
  }
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
  if (!holding_) return false;
  // A shortcut is never tried during a wait: its key is held like any other.
  if (event->type() == QEvent::ShortcutOverride) {
    // Taking ShortcutOverride keeps a shortcut from firing; its key press then comes and is held.
    event->accept();
    return true;
  }
  // Input comes from the window system to a window first; from there it is held.
  if (!IsInput(event->type()) || !watched->isWindowType()) return false;
  if (isStop && isStop(watched, event)) {
    if (onStop) onStop();
    return true;
  }
  // A clone is kept, since the event being filtered belongs to Qt.
  held_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
  return true;
}

void WaitingClock::Sleep(int milliseconds) {
  // Zero or negative waits return at once, with no hook calls.
  if (milliseconds <= 0) return;
  ++depth_;
  if (depth_ == 1) {
    if (waiting_) waiting_(true);
    gate_.Hold();
  }
  // For a 20 ms wait the hook runs at once, then events run between sleeps of up to 5 ms; the last
  // slice is clipped to what is left before the deadline.
  const std::int64_t end = NowMs() + milliseconds;
  std::int64_t nextHook = NowMs();
  for (std::int64_t now = NowMs(); now < end; now = NowMs()) {
    if (now >= nextHook) {
      if (duringWait_) duringWait_();
      nextHook = now + kHookEveryMs;
    }
    // The port's own event is paused meanwhile; a stop signal's is heard.
    QCoreApplication::processEvents();
    steady_.Sleep(static_cast<int>(std::min<std::int64_t>(kSliceMs, end - NowMs())));
  }
  if (depth_ == 1) {
    gate_.LetGo();
    if (waiting_) waiting_(false);
  }
  --depth_;
}

}  // namespace hvt::app
