// The estimate grid's mouse buttons beyond the left click, the F6 release, the
// converted-price rules, and its small commands: 画面フォントサイズ指定,
// 新項目追加 and 項目名登録 (also the item tree's), with what the tree asks of it.
#include <algorithm>
#include <cstdlib>

#include "commands/range_select.h"
#include "estimate/dov_view.h"
#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "platform/common_dialogs.h"
#include "platform/cp932.h"
#include "platform/prompt.h"
#include "platform/profile.h"

namespace dov {

namespace {
constexpr int kCmdScreenFontSize = 32868;
constexpr int kPriceField = 13;           // 単価
constexpr int kConvertedPriceField = 35;  // the price a row-range conversion replaced
constexpr int kDefaultFontSize = 14;
}  // namespace

void CDovView::MapInputCommands() {
  MapCommand(kCmdScreenFontSize, [this] { OnScreenFontSize(); });
  MapCommand(CDovTree::kCmdAddNewItem, [this] { OnAddNewItem(); });
  MapCommand(CDovTree::kCmdRegisterItemName, [this] { OnRegisterItemName(); });
}

bool CDovView::OnCommand(int id) {
  const auto& ids = RangeSelection::kCommandIds;
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) TakeOverSelection(RangeSelect, *this);
  const bool handled = GridView::OnCommand(id);
  ClaimSelection(RangeSelect, *this);
  return handled;
}

// ---------------------------------------------------------------- keys and mouse

void CDovView::OnLButtonDblClk(Point /*p*/, int /*flags*/) {
  CDovDoc* doc = GetDocument();
  if (!doc || RangeSelect.SelectingIn(*this) || fieldGeometry.text) return;
  CCalcDialog dlg;
  if (dlg.DoModal() != IDOK) return;
  HideCaret();
  // On the empty line after the item the result makes it a row of the item.
  if (EnsureRowExists() && PutCalculatorResult(dlg.display)) StoreAndRecalc();
  SetFieldCaret();
  ShowCaret();
}

void CDovView::OnRButtonDown(Point /*p*/, int /*flags*/) {
  SyncForInput();
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  if (currentField == kUnitField) {
    CTanniDialog dlg;
    if (dlg.DoModal() != IDOK || !EnsureRowExists()) return;
    PutUnit(dlg.unit);
    StoreRowBuffer();
    HideCaret();
    RepaintRow();
    doc->recalcNeeded = 1;
    NextField();
    SetIme();
    SetFieldCaret();
    ShowCaret();
    return;
  }
  DetailOnRow();
}

// ---------------------------------------------------------------- converted prices

void CDovView::ClearConvertedPrice(bool ifTyped) {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  fieldLeft = currentField;
  const bool typedHere = priceTypedCount != 0 && typedRow_ == doc->currentRow && typedField_ == fieldLeft;
  // Only a price the user edited (typed into, or deleted without typing) is cleared;
  // otherwise the row buffer, which may hold an edit not yet stored, stays as it is.
  if (RowRecord::Number(rowBuffer, kConvertedPriceField) == 0 || fieldLeft != kPriceField || typedHere != ifTyped) return;
  SaveCursor(4);
  {
    MessageBox(msg::kConvertedPriceCleared, Buttons::kOk);
    RowRecord::BlankField(rowBuffer, 31);  // 掛率
    const bool anyFactorZero = RowRecord::Number(rowBuffer, 96) == 0 || RowRecord::Number(rowBuffer, 97) == 0 ||
                               RowRecord::Number(rowBuffer, 98) == 0;
    if (anyFactorZero) RowRecord::BlankField(rowBuffer, 19);  // 備考1
    for (int f : {20, kConvertedPriceField, 42, 43, 51, 59, 67, 75, 83}) RowRecord::BlankField(rowBuffer, f);
    priceTypedCount = 0;
    typedRow_ = typedField_ = 0;
    StoreRowBuffer();
    RecalcRow();
    RedrawRows();
  }
  RestoreCursor(4);
  SetFieldGeometry();
  LoadRowBuffer();
}

