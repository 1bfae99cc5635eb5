// Scrolling of the grid: by rows (pixel moves and one or two row paints), by the
// wheel, the pan gesture and the scroll bars, and by column pairs.
#include <algorithm>
#include <cstdint>

#include "estimate/grid/grid_view.h"
#include "platform/reset.h"

namespace dov {

namespace {
// The last thumb position seen while the vertical thumb was dragged in any grid.
int LastThumbPos = 0;
const ResetRegistration kResetThumb([] { LastThumbPos = 0; });
}  // namespace

namespace {
// The grid's rows from screen row `first` up to (not including) screen row `end`:
// from the left edge of field 1's cells to the right edge of the last framed
// field's (where the rows' rules end; the master frames fewer fields than its
// table holds), from the top of the first row's cells (two pixels above its text
// line) to the top of the cells of row `end`.
Rect MovedRect(GridView& v, int first, int end) {
  const int saved = v.currentField;
  const FieldGeometry g = v.fieldGeometry;
  const int caret = v.caretColumn;
  v.SelectField(1);
  const int left = (v.fieldGeometry.x - 1) * v.cellWidth + 3;
  v.SelectField(v.style.lastFramedField);
  const int right = (v.fieldGeometry.xEnd + 1) * v.cellWidth + 4;
  v.currentField = saved;
  v.fieldGeometry = g;
  v.caretColumn = caret;
  return {left, 2 * first * v.linePitch - 2, right, 2 * end * v.linePitch - 2};
}
}  // namespace

// The rows move under the caret, so its row is left: what was typed there goes
// in, a number calculated as Enter calculates it (as every way of leaving a row).
void GridView::ScrollRowUp() {
  CommitPendingEdit();
  if (!Host() || rowsPerPage < 2) return;
  ForgetDrawnRows();
  Host()->ScrollPixels(MovedRect(*this, 2, rowsPerPage), -2 * linePitch);
}

void GridView::ScrollRowDown() {
  CommitPendingEdit();
  if (!Host() || rowsPerPage < 2) return;
  ForgetDrawnRows();
  Host()->ScrollPixels(MovedRect(*this, 1, rowsPerPage), 2 * linePitch);
}

void GridView::PaintBottomRows() {
  if (!doc_ || rowsPerPage < 2) return;
  const int first = doc_->FirstVisibleRow();
  PaintScreenRow(rowsPerPage - 1, first + rowsPerPage - 1);
  PaintScreenRow(rowsPerPage, first + rowsPerPage);
  PaintPartRow();
}

void GridView::PaintPartRow() {
  // A drawing draws the row below the last counted one too; its top shows when
  // the window is a few pixels taller than the rows it counts.
  const int screen = std::max(rowsPerPage, 1) + 1;
  if (Host() && doc_ && 2 * screen * linePitch - 2 < Host()->ClientHeight())
    PaintScreenRow(screen, doc_->FirstVisibleRow() + screen);
}

bool GridView::OneRowDown() {
  if (!doc_) return false;
  if (doc_->RowsInItem() - doc_->FirstVisibleRow() < ScrollRows()) return false;
  ScrollRowUp();
  doc_->CurrentRow() += 1;
  doc_->FirstVisibleRow() += 1;
  if (rowsPerPage >= 2) {
    PaintBottomRows();
  } else {
    // A window of less than two rows shows the caret's row alone.
    doc_->CurrentScreenRow() = 1;
    doc_->CurrentRow() = doc_->FirstVisibleRow() + 1;
    PaintScreenRow(1, doc_->CurrentRow());
  }
  LoadRowBuffer();
  SetFieldGeometry();
  return true;
}

bool GridView::OneRowUp() {
  if (!doc_ || doc_->FirstVisibleRow() <= 0) return false;
  ScrollRowDown();
  doc_->CurrentRow() -= 1;
  doc_->FirstVisibleRow() -= 1;
  if (rowsPerPage >= 2) {
    PaintScreenRow(1, doc_->FirstVisibleRow() + 1);
    PaintPartRow();
  } else {
    doc_->CurrentScreenRow() = 1;
    doc_->CurrentRow() = doc_->FirstVisibleRow() + 1;
    PaintScreenRow(1, doc_->CurrentRow());
  }
  LoadRowBuffer();
  SetFieldGeometry();
  return true;
}

void GridView::SetVScroll(int range) {
  if (!Host() || !doc_) return;
  Host()->SetScrollRange(ScrollBar::kVertical, 0, std::max(range, 0));
  Host()->SetScrollPos(ScrollBar::kVertical, doc_->CurrentRow());
}

// A scroll places no caret of its own: the caret moves with the rows.
void GridView::OnVScroll(int code, int pos) {
  if (!doc_) return;
  SyncForInput(InputKind::kCommand);
  bool handled = true;
  switch (code) {
    case SB_LINEUP:
      HideCaret();
      SaveCursor(1);
      OneRowUp();
      break;
    case SB_LINEDOWN:
      HideCaret();
      SaveCursor(1);
      OneRowDown();
      break;
    case SB_PAGEUP:
      HideCaret();
      for (int i = 0; i < pageScrollSteps; ++i) {
        SaveCursor(1);
        OneRowUp();
      }
      break;
    case SB_PAGEDOWN:
      HideCaret();
      for (int i = 0; i < pageScrollSteps; ++i) {
        SaveCursor(1);
        OneRowDown();
      }
      break;
    case SB_THUMBTRACK: {
      HideCaret();
      SaveCursor(1);
      const unsigned p = static_cast<unsigned>(pos);
      if (LastThumbPos >= 0 && static_cast<unsigned>(LastThumbPos) >= p) {
        OneRowUp();
      } else if (LastThumbPos < doc_->RowsInItem()) {
        OneRowDown();
      }
      LastThumbPos = pos;
      break;
    }
    default:
      handled = false;
  }
  if (handled) {
    SetFieldCaret();
    ShowCaret();
  }
  SetVScroll(doc_->RowsInItem());
}

void GridView::OnMouseWheel(int delta, int /*flags*/) {
  if (!doc_) return;
  SyncForInput(InputKind::kCommand);
  const int16_t d = static_cast<int16_t>(delta);
  if (d > 0) {
    SaveCursor(1);
    if (doc_->FirstVisibleRow() > 0) {
      HideCaret();
      OneRowUp();
    }
  } else if (d < 0) {
    HideCaret();
    OneRowDown();
  }
  SetFieldCaret();
  ShowCaret();
  SetVScroll(doc_->RowsInItem());
}

void GridView::OnPan(int /*dx*/, int dy) {
  if (!doc_ || dy == 0) return;
  SyncForInput(InputKind::kCommand);
  if (dy < 0) {
    HideCaret();
    OneRowDown();
  } else {
    HideCaret();
    SaveCursor(1);
    OneRowUp();
  }
  SetFieldCaret();
  ShowCaret();
  SetVScroll(rowsPerPage);
}

void GridView::OnHScroll(int code, int /*pos*/) {
  if (!doc_) return;
  SyncForInput(InputKind::kCommand);
  int& columns = doc_->HScrollColumns();
  bool changed = false;
  if ((code == SB_LINEUP || code == SB_PAGEUP) && columns >= 1) {
    --columns;
    changed = true;
  } else if ((code == SB_LINEDOWN || code == SB_PAGEDOWN) && columns < (roles_.hScrollPositions - 1)) {
    ++columns;
    changed = true;
  }
  if (changed && Host()) {
    Host()->Invalidate();
    Host()->RedrawNow();
  }
  if (changed) {
    // The caret follows its field to the new columns; a field scrolled out of sight
    // does not keep it (what is typed would change a number nobody sees): it goes
    // to the next field on screen.
    const int column = caretColumn, digits = digitCount;
    SetFieldGeometry();
    if (fieldGeometry.visible) {
      caretColumn = column;
      digitCount = digits;
    }
    while (currentField < roles_.lastGridField && (!fieldGeometry.visible || fieldGeometry.caretSkip))
      SelectField(currentField + 1);
    SetFieldCaret();
  }
  if (Host()) {
    Host()->SetScrollRange(ScrollBar::kHorizontal, 0, (roles_.hScrollPositions - 1) + 1);
    Host()->SetScrollPos(ScrollBar::kHorizontal, columns);
  }
}

}  // namespace dov
