// Drawing of the grid: titles, rules, rows and single fields.
#include <algorithm>
#include <vector>

#include "estimate/grid/grid_view.h"

namespace dov {

namespace {
struct Colors {
  Color pen;
  Color fill;
  Color textBack;
};
Colors RowColors(const GridStyle& s) { return {s.cellPen, s.rowFill, s.textBack}; }
Colors HighlightColors(const GridStyle& s) { return {s.highlightPen, s.highlightFill, s.highlightFill}; }

}  // namespace

Rect GridView::CellRect(const FieldGeometry& g) const {
  return {(g.x - g.separatorWidth - 1) * cellWidth + 3, g.textLine * linePitch - 2, (g.xEnd + 1) * cellWidth + 4,
          (g.textLine + 1) * linePitch - 1};
}

// Draws the current field's text; in display form a number field with a
// separator width is laid out with separators. The geometry is left as it was.
void GridView::DrawFieldText(Dc& dc, bool displayForm) {
  const FieldGeometry saved = fieldGeometry;
  if (displayForm && !fieldGeometry.text && fieldGeometry.separatorWidth > 0) {
    PutNumberWithCommas();
    const std::string_view text(numberScratch.data() + fieldGeometry.offset, static_cast<size_t>(fieldGeometry.width));
    dc.TextOut(fieldGeometry.x * cellWidth, fieldGeometry.textLine * linePitch, text);
  } else {
    dc.TextOut(fieldGeometry.x * cellWidth, fieldGeometry.textLine * linePitch, FieldText());
  }
  fieldGeometry = saved;
}

// A field drawn over what the window shows: its cell is emptied inside its frame
// first, as a full drawing fills it, since glyphs reach a pixel or so past the
// box their text fills; drawn over the last text, they would leave its ink there.
void GridView::EraseFieldCell(Dc& dc) {
  if (currentField < 1 || currentField > style.lastFramedField) return;
  const Rect cell = CellRect(fieldGeometry);
  dc.FillRect({cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1}, style.textBack);
}

void GridView::DrawField() {
  if (suppressFieldDraw || !Host() || !fieldGeometry.visible) return;
  if (doc_) NoteRowDrawn(doc_->CurrentScreenRow(), nullptr);
  Dc& dc = Host()->GetDc();
  dc.SelectFont(ScreenFont());
  dc.SetTextColor(style.text);
  dc.SetBkColor(style.textBack);
  dc.SetBkTransparent(false);
  EraseFieldCell(dc);
  DrawFieldText(dc, false);
}

void GridView::DrawFieldFinal() {
  if (!Host() || fieldGeometry.text || !fieldGeometry.visible) return;
  if (doc_) NoteRowDrawn(doc_->CurrentScreenRow(), nullptr);
  Dc& dc = Host()->GetDc();
  dc.SelectFont(ScreenFont());
  dc.SetTextColor(style.text);
  dc.SetBkColor(style.textBack);
  dc.SetBkTransparent(false);
  EraseFieldCell(dc);
  DrawFieldText(dc, true);
}

void GridView::DrawRowFields(Dc& dc, bool erase) {
  const int saved = currentField;
  const FieldGeometry savedGeometry = fieldGeometry;
  const int savedCaret = caretColumn;
  for (int f = 1; f <= roles_.lastGridField; ++f) {
    SelectField(f);
    if (!fieldGeometry.visible) continue;
    if (erase) EraseFieldCell(dc);
    DrawFieldText(dc, true);
  }
  currentField = saved;
  fieldGeometry = savedGeometry;
  caretColumn = savedCaret;
}

void GridView::DrawRow() {
  if (!Host()) return;
  if (doc_) NoteRowDrawn(doc_->CurrentScreenRow(), nullptr);
  Dc& dc = Host()->GetDc();
  dc.SelectFont(ScreenFont());
  dc.SetTextColor(style.text);
  dc.SetBkColor(style.textBack);
  dc.SetBkTransparent(false);
  DrawRowFields(dc, true);
}

namespace {
// Cell rectangles of the current screen row and its middle rule.
void RowRules(GridView& v, Dc& dc, const Colors& colors) {
  const int saved = v.currentField;
  const FieldGeometry savedGeometry = v.fieldGeometry;
  const int savedCaret = v.caretColumn;
  // The row's cells in one pass.
  std::vector<Rect> cells;
  cells.reserve(static_cast<size_t>(std::max(v.style.lastFramedField, 0)));
  for (int f = 1; f <= v.style.lastFramedField; ++f) {
    v.SelectField(f);
    if (v.fieldGeometry.visible) {
      const FieldGeometry& g = v.fieldGeometry;
      cells.push_back({(g.x - g.separatorWidth - 1) * v.cellWidth + 3, g.textLine * v.linePitch - 2,
                       (g.xEnd + 1) * v.cellWidth + 4, (g.textLine + 1) * v.linePitch - 1});
    }
  }
  dc.FramedCells(cells, colors.fill, colors.pen);
  v.SelectField(2);
  const int left = (v.fieldGeometry.x - 1) * v.cellWidth + 3;
  const int y = (v.fieldGeometry.textLine - v.Table()[2].gridLine + 1) * v.linePitch - 2;
  v.SelectField(v.style.lastFramedField);
  const int right = (v.fieldGeometry.xEnd + 1) * v.cellWidth + 4;
  dc.SetPen(v.style.middleRule);
  dc.MoveTo(left, y);
  dc.LineTo(right, y);
  v.currentField = saved;
  v.fieldGeometry = savedGeometry;
  v.caretColumn = savedCaret;
}

void PaintRow(GridView& v, Dc& dc, const Colors& colors) {
  dc.SelectFont(v.ScreenFont());
  RowRules(v, dc, colors);
  dc.SetTextColor(v.style.text);
  dc.SetBkColor(colors.textBack);
  dc.SetBkTransparent(false);
  v.DrawRowFields(dc);
}
}  // namespace

void GridView::DrawRowRules(Dc& dc) { RowRules(*this, dc, RowColors(style)); }

void GridView::RepaintRow() {
  if (!Host()) return;
  PaintRow(*this, Host()->GetDc(), RowColors(style));
  if (doc_) NoteRowDrawn(doc_->CurrentScreenRow(), &rowBuffer);
}

void GridView::HighlightRow() {
  if (!Host()) return;
  if (doc_) NoteRowDrawn(doc_->CurrentScreenRow(), nullptr);
  PaintRow(*this, Host()->GetDc(), HighlightColors(style));
}

GridView::DrawnLayout GridView::CurrentLayout() const {
  const HScroll scroll = Scroll();
  return {Host(), cellWidth, linePitch, charHeight, fontHeight, scroll.firstField, scroll.columns, style};
}

void GridView::NoteRowDrawn(int screenRow, const std::string* text) {
  const DrawnLayout layout = CurrentLayout();
  if (!(layout == drawnLayout_)) {
    drawnRows_.clear();
    drawnLayout_ = layout;
  }
  if (screenRow < 1) return;
  if (static_cast<size_t>(screenRow) >= drawnRows_.size()) {
    if (!text) return;
    drawnRows_.resize(static_cast<size_t>(screenRow) + 1);
  }
  if (text) {
    drawnRows_[static_cast<size_t>(screenRow)] = *text;
  } else {
    drawnRows_[static_cast<size_t>(screenRow)].clear();
  }
}

bool GridView::ShowsRow(int screenRow, const std::string& text) const {
  return screenRow >= 1 && static_cast<size_t>(screenRow) < drawnRows_.size() && !text.empty() &&
         drawnRows_[static_cast<size_t>(screenRow)] == text && CurrentLayout() == drawnLayout_;
}

void GridView::DrawGridRules(Dc& dc) {
  const int width = Host() ? Host()->ClientWidth() : 0;
  const int height = Host() ? Host()->ClientHeight() : 0;
  const Rect client{0, 0, width, height};
  dc.FillRect(client, style.background);
  dc.SetPen(style.clientPen);
  dc.Rectangle(client);
  const int saved = currentField;
  std::vector<Rect> cells;
  for (int f = 1; f <= style.lastFramedField; ++f) {
    currentField = f;
    SetHeaderGeometry();
    if (fieldGeometry.visible) cells.push_back(CellRect(fieldGeometry));
  }
  dc.FramedCells(cells, style.background, style.cellPen);
  currentField = saved;
}

void GridView::DrawHeader(Dc& dc) {
  dc.SetTextColor(style.titleText);
  dc.SetBkColor(style.background);
  dc.SetBkTransparent(false);
  const std::string& titles = ColumnTitleTemplate::Text(titles_);
  const int saved = currentField;
  for (int f = 1; f <= roles_.lastGridField; ++f) {
    currentField = f;
    SetHeaderGeometry();
    if (!fieldGeometry.visible) continue;
    const size_t off = std::min(static_cast<size_t>(std::max(fieldGeometry.offset, 0)), titles.size());
    dc.TextOut(fieldGeometry.x * cellWidth, fieldGeometry.textLine * linePitch,
               titles.substr(off, static_cast<size_t>(fieldGeometry.width)));
  }
  dc.SetTextColor(style.text);
  currentField = saved;
}

int GridView::RowsFitting(int height) const { return linePitch > 0 ? std::max(0, height / linePitch / 2) : 0; }

void GridView::OnSize(int /*width*/, int height) {
  if (linePitch <= 0) return;
  const int rows = RowsFitting(height);
  if (rows == rowsPerPage) return;
  rowsPerPage = rows;
  SetVScroll(rowsPerPage);
}

void GridView::OnDraw(Dc& dc) {
  OnFullDrawStatus();
  if (dc.IsPrinting()) return;
  ForgetDrawnRows();  // the window is drawn afresh
  if (!doc_) return;
  TakeFontMetrics(dc);
  rowsPerPage = RowsFitting(Host() ? Host()->ClientHeight() : 0);
  // The edit buffer may hold an edit not yet stored: keep it, and draw the
  // current row from it. A buffer whose row the document no longer has (another
  // window moved or changed it) gives way to the row as it is now.
  if (!HoldsCurrentRow()) LoadRowBuffer();
  const RowBufferKeeper keep(*this);
  const std::string editBuffer = rowBuffer;
  const int savedField = currentField;
  const int savedCaret = caretColumn;  // a drawing never moves the caret within its field
  const int savedRow = doc_->CurrentRow();
  const int savedScreenRow = doc_->CurrentScreenRow();
  DrawGridRules(dc);
  currentField = savedField;
  SetFieldGeometry();
  DrawHeader(dc);
  int row = doc_->FirstVisibleRow() + 1;
  // Rules alone past the item show what a blank row's painting shows.
  const std::string blank(kRowLength, ' ');
  for (int screen = 1; screen <= rowsPerPage + 1; ++screen) {
    doc_->CurrentScreenRow() = screen;
    DrawRowRules(dc);
    if (row <= doc_->RowsInItem()) {
      doc_->CurrentRow() = row;
      if (row == savedRow) {
        rowBuffer = editBuffer;
      } else {
        LoadRowBuffer();
      }
      dc.SetTextColor(style.text);
      dc.SetBkColor(style.textBack);
      dc.SetBkTransparent(false);
      DrawRowFields(dc);
      NoteRowDrawn(screen, &rowBuffer);
      ++row;
    } else {
      NoteRowDrawn(screen, &blank);
    }
  }
  doc_->CurrentRow() = savedRow;
  doc_->CurrentScreenRow() = savedScreenRow;
  currentField = savedField;
  SetFieldGeometry();
  caretColumn = savedCaret;
  drawnHScrollColumns = doc_->HScrollColumns();
  if (Host()) {
    Host()->SetScrollPos(ScrollBar::kVertical, 0);
    Host()->SetScrollPos(ScrollBar::kHorizontal, 0);
  }
}

void GridView::PaintScreenRow(int screenRow, int row) {
  if (!doc_) return;
  const RowBufferKeeper keep(*this);
  const int savedRow = doc_->CurrentRow();
  const int savedScreenRow = doc_->CurrentScreenRow();
  doc_->CurrentScreenRow() = screenRow;
  if (row >= 1 && row <= doc_->RowsInItem()) {
    doc_->CurrentRow() = row;
    LoadRowBuffer();
  } else {
    BlankRow();
  }
  RepaintRow();
  doc_->CurrentRow() = savedRow;
  doc_->CurrentScreenRow() = savedScreenRow;
  SetFieldGeometry();
}

void GridView::FollowHScrollColumns() {
  if (doc_ && Host() && doc_->HScrollColumns() != drawnHScrollColumns) Host()->Invalidate();
}

void GridView::RedrawRows() {
  if (!doc_) return;
  FollowHScrollColumns();
  const int savedField = currentField;
  const int savedRow = doc_->CurrentRow();
  const int savedScreenRow = doc_->CurrentScreenRow();
  // The part row below the last whole one too, as a full drawing draws it. A
  // screen row that already shows its row as it is now is left as it is.
  for (int s = 1; s <= std::max(rowsPerPage, 1) + 1; ++s) {
    doc_->CurrentScreenRow() = s;
    const int row = doc_->FirstVisibleRow() + s;
    if (row <= doc_->RowsInItem()) {
      doc_->CurrentRow() = row;
      LoadRowBuffer();
    } else {
      BlankRow();
    }
    if (!ShowsRow(s, rowBuffer)) RepaintRow();
  }
  doc_->CurrentRow() = savedRow;
  doc_->CurrentScreenRow() = savedScreenRow;
  currentField = savedField;
  SetFieldGeometry();
  LoadRowBuffer();
}

}  // namespace dov
