#include "single_instance.h"

#include <QDir>
#include <QLocalSocket>

#include "shell/window_texts.h"

namespace hvt::app {
namespace {

const QString kGuardName = QStringLiteral("HVT-7000");
constexpr int kConnectWaitMs = 1000;

}  // namespace

SingleInstance::SingleInstance()
    : lock_(std::make_unique<QLockFile>(
          QDir::temp().filePath(kGuardName + QStringLiteral(".lock")))) {
  lock_->setStaleLockTime(0);  // a crashed instance's lock is recognised by its process id
}

SingleInstance::~SingleInstance() {
  server_.close();
}

bool SingleInstance::TryBecomeFirst() {
  if (!lock_->tryLock(0)) return false;
  QLocalServer::removeServer(kGuardName);  // a socket left by a crashed instance
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_.nextPendingConnection()) {
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      Q_EMIT raiseRequested();
    }
  });
  server_.listen(kGuardName);
  return true;
}

void SingleInstance::AskFirstToRaise() {
  QLocalSocket socket;
  socket.connectToServer(kGuardName);
  if (socket.waitForConnected(kConnectWaitMs)) {
    socket.write("raise\n");
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
  }
}

}  // namespace hvt::app
