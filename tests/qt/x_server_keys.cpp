#include "x_server_keys.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace dovqttest {

XServerKeyHold::XServerKeyHold(int number) {
  Display* x = XOpenDisplay(nullptr);
  if (!x) return;
  display_ = x;
  code_ = XKeysymToKeycode(x, XK_F1 + (number - 1));
  XTestFakeKeyEvent(x, code_, True, CurrentTime);
  XSync(x, False);
}

XServerKeyHold::XServerKeyHold(unsigned long keysym, bool control) {
  Display* x = XOpenDisplay(nullptr);
  if (!x) return;
  display_ = x;
  if (control) {
    control_ = XKeysymToKeycode(x, XK_Control_L);
    XTestFakeKeyEvent(x, control_, True, CurrentTime);
  }
  code_ = XKeysymToKeycode(x, keysym);
  XTestFakeKeyEvent(x, code_, True, CurrentTime);
  XSync(x, False);
}

XServerKeyHold::~XServerKeyHold() { Release(); }

void XServerKeyHold::Release() {
  auto* x = static_cast<Display*>(display_);
  if (!x) return;
  XTestFakeKeyEvent(x, code_, False, CurrentTime);
  if (control_) XTestFakeKeyEvent(x, control_, False, CurrentTime);
  XSync(x, False);
  XCloseDisplay(x);
  display_ = nullptr;
}

XServerOtherWindow::XServerOtherWindow() {
  Display* x = XOpenDisplay(nullptr);
  if (!x) return;
  window_ = XCreateSimpleWindow(x, DefaultRootWindow(x), 40, 40, 240, 160, 0, 0, WhitePixel(x, DefaultScreen(x)));
  XStoreName(x, window_, "other program");
  XMapWindow(x, window_);
  XSync(x, False);
  display_ = x;
  const QString id = QString::number(window_);
  auto xdotool = [](const QStringList& arguments) {
    QProcess p;
    p.start("xdotool", arguments);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  };
  if (!xdotool({"search", "--sync", "--name", "^other program$"}) || !xdotool({"windowactivate", "--sync", id})) {
    XDestroyWindow(x, window_);
    XCloseDisplay(x);
    display_ = nullptr;
  }
}

XServerOtherWindow::~XServerOtherWindow() {
  auto* x = static_cast<Display*>(display_);
  if (!x) return;
  XDestroyWindow(x, window_);
  XSync(x, False);
  XCloseDisplay(x);
}

}  // namespace dovqttest
