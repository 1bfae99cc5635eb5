// The master grid's row and category commands (行挿入, 行削除, 項目挿入, 項目削除,
// 項目移動, 新分類追加, 分類名登録, 行複写) and its Edit menu: the current field's
// copy, cut and paste, Paste of copied rows, copied prices and imported rows from
// MstRowClipboard, and the one-level row undo of 行複写.
#include <algorithm>
#include <memory>

#include "app/globals.h"
#include "commands/messages.h"
#include "commands/moved_rows.h"
#include "commands/range_select.h"
#include "commands/row_paste.h"
#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "master/mst_dialogs.h"
#include "master/mst_edit.h"
#include "master/mst_messages.h"
#include "master/mst_view.h"
#include "platform/command_ids.h"
#include "platform/prompt.h"
#include "platform/reset.h"

namespace dov {

MasterEditGlobals masterEdit;
void MasterEditGlobals::Reset() { masterEdit = MasterEditGlobals{}; }

namespace {
const ResetRegistration kResetMasterEdit(&MasterEditGlobals::Reset);

std::vector<std::string>& Clipboard() {
  std::vector<std::string>& clip = AppGlobals.MstRowClipboard;
  if (clip.size() < static_cast<size_t>(kRowClipboardSize)) clip.resize(kRowClipboardSize);
  return clip;
}

void EmptyClipboard() {
  std::vector<std::string>& clip = Clipboard();
  std::fill(clip.begin(), clip.end(), std::string());
}
}  // namespace

void CMstView::RegisterMasterCommands() {
  MapCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
  MapCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
  MapCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
  MapCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
  MapCommand(32786, [this] { OnGyouInsert(); });
  MapCommand(32787, [this] { OnGyouDelete(); });
  MapCommand(32788, [this] { OnKoumokuInsert(); });
  MapCommand(32789, [this] { OnKoumokuDelete(); });
  MapCommand(32793, [this] { OnKoumokuMove(); });
  MapCommand(32794, [this] { OnGyouCopy(); });
  MapCommand(32870, [this] { OnNewBun(); });
  MapCommand(32873, [this] { OnBunNameEntry(); });
  MapCommand(32811, [this] { OnTankaCopy(); });
  MapCommand(32889, [this] { OnGyouTankaHenkan(); });
  MapCommand(32850, [this] { OnBikou2Delete(); });
  MapCommand(32875, [this] { OnBikou2DeleteAll(); });
  MapCommand(32879, [this] { OnCsvRead(); });
  MapCommand(32812, [this] { OnTankaHenkan(); });
  MapCommand(32876, [this] { OnSonotaHenkan(); });
  MapCommand(32837, [this] { OnBanRoumu(); });
  MapCommand(32839, [this] { OnSeigyoRoumu(); });
  MapCommand(32840, [this] { OnHaisenRoumu(); });
  MapCommand(32859, [this] { OnSyoumeiRoumu(); });
  MapCommand(32852, [this] { OnMasterChange(); });
  MapCommand(32779, [this] { OnAdress(); });
  MapCommand(ID_FILE_PRINT, [this] { OnFilePrint(*this); });
  MapCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(*this); });
  MapCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(*this); });
}

void CMstView::CursorToCategoryTop() { CursorHome(); }

void CMstView::FinishCommand() {
  SetFieldGeometry();
  SetFieldCaret();
  ShowCaret();
}

// ---------------------------------------------------------------- rows

void CMstView::OnGyouInsert() {
  if (!GetDocument()) return;
  HideCaret();
  SaveCursor(5);
  InsertRow();
  RedrawRows();
  SetVScroll(rowsPerPage);
  FinishCommand();
}

void CMstView::OnGyouDelete() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  SaveCursor(5);
  // The empty line after the rows is no row: nothing to delete there.
  if (doc->CurRow <= doc->CategoryRowCount) DeleteRow();
  LoadRowBuffer();
  RedrawRows();
  SetVScroll(rowsPerPage);
  FinishCommand();
}

// ---------------------------------------------------------------- categories

