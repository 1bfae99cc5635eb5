#include "qt/x11_keyboard.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>

namespace dov::qt {

void AskX11ForHeldKeysPressesAlone() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->display()) return;
  Bool supported = False;
  XkbSetDetectableAutoRepeat(x11->display(), True, &supported);
}

int X11KeyDown(unsigned code) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->display() || code < 8 || code > 255) return -1;
  char keys[32] = {};
  XQueryKeymap(x11->display(), keys);
  return (keys[code / 8] >> (code % 8)) & 1;
}

}  // namespace dov::qt
