// The estimate grid's row detail: the current row through the detail dialog and
// back, the same round trip unseen (for the unit-price tables), the master's
// partial transfer, and the 詳細表示 command.
#include "calc/detail_edit.h"
#include "calc/recalc_rules.h"
#include "estimate/dov_view.h"
#include "estimate/field_table.h"
#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "platform/message.h"
#include "platform/number.h"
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

// The name of the class whose calculation writes or makes row (a total, a
// heading, an expense, the tax, a generated row), the first in class order; none
// for a row of the user's own.
const char* CalculatedClassName(const CDovDoc& doc, const std::string& row) {
  constexpr ClassMask kCalculated = recalc::kCalculatorClasses | GeneratedMask();
  const int code = ReadInt(RowRecord::Get(row, EstimateFieldRoles.classField));
  for (int k = 0; k < kEnzanClassCount; ++k) {
    const auto c = static_cast<EnzanClass>(k);
    if (recalc::Has(kCalculated, c) && doc.EnzanCodeSet.Is(c, code)) return EnzanClassName(c);
  }
  return nullptr;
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

bool CDovView::ApplyTransferredDetail() {
  CDovDoc* doc = GetDocument();
  if (!doc) return false;
  // The merge goes into the current row of this grid's own document: a row buffer
  // left over from another row is reloaded first.
  SyncRowBuffer();
  // A row the calculation writes would take the master's 分類 and stop being one.
  if (const char* kind = CalculatedClassName(*doc, rowBuffer)) {
    MessageBox(FormatMessage(msg::kNoPartialTransfer, {Cp(kind)}), Buttons::kOk, Icon::kWarning);
    return false;
  }
  SaveCursor1();
  MergeTransferredFields(rowBuffer, doc->MasterRowText);
  RestoreCursor1();
  StoreRowBuffer();
  EditDetail();
  return true;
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