namespace {
// After a change of the category structure: top of the (reloaded) category, all
// views updated.
void AfterCategoryChange(CMstView& v, MstDoc& doc, bool repaintNow) {
  v.CursorToCategoryTop();
  v.LoadRowBuffer();
  v.SetFieldGeometry();
  if (repaintNow && v.Host()) {
    v.Host()->Invalidate();
    v.Host()->RedrawNow();
  }
  doc.UpdateAllViews(nullptr);
}

// A category made, inserted or deleted is a change like any other: the master is
// to be saved (a save writes the category), and 元に戻す no longer reaches a
// change made before it.
void CategoriesChanged(MstDoc& doc) {
  doc.SetModifiedFlag(true);
  doc.EndUndoableChange();
}
}  // namespace

void CMstView::OnKoumokuInsert() { ChangeCategories(mstmsg::kInsertCategory, true); }

void CMstView::OnKoumokuDelete() { ChangeCategories(mstmsg::kDeleteCategory, false); }

// 項目挿入 (the new category repainted at once) or 項目削除 at the current category.
void CMstView::ChangeCategories(const std::string& question, bool insert) {
  MstDoc* doc = GetDocument();
  if (!doc || !ConfirmStructureChange(question)) return;
  doc->TreeDirty = 1;
  StoreRowBuffer();
  doc->StoreCategoryRows();
  if (insert)
    doc->InsertCategory();
  else
    doc->DeleteCategory();
  CategoriesChanged(*doc);
  AfterCategoryChange(*this, *doc, insert);
  FinishCommand();
}

namespace {
// A new category after the last, when a row slot is left for its first row.
bool CanAddCategory(const MstDoc& doc) {
  if (doc.MaxCategory < MstDoc::kLabelEntries - 1 &&
      std::count(doc.RowCategory.begin(), doc.RowCategory.end(), 0) > 0)
    return true;
  MessageBox(mstmsg::kRowsFull, Buttons::kOk, Icon::kWarning);
  return false;
}
}  // namespace

void CMstView::OnKoumokuMove() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  LoadRowBuffer();
  SaveCursor(1);
  BuildTreeLabels();
  CBunMoveDialog dlg;
  dlg.rootText = doc->MasterName;
  dlg.maxCategory = doc->MaxCategory;
  const int lines = std::min(doc->MaxCategory + doc->HeadingCount, MstDoc::kLabelEntries);
  dlg.labels.assign(doc->TreeLabels.begin(), doc->TreeLabels.begin() + lines);
  const bool chosen = dlg.DoModal() == IDOK;
  const int n = dlg.number;
  auto addNew = [&] {
    if (!CanAddCategory(*doc) ||
        MessageBox(mstmsg::kAddCategory, Buttons::kOkCancel, Icon::kQuestion) != Answer::kOk)
      return false;
    doc->CurCategory = n;
    doc->MaxCategory = n;
    doc->LoadCategoryRows();
    doc->StoreCategoryRows(true);
    doc->TreeDirty = 1;
    CategoriesChanged(*doc);
    return true;
  };
  auto goTo = [&] {
    doc->CurCategory = n;
    doc->LoadCategoryRows();
    return true;
  };
  const bool moved = chosen && MoveToNumber(n, doc->MaxCategory, msg::kNumberTooLarge, addNew, goTo);
  // Not moved: back to the category and cursor the command started from.
  FinishMove(
      moved, [&] { CursorToCategoryTop(); },
      [&] {
        RestoreCursor(1);
        doc->LoadCategoryRows();
        RestoreCursor(1);
      });
  FinishCommand();
}

void CMstView::OnNewBun() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  if (MessageBox(mstmsg::kAddCategory, Buttons::kOkCancel, Icon::kQuestion) != Answer::kOk) return;
  if (!CanAddCategory(*doc)) return;
  HideCaret();
  StoreRowBuffer();
  doc->StoreCategoryRows();
  doc->MaxCategory += 1;
  doc->CurCategory = doc->MaxCategory;
  doc->LoadCategoryRows();
  doc->CurRow = 1;
  LoadRowBuffer();
  doc->StoreCategoryRows(true);
  CategoriesChanged(*doc);
  BuildTreeLabels();
  doc->TreeDirty = 1;
  AfterCategoryChange(*this, *doc, false);
  FinishCommand();
}

