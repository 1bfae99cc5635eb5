// The estimate grid's print steps and the page routines of its printed reports:
// breakdown (landscape and A4 portrait), summary sheet, unit-price tables with their
// composite sheets, header, footer and cover sheet. Every page routine walks the
// estimate from item 1 and draws only the page asked for, so pages may be drawn in
// any order and more than once (the preview does).
#include <algorithm>
#include <cmath>

#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "output/print/composite_sheet.h"
#include "output/print/print_dialogs.h"
#include "output/print/print_messages.h"
#include "output/print/print_selection.h"
#include "platform/common_dialogs.h"
#include "platform/cp932.h"
#include "platform/print.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/reset.h"

namespace dov {

// The grids share printGlobals, so a 備考2 choice made in one grid's print dialog carries into the
// next print of any grid until MapPrintCommands clears it.
PrintGlobals printGlobals;

std::vector<int> ItemRowCounts(const CDovDoc& d) {
  // Entry i counts the stored rows of item i, and entry 0 stays unused. Only the first rowCount
  // slots, capped at kSlots, are read. Slots naming an item outside 1..itemCount are not counted,
  // and a negative itemCount gives a one-entry vector.
  std::vector<int> counts(static_cast<size_t>(std::max(d.itemCount, 0)) + 1, 0);
  for (int s = 0; s < d.rowCount && s < CDovDoc::kSlots; ++s) {
    const int item = d.SlotItems[static_cast<size_t>(s)];
    if (item >= 1 && item <= d.itemCount) ++counts[static_cast<size_t>(item)];
  }
  return counts;
}

bool RecalcItemsWithRows(CDovView& v) {
  CDovDoc* d = v.GetDocument();
  if (!d) return false;
  const std::vector<int> counts = ItemRowCounts(*d);
  bool every = true;
  // Items are loaded, recalculated and stored back one by one from the last to the first, which
  // leaves currentItem on the lowest item done. An item with no rows is skipped and makes the
  // result false.
  for (int item = d->itemCount; item >= 1; --item) {
    if (counts[static_cast<size_t>(item)] == 0) {
      every = false;
      continue;
    }
    d->currentItem = item;
    v.LoadItemRows();
    // currentRow is set before LoadRowBuffer, because the row buffer is loaded from that row.
    d->currentRow = 1;
    v.LoadRowBuffer();
    v.RecalcItem();
    v.StoreItemRows();
  }
  return every;
}

void RecalcForOutput(CDovView& v, bool always) {
  CDovDoc* d = v.GetDocument();
  // Without always, this runs only when recalcNeeded is exactly 1.
  if (!d || (!always && d->recalcNeeded != 1)) return;
  Recalculator* calc = v.Calc();
  const int said = calc ? calc->MessagesShown() : 0;
  // Every item recalculated from the last to the first without a word or a
  // question computed what a settle computes: there is nothing left to settle.
  if (RecalcItemsWithRows(v) && calc && calc->MessagesShown() == said) d->MarkSettled();
  // Settle runs and the flag is cleared whether or not MarkSettled was reached.
  d->Settle();
  d->recalcNeeded = 0;
}

void ShowLabourAsOneLot(std::string& row, const CDovDoc& d) {
  // Only rows whose field 33 class is in Labour1 or Labour2 of the document's EnzanCodeSet are
  // changed, and only in the string passed.
  const int cls = RowRecord::Int(row, 33);
  if (!d.EnzanCodeSet.Is(Labour1, cls) && !d.EnzanCodeSet.Is(Labour2, cls)) return;
  RowRecord::BlankField(row, 9);
  const FieldSlice q = RowRecord::Slice(9);
  // The '1' goes in the last byte of field 9, so it reads right-aligned in the blanked field.
  row[static_cast<size_t>(q.offset + q.width - 1)] = '1';
  RowRecord::BlankField(row, 13);
  // Exactly two bytes are replaced, the width of the double-byte 式 that Cp gives.
  row.replace(static_cast<size_t>(RowRecord::Slice(11).offset), 2, Cp("式"));
}

void PrintGlobals::Reset() { printGlobals = PrintGlobals{}; }
namespace {
// Hooks PrintGlobals::Reset into the program's reset registrations, so a reset puts every choice
// kept in printGlobals back to its defaults.
const ResetRegistration kResetPrint{[] { PrintGlobals::Reset(); }};

using L = PrintLayout;

// The printable width of the page in device pixels.
int PageWidth(Dc& dc) {
  // The size divided by 25.4 and multiplied by pixels per inch gives the width in pixels. For
  // example, 297 at 600 gives 7015.
  return static_cast<int>(dc.GetDeviceCaps(DeviceCap::kHorzSize) / 25.4 * dc.GetDeviceCaps(DeviceCap::kLogPixelsX));
}

std::string TrimRight(std::string_view s) {
  // An empty or all-blank input gives an empty string in both trims.
  const size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}
std::string TrimLeft(std::string_view s) {
  const size_t start = s.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string() : std::string(s.substr(start));
}


// Ceiling division: 25 rows at 12 per page make 3 pages. Zero or fewer rows make none.
int PagesOf(int rows, int perPage) { return rows > 0 ? (rows + perPage - 1) / perPage : 0; }

std::vector<std::string> LabourLinesOf(const CDovDoc& d) {
  std::vector<std::string> lines;
  // The count is capped by both labourCount and the container's capacity. Entry n lands at index n
  // - 1, as CompositeSheetLines and the summary sheet read it.
  for (int i = 0; i < d.labourCount && i < d.labourLines.Capacity(); ++i) lines.push_back(d.labourLines[i]);
  return lines;
}

// After a job (or a job the printer dialog stopped): the screen metrics back and
// the grid where the job found it, as after an export. Another window of the
// document shares that cursor, so it shows its place again too.
void ReturnToGrid(CDovView& v) {
  // The cover and slot state go back to their starting values, and the cell metrics that
  // UsePrintFont overwrote are taken again from the host's DC before the grid is put back.
  v.printCoverPage = false;
  v.printRowSlot = 1;
  if (v.Host()) v.TakeFontMetrics(v.Host()->GetDc());
  v.PutBackAfterOutput(false);
}

}  // namespace

// ---------------------------------------------------------------- commands

void CDovView::MapPrintCommands() {
  // A new grid starts with 備考2を印刷 off for every grid.
  printGlobals.printRemark2 = 0;
  MapCommand(ID_FILE_PRINT, [this] { OnFilePrint(*this); });
  MapCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(*this); });
  MapCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(*this); });
  MapCommand(32775, [this] { OnInsatuFont(); });
  MapCommand(32808, [this] { OnTextFileOut(); });
  MapCommand(32848, [this] { OnDaikaTextOut(); });
}

