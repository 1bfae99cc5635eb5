// The item lists: the document's item totals after a recalculation when one is
// due, and the items of another document as they stand.
#include "calc/recalculator.h"

#include <algorithm>

#include "estimate/row_record.h"

namespace dov {

namespace {

// One line of the item lists per item of doc: item number, symbol, name and spec
// of the item's first row, and the two amounts of its last 小計, 中計 or 表紙計
// row (else of its first row).
std::vector<std::string> ItemLines(const CalcDocument& doc, const ClassTable& classes) {
  std::vector<std::string> names(1000, " ");
  const ClassMask amountClasses =
      Bit(EnzanClass::Subtotal) | Bit(EnzanClass::MiddleTotal) | Bit(EnzanClass::HyousiTotal);
  const int items = std::min(doc.ItemCount(), 1000);
  std::string blank = NumberedBlankRow(1, 1);  // an empty item's row, numbered in turn
  for (int i = 1; i <= items; ++i) {
    int count = doc.StoredRowCount(i);
    if (count == 0) RowRecord::SetItemNo(blank, i);
    const std::string& first = count > 0 ? doc.StoredRow(i, 1) : blank;
    const std::string* amountRow = &first;
    for (int r = 2; r <= count; ++r)
      if (classes.OfRow(doc.StoredRow(i, r)) & amountClasses) amountRow = &doc.StoredRow(i, r);
    std::string entry;
    entry.reserve(92);
    for (int f : {1, 3, 5, 6}) entry.append(RowRecord::Get(first, f));
    entry.append(RowRecord::Get(*amountRow, 17));
    entry.append(RowRecord::Get(*amountRow, 18));
    names[i - 1] = entry;
  }
  return names;
}

}  // namespace

void Recalculator::BuildItemTotals() {
  Prepare();
  if (waitCursor) waitCursor(true);
  const int keptItem = doc_.CurrentItem();
  doc_.StoreItemRows();
  if (doc_.RecalcNeeded() == 1) {
    RecalcItem();
    doc_.StoreItemRows();
    RecalcEveryItem();
    doc_.SetRecalcNeeded(0);
  }
  doc_.SetItemNames(ItemLines(doc_, classes_), false);
  LoadItemRows(keptItem);
  doc_.MakeCurrent();
  if (waitCursor) waitCursor(false);
}

void Recalculator::BuildItemList(const CalcDocument& rows) {
  Prepare();
  doc_.SetItemNames(ItemLines(rows, classes_), true);
}

}  // namespace dov
