// One running station per user: the platform's instance lock is the guard, and a local
// socket named "HVT-7000" lets a second start ask the first to come to the front.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include "platform/instance_lock.h"

namespace hvt::app {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Start { First, AlreadyRunning, Failed };

  SingleInstance() = default;
  ~SingleInstance() override;

  // First: this process holds the guard until it ends (a crashed station leaves none).
  // Failed: the lock itself cannot be used; ErrorText() says why.
  Start TryBecomeFirst();
  QString ErrorText() const { return errorText_; }
  // Asks the first instance to restore and raise its window.
  void AskFirstToRaise();

 Q_SIGNALS:
  void raiseRequested();

 private:
  void Listen();

  InstanceLock lock_;
  QLocalServer server_;
  QString errorText_;
};

}  // namespace hvt::app