void CDovView::OnInsatuFont() {
  // The dialog always opens on ＭＳ ゴシック at height -12, whatever face is saved. Only the chosen face
  // is written, and OnPreparePrinting reads it back as PrintFontFace.
  MessageBox(msg::kPrintFontAdvice.Text(), Buttons::kOk);
  FontSpec font;
  font.face = Cp("ＭＳ ゴシック");
  font.height = -12;
  if (AskFont(font)) AppProfile().WriteString("Font_Section", "Font_File", font.face);
}

// ---------------------------------------------------------------- print steps

int CDovView::CountPrintPages() {
  // The count must match the pages that the page routines draw. Each branch walks the items in the
  // same order as its routine, and every item starts a new page.
  CDovDoc* d = GetDocument();
  if (!d) return 0;
  const PrintSelection& s = printSelection;
  if (s.unitPriceTables) {
    // One page per row that gets a sheet, read from the rows as they are stored.
    CompositeKeyList.clear();
    const std::vector<int> counts = ItemRowCounts(*d);
    int pages = 0;
    for (int item = 1; item <= d->itemCount; ++item) {
      if (counts[static_cast<size_t>(item)] == 0) continue;
      d->currentItem = item;
      d->LoadItemRows();
      for (int r = 1; r <= d->rowsInItem; ++r) {
        const std::string row = RowRecord::Fitted(d->WorkingRows[r - 1]);
        if (RowRecord::ItemNo(row) != item) continue;  // the blank row of an empty item
        if (SelectsCompositeSheet(row, CompositeKeyList, false)) ++pages;
      }
    }
    return pages;
  }
  const std::vector<int> rows = ItemRowCounts(*d);
  int pages = 0;
  for (int item = 1; item <= d->itemCount; ++item) {
    const int r = rows[static_cast<size_t>(item)];
    if (s.summary) {
      pages += PagesOf(r, L::kSummaryRows);
    } else if (s.a4Portrait) {
      // On item 1 with the cover on page 1, the cover's slots are counted as extra rows.
      // BreakdownPages shifts that item's rows by the same amount.
      pages += PagesOf(r + (item == 1 && s.coverOnPage1 ? L::kCoverSlotsA4 : 0), L::kSlotsPerPageA4);
    } else {
      pages += PagesOf(r + (item == 1 && s.coverOnPage1 ? L::kCoverSlots : 0), L::kSlotsPerPage);
    }
  }
  // A separate cover page exists only for the landscape breakdown and adds exactly one page.
  if (s.coverPage && !s.summary && !s.a4Portrait) pages += 1;
  return pages;
}

bool CDovView::AskPrintSelection() {
  PrintSelection& s = printSelection;
  // The dialog opens on the report and options confirmed last (a new grid's:
  // 内訳書印刷, no options), so a preview after a print, or a print after a
  // preview, shows what the user chose.
  CInsatuDialog dlg;
  dlg.soukatsu = s.summary;
  dlg.fukugou = !s.summary && s.unitPriceTables;
  const bool other = s.summary || s.unitPriceTables;
  dlg.a4Hyoushi = !other && s.a4Portrait && s.coverOnPage1;
  dlg.a4 = !other && s.a4Portrait && !s.coverOnPage1;
  dlg.hyoushiUchiwake = !other && !s.a4Portrait && s.coverOnPage1;
  dlg.hyoushi = !other && !s.a4Portrait && !s.coverOnPage1 && s.coverPage;
  // The six other choices exclude each other by their conditions, so exactly one report starts
  // selected, and uchiwake is chosen when none of the others is.
  dlg.uchiwake = !(dlg.soukatsu || dlg.fukugou || dlg.a4Hyoushi || dlg.a4 || dlg.hyoushiUchiwake || dlg.hyoushi);
  dlg.kanenuki = s.withoutPrices;
  dlg.noPage = s.noPageNumbers;
  dlg.roumuNin = s.labourAsPersons;
  dlg.bikou2 = printGlobals.printRemark2;
  if (dlg.DoModal() != IDOK) return false;
  // The choices are written back only after OK. A cancel leaves printSelection and printRemark2 as
  // they were.
  s.summary = dlg.soukatsu;
  s.unitPriceTables = dlg.fukugou;
  s.a4Portrait = dlg.a4 || dlg.a4Hyoushi;
  s.coverOnPage1 = dlg.hyoushiUchiwake || dlg.a4Hyoushi;
  s.coverPage = dlg.hyoushi;
  s.plainBreakdown = dlg.uchiwake;
  s.noPageNumbers = dlg.noPage;
  s.labourAsPersons = dlg.roumuNin;
  s.withoutPrices = dlg.kanenuki;
  printGlobals.printRemark2 = dlg.bikou2;
  return true;
}

