#include "single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace hvt::app {
namespace {

constexpr int kConnectWaitMs = 1000;

// The guard lives in the user's runtime folder: one station per user session, as a
// session's named mutex would give.
QString GuardPath(const QString& suffix) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QStringLiteral("HVT-7000") + suffix);
}

}  // namespace

SingleInstance::SingleInstance()
    : lock_(std::make_unique<QLockFile>(GuardPath(QStringLiteral(".lock")))) {
  lock_->setStaleLockTime(0);  // a crashed instance's lock is recognised by its process id
}

SingleInstance::~SingleInstance() {
  server_.close();
}

bool SingleInstance::TryBecomeFirst() {
  if (!lock_->tryLock(0)) return false;
  QLocalServer::removeServer(GuardPath({}));  // a socket left by a crashed instance
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_.nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      Q_EMIT raiseRequested();
    }
  });
  server_.listen(GuardPath({}));
  return true;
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
