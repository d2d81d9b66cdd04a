// One running station per user: a lock file is the guard, and a local socket named
// "HVT-7000" lets a second start ask the first to come to the front.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace hvt::app {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Start { First, AlreadyRunning, Failed };

  SingleInstance();
  ~SingleInstance() override;

  // First: this process holds the guard until it ends. A lock that no live station answers
  // for (left by a crash, written on another host, empty or garbage) is taken over.
  // Failed: the lock itself cannot be used; ErrorText() says why.
  Start TryBecomeFirst();
  QString ErrorText() const { return errorText_; }
  // Asks the first instance to restore and raise its window.
  void AskFirstToRaise();

 Q_SIGNALS:
  void raiseRequested();

 private:
  bool FirstAnswers();
  void Listen();

  QString lockPath_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
  QString errorText_;
};

}  // namespace hvt::app
