// The desktop's clipboard, shared with every other program: a grid's field copy
// puts its text there, and a paste takes what another program put there since.
// The window system supplies it; tests fake it; without one the program keeps to
// its own field clipboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dov {

class DesktopClipboard {
 public:
  // What a read found there.
  struct Reading {
    enum class Kind {
      kText,      // text, in `text` (UTF-8)
      kNoText,    // nothing, or only data of another kind (a picture, html)
      kNoAnswer,  // the program holding it did not answer in time
    };
    Kind kind = Kind::kNoText;
    std::string text;
  };
  virtual ~DesktopClipboard() = default;
  // Puts text (UTF-8) there in place of whatever it held.
  virtual void SetText(const std::string& utf8) = 0;
  // What it holds now. Gives the program back within about a second whatever the
  // program holding it does (stopped, slow, dying).
  virtual Reading Read() = 0;
};
void SetDesktopClipboard(DesktopClipboard* clipboard);
DesktopClipboard* CurrentDesktopClipboard();

// The user's copies in the order they were made: rows put on a row clipboard, a
// field copied or cut in a grid, the desktop's clipboard changed by anything but
// the grids' copies (another program, or a box of one of the program's dialogs).
// A paste takes the newest; each kind of copy keeps its turn (0: never made).
using CopyTurn = std::int64_t;
// Rows put on a row clipboard now: the turn the row clipboard keeps.
CopyTurn NoteRowsCopied();
// Whether a field copy or a change of the desktop's clipboard came after the rows
// copied at `rows`: Ctrl+V then pastes that text, not the rows.
bool TextCopiedSince(CopyTurn rows);
// The window system's notice that the desktop's clipboard changed, the grids'
// own copies excepted (the clipboard's owner or content changed, not its text
// compared).
void DesktopClipboardChanged();

// Puts a field's text (CP932) there as the grid's copy, its turn now.
void PutOnDesktopClipboard(std::string_view cp932);

// What a grid's paste takes in place of its own field copy: what the desktop's
// clipboard holds when it changed after the grid's last copy or cut (or the grid
// copied nothing yet).
struct OutsideText {
  enum class Kind {
    kNone,          // the grid's own copy is the newer: paste that
    kText,          // one cell of text, in `text`
    kNoText,        // nothing there, or no text (a picture, html)
    kNoAnswer,      // the program holding it did not answer in time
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
