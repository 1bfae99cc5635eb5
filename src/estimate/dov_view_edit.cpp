// The estimate grid's Edit menu: Copy, Cut, Undo and Paste of the current field,
// Paste of rows from DovRowClipboard (copied rows, copied unit prices, CSV rows)
// and the one-level undo snapshot of the document's rows.
#include <algorithm>
#include <memory>

#include "app/globals.h"
#include "commands/moved_rows.h"
#include "commands/range_select.h"
#include "commands/row_paste.h"
#include "estimate/dov_tree.h"
#include "estimate/dov_view.h"
#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "platform/command_ids.h"
#include "platform/prompt.h"
#include "platform/reset.h"

namespace dov {

namespace {
constexpr int kInputUnitPriceField = 35;
// Clipboard entry j as a 1350-byte row.
std::string ClipboardRow(int j) {
  const std::vector<std::string>& clip = AppGlobals.DovRowClipboard;
  if (j < 0 || j >= static_cast<int>(clip.size())) return RowRecord::Blank();
  return RowRecord::Fitted(clip[static_cast<size_t>(j)]);
}
}  // namespace

void CDovView::RegisterEditCommands() {
  MapCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
  MapCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
  MapCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
  MapCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
  MapCommand(32793, [this] { OnKoumokuMove(); });
  MapCommand(32794, [this] { OnGyouCopy(); });
  MapCommand(32786, [this] { OnGyouInsert(); });
  MapCommand(32787, [this] { OnGyouDelete(); });
  MapCommand(32788, [this] { OnKoumokuInsert(); });
  MapCommand(32789, [this] { OnKoumokuDelete(); });
  MapCommand(32847, [this] { OnKoumokuSakusei(); });
}

// ---------------------------------------------------------------- helpers

void CDovView::StoreEdits() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  if (d->currentRow >= 1 && d->currentRow <= d->rowsInItem) StoreRowBufferIfChanged();
  d->StoreItemRows();
}

void CDovView::KeepCursorInItem() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  d->currentRow = std::clamp(d->currentRow, 1, std::max(d->rowsInItem, 0) + 1);
  d->firstVisibleRow = std::clamp(d->firstVisibleRow, 0, d->currentRow - 1);
  d->currentScreenRow = d->currentRow - d->firstVisibleRow;
  if (d->currentScreenRow > ScrollRows()) {
    d->currentScreenRow = ScrollRows();
    d->firstVisibleRow = d->currentRow - d->currentScreenRow;
  }
}

void CDovView::PutBackAfterOutput(bool waiting) {
  if (waiting && Host()) Host()->EndWaitCursor();
  RestoreCursor10();
  LoadItemRows();
  RestoreCursor10();
  KeepCursorInItem();
  LoadRowBuffer();
  SetFieldGeometry();
  RedrawRows();
  if (Host()) {
    Host()->SetScrollRange(ScrollBar::kVertical, 0, std::max(rowsPerPage, 0));
    Host()->SetScrollPos(ScrollBar::kVertical, GetDocument() ? GetDocument()->currentRow : 0);
  }
  SetFieldCaret();
  ShowCaret();
}

void CDovView::PlaceCaret() {
  SetFieldGeometry();
  SetFieldCaret();
  ShowCaret();
}

void CDovView::CautionConvertedPrice() {
  HideCaret();
  ConvertedPriceCaution = 0;
  if (RowRecord::Number(rowBuffer, kInputUnitPriceField) != 0) {
    MessageBox(msg::kConvertedPrice, Buttons::kOk, Icon::kWarning);
    ConvertedPriceCaution = 1;
  }
  PlaceCaret();
}

// ---------------------------------------------------------------- undo snapshot

