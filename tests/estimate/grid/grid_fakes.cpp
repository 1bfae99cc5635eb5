/*
 * Gives the grid editor's tests an in-memory document of one item. Row n sits at rows[n - 1], and
 * a read outside the rows returns a blank record. Writes grow the rows with blank records and are
 * counted in puts. Row slots are counted against slotLimit, and a message is shown once the limit
 * is reached.
 */
#include "estimate/grid/grid_fakes.h"

#include "estimate/row_record.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dovtest {

TestGridDoc::TestGridDoc(int n) {
  for (int r = 1; r <= n; ++r) rows.push_back(MakeRow(1, r));
  rowsInItem = n;
  slotsInUse = n;
}

std::string TestGridDoc::MakeRow(int item, int row, std::string_view name) {
  std::string s = dov::RowRecord::Blank();
  dov::RowRecord::SetItemNo(s, item);
  dov::RowRecord::SetRowNo(s, row);
  dov::RowRecord::SetRight(s, 27, "1.0");
  if (!name.empty()) dov::RowRecord::SetText(s, 5, name);
  return s;
}

std::string TestGridDoc::Row(int n) {
  if (n < 1 || n > static_cast<int>(rows.size())) return dov::RowRecord::Blank();
  return rows[static_cast<size_t>(n - 1)];
}

void TestGridDoc::PutRow(int n, const std::string& text) {
  if (n < 1) return;
  // Growing pads with blank records so that indexes stay 1-based: PutRow(4) on two rows first adds
  // blank rows 3 and 4, then fills row 4.
  if (static_cast<int>(rows.size()) < n) rows.resize(static_cast<size_t>(n), dov::RowRecord::Blank());
  rows[static_cast<size_t>(n - 1)] = text;
  ++puts;
}

bool TestGridDoc::AllocRowSlot() {
  if (slotsInUse >= slotLimit) {
    dov::MessageBox(dov::Cp("データ数が最大値を超えました。これ以上は入力できません。"));
    return false;
  }
  ++slotsInUse;
  return true;
}

}  // namespace dovtest
