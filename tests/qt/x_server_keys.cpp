#include "x_server_keys.h"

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

XServerKeyHold::~XServerKeyHold() { Release(); }

void XServerKeyHold::Release() {
  auto* x = static_cast<Display*>(display_);
  if (!x) return;
  XTestFakeKeyEvent(x, code_, False, CurrentTime);
  XSync(x, False);
  XCloseDisplay(x);
  display_ = nullptr;
}

}  // namespace dovqttest
