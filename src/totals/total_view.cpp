/*
 * Implements the totals grid, a GridView over the totals field table that edits one row buffer at
 * a time: it stores the buffer into the current category's working list and reloads it from there.
 * Construction registers the view in the shared totalViewGlobals and maps each menu command to a
 * handler, and destruction or OnDestroy removes it again. Edits keep to one order: store the
 * buffer, recalculate, then restore the cursor, field geometry and caret. typedRow_ remembers the
 * row being typed in, so later input can tell a continuing edit from a new one. Printing loads
 * each category into the document in turn and draws fixed-size pages with two lines per row.
 */
#include "totals/total_view.h"

#include <algorithm>
#include <optional>

#include "calc/detail_edit.h"
#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/print.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "totals/messages.h"
#include "totals/total_build.h"
#include "totals/total_dialogs.h"
#include "totals/total_text.h"
#include "totals/total_tree.h"

namespace dov {

TotalViewGlobals totalViewGlobals;

// Replaces every global with a default-constructed value; the registration below hands this
// function to the platform's reset.
void TotalViewGlobals::Reset() { totalViewGlobals = TotalViewGlobals{}; }

namespace {
const ResetRegistration kReset(&TotalViewGlobals::Reset);

GridStyle TotalStyle() {
  GridStyle s;
  s.titleText = Rgb(24, 24, 120);
  s.rowFill = Rgb(230, 250, 255);
  s.textBack = Rgb(230, 250, 255);
  return s;
}
}  // namespace

// Each new view becomes CurrentTotalView and joins openViews; kGyouCopy and kPrintFont are mapped
// to empty handlers, so those commands are taken and do nothing.
CTotalView::CTotalView() : GridView(TotalFieldTable, TotalFieldRoles, ColumnTitleTemplate::TotalLine, CTotalDoc::kCursorSlots) {
  style = TotalStyle();
  hideCaretOnKeys_ = true;
  keepCursorWhileTyping_ = false;
  currentField = TotalFieldRoles.homeField;
  BlankRow();
  totalViewGlobals.CurrentTotalView = this;
  totalViewGlobals.openViews.push_back(this);
  MapCommand(totalcmd::kGyouInsert, [this] { OnGyouInsert(); });
  MapCommand(totalcmd::kGyouDelete, [this] { OnGyouDelete(); });
  MapCommand(totalcmd::kGyouCopy, [] {});
  MapCommand(totalcmd::kPrintFont, [] {});
  MapCommand(totalcmd::kKoumokuMove, [this] { OnKoumokuMove(); });
  MapCommand(totalcmd::kKoumokuInsert, [this] { OnKoumokuInsert(); });
  MapCommand(totalcmd::kKoumokuDelete, [this] { OnKoumokuDelete(); });
  MapCommand(totalcmd::kShousai, [this] { OnShousai(); });
  MapCommand(totalcmd::kTextFileOut, [this] { OnTextFileOut(); });
  MapCommand(totalcmd::kExcelOut, [this] { OnExcelOut(); });
  MapCommand(totalcmd::kSekisanHenkan, [this] { OnSekisanHenkan(); });
  MapCommand(totalcmd::kBunNameRegister, [this] { OnBunNameRegister(); });
  MapCommand(totalcmd::kScreenFontSize, [this] { OnScreenFontSize(); });
  MapCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
  MapCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
  MapCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
  MapCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
  MapCommand(ID_FILE_PRINT, [this] { OnFilePrint(*this); });
  MapCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(*this); });
  MapCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(*this); });
}

CTotalView::~CTotalView() { Unregister(); }

void CTotalView::Unregister() {
  TotalViewGlobals& g = totalViewGlobals;
  g.openViews.erase(std::remove(g.openViews.begin(), g.openViews.end(), this), g.openViews.end());
  // When the current view goes, the last view still in the list takes its place, or nullptr when
  // none remain.
  if (g.CurrentTotalView == this) g.CurrentTotalView = g.openViews.empty() ? nullptr : g.openViews.back();
}