bool CDovView::OnPreparePrinting(CPrintInfo& info) {
  HideCaret();
  SaveCursor10();
  // The face is read again for each job, so a face chosen in the font command applies to the next
  // print.
  PrintFontFace = AppProfile().GetString("Font_Section", "Font_File", Cp("ＭＳ ゴシック"));
  // The preview's print button prints the report just previewed, with its options.
  if (!info.m_bFromPreview && !AskPrintSelection()) {
    // Cancelling the choice of report ends the command; the grid stays as it was.
    ShowCaret();
    return false;
  }
  const PrintSelection& s = printSelection;
  // The A4 portrait breakdown is laid out for A4 portrait; every other kind for
  // the landscape breakdown page.
  info.layout = s.a4Portrait ? PageLayout::kA4Portrait : PageLayout::kA4Landscape;

  CDovDoc* d = GetDocument();
  if (d) {
    if (Host()) Host()->BeginWaitCursor();
    // The row and item being edited are stored first, so the recalculation and the page count see
    // them.
    StoreRowBuffer();
    StoreItemRows();
    // rowsMissing is cleared before the recalculation. The warning is given only after the count,
    // once the wait cursor has ended.
    if (Recalculator* calc = Calc()) calc->state.rowsMissing = 0;
    // always is true, so every print recalculates whatever recalcNeeded says.
    RecalcForOutput(*this, true);
    printPageCount = CountPrintPages();
    info.SetMaxPage(printPageCount);
    if (Host()) Host()->EndWaitCursor();
    if (Recalculator* calc = Calc()) calc->WarnMissingCompositeRows();
  }
  if (!DoPreparePrinting(info)) {
    // The printer dialog was cancelled: the count moved the cursor, put it back.
    ReturnToGrid(*this);
    return false;
  }
  return true;
}

void CDovView::OnBeginPrinting(Dc& /*dc*/, CPrintInfo& /*info*/) {
  CDovDoc* d = GetDocument();
  if (!d) return;
  // Each job starts with item 1, row 1 in the view's buffers, whatever page is drawn first.
  d->currentItem = 1;
  LoadItemRows();
  d->currentRow = 1;
  LoadRowBuffer();
}

void CDovView::OnPrint(Dc& dc, CPrintInfo& info) {
  const int n = info.m_nCurPage;
  const PrintSelection& s = printSelection;
  if (GetDocument()) {
    // Summary pages are always numbered, unit-price tables only without noPageNumbers, and the
    // breakdowns leave the number to HeaderFooter. The header comes before the body, and the cover
    // is drawn last on top of page 1.
    if (s.summary) {
      PrintSummaryPages(dc, n);
      PrintPageNumber(dc, n);
    } else if (s.unitPriceTables) {
      PrintPriceTableTitle(dc, n);
      PrintCompositeTablePages(dc, n);
      if (!s.noPageNumbers) PrintPageNumber(dc, n);
    } else if (s.a4Portrait) {
      PrintHeaderFooterA4(dc, n);
      PrintBreakdownPagesA4(dc, n);
      PrintCoverSheetA4(dc, n);
    } else {
      PrintHeaderFooter(dc, n);
      PrintBreakdownPages(dc, n);
      PrintCoverSheet(dc, n);
    }
  }
  CView::OnPrint(dc, info);
}

void CDovView::OnEndPrinting(Dc& /*dc*/, CPrintInfo& /*info*/) { ReturnToGrid(*this); }

// ---------------------------------------------------------------- fonts and text

namespace {

// Selects the print face at height h into dc and sets the view's print cell width
// and pitch (tmHeight x pitchFactor, truncated).
TextMetrics UsePrintFont(CDovView& v, Dc& dc, int h, double pitchFactor, bool underline = false) {
  FontSpec f;
  f.face = v.PrintFontFace.empty() ? Cp("ＭＳ ゴシック") : v.PrintFontFace;
  // The height, cell width and pitch never fall below 1, so no later coordinate is built on a
  // zero. For example, tmHeight 50 with pitchFactor 2.22 gives a pitch of 111.
  f.height = std::max(h, 1);
  f.weight = 400;
  f.underline = underline;
  dc.SelectFont(f);
  const TextMetrics tm = dc.GetTextMetrics();
  v.printCellWidth = std::max(tm.aveCharWidth, 1);
  v.printLinePitch = std::max(static_cast<int>(tm.height * pitchFactor), 1);
  return tm;
}

// A form text: the font (W / divisor) x size, the text at (x, y) in its cells.
void FormText(CDovView& v, Dc& dc, int divisor, bool underline) {
  // A size of 0 or less counts as 1. The division comes first: a width of 7015 over 328 gives 21,
  // times the size. x and y are in cells of the font just selected, so they scale with the size.
  const int size = v.printTextSize > 0 ? v.printTextSize : 1;
  UsePrintFont(v, dc, (PageWidth(dc) / divisor) * size, 1.11, underline);
  dc.TextOut(v.printTextX * v.printCellWidth, v.printTextY * v.printLinePitch, v.printTextValue);
}

// The y of table line L: truncate(L x lp + 0.35 x lp).
int TableY(const CDovView& v, int line) {
  return static_cast<int>(line * v.printLinePitch + 0.35 * v.printLinePitch);
}

// A number laid out with separators, its last character kept in place, drawn
// `shift` cells left of its start column.
void DrawSeparated(CDovView& v, Dc& dc, std::string_view text, int column, int y, double shift) {
  const SeparatedNumber n = LayOutWithSeparators(text);
  // n.extra is the number of characters the separators add. Moving the start left by it keeps the
  // number's last character in its column.
  dc.TextOut(static_cast<int>((column - n.extra - shift) * v.printCellWidth), y, n.text);
}

// The current field of the row buffer at its print geometry on line L.
void DrawTableField(CDovView& v, Dc& dc, int line) {
  const FieldGeometry& g = v.fieldGeometry;
  // Callers pad rowBuffer to kRowLength first, which keeps offset and width inside the string.
  const std::string_view text = std::string_view(v.rowBuffer).substr(static_cast<size_t>(g.offset), static_cast<size_t>(g.width));
  const int y = TableY(v, line);
  // Text is trimmed and drawn at its column. Numbers are drawn half a cell left, either through
  // DrawSeparated or untrimmed, so their leading padding keeps them right-aligned.
  if (g.text) {
    dc.TextOut(g.x * v.printCellWidth, y, TrimRight(text));
  } else if (g.separatorWidth > 0) {
    DrawSeparated(v, dc, text, g.x, y, 0.5);
  } else {
    dc.TextOut(static_cast<int>((g.x - 0.5) * v.printCellWidth), y, text);
  }
}

}  // namespace

