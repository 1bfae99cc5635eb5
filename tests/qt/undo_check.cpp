/*
 * Gathers every row of an estimate or master document into Records keyed by item or category,
 * compares two such snapshots field by field, and reads the messages one 元に戻す showed as an
 * UndoAnswer. Rows of items other than the current one come from the document's stored rows. The
 * current item's rows come from the grid, with the caret row taken from the held grid's buffer.
 * ExpectUndo combines the pieces: AnswerOf picks the answer, the answer picks the before or prior
 * rows, and FirstDifference supplies the failure text.
 */
#include "undo_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "estimate/dov_doc.h"
#include "estimate/grid/grid_view.h"
#include "estimate/row_record.h"
#include "master/mst_doc.h"
#include "platform/cp932.h"

namespace dovqttest {

using dov::RowRecord;

// The current item is skipped in the stored rows and filled last from the grid. Its stored copy
// may lag behind unsaved edits.
Records RecordsOf(dov::GridView& view, dov::GridView& held) {
  Records out;
  dov::GridDocAccess& access = *view.GridDoc();
  dov::CDocument* document = view.GetDocument();
  if (auto* est = dynamic_cast<dov::CDovDoc*>(document)) {
    for (int item = 1; item <= est->itemCount; ++item) {
      if (item == access.CurrentItem()) continue;
      // In their slots' order, as the grid shows them, whatever their row numbers
      // say (a file may hold an item's rows with their numbers out of order).
      for (int slot : est->ItemSlots(item))
        if (slot < est->rowCount) out[item].push_back(est->RowSlots[slot]);
    }
  } else if (auto* mst = dynamic_cast<dov::MstDoc*>(document)) {
    for (int i = 0; i < mst->RowCount; ++i) {
      const int c = mst->RowCategory[static_cast<size_t>(i)];
      const std::string& row = mst->Rows[static_cast<size_t>(i)];
      // Master rows with category 0 or below, and rows shorter than two bytes, are left out. Each
      // remaining row goes under its category.
      if (c > 0 && c != access.CurrentItem() && row.size() > 1) out[c].push_back(row);
    }
    // Master rows are sorted by row number. The sort runs before the current category is filled,
    // so the grid's order stands for that one.
    for (auto& [category, rows] : out)
      std::ranges::sort(rows, [](const std::string& a, const std::string& b) { return RowRecord::RowNo(a) < RowRecord::RowNo(b); });
  }
  // operator[] creates the current item's entry even when it has no rows, so that key is always
  // present, possibly empty.
  std::vector<std::string>& current = out[access.CurrentItem()];
  current.clear();
  for (int r = 1; r <= access.RowsInItem(); ++r)
    current.push_back(r == access.CurrentRow() && held.HoldsCurrentRow() ? held.rowBuffer : access.Row(r));
  return out;
}

bool TypedField(int field) {
  static constexpr int kTyped[] = {1, 2, 3, 5, 6, 7, 11, 12, 19, 20};
  // Checks membership by linear search. Field 9, for example, is not listed, so it is compared
  // only when everyField is true.
  return std::ranges::find(kTyped, field) != std::end(kTyped);
}

// Walks want first, then looks for items only in got. For example, if want has item 2 with 3 rows
// and got has no item 2, the result is "item 2 holds 0 rows, not 3". A row-count mismatch is
// reported before any field.
std::string FirstDifference(const Records& got, const Records& want, bool everyField) {
  for (const auto& [item, rows] : want) {
    const auto at = got.find(item);
    // An empty fallback, so an item missing from got compares as holding no rows.
    const std::vector<std::string> none;
    const std::vector<std::string>& have = at == got.end() ? none : at->second;
    if (have.size() != rows.size())
      return "item " + std::to_string(item) + " holds " + std::to_string(have.size()) + " rows, not " +
             std::to_string(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
      for (int f = 1; f <= RowRecord::kFields; ++f)
        if ((everyField || TypedField(f)) && RowRecord::Get(have[r], f) != RowRecord::Get(rows[r], f))
          return "item " + std::to_string(item) + " row " + std::to_string(r + 1) + " field " + std::to_string(f) +
                 ": [" + dov::ToUtf8(std::string(RowRecord::Get(have[r], f))) + "], not [" +
                 dov::ToUtf8(std::string(RowRecord::Get(rows[r], f))) + "]";
  }
  // Items in got that want does not have are reported only after every wanted item matched.
  for (const auto& [item, rows] : got)
    if (!want.count(item)) return "item " + std::to_string(item) + " was not there";
  return std::string();
}

bool CalculationSays(const std::string& shown) {
  // Matches the labour-price message, the detail dialog and the shared-symbol message. These can
  // appear around any step, so they say nothing about the undo.
  return shown.find("労務単価1が入力されていません") != std::string::npos || shown == "dialog: 詳細" ||
         shown.find("が２箇所以上ありますので正しく表示出来ません") != std::string::npos;
}

UndoAnswer AnswerOf(const std::vector<std::string>& shown) {
  std::vector<std::string> own = shown;
  // The calculation's messages are removed first, so only the undo's own messages decide the
  // answer.
  std::erase_if(own, CalculationSays);
  // For example, shown {the labour message, "元に戻せる操作がありません。"} leaves one message after filtering
  // and gives kNothingToUndo. Shown {the labour message} alone leaves none and gives kTookBack.
  if (own.empty()) return UndoAnswer::kTookBack;
  if (own.size() > 1) return UndoAnswer::kUnexplained;
  const std::string& m = own.front();
  auto has = [&](const char* text) { return m.find(text) != std::string::npos; };
  if (has("元に戻せる操作がありません。")) return UndoAnswer::kNothingToUndo;
  if (has("コピー・移動元のファイルにカーソルがない場合")) return UndoAnswer::kOtherFile;
  if (has("切り取った行は別の項目にあります。その項目を表示してから元に戻してください。") ||
      has("切り取った行は別の分類にあります。その分類を表示してから元に戻してください。"))
    return UndoAnswer::kCutElsewhere;
  if (has("切り取った行が削除されたか変更されたため、元に戻せません。") ||
      has("切り取った行は行の挿入や削除で位置が変わったため、元に戻せません。"))
    return UndoAnswer::kCutRowLost;
  return UndoAnswer::kUnexplained;
}

const char* Named(UndoAnswer answer) {
  switch (answer) {
    case UndoAnswer::kTookBack: return "took back";
    case UndoAnswer::kNothingToUndo: return "nothing to take back";
    case UndoAnswer::kOtherFile: return "the other file's";
    case UndoAnswer::kCutElsewhere: return "the cut's item not shown";
    case UndoAnswer::kCutRowLost: return "the cut's row gone";
    case UndoAnswer::kUnexplained: return "unexplained";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

UndoAnswer ExpectUndo(const std::vector<std::string>& shown, std::optional<UndoAnswer> expected, const Records& now,
                      ExpectedRows prior, ExpectedRows before, const std::string& what) {
  const UndoAnswer answer = AnswerOf(shown);
  std::string messages;
  for (const std::string& m : shown) messages += " | " + m;
  // An unexplained answer fails every time, whatever the walk expected.
  EXPECT_NE(answer, UndoAnswer::kUnexplained) << what << ": 元に戻す said" << messages;
  if (expected) {
    // The comparison is by name, so a failure prints readable answers rather than enum numbers.
    EXPECT_EQ(Named(answer), std::string(Named(*expected))) << what << ": 元に戻す" << messages;
  }
  const bool back = answer == UndoAnswer::kTookBack;
  // A took-back answer is checked against the rows before the change. A refusal is checked against
  // the rows before the undo.
  const ExpectedRows& want = back ? before : prior;
  // A null rows pointer records a failure and skips the comparison, and the answer is still
  // returned.
  if (!want.rows) {
    ADD_FAILURE() << what << ": 元に戻す took back, with no change to take back";
    return answer;
  }
  EXPECT_EQ(FirstDifference(now, *want.rows, want.exact), "")
      << what << (back ? ": 元に戻す, the rows before the change" : ": 元に戻す refused, the rows as they were");
  return answer;
}

}  // namespace dovqttest