CTotalDoc* CTotalView::GetDocument() const {
  auto* doc = dynamic_cast<CTotalDoc*>(CView::GetDocument());
  // Each call also keeps the grid base's document pointer in step with the view's, which is why
  // handlers call GetDocument before anything else.
  if (doc != GridDoc()) const_cast<CTotalView*>(this)->SetGridDoc(doc);
  return doc;
}

// ---------------------------------------------------------------- life cycle

void CTotalView::OnCreate() {
  GetDocument();
  TakeProfileFont("TFont_Size_Section", "TFont_Size", kDefaultFontSize);
}

void CTotalView::OnInitialUpdate() {
  GetDocument();
  LoadRowBuffer();
  CView::OnInitialUpdate();
}

void CTotalView::OnUpdate(CView* /*sender*/) {
  if (!GetDocument()) return;
  // The caret is hidden across the geometry change and repaint, then placed at the current field's
  // new position.
  HideCaret();
  SetFieldGeometry();
  LoadRowBuffer();
  if (Host()) Host()->Invalidate();
  SetFieldCaret();
  ShowCaret();
}

void CTotalView::OnShowWindow(bool /*show*/) { ShowAtHome(GetDocument() != nullptr); }

void CTotalView::OnSetFocus() {
  GetDocument();
  GridView::OnSetFocus();
}

void CTotalView::OnDestroy() { Unregister(); }

// ---------------------------------------------------------------- amounts

void CTotalView::RecalcRow() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  // Slot 2 is used here, leaving slot 1 to callers such as OnEditPaste that save their own cursor
  // around RecalcRow.
  CursorSlotKeeper keep(*this, 2);
  SaveCursor(2);
  // The arithmetic works on the row buffer, and storing it afterwards puts the new amounts into
  // the working list.
  TotalArithmetic(*doc).RecalcRow(rowBuffer);
  StoreRowBuffer();
  RestoreCursor(2);
}

void CTotalView::RecalcCategory() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  // The buffer is stored before settling so the current row's edit is part of what is recomputed,
  // then reloaded to show the results.
  StoreRowBuffer();
  // What changed is settled, and what follows from it: nothing when nothing did.
  doc->SettleFiguresNow();
  LoadRowBuffer();
}

void CTotalView::RebuildCategoryNames() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  if (Host()) Host()->BeginWaitCursor();
  // Every edit reaches the working list as it is made, so the row buffer holds
  // nothing to store here (and may be stale after the document was rebuilt).
  dov::RebuildCategoryNames(*doc);
  if (Host()) Host()->EndWaitCursor();
}

void CTotalView::LoadCategoryRows() {
  if (CTotalDoc* doc = GetDocument()) doc->LoadCategoryRows();
}
void CTotalView::StoreCategoryRows() {
  if (CTotalDoc* doc = GetDocument()) doc->StoreCategoryRows();
}
void CTotalView::ClearCategoryRows() {
  if (CTotalDoc* doc = GetDocument()) doc->ClearCategoryRows();
}

// ---------------------------------------------------------------- typing

void CTotalView::OnChar(unsigned char c) {
  if (!GetDocument()) return;
  GridChar(c);
}

void CTotalView::AfterBackspace() {
  StoreRowBufferIfChanged();
  NoteTyping();
}

void CTotalView::FieldTyped() { NoteTyping(); }

void CTotalView::NoteTyping() {
  // Only the two price fields count as typed prices; any other field passes false for both, so
  // only the typing row is recorded.
  NoteTyping(currentField == totalfield::kPriceUpper, currentField == totalfield::kPriceLower);
}

