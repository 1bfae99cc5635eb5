/*
 * Works out a row's composite unit-price breakdown in two price columns. LoadBreakdown reads the
 * row and its labour-rate lines as texts for editing; RecomputeBreakdown parses them, runs
 * ComputeAmounts and writes the amounts back as texts. LoadBreakdownNumbers fills the numbers
 * straight from the row for the calculation. CompositeText and HiddenCompositeValue turn the
 * unrounded 材工計 into the composite unit price by rounding options 1-3.
 */
#include "calc/composite.h"

#include <cmath>

#include "calc/fields.h"
#include "estimate/row_record.h"
#include "platform/number.h"

namespace dov {

namespace {

// Powers of ten; the rounding code reads indexes up to 8.
constexpr double kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

double Value(const std::string& text) { return ReadNumber(text); }

// Field numbers of material line k (0-based): quantity, unit price 1 and 2.
int MatField(int k, int offset) { return 36 + 8 * k + offset; }

// Drops trailing blanks only; leading blanks stay.
std::string Trim(std::string_view v) {
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return std::string(v);
}

// Trade and the two labour unit prices of a labour-rate line, by 1-based NO.
bool LabourLineOf(const std::vector<std::string>& lines, int no, std::string_view& trade,
                  std::string_view& price1, std::string_view& price2) {
  // False for a NO outside 1..lines.size(), with the views untouched. Trade is columns 3-14 and
  // the prices 16-25 and 27-36, cut short on a short line; the views point into lines.
  if (no < 1 || no > static_cast<int>(lines.size())) return false;
  std::string_view line = lines[no - 1];
  auto part = [&](size_t from, size_t count) {
    return from < line.size() ? line.substr(from, std::min(count, line.size() - from)) : std::string_view();
  };
  trade = part(3, 12);
  price1 = part(16, 10);
  price2 = part(27, 10);
  return true;
}

}  // namespace

// Option 3 keeps two decimals in 13 characters, the others one decimal in 12. On a failed or too
// wide ScaledRound the overflow is flagged and the formatted text's value is returned. Options 1
// and 2 divide n by 10 in integers, dropping the decimal: n = 1235 gives 123. A negative zero
// keeps its sign.
double RoundedBreakdownAmountValue(double value, int rounding, bool& overflow) {
  int decimals = rounding == 3 ? 2 : 1;
  int width = rounding == 3 ? 13 : 12;
  unsigned long long n = 0;
  if (!ScaledRound(value, decimals, n) || ScaledLength(n, decimals, std::signbit(value)) > width) {
    overflow = true;
    double v = value;
    return ReadNumber(FormatBreakdownAmount(v, rounding));
  }
  double magnitude = rounding == 3 ? static_cast<double>(n) / 100.0 : static_cast<double>(n / 10);
  return value < 0 || (value == 0 && std::signbit(value)) ? -magnitude : magnitude;
}

// value becomes what the text reads back, so callers go on with the shown figure; overflow is only
// ever set, never cleared.
std::string FormatBreakdownAmount(double& value, int rounding, bool* overflow) {
  std::string text;
  if (rounding == 3) {
    if (overflow && !FitsWidth(value, 13, 2)) *overflow = true;
    text = Cents13(value);
  } else {
    if (overflow && !FitsWidth(value, 12, 1)) *overflow = true;
    text = UnitPriceText10(value);
  }
  value = ReadNumber(text);
  return text;
}

// Rounds by overwriting the text's last characters with '0'. Under option 1, "12345" becomes
// "12300" and "567" becomes "560"; any other option leaves the text alone.
void RoundComposite(std::string& text, int rounding) {
  double v = ReadNumber(text);
  auto zeroTail = [&](int n) {
    for (int i = 0; i < n && i < static_cast<int>(text.size()); ++i) text[text.size() - 1 - i] = '0';
  };
  // Digits to drop: 0 outside 100..1e9, else 1 below 10000 and one more per power of ten, up to 6.
  // 56789 gives 2, so option 2 makes "56789" into "56700".
  auto rangeDigits = [](double x) {
    if (x < 100 || x >= 1e9) return 0;
    int n = 1;
    while (n < 6 && x >= kPow10[n + 3]) ++n;
    return n;
  };
  switch (rounding) {
    case 1:
      if (v >= 10000) zeroTail(2);
      else if (v >= 100) zeroTail(1);
      break;
    case 2:
      zeroTail(rangeDigits(v));
      break;
    case 3: {
      if (v < 100) {
        text = Whole10(v);
        break;
      }
      if (v >= 1e9) break;
      int n = rangeDigits(v);
      size_t tailLength = static_cast<size_t>(n) + 3;
      double tail = ReadNumber(text.size() > tailLength ? std::string_view(text).substr(text.size() - tailLength)
                                                        : std::string_view(text));
      // Half up at digit n: for "56789.00" with n = 2, the last five characters "89.00" read 89,
      // at least 50. So v grows by 100 before the new text's last two characters are zeroed.
      if (tail >= 5 * kPow10[n - 1]) v += kPow10[n];
      text = UnitPriceText10(v);
      zeroTail(n);
      break;
    }
    default:
      break;
  }
}

// Each price column runs separately with its own overflow flag, reset here. Each amount is rounded
// by amt before a later step uses it: 付属品 needs the line amounts, 雑材 needs 付属品, and その他２ needs all
// before it.
void ComputeAmounts(BreakdownNumbers& n) {
  const int r = n.rounding;
  for (int c = 0; c < 2; ++c) {
    bool& over = n.overflow[c];
    over = false;
    auto amt = [&](double v) { return BreakdownAmountValue(v, r, over); };
    // 1. materials, 2. labour
    for (int k = 0; k < 7; ++k) n.materialAmount[k][c] = amt(n.quantity[k] * n.unitPrice[k][c]);
    for (int j = 0; j < 3; ++j) n.labourAmount[j][c] = amt(n.factor[j] * n.labourPrice[j][c]);
    // 3. 付属品: line 1 enters with its unit price, lines 2-7 with their amounts.
    double base = n.unitPrice[0][c];
    for (int k = 1; k < 7; ++k) base += n.materialAmount[k][c];
    n.accessoryAmount[c] = amt(n.accessoryRate * n.quantities[0] * base);
    // 4. 雑材
    double materials = 0;
    for (int k = 0; k < 7; ++k) materials += n.materialAmount[k][c];
    n.miscAmount[c] = amt(n.miscRate * n.quantities[1] * (materials + n.accessoryAmount[c]));
    // 5. 材料費計, 6. 労務費計
    n.materialTotal[c] = amt(materials);
    double labour = 0;
    for (int j = 0; j < 3; ++j) labour += n.labourAmount[j][c];
    n.labourTotal[c] = amt(labour);
    // 7. その他１, 8. その他２, 9. 塗装費
    n.other1Amount[c] = amt(n.other1Rate * n.quantities[2] * labour);
    n.other2Amount[c] = amt(n.other2Rate * n.quantities[3] *
                            (labour + n.materialTotal[c] + n.accessoryAmount[c] + n.miscAmount[c]));
    n.paintingAmount[c] = amt(n.quantities[4] * n.paintingCost[c]);
    // 10. 材工計
    double total = n.materialTotal[c] + n.accessoryAmount[c] + n.miscAmount[c] + n.labourTotal[c] +
                   n.other1Amount[c] + n.other2Amount[c] + n.paintingAmount[c];
    // Kept unrounded for CompositeText, which rounds it its own way.
    n.rawCostTotal[c] = total;
    n.costTotal[c] = amt(total);
  }
}

// Without labour or summed materials, the plain amount text is returned, even a zero with
// emptyZero set. Otherwise RoundComposite rounds it and it is reformatted, with zero giving empty
// text when emptyZero asks.
std::string CompositeText(const BreakdownNumbers& n, int column, bool emptyZero) {
  double v = n.rawCostTotal[column];
  std::string text = FormatBreakdownAmount(v, n.rounding);
  if (n.labourTotal[0] == 0 && n.labourTotal[1] == 0 && n.sumMaterials == 0) return text;
  RoundComposite(text, n.rounding);
  double value = ReadNumber(text);
  if (value == 0 && emptyZero) return {};
  return UnitPriceText10(value);
}

// gated is CompositeText's condition; an overflowed column, or a cost no shortcut covers, takes
// the text route at the end.
double HiddenCompositeValue(const BreakdownNumbers& n, int column) {
  const double cost = n.costTotal[column];
  const bool gated = n.labourTotal[0] != 0 || n.labourTotal[1] != 0 || n.sumMaterials != 0;
  const bool whole = std::fabs(cost) < 1e9 && cost == static_cast<double>(static_cast<long long>(cost));
  if (!n.overflow[column]) {
    // 材工計 as its amount text reads, when a whole number below nine digits: the
    // rounding of options 1 and 2 sets its last digits to zeros, the display form
    // and "%10.f" keep it.
    if (whole && (!gated || n.rounding != 3)) {
      if (!gated || cost < 100 || (n.rounding != 1 && n.rounding != 2)) return cost;
      int zeros = 1;
      if (n.rounding == 1) {
        zeros = cost >= 10000 ? 2 : 1;
      } else {
        while (zeros < 6 && cost >= kPow10[zeros + 3]) ++zeros;
      }
      // cost is whole, at least 100 and below 1e9: the integer remainder is fmod's.
      const long long whole = static_cast<long long>(cost), unit = static_cast<long long>(kPow10[zeros]);
      // Option 2 with 56789 gives zeros 2, unit 100 and a result of 56700; option 1 with 567 gives
      // 560.
      return static_cast<double>(whole - whole % unit);
    }
    // Not rounded: the two-decimal total of option 3 rounded to whole units.
    unsigned long long w = 0;
    if (!gated && n.rounding == 3 && ScaledRound(cost, 0, w) && w < 1000000000ULL)
      return cost < 0 ? -static_cast<double>(w) : static_cast<double>(w);
  }
  // The text route: CompositeText, then Whole10, read back as a number.
  return ReadNumber(Whole10(ReadNumber(CompositeText(n, column, false))));
}

// Zero amounts become empty texts. The composite prices are rewritten only when there is labour or
// there are summed materials; otherwise they keep the texts they had.
void RecomputeBreakdown(CompositeBreakdown& b) {
  BreakdownNumbers n;
  n.rounding = b.rounding;
  for (int k = 0; k < 7; ++k) {
    n.quantity[k] = Value(b.materials[k].quantity);
    n.unitPrice[k][0] = Value(b.materials[k].unitPrice1);
    n.unitPrice[k][1] = Value(b.materials[k].unitPrice2);
  }
  for (int j = 0; j < 3; ++j) {
    n.factor[j] = Value(b.labour[j].factor);
    n.labourPrice[j][0] = Value(b.labour[j].labourPrice1);
    n.labourPrice[j][1] = Value(b.labour[j].labourPrice2);
  }
  n.accessoryRate = Value(b.accessoryRate);
  n.miscRate = Value(b.miscRate);
  n.other1Rate = Value(b.other1Rate);
  n.other2Rate = Value(b.other2Rate);
  n.quantities[0] = Value(b.accessoryQuantity);
  n.quantities[1] = Value(b.miscQuantity);
  n.quantities[2] = Value(b.other1Quantity);
  n.quantities[3] = Value(b.other2Quantity);
  n.quantities[4] = Value(b.paintingQuantity);
  n.paintingCost[0] = Value(b.paintingCost1);
  n.paintingCost[1] = Value(b.paintingCost2);
  ComputeAmounts(n);
  // The flag follows the first-column amounts of lines 2-7.
  double others = 0;
  for (int k = 1; k < 7; ++k) others += n.materialAmount[k][0];
  b.sumMaterials = others != 0 ? 1 : 0;
  // Set before CompositeText below, whose condition reads it.
  n.sumMaterials = b.sumMaterials;

  // v is a copy, so FormatBreakdownAmount's write-back leaves n unchanged.
  auto text = [&](double v) {
    if (v == 0) return std::string();
    return FormatBreakdownAmount(v, n.rounding);
  };
  for (int k = 0; k < 7; ++k) {
    b.materials[k].amount1 = text(n.materialAmount[k][0]);
    b.materials[k].amount2 = text(n.materialAmount[k][1]);
  }
  for (int j = 0; j < 3; ++j) {
    b.labour[j].amount1 = text(n.labourAmount[j][0]);
    b.labour[j].amount2 = text(n.labourAmount[j][1]);
  }
  b.accessoryAmount1 = text(n.accessoryAmount[0]);
  b.accessoryAmount2 = text(n.accessoryAmount[1]);
  b.miscAmount1 = text(n.miscAmount[0]);
  b.miscAmount2 = text(n.miscAmount[1]);
  b.materialTotal1 = text(n.materialTotal[0]);
  b.materialTotal2 = text(n.materialTotal[1]);
  b.labourTotal1 = text(n.labourTotal[0]);
  b.labourTotal2 = text(n.labourTotal[1]);
  b.other1Amount1 = text(n.other1Amount[0]);
  b.other1Amount2 = text(n.other1Amount[1]);
  b.other2Amount1 = text(n.other2Amount[0]);
  b.other2Amount2 = text(n.other2Amount[1]);
  b.paintingAmount1 = text(n.paintingAmount[0]);
  b.paintingAmount2 = text(n.paintingAmount[1]);
  b.costTotal1 = text(n.costTotal[0]);
  b.costTotal2 = text(n.costTotal[1]);
  if (n.labourTotal[0] != 0 || n.labourTotal[1] != 0 || n.sumMaterials != 0) {
    b.compositePrice1 = CompositeText(n, 0, true);
    b.compositePrice2 = CompositeText(n, 1, true);
  }
}

// Fields are trimmed on the right, except field 12, which is joined untrimmed after field 11 as
// the unit. Fields 99 and 100 count only when they read 1.
CompositeBreakdown LoadBreakdown(std::string_view row, const std::vector<std::string>& labourLines,
                                 int rounding) {
  CompositeBreakdown b;
  auto f = [&](int field) { return Trim(RowRecord::Get(row, field)); };
  b.rounding = rounding;
  b.category = f(33);
  b.rowNo = f(34);
  b.name = f(5);
  b.spec = f(6);
  b.unit = f(11) + std::string(RowRecord::Get(row, 12));
  b.compositePrice1 = f(15);
  b.compositePrice2 = f(16);
  b.remark1 = f(19);
  b.remark2 = f(20);
  b.alwaysComposite = ReadNumber(f(99)) == 1 ? 1 : 0;
  b.sumMaterials = ReadNumber(f(100)) == 1 ? 1 : 0;
  bool flagged = b.alwaysComposite == 1 || b.sumMaterials == 1;
  for (int k = 0; k < 7; ++k) {
    MaterialLine& m = b.materials[k];
    m.name = f(MatField(k, 0));
    m.spec = f(MatField(k, 1));
    m.quantity = f(MatField(k, 2));
    m.unit = f(MatField(k, 3));
    m.unitPrice1 = f(MatField(k, 4));
    m.unitPrice2 = f(MatField(k, 5));
    m.remark = f(MatField(k, 6));
  }
  if (!flagged) {
    b.materials[0].quantity = f(27);
    b.materials[0].unitPrice1 = f(13);
    b.materials[0].unitPrice2 = f(14);
  }
  b.accessoryRate = f(23);
  b.miscRate = f(28);
  b.other1Rate = f(29);
  b.other2Rate = f(30);
  b.paintingCost1 = f(91);
  b.paintingCost2 = f(92);
  static const int kNo[3] = {93, 94, 95}, kFactor[3] = {21, 22, 98}, kRemark[3] = {101, 102, 103};
  for (int j = 0; j < 3; ++j) {
    LabourLine& l = b.labour[j];
    l.no = f(kNo[j]);
    l.factor = f(kFactor[j]);
    l.remark = f(kRemark[j]);
    std::string_view trade, p1, p2;
    // A NO with no labour-rate line leaves the trade and both prices empty.
    if (LabourLineOf(labourLines, ReadInt(l.no), trade, p1, p2)) {
      l.trade = Trim(trade);
      l.labourPrice1 = Trim(p1);
      l.labourPrice2 = Trim(p2);
    }
  }
  return b;
}

// price[k] holds the two prices of NO k + 1.
LabourPrices::LabourPrices(const std::vector<std::string>& labourLines) {
  price.resize(labourLines.size());
  for (size_t k = 0; k < labourLines.size(); ++k) {
    std::string_view trade, p1, p2;
    LabourLineOf(labourLines, static_cast<int>(k) + 1, trade, p1, p2);
    price[k] = {ReadNumber(p1), ReadNumber(p2)};
  }
}

void LoadBreakdownNumbers(std::string_view row, const std::vector<std::string>& labourLines, int rounding,
                          BreakdownNumbers& n, int labourNos[3], int& alwaysComposite) {
  // Builds LabourPrices on every call; for many rows, build it once and use the overload below.
  LoadBreakdownNumbers(row, LabourPrices(labourLines), rounding, n, labourNos, alwaysComposite);
}

// n is reset first, so anything skipped stays zero. When known is given, fields 27, 13, 14, 21,
// 22, 23, 28 and 29 come from it.
void LoadBreakdownNumbers(std::string_view row, const LabourPrices& labour, int rounding, BreakdownNumbers& n,
                          int labourNos[3], int& alwaysComposite, const KnownRowNumbers* known) {
  n = BreakdownNumbers{};
  n.rounding = rounding;
  auto num = [&](int field) {
    if (known) {
      switch (field) {
        case 27: return known->supply;
        case 13: return known->price[0];
        case 14: return known->price[1];
        case 21: return known->factor[0];
        case 22: return known->factor[1];
        case 23: return known->accessory;
        case 28: return known->misc;
        case 29: return known->other1;
        default: break;
      }
    }
    return calcfield::Num(row, field);
  };
  alwaysComposite = num(99) == 1 ? 1 : 0;
  n.sumMaterials = num(100) == 1 ? 1 : 0;
  bool flagged = alwaysComposite == 1 || n.sumMaterials == 1;
  for (int k = 0; k < 7; ++k) {
    if (k == 0 && !flagged) {
      n.quantity[0] = num(27);
      n.unitPrice[0][0] = num(13);
      n.unitPrice[0][1] = num(14);
      continue;
    }
    n.quantity[k] = num(MatField(k, 2));
    // Lines 2-7 enter only through their amounts: no quantity, no prices needed.
    if (k > 0 && n.quantity[k] == 0) continue;
    n.unitPrice[k][0] = num(MatField(k, 4));
    n.unitPrice[k][1] = num(MatField(k, 5));
  }
  n.accessoryRate = num(23);
  n.miscRate = num(28);
  n.other1Rate = num(29);
  n.other2Rate = num(30);
  n.paintingCost[0] = num(91);
  n.paintingCost[1] = num(92);
  static const int kNo[3] = {93, 94, 95}, kFactor[3] = {21, 22, 98};
  for (int j = 0; j < 3; ++j) {
    labourNos[j] = calcfield::Int(row, kNo[j]);
    n.factor[j] = num(kFactor[j]);
    // Any other NO leaves both labour prices zero.
    if (labourNos[j] >= 1 && labourNos[j] <= static_cast<int>(labour.price.size())) {
      n.labourPrice[j][0] = labour.price[static_cast<size_t>(labourNos[j] - 1)][0];
      n.labourPrice[j][1] = labour.price[static_cast<size_t>(labourNos[j] - 1)][1];
    }
  }
}

}  // namespace dov
