// Rows that hold nothing but their key at the end of an item (category): the
// row a click on the empty line after an item's rows appends, or Enter past its
// last field. Nothing the user made: what a document stores (its
// StoredFingerprint) counts them as nothing, so making such a row ends no change
// 元に戻す could take back, and 行削除 of it stores nothing new.
#pragma once

#include <string_view>

#include "estimate/row_record.h"

namespace dov {

// The row holds nothing but its key: blanks after it, but for the 補給 a new row
// is given.
inline bool HoldsOnlyKey(std::string_view row) {
  constexpr std::string_view kNewRowSupply = "  1.0";
  const FieldSlice supply = RowRecord::Slice(27);
  const size_t from = static_cast<size_t>(supply.offset), to = from + static_cast<size_t>(supply.width);
  for (size_t i = 8; i < row.size(); ++i) {
    if (row[i] == ' ') continue;
    if (i < from || i >= to || row.substr(from, kNewRowSupply.size()) != kNewRowSupply) return false;
  }
  return true;
}

// Of an item's `count` rows in the order shown (`rowAt(k)`, k from 0), how many
// at its end, past its first, hold nothing but their key.
template <class RowAt>
int TrailingKeyOnlyRows(int count, const RowAt& rowAt) {
  int n = 0;
  while (count - n > 1 && HoldsOnlyKey(rowAt(count - n - 1))) ++n;
  return n;
}

}  // namespace dov
