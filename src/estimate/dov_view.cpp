#include "estimate/dov_view.h"

#include <algorithm>

#include "app/globals.h"
#include "app/status_panes.h"
#include "commands/range_select.h"
#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "platform/cp932.h"
#include "platform/frame.h"
#include "platform/message.h"
#include "platform/profile.h"
#include "platform/reset.h"

namespace dov {

// ---------------------------------------------------------------- document access

std::string CDovView::DocAccess::Row(int n) {
  CDovDoc* d = Document();
  if (!d || n < 1 || n > CDovDoc::kSlots) return RowRecord::Blank();
  return d->WorkingRows[n - 1];
}

void CDovView::DocAccess::PutRow(int n, const std::string& text) {
  CDovDoc* d = Document();
  if (!d || n < 1 || n > CDovDoc::kSlots) return;
  // Storing a row as it stands changes nothing (the tree's item-name
  // registration on opening stores every row of the item).
  if (d->WorkingRows[n - 1] == text) return;
  d->WorkingRows.Set(n - 1, std::string_view(text));
  d->SetModifiedFlag(true);
}

bool CDovView::DocAccess::AllocRowSlot() {
  CDovDoc* d = Document();
  return d && d->AllocRowSlot();
}

// ---------------------------------------------------------------- construction

CDovView::CDovView()
    : GridView(FieldTable, EstimateFieldRoles, ColumnTitleTemplate::BreakdownLine, CDovDoc::kCursorSlots),
      access_(*this) {
  SetGridDoc(&access_);
  classField = EstimateFieldRoles.classField;
  EstimateGlobals& g = estimateGlobals;
  g.CurrentDovView = this;
  BlankRow();
  currentField = EstimateFieldRoles.homeField;
  MapDetailCommands();
  MapSettingsCommands();
  MapInputCommands();
  MapPrintCommands();
  MapExcelCommands();
  MapConversionCommands();
  MapAddressCommands();
  // A row or price copy left armed by an earlier grid does not carry over.
  ClearPendingOnNewGrid(RangeSelect,
                        std::array{int{RangeSelection::kGyouCopy}, int{RangeSelection::kTankaCopy},
                                   int{RangeSelection::kSuuHenkan}, int{RangeSelection::kBukakeBikou2Delete}});
  if (g.dovViewCounter >= static_cast<int>(g.DovViewTable.size())) g.DovViewTable.resize(static_cast<size_t>(g.dovViewCounter) + 1, nullptr);
  viewIndex = g.dovViewCounter++;
  g.DovViewTable[static_cast<size_t>(viewIndex)] = this;
  RegisterEditCommands();
}

CDovView::~CDovView() {
  EstimateGlobals& g = estimateGlobals;
  // A view destroyed without its window's destroy step still leaves the table.
  if (viewIndex >= 0 && viewIndex < static_cast<int>(g.DovViewTable.size()) &&
      g.DovViewTable[static_cast<size_t>(viewIndex)] == this) {
    OnDestroy();
  }
  if (g.CurrentDovView == this) g.CurrentDovView = nullptr;
}

CDovDoc* CDovView::GetDocument() const { return dynamic_cast<CDovDoc*>(CView::GetDocument()); }

// ---------------------------------------------------------------- life cycle

void CDovView::OnCreate() {
  if (Host()) Host()->SetTimer(kBackupTimer, kBackupInterval);
  TakeProfileFont("Font_Size_Section", "Font_Size", 14);
}

void CDovView::OnInitialUpdate() { CView::OnInitialUpdate(); }

namespace {
constexpr int kQuantityField = 7;  // 数量, where a sent row's quantity is typed

// How many times a grid became the send target in this run.
unsigned long targetCounter = 0;
const ResetRegistration kResetTargetCounter([] { targetCounter = 0; });

// The 分類 and ＮＯ of a row, which a row sent from the master carries.
std::string SentKey(const std::string& row) {
  return std::string(RowRecord::Get(row, 33)) + std::string(RowRecord::Get(row, 34));
}
}  // namespace

void CDovView::OnUpdate(CView* /*sender*/) {
  HideCaret();
  currentField = TransferChained ? kQuantityField : EstimateFieldRoles.homeField;
  SetFieldGeometry();
  if (!fieldGeometry.text && Host()) Host()->SetImeOpen(false);
  RedrawRows();
  if (Host() && GetDocument()) {
    Host()->SetScrollRange(ScrollBar::kVertical, 0, std::max(rowsPerPage, 0));
    Host()->SetScrollPos(ScrollBar::kVertical, GetDocument()->currentRow);
  }
  SetFieldCaret();
  ShowCaret();
}

void CDovView::ShowSentRow() {
  HideCaret();
  currentField = kQuantityField;
  SetFieldGeometry();
  SetFieldCaret();
  ShowCaret();
}

void CDovView::OnActivateView(bool activate) {
  if (activate) MakeSendTarget();
  EndTransferChain();
}

CDovView* CDovView::SendTarget() {
  CDovView* view = estimateGlobals.CurrentDovView;
  return view && view->GetDocument() ? view : nullptr;
}

void CDovView::MakeSendTarget() {
  EstimateGlobals& g = estimateGlobals;
  g.CurrentDovView = this;
  if (CDovDoc* d = GetDocument()) g.CurrentDovDoc = d;
  targetStamp_ = ++targetCounter;
}

void CDovView::BeforeDocumentInput(CView* /*target*/, InputKind kind) {
  const CDovDoc* d = GetDocument();
  if (kind == InputKind::kPlacesCaret || (kind == InputKind::kTyping && (!d || d->currentRow != chainRow_)))
    EndTransferChain();
}

void CDovView::AfterDocumentInput(CView* sender, bool changed) {
  GridView::AfterDocumentInput(sender, changed);
  if (TransferChained && !TransferChainsOn()) EndTransferChain();
}

bool CDovView::TransferChainsOn() const {
  const CDovDoc* d = GetDocument();
  if (!TransferChained || !d || d->currentItem != chainItem_ || chainRow_ < 1 || chainRow_ > d->rowsInItem) return false;
  // A scroll moves the caret with the rows; the row itself is the one sent (not
  // one a row command or 元に戻す put there).
  return d->currentRow - chainRow_ == d->firstVisibleRow - chainFirst_ &&
         SentKey(d->WorkingRows[chainRow_ - 1]) == chainKey_;
}

void CDovView::EndTransferChain() {
  if (!TransferChained) return;
  TransferChained = 0;
  // The window shows the row the transfers wrote where it still holds another.
  if (SyncRowBuffer()) {
    SetFieldGeometry();
    if (Host()) Host()->Invalidate();
  }
}

void CDovView::OnShowWindow(bool /*show*/) { ShowAtHome(GetDocument() != nullptr); }

void CDovView::OnTimer(int /*id*/) {
  if (CDovDoc* doc = GetDocument()) doc->WriteBackup();
}

void CDovView::OnDestroy() {
  ForgetRangeOwner(RangeSelect, this);
  EstimateGlobals& g = estimateGlobals;
  const int n = static_cast<int>(g.DovViewTable.size());
  if (viewIndex < 0 || viewIndex >= n || g.DovViewTable[static_cast<size_t>(viewIndex)] != this) {
    if (g.CurrentDovView == this) g.CurrentDovView = nullptr;
    return;
  }
  if (Host()) Host()->KillTimer(kBackupTimer);
  if (g.CurrentDovView == this) {
    // The grid activated most recently of those left, else the next open one after
    // this, else the nearest before it.
    CDovView* next = nullptr;
    auto consider = [&next](CDovView* v) {
      if (v && (!next || v->targetStamp_ > next->targetStamp_)) next = v;
    };
    for (int i = viewIndex + 1; i < n; ++i) consider(g.DovViewTable[static_cast<size_t>(i)]);
    for (int i = viewIndex - 1; i >= 0; --i) consider(g.DovViewTable[static_cast<size_t>(i)]);
    g.CurrentDovView = next;
    if (next && next->GetDocument()) g.CurrentDovDoc = next->GetDocument();
  }
  g.DovViewTable[static_cast<size_t>(viewIndex)] = nullptr;
}

void CDovView::OnFullDrawStatus() { ShowSettingsPanes(GetDocument()); }

// ---------------------------------------------------------------- forwarders

void CDovView::LoadItemRows() {
  if (CDovDoc* d = GetDocument()) d->LoadItemRows();
}
void CDovView::StoreItemRows() {
  if (CDovDoc* d = GetDocument()) d->StoreItemRows();
}
void CDovView::SaveUndoRows() {
  if (CDovDoc* d = GetDocument()) d->SaveUndo();
}
void CDovView::RestoreUndoRows() {
  if (CDovDoc* d = GetDocument()) d->RestoreUndo();
}
void CDovView::ClearItemRows() {
  if (CDovDoc* d = GetDocument()) d->ClearItemRows();
}

// ---------------------------------------------------------------- print geometry

void CDovView::SetPrintGeometry() {
  const CDovDoc* d = GetDocument();
  SetPrintFieldGeometry(3 + PrintRowLineTable(printRowSlot) + (printCoverPage ? (printA4Portrait ? 16 : 12) : 0),
                        FieldTable[currentField].text, PrintSetFor(d ? d->CalcMode : 0, printA4Portrait));
}

void CDovView::SetPrintHeaderGeometry() {
  SetPrintFieldGeometry(printCoverPage ? (printA4Portrait ? 19 : 15) : 3, true, TitlePrintSet(printA4Portrait));
}

// The current field's print cell on text line `textLine`, printed when `set` has it.
void CDovView::SetPrintFieldGeometry(int textLine, bool text, PrintSet set) {
  digitCount = 0;
  caretColumn = 0;
  const FieldEntry& e = FieldTable[currentField];
  const PrintEntry& p = FieldTable.Print(currentField);
  fieldGeometry.width = p.width;
  fieldGeometry.x = p.x + 4;
  fieldGeometry.xEnd = p.xEnd + 4;
  fieldGeometry.textLine = textLine;
  fieldGeometry.offset = e.offset;
  fieldGeometry.text = text;
  fieldGeometry.caretSkip = e.caretSkip;
  fieldGeometry.separatorWidth = e.separatorWidth;
  fieldGeometry.visible = FieldTable.Printed(currentField, set, printRemark2);
  if (!fieldGeometry.text) caretColumn = p.width;
}

// ---------------------------------------------------------------- numbers and keys

void CDovView::FormatTotalWithCommas() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  // Built in a string of its own size, whatever length the file gave the total.
  d->grandTotalText = "  " + LayOutWithSeparators(d->grandTotal).text;
}

