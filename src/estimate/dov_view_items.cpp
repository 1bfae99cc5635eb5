// The estimate grid's row and item commands: 項目移動, 行複写, 行挿入, 行削除,
// 項目挿入, 項目削除, and 細・項目作成, the summary item built from the heading
// rows of the following items.
#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "calc/calc_document.h"
#include "calc/recalculator.h"
#include "commands/range_select.h"
#include "estimate/dov_view.h"
#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "platform/message.h"
#include "platform/prompt.h"

namespace dov {

namespace {
constexpr int kSymbolField = 3;
constexpr int kQuantityField = 7;
}  // namespace

void CDovView::BuildItemTotals() {
  Recalculator* calc = Calc();
  if (!calc) return;
  CDovDoc* d = GetDocument();
  if (d->currentRow <= d->rowsInItem) StoreRowBufferIfChanged();
  // The lines are rebuilt under the caret: it stays on its row.
  const int field = currentField, row = d->currentRow, first = d->firstVisibleRow, screen = d->currentScreenRow;
  calc->BuildItemTotals();
  currentField = field;
  d->currentRow = row;
  d->firstVisibleRow = first;
  d->currentScreenRow = screen;
  KeepCursorInItem();
  SetFieldGeometry();
  LoadRowBuffer();
}

void CDovView::RefreshItemName() {
  CDovDoc* d = GetDocument();
  Recalculator* calc = Calc();
  if (!d || !calc || d->currentItem < 1 || d->currentItem > d->ItemNames.Capacity()) return;
  d->ItemNames.Set(d->currentItem - 1, calc->CurrentItemLine());
}

int CDovView::BuildItemList(const std::vector<std::string>& rows) {
  Recalculator* calc = Calc();
  if (!calc) return 0;
  MemoryCalcDocument items;
  items.items.clear();
  int count = 0;
  for (const std::string& row : rows) {
    const int item = CDovDoc::SlotItemOf(row);
    if (item < 1) continue;  // a free slot
    count = std::max(count, item);
    if (item > CDovDoc::kItemLists) continue;
    if (item > static_cast<int>(items.items.size())) items.items.resize(static_cast<size_t>(item));
    items.items[static_cast<size_t>(item - 1)].push_back(RowRecord::Fitted(row));
  }
  calc->BuildItemList(items);
  return count;
}

void CDovView::WarnMissingClassRows() {
  if (Recalculator* calc = Calc()) calc->WarnMissingClassRows();
}

// ---------------------------------------------------------------- 項目移動

void CDovView::OnKoumokuMove() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  RecalcItem();
  WarnMissingClassRows();
  SaveCursor(1);
  BuildItemTotals();
  // The dialog lists the items of the estimate being edited.
  d->MakeCurrent();
  CMoveDialog dlg;
  const bool chosen = dlg.DoModal() == IDOK;
  const int n = dlg.targetItem;
  auto addNew = [&] {
    if (!d->CheckItemLimit(n) || MessageBox(msg::kAddNewItem, Buttons::kOkCancel, Icon::kQuestion) != Answer::kOk)
      return false;
    d->itemCount += 1;
    d->currentItem = n;
    d->LoadItemRows();
    d->StoreItemRows();
    d->treeRebuild = 1;
    d->CountContentsChange();
    return true;
  };
  auto goTo = [&] {
    if (n < 1) return false;
    d->currentItem = n;
    d->LoadItemRows();
    return true;
  };
  const bool moved = chosen && MoveToNumber(n, d->itemCount, msg::kItemNumberTooLarge, addNew, goTo);
  FinishMove(
      moved, [&] { CursorHome(); },
      [&] {
        RestoreCursor(1);
        d->LoadItemRows();
        RestoreCursor(1);
        KeepCursorInItem();
      });
  PlaceCaret();
}

// ---------------------------------------------------------------- rows

void CDovView::OnGyouInsert() { ChangeRows(true); }

void CDovView::OnGyouDelete() { ChangeRows(false); }

