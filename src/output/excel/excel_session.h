// What one Excel export holds while it runs (the wrappers, the omitted-argument
// value, the one text array, the integer VARIANT, the running sheet row) and the
// steps and cell-writing conventions the three exports share. Every call may throw
// COleDispatchException; the export's command catches it.
#pragma once

#include <string>
#include <string_view>

#include "output/excel/excel_automation.h"
#include "platform/dialog.h"

namespace dov {

// The modeless progress window of the exports (resource 212). It deletes itself
// when destroyed; the export reaches it only through a handle that knows when it
// is gone (the user may close it).
class CProgressDlg : public CDialog {
 public:
  static constexpr int kResourceId = 212;
  static constexpr int kBar = 1341;
  CProgressDlg();
  void DoDataExchange(CDataExchange&) override {}
  void OnCancel() override { DestroyWindow(); }
  // The bar's range 0 .. n - 1.
  void SetProgressRange(int n) { ProgressSetRange(kBar, 0, n - 1); }
  void SetProgressPos(int k) { ProgressSetPos(kBar, k); }
  static const DialogTemplate& Template();
};
using ProgressHandle = ModelessHandle<CProgressDlg>;
// Creates and shows the progress window.
ProgressHandle ShowProgressWindow();

// How a cell is written: everything the conventions set besides its value.
struct CellStyle {
  double columnWidth = 0;  // > 0: ColumnWidth
  double rowHeight = 0;    // > 0: RowHeight
  int fontSize = 0;        // > 0: Font.Size
  bool frame = false;      // BorderAround(1, 2, 1, 1, 1)
  bool hairTop = false;    // Borders(8).Weight = xlHairline, after the frame
  bool centred = false;    // HorizontalAlignment xlCenter
  const char* numberFormat = nullptr;  // a fixed NumberFormat
};

// Characters [from, from + count) of a fixed-width record, blanks past its end.
std::string Chars(const std::string& record, size_t from, size_t count);
// Without trailing (leading) ASCII blanks.
std::string TrimRight(std::string_view s);
std::string TrimLeft(std::string_view s);

// "#,###" for a whole number, else fraction (the exports' "#,##0.##" or "#,##0.####").
const char* FormatByValue(double value, const char* fraction = "#,##0.##");

class ExcelSession {
 public:
  ExcelSession();

  // Step 5: finds or starts the application; false after its message.
  bool Connect();
  // Steps 6 and 7: UserControl FALSE, a new workbook and its sheets.
  void OpenWorkbook();
  // Step 8: a sheet added after the last, named.
  void AddSheet(const std::string& cp932Name);
  // Step 9, first part: Orientation, PaperSize 9, Zoom FALSE, FitToPagesWide 1,
  // FitToPagesTall FALSE.
  void BeginPageSetup(long orientation);
  CPageSetup& PageSetup() { return page; }
  // Step 14: SaveAs (AccessMode 0), UserControl TRUE, Workbooks.Close when asked,
  // Quit, then the wrappers released (application last). replaceConfirmed: the
  // user already agreed to replace the file, so SaveAs does not ask again.
  void SaveAndQuit(const std::string& path, bool closeWorkbooks, bool replaceConfirmed = false);
  // After a failed call: the application told to quit, everything released.
  void Abandon();

  // One-cell writes at column letter col and sheet row row.
  void TextCell(char col, int row, const std::string& cp932, const CellStyle& style = {});
  // The number a field's text reads; its format by value unless the style fixes one.
  void NumberCell(char col, int row, double value, const CellStyle& style = {}, const char* fraction = "#,##0.##");
  // A cell that gets formatting only.
  void EmptyCell(char col, int row, const CellStyle& style);
  // A range of several cells: framed as one box, with the style's height,
  // centring and number format.
  void FrameRange(char col1, int row1, char col2, int row2, const CellStyle& style);
  // A header cell: text, ColumnWidth, RowHeight on the first column, frame, centred.
  void HeaderCell(char col, int row, const std::string& cp932, double width, double rowHeight);

  CApplication app;
  CWorkbooks books;
  CWorkbook book;
  CWorksheets sheets;
  CWorksheet sheet;
  CPageSetup page;
  CRange range;
  CFont0 font;
  CBorders borders;
  CBorder border;

  COleVariant omitted;
  COleVariant textArray;  // 1 row by 10 columns, element (0, 0) overwritten per text cell
  COleVariant integer;    // VT_UI4, set before each use
  std::string cell1, cell2;
  int sheetRow = 1;

 private:
  // Every wrapper released, the application last.
  void ReleaseAll();
  void SelectCell(char col, int row);
  void Apply(const CellStyle& style);
};

}  // namespace dov
