// The desktop's clipboard, shared with every other program: a grid's field copy
// puts its text there, and a paste takes text another program put there since.
// The window system supplies it; tests fake it; without one the program keeps to
// its own field clipboard.
#pragma once

#include <string>
#include <string_view>

namespace dov {

class DesktopClipboard {
 public:
  virtual ~DesktopClipboard() = default;
  // Puts text (UTF-8) there in place of whatever it held.
  virtual void SetText(const std::string& utf8) = 0;
  // The text it holds (UTF-8); empty when it holds none (nothing, or only data of
  // another kind, a picture say).
  virtual std::string Text() = 0;
};
void SetDesktopClipboard(DesktopClipboard* clipboard);
DesktopClipboard* CurrentDesktopClipboard();

// Puts a field's text (CP932) there as the program's own copy.
void PutOnDesktopClipboard(std::string_view cp932);

// What the desktop's clipboard holds that the program did not put there: text
// another program (or a box of one of the program's dialogs) put there after the
// program's last copy. Told by the text itself, which holds whichever way the
// window system reports owners (a clipboard manager takes the program's copy
// over): the text the program put there last reads as none, whoever put the same
// text there again, since its paste is that of the program's own copy.
struct OutsideText {
  enum class Kind {
    kNone,          // nothing there, or the program's own copy
    kText,          // one cell of text, in `text`
    kSeveralCells,  // cells or lines (a tab or a line end inside): refused
    // A character CP932 has no code for, or a control character: refused.
    kForeignCharacters,
  };
  Kind kind = Kind::kNone;
  // CP932, without the line end a spreadsheet or an editor puts after a cell.
  std::string text;
};
OutsideText OutsideClipboardText();

}  // namespace dov