void CDovView::PutTextWithCommas(const std::string& text) {
  std::string field = text.substr(0, std::min<size_t>(text.size(), static_cast<size_t>(std::max(fieldGeometry.width, 0))));
  field.resize(static_cast<size_t>(std::clamp(fieldGeometry.width, 0, 15)), ' ');
  numberScratch.fill(' ');
  numberScratch[20] = '\0';
  const SeparatedNumber n = LayOutWithSeparators(field);
  const int start = 5 - n.extra;
  std::copy(n.text.begin(), n.text.end(), numberScratch.begin() + start);
  fieldGeometry.offset = start;
  fieldGeometry.width = static_cast<int>(n.text.size());
  fieldGeometry.x -= n.extra;
}

void CDovView::PutPrintNumberWithCommas() { PutTextWithCommas(printText); }
void CDovView::PutPrintNumberWithCommas2() { PutTextWithCommas(numberText); }

void CDovView::BuildMatchKeys() {
  static constexpr int kKeyFields[] = {5, 6, 36, 37, 44, 45, 52, 53, 60, 61, 68, 69, 76, 77, 84, 85};
  rowMatchKey.assign(500, ' ');
  masterRowBuffer.resize(kRowLength, ' ');
  masterMatchKey.assign(500, ' ');
  size_t at = 0;
  for (int f : kKeyFields) {
    SelectField(f);
    const size_t off = static_cast<size_t>(fieldGeometry.offset), w = static_cast<size_t>(fieldGeometry.width);
    rowMatchKey.replace(at, w, rowBuffer, off, w);
    masterMatchKey.replace(at, w, masterRowBuffer, off, w);
    at += w;
  }
  matchKeysDiffer = rowMatchKey.compare(0, at, masterMatchKey, 0, at) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------- document's calls

Recalculator* CDovView::Calc() {
  CDovDoc* d = GetDocument();
  if (!d) return nullptr;
  if (calcFor_ != d || !calc_) {
    calcDoc_ = std::make_unique<DovCalcDocument>(*d);
    calc_ = std::make_unique<Recalculator>(*calcDoc_);
    calc_->editDetail = [this](int row) { EditDetailOfRow(row); };
    calc_->waitCursor = [this](bool on) {
      if (!Host()) return;
      if (on) Host()->BeginWaitCursor();
      else Host()->EndWaitCursor();
    };
    calcFor_ = d;
  }
  return calc_.get();
}

void CDovView::RecalcComposite() {
  Recalculator* calc = Calc();
  if (!calc) return;
  StoreRowBufferIfChanged();
  calc->RecalcComposite();
  RowLabourNos = {calc->rowLabourNos[0], calc->rowLabourNos[1], calc->rowLabourNos[2]};
  LoadRowBuffer();
}

void CDovView::RecalcRow() { RecalcKeepingField(&Recalculator::RecalcRow); }

// The row buffer stored, `step` run, the current field kept and the row reloaded.
void CDovView::RecalcKeepingField(void (Recalculator::*step)()) {
  Recalculator* calc = Calc();
  if (!calc) return;
  StoreRowBufferIfChanged();
  const int field = currentField;
  (calc->*step)();
  currentField = field;
  SetFieldGeometry();
  LoadRowBuffer();
}

void CDovView::RecalcItem() {
  RecalcItemBy([](Recalculator& calc) { calc.RecalcItem(); });
}

int CDovView::ItemFiguresOverQuietly() {
  int over = 0;
  RecalcItemBy([&](Recalculator& calc) { over = calc.ItemFiguresOverQuietly(); });
  return over;
}

std::map<int, int> CDovView::FiguresOverReachedQuietly() {
  std::map<int, int> over;
  RecalcItemBy([&](Recalculator& calc) { over = calc.FiguresOverReachedQuietly(); });
  return over;
}

void CDovView::RecalcItemBy(const std::function<void(Recalculator&)>& recalc) {
  Recalculator* calc = Calc();
  if (!calc) return;
  // An edit of the current row goes in first; a buffer of another row (a command
  // walking the items) has none.
  StoreRowBufferIfChanged();
  GridCursorSlot keep;
  keep.field = currentField;
  keep.row = access_.CurrentRow();
  recalc(*calc);
  currentField = keep.field;
  access_.CurrentRow() = std::clamp(keep.row, 1, std::max(access_.RowsInItem() + 1, 1));
  SetFieldGeometry();
  LoadRowBuffer();
}

void CDovView::RecalcItemAndHeadings() {
  RecalcItem();
  RecalcKeepingField(&Recalculator::RecalcEarlierHeadings);
}

void CDovView::RecalcAll() { RecalcKeepingField(&Recalculator::RecalcAll); }

// ---------------------------------------------------------------- document's calls

bool CDovView::InsertRowAndRecalc() {
  CDovDoc* d = GetDocument();
  if (!d) return false;
  SaveCursor(1);
  d->recalcNeeded = 1;
  StoreRowBuffer();
  if (!AppendItemRow()) {
    RestoreCursor(1);
    SetFieldGeometry();
    LoadRowBuffer();
    return false;
  }
  if (TransferChainsOn()) {
    // Each further transferred row goes one row below the last, so they keep
    // their order, wherever a scroll left the caret; the window shows the row,
    // scrolling at its edges instead of the caret leaving it.
    const int at = chainRow_ + 1;
    d->currentRow = at;
    d->currentScreenRow = at - d->firstVisibleRow;
    const int bottom = std::max(rowsPerPage, 1);
    if (d->currentScreenRow < 1 || d->currentScreenRow > bottom) {
      d->currentScreenRow = d->currentScreenRow < 1 ? 1 : bottom;
      d->firstVisibleRow = at - d->currentScreenRow;
    }
  }
  TransferChained = 1;
  chainItem_ = d->currentItem;
  chainRow_ = d->currentRow;
  chainFirst_ = d->firstVisibleRow;
  // The row the document writes here next (CDovDoc::InsertMasterRow).
  chainKey_ = SentKey(d->MasterRowText);
  SaveCursor(1);
  const int at = d->currentRow;
  for (int p = d->rowsInItem; p >= at + 1; --p) {
    d->currentRow = p - 1;
    LoadRowBuffer();
    d->currentRow = p;
    RenumberRow();
    StoreRowBuffer();
    RecalcRow();
  }
  RestoreCursor(1);
  InitRow();
  StoreItemRows();
  RestoreCursor(1);
  SetFieldGeometry();
  LoadRowBuffer();
  return true;
}

void CDovView::RecalcAllAfterLoad() {
  CDovDoc* d = GetDocument();
  Recalculator* calc = Calc();
  if (!d || !calc) return;
  // Every row needs the settings record: while it is unread the open computes
  // nothing, nor checks the items by a calculation mode the file never gave.
  if (d->settingsRead.Read()) {
    calc->RecalcAllAfterLoad();
    // Computed without a word or a question, the figures are those a settle gives:
    // printing or saving the estimate just opened settles nothing again.
    if (calc->LastRecalcAllSilent()) d->MarkSettled();
  }
  // The whole document is computed: the tree's fills only list the items.
  d->recalcNeeded = 0;
  // The grid stands on item 1's first row with that row in its buffer.
  CursorHome();
  LoadRowBuffer();
  SetFieldGeometry();
}

}  // namespace dov
