// A function key held down through the X server (its test extension), as a user's
// keyboard holds it: the server repeats it until it is let go.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>

namespace dovqttest {

class XServerKeyHold {
 public:
  // F<number> (1-12) pressed on the display the program runs on.
  explicit XServerKeyHold(int number);
  // The key of X keysym `keysym` pressed with Control held (a chord).
  XServerKeyHold(unsigned long keysym, bool control);
  // Lets go of the key.
  ~XServerKeyHold();
  XServerKeyHold(const XServerKeyHold&) = delete;
  XServerKeyHold& operator=(const XServerKeyHold&) = delete;
  bool Pressed() const { return display_ != nullptr; }
  void Release();

 private:
  void* display_ = nullptr;
  unsigned char code_ = 0;
  unsigned char control_ = 0;  // the Control key's code while it is held
};

// A small window of another X client, as another program's, made the active
// window as a pager activates one; gone when destroyed.
class XServerOtherWindow {
 public:
  XServerOtherWindow();
  ~XServerOtherWindow();
  XServerOtherWindow(const XServerOtherWindow&) = delete;
  XServerOtherWindow& operator=(const XServerOtherWindow&) = delete;
  bool Shown() const { return display_ != nullptr; }

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
};

// The window manager of the test's screen (tests/desktop/x11_run.sh names its
// process) held up as a loaded machine holds it up: stopped, the events for it
// wait until it goes on, at GoOn() or at the end of this object.
class XServerWindowManagerHeld {
 public:
  XServerWindowManagerHeld() = default;
  ~XServerWindowManagerHeld() { GoOn(); }
  XServerWindowManagerHeld(const XServerWindowManagerHeld&) = delete;
  XServerWindowManagerHeld& operator=(const XServerWindowManagerHeld&) = delete;
  // Stops the window manager once it holds client window `window` active (having
  // mapped and framed it, it has nothing left to do) and the server still answers
  // other clients (not stopped holding the server to itself). False where no
  // window manager is named, and where it never made the window active.
  bool StopOnceActive(unsigned long window);
  void GoOn();

 private:
  int process_ = 0;  // while stopped
};

// The screen as the X server shows it to a user, read from the server itself on a
// connection of its own: which window the window manager holds active, and which
// window's frame lies on top at a point (what a click there reaches).
class XServerScreen {
 public:
  XServerScreen();
  ~XServerScreen();
  XServerScreen(const XServerScreen&) = delete;
  XServerScreen& operator=(const XServerScreen&) = delete;
  bool Connected() const { return connection_ != nullptr; }
  // The window the window manager holds active (_NET_ACTIVE_WINDOW), 0 for none.
  unsigned long ActiveWindow();
  // Where the server has window's top left corner, in root coordinates.
  std::optional<std::pair<int, int>> Origin(unsigned long window);
  // Whether the screen shows client window `window` at (x, y) of the root: mapped,
  // and its frame the topmost window there; else what lies there in *instead.
  bool Shows(unsigned long window, int x, int y, std::string* instead = nullptr);
  // A point of window's title bar (root coordinates) that a click reaches: the
  // window mapped and framed by the window manager as it announces
  // (_NET_FRAME_EXTENTS), nothing stacked over that point. Nothing while there
  // is none, what is missing then in *missing.
  std::optional<std::pair<int, int>> TitleBarPoint(unsigned long window, std::string* missing);
  // Whether the server answers this connection by `until`: not while another
  // client holds the server to itself (a grab).
  bool AnswersBy(std::chrono::steady_clock::time_point until);

 private:
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  };
  // The child of the root holding window (its frame, once the window manager has
  // reparented it), 0 when window is gone.
  unsigned long TopLevel(unsigned long window);
  bool Viewable(unsigned long window);
  std::optional<Rect> RootRect(unsigned long window);  // border included
  void* connection_ = nullptr;
  unsigned long root_ = 0;
  unsigned long activeAtom_ = 0, extentsAtom_ = 0;
};

}  // namespace dovqttest
