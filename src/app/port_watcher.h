// Watches the serial port while the window is idle: waiting characters go to the
// received-characters handler, and a line that hangs up is reported at once.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;
class QTimer;

namespace hvt {
class WatchedPort;
}

namespace hvt::app {

class PortWatcher : public QObject {
  Q_OBJECT
 public:
  // `afterEvent` runs after every look at the port (characters or a hang-up).
  PortWatcher(WatchedPort& port, std::function<void()> afterEvent, QObject* parent);
  ~PortWatcher() override;

  // While paused nothing is read and the port raises no event: a synchronous exchange is
  // reading the port itself.
  void SetPaused(bool paused);

 private:
  void Watch(bool open);
  void Look();

  WatchedPort& port_;
  std::function<void()> afterEvent_;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* pollTimer_ = nullptr;
  bool paused_ = false;
};

}  // namespace hvt::app
