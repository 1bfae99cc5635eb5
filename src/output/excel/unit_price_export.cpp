/*
 * Builds the 代価表 sheet of composite unit-price tables. BeginUnitPriceSheet adds the sheet, its
 * page set-up and a one-row header. WriteUnitPriceSheet then walks every item and row of the
 * view's document, has the view recompute each row, and writes that row's table through
 * WriteTable. A row gets no table when its key was seen before or when it has no flag or factor.
 * The walk moves the document's current item and row and the view's row buffer, and it needs the
 * session's workbook already open.
 */
#include "output/excel/unit_price_export.h"

#include <cstdlib>
#include <unordered_set>

#include "calc/composite.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "output/print/composite_sheet.h"
#include "platform/message.h"
#include "platform/number.h"

namespace dov {

namespace {

// Reads the one-character flag at offset at. Trailing spaces are dropped, so a blank reads as 0,
// which is also what atoi gives for any non-digit.
int FlagOf(const std::string& row, size_t at) {
  std::string text = Chars(row, at, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return std::atoi(text.c_str());
}

// One table line: texts B, C, E, H and numbers D, F, G.
struct TableLine {
  // b and c are name and spec for B and C. d is the quantity in D, e the unit in E, f and g the
  // price and amount in F and G, and h the remark in H.
  std::string b, c;
  double d = 0;
  std::string e;
  double f = 0, g = 0;
  std::string h;
};

// Writes one framed line of height 25 at sheetRow and advances sheetRow by one. D alone gets the
// format "#,##0.####".
void WriteTableLine(ExcelSession& s, const TableLine& l) {
  const int r = s.sheetRow;
  s.TextCell('A', r, std::string(), {.rowHeight = 25, .frame = true});
  s.TextCell('B', r, l.b, {.frame = true});
  s.TextCell('C', r, l.c, {.frame = true});
  s.NumberCell('D', r, l.d, {.frame = true}, "#,##0.####");
  s.TextCell('E', r, l.e, {.frame = true, .centred = true});
  s.NumberCell('F', r, l.f, {.frame = true});
  s.NumberCell('G', r, l.g, {.frame = true});
  s.TextCell('H', r, l.h, {.frame = true});
  s.sheetRow += 1;
}

// An empty line of the table's shape, used to pad the sheet's last page.
void WriteFillerLine(ExcelSession& s) {
  const int r = s.sheetRow;
  s.EmptyCell('A', r, {.rowHeight = 25, .frame = true});
  s.EmptyCell('B', r, {.frame = true});
  s.EmptyCell('C', r, {.frame = true});
  s.EmptyCell('D', r, {.frame = true, .numberFormat = "#,###"});
  s.EmptyCell('E', r, {.frame = true, .centred = true});
  s.EmptyCell('F', r, {.frame = true, .numberFormat = "#,###"});
  s.EmptyCell('G', r, {.frame = true, .numberFormat = "#,###"});
  s.EmptyCell('H', r, {.frame = true});
  s.sheetRow += 1;
}

// The table of the row in the view's row buffer: the lines of its composite
// sheet that the exports write, as numbers where the sheet has numbers.
void WriteTable(ExcelSession& s, const CDovDoc& doc, const std::string& row, const std::vector<std::string>& labour) {
  // CompositeRounding picks TableAmount's format. CalcMode 1 is passed on to ExportsSheetLine to
  // decide which lines are written.
  const int rounding = doc.CompositeRounding;
  const bool composite = doc.CalcMode == 1;
  for (const SheetLine& l : CompositeSheetLines(row, labour, rounding)) {
    if (!ExportsSheetLine(l.kind, row, composite)) continue;
    const double amount = ReadNumber(l.amount);
    switch (l.kind) {
      case SheetLine::kHeader:
        // A header line keeps name, spec and remark. Its quantity and prices are written as the
        // number 0.
        WriteTableLine(s, {l.name, l.spec, 0, {}, 0, 0, l.remark});
        break;
      case SheetLine::kMaterial:
        WriteTableLine(s, {l.name, l.spec, ReadNumber(l.quantity), l.unit, ReadNumber(l.price), amount, l.remark});
        break;
      case SheetLine::kLabour:
        WriteTableLine(s, {l.name, l.spec, ReadNumber(l.quantity), TrimRight(l.unit), ReadNumber(l.price), amount,
                           l.remark});
        break;
      case SheetLine::kTotal:
        // A total line keeps only its name and amount.
        WriteTableLine(s, {l.name, {}, 0, {}, 0, amount, {}});
        break;
      case SheetLine::kComposite:
        // The composite unit price the calculation wrote into the row (field 15).
        WriteTableLine(s, {l.name, {}, 0, {}, 0, TableAmount(ReadNumber(Chars(row, 132, 10)), rounding), {}});
        WriteTableLine(s, {});  // the closing blank line
        break;
      default:
        // Any other kind is written with quantity 1 and price 0.
        WriteTableLine(s, {l.name, l.spec, 1, TrimRight(l.unit), 0, amount, {}});
        break;
    }
  }
}

}  // namespace

// Example: 1234.6 becomes "        1235" and reads back as 1235. Under rounding 3 it becomes "
// 1234.60" and reads back as 1234.6. The cut only acts on texts wider than the field.
double TableAmount(double value, int compositeRounding) {
  if (value == 0) return 0;
  const std::string text =
      compositeRounding == 3 ? Format("%13.2f", value).substr(0, 13) : Format("%12.f", value).substr(0, 12);
  return ReadNumber(text);
}

// Row 1 holds the header and is repeated on every printed page.
void BeginUnitPriceSheet(ExcelSession& s) {
  s.AddSheet(Cp("代価表"));
  s.BeginPageSetup(1);
  s.page.put_PrintTitleRows("$1:$1");
  s.page.put_CenterHeader(Cp("&20単　価　表"));
  s.page.put_CenterFooter(Cp("&P ページ"));
  s.page.put_TopMargin(80);
  s.page.put_BottomMargin(60);
  s.page.put_LeftMargin(60);
  s.page.put_RightMargin(48);
  static const char* const kTitles[8] = {"項目", "品         名", "規          格", "数 量 ",
                                         "単位", "単  価",        "金     額",      "備          考"};
  static constexpr double kWidths[8] = {6, 30, 30, 10, 4, 15, 15, 30};
  for (int c = 0; c < 8; ++c) s.HeaderCell(static_cast<char>('A' + c), 1, Cp(kTitles[c]), kWidths[c], 25);
}

// keys gets one entry for every row visited in items that have rows, duplicates included. Only the
// first row of each key may write a table. At the end the sheet is padded until (sheetRow - 1) %
// 50 == 1, e.g. sheetRow 40 is padded over rows 40..51.
void WriteUnitPriceSheet(ExcelSession& s, CDovView& view, std::vector<std::string>& keys, ProgressHandle& progress) {
  CDovDoc& doc = *view.GetDocument();
  std::vector<std::string> labour;
  // The labour lines are copied once and shared by every table.
  for (int i = 0; i < doc.labourCount; ++i) labour.push_back(doc.labourLines[i]);
  keys.clear();
  std::unordered_set<std::string> seen;
  progress.Call([&](CProgressDlg& p) { p.SetProgressRange(doc.itemCount); });
  // Indexed by item number from 1, so counts needs itemCount + 1 entries.
  const std::vector<int> counts = ItemRowCounts(doc);
  for (int item = 1; item <= doc.itemCount; ++item) {
    progress.Call([&](CProgressDlg& p) { p.SetProgressPos(item); });
    if (counts[static_cast<size_t>(item)] == 0) continue;  // its blank row has no table
    doc.currentItem = item;
    view.LoadItemRows();
    const int rows = doc.rowsInItem;
    for (int r = 1; r <= rows; ++r) {
      doc.currentRow = r;
      // Load, recompute, store, sync and reload, in that order, so the buffer read below holds the
      // recomputed figures.
      view.LoadRowBuffer();
      view.RecalcComposite();
      view.StoreRowBuffer();
      view.SyncDetailFields();
      view.LoadRowBuffer();
      // The row's recalculation may have opened its detail and moved the cursor.
      doc.currentItem = item;
      doc.currentRow = r;
      const std::string row = view.rowBuffer;
      // Two flags and three factors. A row is tabled only when one of them is non-zero, and the
      // factors count only in calculation mode 1.
      const int always = FlagOf(row, 1242);
      const int sum = FlagOf(row, 1243);
      double factor[3] = {ReadNumber(Chars(row, 236, 6)), ReadNumber(Chars(row, 242, 6)), ReadNumber(Chars(row, 1236, 6))};
      std::string key = CompositeKeyOf(row);
      // insert's second member is false for a key already seen. The key is still pushed, so keys
      // stays aligned with the visited rows.
      const bool duplicate = !seen.insert(key).second;
      keys.push_back(std::move(key));
      if (duplicate) continue;
      if (doc.CalcMode != 1) factor[0] = factor[1] = factor[2] = 0;
      if (always != 0 || sum != 0 || factor[0] != 0 || factor[1] != 0 || factor[2] != 0) WriteTable(s, doc, row, labour);
    }
  }
  while ((s.sheetRow - 1) % 50 != 1) WriteFillerLine(s);
}

}  // namespace dov