void CDovView::WarnConvertedPrice() {
  // Keeps a range end that cursor slot 4 may hold.
  CursorSlotKeeper keep(*this, 4);
  const int column = caretColumn;
  ClearConvertedPrice(true);
  caretColumn = column;
  // The caret leaves the field: what was typed there counts no more.
  typedRow_ = typedField_ = 0;
}

void CDovView::WarnConvertedPriceOnDelete() {
  CursorSlotKeeper keep(*this, 4);
  ClearConvertedPrice(false);
}

// ---------------------------------------------------------------- commands

void CDovView::OnScreenFontSize() {
  ChangeScreenFontSize("Font_Size_Section", "Font_Size", kDefaultFontSize);
  if (CDovTree* tree = estimateTreeGlobals.CurrentDovTree) tree->CallInitialUpdate();
}

void CDovView::RedrawRowTexts() {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  FollowHScrollColumns();
  SaveCursor(7);
  for (int s = 1; s <= std::max(rowsPerPage, 1); ++s) {
    doc->currentScreenRow = s;
    const int row = doc->firstVisibleRow + s;
    if (row <= doc->rowsInItem) {
      doc->currentRow = row;
      LoadRowBuffer();
    } else {
      BlankRow();
    }
    DrawRow();
  }
  RestoreCursor(7);
  SetFieldGeometry();
  LoadRowBuffer();
}

void CDovView::OnAddNewItem() {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  if (MessageBox(msg::kAddNewItem, Buttons::kOkCancel, Icon::kQuestion) != Answer::kOk) return;
  HideCaret();
  RecalcItem();
  WarnMissingClassRows();
  StoreRowBuffer();
  doc->StoreItemRows();
  if (doc->CheckItemLimit(doc->itemCount + 1)) {
    doc->itemCount += 1;
    doc->currentItem = doc->itemCount;
    doc->LoadItemRows();  // an empty item: one blank row
    doc->currentRow = 1;
    LoadRowBuffer();
    doc->rowBuffer = rowBuffer;
    doc->StampRowKey();
    rowBuffer = doc->rowBuffer;
    StoreRowBuffer();
    BuildItemTotals();
    doc->LoadItemRows();
    doc->StoreItemRows();
    doc->treeRebuild = 1;
    doc->CountContentsChange();
  }
  CursorHome();
  LoadRowBuffer();
  doc->UpdateAllViews(nullptr);
  ShowCaret();
}

void CDovView::OnRegisterItemName() { RegisterItemName(true); }

void CDovView::RegisterItemNameAfterFill(bool overOldNodes) {
  CDovDoc* doc = GetDocument();
  const bool recalc = doc && doc->recalcNeeded != 0;
  RegisterItemName(recalc, !recalc && !overOldNodes);
}

void CDovView::RegisterItemName(bool recalc, bool treeJustFilled) {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  if (recalc) {
    RecalcItem();
    WarnMissingClassRows();
  }
  const uint64_t written = RowArray::LastStamp();
  StoreRowBufferIfChanged();
  doc->StoreItemRows();
  // A tree filled just now, from nothing, by the item lines built for it: when
  // storing the grid's rows changed none and no other tree of the document shows
  // older lines, building them again would give the same lines and nodes.
  const bool sole = std::count_if(doc->Views().begin(), doc->Views().end(),
                                  [](CView* v) { return dynamic_cast<CDovTree*>(v) != nullptr; }) == 1;
  if (treeJustFilled && RowArray::LastStamp() == written && sole) {
    doc->MakeCurrent();
    doc->treeRebuild = 0;
  } else {
    BuildItemTotals();
    doc->treeRebuild = 1;
  }
  CursorHome();
  LoadRowBuffer();
  doc->UpdateAllViews(nullptr);
  ShowCaret();
}

}  // namespace dov