// The A4 forms use a larger unit, W / 280, than the landscape forms, W / 328.
void CDovView::PrintTextAt(Dc& dc) { FormText(*this, dc, 328, false); }
void CDovView::PrintUnderlinedTextAt(Dc& dc) { FormText(*this, dc, 328, true); }
void CDovView::PrintTextAtA4(Dc& dc) { FormText(*this, dc, 280, false); }
void CDovView::PrintUnderlinedTextAtA4(Dc& dc) { FormText(*this, dc, 280, true); }

void CDovView::PrintPageNumber(Dc& dc, int n) {
  printTextValue = "-" + std::to_string(n) + "-";
  PrintPageNumberText(dc);
}

void CDovView::PrintPageNumberText(Dc& dc) {
  UsePrintFont(*this, dc, PageWidth(dc) / 95, 1.11);
  dc.TextOut(89 * printCellWidth, 59 * printLinePitch, printTextValue);
}

// ---------------------------------------------------------------- breakdown

void CDovView::BlankUnitPricesOfOne() {
  rowBuffer.resize(kRowLength, ' ');
  // Only when fields 7 and 9 both read exactly 1 are fields 13 and 15 blanked, and only in the
  // buffer.
  if (RowRecord::Number(rowBuffer, 7) == 1.0 && RowRecord::Number(rowBuffer, 9) == 1.0) {
    RowRecord::BlankField(rowBuffer, 13);
    RowRecord::BlankField(rowBuffer, 15);
  }
}

namespace {

// The landscape (a4 false) or A4 portrait breakdown page walk.
void BreakdownPages(CDovView& v, Dc& dc, int n, bool a4) {
  CDovDoc* d = v.GetDocument();
  if (!d) return;
  const PrintSelection& s = v.printSelection;
  // Every call walks the pages from page 1 and draws only page n. The outer loop stops once p
  // passes n, so pages can be drawn in any order.
  v.printPageNumber = n;
  v.printA4Portrait = a4;
  v.printRemark2 = printGlobals.printRemark2 != 0;
  v.printCoverPage = s.coverOnPage1 && n == 1;
  const int W = PageWidth(dc);
  UsePrintFont(v, dc, a4 ? W / 65 : W / 81, 2.22);
  const int perPage = a4 ? L::kSlotsPerPageA4 : L::kSlotsPerPage;
  const int cover = a4 ? L::kCoverSlotsA4 : L::kCoverSlots;
  const int field = v.currentField;
  int p = 1;
  // With a separate cover page the tables start on page 2, and page 1 shows only the frame.
  if (!a4 && s.coverPage) {
    // Page 1 is the cover page: the frame and no table.
    if (n == 1) v.PrintBreakdownFrame(dc);
    p = 2;
  }
  const std::vector<int> counts = ItemRowCounts(*d);
  for (int i = 1; i <= d->itemCount && p <= n; ++i) {
    const int rows = counts[static_cast<size_t>(i)];
    if (rows == 0) continue;
    // On page 1, item 1 has perPage - cover slots. On other pages its rows are shifted by cover.
    // With perPage 20, cover 8 and 30 rows, page 1 holds rows 1 to 12 and page 2 starts at row 20
    // + 1 - 8 = 13.
    const int rpp = s.coverOnPage1 && n == 1 && i == 1 ? perPage - cover : perPage;
    const int shift = s.coverOnPage1 && n != 1 && i == 1 ? cover : 0;
    for (int k = 1; rows + shift - (k - 1) * rpp > 0; ++k, ++p) {
      if (p != n) continue;
      d->currentItem = i;
      v.LoadItemRows();
      // r can start below 1 for the shifted item. Those slots and slots past rowsInItem get rules
      // but no row.
      int r = (k - 1) * rpp + 1 - shift;
      v.PrintBreakdownHeader(dc);
      v.PrintBreakdownHeaderRules(dc);
      for (int slot = 1; slot <= rpp; ++slot) {
        v.printRowSlot = slot;
        // A4 draws each slot's rules before its text, and landscape draws them after.
        if (a4) v.PrintBreakdownRules(dc);
        if (r >= 1 && r <= d->rowsInItem) {
          d->currentRow = r;
          v.LoadRowBuffer();
          v.PrintBreakdownRow(dc);
        }
        ++r;
        if (!a4) v.PrintBreakdownRules(dc);
      }
      v.PrintBreakdownFrame(dc);
    }
  }
  // currentField is restored because the geometry calls below change it for each field.
  v.currentField = field;
}

}  // namespace

void CDovView::PrintBreakdownPages(Dc& dc, int n) { BreakdownPages(*this, dc, n, false); }
void CDovView::PrintBreakdownPagesA4(Dc& dc, int n) { BreakdownPages(*this, dc, n, true); }

