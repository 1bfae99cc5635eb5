/*
 * Drives one Excel export through the wrapper objects. The order is Connect, OpenWorkbook, then
 * AddSheet and BeginPageSetup for each sheet, the cell writes, and finally SaveAndQuit, or Abandon
 * after a failure. Each cell write attaches range to the addressed cells, styles them and releases
 * range again. Font and border wrappers are held only inside Apply. The session's text array and
 * integer VARIANT are reused from call to call, so each use overwrites their values first. The
 * module also builds the progress window and provides the fixed-width field helpers.
 */
#include "output/excel/excel_session.h"

#include <cmath>

#include "output/excel/excel_messages.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

// ---- Progress window ----

const DialogTemplate& CProgressDlg::Template() {
  // Built once and shared by every progress window.
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.resourceId = kResourceId;
    d.caption = excelmsg::kProgressCaption.Text();
    d.fontFace = "MS Shell Dlg";
    d.fontPoints = 8;
    d.cx = 310;
    d.cy = 77;
    d.controls.push_back({kBar, ControlKind::kProgress, {}, {15, 26, 278, 22}, kStyleBorder});
    return d;
  }();
  return t;
}

CProgressDlg::CProgressDlg() : CDialog(Template()) {}

ProgressHandle ShowProgressWindow() { return CreateModeless<CProgressDlg>(); }

std::string Chars(const std::string& record, size_t from, size_t count) {
  // A start past the end yields an empty string that is padded. Example: "ABCDE" with from 3,
  // count 4 gives "DE" and then "DE  ".
  std::string out = from < record.size() ? record.substr(from, count) : std::string();
  out.resize(count, ' ');
  return out;
}

std::string TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string TrimLeft(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(s);
}

const char* FormatByValue(double value, const char* fraction) {
  // 1200.0 equals its floor and gets "#,###"; 12.5 gets the fraction format.
  return value == std::floor(value) ? "#,###" : fraction;
}

// ---- Session ----

ExcelSession::ExcelSession() {
  omitted = COleVariant::Omitted();
  // One 1-by-10 array is created here and reused; TextCell overwrites only element (0, 0).
  textArray.vt = VT_ARRAY | VT_BSTR;
  textArray.parray = std::make_shared<COleSafeArray>();
  textArray.parray->Create(1, 10);
  integer = COleVariant::Make(VT_UI4, 0);
}

bool ExcelSession::Connect() {
  std::string clsid;
  if (!excel::CLSIDFromProgID("Excel.Application", clsid)) {
    MessageBox(excelmsg::kNotInstalled.Text(), Buttons::kOk);
    return false;
  }
  // A running instance is attached first, and a new server is started only when none is found.
  if (LPDISPATCH running = excel::GetActiveObject(clsid)) app.AttachDispatch(running);
  if (!app.m_lpDispatch && !app.CreateDispatch(clsid)) {
    MessageBox(excelmsg::kCannotAttach.Text(), Buttons::kOk);
    return false;
  }
  return true;
}

void ExcelSession::OpenWorkbook() {
  app.put_UserControl(false);
  // Each wrapper is attached to an object obtained from the one before it, so this order cannot
  // change.
  books.AttachDispatch(app.get_Workbooks());
  book.AttachDispatch(books.Add(omitted));
  sheets.AttachDispatch(book.get_Worksheets());
}

void ExcelSession::AddSheet(const std::string& cp932Name) {
  const long n = sheets.get_Count();
  // Item n is the last sheet, since Excel counts from 1. Passing it as After puts the new sheet at
  // the end, so a book with 3 sheets gets a fourth.
  COleVariant last = COleVariant::Dispatch(sheets.get_Item(COleVariant::Make(VT_I4, n)));
  sheet.AttachDispatch(sheets.Add(omitted, last, COleVariant::Make(VT_I4, 1), omitted));
  sheet.put_Name(cp932Name);
}

void ExcelSession::BeginPageSetup(long orientation) {
  page.AttachDispatch(sheet.get_PageSetup());
  page.put_Orientation(orientation);
  page.put_PaperSize(9);
  page.put_Zoom(COleVariant::Make(VT_BOOL, 0));
  // One page wide; FitToPagesTall FALSE puts no limit on the number of pages down.
  page.put_FitToPagesWide(COleVariant::Make(VT_I2, 1));
  page.put_FitToPagesTall(COleVariant::Make(VT_BOOL, 0));
}

void ExcelSession::SaveAndQuit(const std::string& path, bool closeWorkbooks, bool replaceConfirmed) {
  // Alerts are off only around SaveAs, so an already-confirmed overwrite is not asked about again.
  // If SaveAs throws they stay off, and the caller's Abandon quits the application.
  if (replaceConfirmed) app.put_DisplayAlerts(false);
  book.SaveAs(COleVariant::FileName(path), omitted, omitted, omitted, omitted, omitted, 0, omitted, omitted, omitted,
              omitted);
  if (replaceConfirmed) app.put_DisplayAlerts(true);
  app.put_UserControl(true);
  if (closeWorkbooks) books.Close();
  app.Quit();
  ReleaseAll();
}