bool CTotalView::GivePricesToUser(bool upperTyped, bool lowerTyped) {
  // A price the user gives a row makes it theirs, whatever it was; a price blanked
  // gives nothing (the row's only price gone, its role comes back).
  const bool upper = upperTyped && RowRecord::Number(rowBuffer, totalfield::kPriceUpper) != 0;
  const bool lower = lowerTyped && RowRecord::Number(rowBuffer, totalfield::kPriceLower) != 0;
  // GiveToUser runs only when at least one price qualifies, and its result decides whether the
  // caller stores the row.
  return (upper || lower) && TotalMark::GiveToUser(rowBuffer, upper, lower);
}

void CTotalView::NoteTyping(bool upperTyped, bool lowerTyped) {
  const CTotalDoc* doc = GetDocument();
  // The row after the last has no record, so nothing is noted there.
  if (!doc || doc->currentRow > doc->rowsInCategory) return;
  // Records both category and row, so TypingRow can later confirm the caret is still on that row
  // of that category.
  typedRow_ = {doc->currentCategory, doc->currentRow};
  // The row is stored only when the buffer holds the current row and a price was given.
  if (HoldsCurrentRow() && GivePricesToUser(upperTyped, lowerTyped)) StoreRowBuffer();
}

void CTotalView::CutFieldPutBack() {
  // The price as the user had it: theirs again, before the row is stored.
  GivePricesToUser(currentField == totalfield::kPriceUpper, currentField == totalfield::kPriceLower);
}

void CTotalView::EditDetailTyped() {
  // Whole document rows are compared before and after, so an unchanged detail edit does nothing,
  // and only the price fields that differ count as typed.
  const std::string before = DocumentRow();
  if (!EditDetail()) return;
  const std::string after = DocumentRow();
  if (after == before) return;
  auto changed = [&](int field) { return RowRecord::Get(after, field) != RowRecord::Get(before, field); };
  LoadRowBuffer();
  NoteTyping(changed(totalfield::kPriceUpper), changed(totalfield::kPriceLower));
}

int CTotalView::TypingRow() const {
  const CTotalDoc* doc = GetDocument();
  // Zero means no typing row: no document, nothing typed, a row now beyond the category's end, or
  // a caret moved to another row or category.
  if (!doc || typedRow_.row == 0 || typedRow_.row > doc->rowsInCategory) return 0;
  if (typedRow_.category != doc->currentCategory || typedRow_.row != doc->currentRow) return 0;
  return typedRow_.row;
}

void CTotalView::BeforeDocumentInput(CView* target, InputKind /*kind*/) {
  // Input aimed at another view ends this view's typing row.
  if (target != this) typedRow_ = {};
}

bool CTotalView::OnCommand(int id) {
  // Copy, cut and paste keep the typing row; every other command ends it.
  if (id != ID_EDIT_COPY && id != ID_EDIT_CUT && id != ID_EDIT_PASTE) typedRow_ = {};
  return GridView::OnCommand(id);
}

void CTotalView::AfterDocumentInput(CView* sender, bool changed) {
  GridView::AfterDocumentInput(sender, changed);
  if (TypingRow() == 0) typedRow_ = {};
  // After each input, the document settles whatever figures it still owes.
  if (CTotalDoc* doc = GetDocument()) doc->SettleOwed();
}

void CTotalView::AfterEscape() {
  CTotalDoc* doc = GetDocument();
  if (doc->currentRow > doc->rowsInCategory) return;
  StoreRowBuffer();
  NoteTyping();
}

void CTotalView::RowAppended() {
  BlankRow();
  // A new row marks the document for recalculation.
  GetDocument()->needsRecalc = 1;
}

void CTotalView::Enter() {
  // Enter on the row after the last adds it, so the caret never walks past the rows.
  if (!EnsureRowExists()) return;
  StoreRowBuffer();
  // Only a non-text field is recalculated on Enter, with the cursor kept in slot 1; a text field
  // just moves on.
  if (!fieldGeometry.text) {
    SaveCursor(1);
    RecalcAndReturn();
    SetVScroll(rowsPerPage);
  }
  NextField();
  SetIme();
}

