#include "estimate/dov_doc.h"

#include <algorithm>

#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "platform/app.h"
#include "platform/frame.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

EstimateGlobals estimateGlobals;

void EstimateGlobals::Reset() { estimateGlobals = EstimateGlobals{}; }

namespace {
const ResetRegistration kResetEstimate(&EstimateGlobals::Reset);

// Characters 0-7 of row: "%04d" of item and row.
void WriteKey(std::string& row, int item, int rowNo) {
  RowRecord::SetItemNo(row, item);
  RowRecord::SetRowNo(row, rowNo);
}
}  // namespace

CDovDoc::CDovDoc() {
  EstimateGlobals& g = estimateGlobals;
  g.CurrentDovDoc = this;
  settingsImage.assign(settings_record::kLength, ' ');
  headerFormImage.assign(header_form::kLength, ' ');
  coverFormImage.assign(cover_form::kLength, ' ');
  ResetRows();
  // Entries are never reused; past the first 99 the table grows.
  if (g.dovDocCounter >= static_cast<int>(g.DovDocTable.size())) g.DovDocTable.resize(g.dovDocCounter + 1, nullptr);
  docIndex = g.dovDocCounter++;
  g.DovDocTable[static_cast<size_t>(docIndex)] = this;
  registered_ = true;
  LoadSettingsFiles();
}

CDovDoc::~CDovDoc() { Unregister(); }

void CDovDoc::ResetRows() {
  rowCount = 1;
  maxRows = kUsableSlots;
  ClearRows();
  currentItem = 1;
  currentRow = 1;
  rowsInItem = 1;
  RebuildRowIndex();
  LoadItemRows();
}

void CDovDoc::DeleteContents() {
  settler_.reset();
  settledFrom_.clear();
  for (std::string& s : CoverData) s.clear();
  grandTotalText.clear();
  firstVisibleRow = 0;
  currentScreenRow = 1;
  recalcNeeded = 0;
  treeRebuild = 1;
  ResetRows();
}

void CDovDoc::Unregister() {
  if (!registered_) return;
  registered_ = false;
  EstimateGlobals& g = estimateGlobals;
  int n = static_cast<int>(g.DovDocTable.size());
  if (docIndex < 0 || docIndex >= n || g.DovDocTable[static_cast<size_t>(docIndex)] != this) {
    // The program state was reset under this document: only drop the pointer.
    if (g.CurrentDovDoc == this) g.CurrentDovDoc = nullptr;
    return;
  }
  // The next open estimate after this one, else the nearest before it.
  CDovDoc* next = nullptr;
  for (int i = docIndex + 1; i < n && !next; ++i) next = g.DovDocTable[static_cast<size_t>(i)];
  for (int i = docIndex - 1; i >= 0 && !next; --i) next = g.DovDocTable[static_cast<size_t>(i)];
  g.CurrentDovDoc = next;
  g.DovDocTable[static_cast<size_t>(docIndex)] = nullptr;
}

void CDovDoc::MakeCurrent() { estimateGlobals.CurrentDovDoc = this; }

CDovDoc* CDovDoc::Front() {
  const CWinApp* app = CWinApp::Current();
  const CFrameWnd* frame = app && app->MainFrame() ? app->MainFrame()->MDIGetActive() : nullptr;
  if (frame) {
    CDocument* shown = frame->GetActiveDocument() ? frame->GetActiveDocument() : frame->GetDocument();
    if (auto* estimate = dynamic_cast<CDovDoc*>(shown)) return estimate;
  }
  return estimateGlobals.CurrentDovDoc;
}

DovGridLink* CDovDoc::Grid() const {
  for (CView* v : Views())
    if (auto* g = dynamic_cast<DovGridLink*>(v)) return g;
  return nullptr;
}

