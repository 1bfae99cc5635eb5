// In-cell entry: text fields take CP932 characters in insert mode, a double-byte
// character kept whole; number fields take a calculator-style entry built
// right-aligned.
#include <algorithm>

#include "estimate/grid/grid_view.h"
#include "estimate/messages.h"
#include "platform/cp932.h"
#include "platform/prompt.h"

namespace dov {

namespace {
// Blanks a lead byte left alone in the field's last column.
void BlankLoneLeadAtEnd(std::string& row, int offset, int width) {
  // Walks the field one character at a time, with a lead byte taking two columns, so the check
  // lands only on character starts; a lead byte found in the last column has no room for its trail
  // byte. For example, with width 5, bytes 'A', lead, trail, 'B', lead: the walk visits 0, 1, 3
  // and 4, and blanks column 4.
  const std::string_view field(row.data() + offset, static_cast<size_t>(width));
  int i = 0;
  while (i < width) {
    if (IsLeadByte(static_cast<unsigned char>(field[static_cast<size_t>(i)]))) {
      if (i == width - 1) {
        row[static_cast<size_t>(offset + i)] = ' ';
        return;
      }
      i += 2;
    } else {
      ++i;
    }
  }
}
}  // namespace

// A digit is returned as a view into a string literal, so the result stays valid after the call. A
// point is refused once the entry has one, and becomes "0." when it comes first. A minus is taken
// only as the first character. Anything else gives an empty view, which the caller ignores.
std::string_view NumberEntryOf(char c, std::string_view typed) {
  if (c >= '0' && c <= '9') return std::string_view(&"0123456789"[c - '0'], 1);
  if (c == '.') {
    if (typed.find('.') != std::string_view::npos) return {};
    return typed.empty() ? "0." : ".";
  }
  if (c == '-' && typed.empty()) return "-";
  return {};
}

void GridView::IsLeadByteAtCaret() {
  leadByteAtCaret = 0;
  // A caret at the field's width, just past its end, stands on no byte and reads as not a lead
  // byte.
  if (caretColumn < 0 || caretColumn >= fieldGeometry.width) return;
  const unsigned char b = static_cast<unsigned char>(rowBuffer[static_cast<size_t>(fieldGeometry.offset + caretColumn)]);
  // Bytes that are neither single-byte characters nor lead bytes count as single.
  leadByteAtCaret = IsLeadByte(b) ? 1 : 0;
}

void GridView::OpenGapAtCaret() {
  const int off = fieldGeometry.offset;
  // Shifts the bytes from the caret onward one column right, so the field's last byte is lost; the
  // caret column is then blanked for the new character.
  for (int c = fieldGeometry.width - 1; c > caretColumn; --c) {
    rowBuffer[static_cast<size_t>(off + c)] = rowBuffer[static_cast<size_t>(off + c - 1)];
  }
  rowBuffer[static_cast<size_t>(off + caretColumn)] = ' ';
}

void GridView::InsertChar() {
  const int w = fieldGeometry.width;
  // A lead byte left waiting counts only if the next byte arrives in the same field at the same
  // caret; otherwise it is dropped.
  if (pendingLead_ != 0 && (pendingField_ != currentField || pendingCaret_ != caretColumn)) pendingLead_ = 0;
  if (pendingLead_ == 0 && IsLeadByte(typedChar)) {
    // A double-byte character arrives as two bytes; insert it whole with the second.
    pendingLead_ = typedChar;
    pendingField_ = currentField;
    pendingCaret_ = caretColumn;
    return;
  }
  const bool twoBytes = pendingLead_ != 0;
  const unsigned char lead = pendingLead_;
  pendingLead_ = 0;
  const int need = twoBytes ? 2 : 1;
  // A character that does not fit is dropped whole and the redraw is suppressed. For example, at
  // width 10 with the caret at 9, a double-byte character needs columns 9 and 10 and is refused.
  if (caretColumn + need > w) {
    suppressFieldDraw = 1;
    return;
  }
  const int off = fieldGeometry.offset;
  OpenGapAtCaret();
  // Two gaps are opened, at the caret and then one column on, so the pair goes in side by side.
  if (twoBytes) {
    ++caretColumn;
    OpenGapAtCaret();
    --caretColumn;
    rowBuffer[static_cast<size_t>(off + caretColumn)] = static_cast<char>(lead);
    rowBuffer[static_cast<size_t>(off + caretColumn + 1)] = static_cast<char>(typedChar);
  } else {
    rowBuffer[static_cast<size_t>(off + caretColumn)] = static_cast<char>(typedChar);
  }
  caretColumn += need;
  // The shift can push a double-byte character so that only its lead byte stays in the field.
  BlankLoneLeadAtEnd(rowBuffer, off, w);
}

void GridView::DeleteChar() {
  const int w = fieldGeometry.width;
  if (caretColumn >= w || caretColumn < 0) return;
  IsLeadByteAtCaret();
  // A lead byte in the field's last column is removed alone, since its pair reaches past the
  // field.
  const int n = (leadByteAtCaret && caretColumn + 1 < w) ? 2 : 1;
  const int off = fieldGeometry.offset;
  for (int c = caretColumn; c + n < w; ++c) {
    rowBuffer[static_cast<size_t>(off + c)] = rowBuffer[static_cast<size_t>(off + c + n)];
  }
  for (int c = w - n; c < w; ++c) rowBuffer[static_cast<size_t>(off + c)] = ' ';
}

void GridView::StepBack() {
  if (caretColumn <= 0) return;
  const int off = fieldGeometry.offset;
  int i = 0, last = 0;
  // Scans from the field's start so the caret lands on a character start and never on a trail
  // byte. For example, in 'A', lead, trail, 'B' with the caret at 3, i steps 0, 1, 3 and the caret
  // goes to 1.
  while (i < caretColumn) {
    last = i;
    i += IsLeadByte(static_cast<unsigned char>(rowBuffer[static_cast<size_t>(off + i)])) ? 2 : 1;
  }
  caretColumn = last;
}

void GridView::StepForward() {
  if (caretColumn >= fieldGeometry.width) return;
  IsLeadByteAtCaret();
  caretColumn = std::min(caretColumn + (leadByteAtCaret ? 2 : 1), fieldGeometry.width);
}

void GridView::BackspaceChar() {
  if (caretColumn <= 0) return;
  StepBack();
  DeleteChar();
  // The flag is cleared so that DrawField shows the shortened field.
  suppressFieldDraw = 0;
  DrawField();
}

void GridView::LayOutNumberEntry() {
  // digitCount also indexes entryChars, so an entry longer than the buffer is not stored.
  if (digitCount < 0 || digitCount >= static_cast<int>(entryChars.size())) return;
  entryChars[static_cast<size_t>(digitCount)] = static_cast<char>(typedChar);
  const int w = fieldGeometry.width;
  const int off = fieldGeometry.offset;
  // The newest character in the last column; never more than the field holds.
  for (int i = digitCount, col = w - 1; i >= 0 && col >= 0; --i, --col) {
    rowBuffer[static_cast<size_t>(off + col)] = entryChars[static_cast<size_t>(i)];
  }
}

void GridView::PutDigit() {
  const int w = fieldGeometry.width;
  // The first key of an entry replaces the field's old value.
  if (digitCount == 0) {
    BlankField();
    DrawRow();
  }
  const std::string_view entered = NumberEntryOf(static_cast<char>(typedChar), NumberTyped());
  if (entered.empty()) return;
  if (digitCount + static_cast<int>(entered.size()) > w) {
    suppressFieldDraw = 1;
    return;
  }
  // LayOutNumberEntry reads typedChar, so each entered character is passed through it in turn, and
  // the key is restored afterwards. "0." counts as two characters.
  const unsigned char key = typedChar;
  for (char c : entered) {
    typedChar = static_cast<unsigned char>(c);
    LayOutNumberEntry();
    ++digitCount;
    ++priceTypedCount;
  }
  typedChar = key;
}

bool GridView::CaretKey(int vk, bool keepRow) {
  if (!doc_) return false;
  switch (vk) {
    case VK_LEFT:
      if (fieldGeometry.text && caretColumn > 0) {
        StepBack();
      } else {
        LeaveFieldSideways();
        PrevField();
        SetIme();
      }
      return true;
    case VK_RIGHT:
      // The caret moves within a text field until it stands past the field's last column; other
      // keys leave the field.
      if (fieldGeometry.text && fieldGeometry.x + caretColumn <= fieldGeometry.xEnd) {
        StepForward();
      } else {
        LeaveFieldSideways();
        NextField();
        SetIme();
      }
      return true;
    case VK_UP:
      // At the top screen row the grid scrolls if rows are hidden above; at the item's first row
      // the key does nothing.
      if (doc_->CurrentScreenRow() > 1) {
        if (!keepRow) LeaveFieldSideways();
        doc_->CurrentScreenRow() -= 1;
        doc_->CurrentRow() -= 1;
      } else if (doc_->FirstVisibleRow() > 0) {
        if (!keepRow) LeaveFieldSideways();
        SaveCursor(1);
        OneRowUp();
      } else {
        return true;
      }
      SaveCursor(1);
      LoadRowBuffer();
      SetVScroll(rowsPerPage);
      return true;
    case VK_DOWN:
      if (doc_->CurrentScreenRow() < rowsPerPage && doc_->CurrentRow() < doc_->RowsInItem()) {
        if (!keepRow) LeaveFieldSideways();
        doc_->CurrentScreenRow() += 1;
        doc_->CurrentRow() += 1;
      } else if (doc_->CurrentScreenRow() >= rowsPerPage && doc_->CurrentRow() <= doc_->RowsInItem()) {
        if (!keepRow) LeaveFieldSideways();
        SaveCursor(1);
        // When the grid cannot scroll down, the cursor is left as it was and the buffer is not
        // reloaded.
        if (!OneRowDown()) return true;
      } else {
        return true;
      }
      SaveCursor(1);
      LoadRowBuffer();
      SetVScroll(rowsPerPage);
      return true;
    // False tells the caller that the key is not a caret key.
    default:
      return false;
  }
}

}  // namespace dov
