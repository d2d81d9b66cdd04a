/*
 * TryBecomeFirst takes the platform lock in the runtime folder. Only the holder then listens on a
 * local socket whose name is built from the same folder. A later start calls AskFirstToRaise to
 * send "raise" to that socket. The server emits raiseRequested for each read chunk that contains
 * "raise".
 */
#include "single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include "qt_ui.h"

namespace hvt::app {
namespace {

constexpr int kConnectWaitMs = 1000;
const char* const kGuardName = "HVT-7000";

// The guard lives in the user's runtime folder: one station per user session, as a
// session's named mutex gives on Windows.
QString RuntimeFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // With no runtime folder from the platform, the temp folder is used.
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

QString ServerName() {
  return QDir(RuntimeFolder()).filePath(QLatin1String(kGuardName));
}

}  // namespace

SingleInstance::~SingleInstance() {
  server_.close();
}

SingleInstance::Start SingleInstance::TryBecomeFirst() {
  std::string error;
  switch (lock_.Acquire(kGuardName, FromQt(RuntimeFolder()), error)) {
    case InstanceLock::Result::Acquired:
      Listen();
      return Start::First;
    case InstanceLock::Result::HeldByAnother:
      return Start::AlreadyRunning;
    case InstanceLock::Result::Failed:
      break;
  }
  errorText_ = ToQt(error);
  return Start::Failed;
}

void SingleInstance::Listen() {
  // Listen runs only after the lock has been acquired.
  QLocalServer::removeServer(ServerName());  // a socket left by a crashed instance
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_.nextPendingConnection()) {
      // Each client deletes itself when it disconnects.
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      connect(client, &QLocalSocket::readyRead, this, [this, client] {
        if (client->readAll().contains("raise")) Q_EMIT raiseRequested();
      });
    }
  });
  server_.listen(ServerName());
}

void SingleInstance::AskFirstToRaise() {
  QLocalSocket socket;
  socket.connectToServer(ServerName());
  // If no server answers within kConnectWaitMs, nothing is sent and the call returns quietly.
  if (socket.waitForConnected(kConnectWaitMs)) {
    socket.write("raise\n");
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
  }
}

}  // namespace hvt::app