void CMstView::OnBunNameEntry() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  StoreRowBuffer();
  doc->StoreCategoryRows();
  BuildTreeLabels();
  doc->TreeDirty = 1;
  AfterCategoryChange(*this, *doc, false);
  FinishCommand();
}

// ---------------------------------------------------------------- 行複写

void CMstView::OnGyouCopy() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  MstRangeSelection& rs = MstRangeSelect;
  SaveCursor(5);
  masterEdit.copiedRowsReady = false;
  if (!RangeCommandCall(rs, MstRangeSelection::kGyouCopy, msg::kRangePromptTankaCopy, *this)) {
    FinishCommand();
    return;
  }
  CCopyDialog dlg;
  dlg.startRow = rs.RangeStartRow;
  dlg.endRow = rs.RangeEndRow;
  if (dlg.DoModal() != IDOK) {
    // Cancelled: the selection ends, and what an earlier command armed stays.
    HideCaret();
    rs.RangeState = 0;
    rs.owner = nullptr;
    rs.PendingCommand[MstRangeSelection::kGyouCopy] = 0;
    RestoreCursor(5);
    RedrawRows();
    RestoreCursor(5);
    LoadRowBuffer();
    FinishCommand();
    return;
  }
  rs.TakeCopyRange(dlg.startRow, dlg.endRow, dlg.moveRows);
  StoreRowBuffer();
  // Declined, the command takes no snapshot and the row clipboard keeps what an
  // earlier command armed there.
  if (MessageBox(mstmsg::kRowCopyPastePrompt, Buttons::kOkCancel, Icon::kInformation) != Answer::kOk) {
    rs.DeclinePaste(MstRangeSelection::kGyouCopy);
    // The rows chosen lose their highlight.
    HideCaret();
    RestoreCursor(5);
    RedrawRows();
    RestoreCursor(5);
    LoadRowBuffer();
    FinishCommand();
    return;
  }
  EmptyClipboard();
  std::vector<std::string>& clip = Clipboard();
  int k = 0;
  for (int r = rs.RangeStartRow; r <= rs.RangeEndRow; ++r, ++k)
    clip[static_cast<size_t>(k)] = r <= doc->CategoryRowCount ? RowRecord::Fitted(doc->CategoryRows[static_cast<size_t>(r - 1)])
                                                              : RowRecord::Blank();
  // The count goes with the rows: a later selection does not change what is pasted.
  masterEdit.copiedRowCount = k;
  ClipboardTakenBy(MstRangeSelection::kGyouCopy);
  HideCaret();
  RestoreCursor(5);
  PrepareRowCopy();
  rs.UndoAvailable = 1;
  masterEdit.copiedRowsReady = true;
  doc->StoreCategoryRows();
  RedrawRows();
  RestoreCursor(5);
  doc->CurRow = std::clamp(doc->CurRow, 1, doc->CategoryRowCount + 1);
  LoadRowBuffer();
  FinishCommand();
}

RowSnapshot* CMstView::TakeRowSnapshot(bool pasteToCome) {
  MstDoc* doc = GetDocument();
  if (!doc) return nullptr;
  // The working list goes into the snapshot as edited so far.
  StoreRowBuffer();
  doc->StoreCategoryRows();
  // The copy of the 行複写 before stays, in case this one changes nothing.
  doc->BeforeRowSnapshot();
  doc->SwapPriorUndo();
  doc->RowCategoryUndo = doc->RowCategory;
  doc->RowCountUndo = doc->RowCount;
  doc->CategoryRowCountUndo = doc->CategoryRowCount;
  SaveUndo();
  NoteUndoSnapshot(doc->undoCount);
  auto made = std::make_unique<RowSnapshot>(pasteToCome);
  RowSnapshot* snapshot = made.get();
  snapshot->givenUp = [doc] { doc->SwapPriorUndo(); };
  doc->NoteUndoableChange(std::move(made));
  return snapshot;
}

