/*
 * Implements the master grid, a GridView that reads and writes the category's working list
 * CategoryRows through DocAccess and hands row work to MstDoc. Some operations cover every
 * category: tree labels, the category list and recalculation. These keep the screen's edit, store
 * the working list, load each category in turn without claiming slots, then reload the remembered
 * category and clamp the caret row. Composite prices run through a Recalculator built over the
 * document. Transfers hand the current row to the estimate only while an estimate view exists.
 */
#include "master/mst_view.h"

#include <algorithm>

#include "app/globals.h"
#include "app/status_panes.h"
#include "calc/detail_edit.h"
#include "commands/range_select.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "master/mst_messages.h"
#include "master/mst_tree.h"
#include "platform/common_dialogs.h"
#include "platform/cp932.h"
#include "platform/frame.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/tree_view.h"
#include "settings/roumu_dialog.h"

namespace dov {

namespace {
constexpr int kCmdTransfer = 32800;
constexpr int kCmdTransferPartial = 32878;
constexpr int kCmdShousai = 32813;
constexpr int kCmdScreenFontSize = 32868;
constexpr int kCmdPrintFont = 32775;

// The master grid's painting: light yellow rows, green titles and rules.
GridStyle MasterStyle() {
  GridStyle s;
  s.clientPen = Rgb(100, 100, 100);
  s.rowFill = Rgb(255, 255, 200);
  s.textBack = Rgb(255, 255, 200);
  s.middleRule = Rgb(0, 123, 67);
  s.titleText = Rgb(0, 123, 67);
  s.lastFramedField = 32;
  return s;
}

// Labour numbers are 1-based: number n reads LabourLines[n-1] through the document pointer at each
// call.
LabourListRef LabourListOf(const MstDoc& doc) {
  const MstDoc* d = &doc;
  return {[d](int n) { return d->LabourLines[static_cast<size_t>(n - 1)]; }, d->LabourCount};
}
}  // namespace

// ---------------------------------------------------------------- document access

std::string CMstView::DocAccess::Row(int n) {
  // No document, or a number outside 1 to kMaxCategoryRows, reads as a blank record instead of
  // indexing the working list.
  MstDoc* d = Document();
  if (!d || n < 1 || n > MstDoc::kMaxCategoryRows) return RowRecord::Blank();
  return d->CategoryRows[static_cast<size_t>(n - 1)];
}

void CMstView::DocAccess::PutRow(int n, const std::string& text) {
  MstDoc* d = Document();
  if (!d || n < 1 || n > MstDoc::kMaxCategoryRows) return;
  // PutCurrentRow writes at CurRow, so row n is made current for the call and the cursor row is
  // put back: writing row 5 from row 2 leaves CurRow at 2.
  const int saved = d->CurRow;
  d->CurRow = n;
  d->PutCurrentRow(text);
  d->CurRow = saved;
}

bool CMstView::DocAccess::AllocRowSlot() {
  MstDoc* d = Document();
  if (!d) return false;
  // The working list holds the category's rows; one more must fit it.
  if (d->CategoryRowCount >= MstDoc::kMaxCategoryRows) {
    MessageBox(mstmsg::kCategoryRowsFull, Buttons::kOk, Icon::kWarning);
    return false;
  }
  return d->AllocRowSlot();
}

// ---------------------------------------------------------------- construction

CMstView::CMstView()
    : GridView(MstFieldTable, MasterFieldRoles, ColumnTitleTemplate::MasterLine, MstDoc::kCursorSlots),
      access_(*this) {
  SetGridDoc(&access_);
  style = MasterStyle();
  pageScrollSteps = 5;
  OpenTree(this, masterGlobals.CurrentMstView, masterGlobals.openViews);
  BlankRow();
  currentField = MasterFieldRoles.homeField;
  ClearPendingOnNewGrid(MstRangeSelect, std::array{int{MstRangeSelection::kGyouCopy}, int{MstRangeSelection::kTankaCopy}});
  MstRangeSelect.MstTankaHenkanActive = 0;
  MstRangeSelect.CopyRemark2 = 1;
  MapCommand(kCmdTransfer, [this] { OnTransfer(); });
  MapCommand(kCmdTransferPartial, [this] { OnTransferPartial(); });
  MapCommand(kCmdShousai, [this] { OnShousai(); });
  MapCommand(kCmdScreenFontSize, [this] { OnScreenFontSize(); });
  MapCommand(kCmdPrintFont, [this] { OnPrintFont(); });
  RegisterMasterCommands();
  // Storing the labour-rate list recalculates the open master's rows.
  CurrentLabourListHooks().recalcMaster = [] {
    MstDoc* doc = masterGlobals.CurrentMstDoc;
    if (!doc) return false;
    if (auto* view = dynamic_cast<CMstView*>(doc->Grid())) view->RecalcAllRows();
    return true;
  };
}

CMstView::~CMstView() {
  ForgetRangeOwner(MstRangeSelect, this);
  // A request that comes after the window closed finds the grid of a master still open, or none.
  CloseTree(this, masterGlobals.CurrentMstView, masterGlobals.openViews);
}

MstDoc* CMstView::GetDocument() const { return dynamic_cast<MstDoc*>(CView::GetDocument()); }

// ---------------------------------------------------------------- life cycle

void CMstView::OnCreate() {
  TakeProfileFont("MFont_Size_Section", "MFont_Size", kDefaultFontSize);
  FontSize = fontHeight;
}

void CMstView::OnInitialUpdate() { CView::OnInitialUpdate(); }

void CMstView::OnUpdate(CView* /*sender*/) {
  // The document may have moved to another category: the buffer follows it.
  SetFieldGeometry();
  LoadRowBuffer();
  if (Host()) Host()->Invalidate();
}

void CMstView::OnShowWindow(bool /*show*/) {
  if (MstDoc* doc = GetDocument()) {
    doc->HScrollPos = 0;
    doc->FirstScrollField = MasterFieldRoles.hScrollFirstField;
    doc->ScrollOffset = 0;
    doc->ScreenRow = 1;
    // The cursor stays on the row the screen row shows.
    doc->CurRow = 1;
    LoadRowBuffer();
  }
  ShowFieldCaret();
}

void CMstView::OnDestroy() {
  ForgetRangeOwner(MstRangeSelect, this);
  // A master exists only as an opened file: a window whose open failed has no
  // path and leaves the profile's master alone, and so does one whose file is not
  // its own (another kind of file, or an older master to be saved under a name).
  const MstDoc* doc = GetDocument();
  if (doc && !doc->GetPathName().empty() && doc->OwnsPath())
    AppProfile().WriteString("Master_Section", "Master_Dat", doc->GetPathName());
}

void CMstView::OnFullDrawStatus() { ShowSettingsPanes(GetDocument()); }

void CMstView::OnScreenFontSize() {
  ChangeScreenFontSize("MFont_Size_Section", "MFont_Size", kDefaultFontSize);
  FontSize = fontHeight;
  if (CMstTree* tree = FindSiblingView<CMstTree>(*this)) tree->RefillTree();
}

void CMstView::OnPrintFont() {
  MessageBox(mstmsg::kPrintFontFixedWidth, Buttons::kOk);
  FontSpec font = ScreenFont();
  // The chosen font is not applied: choosing one only brings the message that the master has no
  // such function.
  if (AskFont(font)) MessageBox(mstmsg::kPrintFontNotInMaster, Buttons::kOk);
}

// ---------------------------------------------------------------- forwarders

void CMstView::LoadCategoryRows() {
  if (MstDoc* d = GetDocument()) d->LoadCategoryRows();
}
void CMstView::StoreCategoryRows() {
  if (MstDoc* d = GetDocument()) d->StoreCategoryRows();
}
void CMstView::CollectFirstRows() {
  if (MstDoc* d = GetDocument()) d->CollectFirstRows();
}
void CMstView::SaveUndo() {
  if (MstDoc* d = GetDocument()) d->SaveUndo();
}
void CMstView::RestoreUndo() {
  if (MstDoc* d = GetDocument()) d->RestoreUndo();
}
void CMstView::ClearCategoryRows() {
  if (MstDoc* d = GetDocument()) d->ClearCategoryRows();
}

void CMstView::StoreCurrentEdit() {
  MstDoc* doc = GetDocument();
  // Only rows 1 to CategoryRowCount are stored, and only while the buffer holds the current row;
  // the blank line after the rows never becomes a row here.
  if (!doc || doc->CurRow < 1 || doc->CurRow > doc->CategoryRowCount) return;
  if (HoldsCurrentRow()) StoreRowBuffer();
}

void CMstView::RedrawRowTexts() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  FollowHScrollColumns();
  // Draws rowsPerPage lines, at least one, from ScrollOffset+1: with ScrollOffset 10 and 20 lines,
  // rows 11 to 30, and those past CategoryRowCount are drawn blank. Cursor slot 2 puts the cursor
  // back afterwards.
  SaveCursor(2);
  doc->CurRow = doc->ScrollOffset + 1;
  for (doc->ScreenRow = 1; doc->ScreenRow <= std::max(rowsPerPage, 1); ++doc->ScreenRow) {
    LoadRowBuffer();
    if (doc->CurRow > doc->CategoryRowCount) BlankRow();
    DrawRow();
    ++doc->CurRow;
  }
  RestoreCursor(2);
  SetFieldGeometry();
  // Reloaded for the restored cursor row, since the loop left the last drawn row in the buffer.
  LoadRowBuffer();
}

