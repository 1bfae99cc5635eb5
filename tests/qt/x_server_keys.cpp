/*
 * Drives a real X server from the tests. XServerKeyHold keeps keys pressed through the XTest
 * extension until released. XServerOtherWindow maps a separate top-level window and has xdotool
 * activate it. XServerScreen reads the server's state over an xcb connection: the active window,
 * which window lies topmost at a point, and where a framed window's title bar can be clicked.
 * XServerWindowManagerHeld stops the window manager process once a given window is active and
 * resumes it on GoOn. Each class opens its own connection and treats a null handle as nothing to
 * undo.
 */
#include "x_server_keys.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace dovqttest {

// Holds F<number> down, so 1 gives XK_F1 and 3 gives XK_F3. With no display, display_ is left
// unset, so no key is pressed and Release has nothing to undo.
XServerKeyHold::XServerKeyHold(int number) {
  Display* x = XOpenDisplay(nullptr);
  if (!x) return;
  display_ = x;
  code_ = XKeysymToKeycode(x, XK_F1 + (number - 1));
  XTestFakeKeyEvent(x, code_, True, CurrentTime);
  // The sync makes the press reach the server before the constructor returns, so the test's next
  // step already sees the key down.
  XSync(x, False);
}

XServerKeyHold::XServerKeyHold(unsigned long keysym, bool control) {
  Display* x = XOpenDisplay(nullptr);
  if (!x) return;
  display_ = x;
  // Control is pressed before the key, so the server sees for example Ctrl+S rather than S then
  // Control.
  if (control) {
    control_ = XKeysymToKeycode(x, XK_Control_L);
    XTestFakeKeyEvent(x, control_, True, CurrentTime);
  }
  code_ = XKeysymToKeycode(x, keysym);
  XTestFakeKeyEvent(x, code_, True, CurrentTime);
  XSync(x, False);
}

XServerKeyHold::~XServerKeyHold() { Release(); }

// Releases in the reverse order of the presses. Clearing display_ makes a later call, such as the
// destructor after an explicit Release, do nothing.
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
  // A plain 240x160 window at 40,40 on the default screen, named so that xdotool can find it by an
  // anchored name.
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
  // Both xdotool calls wait (--sync) for the window to exist and then to become active, each
  // bounded at 60 s. If either fails, the window is destroyed and display_ cleared, so the
  // destructor does nothing.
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

namespace {

// A reply of the server, freed with it; null where the request failed (the window
// gone), its error freed too.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Waits for the reply to one request and always frees the error. A failed request, for example on
// a window already gone, gives a null pointer instead of a reply.
template <typename Reply, typename Cookie, typename Fetch>
Owned<Reply> Ask(xcb_connection_t* c, Cookie cookie, Fetch fetch) {
  xcb_generic_error_t* error = nullptr;
  Owned<Reply> reply(fetch(c, cookie, &error), &std::free);
  std::free(error);
  return reply;
}

xcb_connection_t* Conn(void* c) { return static_cast<xcb_connection_t*>(c); }

xcb_atom_t AtomNamed(xcb_connection_t* c, const char* name) {
  // With only_if_exists 0 the atom is created when missing, so XCB_ATOM_NONE comes back only when
  // the request itself fails.
  auto reply = Ask<xcb_intern_atom_reply_t>(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name),
                                            xcb_intern_atom_reply);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit values of property `atom` of window (of any type), none where it has none.
std::vector<uint32_t> Values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom) {
  // The length is counted in 32-bit units, so at most 16 values are read.
  // xcb_get_property_value_length gives bytes, hence the division by 4.
  auto reply = Ask<xcb_get_property_reply_t>(c, xcb_get_property(c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 16),
                                             xcb_get_property_reply);
  if (!reply || reply->format != 32) return {};
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(v, v + xcb_get_property_value_length(reply.get()) / 4);
}

std::string Hex(unsigned long window) {
  char s[24];
  std::snprintf(s, sizeof s, "0x%lx", window);
  return s;
}

}  // namespace

// On a failed connection connection_ stays unset. The first screen's root is the one every later
// query is measured against.
XServerScreen::XServerScreen() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return;
  }
  connection_ = c;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  activeAtom_ = AtomNamed(c, "_NET_ACTIVE_WINDOW");
  extentsAtom_ = AtomNamed(c, "_NET_FRAME_EXTENTS");
}

XServerScreen::~XServerScreen() {
  if (connection_) xcb_disconnect(Conn(connection_));
}

unsigned long XServerScreen::ActiveWindow() {
  const std::vector<uint32_t> v = Values(Conn(connection_), root_, activeAtom_);
  return v.empty() ? 0 : v[0];
}