void CTotalView::CalculatorFromKey(unsigned char op) {
  // Nothing happens when the calculator returns false.
  if (!RunCalculator(op, true)) return;
  StoreRowBuffer();
  NoteTyping();
  HideCaret();
  SaveCursor(1);
  RecalcAndReturn();
  NextField();
  SetIme();
}

void CTotalView::OnKeyDown(int vk, int flags) {
  if (!GetDocument()) return;
  GridKeyDown(vk, flags);
}

// Home gives no command (0); every other key falls back to the base mapping.
int CTotalView::CommandOfKey(int vk) const { return vk == VK_HOME ? 0 : GridView::CommandOfKey(vk); }

void CTotalView::AfterDeleteKey() {
  StoreRowBufferIfChanged();
  NoteTyping();
}

// ---------------------------------------------------------------- mouse

void CTotalView::OnLButtonDown(Point p, int /*flags*/) {
  if (!GetDocument()) return;
  GridClick(p);
}

void CTotalView::StoreBeforeClick() { StoreRowBufferIfChanged(); }

void CTotalView::NewRowClicked() {
  // Sets needsRecalc and puts the cursor on the home field before the row is drawn.
  GetDocument()->needsRecalc = 1;
  currentField = TotalFieldRoles.homeField;
  SetFieldGeometry();
  DrawRow();
}

void CTotalView::RecalcAfterEdit() { RecalcCategory(); }

void CTotalView::OnLButtonDblClk(Point /*p*/, int /*flags*/) {
  CTotalDoc* doc = GetDocument();
  // The calculator opens only on a numeric field of an existing row.
  if (!doc || fieldGeometry.text || doc->currentRow > doc->rowsInCategory) return;
  CCalcDialog dlg;
  if (dlg.DoModal() != IDOK) return;
  HideCaret();
  // The row is stored and recalculated only when PutCalculatorResult accepts the result.
  if (PutCalculatorResult(dlg.display)) StoreAndRecalc();
  SetFieldCaret();
  ShowCaret();
}

void CTotalView::OnRButtonDown(Point /*p*/, int /*flags*/) {
  // SyncForInput runs before any check, and the handler then acts only on a text field of an
  // existing row.
  SyncForInput();
  CTotalDoc* doc = GetDocument();
  if (!doc || doc->currentRow > doc->rowsInCategory || !fieldGeometry.text) return;
  HideCaret();
  // The unit field takes its value from the unit dialog; any other text field opens the detail
  // editor and then recalculates.
  if (currentField == kUnitField) {
    CTanniDialog dlg;
    if (dlg.DoModal() == IDOK) {
      PutUnit(dlg.unit);
      StoreRowBuffer();
      NoteTyping();
      DrawRow();
      NextField();
    }
  } else {
    SaveCursor(1);
    LoadRowBuffer();
    EditDetailTyped();
    RecalcAndReturn();
    NextField();
    SetVScroll(rowsPerPage);
  }
  SetFieldCaret();
  ShowCaret();
  SetIme();
}

// ---------------------------------------------------------------- detail

bool CTotalView::EditDetail() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return false;
  DetailContext c;
  // Labour lines are numbered from 1; numbers outside 1 to the list's size give an empty string
  // instead of reaching past the list.
  c.list.line = [doc](int n) {
    return n >= 1 && n <= static_cast<int>(doc->LabourLines.size()) ? doc->LabourLines[static_cast<size_t>(n) - 1]
                                                                      : std::string();
  };
  // The count comes from LabourCount, not from the size of LabourLines, so the line lambda also
  // answers numbers beyond the list.
  c.list.count = doc->LabourCount;
  c.rounding = doc->CompositeRounding;
  c.cursorSlot = 1;
  c.clipboard = &DetailLineClipboard;
  c.labourNos = &RowLabourNos;
  return EditDetailOnView(*this, c);
}

void CTotalView::OnShousai() {
  HideCaret();
  // The buffer is stored first, so the detail editor starts from its current values.
  StoreRowBuffer();
  EditDetailTyped();
  DrawRow();
  SetFieldGeometry();
  LoadRowBuffer();
  RedrawRows();
  SetFieldCaret();
  ShowCaret();
}