// 行挿入 or 行削除 at the current row, undoable, the item to be recalculated.
void CDovView::ChangeRows(bool insert) {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  SaveCursor(4);
  SaveUndo();
  RangeSelect.UndoAvailable = 1;
  if (insert) {
    KeepCursorInItem();
    InsertRow();
  } else {
    DeleteRow();
    d->StoreItemRows();
    RestoreCursor(4);
    KeepCursorInItem();
    LoadRowBuffer();
    // The item's totals lose the row.
    RecalcStoredItem();
  }
  d->recalcNeeded = 1;
  RedrawRows();
  SetVScroll(rowsPerPage);
  PlaceCaret();
}

void CDovView::OnGyouCopy() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  RangeSelection& rs = RangeSelect;
  EstimateGlobals& eg = estimateGlobals;
  int& flag = rs.PendingCommand[RangeSelection::kGyouCopy];
  // Every call first sets the flag; the first one asks for the two rows.
  eg.copiedRowsReady = false;
  if (!RangeCommandCall(rs, RangeSelection::kGyouCopy, msg::kGyouCopyPrompt, *this)) {
    PlaceCaret();
    return;
  }
  CCopyDialog dlg;
  dlg.startRow = rs.RangeStartRow;
  dlg.endRow = rs.RangeEndRow;
  const bool ok = dlg.DoModal() == IDOK;
  bool refused = false;
  if (ok) {
    // The range must lie within the item's rows.
    if (dlg.startRow > dlg.endRow) {
      MessageBox(msg::kRangeReversed, Buttons::kOk, Icon::kWarning);
      refused = true;
    } else if (dlg.endRow > d->rowsInItem) {
      MessageBox(msg::kRangePastItem, Buttons::kOk, Icon::kWarning);
      refused = true;
    }
  }
  if (!ok || refused) {
    rs.RangeState = 0;
    rs.owner = nullptr;
    flag = 0;
    eg.copiedRowsReady = false;
    RestoreCursor(4);
    HideCaret();
    RedrawRows();
    RestoreCursor(4);
    KeepCursorInItem();
    LoadRowBuffer();
    PlaceCaret();
    return;
  }
  rs.TakeCopyRange(dlg.startRow, dlg.endRow, dlg.moveRows);
  HideCaret();
  StoreEdits();
  // Declined, the command takes no snapshot and the row clipboard keeps what an
  // earlier command armed there.
  const bool paste = MessageBox(msg::kPastePrompt, Buttons::kOkCancel, Icon::kInformation) == Answer::kOk;
  if (paste) {
    std::vector<std::string>& clip = AppGlobals.DovRowClipboard;
    std::fill(clip.begin(), clip.end(), std::string());
    for (int r = rs.RangeStartRow; r <= rs.RangeEndRow; ++r)
      clip[static_cast<size_t>(r - rs.RangeStartRow)] = RowRecord::Fitted(d->WorkingRows[r - 1]);
    rs.RangeRowCount = rs.RangeEndRow - rs.RangeStartRow + 1;
    eg.copiedRowsReady = true;
    eg.copiedRowCount = rs.RangeRowCount;
    ClipboardTakenBy(RangeSelection::kGyouCopy);
  } else {
    rs.DeclinePaste(RangeSelection::kGyouCopy);
    RestoreCursor(4);
  }
  HideCaret();
  RestoreCursor(4);
  if (paste) {
    SaveUndo(true);
    rs.UndoAvailable = 1;
  }
  RedrawRows();
  RestoreCursor(4);
  KeepCursorInItem();
  LoadRowBuffer();
  PlaceCaret();
}

// ---------------------------------------------------------------- items

void CDovView::OnKoumokuInsert() { ChangeItems(msg::kInsertItem, true); }

void CDovView::OnKoumokuDelete() { ChangeItems(msg::kDeleteItem, false); }

// 項目挿入 (the new item repainted at once) or 項目削除 at the current item.
void CDovView::ChangeItems(const std::string& question, bool insert) {
  CDovDoc* d = GetDocument();
  if (!d) return;
  if (MessageBox(question, Buttons::kOkCancel, Icon::kQuestion) != Answer::kOk) return;
  d->treeRebuild = 1;
  StoreEdits();
  if (insert)
    d->InsertItem();
  else
    d->DeleteItem();
  d->LoadItemRows();
  // Headings carry the totals of the items after them, which are others now:
  // the item shown and the earlier items' headings are worked out at once, as a
  // save would write them.
  ItemFiguresOverQuietly();
  RecalcKeepingField(&Recalculator::RecalcEarlierHeadings);
  d->StoreItemRows();
  CursorHome();
  LoadRowBuffer();
  SetFieldGeometry();
  HideCaret();
  if (insert && Host()) {
    Host()->Invalidate();
    Host()->RedrawNow();
  }
  d->UpdateAllViews(nullptr);
  PlaceCaret();
}

