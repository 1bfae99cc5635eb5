/*
 * Writes the breakdown workbook through an ExcelSession. The estimate is read through CDovView:
 * LoadItem makes an item current and loads its rows, and LineOfRow turns one row buffer into a
 * BreakdownLine with MakeBreakdownLine. WriteLine and WriteEmptyLine then put that line in one or
 * two sheet rows and advance ExcelSession::sheetRow. Every writer relies on sheetRow.
 * WriteBreakdownWorkbook and WriteCoverSheet set it before their loops, and the loops in between
 * depend on it. ExportBreakdown wraps the whole run in one automation session and turns a
 * COleDispatchException into a message and a false result.
 */
#include "output/excel/breakdown_export.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

namespace {

// Column index c (0-7) selects the letter here, the width in kWidths and the title in kTitlesUtf8,
// so the three arrays must keep the same order.
constexpr char kColumns[] = "ABCDEFGH";
constexpr double kWidths[8] = {6, 28, 28, 10, 4, 12, 12, 25};

// UTF-8 titles, each passed through Cp before it is written.
const char* const kTitlesUtf8[8] = {"項目",  "品       名", "規          格", "数 量 ",
                                    "単位", "単  価",      "金     額",      "備          考"};

// The title row of the breakdown table (sheet row 1, or 16 on the cover sheet).
void WriteTitleRow(ExcelSession& s, int row) {
  // Each header cell also sets its column's width from kWidths and uses row height 25.
  for (int c = 0; c < 8; ++c) s.HeaderCell(kColumns[c], row, Cp(kTitlesUtf8[c]), kWidths[c], 25);
}

// The framed boxes of a two-row line at sheet row r, one per column; the number
// columns 数量, 単価 and 金額 get the given formats.
void FramePair(ExcelSession& s, int r, const char* quantity, const char* price, const char* amount) {
  // Each column is framed over the pair r..r+1, so a pair reads as a single box. Column A also
  // sets the row height to 13, and columns A and E are centred.
  for (int c = 0; c < 8; ++c) {
    const char col = kColumns[c];
    CellStyle st{.frame = true};
    if (col == 'A') st.rowHeight = 13;
    if (col == 'A' || col == 'E') st.centred = true;
    if (col == 'D') st.numberFormat = quantity;
    if (col == 'F') st.numberFormat = price;
    if (col == 'G') st.numberFormat = amount;
    s.FrameRange(col, r, col, r + 1, st);
  }
}

// One line at the running sheet row in the chosen layout; the row advances.
void WriteLine(ExcelSession& s, const BreakdownLine& line, bool twoLine) {
  const int r = s.sheetRow;
  const double quantity = ReadNumber(line.quantity), price = ReadNumber(line.unitPrice),
               amount = ReadNumber(line.amount);
  // Single-line layout: one framed row of height 25 with the values in it. Only the amount gets
  // the "#,###" format.
  if (!twoLine) {
    s.TextCell('A', r, line.code, {.rowHeight = 25, .frame = true, .centred = true});
    s.TextCell('B', r, line.name, {.fontSize = 10, .frame = true});
    s.TextCell('C', r, line.spec, {.fontSize = 10, .frame = true});
    s.NumberCell('D', r, quantity, {.frame = true});
    s.TextCell('E', r, line.unit, {.frame = true, .centred = true});
    s.NumberCell('F', r, price, {.frame = true});
    s.NumberCell('G', r, amount, {.frame = true, .numberFormat = "#,###"});
    s.TextCell('H', r, line.remark, {.fontSize = 9, .frame = true});
    s.sheetRow += 1;
    return;
  }
  // Two-line layout: FormatByValue picks each number column's format from its value, and the frame
  // is drawn before any text.
  FramePair(s, r, FormatByValue(quantity), FormatByValue(price), FormatByValue(amount));
  // Values go into the lower row of the pair, so the upper row stays empty inside the frame.
  const int v = r + 1;
  s.TextCell('A', v, line.code, {.rowHeight = 13, .centred = true});
  s.TextCell('B', v, line.name);
  s.TextCell('C', v, line.spec);
  s.NumberCell('D', v, quantity);
  s.TextCell('E', v, line.unit, {.centred = true});
  s.NumberCell('F', v, price);
  s.NumberCell('G', v, amount);
  s.TextCell('H', v, line.remark);
  s.sheetRow += 2;
}

// An empty framed row (or pair) of an item's block.
void WriteEmptyLine(ExcelSession& s, bool twoLine) {
  const int r = s.sheetRow;
  if (!twoLine) {
    s.EmptyCell('A', r, {.rowHeight = 25, .frame = true, .centred = true});
    s.EmptyCell('B', r, {.fontSize = 9, .frame = true});
    s.EmptyCell('C', r, {.fontSize = 9, .frame = true});
    s.EmptyCell('D', r, {.frame = true, .numberFormat = "#,###"});
    s.EmptyCell('E', r, {.frame = true, .centred = true});
    s.EmptyCell('F', r, {.frame = true, .numberFormat = "#,###"});
    s.EmptyCell('G', r, {.frame = true, .numberFormat = "#,###"});
    s.EmptyCell('H', r, {.fontSize = 9, .frame = true});
    s.sheetRow += 1;
    return;
  }
  // An empty pair only needs the frames; the row height is set by FramePair's column A.
  FramePair(s, r, "#,###", "#,###", "#,###");
  s.sheetRow += 2;
}

// Makes `item` current and loads its rows; the rows it has (counts: ItemRowCounts).
// An item without rows is not loaded (that would give it a row slot): it shows as
// one blank line.
int LoadItem(CDovView& view, int item, const std::vector<int>& counts) {
  CDovDoc& doc = *view.GetDocument();
  // currentItem is set before the count check, so an item without rows still becomes current.
  doc.currentItem = item;
  // counts is indexed by item number.
  if (counts[static_cast<size_t>(item)] == 0) return 0;
  view.LoadItemRows();
  return doc.rowsInItem;
}

// Row `row` of the item LoadItem loaded with `rows` rows as a line (a row past
// them is blank).
BreakdownLine LineOfRow(CDovView& view, int row, int rows, const BreakdownOptions& o) {
  CDovDoc& doc = *view.GetDocument();
  std::string buffer;
  // Rows 1..rows are read from the document. For example, with rows = 3, row 4 gives
  // RowRecord::Blank(), and with rows = 0 every row is blank.
  if (row <= rows) {
    doc.currentRow = row;
    view.LoadRowBuffer();
    buffer = view.rowBuffer;
  } else {
    buffer = RowRecord::Blank();
  }
  return MakeBreakdownLine(std::move(buffer), o, doc.CalcMode, doc.EnzanCodeSet[Labour1], doc.EnzanCodeSet[Labour2]);
}

// The cover sheet: cover data joined to the cover form's texts in rows 1-14, the
// frame A1:H15, the title row 16 and the first rows of item 1 from row 17.
void WriteCoverSheet(ExcelSession& s, CDovView& view, const BreakdownOptions& o, const std::vector<int>& counts) {
  CDovDoc& doc = *view.GetDocument();
  const std::string& form = doc.coverFormImage;
  auto data = [&](int k) -> const std::string& { return doc.CoverData[static_cast<size_t>(k)]; };
  // Called before row 7 reads doc.grandTotalText.
  view.FormatTotalWithCommas();

  // Row 2 gets height 45; all other cover rows get 25.
  auto cell = [&](char col, int row, const std::string& text, int size, double width, bool centred = false) {
    s.TextCell(col, row, text,
               {.columnWidth = width, .rowHeight = row == 2 ? 45.0 : 25.0, .fontSize = size, .centred = centred});
  };
  // An empty date part becomes four spaces, so the form's text around it keeps its width.
  auto dateOr4 = [&](int k) { return data(k).empty() ? std::string(4, ' ') : data(k); };
  const std::string blank = " ";

  // Each Chars(form, offset, length) call takes a fixed slice of the cover form image.
  cell('D', 2, Chars(form, 0, 12), 25, 14, true);
  cell('H', 1, Chars(form, 708, 8) + blank + data(kCoverEstimateNo), 10, 6, true);
  cell('H', 2,
       Chars(form, 682, 4) + dateOr4(kCoverSentYear) + Chars(form, 687, 2) + dateOr4(kCoverSentMonth) +
           Chars(form, 690, 2) + dateOr4(kCoverSentDay) + Chars(form, 693, 2),
       10, 6, true);
  cell('B', 4, TrimRight(data(kCoverRecipient) + blank + Chars(form, 50, 6)), 18, 1);
  cell('B', 5, TrimRight(Chars(form, 25, 12)) + blank + data(kCoverName1) + data(kCoverName2), 13, 4);
  cell('B', 7, TrimRight(TrimRight(Chars(form, 69, 12)) + TrimLeft(doc.grandTotalText) + "-"), 22, 6);
  // Six form lines in G4..G9, 53 bytes apart in the form; the second one gets size 18.
  static constexpr size_t kNameAt[6] = {113, 166, 219, 272, 325, 378};
  static constexpr int kNameSize[6] = {14, 18, 14, 14, 14, 14};
  for (int k = 0; k < 6; ++k) cell('G', 4 + k, TrimRight(Chars(form, kNameAt[k], 40)), kNameSize[k], 1);
  cell('G', 10, Chars(form, 94, 6) + data(kCoverPerson), 14, 1);
  cell('F', 10, TrimRight(Chars(form, 556, 50)), 10, 1);
  cell('F', 11, TrimRight(Chars(form, 619, 50)), 10, 1);
  // Condition rows B9..B13 each join a 12-byte form label to the matching cover data entry.
  static constexpr size_t kCondAt[5] = {431, 456, 481, 506, 531};
  static constexpr int kCondData[5] = {kCoverPlace, kCoverValidity, kCoverPayment, kCoverDelivery, kCoverHandover};
  for (int k = 0; k < 5; ++k) cell('B', 9 + k, TrimRight(Chars(form, kCondAt[k], 12) + blank + data(kCondData[k])), 10, 1);
  cell('B', 14, TrimRight(data(kCoverRemarks)), 10, 1);

  s.FrameRange('A', 1, 'H', 15, {.frame = true});
  WriteTitleRow(s, 16);

  // Item 1 fills the first CoverTableLimit lines from row 17. For example, in landscape (limit 7)
  // an item with 3 rows gives 3 data lines and 4 blank lines.
  const int rows = LoadItem(view, 1, counts);
  s.sheetRow = 17;
  for (int n = 1; n <= o.CoverTableLimit(); ++n) WriteLine(s, LineOfRow(view, n, rows, o), o.twoLineSpacing);
}

}  // namespace

