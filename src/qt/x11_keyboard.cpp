/*
 * Asks the X server behind Qt's own X11 connection about the keyboard: it turns on detectable
 * auto-repeat, reads one key's state from the keymap, and decides from the window manager's
 * active-window property whether another program holds focus. Each function first fetches Qt's X11
 * native interface and stops when there is none, so off X11 it does nothing or gives its non-X11
 * answer.
 */
#include "qt/x11_keyboard.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace dov::qt {

void AskX11ForHeldKeysPressesAlone() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->display()) return;
  Bool supported = False;
  // Whether the server grants the request is not checked; `supported` is there only because the
  // call requires it.
  XkbSetDetectableAutoRepeat(x11->display(), True, &supported);
}

int X11KeyDown(unsigned code) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  // X key codes run from 8 to 255, so any other code is refused just as a missing display is.
  if (!x11 || !x11->display() || code < 8 || code > 255) return -1;
  char keys[32] = {};
  XQueryKeymap(x11->display(), keys);
  // The keymap is 256 bits, one per key code and eight to a byte: code 38 is bit 6 of byte 4.
  return (keys[code / 8] >> (code % 8)) & 1;
}

namespace {
// A reply of the X server, freed with it; none where the request failed (a window
// gone), its error freed too.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Blocks until the reply arrives; on failure the reply is null, and the error, which the caller
// never sees, is freed here.
template <typename Reply, typename Cookie>
Owned<Reply> Ask(xcb_connection_t* c, Cookie cookie, Reply* (*fetch)(xcb_connection_t*, Cookie, xcb_generic_error_t**)) {
  xcb_generic_error_t* error = nullptr;
  Owned<Reply> reply(fetch(c, cookie, &error), &std::free);
  std::free(error);
  return reply;
}
}  // namespace

bool X11KeyboardUnclaimed() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c || !x11->display()) return false;
  static constexpr char kName[] = "_NET_ACTIVE_WINDOW";
  // Only-if-exists is 1, so the atom is looked up and never created; getting none back means no
  // window manager has published the name.
  const auto atom = Ask(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), xcb_intern_atom_reply);
  if (!atom || atom->atom == XCB_ATOM_NONE) return true;  // a window manager that names none
  const xcb_window_t root = DefaultRootWindow(x11->display());
  // Reads one 32-bit word of the root window's property, which is the active window's id.
  const auto property = Ask(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), xcb_get_property_reply);
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4) return true;
  const xcb_window_t active = *static_cast<const xcb_window_t*>(xcb_get_property_value(property.get()));
  // The program's windows carry the resource ids of its connection.
  const xcb_setup_t* setup = xcb_get_setup(c);
  // Clearing the mask's bits from an id leaves the connection's base only for windows created on
  // this connection.
  if (active == XCB_NONE || (active & ~setup->resource_id_mask) == setup->resource_id_base) return true;
  // A failing attributes request means the named window no longer exists, which counts as
  // unclaimed.
  return !Ask(c, xcb_get_window_attributes(c, active), xcb_get_window_attributes_reply);
}

}  // namespace dov::qt