void ExcelSession::Abandon() {
  // The unsaved workbook goes with the application; nothing is left running.
  try {
    // Errors from Quit are swallowed so ReleaseAll still runs.
    if (app.m_lpDispatch) app.Quit();
  } catch (const COleDispatchException&) {
  }
  ReleaseAll();
}

void ExcelSession::ReleaseAll() {
  // Dependent objects are released first and the application last.
  border.ReleaseDispatch();
  borders.ReleaseDispatch();
  font.ReleaseDispatch();
  range.ReleaseDispatch();
  page.ReleaseDispatch();
  sheet.ReleaseDispatch();
  sheets.ReleaseDispatch();
  book.ReleaseDispatch();
  books.ReleaseDispatch();
  app.ReleaseDispatch();
}

void ExcelSession::SelectCell(char col, int row) {
  // Column 'C' and row 12 give "C12" for both corners, so the range is one cell. Only
  // single-letter columns can be addressed.
  cell1 = std::string(1, col) + std::to_string(row);
  cell2 = cell1;
  range.AttachDispatch(sheet.get_Range(COleVariant::Text(cell1), COleVariant::Text(cell2)));
}

void ExcelSession::Apply(const CellStyle& s) {
  if (s.numberFormat) range.put_NumberFormat(COleVariant::Text(s.numberFormat));
  // The font is attached and released here, so only range stays held between calls.
  if (s.fontSize > 0) {
    font.AttachDispatch(range.get_Font());
    font.put_Size(COleVariant::Make(VT_I2, s.fontSize));
    font.ReleaseDispatch();
  }
  if (s.columnWidth > 0) {
    // The width is truncated to a long, so 12.75 becomes 12.
    integer.lVal = static_cast<long>(s.columnWidth);
    range.put_ColumnWidth(integer);
  }
  if (s.rowHeight > 0) {
    integer.lVal = static_cast<long>(s.rowHeight);
    range.put_RowHeight(integer);
  }
  if (s.frame) {
    integer.lVal = 1;
    // The same integer, holding 1, is passed as LineStyle, Color and ThemeColor.
    range.BorderAround(integer, 2, 1, integer, integer);
  }
  // This runs after the frame, so the hairline replaces the frame's top edge.
  if (s.hairTop) {
    borders.AttachDispatch(range.get_Borders());
    border.AttachDispatch(borders.get_Item(8));
    border.put_Weight(COleVariant::Make(VT_I2, 1));
    border.ReleaseDispatch();
    borders.ReleaseDispatch();
  }
  if (s.centred) range.put_HorizontalAlignment(COleVariant::Make(VT_I2, -4108));
}

void ExcelSession::TextCell(char col, int row, const std::string& cp932, const CellStyle& style) {
  SelectCell(col, row);
  // The previous text cell's value is overwritten here, so nothing carries over between cells.
  textArray.parray->PutElement(0, 0, cp932);
  range.put_Value2(textArray);
  Apply(style);
  range.ReleaseDispatch();
}

void ExcelSession::NumberCell(char col, int row, double value, const CellStyle& style, const char* fraction) {
  SelectCell(col, row);
  range.put_Value2(COleVariant::Double(value));
  // A copy is styled, so the caller's CellStyle keeps a null format for the next value.
  CellStyle s = style;
  if (!s.numberFormat) s.numberFormat = FormatByValue(value, fraction);
  Apply(s);
  range.ReleaseDispatch();
}

void ExcelSession::EmptyCell(char col, int row, const CellStyle& style) {
  SelectCell(col, row);
  Apply(style);
  range.ReleaseDispatch();
}

void ExcelSession::FrameRange(char col1, int row1, char col2, int row2, const CellStyle& style) {
  // Example: ('B', 3, 'F', 3) gives "B3":"F3", which is framed as one box.
  cell1 = std::string(1, col1) + std::to_string(row1);
  cell2 = std::string(1, col2) + std::to_string(row2);
  range.AttachDispatch(sheet.get_Range(COleVariant::Text(cell1), COleVariant::Text(cell2)));
  Apply(style);
  range.ReleaseDispatch();
}

void ExcelSession::HeaderCell(char col, int row, const std::string& cp932, double width, double rowHeight) {
  CellStyle s;
  s.columnWidth = width;
  // Only column A sets the height, so other header cells pass 0 and Apply leaves the row height
  // alone.
  s.rowHeight = col == 'A' ? rowHeight : 0;
  s.frame = true;
  s.centred = true;
  TextCell(col, row, cp932, s);
}

}  // namespace dov