// ---------------------------------------------------------------- field clipboard

void CTotalView::OnEditCopy() { CopyField(); }

void CTotalView::OnEditCut() {
  HideCaret();
  CutCurrentField();
  NoteTyping();  // a name cut to be typed anew is read once the row is left
  RedrawRows();
  SetFieldCaret();
  ShowCaret();
}

void CTotalView::OnEditPaste() {
  HideCaret();
  if (PasteField()) {
    StoreRowBuffer();
    NoteTyping();
    // Only a pasted number triggers recalculation: slot 1 keeps the cursor across RecalcRow, the
    // rows go back to the document, and the buffer is reloaded.
    if (!fieldGeometry.text) {
      SaveCursor(1);
      RecalcRow();
      RestoreCursor(1);
      StoreCategoryRows();
      LoadRowBuffer();
      SetFieldGeometry();
    }
  }
  RedrawRows();
  SetFieldCaret();
  ShowCaret();
}

void CTotalView::OnEditUndo() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  // An edit not yet stored is a change made after the last one.
  CommitPendingEdit();
  // After 項目削除 the category comes back with its summary row, after 行削除 of a
  // summary row, a 小計 or 計 that row, while nothing new was stored since.
  if (doc->CanUndoRemoval()) {
    HideCaret();
    // A true result reloads the buffer at the home field; false sends the cursor home instead.
    if (doc->UndoRemoval()) {
      currentField = TotalFieldRoles.homeField;
      LoadRowBuffer();
      SetFieldGeometry();
    } else {
      GoHome();
    }
    // In both cases the labels are marked for rebuilding and every view is updated, since a whole
    // category or a summary row may have come back.
    doc->treeRebuild = 1;
    doc->UpdateAllViews(nullptr);
    SetFieldCaret();
    ShowCaret();
    return;
  }
  HideCaret();
  // Otherwise the ordinary undo of the last change runs.
  UndoLastChange(nullptr);
  RedrawRows();
  SetFieldCaret();
  ShowCaret();
}

const Message& CTotalView::CutInOtherItemMessage() const { return totalmsg::kCutRowInOtherCategory; }

// ---------------------------------------------------------------- rows and categories

void CTotalView::OnGyouInsert() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  if (doc->currentRow > doc->rowsInCategory) return;  // the row after the last: nothing to insert before
  InsertRow();
  RedrawRows();
  SetVScroll(rowsPerPage);
}

void CTotalView::OnGyouDelete() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  // A summary row takes its category out of 計, a 小計 or 計 takes the sum away:
  // asked first, and 元に戻す right after puts it back.
  std::string question;
  // For a summary row, the question names the category it sums; e.g. a row summing category 4 asks
  // with "4".
  if (const int c = doc->SummarizedCategory(doc->currentRow); c > 0) {
    question = FormatMessage(totalmsg::kConfirmDeleteSummaryRow, {Format("%d", c)});
  } else if (doc->IsSubtotalRow(doc->currentRow)) {
    // In category 1 the sum row gets the total question; in any other category, the question names
    // that category.
    question = doc->currentCategory == 1
                   ? totalmsg::kConfirmDeleteTotalRow.Text()
                   : FormatMessage(totalmsg::kConfirmDeleteSubtotalRow, {Format("%d", doc->currentCategory)});
  }
  if (!question.empty()) {
    // If the user declines, nothing is deleted; if they accept, the buffer and rows are stored and
    // a snapshot noted before the row goes, which is what UndoRemoval restores.
    if (!ConfirmStructureChange(question)) return;
    StoreRowBufferIfChanged();
    doc->StoreCategoryRows();
    doc->NoteRemoval(doc->Snapshot(true));
  }
  // Ordinary rows are deleted without a question or a snapshot.
  DeleteRow();
  RedrawRows();
  SetVScroll(rowsPerPage);
}

