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

  // Writes a sum as a 10-character unit price: blank for 0, asterisks when it
  // does not fit (the row's amount then stands as it is).
  static void WriteSumAsPrice(std::string& row, int field, double value);
  // Writes an amount (blank for 0); false, with the field blanked, when it needs
  // more than 12 characters.
  static bool WriteAmount(std::string& row, int field, double value);

  double upperKeptPrice = 0, lowerKeptPrice = 0;
  double upperSum = 0, lowerSum = 0;

 private:
  void WriteMergedQuantity(std::string& row, int field, double value);
  void WriteCheckedAmount(std::string& row, int field, double value, bool sum);

  const CTotalDoc& doc_;
};

// The 92-character summary of a category from its rows (1 .. count).
std::string CategoryNameRecordOf(const CTotalDoc& doc, const std::vector<std::string>& rows, int count);

// Recomputes every category first when the document is marked for it, then
// rebuilds CategoryNameList; the working list is stored first and the current
// category loaded again at the end.
void RebuildCategoryNames(CTotalDoc& doc);
// Recomputes the document's current category (its working list).
void RecalcCurrentCategory(CTotalDoc& doc);
// Recomputes every category, last to first, and clears needsRecalc.
void RecalcAllCategories(CTotalDoc& doc);

}  // namespace dov
