#include "qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace dov::qt {

void QtDesktopClipboard::SetText(const std::string& utf8) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
}

std::string QtDesktopClipboard::Text() { return QGuiApplication::clipboard()->text().toStdString(); }

}  // namespace dov::qt
