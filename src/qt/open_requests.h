// One program per user: a second start hands its file names to the running
// program through a local socket, which opens them as 開く does, and then ends.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <functional>

namespace dov::qt {

class OpenRequestServer : public QObject {
  Q_OBJECT
 public:
  // opened receives the file names of each request (UTF-8, absolute).
  explicit OpenRequestServer(std::function<void(const QStringList&)> opened, QObject* parent = nullptr);
  // Listens under name; false when another program listens there already.
  bool Listen(const QString& name);

  // The server name of the user whose folder is userFolder (UTF-8).
  static QString NameFor(const QString& userFolder);
  // Sends files to the program listening under name; false when none listens.
  static bool HandOver(const QString& name, const QStringList& files);

 private:
  void Accept();
  QLocalServer server_;
  std::function<void(const QStringList&)> opened_;
};

}  // namespace dov::qt
