/*
 * Drives a row-range selection through the two program-wide records defined here. RangeCommandCall
 * arms a selection on a command's first call. RangeStep then takes the start row and the end row
 * in the owning grid, and re-enters the waiting command through the view's command table; that
 * second call finds RangeState 2 and runs. The remaining functions keep the owner and the pending
 * flags consistent as grids open, close or take over. ClipboardTaken disarms the other fillers of
 * the row clipboard.
 */
#include "commands/range_select.h"

#include <utility>

#include "estimate/messages.h"
#include "estimate/grid/grid_view.h"
#include "platform/prompt.h"
#include "platform/reset.h"

namespace dov {

RangeSelection RangeSelect;
MstRangeSelection MstRangeSelect;

// Each reset replaces the whole record, owner and moved rows included, with a default-built one.
void RangeSelection::Reset() { RangeSelect = RangeSelection{}; }
void MstRangeSelection::Reset() { MstRangeSelect = MstRangeSelection{}; }

namespace {
const ResetRegistration kResetRange(&RangeSelection::Reset);
const ResetRegistration kResetMstRange(&MstRangeSelection::Reset);
}  // namespace

void RangeSelectionState::Drop() {
  RangeState = 0;
  PendingCommand.fill(0);
  owner = nullptr;
  selecting = -1;
}

bool RangeCommandCall(RangeSelectionState& sel, int command, const Message& prompt, const GridView& view) {
  // An out-of-range id returns false before any flag is touched.
  if (command < 0 || command >= RangeSelectionState::kMaxCommands) return false;
  sel.PendingCommand[static_cast<size_t>(command)] = 1;
  // Second call: the flag set above stays up, and a null owner becomes this view.
  if (sel.RangeState == 2 && sel.SelectingIn(view)) {
    sel.owner = &view;
    return true;
  }
  // Any earlier selection, in this grid or another, is abandoned before prompting.
  sel.RangeState = 0;
  sel.owner = nullptr;
  sel.selecting = -1;
  if (MessageBox(prompt, Buttons::kOkCancel) == Answer::kOk) {
    sel.RangeState = 1;
    sel.owner = &view;
    sel.selecting = command;
  } else {
    // Cancel lowers the flag, so a later completed range won't re-enter this command.
    sel.PendingCommand[static_cast<size_t>(command)] = 0;
  }
  return false;
}

void RangeStep(GridView& view, RangeSelectionState& sel, int endSlot, std::span<const int> commandIds) {
  if (!sel.SelectingIn(view) || !view.GridDoc()) return;
  GridDocAccess& doc = *view.GridDoc();
  // The first click or Enter makes this row the start, and the command waits for the end row.
  if (sel.RangeState == 1) {
    sel.owner = &view;
    view.HighlightRow();
    sel.RangeStartRow = doc.CurrentRow();
    sel.RangeStartLine = doc.CurrentScreenRow();
    sel.RangeState = 2;
    view.RestoreCursor(1);
    view.SetFieldGeometry();
    view.LoadRowBuffer();
    view.SetFieldCaret();
    return;
  }
  view.SaveCursor(endSlot);
  sel.RangeEndRow = doc.CurrentRow();
  sel.RangeEndLine = doc.CurrentScreenRow();
  if (sel.RangeEndRow < sel.RangeStartRow) {
    // An end above the start, such as start 5 and end 3, is refused.
    MessageBox(msg::kRangeReversed, Buttons::kOk);
    // Nothing stays pending: the user starts the command again.
    sel.Drop();
    view.RestoreCursor(endSlot);
    view.SetFieldGeometry();
    view.LoadRowBuffer();
    view.StoreRowBuffer();
    view.RedrawRows();
    view.SetFieldCaret();
    return;
  }
  view.HighlightRow();
  // Start 3 and end 7 give 5 rows.
  sel.RangeRowCount = sel.RangeEndRow - sel.RangeStartRow + 1;
  // The rows of the range still on screen, upwards from the end row.
  for (int line = sel.RangeEndLine - 1; line >= 1; --line) {
    const int row = doc.FirstVisibleRow() + line;
    if (row < sel.RangeStartRow) break;
    doc.CurrentRow() = row;
    doc.CurrentScreenRow() = line;
    view.LoadRowBuffer();
    view.HighlightRow();
  }
  // The loop moved CurrentRow, so the cursor returns to the saved end position.
  view.RestoreCursor(endSlot);
  view.SetFieldGeometry();
  view.LoadRowBuffer();
  view.SetFieldCaret();
  if (sel.RangeState != 2) return;
  // The arming command wins over flags left up earlier; selecting is consumed here, so it fires
  // once.
  if (const int armed = std::exchange(sel.selecting, -1); armed >= 0 && static_cast<size_t>(armed) < commandIds.size()) {
    if (!view.OnCommand(commandIds[static_cast<size_t>(armed)])) sel.Drop();
    return;
  }
  // With no arming command, only the lowest pending flag is re-entered.
  for (size_t i = 0; i < commandIds.size() && i < sel.PendingCommand.size(); ++i) {
    if (sel.PendingCommand[i] != 1) continue;
    // A command that no longer answers leaves nothing half selected.
    if (!view.OnCommand(commandIds[i])) sel.Drop();
    return;
  }
  // With no flag pending, the completed range is discarded.
  sel.Drop();
}

void TakeOverSelection(RangeSelectionState& sel, const GridView& view) {
  // An unowned selection is kept, so that ClaimSelection can give it to this view.
  if ((sel.RangeState == 1 || sel.RangeState == 2) && sel.owner && sel.owner != &view) sel.Drop();
}

void ClaimSelection(RangeSelectionState& sel, const GridView& view) {
  if ((sel.RangeState == 1 || sel.RangeState == 2) && !sel.owner) sel.owner = &view;
}

void ClearPendingOnNewGrid(RangeSelectionState& sel, std::span<const int> commands) {
  // A selection under way keeps its flags, since it will re-enter one of them.
  if (sel.RangeState == 1 || sel.RangeState == 2) return;
  for (int c : commands) {
    if (c >= 0 && c < RangeSelectionState::kMaxCommands) sel.PendingCommand[static_cast<size_t>(c)] = 0;
  }
}

void ForgetRangeOwner(RangeSelectionState& sel, const GridView* view) {
  if (sel.owner != view) return;
  if (sel.RangeState == 1 || sel.RangeState == 2) {
    sel.Drop();
  } else {
    // An idle record only loses its owner, so flags such as copied rows stay armed.
    sel.owner = nullptr;
  }
}

void ClipboardTaken(RangeSelectionState& sel, int command, int rowCopy, int priceCopy, bool& rowsReady,
                    int& csvPending) {
  // The command's own flag stays up; the CSV import (-1) clears both.
  for (const int filler : {rowCopy, priceCopy})
    if (filler != command) sel.PendingCommand[static_cast<size_t>(filler)] = 0;
  if (command != rowCopy) rowsReady = false;
  csvPending = 0;
  MovedRowsDisplaced(sel.moved);
  // Records this fill's turn, which TextIsNewerThanRows compares against later text copies.
  sel.rowsCopied = NoteRowsCopied();
}

bool TextIsNewerThanRows(const RangeSelectionState& sel) {
  // Returns false while a selection is under way.
  return sel.RangeState == 0 && TextCopiedSince(sel.rowsCopied);
}

}  // namespace dov