void CTotalView::GoHome() {
  CursorHome();
  currentField = TotalFieldRoles.homeField;
  LoadRowBuffer();
  SetFieldGeometry();
}

void CTotalView::OnKoumokuMove() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  LoadRowBuffer();
  SaveCursor(1);
  // The shown category is kept so that a cancelled or refused move can return to it.
  const int kept = doc->currentCategory;
  RebuildCategoryNames();
  CSyuMoveDialog dlg(doc);
  // The dialog proposes category 1.
  dlg.number = 1;
  const bool chosen = dlg.DoModal() == IDOK;
  const int n = dlg.number;
  auto goTo = [&] {
    doc->currentCategory = n;
    doc->LoadCategoryRows();
    return true;
  };
  auto addNew = [&] {
    // A change of its own, as 項目挿入's is (its first row written): the document
    // modified, the last change ended.
    doc->EndUndoableChange();
    doc->categoryCount += 1;
    doc->treeRebuild = 1;  // listed in the tree at once, as one 項目挿入 makes
    const bool shown = goTo();
    doc->SetModifiedFlag(true);
    return shown;
  };
  // The dialog's OK is required first, so a cancel counts as not moved; MoveToNumber chooses
  // between adding a category and going to one.
  const bool moved = chosen && MoveToNumber(n, doc->categoryCount, totalmsg::kCategoryTooLarge, addNew, goTo);
  // A move lands on the home position; a failed or cancelled one reloads the kept category and
  // restores the slot 1 cursor.
  FinishMove(
      moved,
      [&] {
        CursorHome();
        currentField = TotalFieldRoles.homeField;
      },
      [&] {
        doc->currentCategory = kept;
        doc->LoadCategoryRows();
        RestoreCursor(1);
      });
  SetFieldCaret();
  ShowCaret();
}

void CTotalView::OnKoumokuInsert() { ChangeCategories(totalmsg::kConfirmInsertCategory, true); }

void CTotalView::OnKoumokuDelete() { ChangeCategories(totalmsg::kConfirmDeleteCategory, false); }

// 項目挿入 (the new category's first row stored at once) or 項目削除 at the
// current category.
void CTotalView::ChangeCategories(const std::string& question, bool insert) {
  CTotalDoc* doc = GetDocument();
  // Declining the confirmation leaves everything untouched, the rebuild flag included.
  if (!doc || !ConfirmStructureChange(question)) return;
  doc->treeRebuild = 1;
  StoreRowBufferIfChanged();
  doc->StoreCategoryRows();
  if (insert)
    doc->InsertCategory();
  else
    doc->DeleteCategory();
  GoHome();
  // After an insert, the blank buffer at home is stored at once, so the new category has its first
  // row.
  if (insert) StoreRowBuffer();
  doc->UpdateAllViews(nullptr);
  SetFieldCaret();
  ShowCaret();
}

// ---------------------------------------------------------------- documents commands

void CTotalView::OnBunNameRegister() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  // Both the buffer and the working list are stored first, so the names are rebuilt from every
  // edit.
  StoreRowBufferIfChanged();
  doc->StoreCategoryRows();
  RebuildCategoryNames();
  doc->treeRebuild = 1;
  GoHome();
  doc->UpdateAllViews(nullptr);
  SetFieldCaret();
  ShowCaret();
}

void CTotalView::OnSekisanHenkan() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  // In composite mode a warning is shown, but the dialog still opens.
  if (doc->CalcMode == 1) MessageBox(totalmsg::kCompositeMode, Buttons::kOk, Icon::kWarning);
  CSyuukeiDialog dlg;
  if (dlg.DoModal() != IDOK) return;
  HideCaret();
  StoreRowBufferIfChanged();
  if (Host()) Host()->BeginWaitCursor();
  const bool built = BuildTotalsFromEstimate(*doc, dlg.path);
  if (Host()) Host()->EndWaitCursor();
  if (built) {
    GoHome();
    doc->UpdateAllViews(nullptr);
  } else {
    // A failed build reloads the buffer where the cursor was.
    LoadRowBuffer();
  }
  SetFieldCaret();
  ShowCaret();
}

