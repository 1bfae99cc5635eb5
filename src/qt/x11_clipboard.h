// The desktop's clipboard read over a connection of the program's own to the X
// server, apart from the Qt code (the X headers define names such as None).
#pragma once

#include <chrono>
#include <string>

namespace dov::qt {

struct X11ClipboardText {
  enum class Kind { kText, kNoText, kNoAnswer };
  Kind kind = Kind::kNoText;
  std::string utf8;
};

// The text the CLIPBOARD selection's owner hands over (UTF8_STRING, else STRING)
// on the X display of the program's Xlib connection `display` (a Display*): no
// text when there is no owner or it holds none (a picture, html); no answer when the owner has not handed it over
// within `wait` (stopped, slow, dying) or the server cannot be reached. Holds the
// caller no longer than `wait`, whatever the owner does.
X11ClipboardText ReadX11Clipboard(void* display, std::chrono::milliseconds wait);

}  // namespace dov::qt
