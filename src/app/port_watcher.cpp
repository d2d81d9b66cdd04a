#include "port_watcher.h"

#include <QSocketNotifier>
#include <QTimer>

#include "watched_port.h"

namespace hvt::app {
namespace {

constexpr int kPollIntervalMs = 10;  // for ports without a descriptor to wait on

}  // namespace

PortWatcher::PortWatcher(WatchedPort& port, std::function<void()> afterEvent, QObject* parent)
    : QObject(parent), port_(port), afterEvent_(std::move(afterEvent)) {
  pollTimer_ = new QTimer(this);
  pollTimer_->setInterval(kPollIntervalMs);
  connect(pollTimer_, &QTimer::timeout, this, &PortWatcher::Look);
  port_.SetOpenHandler([this](bool open) { Watch(open); });
  Watch(port_.Active());
}

PortWatcher::~PortWatcher() {
  port_.SetOpenHandler({});
  delete notifier_;
}

void PortWatcher::Watch(bool open) {
  // The port may close inside the notifier's own signal: never delete it from there.
  if (notifier_) {
    notifier_->setEnabled(false);
    notifier_->deleteLater();
    notifier_ = nullptr;
  }
  pollTimer_->stop();
  if (!open) return;
  const int handle = port_.WaitHandle();
  if (handle < 0) {
    pollTimer_->start();
    return;
  }
  notifier_ = new QSocketNotifier(static_cast<qintptr>(handle), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &PortWatcher::Look);
  notifier_->setEnabled(!paused_);
}

void PortWatcher::SetPaused(bool paused) {
  paused_ = paused;
  // A line found hung up stays unwatched until the port opens again.
  if (notifier_ && port_.Active()) notifier_->setEnabled(!paused);
}

void PortWatcher::Look() {
  if (paused_) return;
  port_.NotifyIfData();
  if (!port_.Active()) {
    // A hung-up line stays readable: stop waiting on it until the port opens again.
    if (notifier_) notifier_->setEnabled(false);
    pollTimer_->stop();
  }
  afterEvent_();
}

}  // namespace hvt::app