// ---------------------------------------------------------------- label lists

void CMstView::BuildTreeLabels() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  if (Host()) Host()->BeginWaitCursor();
  const int remembered = doc->CurCategory, row = doc->CurRow;
  // The screen's edit and the working list go back into the row store first, since loading each
  // category below replaces the working list.
  StoreCurrentEdit();
  doc->StoreCategoryRows();
  doc->HeadingCount = 0;
  std::fill(doc->TreeLabels.begin(), doc->TreeLabels.end(), std::string(" "));
  const int entries = MstDoc::kLabelEntries;
  for (int c = 1; c <= doc->MaxCategory; ++c) {
    doc->CurCategory = c;
    // Without claiming, so an empty category gets no slot just for being read.
    doc->LoadCategoryRows(false);
    doc->CurRow = 1;
    LoadRowBuffer();
    const std::optional<std::string> heading = MstDoc::TreeHeadingOf(rowBuffer);
    // Labels beyond the list's 1,000 entries are not kept.
    if (heading && c + doc->HeadingCount - 1 < entries) {
      doc->TreeLabels[static_cast<size_t>(c + doc->HeadingCount - 1)] = *heading;
      ++doc->HeadingCount;
    }
    // Once the next index reaches 1,000 the walk stops, and the remaining categories get no label.
    if (c + doc->HeadingCount - 1 >= entries) break;
    doc->TreeLabels[static_cast<size_t>(c + doc->HeadingCount - 1)] = MstDoc::TreeLabelOf(rowBuffer);
  }
  doc->CurCategory = remembered;
  // Reloaded with claimSlot, so an empty remembered category again has a slot for what is typed.
  doc->LoadCategoryRows();
  // The labels are built under the caret: it stays on its row.
  doc->CurRow = std::clamp(row, 1, doc->CategoryRowCount + 1);
  LoadRowBuffer();
  doc->MakeCurrent();
  if (Host()) Host()->EndWaitCursor();
}