// ---------------------------------------------------------------- 細・項目作成

void CDovView::OnKoumokuSakusei() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  CKoumokuDialog dlg;
  if (dlg.DoModal() != IDOK) return;
  // The level asked for, and the three other heading levels whose rows end the scan.
  static constexpr EnzanClass kLevels[4] = {SaimokuHeading, MinorHeading, MiddleHeading, MajorHeading};
  const int level = dlg.saimoku ? 0 : dlg.shouKoumoku ? 1 : dlg.chuuKoumoku ? 2 : 3;
  const EnzanCodes& codes = d->EnzanCodeSet;
  auto isOtherLevel = [&](int rowClass) {
    for (int k = 0; k < 4; ++k)
      if (k != level && codes.Is(kLevels[k], rowClass)) return true;
    return false;
  };

  HideCaret();
  StoreEdits();
  SaveCursor(3);
  const int n = d->currentItem;
  if (!d->InsertItem()) {
    LoadRowBuffer();
    PlaceCaret();
    return;
  }

  // The heading rows of the level, collected in a list of their own (the row
  // clipboard keeps what a pending Paste will read).
  std::vector<std::string> collected;
  bool skipped = false;
  int lastClass = rowClass;
  for (int item = n + 1; item <= d->itemCount && !isOtherLevel(lastClass); ++item) {
    d->currentItem = item;
    d->LoadItemRows();
    for (int r = 1; r <= d->rowsInItem; ++r) {
      d->currentRow = r;
      LoadRowBuffer();
      const std::string symbol(RowRecord::Get(rowBuffer, kSymbolField));
      GetRowClass();
      lastClass = rowClass;
      if (symbol != "    " && codes.Is(kLevels[level], rowClass)) {
        RowRecord::SetRaw(rowBuffer, kQuantityField, "       1");
        RowRecord::SetRaw(rowBuffer, kUnitField, Cp("式"));
        collected.push_back(rowBuffer);
      } else if (r == 1) {
        skipped = true;
      }
    }
  }

  // Item N: the collected rows in scan order, then one blank row.
  RestoreCursor(3);
  d->currentItem = n;
  d->LoadItemRows();
  d->ClearItemRows();
  d->currentRow = 1;
  d->rowsInItem = 1;
  for (const std::string& row : collected) {
    if (!InsertRow()) break;
    rowBuffer = row;
    RenumberRow();
    StoreRowBuffer();
    d->currentRow += 1;
  }
  BlankRow();
  RenumberRow();
  StoreRowBuffer();

  if (level <= 1) {
    // The summary ends before the first row whose symbol comes again further down.
    const int rows = d->rowsInItem;
    int cut = 0;
    for (int i = 1; i <= rows && !cut; ++i) {
      const std::string_view s = RowRecord::Get(d->WorkingRows[i - 1], kSymbolField);
      for (int j = i + 1; j <= rows && !cut; ++j)
        if (RowRecord::Get(d->WorkingRows[j - 1], kSymbolField) == s) cut = i;
    }
    if (cut) {
      for (int r = cut; r <= rows; ++r) {
        d->currentRow = r;
        StoreBlankRow();
      }
      d->rowsInItem = cut - 1;
      if (d->rowsInItem == 0) {
        // An item keeps one row.
        d->rowsInItem = 1;
        d->currentRow = 1;
        InitRow();
      }
    }
  }
  d->StoreItemRows();
  d->currentRow = 1;
  LoadRowBuffer();
  RecalcItem();
  d->treeRebuild = 1;
  d->UpdateAllViews(nullptr);
  SetVScroll(rowsPerPage);
  if (skipped) MessageBox(msg::kSummarySkipped[level], Buttons::kOk, Icon::kInformation);

  d->currentItem = n;
  d->LoadItemRows();
  CursorHome();
  SetFieldGeometry();
  LoadRowBuffer();
  PlaceCaret();
}

}  // namespace dov
