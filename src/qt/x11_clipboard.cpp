/*
 * Reads the CLIPBOARD selection as UTF-8 text over a separate xcb connection to the display named
 * by the given Xlib Display, within a time limit. It asks the owner first for UTF8_STRING and then
 * for STRING, to be written into a property of a private input-only window. It then waits for
 * SelectionNotify and reads that property, following the INCR transfer when the owner sends it in
 * pieces. STRING data is read as Latin-1 and converted. The result separates no answer in time or
 * a broken connection, no text of either kind, and text.
 */
#include "qt/x11_clipboard.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string_view>

namespace dov::qt {

namespace {

using Clock = std::chrono::steady_clock;

template <typename T>
using Owned = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Owned<T> Own(T* p) {
  return Owned<T>(p, &std::free);
}

// The next event of `type` (SelectionNotify, PropertyNotify) for window `win`,
// before the deadline; none at the deadline or when the connection broke.
Owned<xcb_generic_event_t> WaitFor(xcb_connection_t* c, uint8_t type, xcb_window_t win, Clock::time_point deadline) {
  // Events that do not match are freed and dropped. When the queue is empty it polls the socket
  // for the time left and then checks again.
  for (;;) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      auto event = Own(e);
      // The top bit marks an event sent by another client, as the owner's SelectionNotify is, so
      // it is masked off before comparing.
      if ((e->response_type & 0x7F) != type) continue;
      if (type == XCB_SELECTION_NOTIFY && reinterpret_cast<xcb_selection_notify_event_t*>(e)->requestor != win)
        continue;
      if (type == XCB_PROPERTY_NOTIFY && reinterpret_cast<xcb_property_notify_event_t*>(e)->window != win) continue;
      return event;
    }
    if (xcb_connection_has_error(c)) return Own<xcb_generic_event_t>(nullptr);
    // The time left is rounded up, so 0.4 ms left polls for 1 ms instead of ending early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Own<xcb_generic_event_t>(nullptr);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
}

// Property `prop` of `win` read and deleted (its deletion asks an incremental
// owner for the next piece); null when the request failed.
Owned<xcb_get_property_reply_t> TakeProperty(xcb_connection_t* c, xcb_window_t win, xcb_atom_t prop) {
  xcb_generic_error_t* error = nullptr;
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(c, 1, win, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4);
  auto reply = Own(xcb_get_property_reply(c, cookie, &error));
  // Any error is discarded; a null reply is how failure is reported.
  std::free(error);
  return reply;
}

std::string_view ValueOf(const xcb_get_property_reply_t& reply) {
  return {static_cast<const char*>(xcb_get_property_value(&reply)),
          static_cast<size_t>(xcb_get_property_value_length(&reply))};
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string utf8;
  for (const char ch : latin1) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 0x80) {
      utf8 += ch;
    } else {
      // Bytes 0x80..0xFF become two UTF-8 bytes: 0xE9 becomes 0xC3 0xA9.
      utf8 += static_cast<char>(0xC0 | (u >> 6));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return utf8;
}

}  // namespace

X11ClipboardText ReadX11Clipboard(void* display, std::chrono::milliseconds wait) {
  using Kind = X11ClipboardText::Kind;
  const Clock::time_point deadline = Clock::now() + wait;
  int screenNumber = 0;
  const char* name = DisplayString(static_cast<Display*>(display));
  // The connection is closed on every return.
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(name, &screenNumber),
                                                                          &xcb_disconnect);
  xcb_connection_t* c = connection.get();
  if (xcb_connection_has_error(c)) return {Kind::kNoAnswer, {}};
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  // Steps to the screen the display name selects.
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) return {Kind::kNoAnswer, {}};

  // A window of its own receives the owner's answer.
  const xcb_window_t win = xcb_generate_id(c);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  constexpr std::string_view kNames[] = {"CLIPBOARD", "UTF8_STRING", "INCR", "DOV_CLIPBOARD"};
  xcb_intern_atom_cookie_t cookies[std::size(kNames)];
  // All intern requests are sent before any reply is read, so the atoms cost one round trip.
  for (size_t i = 0; i < std::size(kNames); ++i)
    cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(kNames[i].size()), kNames[i].data());
  xcb_atom_t atoms[std::size(kNames)] = {};
  for (size_t i = 0; i < std::size(kNames); ++i) {
    xcb_generic_error_t* error = nullptr;
    auto reply = Own(xcb_intern_atom_reply(c, cookies[i], &error));
    std::free(error);
    if (!reply) return {Kind::kNoAnswer, {}};
    atoms[i] = reply->atom;
  }
  const xcb_atom_t clipboard = atoms[0], utf8String = atoms[1], incr = atoms[2], prop = atoms[3];

  for (const xcb_atom_t target : {utf8String, static_cast<xcb_atom_t>(XCB_ATOM_STRING)}) {
    // Each target is a new request into the same property; a refusal moves on to the next target.
    xcb_convert_selection(c, win, clipboard, target, prop, XCB_CURRENT_TIME);
    xcb_flush(c);
    auto notify = WaitFor(c, XCB_SELECTION_NOTIFY, win, deadline);
    if (!notify) return {Kind::kNoAnswer, {}};
    if (reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property == XCB_NONE) continue;  // refused
    auto reply = TakeProperty(c, win, prop);
    if (!reply) continue;
    // An owner that hands over data of another type (a picture, say, whatever
    // was asked) holds no text of this kind.
    std::string data;
    if (reply->type == incr) {
      // Handed over in pieces, each announced by a new value of the property; an
      // empty piece ends it.
      for (bool first = true;;) {
        // Only new values of our property count; the deletion events that TakeProperty causes are
        // skipped.
        auto event = WaitFor(c, XCB_PROPERTY_NOTIFY, win, deadline);
        if (!event) return {Kind::kNoAnswer, {}};
        const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
        if (change->atom != prop || change->state != XCB_PROPERTY_NEW_VALUE) continue;
        auto piece = TakeProperty(c, win, prop);
        if (!piece) return {Kind::kNoAnswer, {}};
        if (xcb_get_property_value_length(piece.get()) == 0) break;
        if (first && piece->type != target) {
          data.clear();
          break;
        }
        first = false;
        data += ValueOf(*piece);
      }
      // An empty or wrong-typed transfer moves on to the next target.
      if (data.empty()) continue;
    } else if (reply->type == target) {
      data = ValueOf(*reply);
    } else {
      continue;
    }
    // UTF8_STRING data is returned as it is; STRING data is converted from Latin-1.
    return {Kind::kText, target == utf8String ? std::move(data) : Latin1ToUtf8(data)};
  }
  // Both targets were refused or held no text.
  return {Kind::kNoText, {}};
}

}  // namespace dov::qt
