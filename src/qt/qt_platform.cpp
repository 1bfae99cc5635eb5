#include "qt/qt_platform.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <clocale>

#include "platform/common_dialogs.h"
#include "platform/dialog.h"
#include "platform/print.h"
#include "platform/prompt.h"
#include "qt/painter_dc.h"
#include "qt/qt_common_dialogs.h"
#include "qt/qt_print.h"
#include "qt/qt_prompter.h"
#include "qt/template_dialog.h"
#include "qt/view_widget.h"
#include "qt/x11_keyboard.h"

namespace dov::qt {

namespace {
// Hands every key event of the program to KeyHolds once, before any window hears it.
// An event passed on from a window to its widget and their parents is one event.
class KeyHoldFilter : public QObject {
 public:
  KeyHoldFilter() {
    qApp->installEventFilter(this);
    // A key held while another program takes the keyboard is let go there.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
      if (state != Qt::ApplicationActive) KeyHolds::ForgetAll();
    });
    KeyHolds::SetLater([](std::function<void()> work) { QTimer::singleShot(0, qApp, std::move(work)); });
    AskX11ForHeldKeysPressesAlone();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    const QEvent::Type type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QObject::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (k == last_ && type == lastType_ && k->key() == lastKey_ && k->timestamp() == lastTime_) return false;
    last_ = k;
    lastType_ = type;
    lastKey_ = k->key();
    lastTime_ = k->timestamp();
    const int vk = VirtualKeyOfEvent(k);
    if (vk == 0) return false;
    if (type == QEvent::KeyPress) {
      KeyHolds::Press(vk, k->timestamp());
    } else if (!k->isAutoRepeat()) {  // a release Qt knows for a repeat's lets go of nothing
      KeyHolds::Release(vk, k->timestamp());
    }
    return false;
  }

 private:
  const QKeyEvent* last_ = nullptr;
  QEvent::Type lastType_ = QEvent::None;
  int lastKey_ = 0;
  quint64 lastTime_ = 0;
};
}  // namespace

void InstallQtPlatform() {
  static KeyHoldFilter* keyHolds = new KeyHoldFilter();  // lives as long as the process
  (void)keyHolds;
  std::setlocale(LC_NUMERIC, "C");
  InstallFontSubstitutions();
  static QtPrompter prompter;
  static QtDialogRunner runner;
  static QtCommonDialogs common;
  static QtPrintBackend* printer = new QtPrintBackend();  // lives as long as the process
  if (!CurrentPrompter()) SetPrompter(&prompter);
  SetDialogRunner(&runner);
  SetCommonDialogs(&common);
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