RowSnapshot* CDovView::SaveUndo(bool pasteToCome) {
  CDovDoc* d = GetDocument();
  if (!d) return nullptr;
  // The snapshot holds the item as edited so far, so Undo gives back exactly the
  // rows before the operation.
  StoreEdits();
  // The copy of the command before stays, in case this one changes nothing.
  d->BeforeRowSnapshot();
  d->SwapPriorUndo();
  d->undoRowCount = d->rowCount;
  d->undoRowsInItem = d->rowsInItem;
  NoteUndoSnapshot(d->undoCount);
  SaveUndoRows();
  d->undoOwnerPath = d->GetPathName();
  auto made = std::make_unique<RowSnapshot>(pasteToCome);
  RowSnapshot* snapshot = made.get();
  snapshot->givenUp = [d] { d->SwapPriorUndo(); };
  d->NoteUndoableChange(std::move(made));
  RangeSelection& rs = RangeSelect;
  if (rs.MoveOnPaste == 1) {
    // A move: the source rows go now; the snapshot above still has them. The
    // item's totals and the headings carrying it lose them at once, as 行削除's
    // do: part of the move, not a later change that would end it.
    const std::vector<std::string>& clip = AppGlobals.DovRowClipboard;
    const auto count = static_cast<size_t>(std::clamp(estimateGlobals.copiedRowCount, 0, static_cast<int>(clip.size())));
    RowsMovedOut(rs.moved, *this, d->currentItem, rs.RangeStartRow, {clip.begin(), clip.begin() + count}, *snapshot);
    d->currentRow = rs.RangeStartRow;
    for (int r = rs.RangeStartRow; r <= rs.RangeEndRow; ++r) DeleteRow();
    d->StoreItemRows();
    rs.MoveOnPaste = 0;
    d->recalcNeeded = 1;
    LoadRowBuffer();
    RecalcStoredItem();
  }
  LoadRowBuffer();
  return snapshot;
}

int CDovView::WorkOnItem(int item) {
  CDovDoc* d = GetDocument();
  if (!d) return item;
  StoreEdits();
  d->currentItem = std::clamp(item, 1, std::max(d->itemCount, 1));
  d->LoadItemRows();
  return d->currentItem;
}

void CDovView::StoreWorkingItem() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  d->StoreItemRows();
  d->recalcNeeded = 1;
  LoadRowBuffer();
  RecalcStoredItem();
}

void CDovView::ClipboardTakenBy(int command) {
  ClipboardTaken(RangeSelect, command, RangeSelection::kGyouCopy, RangeSelection::kTankaCopy,
                 estimateGlobals.copiedRowsReady, CsvPastePending);
}

// ---------------------------------------------------------------- commands

void CDovView::OnEditCopy() { CopyField(); }

void CDovView::OnEditCut() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  CautionConvertedPrice();
  if (ConvertedPriceCaution == 0) CutCurrentField();
  ConvertedPriceCaution = 0;
  HideCaret();
  RedrawRows();
  PlaceCaret();
}

void CDovView::OnEditUndo() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  RangeSelection& rs = RangeSelect;
  bool itemsChanged = false;
  auto restoreRows = [&] {
    const int items = d->itemCount;
    d->rowCount = d->undoRowCount;
    d->rowsInItem = d->undoRowsInItem;
    RestoreUndoRows();
    d->RebuildRowIndex();
    // The snapshot may predate 項目挿入, 項目削除 or 新項目作成: the trees list the
    // items it brings back, and the cursor stays within them (an item past the
    // last would come back as a new empty item at the next store).
    itemsChanged = d->itemCount != items;
    d->treeRebuild = 1;
    RestoreUndoCursor(4, d->undoCount);
    const int item = std::clamp(d->currentItem, 1, std::max(d->itemCount, 1));
    d->currentItem = item;
    d->LoadItemRows();
    d->StoreItemRows();
    RestoreCursor(4);
    d->currentItem = item;
    KeepCursorInItem();
    LoadRowBuffer();
    d->recalcNeeded = 1;
    d->SetModifiedFlag(true);
    rs.MoveOnPaste = 2;
    rs.UndoAvailable = 0;
  };
  UndoLastChange(restoreRows);
  if (itemsChanged) {
    d->UpdateAllViews(nullptr);
  } else if (d->treeRebuild == 1) {
    // Items may have changed places with their count kept: the trees refill.
    for (CView* v : d->Views())
      if (auto* tree = dynamic_cast<CDovTree*>(v)) {
        tree->OnUpdate(this);
        break;
      }
  }
  // Drawn once the trees refilled: their fill recalculates the rows brought back
  // (taken before a settings change, they may hold older figures).
  HideCaret();
  RedrawRows();
  PlaceCaret();
}

// Rows changed by a command (pasted, cut, brought back, deleted) change the
// item's figures: the item is recalculated and stored at once, as Enter does, so
// the grid and a save show the same figures without waiting for the next edit.
void CDovView::RecalcStoredItem() {
  RecalcItemAndHeadings();
  if (CDovDoc* d = GetDocument()) d->StoreItemRows();
}

void CDovView::StoreFieldEdit() {
  StoreRowBuffer();
  if (CDovDoc* d = GetDocument()) d->recalcNeeded = 1;
  RecalcStoredItem();
}

