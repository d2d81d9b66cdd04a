// One running station per user: a lock file is the guard, and a local socket named
// "HVT-7000" lets a second start ask the first to come to the front.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

namespace hvt::app {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  SingleInstance();
  ~SingleInstance() override;

  // True when this process is the first: it then holds the guard until it ends.
  bool TryBecomeFirst();
  // Asks the first instance to restore and raise its window.
  void AskFirstToRaise();

 Q_SIGNALS:
  void raiseRequested();

 private:
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};

}  // namespace hvt::app