int CMstView::WorkOnItem(int item) {
  MstDoc* doc = GetDocument();
  if (!doc) return item;
  if (doc->CurRow <= doc->CategoryRowCount) StoreRowBuffer();
  doc->StoreCategoryRows();
  doc->CurCategory = std::clamp(item, 1, std::max(doc->MaxCategory, 1));
  doc->LoadCategoryRows();
  return doc->CurCategory;
}

void CMstView::StoreWorkingItem() {
  if (MstDoc* doc = GetDocument()) doc->StoreCategoryRows();
}

void CMstView::PrepareRowCopy() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  RowSnapshot* snapshot = TakeRowSnapshot(true);
  MstRangeSelection& rs = MstRangeSelect;
  if (rs.MoveOnPaste == 1 && snapshot) {
    const std::vector<std::string>& clip = Clipboard();
    const auto count = static_cast<size_t>(std::clamp(masterEdit.copiedRowCount, 0, static_cast<int>(clip.size())));
    RowsMovedOut(rs.moved, *this, doc->CurCategory, rs.RangeStartRow, {clip.begin(), clip.begin() + count}, *snapshot);
    const int last = std::min(rs.RangeEndRow, doc->CategoryRowCount);
    const int deletions = rs.RangeStartRow <= doc->CategoryRowCount ? last - rs.RangeStartRow + 1 : 0;
    for (int i = 0; i < deletions; ++i) {
      doc->CurRow = rs.RangeStartRow;
      DeleteRow();
    }
    doc->StoreCategoryRows();
    rs.MoveOnPaste = 0;
  }
  doc->MasterName = doc->GetPathName();
  doc->CopySourcePath = doc->MasterName;
  LoadRowBuffer();
}

void CMstView::ClipboardTakenBy(int command) {
  ClipboardTaken(MstRangeSelect, command, MstRangeSelection::kGyouCopy, MstRangeSelection::kTankaCopy,
                 masterEdit.copiedRowsReady, CsvPastePending);
}

// ---------------------------------------------------------------- Edit menu

void CMstView::OnEditCopy() { CopyField(); }

const Message& CMstView::CutInOtherItemMessage() const { return mstmsg::kCutRowInOtherCategory; }

void CMstView::OnEditCut() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  CutCurrentField();
  RedrawRows();
  FinishCommand();
}

void CMstView::OnEditUndo() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  doc->MasterName = doc->GetPathName();
  MstRangeSelection& rs = MstRangeSelect;
  bool restored = false;
  auto restoreRows = [&] {
    doc->RowCategory = doc->RowCategoryUndo;
    doc->RowCount = doc->RowCountUndo;
    doc->CategoryRowCount = doc->CategoryRowCountUndo;
    RestoreUndo();
    doc->RebuildRowIndex();
    // The snapshot may predate 新分類, 項目挿入 or 項目削除: the cursor stays
    // within its categories (one past the last would come back as a new empty
    // category at the next store), and the trees list them.
    RestoreUndoCursor(5, doc->undoCount);
    const int category = std::clamp(doc->CurCategory, 1, std::max(doc->MaxCategory, 1));
    doc->CurCategory = category;
    doc->LoadCategoryRows();
    doc->StoreCategoryRows();
    RestoreCursor(5);
    doc->CurCategory = category;
    doc->CurRow = std::clamp(doc->CurRow, 1, doc->CategoryRowCount + 1);
    BuildTreeLabels();
    doc->TreeDirty = 1;
    restored = true;
    LoadRowBuffer();
    doc->SetModifiedFlag(true);
    rs.UndoAvailable = 0;
  };
  UndoLastChange(restoreRows);
  if (doc->CurRow <= doc->CategoryRowCount) StoreRowBuffer();
  RedrawRows();
  FinishCommand();
  if (restored) doc->UpdateAllViews(nullptr);
}

