#include "qt/open_requests.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <memory>

namespace dov::qt {

namespace {

// A request: this line, then one absolute file name a line (UTF-8).
constexpr char kMagic[] = "dov-open 1\n";
constexpr qint64 kMaxRequest = 1 << 20;
constexpr int kWaitMs = 3000;

}  // namespace

OpenRequestServer::OpenRequestServer(std::function<void(const QStringList&)> opened, QObject* parent)
    : QObject(parent), opened_(std::move(opened)) {
  // Only the user's own programs may connect.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &OpenRequestServer::Accept);
}

QString OpenRequestServer::NameFor(const QString& userFolder) {
  const QByteArray key = QCryptographicHash::hash(userFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("dov-open-") + QString::fromLatin1(key);
}

bool OpenRequestServer::Listen(const QString& name) {
  // A program that answers has the name (listening would take the name from it);
  // a socket left by one that ended without closing it answers nobody.
  QLocalSocket probe;
  probe.connectToServer(name);
  if (probe.waitForConnected(500)) return false;
  QLocalServer::removeServer(name);
  return server_.listen(name);
}

bool OpenRequestServer::HandOver(const QString& name, const QStringList& files) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(kWaitMs)) return false;
  QByteArray request(kMagic);
  for (const QString& f : files) {
    const QString path = QFileInfo(f).absoluteFilePath();
    if (path.contains('\n')) continue;  // no such name can be sent as a line
    request += path.toUtf8() + '\n';
  }
  socket.write(request);
  if (!socket.waitForBytesWritten(kWaitMs)) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWaitMs);
  return true;
}

void OpenRequestServer::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
      *buffer += socket->readAll();
      if (buffer->size() > kMaxRequest) socket->abort();
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
      *buffer += socket->readAll();
      socket->deleteLater();
      if (buffer->size() > kMaxRequest || !buffer->startsWith(kMagic)) return;  // not ours
      QStringList files;
      for (const QByteArray& line : buffer->mid(static_cast<int>(sizeof kMagic - 1)).split('\n'))
        if (!line.isEmpty()) files << QString::fromUtf8(line);
      opened_(files);
    });
  }
}

}  // namespace dov::qt
