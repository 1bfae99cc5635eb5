#include "qt/qt_platform.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <clocale>
#include <map>

#include "platform/common_dialogs.h"
#include "platform/dialog.h"
#include "platform/print.h"
#include "platform/prompt.h"
#include "qt/painter_dc.h"
#include "qt/qt_clipboard.h"
#include "qt/qt_common_dialogs.h"
#include "qt/qt_print.h"
#include "qt/qt_prompter.h"
#include "qt/template_dialog.h"
#include "qt/view_widget.h"
#include "qt/x11_keyboard.h"

namespace dov::qt {

namespace {
// The window system's code of each key pressed.
std::map<int, quint32>& KeyCodes() {
  static std::map<int, quint32> codes;
  return codes;
}

// Hands every key event of the program to KeyHolds once, before any window hears it.
class KeyHoldFilter : public QObject {
 public:
  KeyHoldFilter() {
    qApp->installEventFilter(this);
    // A key held while another program had the keyboard may have been let go there;
    // one the window system still has down is the press made here before.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
      if (state != Qt::ApplicationActive) return;
      KeyHolds::KeyboardBack([](int vk) {
        auto code = KeyCodes().find(vk);
        return code != KeyCodes().end() && X11KeyDown(code->second) == 1;
      });
    });
    KeyHolds::SetLater([](std::function<void()> work) { QTimer::singleShot(0, qApp, std::move(work)); });
    AskX11ForHeldKeysPressesAlone();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    const QEvent::Type type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QObject::eventFilter(watched, e);
    NoteKeyEvent(static_cast<QKeyEvent*>(e));
    return false;
  }
};
}  // namespace

void NoteKeyEvent(const QKeyEvent* k) {
  // An event passed on from a window to its widget and their parents is one event.
  static const QKeyEvent* last = nullptr;
  static QEvent::Type lastType = QEvent::None;
  static int lastKey = 0;
  static quint64 lastTime = 0;
  const QEvent::Type type = k->type();
  if (k == last && type == lastType && k->key() == lastKey && k->timestamp() == lastTime) return;
  last = k;
  lastType = type;
  lastKey = k->key();
  lastTime = k->timestamp();
  const int vk = VirtualKeyOfEvent(k);
  if (vk == 0) return;
  if (type == QEvent::KeyPress) {
    KeyCodes()[vk] = k->nativeScanCode();
    KeyHolds::Press(vk, k->timestamp(), k->isAutoRepeat());
  } else if (!k->isAutoRepeat()) {  // a release Qt knows for a repeat's lets go of nothing
    KeyHolds::Release(vk, k->timestamp());
  }
}

void InstallQtPlatform() {
  static KeyHoldFilter* keyHolds = new KeyHoldFilter();  // lives as long as the process
  (void)keyHolds;
  std::setlocale(LC_NUMERIC, "C");
  InstallFontSubstitutions();
  static QtPrompter prompter;
  static QtDialogRunner runner;
  static QtCommonDialogs common;
  static QtDesktopClipboard clipboard;
  static QtPrintBackend* printer = new QtPrintBackend();  // lives as long as the process
  if (!CurrentPrompter()) SetPrompter(&prompter);
  SetDialogRunner(&runner);
  SetCommonDialogs(&common);
  SetDesktopClipboard(&clipboard);
  SetPrintBackend(printer);
}

QWidget* DialogParent() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w) w = QApplication::activeWindow();
  while (w && (!w->isVisible() || w->testAttribute(Qt::WA_DeleteOnClose)))
    w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
  if (w) return w;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(top) && top->isVisible()) return top;
  return nullptr;
}

QWidget* ModelessWithKeyboard() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeWindow());
  if (!dialog || !dialog->isVisible() || dialog->isModal() || QApplication::activeModalWidget()) return nullptr;
  return dialog;
}

}  // namespace dov::qt
