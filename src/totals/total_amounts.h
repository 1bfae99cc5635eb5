// The arithmetic of the totals: the merge steps with which equal rows are
// accumulated, the recomputation of a row, of a category's subtotal and of a whole
// category, and the category-name records the tree and the category dialog show.
// Every value is read from the row's text and written back by a fixed cut of a
// printf format; a result of 0 blanks its field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dov {

class CTotalDoc;

// Field numbers of a totals row.
namespace totalfield {
inline constexpr int kCategory = 1, kRow = 2, kName = 5, kSpec = 6, kQtyUpper = 9, kQtyLower = 10, kUnit = 11,
                     kUnit2 = 12, kPriceUpper = 13, kPriceLower = 14, kAmountUpper = 17, kAmountLower = 18,
                     kRemark1 = 19, kRemark2 = 20, kClass = 33, kMasterRow = 34;
}

class TotalArithmetic {
 public:
  explicit TotalArithmetic(const CTotalDoc& doc) : doc_(doc) {}

  // The first row of a group of an ordinary class: amounts = quantity x unit
  // price; the unit prices are kept for the merges that follow.
  void StartMergeRow(std::string& row);
  // The first row of a group of an amount-merged class: amounts become unit prices.
  void StartSpecialMergeRow(std::string& row);
  // Adds the candidate's quantities; amounts from the kept unit prices.
  void MergeRow(std::string& row, std::string_view candidate);
  // Adds the candidate's amounts; quantity one on both lines.
  void MergeSpecialRow(std::string& row, std::string_view candidate);
  // Amounts of one row from its quantities and unit prices.
  void RecalcRow(std::string& row);
  // The sums of the amounts of rows 1 .. count-1 (total classes left out) into
  // row `target` (1-based); the sums stay in upperSum and lowerSum.
  void CalcSubtotalRow(std::vector<std::string>& rows, int count, int target);
  // Rows 1 .. count-1 recomputed, the last row made the subtotal.
  void RecalcCategory(std::vector<std::string>& rows, int count);

  // A category's sums into its summary row of category 1: as unit prices and as
  // amounts (the quantity one of both lines is the row's own).
  void WriteSummaryFigures(std::string& row, double upper, double lower);

  // Writes a sum as a 10-character unit price: blank for 0, asterisks when it
  // does not fit (the row's amount then stands as it is).
  static void WriteSumAsPrice(std::string& row, int field, double value);
  // Writes an amount (blank for 0); false, with the field blanked, when it needs
  // more than 12 characters.
  static bool WriteAmount(std::string& row, int field, double value);

  double upperKeptPrice = 0, lowerKeptPrice = 0;
  double upperSum = 0, lowerSum = 0;
  // Amounts that do not fit are blanked without a message.
  bool quiet = false;

 private:
  void WriteMergedQuantity(std::string& row, int field, double value);
  void WriteCheckedAmount(std::string& row, int field, double value, bool sum);

  const CTotalDoc& doc_;
};

// What ties a category to its summary row in category 1: the master key that the
// conversion copies into 分類ＮＯ and ＮＯ of both the category's heading (its row
// 1) and the summary row; without one, the heading's 品名 and 規格 (分類Ｎoなし
// over the rows without a number reads 分類ＮＯなし in the summary).
std::string CategorySummaryKey(std::string_view heading);
// The key of a row of category 1 as a summary row; empty when it cannot be one (a
// row without a key, a 品名 or a 規格 is one only when its unit is 式).
std::string SummaryRowKey(std::string_view row);

// A category as category 1 sums it up: its summary key and its 小計's two sums.
struct CategorySum {
  std::string key;
  double upper = 0, lower = 0;
};

// Brings one category's rows (1 .. count) to the figures a recomputation gives:
// every row's amounts, the last row the subtotal; for category 1 (`follow` given)
// first each category's summary row (paired by key, in category order, among rows
// 2 .. count-1) takes that category's sums. A step that changes nothing says
// nothing; one that changes figures reports what does not fit unless quiet. True
// when a row changed; `sum` receives the category's key and sums.
bool SettleCategoryRows(const CTotalDoc& doc, std::vector<std::string>& rows, int count, bool quiet,
                        const std::vector<CategorySum>* follow, CategorySum* sum);

// The 92-character summary of a category from its rows (1 .. count).
std::string CategoryNameRecordOf(const CTotalDoc& doc, const std::vector<std::string>& rows, int count);

// Recomputes every category first when the document is marked for it, then
// rebuilds CategoryNameList; the working list is stored first and the current
// category loaded again at the end.
void RebuildCategoryNames(CTotalDoc& doc);
// Recomputes the document's current category (its working list).
void RecalcCurrentCategory(CTotalDoc& doc);
// Brings every category to its settled figures (CTotalDoc::Settle), as the
// outputs do before they read the rows, and clears needsRecalc.
void RecalcAllCategories(CTotalDoc& doc);

}  // namespace dov
