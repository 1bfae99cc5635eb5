// A function key held down through the X server (its test extension), as a user's
// keyboard holds it: the server repeats it until it is let go.
#pragma once

namespace dovqttest {

class XServerKeyHold {
 public:
  // F<number> (1-12) pressed on the display the program runs on.
  explicit XServerKeyHold(int number);
  // Lets go of the key.
  ~XServerKeyHold();
  XServerKeyHold(const XServerKeyHold&) = delete;
  XServerKeyHold& operator=(const XServerKeyHold&) = delete;
  bool Pressed() const { return display_ != nullptr; }
  void Release();

 private:
  void* display_ = nullptr;
  unsigned char code_ = 0;
};

}  // namespace dovqttest
