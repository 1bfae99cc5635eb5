#include "calc/held_rows.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "calc/composite.h"
#include "estimate/row_record.h"

namespace dov {

uint64_t HeldRows::Key(std::string_view row) {
  // The item (category) and row numbers aside, trailing blanks aside: a row
  // read short and padded later is the same row.
  row = row.substr(std::min<size_t>(8, row.size()));
  while (!row.empty() && row.back() == ' ') row.remove_suffix(1);
  return std::hash<std::string_view>{}(row);
}

bool HeldRows::Holds(std::string_view row, bool labourUnread, bool settingsUnread) const {
  if ((!labourUnread && !settingsUnread) || asRead_.empty()) return false;
  if (!asRead_.count(Key(row))) return false;
  return settingsUnread || ReadsLabourRate(row);
}

bool HeldRows::ReadsLabourRate(std::string_view row) {
  const std::string fitted = RowRecord::Fitted(row);
  BreakdownNumbers n;
  int nos[3]{}, alwaysComposite = 0;
  static const LabourPrices none{std::vector<std::string>()};
  LoadBreakdownNumbers(fitted, none, 0, n, nos, alwaysComposite);
  for (int j = 0; j < 3; ++j)
    if (nos[j] >= 1 && n.factor[j] != 0) return true;
  return false;
}

}  // namespace dov
