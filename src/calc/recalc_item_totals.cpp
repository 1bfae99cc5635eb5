// The item lists: the document's item totals after a recalculation when one is
// due, and the items of another document as they stand.
#include "calc/recalculator.h"

#include <algorithm>

#include "estimate/row_record.h"

namespace dov {

namespace {

// The line of an item in the item lists: item number, symbol, name and spec of
// its first row, and the two amounts of its last 小計, 中計 or 表紙計 row (else of
// its first row); rowAt(r) is its row r of count, and blank, numbered for the
// item, stands for the first row of an empty one.
template <class RowAt>
std::string ItemLine(int count, const RowAt& rowAt, const std::string& blank, const ClassTable& classes) {
  const ClassMask amountClasses =
      Bit(EnzanClass::Subtotal) | Bit(EnzanClass::MiddleTotal) | Bit(EnzanClass::HyousiTotal);
  const std::string& first = count > 0 ? rowAt(1) : blank;
  // The last such row, looked for from the end: an item closes with its totals,
  // so a long one is not read whole.
  const std::string* amountRow = &first;
  for (int r = count; r >= 2; --r)
    if (classes.OfRow(rowAt(r)) & amountClasses) {
      amountRow = &rowAt(r);
      break;
    }
  std::string entry;
  entry.reserve(92);
  for (int f : {1, 3, 5, 6}) entry.append(RowRecord::Get(first, f));
  entry.append(RowRecord::Get(*amountRow, 17));
  entry.append(RowRecord::Get(*amountRow, 18));
  return entry;
}

// One line of the item lists per item of doc, from its stored rows.
std::vector<std::string> ItemLines(const CalcDocument& doc, const ClassTable& classes) {
  std::vector<std::string> names(1000, " ");
  const int items = std::min(doc.ItemCount(), 1000);
  std::string blank = NumberedBlankRow(1, 1);  // an empty item's row, numbered in turn
  for (int i = 1; i <= items; ++i) {
    const int count = doc.StoredRowCount(i);
    if (count == 0) RowRecord::SetItemNo(blank, i);
    names[i - 1] = ItemLine(count, [&](int r) -> const std::string& { return doc.StoredRow(i, r); }, blank, classes);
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

std::string Recalculator::CurrentItemLine() {
  if (!classesBuilt_) Prepare();
  const int count = doc_.RowsInItem();
  return ItemLine(count, [&](int r) -> const std::string& { return doc_.Row(r); },
                  count > 0 ? std::string() : NumberedBlankRow(doc_.CurrentItem(), 1), classes_);
}

void Recalculator::BuildItemList(const CalcDocument& rows) {
  Prepare();
  doc_.SetItemNames(ItemLines(rows, classes_), true);
}

}  // namespace dov