void CDovView::RecalcWrittenRow() {
  LoadRowBuffer();
  RecalcStoredItem();
}

void CDovView::OnEditPaste() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  CautionConvertedPrice();
  RangeSelection& rs = RangeSelect;
  EstimateGlobals& eg = estimateGlobals;
  int& rowCopy = rs.PendingCommand[RangeSelection::kGyouCopy];
  int& priceCopy = rs.PendingCommand[RangeSelection::kTankaCopy];
  bool keepRowCopy = false;
  // Rows a move took out are ready to paste whatever left the clipboard unarmed since.
  if (rs.RangeState == 0 && priceCopy != 1 && CsvPastePending != 1 && !(rowCopy == 1 && eg.copiedRowsReady) &&
      RearmMovedRows(rs.moved, AppGlobals.DovRowClipboard, eg.copiedRowCount)) {
    rowCopy = 1;
    eg.copiedRowsReady = true;
  }
  const bool rowMode =
      rowCopy == 1 || priceCopy == 1 || rs.TankaHenkanActive == 1 || CsvPastePending == 1 || ConvertedPriceCaution == 1;
  // Text copied after the armed rows is pasted as where no rows wait; they stay armed.
  const bool rowsArmed = (rowCopy == 1 && eg.copiedRowsReady) || priceCopy == 1 || CsvPastePending == 1;
  const bool textNewer = rowsArmed && TextIsNewerThanRows(rs);
  const bool fieldPaste = textNewer ? rs.TankaHenkanActive != 1 && ConvertedPriceCaution != 1 : !rowMode;
  if (rowMode && !textNewer) {
    StoreEdits();
    KeepCursorInItem();
    RowSnapshot* own = nullptr;
    if (((rowCopy == 1 && eg.copiedRowsReady) || priceCopy == 1) && !PasteContinuesSnapshot()) {
      // Not part of its copy's change (taken back, ended, or another document's):
      // a change of its own that 元に戻す takes back.
      SaveCursor(4);
      own = SaveUndo();
      if (own) own->byPaste = true;
      rs.UndoAvailable = 1;
    }
    if (rowCopy == 1) {
      if (eg.copiedRowsReady) {
        MovedRowsPasted(rs.moved, own, *this);
        SaveCursor(1);
        rs.RangeRowCount = eg.copiedRowCount;
        // The item's recalculation below computes the pasted rows: one question each.
        InsertRowsAtCursor(*this, AppGlobals.DovRowClipboard, rs.RangeRowCount, nullptr);
        d->StoreItemRows();
        d->recalcNeeded = 1;
        RedrawRows();
        RestoreCursor(1);
        LoadRowBuffer();
        RecalcStoredItem();
      } else {
        // The rows are not chosen yet: nothing to paste, and the selection under
        // way stays as it is.
        keepRowCopy = rs.RangeState != 0;
      }
    } else if (priceCopy == 1) {
      SaveCursor(1);
      rs.RangeRowCount = eg.priceRowCount;
      for (int j = 0; j < rs.RangeRowCount && d->currentRow <= d->rowsInItem; ++j) {
        LoadRowBuffer();
        CopyPriceFields(rowBuffer, ClipboardRow(j), tankaCopyRemarks == 1);
        StoreRowBuffer();
        d->currentRow += 1;
      }
      d->StoreItemRows();
      RedrawRows();
      d->recalcNeeded = 1;
      RestoreCursor(1);
      LoadRowBuffer();
      RecalcStoredItem();
    } else if (CsvPastePending == 1) {
      // Undo puts the cursor back here, as after 行挿入.
      SaveCursor(4);
      SaveUndo();
      SaveCursor(1);
      InsertRowsAtCursor(*this, AppGlobals.DovRowClipboard, CsvPasteRows, nullptr);
      d->StoreItemRows();
      d->recalcNeeded = 1;
      RestoreCursor(1);
      LoadRowBuffer();
      RecalcStoredItem();
      rs.UndoAvailable = 1;
    }
  } else if (fieldPaste && PasteField()) {
    StoreFieldEdit();
  }
  if (!textNewer) {
    if (!keepRowCopy) {
      rowCopy = 0;
      eg.copiedRowsReady = false;
    }
    priceCopy = 0;
    CsvPastePending = 0;
  }
  ConvertedPriceCaution = 0;
  HideCaret();
  RedrawRows();
  SetVScroll(rowsPerPage);
  PlaceCaret();
}

}  // namespace dov