void CMstView::BuildCategoryList() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  if (Host()) Host()->BeginWaitCursor();
  const int remembered = doc->CurCategory, row = doc->CurRow;
  StoreCurrentEdit();
  doc->StoreCategoryRows();
  std::fill(doc->CategoryList.begin(), doc->CategoryList.end(), std::string(" "));
  const int last = std::min(doc->MaxCategory, MstDoc::kLabelEntries);
  // The current field is kept over the walk and put back after it.
  const int field = currentField;
  for (int c = 1; c <= last; ++c) {
    doc->CurCategory = c;
    doc->LoadCategoryRows(false);
    std::string names, amountRow;
    for (int r = 1; r <= doc->CategoryRowCount; ++r) {
      doc->CurRow = r;
      LoadRowBuffer();
      // Names come from row 1's fields 1, 3, 5 and 6. Fields 17 and 18 come from the last
      // HyousiTotalCode, MiddleTotalCode or SubtotalCode row, else from row 1.
      if (r == 1) {
        amountRow = rowBuffer;
        for (int f : {1, 3, 5, 6}) names += RowRecord::Get(rowBuffer, f);
      }
      GetRowClass();
      if (rowClass != 0 && (rowClass == doc->SubtotalCode() || rowClass == doc->MiddleTotalCode() ||
                            rowClass == doc->HyousiTotalCode()))
        amountRow = rowBuffer;
    }
    doc->CategoryList[static_cast<size_t>(c - 1)] =
        names + std::string(RowRecord::Get(amountRow, 17)) + std::string(RowRecord::Get(amountRow, 18));
  }
  currentField = field;
  doc->CurCategory = remembered;
  doc->LoadCategoryRows();
  doc->CurRow = std::clamp(row, 1, doc->CategoryRowCount + 1);
  SetFieldGeometry();
  LoadRowBuffer();
  if (Host()) Host()->EndWaitCursor();
}

// ---------------------------------------------------------------- calculation

DetailContext CMstView::MakeDetailContext(int slot) {
  const MstDoc* doc = GetDocument();
  DetailContext c;
  c.list = doc ? LabourListOf(*doc) : LabourListRef{};
  c.rounding = doc ? doc->CompositeRounding : 0;
  c.cursorSlot = slot;
  c.clipboard = &DetailLineClipboard;
  c.labourNos = &RowLabourNos;
  return c;
}

Recalculator* CMstView::Calc() {
  MstDoc* d = GetDocument();
  if (!d) return nullptr;
  // The Recalculator and its document adapter are remade when none exists yet or when the grid now
  // belongs to another document.
  if (calcFor_ != d || !calc_) {
    calcDoc_ = std::make_unique<MstCalcDocument>(*d);
    calc_ = std::make_unique<Recalculator>(*calcDoc_);
    // A row with a labour factor and no labour price: its detail, while the
    // computation that asked waits to go on with the row (so no recalculation here).
    calc_->editDetail = [this](int row) {
      MstDoc* doc = GetDocument();
      if (!doc) return;
      CursorSlotKeeper keep(*this, 1);
      const int current = doc->CurRow;
      doc->CurRow = row;
      EditDetailOnView(*this, MakeDetailContext(1));
      doc->CurRow = current;
      LoadRowBuffer();
    };
    calcFor_ = d;
  }
  return calc_.get();
}

