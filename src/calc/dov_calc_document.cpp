/*
 * Adapts a CDovDoc to the CalcDocument interface: settings and labour lines are copied into
 * mutable caches on every call, working rows are addressed from 1, and an item's stored rows are
 * reached through its slot list. Row insertion and removal shift the working rows and mark the
 * document modified.
 */
#include "calc/dov_calc_document.h"

#include <algorithm>

#include "platform/prompt.h"

namespace dov {

const CalcSettings& DovCalcDocument::Settings() const {
  // Rebuilt from the document on each call, so the returned reference shows the document as of the
  // last call.
  for (int c = 0; c < kEnzanClassCount; ++c) settings_.enzanCodes[c] = doc_.EnzanCodeSet.codes[c];
  settings_.marumeDigits = doc_.MarumeDigits;
  settings_.calcMode = doc_.CalcMode;
  settings_.compositeRounding = doc_.CompositeRounding;
  return settings_;
}

const std::vector<std::string>& DovCalcDocument::LabourLines() const {
  // Refilled on each call; a reference taken earlier sees the refilled list.
  labour_.clear();
  for (int i = 0; i < doc_.labourCount; ++i) labour_.push_back(doc_.labourLines[i]);
  return labour_;
}

void DovCalcDocument::LoadItem(int item) {
  doc_.currentItem = item;
  doc_.LoadItemRows();
}

void DovCalcDocument::StoreItemRows() { doc_.StoreItemRows(); }

std::span<const int> DovCalcDocument::Slots(int item) const {
  if (item < 1 || item > doc_.itemCount) return {};
  const std::vector<int>& slots = doc_.ItemSlots(item);
  const int end = std::min(doc_.rowCount, CDovDoc::kSlots);
  // The slots are cut at the first one not below end; with slots {3, 7, 12} and end 10 the span is
  // {3, 7}, which presumes the slot list is in ascending order.
  return {slots.begin(), std::lower_bound(slots.begin(), slots.end(), end)};
}

int DovCalcDocument::StoredRowCount(int item) const { return static_cast<int>(Slots(item).size()); }

const std::string& DovCalcDocument::StoredRow(int item, int n) const {
  std::span<const int> slots = Slots(item);
  // Outside 1..StoredRowCount(item) the result is the shared blank row, never a throw.
  if (n < 1 || n > static_cast<int>(slots.size())) return RowArray::BlankRow();
  return doc_.RowSlots[slots[static_cast<size_t>(n - 1)]];
}

void DovCalcDocument::PutStoredRow(int item, int n, std::string&& row) {
  std::span<const int> slots = Slots(item);
  if (n >= 1 && n <= static_cast<int>(slots.size())) doc_.RowSlots.Set(slots[static_cast<size_t>(n - 1)], std::move(row));
}

bool DovCalcDocument::InsertRow(int n) {
  if (!doc_.AllocRowSlot()) return false;  // with its message when the document is full
  // Rows shift down from the last so that no row is overwritten before it is copied; rowsInItem is
  // raised only afterwards.
  for (int r = doc_.rowsInItem; r >= n; --r) doc_.WorkingRows.Set(r, std::string(doc_.WorkingRows[r - 1]));
  ++doc_.rowsInItem;
  doc_.WorkingRows.Set(n - 1, doc_.MakeBlankRow(doc_.currentItem, n));
  doc_.SetModifiedFlag(true);
  return true;
}

void DovCalcDocument::RemoveRow(int n) {
  // Each row from n + 1 on moves up one, overwriting row n first.
  for (int r = n; r < doc_.rowsInItem; ++r) doc_.WorkingRows.Set(r - 1, std::string(doc_.WorkingRows[r]));
  // The blank last row gives its slot back when the item's rows are stored.
  doc_.WorkingRows.Set(doc_.rowsInItem - 1, RowArray::BlankRow());
  --doc_.rowsInItem;
  doc_.SetModifiedFlag(true);
}

void DovCalcDocument::SetTemplateRow(int k, const std::string& row) {
  if (row.empty()) {
    doc_.TemplateRows.Clear(k, k + 1);
  } else {
    doc_.TemplateRows.Set(k, row);
  }
}

void DovCalcDocument::SetItemNames(const std::vector<std::string>& names, bool range) {
  TextList& list = range ? doc_.RangeItemNames : doc_.ItemNames;
  for (int i = 0; i < static_cast<int>(names.size()) && i < list.Capacity(); ++i) list.Set(i, names[i]);
}

}  // namespace dov
