// The master grid's keyboard and mouse input.
#include <algorithm>

#include "commands/range_select.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "master/mst_messages.h"
#include "master/mst_view.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

namespace {
// The commands whose row-range selection the master grid's clicks complete.
constexpr std::array<int, 3> kMstRangeCommands{32794, 32889, 32811};
}  // namespace

bool CMstView::RangeSelecting() const { return MstRangeSelect.SelectingIn(*this); }

bool CMstView::RangeStepIfSelecting() {
  if (!MstRangeSelect.SelectingIn(*this)) return false;
  RangeStep(*this, MstRangeSelect, 5, kMstRangeCommands);
  return true;
}

// ---------------------------------------------------------------- characters

void CMstView::OnChar(unsigned char c) {
  if (!GetDocument()) return;
  GridChar(c);
}

void CMstView::AfterBackspace() { StoreRowBuffer(); }

void CMstView::TabKey() {
  StoreCurrentEdit();
  if (EstimateOpen()) GetDocument()->TransferRow();
}

// Escape blanks a number as Delete does: in the row at once, calculated as typed
// digits are.
void CMstView::AfterEscape() { AfterDeleteKey(); }

void CMstView::EditCurrentDetail() { EditDetail(); }

void CMstView::Enter() {
  StoreRowBuffer();
  if (EnterTakesRangeStep()) return;
  if (!fieldGeometry.text) {
    // The cursor comes back here after the recalculation, on every number field:
    // a slot left from an earlier field would send Enter back there for ever.
    SaveCursor(1);
    PriceOnlyInDetail();
    EnterOnRow();
    LoadRowBuffer();
    RecalcAndReturn();
  }
  SaveCursor(1);
  RepaintRow();
  RestoreCursor(1);
  SetFieldGeometry();
  NextField();
  SetIme();
}

// ---------------------------------------------------------------- keys

void CMstView::OnKeyDown(int vk, int flags) {
  if (!GetDocument()) return;
  GridKeyDown(vk, flags);
}

void CMstView::AfterDeleteKey() {
  MstDoc* doc = GetDocument();
  if (doc->CurRow > doc->CategoryRowCount) return;
  StoreRowBuffer();
  // A number blanked is in its row at once, as typed digits are, and calculated
  // as they are (on Enter, as the row is left, before another window's input):
  // never by a later step that changes nothing itself.
  if (!fieldGeometry.text) NumberTypedUnsettled();
}

// The master's caret keys: the row left is stored and recalculated, then redrawn.
void CMstView::MoveByCaretKey(int vk) {
  MstDoc* doc = GetDocument();
  // While the start row of a range is taken, Up and Down leave its highlight alone.
  const bool keepRow = MstRangeSelect.RangeState == 2 && MstRangeSelect.owner == this;
  switch (vk) {
    case VK_LEFT:
      if (fieldGeometry.text && caretColumn > 0) {
        StepBack();
      } else {
        LeaveRow();
        DrawRow();
        GoPrevField();
        SetIme();
      }
      break;
    case VK_RIGHT:
      if (fieldGeometry.text && fieldGeometry.x + caretColumn <= fieldGeometry.xEnd) {
        StepForward();
      } else {
        LeaveRow();
        DrawRow();
        GoNextField();
        SetIme();
      }
      break;
    case VK_UP:
      if (doc->ScreenRow > 1) {
        if (!keepRow) {
          LeaveRow();
          RepaintRow();
        }
        doc->ScreenRow -= 1;
        doc->CurRow -= 1;
      } else if (doc->ScrollOffset >= 1) {
        if (!keepRow) {
          LeaveRow();
          RepaintRow();
        }
        OneRowUp();
      } else {
        break;
      }
      SaveCursor(1);
      LoadRowBuffer();
      SetVScroll(rowsPerPage);
      break;
    case VK_DOWN:
      if (doc->ScreenRow < rowsPerPage && doc->CurRow < doc->CategoryRowCount) {
        if (!keepRow) {
          LeaveRow();
          RepaintRow();
        }
        doc->ScreenRow += 1;
        doc->CurRow += 1;
      } else if (doc->ScreenRow >= rowsPerPage && doc->CurRow <= doc->CategoryRowCount) {
        if (!keepRow) {
          LeaveRow();
          DrawRow();
        }
        if (!OneRowDown()) break;
      } else {
        break;
      }
      SaveCursor(1);
      LoadRowBuffer();
      SetVScroll(rowsPerPage);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- mouse

void CMstView::CellClicked(const Hit& hit) {
  SetFieldGeometry();
  GridView::CellClicked(hit);
  LoadRowBuffer();
}

void CMstView::NewRowClicked() {
  DrawRow();
  currentField = MasterFieldRoles.homeField;
  SetFieldGeometry();
}

void CMstView::RecalcAfterEdit() { RecalcRow(); }

void CMstView::OnLButtonDown(Point p, int /*flags*/) {
  if (!GetDocument()) return;
  GridClick(p);
}

void CMstView::OnLButtonDblClk(Point /*p*/, int /*flags*/) {
  MstDoc* doc = GetDocument();
  if (!doc || MstRangeSelect.SelectingIn(*this)) return;
  if (fieldGeometry.text) {
    StoreCurrentEdit();
    if (EstimateOpen()) doc->TransferRow();
    return;
  }
  if (doc->CurRow > doc->CategoryRowCount) return;
  if (!RunCalculator(0, false)) return;
  StoreAndRecalc();
  SetFieldCaret();
  ShowCaret();
}

void CMstView::OnRButtonDown(Point /*p*/, int /*flags*/) {
  SyncForInput();
  MstDoc* doc = GetDocument();
  if (!doc) return;
  // The blank line after the category has no row for the unit picker or the
  // detail to change; the find opens from it as from any row.
  const bool blankLine = doc->CurRow > doc->CategoryRowCount;
  if (currentField == kUnitField) {
    if (blankLine) return;
    CTanniDialog dlg;
    if (dlg.DoModal() != IDOK) return;
    PutUnit(dlg.unit);
    StoreRowBuffer();
    HideCaret();
    DrawRow();
    NextField();
    SetIme();
    SetFieldCaret();
    ShowCaret();
    return;
  }
  const bool pending = MstRangeSelect.PendingCommand[MstRangeSelection::kGyouCopy] ||
                       MstRangeSelect.PendingCommand[MstRangeSelection::kTankaCopy] ||
                       MstRangeSelect.PendingCommand[MstRangeSelection::kGyouTankaHenkan];
  // A text field with nothing pending opens the master find.
  if (fieldGeometry.text && !pending) {
    StartFind();
    return;
  }
  if (!blankLine) DetailOnRow();
}

}  // namespace dov
