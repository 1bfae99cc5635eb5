// A function key held down through the X server (its test extension), as a user's
// keyboard holds it: the server repeats it until it is let go.
#pragma once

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

}  // namespace dovqttest
