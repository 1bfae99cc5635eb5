// The two text exports of the estimate grid: the breakdown (テキストファイル出力)
// and the unit-price tables (単価表テキストファイル出力). Both write CP932 lines of
// TAB-separated columns ended by CR LF, built whole and saved atomically.
#include <algorithm>

#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "output/print/composite_sheet.h"
#include "output/print/print_dialogs.h"
#include "output/print/print_messages.h"
#include "platform/archive.h"
#include "platform/doctemplate.h"
#include "platform/framework_messages.h"
#include "platform/paths.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

namespace {

std::string TrimRight(std::string_view s) {
  const size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}
bool AllBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }
std::string F(std::string_view row, int field) { return std::string(RowRecord::Get(row, field)); }

std::string Join(std::initializer_list<std::string> columns) {
  std::string line;
  bool first = true;
  for (const std::string& c : columns) {
    if (!first) line += '\t';
    line += c;
    first = false;
  }
  return line;
}

// A worked calculation of the full-content line: factor x [(1+ソノタ1)x] quantity = result.
std::string FactorCalculation(std::string_view row, int factorField) {
  const double factor = RowRecord::Number(row, factorField);
  if (factor == 0) return {};
  const double other = RowRecord::Number(row, 29), takeOff = RowRecord::Number(row, 7);
  std::string t = F(row, factorField) + "x";
  if (other != 0) t += "(1+" + F(row, 29) + ")x";
  t += F(row, 7) + "=";
  return t + Format("%10.6f", factor * (1 + other) * takeOff);
}

std::string Cut10(double value) { return Format("%12.1f", value).substr(0, 10); }

std::string AccessoryCalculation(std::string_view row) {
  const double rate = RowRecord::Number(row, 23);
  if (rate == 0) return {};
  const double result = RowRecord::Number(row, 9) * RowRecord::Number(row, 13) * rate;
  return F(row, 23) + "x" + F(row, 9) + "x" + F(row, 13) + "=" + Cut10(result);
}

std::string MiscCalculation(std::string_view row) {
  const double misc = RowRecord::Number(row, 28);
  if (misc == 0) return {};
  const double accessory = RowRecord::Number(row, 23);
  std::string t = F(row, 28) + "x";
  if (accessory != 0) t += "(1+" + F(row, 23) + ")x";
  const double result = RowRecord::Number(row, 13) * RowRecord::Number(row, 9) * (1 + accessory) * misc;
  return t + F(row, 13) + "x" + F(row, 9) + "=" + Cut10(result);
}

}  // namespace

// The breakdown's ordinary line of a row (already adjusted).
std::string BreakdownTextLine(std::string_view row, bool compositeMode, bool remarks1) {
  const std::string quantity = TrimRight(RowRecord::Get(row, 9));
  const std::string amount = F(row, 17);
  std::string price = F(row, compositeMode ? 15 : 13);
  if (AllBlank(price) && ReadInt(quantity) == 1) price = amount;
  return Join({F(row, 3), TrimRight(RowRecord::Get(row, 5)), TrimRight(RowRecord::Get(row, 6)), quantity,
               F(row, 11) + F(row, 12), price, amount, TrimRight(RowRecord::Get(row, remarks1 ? 19 : 20))});
}

// The full-content form's title line and its line of a row.
std::string FullContentTitle() {
  auto t = [](int f) { return ColumnTitleTemplate::ScreenTitle(f); };
  return Join({t(3), t(5), t(6), t(7), t(9), t(11) + t(12), t(13), t(17), t(19), t(20), t(21), t(22), t(23), t(27),
               t(28), Cp("ｿﾉ他"), t(31), Cp("歩掛１ｘその他ｘ拾い数量"), Cp("歩掛２ｘその他ｘ拾い数量"),
               Cp("付　属　品　計"), Cp("雑　材　料　計")});
}

