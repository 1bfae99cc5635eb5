// What the estimate grid prints: the report kind and options of the last confirmed
// print dialog, and the few program-wide print values.
#pragma once

#include <string>
#include <vector>

namespace dov {

// The report kind and options the user confirmed last; a view keeps its own.
struct PrintSelection {
  bool summary = false;          // 総括表印刷
  bool unitPriceTables = false;  // 複合単価表印刷
  bool a4Portrait = false;       // A4縦内訳書, A4縦表紙付内訳書印刷
  bool coverOnPage1 = false;     // 表紙付内訳書印刷, A4縦表紙付内訳書印刷
  bool coverPage = false;        // 表紙印刷
  bool plainBreakdown = true;    // 内訳書印刷 (recorded only)
  bool noPageNumbers = false;    // ページＮＯを付けない
  bool labourAsPersons = false;  // 労務費を人で表示
  bool withoutPrices = false;    // 金抜き印刷する
};

// Layout numbers of the printed reports.
struct PrintLayout {
  static constexpr int kSlotsPerPage = 20;    // landscape breakdown
  static constexpr int kSlotsPerPageA4 = 36;  // A4 portrait breakdown
  static constexpr int kSummaryRows = 17;
  static constexpr int kCoverSlots = 12;      // slots the cover block takes on page 1
  static constexpr int kCoverSlotsA4 = 16;
};

// The print state shared by every estimate grid.
struct PrintGlobals {
  // 備考2を印刷 of the last confirmed print dialog (it acts on the shared print sets).
  int printRemark2 = 0;
  static void Reset();
};
extern PrintGlobals printGlobals;

class CDovDoc;
class CDovView;
// The rows of every item 1..itemCount (index = item), counted from the row slots,
// so that the walks over the estimate pass by items without rows: loading one
// would give it a row slot, and a report only reads the estimate.
std::vector<int> ItemRowCounts(const CDovDoc& d);
// Every item with rows recalculated, the last first, and stored back; true when
// every item has rows.
bool RecalcItemsWithRows(CDovView& v);
// The rows an output reads: when the estimate is marked for it (always: whether
// marked or not), every item with rows recalculated and the document settled as
// a reopen settles it, so that the output shows the figures its file holds.
void RecalcForOutput(CDovView& v, bool always);
// A labour row of a breakdown that does not show persons: quantity 1, unit 式 and
// no unit price. Other rows stay as they are.
void ShowLabourAsOneLot(std::string& row, const CDovDoc& d);

}  // namespace dov
