// Printing of the master: index pages listing row 1 of every category, then every
// category's rows, each category from a new page, 28 rows a page, the page number
// between two "-" at the foot.
#include <algorithm>

#include "commands/conversions.h"
#include "master/mst_view.h"
#include "platform/message.h"
#include "platform/print.h"

namespace dov {

namespace {
constexpr int kRows = CMstView::kRowsPerPrintPage;

int PagesOf(int rows) { return (std::max(rows, 0) + kRows - 1) / kRows; }
}  // namespace

void CMstView::SelectPrintFont(Dc& dc) {
  const int width =
      static_cast<int>(dc.GetDeviceCaps(DeviceCap::kHorzSize) / 25.4 * dc.GetDeviceCaps(DeviceCap::kLogPixelsX));
  FontSpec font;
  font.face = Cp("ＭＳ ゴシック");
  font.height = width / 70;
  font.weight = 400;
  dc.SelectFont(font);
  const TextMetrics tm = dc.GetTextMetrics();
  cellWidth = tm.aveCharWidth;
  charHeight = tm.height;
  linePitch = static_cast<int>(charHeight * 1.6);
}

bool CMstView::OnPreparePrinting(CPrintInfo& info) {
  MstDoc* doc = GetDocument();
  if (!doc) return false;
  int total = 0;
  const int category = doc->CurCategory;
  const int row = doc->CurRow;
  {
    WaitCursor wait(Host());
    // Pending edits are printed.
    StoreRowBuffer();
    doc->StoreCategoryRows();
    modifiedBeforePrint = doc->IsModified();
    doc->CollectFirstRows();
    doc->CurRow = 1;
    LoadRowBuffer();
    total = PagesOf(doc->CategoryRowCount);
    for (int c = doc->MaxCategory; c >= 1; --c) {
      doc->CurCategory = c;
      doc->LoadCategoryRows();
      doc->CurRow = 1;
      LoadRowBuffer();
      total += PagesOf(doc->CategoryRowCount);
    }
  }
  info.SetMaxPage(total);
  if (DoPreparePrinting(info)) return true;
  // Cancelled: no job ends it, so the grid goes back to the row it was on here.
  doc->CurCategory = category;
  doc->LoadCategoryRows();
  doc->CurRow = row;
  doc->SetModifiedFlag(modifiedBeforePrint);
  LoadRowBuffer();
  SetFieldGeometry();
  SetFieldCaret();
  if (Host()) Host()->Invalidate();
  return false;
}

void CMstView::OnPrint(Dc& dc, CPrintInfo& info) {
  PrintPage(dc, info.m_nCurPage);
  PrintPageNumber(dc, info.m_nCurPage);
  CView::OnPrint(dc, info);
}

void CMstView::OnEndPrinting(Dc& /*dc*/, CPrintInfo& /*info*/) {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  doc->CurCategory = 1;
  doc->LoadCategoryRows();
  doc->SetModifiedFlag(modifiedBeforePrint);
  // The printed pages used the document's screen row as their line counter: the
  // window starts again at its top.
  doc->CurRow = 1;
  doc->ScreenRow = 1;
  doc->ScrollOffset = 0;
  if (Host()) {
    Host()->Invalidate();
    Host()->RedrawNow();
  }
  currentField = MasterFieldRoles.homeField;
  LoadRowBuffer();
  FinishCommand();
}

void CMstView::PrintPage(Dc& dc, int page) {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  SelectPrintFont(dc);
  printPageWanted = page;
  printIndexPage = 1;
  printPageCounter = 1;
  doc->CollectFirstRows();
  doc->CurRow = 1;
  LoadRowBuffer();
  for (int b = 1, n = PagesOf(doc->CategoryRowCount); b <= n; ++b, ++printIndexPage, ++printPageCounter) {
    if (page == printIndexPage) {
      PrintPart(dc, b);
      return;
    }
  }
  for (int c = 1; c <= doc->MaxCategory; ++c) {
    doc->CurCategory = c;
    doc->LoadCategoryRows();
    doc->CurRow = 1;
    LoadRowBuffer();
    for (int b = 1, n = PagesOf(doc->CategoryRowCount); b <= n; ++b, ++printPageCounter) {
      // Only the page asked for is drawn; the walk ends with it.
      if (page == printPageCounter) {
        PrintPart(dc, b);
        return;
      }
    }
  }
}

void CMstView::PrintPart(Dc& dc, int part) {
  MstDoc* doc = GetDocument();
  doc->CurRow = (part - 1) * kRows + 1;
  PrintRules2(dc);
  PrintHeader(dc);
  for (doc->ScreenRow = 1; doc->ScreenRow <= kRows; ++doc->ScreenRow) {
    PrintRules(dc);
    if (doc->CurRow <= doc->CategoryRowCount) {
      LoadRowBuffer();
      PrintRow(dc);
      ++doc->CurRow;
    }
  }
}

void CMstView::PrintPageNumber(Dc& dc, int page) {
  SelectPrintFont(dc);
  pageNumberText = "-" + std::to_string(page) + "-";
  dc.SetTextColor(style.text);
  dc.SetBkTransparent(true);
  dc.TextOut(cellWidth * 70, linePitch * 62, pageNumberText);
}

}  // namespace dov