DovGridLink* CDovDoc::OwnGrid(DovGridLink* grid) const {
  if (!grid) return Grid();
  for (CView* v : Views())
    if (dynamic_cast<DovGridLink*>(v) == grid) return grid;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Row store

int CDovDoc::SlotItemOf(const std::string& row) {
  size_t end = std::min<size_t>(row.size(), 4);
  size_t i = 0;
  while (i < end && row[i] == ' ') ++i;
  int n = 0;
  for (; i < end && row[i] >= '0' && row[i] <= '9'; ++i) n = n * 10 + (row[i] - '0');
  return n;
}

void CDovDoc::SetSlotItem(int slot, int item) {
  int& old = slotItems_[static_cast<size_t>(slot)];
  if (old == item) return;
  if (old > 0) {
    std::vector<int>& from = itemSlots_[static_cast<size_t>(old)];
    from.erase(std::lower_bound(from.begin(), from.end(), slot));
  }
  if (item > 0) {
    if (static_cast<size_t>(item) >= itemSlots_.size()) itemSlots_.resize(static_cast<size_t>(item) + 1);
    std::vector<int>& to = itemSlots_[static_cast<size_t>(item)];
    to.insert(std::lower_bound(to.begin(), to.end(), slot), slot);
  }
  old = item;
}

const std::vector<int>& CDovDoc::ItemSlots(int item) const {
  static const std::vector<int> none;
  return item > 0 && static_cast<size_t>(item) < itemSlots_.size() ? itemSlots_[static_cast<size_t>(item)] : none;
}

void CDovDoc::RebuildRowIndex() {
  itemCount = 0;
  std::fill(slotItems_.begin(), slotItems_.begin() + kUsableSlots, 0);
  for (std::vector<int>& slots : itemSlots_) slots.clear();
  int n = rowCount;
  rowCount = 0;
  if (n > maxRows) {
    n = std::min(maxRows, kUsableSlots);
    ReportLimit(msg::kRowsTruncated);
  }
  n = std::clamp(n, 0, kUsableSlots);
  for (int i = 0; i < n; ++i) {
    int item = SlotItemOf(RowSlots[i]);
    SetSlotItem(i, item);
    ++rowCount;
    itemCount = std::max(itemCount, item);
  }
  if (slotItems_[0] == 0 && itemCount == 0) {
    // No slot belongs to an item: item 1 gets a blank row 1 in slot 0.
    itemCount = 1;
    SetSlotItem(0, 1);
    currentRow = 1;
    RowSlots.Set(0, MakeBlankRow(1, 1));
    rowCount = std::max(rowCount, 1);
  }
}

void CDovDoc::LoadItemRows() {
  rowsInItem = 0;
  currentRow = 1;
  // A working row that still holds what its slot holds (the item loaded again,
  // neither written since) is kept as it is: only the others are copied.
  if (linkedItem_ != currentItem) links_.clear();
  linkedItem_ = currentItem;
  for (int slot : ItemSlots(currentItem)) {
    if (slot >= rowCount) break;
    const size_t n = static_cast<size_t>(rowsInItem);
    const bool same = n < links_.size() && !links_[n].moved && links_[n].slotStamp == RowSlots.Stamp(slot) &&
                      links_[n].rowStamp == WorkingRows.Stamp(rowsInItem);
    if (!same) {
      WorkingRows.Set(rowsInItem, std::string_view(RowSlots[slot]));
      const RowLink link{RowSlots.Stamp(slot), WorkingRows.Stamp(rowsInItem), false};
      if (n < links_.size()) links_[n] = link;
      else links_.push_back(link);
    }
    ++rowsInItem;
  }
  links_.resize(static_cast<size_t>(rowsInItem));
  WorkingRows.Clear(rowsInItem, WorkingRows.Capacity());
  if (rowsInItem == 0) {
    rowsInItem = 1;
    currentRow = 1;
    WorkingRows.Set(0, MakeBlankRow(currentItem, 1));
    AllocRowSlot();
  }
}

void CDovDoc::StoreItemRows() { StoreRows(false); }

void CDovDoc::UnloadItemRows() { StoreRows(true); }

void CDovDoc::StoreRows(bool move) {
  if (currentItem <= 0 || static_cast<size_t>(currentItem) >= itemSlots_.size()) return;
  if (linkedItem_ != currentItem) {
    links_.clear();
    linkedItem_ = currentItem;
  }
  // Freed slots leave the item's list as it is walked.
  std::vector<int>& slots = itemSlots_[static_cast<size_t>(currentItem)];
  size_t kept = 0;
  int k = 0;
  for (int slot : slots) {
    if (slot < rowCount) {
      const size_t n = static_cast<size_t>(k);
      // Stamps are unique, so an equal slot stamp also means the same slot.
      const bool same = n < links_.size() && links_[n].slotStamp == RowSlots.Stamp(slot) &&
                        links_[n].rowStamp == WorkingRows.Stamp(k);
      if (!same) {
        if (move) {
          RowSlots.Exchange(slot, WorkingRows, k);
        } else if (RowSlots[slot] != WorkingRows[k]) {
          RowSlots.Set(slot, std::string_view(WorkingRows[k]));
        }
        // A row written back as it was (a recalculation that changed nothing)
        // leaves its slot untouched: the stored rows read as before.
        RowLink link{RowSlots.Stamp(slot), WorkingRows.Stamp(k), move};
        if (n < links_.size()) links_[n] = link;
        else links_.push_back(link);
      }
      ++k;
      if (SlotItemOf(RowSlots[slot]) == 0) {
        slotItems_[static_cast<size_t>(slot)] = 0;
        continue;
      }
    }
    slots[kept++] = slot;
  }
  slots.resize(kept);
}

void CDovDoc::SaveUndo() { UndoRows.CopyFrom(RowSlots, kSlots); }

void CDovDoc::RestoreUndo() { RowSlots.CopyFrom(UndoRows, kSlots); }

void CDovDoc::ClearItemRows() { WorkingRows.Clear(); }

void CDovDoc::ClearRows() {
  RowSlots.Clear(0, kSlots);
  heldRows.Clear();
}

void CDovDoc::ClearUndo() { UndoRows.Clear(); }

void CDovDoc::SwapPriorUndo() {
  UndoRows.Swap(PriorUndoRows);
  std::swap(undoRowCount, priorUndoRowCount);
  std::swap(undoRowsInItem, priorUndoRowsInItem);
}

bool CDovDoc::AllocRowSlot() {
  // Refuse only when every slot the document may use is taken.
  auto first = std::find(SlotItems.begin(), SlotItems.begin() + kUsableSlots, 0);
  if (first == SlotItems.begin() + kUsableSlots) {
    ReportLimit(msg::kRowsFull);
    return false;
  }
  int i = static_cast<int>(first - SlotItems.begin());
  SetSlotItem(i, currentItem);
  rowCount = std::max(rowCount, i + 1);  // the range ends at the last used slot
  return true;
}

std::string CDovDoc::GetCurrentRow() const { return WorkingRows[currentRow - 1]; }

void CDovDoc::PutCurrentRow(const std::string& text) {
  WorkingRows.Set(currentRow - 1, std::string_view(text));
  SetModifiedFlag(true);
}

std::string CDovDoc::MakeBlankRow(int item, int row) const {
  std::string r = RowRecord::Blank();
  WriteKey(r, item, row);
  r.replace(264, 5, "  1.0");  // default 補給 (field 27)
  return r;
}

void CDovDoc::StampRowKey() {
  RowRecord::Fit(rowBuffer);
  WriteKey(rowBuffer, currentItem, currentRow);
}

bool CDovDoc::CheckItemLimit(int newItemCount) {
  if (newItemCount <= kMaxItems) return true;
  ReportLimit(msg::kItemsFull);
  return false;
}

void CDovDoc::ReportLimit(const Message& message) {
  if (opening_ && limitReported_) return;
  limitReported_ = opening_;
  MessageBox(message, Buttons::kOk, Icon::kWarning);
}

bool CDovDoc::InsertItem() {
  if (!CheckItemLimit(std::max(itemCount, currentItem) + 1)) return false;
  const int c = currentItem;
  for (int i = itemCount; i >= c; --i) {
    currentItem = i;
    LoadItemRows();
    for (int r = 0; r < rowsInItem; ++r) {
      std::string row = WorkingRows[r];
      WriteKey(row, i + 1, r + 1);
      WorkingRows.Set(r, std::move(row));
    }
    StoreItemRows();
  }
  RebuildRowIndex();
  currentItem = c;
  LoadItemRows();
  StoreItemRows();
  SetModifiedFlag(true);
  return true;
}

void CDovDoc::DeleteItem() {
  const int c = currentItem;
  LoadItemRows();
  for (int r = 0; r < rowsInItem; ++r) WorkingRows.Set(r, std::string_view(RowArray::BlankRow()));
  StoreItemRows();
  RebuildRowIndex();
  if (itemCount > 1) {
    for (int i = c + 1; i <= itemCount; ++i) {
      currentItem = i;
      LoadItemRows();
      for (int r = 0; r < rowsInItem; ++r) {
        std::string row = WorkingRows[r];
        WriteKey(row, i - 1, r + 1);
        WorkingRows.Set(r, std::move(row));
      }
      StoreItemRows();
    }
  }
  currentItem = c;
  RebuildRowIndex();
  if (itemCount < c) currentItem = std::max(1, c - 1);
  LoadItemRows();
  SetModifiedFlag(true);
}

std::string CDovDoc::GetItemNameField(int index, int first, int count) const {
  const std::string& s = ItemNames[index];
  if (first < 0 || count <= 0 || static_cast<size_t>(first) >= s.size()) return {};
  return s.substr(static_cast<size_t>(first), static_cast<size_t>(count));
}

// ---------------------------------------------------------------------------
// Master hand-over

namespace {
// The master row as a 1350-byte row whose 分類 and ＮＯ (294-301) hold its own
// category and row number (its characters 0-7).
void PrepareMasterRow(std::string& text) {
  RowRecord::Fit(text);
  std::string key = text.substr(0, 8);
  text.replace(294, 8, key);
}
}  // namespace

bool CDovDoc::InsertMasterRow(DovGridLink* target) {
  PrepareMasterRow(MasterRowText);
  DovGridLink* grid = OwnGrid(target);
  if (!grid || !grid->InsertRowAndRecalc()) return false;
  std::string row = MasterRowText;
  WriteKey(row, currentItem, currentRow);
  WorkingRows.Set(currentRow - 1, std::move(row));
  StoreItemRows();
  // Written as it came, the row's figures would disagree with its fields until
  // the next recalculation: a saved file would not be settled.
  grid->RecalcWrittenRow();
  SetModifiedFlag(true);
  UpdateAllViews(nullptr);
  grid->ShowSentRow();
  return true;
}

void CDovDoc::MergeMasterRow(DovGridLink* target) {
  PrepareMasterRow(MasterRowText);
  // On the new row past the last there is no row to merge into, and none is made.
  DovGridLink* grid = currentRow <= rowsInItem ? OwnGrid(target) : nullptr;
  if (grid) {
    // A refused row stays as it was, and so does the window.
    if (!grid->ApplyTransferredDetail()) return;
    // The merged row is calculated with its item, as a transferred row is.
    grid->RecalcWrittenRow();
  }
  UpdateAllViews(nullptr);
  if (grid) grid->ShowSentRow();
}

}  // namespace dov