void CTotalView::OnTextFileOut() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  CTtextDialog dlg(doc);
  // Written while the dialog is up: a file that cannot be written leaves it open.
  dlg.write = [&] {
    HideCaret();
    SaveCursor(1);
    // Pending edits are stored before the text is built, and the buffer is reloaded afterwards,
    // since TotalTextBytes switches categories in the document.
    StoreRowBufferIfChanged();
    if (Host()) Host()->BeginWaitCursor();
    const bool written = WriteTotalText(*doc, dlg.name);
    if (Host()) Host()->EndWaitCursor();
    RestoreCursor(1);
    LoadRowBuffer();
    SetFieldGeometry();
    RedrawRows();
    SetVScroll(rowsPerPage);
    SetFieldCaret();
    ShowCaret();
    return written;
  };
  dlg.DoModal();
}

void CTotalView::OnScreenFontSize() {
  ChangeScreenFontSize("TFont_Size_Section", "TFont_Size", kDefaultFontSize);
  // The sibling tree is refilled after the font change.
  if (CTotalTree* tree = FindSiblingView<CTotalTree>(*this)) tree->RefillTree();
}

// ---------------------------------------------------------------- printing

int CTotalView::CountPages() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return 0;
  int pages = 0;
  // Counts down so the loop ends with category 1 loaded; pages round up, e.g. 45 rows at 20 a page
  // give 3, and an empty category gives 0.
  for (int c = doc->categoryCount; c >= 1; --c) {
    doc->currentCategory = c;
    doc->LoadCategoryRows();
    pages += (doc->rowsInCategory + kRowsPerPage - 1) / kRowsPerPage;
  }
  return pages;
}

bool CTotalView::OnPreparePrinting(CPrintInfo& info) {
  CTotalDoc* doc = GetDocument();
  if (!doc) return false;
  if (Host()) Host()->BeginWaitCursor();
  StoreRowBufferIfChanged();
  // All categories are recalculated before the pages are counted.
  RecalcAllCategories(*doc);
  info.SetMaxPage(CountPages());
  if (Host()) Host()->EndWaitCursor();
  const bool ok = DoPreparePrinting(info);
  // When the print dialog is cancelled, the view returns to category 1 at home, as OnEndPrinting
  // does after printing.
  if (!ok) {
    doc->currentCategory = 1;
    doc->LoadCategoryRows();
    GoHome();
    if (Host()) Host()->RedrawNow();
  }
  return ok;
}