void CDovView::PrintBreakdownRow(Dc& dc) {
  const CDovDoc* d = GetDocument();
  rowBuffer.resize(kRowLength, ' ');
  // Unless labour is shown as persons, labour rows print as one 式.
  if (!printSelection.labourAsPersons && d) ShowLabourAsOneLot(rowBuffer, *d);
  BlankUnitPricesOfOne();
  const int field = currentField;
  for (int f = 1; f <= 34; ++f) {
    // Without prices, fields 13, 15 and 17 are skipped: no text is drawn for them.
    if (printSelection.withoutPrices && (f == 13 || f == 15 || f == 17)) continue;
    currentField = f;
    // SetPrintGeometry reads currentField, so the field is set first, and the caller's field is
    // restored after the loop.
    SetPrintGeometry();
    if (!fieldGeometry.visible) continue;
    DrawTableField(*this, dc, fieldGeometry.textLine);
  }
  currentField = field;
}

void CDovView::PrintBreakdownHeader(Dc& dc) {
  const int field = currentField;
  for (int f = 1; f <= 34; ++f) {
    currentField = f;
    SetPrintHeaderGeometry();
    if (!fieldGeometry.visible) continue;
    dc.TextOut(fieldGeometry.x * printCellWidth, TableY(*this, fieldGeometry.textLine),
               TrimRight(ColumnTitleTemplate::PrintTitle(f)));
  }
  currentField = field;
}

namespace {
void TableCell(CDovView& v, Dc& dc) {
  const FieldGeometry& g = v.fieldGeometry;
  const int cw = v.printCellWidth, lp = v.printLinePitch;
  // Each cell runs from one cell left of the separators' start to one cell past xEnd, and is one
  // line tall.
  dc.Rectangle({(g.x - g.separatorWidth - 1) * cw + 3, g.textLine * lp, (g.xEnd + 1) * cw + 4, (g.textLine + 1) * lp});
}
}  // namespace

void CDovView::PrintBreakdownRules(Dc& dc) {
  const int field = currentField;
  dc.SetPen(Rgb(0, 0, 0), 1);
  for (int f = 1; f <= 34; ++f) {
    currentField = f;
    SetPrintGeometry();
    if (fieldGeometry.visible) TableCell(*this, dc);
  }
  currentField = field;
}

void CDovView::PrintBreakdownHeaderRules(Dc& dc) {
  const int field = currentField;
  dc.SetPen(Rgb(0, 0, 0), 1);
  for (int f = 1; f <= 34; ++f) {
    currentField = f;
    SetPrintHeaderGeometry();
    if (fieldGeometry.visible) TableCell(*this, dc);
  }
  currentField = field;
}

void CDovView::PrintBreakdownFrame(Dc& dc) {
  // Placed as if no cover block shared the page.
  const int x3 = FieldTable.Print(3).x + 4;
  const int eLast = FieldTable.Print(printA4Portrait ? 17 : 19).xEnd + 4;
  const int lLast = 3 + (printA4Portrait ? L::kSlotsPerPageA4 : L::kSlotsPerPage);
  const int cw = printCellWidth, lp = printLinePitch;
  const int left = (x3 - 1) * cw + 3, top = 3 * lp - 2, right = (eLast + 1) * cw + 4, bottom = (lLast + 1) * lp + 1;
  dc.SetPen(Rgb(0, 0, 0), 8);
  dc.MoveTo(left, top);
  dc.LineTo(right, top);
  dc.LineTo(right, bottom);
  dc.LineTo(left, bottom);
  dc.LineTo(left, top);
  dc.SetPen(Rgb(0, 0, 0), 1);
}

// ---------------------------------------------------------------- summary sheet

namespace {
// Summary coordinates sit 3.5 cells right and 3 lines plus 0.13 of a pitch down from the grid's
// own geometry.
int SummaryX(const CDovView& v, double column) { return static_cast<int>((column + 3.5) * v.printCellWidth); }
int SummaryY(const CDovView& v, int line) {
  return static_cast<int>((line + 3) * v.printLinePitch + 0.13 * v.printLinePitch);
}
}  // namespace

void CDovView::PrintSummaryPages(Dc& dc, int n) {
  CDovDoc* d = GetDocument();
  if (!d) return;
  printPageNumber = n;
  UsePrintFont(*this, dc, PageWidth(dc) / 92, 1.6);
  const std::vector<int> counts = ItemRowCounts(*d);
  int p = 1;
  for (int i = 1; i <= d->itemCount && p <= n; ++i) {
    const int rows = counts[static_cast<size_t>(i)];
    // The same page walk as the breakdown, without a cover. An item with no rows produces no page.
    for (int k = 1; rows - (k - 1) * L::kSummaryRows > 0; ++k, ++p) {
      if (p != n) continue;
      d->currentItem = i;
      LoadItemRows();
      int r = (k - 1) * L::kSummaryRows + 1;
      PrintSummaryHeaderRules(dc);
      PrintSummaryHeader(dc);
      for (int s = 1; s <= L::kSummaryRows; ++s) {
        d->currentScreenRow = s;
        PrintSummaryRules(dc);
        if (r <= d->rowsInItem) {
          d->currentRow = r;
          LoadRowBuffer();
          PrintSummaryRow(dc);
        }
        ++r;
      }
    }
  }
}

void CDovView::PrintSummaryHeader(Dc& dc) {
  const int field = currentField;
  dc.SetTextColor(Rgb(0, 0, 0));
  for (int f = 1; f <= 34; ++f) {
    currentField = f;
    SetHeaderGeometry();
    if (!fieldGeometry.visible) continue;
    dc.TextOut(SummaryX(*this, fieldGeometry.x), SummaryY(*this, fieldGeometry.textLine),
               TrimRight(ColumnTitleTemplate::ScreenTitle(f)));
  }
  currentField = field;
  // The geometry is reloaded for the restored field, so it matches currentField again.
  SetFieldGeometry();
}