void BlankUnitPricesOfOne(std::string& row) {
  // Fit runs first so that fields 7 and 9 can be read.
  RowRecord::Fit(row);
  if (RowRecord::Number(row, 7) == 1.0 && RowRecord::Number(row, 9) == 1.0) {
    RowRecord::BlankField(row, 13);
    RowRecord::BlankField(row, 15);
  }
}

BreakdownLine MakeBreakdownLine(std::string row, const BreakdownOptions& o, int calcMode, int labour1Code,
                                int labour2Code) {
  // row is taken by value, so these edits never reach the caller's buffer.
  RowRecord::Fit(row);
  if (!o.labourAsPersons) {
    // The row class is the integer in bytes 294-297; atoi reads text without digits as 0.
    const int rowClass = std::atoi(Chars(row, 294, 4).c_str());
    if (rowClass == labour1Code || rowClass == labour2Code) {
      RowRecord::SetRaw(row, 9, "       1");
      RowRecord::BlankField(row, 13);
      RowRecord::SetText(row, 11, Cp("式"));
    }
  }
  // A labour row rewritten above now has 1 in field 9. So when its field 7 also reads 1, field 15
  // is blanked as well.
  BlankUnitPricesOfOne(row);
  BreakdownLine line;
  line.code = Chars(row, 8, 4);
  line.name = TrimRight(Chars(row, 16, 30));
  line.spec = TrimRight(Chars(row, 46, 30));
  line.quantity = Chars(row, 92, 8);
  line.unit = Chars(row, 108, 4);
  line.amount = Chars(row, 152, 12);
  // calcMode 1 takes the unit price from bytes 132-141; any other mode takes bytes 112-121.
  line.unitPrice = TrimRight(calcMode == 1 ? Chars(row, 132, 10) : Chars(row, 112, 10));
  // A row with no unit price shows its amount in the unit-price column.
  if (line.unitPrice.empty()) line.unitPrice = line.amount;
  // remark1 selects the first remark (bytes 176-205); otherwise the second (206-235) is used.
  line.remark = TrimRight(o.remark1 ? Chars(row, 176, 30) : Chars(row, 206, 30));
  return line;
}

