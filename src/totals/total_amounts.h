// The arithmetic of the totals: the merge steps with which equal rows are
// accumulated, the recomputation of a row, of a category's subtotal and of a whole
// category, and the category-name records the tree and the category dialog show.
// Every value is read from the row's text and written back by a fixed cut of a
// printf format; a result of 0 blanks its field.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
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
  // Adds the candidate's quantities, written as typing writes them; amounts from
  // the kept unit prices. False, the row as it was, when a sum cannot be written
  // in its field as it reads (too wide, or decimals the field has no room for).
  bool MergeRow(std::string& row, std::string_view candidate);
  // Adds the candidate's amounts; quantity one on both lines.
  void MergeSpecialRow(std::string& row, std::string_view candidate);
  // Amounts of one row from its quantities and unit prices.
  void RecalcRow(std::string& row);
  // The sums of the amounts of rows 1 .. count-1 (total classes left out) into
  // row `target` (1-based); the sums stay in upperSum and lowerSum.
  void CalcSubtotalRow(std::vector<std::string>& rows, int count, int target);
  // upperSum and lowerSum as the amounts of a subtotal row.
  void WriteSubtotalFigures(std::string& row);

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
  // The row being worked on (0-based) and each amount that did not fit: the row
  // and whether it was a sum.
  int rowIndex = -1;
  std::vector<std::pair<int, bool>> overflowed;

 private:
  bool WriteMergedQuantity(std::string& row, int field, double value);
  void WriteCheckedAmount(std::string& row, int field, double value, bool sum);

  const CTotalDoc& doc_;
};

// What ties a category to its figures, in field 104 of a totals row (blank in
// every row the grid makes): a kind and the category's identity, the class its
// rows came from (999: the rows without one), "%04d". The conversion marks each
// category's 小計 row (kind S) and its summary row in category 1 (kind Y), and 計
// (kind S without identity); a category whose marked rows were deleted carries its
// identity on its first row (kind R), one whose 小計 the user priced on that row.
// The grid edits fields the mark is not in, so no edit of a row changes it but a
// unit price the user gives it (GiveToUser); a row the user adds has none.
struct TotalMark {
  static constexpr int kField = 104;
  static constexpr char kNone = ' ', kRow = 'R', kSubtotal = 'S', kSummary = 'Y';
  char kind = kNone;
  int identity = 0;  // 1 .. 9999; 0: none

  // The mark of a row; none for anything but a kind and four digits (or, for a
  // subtotal, four blanks) followed by blanks.
  static TotalMark Of(std::string_view row);
  static void Put(std::string& row, TotalMark mark);
  // A unit price the user gave a summary row, 小計 or 計 (on the upper line, the
  // lower, or both) makes it theirs: it sums or follows nothing from then on (a 小計
  // keeps carrying its category's identity), and the line the user did not price
  // loses the price and amount its role wrote there, so that the row carries only
  // what the user typed. False when the row had no such role.
  static bool GiveToUser(std::string& row, bool upperPriced, bool lowerPriced);
  bool IsSubtotal() const { return kind == kSubtotal; }
  bool IsSummary() const { return kind == kSummary; }
};

// The key by which a row of category 1 reads as a category's summary row, as the
// earlier version paired them (it wrote no marks): a category's key is the master
// key its heading (row 1) carries in 分類ＮＯ and ＮＯ, read as numbers, as the
// conversion copied it there; without one, the heading's 品名 and 規格 (分類Ｎoなし
// over the rows without a number reads 分類ＮＯなし in the summary).
std::string CategorySummaryKey(std::string_view heading);
// The key of a heading's 品名 and 規格 when it also carries a master key (empty
// otherwise): a row the user types names a converted category by its heading as
// in a totals typed by hand, the master key being hidden from them.
std::string CategoryNameKey(std::string_view heading);
// Whether a row holds a unit price (of either line): the user's figures.
bool HoldsUnitPrice(std::string_view row);
// The key of a row of category 1 as a summary row; empty when it cannot be one (a
// row without a master key, a 品名 and a 規格 is one only when its unit is 式).
std::string SummaryRowKey(std::string_view row);
// Whether a row's 品名 reads 小計 or 計 (after any blanks, half or full width), as
// the conversion writes a category's subtotal row and category 1's total.
bool ReadsAsSubtotal(std::string_view row);
// A category as category 1 sums it up: its identity and the sums of its rows.
struct CategorySum {
  int identity = 0;
  double upper = 0, lower = 0;
};

// Brings one category's rows to the figures a recomputation gives: every row but
// the subtotal row (the first marked S) its amounts, the subtotal row the sums of
// all the others (total classes left out), wherever it stands; for category 1
// (`follow` given, by identity) first each summary row takes its category's sums,
// the first one of an identity only (none: blank figures). The messages for amounts
// that do not fit come for the rows this step changed, unless quiet. True when a
// row changed; `sum` receives the category's sums.
bool SettleCategoryRows(const CTotalDoc& doc, std::vector<std::string>& rows, bool quiet,
                        const std::map<int, CategorySum>* follow, CategorySum* sum);

// The 92-character summary of a category from its rows (1 .. count).
std::string CategoryNameRecordOf(const CTotalDoc& doc, const std::vector<std::string>& rows, int count);

// Recomputes every category first when the document is marked for it (a row
// being typed waits for its ties), then rebuilds CategoryNameList; the working
// list is stored first and the current category loaded again at the end.
void RebuildCategoryNames(CTotalDoc& doc);
// Brings every category to its settled figures (CTotalDoc::Settle), as the
// outputs do before they read the rows, and clears needsRecalc.
void RecalcAllCategories(CTotalDoc& doc);

}  // namespace dov
