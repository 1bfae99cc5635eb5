// A row's composite unit price (複合単価) and its breakdown: materials, accessories,
// miscellaneous materials, labour, two other costs and painting, each in two price
// columns, turned into amounts, totals and the two composite unit prices.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace dov {

struct MaterialLine {
  std::string name, spec, quantity, unit, unitPrice1, unitPrice2, remark;
  std::string amount1, amount2;  // results
};

struct LabourLine {
  std::string no, trade, factor, unit = "\x90\x6c" /* 人 */, labourPrice1, labourPrice2;
  std::string amount1, amount2;  // results
  std::string remark;
};

// The inputs and results of one row's breakdown, as texts (CP932).
struct CompositeBreakdown {
  std::string category, rowNo, name, spec, unit;
  std::string compositePrice1, compositePrice2;  // results
  std::string remark1, remark2;
  int alwaysComposite = 0;  // 常時複合単価で表示する
  int sumMaterials = 0;     // 材料を合計して表示
  std::array<MaterialLine, 7> materials;
  std::string accessoryRate, accessoryQuantity = "1", accessoryUnit = "\x8e\xae" /* 式 */;
  std::string accessoryAmount1, accessoryAmount2;
  std::string miscRate, miscQuantity = "1", miscUnit = "\x8e\xae";
  std::string miscAmount1, miscAmount2;
  std::array<LabourLine, 3> labour;
  std::string other1Rate, other1Quantity = "1", other1Unit = "\x8e\xae";
  std::string other1Amount1, other1Amount2;
  std::string other2Rate, other2Quantity = "1", other2Unit = "\x8e\xae";
  std::string other2Amount1, other2Amount2;
  std::string paintingQuantity = "1", paintingUnit = "\x8e\xae";
  std::string paintingCost1, paintingCost2;
  std::string paintingAmount1, paintingAmount2;
  std::string materialTotal1, materialTotal2;
  std::string labourTotal1, labourTotal2;
  std::string costTotal1, costTotal2;
  int rounding = 0;  // the owning document's CompositeRounding
};

// The amount step: under rounding 3 "%13.2f", otherwise the first 10 characters of
// "%12.1f". value becomes the number the text reads; overflow is set when the text
// lost integer digits (10,000,000,000 or more, or -1,000,000,000 or less when cut).
std::string FormatBreakdownAmount(double& value, int rounding, bool* overflow = nullptr);
// The value FormatBreakdownAmount would leave, without building the text, for a
// value that is not a whole number of at most nine digits.
double RoundedBreakdownAmountValue(double value, int rounding, bool& overflow);
// The same for any value. A whole number of at most nine digits (zero among them)
// reads back as itself under every rounding, and most amounts are whole
// (quantities times whole unit prices): that case costs no call.
inline double BreakdownAmountValue(double value, int rounding, bool& overflow) {
  if (std::fabs(value) < 1e9 && value == static_cast<double>(static_cast<long long>(value))) return value;
  return RoundedBreakdownAmountValue(value, rounding, overflow);
}

// The composite rounding step on the text of a composite unit price.
void RoundComposite(std::string& text, int rounding);

// The numbers a breakdown computes with (inputs) and gives (results), per column.
struct BreakdownNumbers {
  // Inputs.
  int sumMaterials = 0;
  double quantity[7]{}, unitPrice[7][2]{};
  double factor[3]{}, labourPrice[3][2]{};
  double accessoryRate = 0, miscRate = 0, other1Rate = 0, other2Rate = 0;
  double quantities[5] = {1, 1, 1, 1, 1};  // accessory, misc, other1, other2, painting
  double paintingCost[2]{};
  int rounding = 0;
  // Results, each as read back from its text.
  double materialAmount[7][2]{}, labourAmount[3][2]{};
  double accessoryAmount[2]{}, miscAmount[2]{}, other1Amount[2]{}, other2Amount[2]{}, paintingAmount[2]{};
  double materialTotal[2]{}, labourTotal[2]{}, costTotal[2]{};
  bool overflow[2]{};          // some amount of the column lost digits
  double rawCostTotal[2]{};    // 材工計 before its amount step
};

// Steps 1 to 10 of the computation (amounts and totals).
void ComputeAmounts(BreakdownNumbers& n);
// Step 11 for one column: the composite text after the gate, the rounding and the
// display form (the empty text for 0 only when emptyZero).
std::string CompositeText(const BreakdownNumbers& n, int column, bool emptyZero);

// The composite unit price of the hidden computation as the number its "%10.f"
// text reads (the gate, the rounding and the display form applied).
double HiddenCompositeValue(const BreakdownNumbers& n, int column);

// The on-screen computation on the texts of a breakdown: every result text,
// amounts of 0 as empty texts, and sumMaterials following lines 2-7. Composite
// prices that do not pass the rounding gate keep their texts.
void RecomputeBreakdown(CompositeBreakdown& b);

// Loads a breakdown's inputs from a row; labourLines are the owning document's
// labour-rate lines (45 characters: trade at 3-14, prices at 16-25 and 27-36).
CompositeBreakdown LoadBreakdown(std::string_view row, const std::vector<std::string>& labourLines,
                                 int rounding);

// Loads the numbers of a row's breakdown (the hidden computation): line 1 is the
// row itself (補給, 単価) unless a flag is set; labourNos receives the three
// labour NO as read (0 when blank). alwaysComposite receives field 99's flag.
void LoadBreakdownNumbers(std::string_view row, const std::vector<std::string>& labourLines, int rounding,
                          BreakdownNumbers& n, int labourNos[3], int& alwaysComposite);

// The two labour unit prices of each labour-rate line, read once for the rows
// of a whole recalculation.
struct LabourPrices {
  explicit LabourPrices(const std::vector<std::string>& labourLines);
  // Entry no - 1 for the labour NO no.
  std::vector<std::array<double, 2>> price;
};
// Numbers of a row its caller has read already (each as ReadNumber reads its field).
struct KnownRowNumbers {
  double supply;       // 27
  double price[2];     // 13, 14
  double factor[2];    // 21, 22
  double accessory;    // 23
  double misc;         // 28
  double other1;       // 29
};
void LoadBreakdownNumbers(std::string_view row, const LabourPrices& labour, int rounding, BreakdownNumbers& n,
                          int labourNos[3], int& alwaysComposite, const KnownRowNumbers* known = nullptr);

}  // namespace dov