void WriteBreakdownWorkbook(ExcelSession& s, CDovView& view, const BreakdownOptions& o, ProgressHandle& progress) {
  CDovDoc& doc = *view.GetDocument();
  const int limit = o.CoverTableLimit();
  const std::vector<int> counts = ItemRowCounts(doc);
  // Row count of item 1. It decides both the cover-only return and whether item 1 still needs
  // lines in the breakdown sheet.
  const int firstItemRows = counts[1];
  if (o.withCover) {
    s.AddSheet(Cp("表紙"));
    s.BeginPageSetup(o.PageOrientation());
    s.page.put_CenterFooter(Cp("&P ページ"));
    WriteCoverSheet(s, view, o, counts);
    // The cover holds the whole estimate: no breakdown sheet.
    if (doc.itemCount <= 1 && firstItemRows <= limit) return;
  }
  s.AddSheet(Cp("内訳書"));
  s.BeginPageSetup(o.PageOrientation());
  // The progress window is shown only after the cover-only return, so a cover-only export never
  // opens it.
  progress = ShowProgressWindow();
  // When a cover sheet comes first, pages are numbered one past the sheet's own page number.
  s.page.put_CenterFooter(Cp(o.withCover ? "&P+1 ページ" : "&P ページ"));
  // Repeats sheet row 1 (the title row) on every printed page.
  s.page.put_PrintTitleRows("$1:$1");
  s.page.put_CenterHeader(Cp("&20内　訳　書"));
  // Margins are in points.
  s.page.put_TopMargin(80);
  s.page.put_BottomMargin(48);
  s.page.put_LeftMargin(60);
  s.page.put_RightMargin(48);

  WriteTitleRow(s, 1);
  s.sheetRow = 2;
  // Item 1 is skipped only when it fitted entirely on the cover.
  const int firstItem = o.withCover && firstItemRows <= limit ? 2 : 1;
  progress.Call([&](CProgressDlg& p) { p.SetProgressRange(doc.itemCount); });
  for (int k = firstItem; k <= doc.itemCount; ++k) {
    const int rows = LoadItem(view, k, counts);
    // When item 1 overflowed the cover, it continues from row limit + 1.
    const int firstRow = o.withCover && k == 1 ? limit + 1 : 1;
    progress.Call([&](CProgressDlg& p) { p.SetProgressPos(k); });
    // max(rows, 1) gives an item without rows one blank line. Empty lines then pad the block until
    // (sheetRow - 1) % PageBlockRows() == 1. For example, in landscape (36) an item ending at
    // sheetRow 5 is padded to 38, so the next item starts a page. sheetRow only takes values ≡ 2
    // mod PageBlockRows(), which is even, so the padding also ends in two-line steps.
    for (int n = firstRow; n <= std::max(rows, 1); ++n) WriteLine(s, LineOfRow(view, n, rows, o), o.twoLineSpacing);
    while ((s.sheetRow - 1) % o.PageBlockRows() != 1) WriteEmptyLine(s, o.twoLineSpacing);
  }
  progress.Close();
}

bool ExportBreakdown(CDovView& view, const BreakdownOptions& o, const std::string& path) {
  ExcelSession s;
  ProgressHandle progress;
  try {
    // When Connect fails, nothing is written and the result stays true.
    if (s.Connect()) {
      s.OpenWorkbook();
      WriteBreakdownWorkbook(s, view, o, progress);
      s.SaveAndQuit(path, true, true);  // the export's dialog has asked about a file there
    }
  } catch (const COleDispatchException& e) {
    // Closing the progress window here covers a failure raised while it is open.
    progress.Close();
    s.Abandon();
    // A refusal with an empty description, such as declining to replace a file in SaveAs, ends
    // silently.
    if (!e.m_strDescription.empty()) MessageBox(e.m_strDescription, Buttons::kOk);
    return false;
  }
  return true;
}

}  // namespace dov
