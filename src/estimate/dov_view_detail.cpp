// The estimate grid's row detail: the current row through the detail dialog and
// back, the same round trip unseen (for the unit-price tables), the master's
// partial transfer, and the 詳細表示 command.
#include "calc/detail_edit.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "platform/prompt.h"
#include "settings/roumu_dialog.h"

namespace dov {

namespace {

// The estimate's side of the shared row detail: its document's list and rounding,
// cursor slot 1, the view's clipboard and labour NOs.
DetailContext DetailOf(CDovView& view) {
  const CDovDoc* doc = view.GetDocument();
  DetailContext c;
  c.list = doc ? LabourListOf(*doc) : LabourListRef{};
  c.rounding = doc ? doc->CompositeRounding : 0;
  c.cursorSlot = 1;
  c.clipboard = &view.DetailLineClipboard;
  c.labourNos = &view.RowLabourNos;
  return c;
}

}  // namespace

void CDovView::EditDetail() { EditDetailOnView(*this, DetailOf(*this)); }

void CDovView::EditDetailOfRow(int row) {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  CursorSlotKeeper keep(*this, 1);
  const int current = doc->currentRow;
  doc->currentRow = row;
  EditDetail();
  // The dialog edited its own row; the buffer goes back to the current row.
  doc->currentRow = current;
  LoadRowBuffer();
}

void CDovView::SyncDetailFields() { SyncDetailOnView(*this, DetailOf(*this)); }

void CDovView::ApplyTransferredDetail() {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  // The merge goes into the current row of this grid's own document: a row buffer
  // left over from another row is reloaded first.
  SyncRowBuffer();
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
  RecalcItemAndHeadings();
  RedrawRows();
  SetVScroll(GridDoc() ? GridDoc()->RowsInItem() : 0);
  SetFieldCaret();
  ShowCaret();
}

}  // namespace dov