std::string FullContentLine(std::string_view row) {
  const bool flagged = ReadInt(TrimRight(RowRecord::Get(row, 99))) == 1 || ReadInt(TrimRight(RowRecord::Get(row, 100))) == 1;
  std::string line;
  for (const std::string& c :
       {F(row, 3), F(row, 5), F(row, 6), F(row, 7), F(row, 9), F(row, 11) + F(row, 12), F(row, 13), F(row, 17),
        F(row, 19), F(row, 20), F(row, 21), F(row, 22), F(row, 23), flagged ? std::string("  1.0") : F(row, 27),
        F(row, 28), F(row, 29), F(row, 31), FactorCalculation(row, 21), FactorCalculation(row, 22),
        AccessoryCalculation(row), MiscCalculation(row)})
    line += c + "\t";
  return line;
}

// The title line of the unit-price table export.
std::string PriceTableTitle() {
  auto cut = [](int f, int width) {
    return ColumnTitleTemplate::Cut(ColumnTitleTemplate::PrintLine, FieldTable[f].offset, width);
  };
  return Join({std::string(), TrimRight(cut(5, 30)), TrimRight(cut(6, 30)), cut(7, 8), cut(11, 4), cut(13, 10),
               cut(17, 12), cut(19, 30)});
}

// The lines of one unit-price table for the export, each with its line end.
std::string PriceTableText(std::string_view row, const std::vector<std::string>& labourLines, int rounding,
                           bool compositeMode, bool twoLines) {
  std::string out;
  auto end = [&](bool doubled) { out += doubled && twoLines ? "\r\n\r\n" : "\r\n"; };
  for (const SheetLine& l : CompositeSheetLines(row, labourLines, rounding)) {
    using K = SheetLine;
    if (!ExportsSheetLine(l.kind, row, compositeMode)) continue;
    const std::string e;
    switch (l.kind) {
      case K::kHeader:
        out += Join({e, l.name, l.spec, e, e, e, e, l.remark});
        break;
      case K::kMaterial:
      case K::kLabour:
        out += Join({e, l.name, l.spec, l.quantity, l.unit.substr(0, l.kind == K::kLabour ? 2 : l.unit.size()), l.price,
                     l.amount, l.remark});
        break;
      case K::kTotal:
      case K::kComposite:
        out += Join({e, l.name, e, e, e, e, l.amount, e}) + "\t";
        break;
      default:
        out += Join({e, l.name, l.spec, l.quantity, l.unit.substr(0, 2), e, l.amount, e}) + "\t";
        break;
    }
    end(l.kind != K::kComposite);
  }
  if (ExportsSheetLine(SheetLine::kComposite, row, compositeMode)) end(false);  // the separator line
  return out;
}

namespace {

// The wait cursor up, the grid's edits stored and the estimate recalculated when
// marked, and settled: the rows as the export reads them.
void BeginExport(CDovView& v) {
  if (v.Host()) v.Host()->BeginWaitCursor();
  v.StoreRowBuffer();
  v.StoreItemRows();
  RecalcForOutput(v, false);
}

// Writes the export; false after the message when the path cannot take it.
bool SaveExport(const std::string& path, const std::string& text) {
  if (WriteFileAtomic(path, text)) return true;
  MessageBox(afxmsg::FileFailure(msg::kCannotCreateFile, path, LastFileError()), Buttons::kOk);
  return false;
}

// Each row of each item with rows, loaded into the row buffer, in order.
template <class Write>
void EachItemRow(CDovView& v, CDovDoc& d, Write&& write) {
  const std::vector<int> counts = ItemRowCounts(d);
  for (int item = 1; item <= d.itemCount; ++item) {
    if (counts[static_cast<size_t>(item)] == 0) continue;
    d.currentItem = item;
    v.LoadItemRows();
    for (int r = 1; r <= d.rowsInItem; ++r) {
      d.currentRow = r;
      v.LoadRowBuffer();
      v.rowBuffer.resize(CDovView::kRowLength, ' ');
      if (RowRecord::ItemNo(v.rowBuffer) != item) continue;  // the blank row of an empty item
      write();
    }
  }
}

// The grid back where it stood before the export (the caller shows the caret).
void EndExport(CDovView& v) {
  if (v.Host()) v.Host()->EndWaitCursor();
  // Reloading the item puts its cursor on row 1: the cursor is put back after it.
  v.RestoreCursor1();
  v.LoadItemRows();
  v.RestoreCursor1();
  v.LoadRowBuffer();
  v.RedrawRows();
  v.SetFieldGeometry();
  v.SetFieldCaret();
}

// The export written, then the grid back where it stood before it; false when
// the file could not be written.
bool FinishExport(CDovView& v, const std::string& path, const std::string& text) {
  const bool written = SaveExport(path, text);
  EndExport(v);
  return written;
}

}  // namespace

