// The estimate grid's keyboard and mouse input as far as typing into fields goes.
#include <algorithm>

#include "commands/range_select.h"
#include "estimate/dov_view.h"
#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

// F1-F5 as every grid, and F7, F10-F12: the commands the keys stand for.
int CDovView::CommandOfKey(int vk) const {
  switch (vk) {
    case VK_F7: return 32774;
    case VK_F10: return 32813;
    case VK_F11: return 32847;
    case VK_F12: return 32837;
    default: return GridView::CommandOfKey(vk);
  }
}

void CDovView::OnChar(unsigned char c) {
  if (!GetDocument()) return;
  GridChar(c);
}

void CDovView::FieldTyped() { GetDocument()->recalcNeeded = 1; }

void CDovView::DigitTyped() {
  typedRow_ = GetDocument()->currentRow;
  typedField_ = currentField;
}

void CDovView::RowAppended() { GetDocument()->recalcNeeded = 1; }

bool CDovView::RangeSelecting() const { return RangeSelect.SelectingIn(*this); }

bool CDovView::RangeStepIfSelecting() {
  RangeSelection& sel = RangeSelect;
  if (!sel.SelectingIn(*this)) return false;
  RangeStep(*this, sel, 4, RangeSelection::kCommandIds);
  return true;
}

void CDovView::EditCurrentDetail() { EditDetail(); }

void CDovView::NewRowEntered() { GetDocument()->recalcNeeded = 1; }

void CDovView::Enter() {
  WarnConvertedPrice();
  StoreRowBuffer();
  if (EnterTakesRangeStep()) return;
  if (!fieldGeometry.text) {
    SaveCursor(1);
    PriceOnlyInDetail();
    EnterOnRow();
    RecalcAndReturn();
    SetVScroll(rowsPerPage);
  }
  NextField();
  SetIme();
}

void CDovView::LeaveFieldSideways() {
  WarnConvertedPrice();
  GridView::LeaveFieldSideways();
}

void CDovView::OnKeyDown(int vk, int flags) {
  if (!GetDocument()) return;
  GridKeyDown(vk, flags);
}

void CDovView::MoveByCaretKey(int vk) {
  // While the start row of a range is taken, Up and Down leave its highlight alone.
  CaretKey(vk, RangeSelect.RangeState == 2 && RangeSelect.owner == this);
}

void CDovView::AfterDeleteKey() {
  if (fieldGeometry.text) return;
  WarnConvertedPriceOnDelete();
  SetFieldGeometry();
}

void CDovView::StoreBeforeClick() {
  WarnConvertedPrice();
  CommitPendingEdit();
}

void CDovView::NewRowClicked() {
  GetDocument()->recalcNeeded = 1;
  DrawRow();
  currentField = EstimateFieldRoles.homeField;
}

void CDovView::RecalcAfterEdit() { RecalcItemAndHeadings(); }

void CDovView::OnLButtonDown(Point p, int /*flags*/) {
  if (!GetDocument()) return;
  GridClick(p);
}

}  // namespace dov