namespace {
// The cells of the summary fields under the current geometry loader, and the dotted
// rule at the top of the lower line.
void SummaryCells(CDovView& v, Dc& dc, void (GridView::*load)()) {
  const int field = v.currentField;
  const int cw = v.printCellWidth, lp = v.printLinePitch;
  dc.SetPen(Rgb(0, 0, 0), 1);
  for (int f = 1; f <= 34; ++f) {
    v.currentField = f;
    (v.*load)();
    const FieldGeometry& g = v.fieldGeometry;
    if (!g.visible) continue;
    dc.Rectangle({(g.x - g.separatorWidth + 3) * cw + 3, (g.textLine + 3) * lp, (g.xEnd + 5) * cw + 4, (g.textLine + 4) * lp});
  }
  // The dotted rule runs from field 2's column to field 34's end, at the top of field 34's line.
  v.currentField = 2;
  (v.*load)();
  const int x2 = v.fieldGeometry.x;
  v.currentField = 34;
  (v.*load)();
  const int y = (v.fieldGeometry.textLine + 3) * lp;
  dc.SetDottedPen(Rgb(220, 220, 220), 1);
  dc.MoveTo((x2 + 3) * cw + 3, y);
  dc.LineTo((v.fieldGeometry.xEnd + 5) * cw + 4, y);
  dc.SetPen(Rgb(0, 0, 0), 1);
  v.currentField = field;
  v.SetFieldGeometry();
}
}  // namespace

void CDovView::PrintSummaryRules(Dc& dc) { SummaryCells(*this, dc, &GridView::SetFieldGeometry); }
void CDovView::PrintSummaryHeaderRules(Dc& dc) { SummaryCells(*this, dc, &GridView::SetHeaderGeometry); }

void CDovView::PrintSummaryRow(Dc& dc) {
  CDovDoc* d = GetDocument();
  if (!d) return;
  // The composite prices are recomputed for the sheet only: the row stays as stored.
  const int row = d->currentRow;
  // Whatever RecalcComposite writes to WorkingRows is undone by putting back the stored copy,
  // while the drawing below reads rowBuffer.
  const std::string stored = d->WorkingRows[row - 1];
  RecalcComposite();
  d->WorkingRows.Set(row - 1, stored);
  rowBuffer.resize(kRowLength, ' ');

  // When CalcMode is not 1, fields 15 and 16 are left out.
  const bool labourCost = d->CalcMode != 1;
  const int field = currentField;
  for (int f = 1; f <= 34; ++f) {
    if (labourCost && (f == 15 || f == 16)) continue;
    currentField = f;
    SetFieldGeometry();
    const FieldGeometry& g = fieldGeometry;
    if (!g.visible) continue;
    const int y = SummaryY(*this, g.textLine);
    const std::string_view text = std::string_view(rowBuffer).substr(static_cast<size_t>(g.offset), static_cast<size_t>(g.width));
    if (!g.text) {
      if (g.separatorWidth > 0) {
        const SeparatedNumber sep = LayOutWithSeparators(text);
        dc.TextOut(SummaryX(*this, g.x - sep.extra), y, sep.text);
      } else {
        dc.TextOut(SummaryX(*this, g.x), y, text);
      }
    } else if (f == 19 && labourCost && RowRecord::Int(rowBuffer, 99) == 0) {
      // The labour of the row: trade and labour unit price of each labour line.
      const int nos[3] = {RowRecord::Int(rowBuffer, 93), RowRecord::Int(rowBuffer, 94), RowRecord::Int(rowBuffer, 95)};
      // With all three NOs set, each trade is cut to 2 bytes, otherwise to 12, so the remark fits
      // its 30 bytes.
      const bool three = nos[0] != 0 && nos[1] != 0 && nos[2] != 0;
      std::string remark;
      for (int no : nos) {
        if (no == 0) continue;
        std::string entry = no >= 1 && no <= d->labourCount ? d->labourLines[no - 1] : std::string();
        // The entry is padded to 26 bytes, so substr(3) and the 10-byte price at 16 stay in range
        // even for a NO past labourCount.
        entry.resize(std::max<size_t>(entry.size(), 26), ' ');
        remark += TrimRight(CutAtBoundary(std::string_view(entry).substr(3), three ? 2 : 12));
        numberText = entry.substr(16, 10);
        fieldGeometry.width = 10;
        PutPrintNumberWithCommas2();
        const std::string laid(numberScratch.data() + fieldGeometry.offset, static_cast<size_t>(fieldGeometry.width));
        // The price is right-aligned in 13 characters and its last 6 are kept. For example, "
        // 12,500" padded to 13 leaves "12,500".
        std::string right13 = laid.size() < 13 ? std::string(13 - laid.size(), ' ') + laid : laid.substr(laid.size() - 13);
        remark += right13.substr(7) + " ";
        // g refers to fieldGeometry, whose width was changed for the price. Reloading field 19
        // gives back the x and width that the next entry and the draw use.
        currentField = f;
        SetFieldGeometry();
      }
      // The remark is cut at a character boundary to 30 bytes and padded to 30, so the cell always
      // gets its full width.
      std::string cut(CutAtBoundary(remark, 30));
      cut.resize(30, ' ');
      dc.TextOut(SummaryX(*this, g.x), y, cut);
    } else {
      dc.TextOut(SummaryX(*this, g.x), y, TrimRight(text));
    }
  }
  currentField = field;
  SetFieldGeometry();
}

// ---------------------------------------------------------------- unit-price tables

std::string CDovView::CompositeKey() { return CompositeKeyOf(rowBuffer); }

bool CDovView::SelectForSheet(bool labourAsZero) {
  // The buffer is padded so that CompositeKeyOf and the field reads cover the whole row.
  rowBuffer.resize(kRowLength, ' ');
  return SelectsCompositeSheet(rowBuffer, CompositeKeyList, labourAsZero);
}

