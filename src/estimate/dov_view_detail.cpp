// The estimate grid's row detail: the current row through the detail dialog and
// back, the same round trip unseen (for the unit-price tables), the master's
// partial transfer, and the 詳細表示 command.
#include "calc/detail_dialog.h"
#include "calc/detail_messages.h"
#include "calc/detail_transfer.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "platform/prompt.h"
#include "settings/roumu_dialog.h"

namespace dov {

namespace {

LabourListRef ListOf(const CDovDoc* doc) { return doc ? LabourListOf(*doc) : LabourListRef{}; }

}  // namespace

void CDovView::EditDetail() {
  const CDovDoc* doc = GetDocument();
  LoadRowBuffer();
  SaveCursor1();
  dovdialog dlg;
  dlg.lineClipboard = DetailLineClipboard;
  dlg.breakdown.rounding = doc ? doc->CompositeRounding : 0;
  ReadDetailFields(rowBuffer, ListOf(doc), dlg.breakdown, RowLabourNos);
  if (dlg.DoModal() != IDOK) {
    RestoreCursor1();
    return;
  }
  DetailLineClipboard = dlg.lineClipboard;
  const int overflow = WriteDetailFields(rowBuffer, dlg.breakdown, DetailWrite::kAfterDialog);
  for (int c = 0; c < 2; ++c)
    if (overflow & (1 << c)) MessageBox(detailmsg::kUnitPriceOver, Buttons::kOk, Icon::kWarning);
  RestoreCursor1();
  StoreRowBuffer();
  RestoreCursor1();
}

void CDovView::EditDetailOfRow(int row) {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  CursorSlotKeeper keep(*this, 1);
  const int current = doc->currentRow;
  doc->currentRow = row;
  EditDetail();
  doc->currentRow = current;
}

void CDovView::SyncDetailFields() {
  const CDovDoc* doc = GetDocument();
  SaveCursor1();
  CompositeBreakdown b;
  b.rounding = doc ? doc->CompositeRounding : 0;
  rowBuffer.resize(kRowLength, ' ');
  ReadDetailFields(rowBuffer, ListOf(doc), b, RowLabourNos);
  WriteDetailFields(rowBuffer, b, DetailWrite::kSync);
  RestoreCursor1();
  StoreRowBuffer();
  RestoreCursor1();
}

void CDovView::ApplyTransferredDetail() {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  // The merge goes into the current row of this grid's own document: a row buffer
  // left over from another row is reloaded first.
  const std::string current = doc->GetCurrentRow();
  rowBuffer.resize(kRowLength, ' ');
  if (current.compare(0, 8, rowBuffer, 0, 8) != 0) LoadRowBuffer();
  SaveCursor1();
  MergeTransferredFields(rowBuffer, doc->MasterRowText);
  RestoreCursor1();
  StoreRowBuffer();
  EditDetail();
}

void CDovView::MapDetailCommands() {
  MapCommand(32813, [this] { OnShousai(); });
  MapCommand(32801, [this] { OnRoumu(); });
}

void CDovView::OnRoumu() {
  CRoumuDialog dlg;
  dlg.DoModal();
}

void CDovView::OnShousai() {
  HideCaret();
  StoreRowBuffer();
  EditDetail();
  DrawRow();
  SetFieldGeometry();
  LoadRowBuffer();
  // The row's breakdown may have changed every figure of the item.
  RecalcItem();
  RedrawRows();
  SetVScroll(GridDoc() ? GridDoc()->RowsInItem() : 0);
  SetFieldCaret();
  ShowCaret();
}

}  // namespace dov
