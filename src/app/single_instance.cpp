#include "single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace hvt::app {
namespace {

constexpr int kConnectWaitMs = 1000;
// A station that has just taken the lock may not listen yet: ask a few times.
constexpr int kAnswerTries = 3;
constexpr int kAnswerRetryMs = 100;

// The guard lives in the user's runtime folder: one station per user session, as a
// session's named mutex would give.
QString GuardPath(const QString& suffix) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QStringLiteral("HVT-7000") + suffix);
}

QString LockErrorText(const QString& path, QLockFile::LockError error) {
  QString reason;
  switch (error) {
    case QLockFile::PermissionError:
      reason = QStringLiteral("permission denied");
      break;
    case QLockFile::LockFailedError:
      reason = QStringLiteral("held by a station that does not answer and cannot be removed");
      break;
    default:
      reason = QFileInfo(path).isDir() ? QStringLiteral("it is a folder")
                                       : QStringLiteral("it cannot be created or read");
      break;
  }
  return QStringLiteral("Cannot use the station lock %1: %2").arg(path, reason);
}

}  // namespace

SingleInstance::SingleInstance()
    : lockPath_(GuardPath(QStringLiteral(".lock"))), lock_(std::make_unique<QLockFile>(lockPath_)) {
  lock_->setStaleLockTime(0);  // a crashed instance's lock is recognised by its process id
}

SingleInstance::~SingleInstance() {
  server_.close();
}

SingleInstance::Start SingleInstance::TryBecomeFirst() {
  if (lock_->tryLock(0)) {
    Listen();
    return Start::First;
  }
  if (lock_->error() == QLockFile::LockFailedError) {
    if (FirstAnswers()) return Start::AlreadyRunning;
    // Nobody answers for the lock: it is stale, whatever it holds.
    lock_->removeStaleLockFile();
    if (lock_->tryLock(0)) {
      Listen();
      return Start::First;
    }
  }
  errorText_ = LockErrorText(lockPath_, lock_->error());
  return Start::Failed;
}

bool SingleInstance::FirstAnswers() {
  for (int attempt = 0; attempt < kAnswerTries; ++attempt) {
    QLocalSocket socket;
    socket.connectToServer(GuardPath({}));
    if (socket.waitForConnected(kConnectWaitMs)) {
      socket.disconnectFromServer();
      return true;
    }
    QThread::msleep(kAnswerRetryMs);
  }
  return false;
}

void SingleInstance::Listen() {
  QLocalServer::removeServer(GuardPath({}));  // a socket left by a crashed instance
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_.nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      connect(client, &QLocalSocket::readyRead, this, [this, client] {
        if (client->readAll().contains("raise")) Q_EMIT raiseRequested();
      });
    }
  });
  server_.listen(GuardPath({}));
}

void SingleInstance::AskFirstToRaise() {
  QLocalSocket socket;
  socket.connectToServer(GuardPath({}));
  if (socket.waitForConnected(kConnectWaitMs)) {
    socket.write("raise\n");
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
  }
}

}  // namespace hvt::app
