/*
 * Exports the totals grid to a workbook. RunTotalsExcelExport shows the dialog, and the dialog's
 * write callback calls WriteTotalsWorkbook with the chosen path. The writer walks categories
 * 1..categoryCount and rows 1..rowsInCategory through the target, moving the document's current
 * category and row as it goes. Each row is loaded into the view's row buffer and written as two
 * sheet rows cut from fixed positions in that buffer. After the save, or after an automation call
 * throws, the view's cursor, rows, caret and redraw are put back in one fixed order.
 */
#include "output/excel/totals_export.h"

#include "output/excel/excel_dialogs.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/prompt.h"
#include "totals/total_amounts.h"
#include "totals/total_doc.h"

namespace dov {

namespace {

// Widths of columns A to G, passed again by every title cell of its column.
constexpr double kWidths[7] = {6, 28, 15, 4, 15, 15, 28};

void WriteTitleRows(ExcelSession& s) {
  static const char* const kRow1[7] = {"分類", "品　　　　　名", "積 算 数 量", "単", "積 算 単 価", "積 算 金 額", "備　　　　考1"};
  static const char* const kRow2[7] = {"NO", "規　　　　　格", "実 行 数 量", "位", "実 行 単 価", "実 行 金 額", "備　　　　考2"};
  for (int row = 1; row <= 2; ++row)
    for (int c = 0; c < 7; ++c) {
      // Row height 13 comes only through column A's cell. The second title row gets a hairline
      // top, so the two rows read as one framed header.
      CellStyle st{.columnWidth = kWidths[c], .rowHeight = c == 0 ? 13.0 : 0.0, .frame = true, .hairTop = row == 2,
                   .centred = true};
      s.TextCell(static_cast<char>('A' + c), row, Cp(row == 1 ? kRow1[c] : kRow2[c]), st);
    }
}

// One grid line becomes sheet rows sheetRow and sheetRow + 1, and sheetRow ends two rows further
// down. Example: starting at 3, the line fills rows 3 and 4 and leaves sheetRow at 5.
void WriteLinePair(ExcelSession& s, const std::string& row) {
  int r = s.sheetRow;
  s.TextCell('A', r, Chars(row, 294, 4), {.rowHeight = 13, .frame = true, .centred = true});
  s.TextCell('B', r, Chars(row, 16, 30), {.frame = true});
  s.NumberCell('C', r, ReadNumber(Chars(row, 92, 8)), {.frame = true});
  // The unit is two 2-character fields joined. The lower row's D cell stays blank.
  s.TextCell('D', r, Chars(row, 108, 2) + Chars(row, 110, 2), {.frame = true, .centred = true});
  s.NumberCell('E', r, ReadNumber(Chars(row, 112, 10)), {.frame = true});
  s.NumberCell('F', r, ReadNumber(Chars(row, 152, 12)), {.frame = true, .numberFormat = "#,###"});
  s.TextCell('G', r, Chars(row, 176, 30), {.frame = true});
  r = ++s.sheetRow;
  s.TextCell('A', r, std::string(), {.rowHeight = 13, .frame = true, .hairTop = true, .centred = true});
  s.TextCell('B', r, Chars(row, 46, 30), {.frame = true, .hairTop = true});
  s.NumberCell('C', r, ReadNumber(Chars(row, 100, 8)), {.frame = true, .hairTop = true});
  s.TextCell('D', r, std::string(), {.frame = true, .hairTop = true, .centred = true});
  s.NumberCell('E', r, ReadNumber(Chars(row, 122, 10)), {.frame = true, .hairTop = true});
  s.NumberCell('F', r, ReadNumber(Chars(row, 164, 12)), {.frame = true, .hairTop = true, .numberFormat = "#,###"});
  // Only the lower remark is trimmed of trailing spaces.
  s.TextCell('G', r, TrimRight(Chars(row, 206, 30)), {.frame = true, .hairTop = true});
  ++s.sheetRow;
}

// The hairline top falls on even sheet rows. Data pairs start on odd row 3, so filler keeps the
// upper/lower banding of the line pairs above it.
void WriteFillerRow(ExcelSession& s) {
  const int r = s.sheetRow;
  const bool hair = r % 2 == 0;
  s.EmptyCell('A', r, {.rowHeight = 13, .frame = true, .hairTop = hair, .centred = true});
  s.EmptyCell('B', r, {.frame = true, .hairTop = hair});
  s.EmptyCell('C', r, {.frame = true, .hairTop = hair, .numberFormat = "#,###"});
  s.EmptyCell('D', r, {.frame = true, .hairTop = hair});
  s.EmptyCell('E', r, {.frame = true, .hairTop = hair, .centred = true, .numberFormat = "#,###"});
  s.EmptyCell('F', r, {.frame = true, .hairTop = hair, .numberFormat = "#,###"});
  s.EmptyCell('G', r, {.frame = true, .hairTop = hair});
  ++s.sheetRow;
}

}  // namespace

// Each document-side member forwards straight to the CTotalDoc field or call. The int& results let
// the writer move the document's own cursor.
int TotalDocExportTarget::categoryCount() { return doc_.categoryCount; }
int& TotalDocExportTarget::currentCategory() { return doc_.currentCategory; }
int TotalDocExportTarget::rowsInCategory() { return doc_.rowsInCategory; }
int& TotalDocExportTarget::currentRow() { return doc_.currentRow; }
std::string TotalDocExportTarget::PathName() { return doc_.GetPathName(); }
void TotalDocExportTarget::StoreCategoryRows() { doc_.StoreCategoryRows(); }
void TotalDocExportTarget::LoadCategoryRows() { doc_.LoadCategoryRows(); }
// Every category is recalculated before any row is read.
void TotalDocExportTarget::Settle() { RecalcAllCategories(doc_); }

void RunTotalsExcelExport(TotalsExportTarget& v) {
  CTExcelDialog dlg(v.PathName());
  // Written while the dialog is up: a file that cannot be written leaves it open.
  dlg.write = [&] { return WriteTotalsWorkbook(v, dlg.m_Path); };
  dlg.DoModal();
}

// The caret is hidden and cursor slot 1 saved before anything else, so the restore sequence at the
// end has a saved slot to return to.
bool WriteTotalsWorkbook(TotalsExportTarget& v, const std::string& path) {
  v.HideCaret();
  v.SaveCursor1();
  bool written = true;
  ExcelSession s;
  ProgressHandle progress;
  // Records whether BeginWaitCursor ran. A throw during workbook set-up then ends no wait cursor
  // that never began.
  bool waiting = false;
  try {
    if (s.Connect()) {
      // Rows 1 and 2 hold the titles, so data starts at row 3.
      s.sheetRow = 3;
      s.OpenWorkbook();
      s.AddSheet(Cp("内訳書"));
      s.BeginPageSetup(1);
      s.page.put_PrintTitleRows("$1:$2");
      s.page.put_CenterHeader(Cp("&20集  計  表"));
      s.page.put_CenterFooter(Cp("&P ページ"));
      // Margins are in points. The saved file turns them into inches, e.g. 80 / 72 ≈ 1.11.
      s.page.put_TopMargin(80);
      s.page.put_BottomMargin(48);
      s.page.put_LeftMargin(60);
      s.page.put_RightMargin(48);
      WriteTitleRows(s);

      v.BeginWaitCursor();
      waiting = true;
      // The working row buffer is stored and the figures settled first, so the rows read back
      // carry recalculated amounts.
      v.StoreRowBuffer();
      v.Settle();
      progress = ShowProgressWindow();
      const int count = v.categoryCount();
      progress.Call([&](CProgressDlg& p) { p.SetProgressRange(count); });
      // After each category, filler runs until (sheetRow - 2) % 74 == 1. Categories therefore
      // start at rows 3, 77, 151 and so on. A category that ends with sheetRow 9 is padded over
      // rows 9..76, while an empty category at row 3 gets no padding.
      for (int c = 1; c <= count; ++c) {
        v.currentCategory() = c;
        v.LoadCategoryRows();
        progress.Call([&](CProgressDlg& p) { p.SetProgressPos(c); });
        const int rows = v.rowsInCategory();
        for (int i = 1; i <= rows; ++i) {
          v.currentRow() = i;
          v.LoadRowBuffer();
          WriteLinePair(s, v.RowBuffer());
        }
        while ((s.sheetRow - 2) % 74 != 1) WriteFillerRow(s);
      }
      progress.Close();
      s.SaveAndQuit(path, false, true);  // the dialog has asked about a file there
    }
  } catch (const COleDispatchException& e) {
    written = false;
    progress.Close();
    s.Abandon();
    if (!e.m_strDescription.empty()) MessageBox(e.m_strDescription, Buttons::kOk);
  }
  // The restore runs on success and on failure alike. Cursor slot 1 is restored before the
  // category rows are reloaded and again before the row buffer is reloaded, so each load starts
  // from the saved position.
  if (waiting) v.EndWaitCursor();
  v.RestoreCursor1();
  v.LoadCategoryRows();
  v.RestoreCursor1();
  v.LoadRowBuffer();
  v.SetFieldGeometry();
  v.RedrawRows();
  v.SetFieldCaret();
  v.ShowCaret();
  return written;
}

}  // namespace dov