// ---------------------------------------------------------------- breakdown text

void CDovView::OnTextFileOut() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  CTextDialog dlg(d->GetPathName());
  // Written while the dialog is up: a file that cannot be written leaves it open.
  dlg.write = [&] {
    HideCaret();
    SaveCursor1();
    const bool written = WriteBreakdownText(dlg);
    ShowCaret();
    return written;
  };
  dlg.DoModal();
}

bool CDovView::WriteBreakdownText(const CTextDialog& dlg) {
  CDovDoc* d = GetDocument();
  BeginExport(*this);
  const std::string lineEnd = dlg.doubleSpacing ? "\r\n\r\n" : "\r\n";
  std::string out;
  if (!dlg.fullContent) {
    EachItemRow(*this, *d, [&] {
      if (!dlg.labourAsPersons) ShowLabourAsOneLot(rowBuffer, *d);
      BlankUnitPricesOfOne();
      out += BreakdownTextLine(rowBuffer, d->CalcMode == 1, dlg.remarks1 != 0) + lineEnd;
    });
  } else if (d->CalcMode == 1) {
    // Refused before anything is written: a file of that name keeps what it holds.
    MessageBox(msg::kFullContentInComposite.Text(), Buttons::kOk);
    EndExport(*this);
    return true;
  } else {
    if (d->MarumeDigits != 0) MessageBox(msg::kSetMarumeZero.Text(), Buttons::kOk);
    out += FullContentTitle() + lineEnd;
    EachItemRow(*this, *d, [&] { out += FullContentLine(rowBuffer) + lineEnd; });
  }
  return FinishExport(*this, dlg.path, out);
}

// ---------------------------------------------------------------- unit-price tables

void CDovView::OnDaikaTextOut() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  CDaikaTextDialog dlg(d->GetPathName());
  dlg.write = [&] {
    HideCaret();
    SaveCursor1();
    const bool written = WritePriceTableText(dlg);
    ShowCaret();
    return written;
  };
  dlg.DoModal();
  ShowCaret();
}

bool CDovView::WritePriceTableText(const CDaikaTextDialog& dlg) {
  CDovDoc* d = GetDocument();
  BeginExport(*this);
  std::string out = PriceTableTitle() + (dlg.twoLines ? "\r\n\r\n" : "\r\n");
  std::vector<std::string> labour;
  for (int i = 0; i < d->labourCount && i < d->labourLines.Capacity(); ++i) labour.push_back(d->labourLines[i]);
  const bool compositeMode = d->CalcMode == 1;
  CompositeKeyList.clear();
  EachItemRow(*this, *d, [&] {
    RecalcComposite();
    StoreRowBuffer();
    {
      // The detail's round trip uses cursor slot 1, which holds where the export began.
      CursorSlotKeeper keep(*this, 1);
      SyncDetailFields();
    }
    LoadRowBuffer();
    if (!SelectForSheet(!compositeMode)) return;
    out += PriceTableText(rowBuffer, labour, d->CompositeRounding, compositeMode, dlg.twoLines != 0);
  });
  return FinishExport(*this, dlg.path, out);
}

}  // namespace dov
