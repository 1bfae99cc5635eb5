#include "qt/qt_platform.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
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

// The window owed the keyboard since a window of the program that had it closed,
// until one of the program's windows has it.
class KeyboardReturn : public QObject {
 public:
  KeyboardReturn() {
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
      if (now && now->isVisible()) owed_ = nullptr;  // the owed window, or one a command opened
    });
  }
  void Owe(QWidget* window) {
    owed_ = window;
    Ask();
    // Qt counts a window of the program that closed as having the keyboard until
    // the window is gone, even one it hears was activated after it closed (a busy
    // machine's window manager running behind). Meanwhile Qt asks no window
    // manager for the window it comes from: it moves the keyboard itself, as of
    // the last event it had, which the X server refuses once the window manager
    // moved it later; and a window manager that finds a window and the dialog
    // under it closed at once gives it to no window. Asked again once the window
    // is gone (the program deletes every window it closes), Qt asks the window
    // manager, which answers after the closings it has yet to see.
    QWindow* closed = QGuiApplication::focusWindow();
    if (closed && !closed->isVisible())
      connect(closed, &QObject::destroyed, this, [this] { AskAgain(); }, Qt::QueuedConnection);
  }

 private:
  void Ask() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!owed_ || !owed_->isVisible() || (modal && modal != owed_)) {
      owed_ = nullptr;
      return;
    }
    if (QApplication::activeWindow() != owed_) owed_->activateWindow();
  }
  // Only where the desktop shows that no other program took the keyboard meanwhile.
  void AskAgain() {
    if (!owed_) return;
    if (X11KeyboardUnclaimed()) {
      Ask();
    } else {
      owed_ = nullptr;
    }
  }
  QPointer<QWidget> owed_;
};

KeyboardReturn& TheKeyboardReturn() {
  static KeyboardReturn* keyboard = new KeyboardReturn();  // lives as long as the process
  return *keyboard;
}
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

void GiveKeyboardBack(QWidget* window) { TheKeyboardReturn().Owe(window); }

QWidget* ModelessWithKeyboard() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeWindow());
  if (!dialog || !dialog->isVisible() || dialog->isModal() || QApplication::activeModalWidget()) return nullptr;
  return dialog;
}

}  // namespace dov::qt