void CTotalView::PrintPage(Dc& dc, int page) {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  // Printable width in pixels is millimetres over 25.4, times pixels per inch; e.g. 190 mm at 600
  // dpi gives about 4488, and a font height of 4488 / 64 = 70.
  const double pageWidth = dc.GetDeviceCaps(DeviceCap::kHorzSize) / 25.4 * dc.GetDeviceCaps(DeviceCap::kLogPixelsX);
  FontSpec font = ScreenFont();
  font.height = static_cast<int>(pageWidth) / 64;
  dc.SelectFont(font);
  const TextMetrics tm = dc.GetTextMetrics();
  const int cw = std::max(tm.aveCharWidth, 1);
  // Printed lines are spaced 1.6 times the text height apart.
  const int lp = static_cast<int>(tm.height * 1.6);
  dc.SetTextColor(Rgb(0, 0, 0));
  dc.SetBkTransparent(true);

  // One line of cells and texts: line L of the page (0, 1 header; 2r, 2r + 1 row r).
  auto drawFields = [&](int lineBase, const std::string* row) {
    for (int f = 1; f <= TotalFieldRoles.lastGridField; ++f) {
      const FieldEntry e = TotalFieldTable[f];
      if (!e.visible) continue;
      const int s = e.separatorWidth;
      const int L = lineBase + e.gridLine;
      dc.SetPen(Rgb(0, 0, 0), 1);
      // Each cell spans from line L+3 to L+4, so the page starts three line pitches down.
      dc.Rectangle({(e.x - s + 5) * cw + 3, (L + 3) * lp, (e.xEnd + 7) * cw + 4, (L + 4) * lp});
      const int y = (L + 3) * lp + static_cast<int>(0.13 * lp);
      // A null row draws the column titles cut from the title template; a numeric field with a
      // separator is laid out with separators; any other field prints as stored.
      if (!row) {
        dc.TextOut((e.x + 6) * cw, y, ColumnTitleTemplate::Cut(ColumnTitleTemplate::TotalLine, e.offset, e.width));
      } else if (s > 0 && !e.text) {
        const SeparatedNumber n = LayOutWithSeparators(RowRecord::Get(*row, f));
        dc.TextOut(static_cast<int>((e.x - s + 5.5) * cw), y, n.text);
      } else {
        dc.TextOut((e.x + 6) * cw, y, RowRecord::Get(*row, f));
      }
    }
    // A grey rule is drawn between a row's two lines, from field 2's left edge to field 34's right
    // edge.
    const FieldEntry left = TotalFieldTable[2], right = TotalFieldTable[34];
    dc.SetPen(Rgb(180, 180, 180), 1);
    dc.MoveTo((left.x + 5) * cw + 3, (lineBase + 1 + 3) * lp);
    dc.LineTo((right.xEnd + 7) * cw + 4, (lineBase + 1 + 3) * lp);
  };

  const std::string empty = RowRecord::Blank();  // a row frame past the category's end
  int counter = 1;
  for (int c = 1; c <= doc->categoryCount; ++c) {
    doc->currentCategory = c;
    doc->LoadCategoryRows();
    // counter numbers pages across all categories in order, so each category starts a new page and
    // the requested page is found by walking every category.
    for (int first = 1; first <= doc->rowsInCategory; first += kRowsPerPage, ++counter) {
      if (counter != page) continue;
      drawFields(0, nullptr);
      for (int r = 1; r <= kRowsPerPage; ++r) {
        const int n = first + r - 1;
        // Rows past the category's end draw the blank record, so every page has kRowsPerPage row
        // frames.
        const std::string row = n <= doc->rowsInCategory ? doc->Row(n) : std::string();
        drawFields(2 * r, n <= doc->rowsInCategory ? &row : &empty);
      }
    }
  }
  // The screen font is put back on the device context after the page is drawn.
  dc.SelectFont(ScreenFont());
}

void CTotalView::PrintPageNumber(Dc& dc, int page) {
  const double pageWidth = dc.GetDeviceCaps(DeviceCap::kHorzSize) / 25.4 * dc.GetDeviceCaps(DeviceCap::kLogPixelsX);
  FontSpec font = ScreenFont();
  font.height = static_cast<int>(pageWidth) / 64;
  dc.SelectFont(font);
  const TextMetrics tm = dc.GetTextMetrics();
  const int lp = static_cast<int>(tm.height * 1.6);
  // The number is drawn as -n- (e.g. -3- for page 3), 64 character widths in and 57.5 line pitches
  // down.
  dc.TextOut(64 * std::max(tm.aveCharWidth, 1), static_cast<int>(lp * 57.5), Format("-%d-", page));
}

void CTotalView::OnPrint(Dc& dc, CPrintInfo& info) {
  PrintPage(dc, info.m_nCurPage);
  PrintPageNumber(dc, info.m_nCurPage);
}

void CTotalView::OnEndPrinting(Dc& /*dc*/, CPrintInfo& /*info*/) {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  // Printing leaves the last category loaded, so the view returns to category 1 at home.
  doc->currentCategory = 1;
  doc->LoadCategoryRows();
  GoHome();
  if (Host()) Host()->RedrawNow();
  SetFieldCaret();
  ShowCaret();
}

}  // namespace dov