void CMstView::RecalcComposite() {
  MstDoc* doc = GetDocument();
  // The empty line after the category's rows is no row: nothing to compute.
  if (!doc || doc->CurRow < 1 || doc->CurRow > doc->CategoryRowCount) return;
  Recalculator* calc = Calc();
  SaveCursor(4);
  // Stored first so the calculation reads what is typed, and the buffer is reloaded afterwards so
  // the grid shows the computed figures.
  StoreRowBuffer();
  calc->RecalcCompositeAt(doc->CurRow);
  // The first three labour numbers of the computation are kept for the detail editor's context.
  RowLabourNos = {calc->rowLabourNos[0], calc->rowLabourNos[1], calc->rowLabourNos[2]};
  RestoreCursor(4);
  SetFieldGeometry();
  LoadRowBuffer();
}

void CMstView::RecalcRow() {
  MstDoc* doc = GetDocument();
  // The blank line after the rows is skipped here; RecalcComposite also refuses a row below 1.
  if (!doc || doc->CurRow > doc->CategoryRowCount) return;
  RecalcComposite();
  SaveCursor(3);
  // Master rows carry no quantities.
  for (int f : {7, 8, 9, 10}) RowRecord::BlankField(rowBuffer, f);
  // The blanked quantities are written back, so the row holds no quantity fields after a
  // recalculation.
  StoreRowBuffer();
  RestoreCursor(3);
}

void CMstView::RecalcAllRows() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  if (Host()) Host()->BeginWaitCursor();
  StoreCurrentEdit();
  doc->StoreCategoryRows();
  const int category = doc->CurCategory, row = doc->CurRow;
  // Each category is loaded without a slot claim and every row is recalculated through the buffer.
  // The category is then stored back before the next one replaces the working list.
  for (int c = 1; c <= doc->MaxCategory; ++c) {
    doc->CurCategory = c;
    doc->LoadCategoryRows(false);
    for (int r = 1; r <= doc->CategoryRowCount; ++r) {
      doc->CurRow = r;
      LoadRowBuffer();
      RecalcRow();
    }
    doc->StoreCategoryRows();
  }
  doc->CurCategory = category;
  doc->LoadCategoryRows();
  // Clamped as in BuildTreeLabels, so a caret on the blank line after the rows stays there.
  doc->CurRow = std::clamp(row, 1, doc->CategoryRowCount + 1);
  LoadRowBuffer();
  if (Host()) {
    Host()->EndWaitCursor();
    Host()->Invalidate();
  }
}

void CMstView::EditDetail() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  // Recomputed only when EditDetailOnView returns true.
  if (EditDetailOnView(*this, MakeDetailContext(1))) {
    SetFieldGeometry();
    LoadRowBuffer();
    RecalcComposite();
  }
}

void CMstView::OnShousai() {
  MstDoc* doc = GetDocument();
  // The blank line after the rows has no detail.
  if (!doc || doc->CurRow > doc->CategoryRowCount) return;
  HideCaret();
  // Stored before the detail so the edit starts from the typed row; RecalcRow afterwards blanks
  // the quantities and stores the result.
  StoreRowBuffer();
  SaveCursor(1);
  EditDetail();
  RecalcRow();
  RedrawRows();
  RestoreCursor(1);
  SetFieldGeometry();
  LoadRowBuffer();
  SetFieldCaret();
  ShowCaret();
}

// ---------------------------------------------------------------- transfer

bool CMstView::EstimateOpen() {
  // An estimate view to send to must exist; otherwise the warning is shown and nothing is
  // transferred.
  if (CDovView::SendTarget()) return true;
  MessageBox(mstmsg::kNoEstimateWindow, Buttons::kOk, Icon::kWarning);
  return false;
}

void CMstView::OnTransfer() {
  MstDoc* doc = GetDocument();
  if (!doc || !EstimateOpen()) return;
  // What is typed on the current row goes into the working list before the row is handed over.
  StoreCurrentEdit();
  doc->TransferRow();
}

void CMstView::OnTransferPartial() {
  MstDoc* doc = GetDocument();
  if (!doc || !EstimateOpen()) return;
  StoreCurrentEdit();
  doc->TransferRowPartial();
  // After a partial transfer the estimate's window takes the focus.
  if (CDovView* view = CDovView::SendTarget(); view && view->Host()) view->Host()->SetFocus();
}

}  // namespace dov
