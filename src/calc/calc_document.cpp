/*
 * Holds an estimate in memory. items keeps each item's stored rows and working_ the current item's
 * rows; LoadItem fills working_, and StoreItemRows (a copy) or UnloadItemRows (a swap) gives them
 * back. Each bulk change restamps every working row with a fresh number, so a stamp read earlier
 * never matches.
 */
#include "calc/calc_document.h"

#include "estimate/row_record.h"

namespace dov {

std::string NumberedBlankRow(int item, int row) {
  std::string r = RowRecord::Blank();
  RowRecord::SetItemNo(r, item);
  RowRecord::SetRowNo(r, row);
  RowRecord::SetRaw(r, 27, "  1.0");
  return r;
}

// Starts with item 1 of one blank row, already loaded.
MemoryCalcDocument::MemoryCalcDocument() : itemNames(1000), rangeItemNames(1000) {
  items.push_back({NumberedBlankRow(1, 1)});
  working_ = items[0];
  StampAll();
}

void MemoryCalcDocument::StampAll() {
  stamps_.resize(working_.size());
  for (uint64_t& s : stamps_) s = ++lastStamp_;
}

void MemoryCalcDocument::LoadItem(int item) {
  currentItem_ = item;
  currentRow_ = 1;
  // An out-of-range or empty item is not added to items until StoreItemRows.
  if (item >= 1 && item <= ItemCount() && !items[item - 1].empty()) {
    working_ = items[item - 1];
    for (std::string& row : working_) RowRecord::Fit(row);
  } else {
    working_.assign(1, NumberedBlankRow(item, 1));
  }
  StampAll();
}

void MemoryCalcDocument::StoreItemRows() {
  if (currentItem_ < 1) return;
  // Storing item 5 among three items grows items to five; item 4 stays empty.
  if (currentItem_ > ItemCount()) items.resize(currentItem_);
  items[currentItem_ - 1] = working_;
}

void MemoryCalcDocument::UnloadItemRows() {
  if (currentItem_ < 1) return;
  if (currentItem_ > ItemCount()) items.resize(currentItem_);
  items[currentItem_ - 1].swap(working_);
  StampAll();
}

int MemoryCalcDocument::StoredRowCount(int item) const {
  return item >= 1 && item <= ItemCount() ? static_cast<int>(items[item - 1].size()) : 0;
}

int MemoryCalcDocument::TotalRows() const {
  int total = 0;
  // The current item counts its working rows, not its possibly stale stored copy.
  for (int i = 1; i <= ItemCount(); ++i)
    total += i == currentItem_ ? RowsInItem() : StoredRowCount(i);
  return total;
}

bool MemoryCalcDocument::InsertRow(int n) {
  if (TotalRows() >= maxRows) return false;
  if (n < 1) n = 1;
  // With three rows, n = 9 appends as row 4.
  if (n > RowsInItem() + 1) n = RowsInItem() + 1;
  working_.insert(working_.begin() + (n - 1), NumberedBlankRow(currentItem_, n));
  for (int r = n + 1; r <= RowsInItem(); ++r) RowRecord::SetRowNo(working_[r - 1], r);
  StampAll();
  return true;
}

void MemoryCalcDocument::RemoveRow(int n) {
  if (n < 1 || n > RowsInItem()) return;
  working_.erase(working_.begin() + (n - 1));
  for (int r = n; r <= RowsInItem(); ++r) RowRecord::SetRowNo(working_[r - 1], r);
  StampAll();
}

}  // namespace dov