void CDovView::PrintPriceTableTitle(Dc& dc, int n) {
  printPageNumber = n;
  UsePrintFont(*this, dc, static_cast<int>((PageWidth(dc) / 95) * 2.5), 1.11);
  dc.TextOut(32 * printCellWidth, 1 * printLinePitch, Cp("単　価　表"));
}

void CDovView::PrintCompositeTablePages(Dc& dc, int n) {
  CDovDoc* d = GetDocument();
  if (!d) return;
  printPageNumber = n;
  printA4Portrait = false;
  printCoverPage = false;
  printRemark2 = false;
  UsePrintFont(*this, dc, PageWidth(dc) / 81, 2.22);
  int p = 1;
  // The key list starts empty on each call, so the same rows select the same sheets for any page
  // drawn, as CountPrintPages counted them.
  CompositeKeyList.clear();
  const std::vector<int> counts = ItemRowCounts(*d);
  for (int i = 1; i <= d->itemCount && p <= n; ++i) {
    if (counts[static_cast<size_t>(i)] == 0) continue;
    d->currentItem = i;
    LoadItemRows();
    for (int r = 1; r <= d->rowsInItem && p <= n; ++r) {
      d->currentRow = r;
      LoadRowBuffer();
      if (RowRecord::ItemNo(rowBuffer) != i) continue;  // the blank row of an empty item
      // Each row is recomputed and stored, then SyncDetailFields runs and the row is reloaded, so
      // the selection and the sheet read the row as the sync left it. Unlike the summary sheet,
      // this writes the recomputed row back.
      RecalcComposite();
      StoreRowBuffer();
      SyncDetailFields();
      LoadRowBuffer();
      if (!SelectForSheet(false)) continue;
      if (p == n) {
        PrintBreakdownHeader(dc);
        PrintBreakdownHeaderRules(dc);
        sheetLine = 1;
        PrintCompositeSheet(dc);
        // The rules for every slot are drawn after the sheet's text and take up the whole page.
        for (int s = 1; s <= L::kSlotsPerPage; ++s) {
          printRowSlot = s;
          PrintBreakdownRules(dc);
        }
        PrintBreakdownFrame(dc);
      }
      ++p;
    }
  }
}

void CDovView::PrintCompositeSheet(Dc& dc) {
  const CDovDoc* d = GetDocument();
  if (!d) return;
  const int field = currentField;
  // The sheet's columns sit 4 cells right of the print geometry, as in PrintBreakdownFrame.
  auto col = [](int f) { return FieldTable.Print(f).x + 4; };
  auto text = [&](std::string_view t, int f, int y) {
    const std::string shown = TrimRight(t);
    if (!shown.empty()) dc.TextOut(col(f) * printCellWidth, y, shown);
  };
  auto plain = [&](std::string_view t, int f, int y) {
    dc.TextOut(static_cast<int>((col(f) - 0.7) * printCellWidth), y, t);
  };
  auto number = [&](std::string_view t, int f, int y) { DrawSeparated(*this, dc, t, col(f), y, 0.7); };
  rowBuffer.resize(kRowLength, ' ');
  for (const SheetLine& l : CompositeSheetLines(rowBuffer, LabourLinesOf(*d), d->CompositeRounding)) {
    const int y = TableY(*this, sheetLine + 3);
    switch (l.kind) {
      case SheetLine::kHeader:
        text(l.kigou, 3, y);
        text(l.name, 5, y);
        text(l.spec, 6, y);
        text(l.remark, 19, y);
        break;
      case SheetLine::kMaterial:
        text(l.name, 36, y);
        text(l.spec, 37, y);
        plain(l.quantity, 38, y);
        text(l.unit, 39, y);
        number(l.price, 40, y);
        // A material amount of zero arrives empty, so nothing is drawn in its 金額 column.
        if (!l.amount.empty()) number(l.amount, 41, y);
        text(l.remark, 42, y);
        break;
      default:
        text(l.name, 5, y);
        text(l.spec, 6, y);
        if (l.kind == SheetLine::kLabour) {
          plain(l.quantity, 96, y);
          number(l.price, 13, y);
          text(l.remark, 19, y);
        } else {
          text(l.quantity, 7, y);
        }
        text(l.unit, 11, y);
        // When 計 or 複合単価 has no amount, the row's field 17 text is drawn in its place, if it has
        // one.
        if (!l.amount.empty() || !l.fallback.empty()) number(l.amount.empty() ? l.fallback : l.amount, 17, y);
        break;
    }
    // 複合単価 does not advance sheetLine, which therefore ends on the line where 複合単価 was drawn.
    if (l.kind != SheetLine::kComposite) ++sheetLine;
  }
  currentField = field;
  SetFieldGeometry();
}

// ---------------------------------------------------------------- header, footer, cover