void CMstView::OnEditPaste() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  MstRangeSelection& rs = MstRangeSelect;
  int& rowCopy = rs.PendingCommand[MstRangeSelection::kGyouCopy];
  int& priceCopy = rs.PendingCommand[MstRangeSelection::kTankaCopy];
  bool keepRowCopy = false;
  // Rows a move took out are ready to paste whatever left the clipboard unarmed since.
  if (rs.RangeState == 0 && priceCopy != 1 && CsvPastePending != 1 && !(rowCopy == 1 && masterEdit.copiedRowsReady) &&
      RearmMovedRows(rs.moved, Clipboard(), masterEdit.copiedRowCount)) {
    rowCopy = 1;
    masterEdit.copiedRowsReady = true;
  }
  // Text copied after the armed rows is pasted as where no rows wait; they stay armed.
  const bool rowsArmed = (rowCopy == 1 && masterEdit.copiedRowsReady) || priceCopy == 1 || CsvPastePending == 1;
  if (rowsArmed && TextIsNewerThanRows(rs)) {
    if (rs.MstTankaHenkanActive != 1 && PasteField()) RecalcRow();
    RedrawRows();
    FinishCommand();
    return;
  }
  const bool rowMode = rowCopy == 1 || priceCopy == 1 || rs.MstTankaHenkanActive == 1 || CsvPastePending == 1;
  if (rowMode) StoreRowBuffer();
  RowSnapshot* own = nullptr;
  if (rowCopy == 1 && masterEdit.copiedRowsReady && !PasteContinuesSnapshot()) {
    // Not part of its copy's change (taken back, ended, or another document's):
    // a change of its own that 元に戻す takes back.
    SaveCursor(5);
    own = TakeRowSnapshot(false);
    if (own) own->byPaste = true;
  }
  if (rowCopy == 1) {
    if (masterEdit.copiedRowsReady) {
      MovedRowsPasted(rs.moved, own, *this);
      SaveCursor(1);
      doc->CurRow = std::clamp(doc->CurRow, 1, doc->CategoryRowCount + 1);
      rs.RangeRowCount = masterEdit.copiedRowCount;
      InsertRowsAtCursor(*this, Clipboard(), rs.RangeRowCount, [this] { RecalcRow(); });
      doc->StoreCategoryRows();
      RedrawRows();
      RestoreCursor(1);
      SetFieldGeometry();
      LoadRowBuffer();
    } else {
      // The rows are not chosen yet: the selection under way stays as it is.
      keepRowCopy = rs.RangeState != 0;
    }
  } else if (priceCopy == 1) {
    SaveCursor(1);
    const std::vector<std::string>& clip = Clipboard();
    const int count = masterEdit.priceRowCount;
    for (int k = 0; k < count && doc->CurRow <= doc->CategoryRowCount; ++k) {
      LoadRowBuffer();
      CopyPriceFields(rowBuffer, RowRecord::Fitted(clip[static_cast<size_t>(k)]), rs.CopyRemark2 == 1);
      RecalcRow();
      StoreRowBuffer();
      doc->CurRow += 1;
    }
    doc->StoreCategoryRows();
    RedrawRows();
    RestoreCursor(1);
    LoadRowBuffer();
    SetFieldGeometry();
  } else if (CsvPastePending == 1) {
    // A change 元に戻す takes back, as the estimate's CSV paste is.
    SaveCursor(5);
    TakeRowSnapshot(false);
    SaveCursor(1);
    doc->CurRow = std::clamp(doc->CurRow, 1, doc->CategoryRowCount + 1);
    InsertRowsAtCursor(*this, Clipboard(), CsvPasteRows, nullptr);
    doc->StoreCategoryRows();
    RestoreCursor(1);
    LoadRowBuffer();
    SetFieldGeometry();
  } else if (!rowMode) {
    if (PasteField()) RecalcRow();
  }
  if (!keepRowCopy) {
    rowCopy = 0;
    masterEdit.copiedRowsReady = false;
  }
  priceCopy = 0;
  CsvPastePending = 0;
  RedrawRows();
  FinishCommand();
}

}  // namespace dov