// Makes one round trip and polls every 5 ms, because a server held by another client's grab never
// answers. On timeout the pending reply is discarded so it cannot queue up on the connection.
bool XServerScreen::AnswersBy(std::chrono::steady_clock::time_point until) {
  xcb_connection_t* c = Conn(connection_);
  const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
  xcb_flush(c);
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  while (!xcb_poll_for_reply(c, cookie.sequence, &reply, &error)) {
    if (std::chrono::steady_clock::now() > until) {
      xcb_discard_reply(c, cookie.sequence);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::free(reply);
  std::free(error);
  return true;
}

// Climbs parents until the parent is the root. That is the window manager's frame when the window
// was reparented, or the window itself when it was not. Any failed query gives 0.
unsigned long XServerScreen::TopLevel(unsigned long window) {
  xcb_connection_t* c = Conn(connection_);
  for (xcb_window_t w = window;;) {
    auto tree = Ask<xcb_query_tree_reply_t>(c, xcb_query_tree(c, w), xcb_query_tree_reply);
    if (!tree) return 0;
    if (tree->parent == root_) return w;
    w = tree->parent;
  }
}

bool XServerScreen::Viewable(unsigned long window) {
  xcb_connection_t* c = Conn(connection_);
  auto a = Ask<xcb_get_window_attributes_reply_t>(c, xcb_get_window_attributes(c, window), xcb_get_window_attributes_reply);
  return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<std::pair<int, int>> XServerScreen::Origin(unsigned long window) {
  xcb_connection_t* c = Conn(connection_);
  auto at = Ask<xcb_translate_coordinates_reply_t>(c, xcb_translate_coordinates(c, window, root_, 0, 0),
                                                   xcb_translate_coordinates_reply);
  if (!at) return std::nullopt;
  return std::make_pair(int{at->dst_x}, int{at->dst_y});
}

std::optional<XServerScreen::Rect> XServerScreen::RootRect(unsigned long window) {
  xcb_connection_t* c = Conn(connection_);
  auto g = Ask<xcb_get_geometry_reply_t>(c, xcb_get_geometry(c, window), xcb_get_geometry_reply);
  const auto at = Origin(window);
  if (!g || !at) return std::nullopt;
  const int border = g->border_width;
  // The translated origin lies inside the border. For example, origin 100,50 with border 2 and
  // size 200x100 gives 98,48 with size 204x104.
  return Rect{at->first - border, at->second - border, g->width + 2 * border, g->height + 2 * border};
}

// Only the root's direct children are compared, so a hit is counted for any point inside the
// window's top-level frame. A failed root query returns false without setting instead.
bool XServerScreen::Shows(unsigned long window, int x, int y, std::string* instead) {
  xcb_connection_t* c = Conn(connection_);
  const unsigned long frame = TopLevel(window);
  if (!frame || !Viewable(window)) {
    if (instead) *instead = "the window is not mapped";
    return false;
  }
  auto tree = Ask<xcb_query_tree_reply_t>(c, xcb_query_tree(c, root_), xcb_query_tree_reply);
  if (!tree) return false;
  // The root's children come bottom first: the topmost one there is what the click reaches.
  const xcb_window_t* kids = xcb_query_tree_children(tree.get());
  for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
    if (!Viewable(kids[i])) continue;
    const std::optional<Rect> r = RootRect(kids[i]);
    if (!r || !r->Contains(x, y)) continue;
    if (kids[i] == frame) return true;
    if (instead)
      *instead = "window " + Hex(kids[i]) + " at " + std::to_string(r->x) + "," + std::to_string(r->y) + " " +
                 std::to_string(r->width) + "x" + std::to_string(r->height) + " lies over it";
    return false;
  }
  if (instead) *instead = "nothing of it is on the screen there";
  return false;
}

// missing is written unconditionally, so it must not be null.
std::optional<std::pair<int, int>> XServerScreen::TitleBarPoint(unsigned long window, std::string* missing) {
  const unsigned long frame = TopLevel(window);
  const std::optional<Rect> client = RootRect(window), outer = frame ? RootRect(frame) : std::nullopt;
  if (!frame || !client || !outer || !Viewable(window)) {
    *missing = "the window is not mapped";
    return std::nullopt;
  }
  // Framed: reparented, and laid out as the window manager says (left, right, top, bottom).
  const std::vector<uint32_t> extents = Values(Conn(connection_), window, extentsAtom_);
  const int top = client->y - outer->y;
  // An unframed window is its own top level. The window manager's top extent must also equal the
  // measured gap between the frame and the client, or the frame is not laid out yet.
  if (frame == window || extents.size() != 4 || static_cast<int>(extents[2]) != top) {
    *missing = "the window manager has not framed the window yet (frame " + Hex(frame) + ", its top " +
               std::to_string(top) + " px, _NET_FRAME_EXTENTS " +
               (extents.size() == 4 ? std::to_string(extents[2]) + " px on top" : std::string("not set")) + ")";
    return std::nullopt;
  }
  if (top < 4) {
    *missing = "the window's frame has no title bar";
    return std::nullopt;
  }
  // Along the caption, clear of the buttons at its ends.
  const int y = (outer->y + client->y) / 2;
  for (int part = 1; part <= 7; ++part) {
    const int x = client->x + client->width * part / 8;
    if (Shows(window, x, y, missing)) return std::make_pair(x, y);
  }
  return std::nullopt;
}

bool XServerWindowManagerHeld::StopOnceActive(unsigned long window) {
  // Without a positive pid in the environment, or without a server connection, nothing is stopped
  // and false is returned.
  const char* named = std::getenv("DOV_TEST_WINDOW_MANAGER_PID");
  const int process = named ? std::atoi(named) : 0;
  XServerScreen screen;
  if (process <= 0 || !screen.Connected()) return false;
  // Asked of the server on a connection of its own: the program waits meanwhile.
  // The minute bounds a failure; each step waits for what it checks.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (;;) {
    while (screen.ActiveWindow() != window) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A true return means the process is stopped and the server still answered within 2 s.
    if (::kill(process, SIGSTOP) != 0) return false;
    process_ = process;
    // Stopped in the middle of a grab, it would hold up every client, the test's
    // own: it goes on, finishes, and is stopped again.
    if (screen.AnswersBy(std::chrono::steady_clock::now() + std::chrono::seconds(2))) return true;
    // The window manager is resumed, and the loop waits again for the window to be active before
    // stopping it anew, all within the one minute.
    GoOn();
    if (std::chrono::steady_clock::now() > until) return false;
  }
}

// Clearing process_ makes repeated calls, for example from a destructor after GoOn, send no
// further signal.
void XServerWindowManagerHeld::GoOn() {
  if (process_ > 0) ::kill(process_, SIGCONT);
  process_ = 0;
}

}  // namespace dovqttest