namespace {

void FormAt(CDovView& v, Dc& dc, std::string text, int x, int y, int size, bool a4, bool underline) {
  // The Print*TextAt routines read the text, position and size from these view fields, so they are
  // set before the call.
  v.printTextValue = std::move(text);
  v.printTextX = x;
  v.printTextY = y;
  v.printTextSize = size;
  if (a4) {
    underline ? v.PrintUnderlinedTextAtA4(dc) : v.PrintTextAtA4(dc);
  } else {
    underline ? v.PrintUnderlinedTextAt(dc) : v.PrintTextAt(dc);
  }
}

void HeaderFooter(CDovView& v, Dc& dc, int n, bool a4) {
  const CDovDoc* d = v.GetDocument();
  if (!d) return;
  const PrintSelection& s = v.printSelection;
  v.printPageNumber = n;
  using namespace header_form;
  const auto& items = d->headerForm.items;
  // With a cover on this page, the header and footer items are left out, but the page number still
  // follows the rule below.
  const bool coverOnThisPage = n == 1 && (s.coverOnPage1 || (!a4 && s.coverPage));
  if (!coverOnThisPage) {
    struct Place {
      Item item;
      int dx, dy;
    };
    // On A4 the centre and right items move 9 and 23 cells left, and the footers move 44 lines
    // down, from the landscape form's positions.
    const Place places[] = {{HeaderLeft, 0, 0}, {HeaderCentre, -9, 0}, {HeaderRight, -23, 0}, {FooterLeft, 0, 44}, {FooterRight, -23, 44}};
    for (const Place& p : places) {
      const FormItem& it = items[p.item];
      FormAt(v, dc, it.text, it.x + (a4 ? p.dx : 0), it.y + (a4 ? p.dy : 0), it.size, a4, false);
    }
  }
  // A4 pages are always numbered, and landscape pages only without noPageNumbers.
  if (a4 || !s.noPageNumbers) {
    const FormItem& it = items[PagePosition];
    FormAt(v, dc, "-" + std::to_string(n) + "-", it.x + (a4 ? -9 : 0), it.y + (a4 ? 44 : 0), it.size, a4, false);
  }
}

bool AllBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

void CoverSheet(CDovView& v, Dc& dc, bool a4) {
  CDovDoc* d = v.GetDocument();
  if (!d) return;
  using namespace cover_form;
  const auto& items = d->coverForm.items;
  const auto& cd = d->CoverData;
  auto put = [&](Item item, std::string text, bool underline, bool a4Scale) {
    const FormItem& it = items[item];
    FormAt(v, dc, std::move(text), it.x, it.y, it.size, a4Scale, underline);
  };
  // The heading and both names always use the landscape scale. The other items follow a4.
  put(Heading, items[Heading].text, false, false);
  const std::string nameLabel = TrimRight(items[NameLabel].text);
  put(NameLabel, TrimRight(nameLabel + " " + cd[kCoverName1]), true, false);
  {
    const FormItem& it = items[NameLabel];
    const int size = it.size > 0 ? it.size : 1;
    // The second name starts one cell past the label and a third of the size lower.
    FormAt(v, dc, TrimRight(cd[kCoverName2]), it.x + static_cast<int>(nameLabel.size()) + 1, it.y + size / 3, it.size,
           false, true);
  }
  put(RecipientText, TrimRight(cd[kCoverRecipient] + items[RecipientText].text), true, a4);
  // grandTotalText is filled here, just before the amount line reads it.
  v.FormatTotalWithCommas();
  put(AmountLabel, TrimRight(items[AmountLabel].text) + TrimLeft(d->grandTotalText) + "-", true, a4);
  for (Item it : {FreeLine1, FreeLine2, FreeLine3, FreeLine4, FreeLine5, FreeLine6}) put(it, TrimRight(items[it].text), false, a4);
  const std::pair<Item, CoverIndex> conditions[] = {{Condition1, kCoverPlace},
                                                    {Condition2, kCoverValidity},
                                                    {Condition3, kCoverPayment},
                                                    {Condition4, kCoverDelivery},
                                                    {Condition5, kCoverHandover}};
  for (const auto& [item, value] : conditions) {
    // Landscape skips a condition whose label is blank, and A4 draws all five.
    if (!a4 && AllBlank(items[item].text)) continue;
    put(item, items[item].text + cd[value], true, a4);
  }
  put(Remark1, TrimRight(items[Remark1].text), false, a4);
  put(Remark2, TrimRight(items[Remark2].text), false, a4);
  put(PersonLabel, items[PersonLabel].text + cd[kCoverPerson], false, a4);
  const std::string blank4 = "    ";
  // A blank date part becomes four spaces, so the date's labels keep their spacing.
  auto part = [&](CoverIndex i) { return AllBlank(cd[i]) ? blank4 : cd[i]; };
  const auto& dt = d->coverForm.dateTexts;
  put(DateLine, dt[0] + part(kCoverSentYear) + dt[1] + part(kCoverSentMonth) + dt[2] + part(kCoverSentDay) + dt[3], false,
      false);
  put(EstimateNo, items[EstimateNo].text + cd[kCoverEstimateNo], false, a4);
  put(RemarksPlace, cd[kCoverRemarks], false, a4);
  const FormItem& seal = items[SealBox];
  // The seal box takes its place and size through the same view fields as a form text.
  v.printTextX = seal.x;
  v.printTextY = seal.y;
  v.printTextSize = seal.size;
  v.PrintSealBox(dc);
}

}  // namespace

void CDovView::PrintHeaderFooter(Dc& dc, int n) { HeaderFooter(*this, dc, n, false); }
void CDovView::PrintHeaderFooterA4(Dc& dc, int n) { HeaderFooter(*this, dc, n, true); }

void CDovView::PrintCoverSheet(Dc& dc, int n) {
  printPageNumber = n;
  // The landscape cover is drawn on page 1 under either cover option, and the A4 cover only with
  // coverOnPage1.
  if (n == 1 && (printSelection.coverOnPage1 || printSelection.coverPage)) CoverSheet(*this, dc, false);
}

void CDovView::PrintCoverSheetA4(Dc& dc, int n) {
  printPageNumber = n;
  if (n == 1 && printSelection.coverOnPage1) CoverSheet(*this, dc, true);
}

void CDovView::PrintSealBox(Dc& dc) {
  const int size = printTextSize > 0 ? printTextSize : 1;
  UsePrintFont(*this, dc, (PageWidth(dc) / 328) * size, 1.11, true);
  const int cw = printCellWidth;
  dc.SetPen(Rgb(0, 0, 0), 1);
  // Both x and y are in cell widths, so the box is a square of size cells.
  dc.Rectangle({printTextX * cw, printTextY * cw, (printTextX + size) * cw, (printTextY + size) * cw});
}

}  // namespace dov
