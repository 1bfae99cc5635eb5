#include "qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <QtGui/qguiapplication_platform.h>

#include "qt/x11_clipboard.h"

namespace dov::qt {

namespace {
// How long a paste waits for the program holding the clipboard.
constexpr std::chrono::milliseconds kOwnerWait(1000);
}  // namespace

QtDesktopClipboard::QtDesktopClipboard() {
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, [this](QClipboard::Mode mode) {
    if (mode == QClipboard::Clipboard && !settingOwn_) DesktopClipboardChanged();
  });
}

void QtDesktopClipboard::SetText(const std::string& utf8) {
  // Qt tells of the change at once, before setText returns.
  settingOwn_ = true;
  QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
  settingOwn_ = false;
}

DesktopClipboard::Reading QtDesktopClipboard::Read() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  // What the program itself holds (a dialog box's copy) it answers itself, on
  // the event loop a wait here would hold.
  if (x11 && x11->display() && !clipboard->ownsClipboard()) {
    X11ClipboardText read = ReadX11Clipboard(x11->display(), kOwnerWait);
    switch (read.kind) {
      case X11ClipboardText::Kind::kText:
        return {Reading::Kind::kText, std::move(read.utf8)};
      case X11ClipboardText::Kind::kNoText:
        return {};
      case X11ClipboardText::Kind::kNoAnswer:
        return {Reading::Kind::kNoAnswer, {}};
    }
  }
  const QMimeData* data = clipboard->mimeData();
  if (!data || !data->hasText()) return {};
  return {Reading::Kind::kText, data->text().toStdString()};
}

}  // namespace dov::qt
