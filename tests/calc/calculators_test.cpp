#include <gtest/gtest.h>

#include "calc_fixture.h"

using namespace dov;
using namespace dovtest;
using C = EnzanClass;

namespace {

class CalculatorTest : public CalcTest {
 protected:
  void Recalc(const std::vector<Row>& rows) {
    SetItem(rows);
    Recalculator(doc_).RecalcItem();
  }
  // A detail row with an amount of its own (quantity 1 at that price).
  static Row Amount(std::string_view a) { return Row().Qty("1").Price(a); }
  static Row Base1() { return Row().Cls(C::AccessoryBase1).Qty("10").Price("1000").Set(23, "0.05"); }
};

TEST_F(CalculatorTest, Accessories) {
  Recalc({Base1(), Base1(), Row().Cls(C::AccessoryCalc1)});
  EXPECT_EQ(F(3, 17), "1000");
  EXPECT_EQ(F(3, 7), "1");
  EXPECT_EQ(F(3, 9), "1");
  EXPECT_EQ(F(3, 18), "");
  // A total row restarts the sum.
  for (C total : {C::Subtotal, C::SaimokuTotal, C::ItemInnerTotal}) {
    Recalc({Base1(), Row().Cls(total), Base1(), Row().Cls(C::AccessoryCalc1)});
    EXPECT_EQ(F(4, 17), "500");
  }
  // Rows of another accessory class do not count.
  Recalc({Base1(), Row().Cls(C::AccessoryCalc2)});
  EXPECT_EQ(F(2, 17), "");
  // Terms are cut, or rounded under CompositeRounding 3 (7.5 each).
  Row small = Row().Cls(C::AccessoryBase1).Qty("10").Price("15").Set(23, "0.05");
  Recalc({small, small, Row().Cls(C::AccessoryCalc1)});
  EXPECT_EQ(F(3, 17), "14");
  doc_.settings.compositeRounding = 3;
  Recalc({small, small, Row().Cls(C::AccessoryCalc1)});
  EXPECT_EQ(F(3, 17), "16");
  // Composite mode blanks 7, 9, 17 and 18 and keeps 8 and 10.
  doc_.settings.calcMode = 1;
  Recalc({Base1(), Row().Cls(C::AccessoryCalc1).Set(8, "3")});
  EXPECT_EQ(F(2, 7) + F(2, 9) + F(2, 17) + F(2, 18), "");
  EXPECT_EQ(F(2, 8), "3");
  EXPECT_EQ(F(2, 10), "3");
}

TEST_F(CalculatorTest, MiscellaneousMaterials) {
  Row covered = Row().Qty("10").Price("1000").Supply("1.1").Set(28, "0.05");
  Recalc({covered, Row().Cls(C::MiscMaterial)});
  EXPECT_EQ(F(2, 17), "550");
  // A blank 補給 counts 0 here, though the row's own quantity uses 1.0.
  Recalc({Row().Qty("10").Price("1000").Supply("").Set(28, "0.05"), Row().Cls(C::MiscMaterial)});
  EXPECT_EQ(F(1, 17), "10000");
  EXPECT_EQ(F(2, 17), "");
  // A 材料を合計して表示 row enters with its material total.
  Recalc({Row().Qty("10").Set(100, "1").Set(38, "1").Set(40, "1000").Set(46, "1").Set(48, "200").Set(28, "0.05"),
          Row().Cls(C::MiscMaterial)});
  EXPECT_EQ(F(2, 17), "600");
  // With a 掛率 the sum is not written.
  Recalc({covered, Row().Cls(C::MiscMaterial).Rate("0.1")});
  EXPECT_EQ(F(2, 17), "");
  // Terms of 7.5 are cut, or rounded under CompositeRounding 3.
  Row small = Row().Qty("10").Price("15").Supply("1").Set(28, "0.05");
  Recalc({small, small, Row().Cls(C::MiscMaterial)});
  EXPECT_EQ(F(3, 17), "14");
  doc_.settings.compositeRounding = 3;
  Recalc({small, small, Row().Cls(C::MiscMaterial)});
  EXPECT_EQ(F(3, 17), "16");
  // Composite mode blanks 7, 9, 17 and 18.
  doc_.settings.calcMode = 1;
  Recalc({covered, Row().Cls(C::MiscMaterial)});
  EXPECT_EQ(F(2, 7) + F(2, 9) + F(2, 17) + F(2, 18), "");
}

// Terms of 11 characters or more: under CompositeRounding 3 a term is whole and
// never cut, so only a sum beyond the 12-character amount is refused; the cut
// of the other roundings loses digits and is refused with the 12-digit message.
TEST_F(CalculatorTest, LongTermsOfAccessoriesAndMiscellaneousMaterials) {
  struct Case {
    int rounding;
    bool misc;  // a 雑材 row, else a 付属品計算1 row
    const char *qty, *price, *rate;
    const char *amount, *subtotal;  // the calculation row's and the 小計's field 17
  } cases[] = {
      {3, true, "1000000", "300000", "0.05", "15000000000", "315000000000"},
      {3, false, "1000000", "300000", "0.05", "15000000000", "315000000000"},
      {3, true, "100000", "-300000", "0.05", "-1500000000", "-31500000000"},
      {3, false, "100000", "-200000", "0.05", "-1000000000", "-21000000000"},
      {3, true, "100000", "99999", "0.1", "999990000", "10999890000"},  // ten characters, as before
      {3, true, "1000000", "600000", "2", "", "600000000000"},        // the sum beyond 12 digits
      {3, false, "1000000", "600000", "2", "", "600000000000"},
      {1, true, "1000000", "300000", "0.05", "", "300000000000"},     // cut: digits lost
      {1, false, "100000", "-300000", "0.05", "", "-30000000000"},
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.rounding) + (c.misc ? " 雑材 " : " 付属 ") + c.price;
    doc_.settings.compositeRounding = c.rounding;
    Row covered = Row().Qty(c.qty).Price(c.price).Supply("1.0");
    if (c.misc) {
      covered.Set(28, c.rate);
    } else {
      covered.Cls(C::AccessoryBase1).Set(23, c.rate);
    }
    if (!*c.amount) prompter_.Expect(Answer::kOk, "金額が12桁を越ています");
    Recalc({covered, Row().Cls(c.misc ? C::MiscMaterial : C::AccessoryCalc1), Row().Cls(C::Subtotal)});
    EXPECT_EQ(F(2, 17), c.amount) << label;
    EXPECT_EQ(F(3, 17), c.subtotal) << label;
    EXPECT_EQ(prompter_.Pending(), 0u) << label;
  }
}

TEST_F(CalculatorTest, MiscellaneousRoundingToMarumeDigits) {
  // Item total before rounding: 1201 + 11000 + 55 = 12256.
  std::vector<Row> rows = {Amount("1201"), Row().Qty("10").Price("1000").Supply("1.1").Set(28, "0.005"),
                           Row().Cls(C::MiscMaterial), Row().Cls(C::Subtotal)};
  struct Case { int digits; const char* misc; const char* total; } cases[] = {
      {0, "55", "12256"}, {1, "59", "12260"}, {2, "99", "12300"}, {3, "799", "13000"}};
  for (auto c : cases) {
    doc_.settings.marumeDigits = c.digits;
    Recalc(rows);
    EXPECT_EQ(F(3, 17), c.misc) << c.digits;
    EXPECT_EQ(F(4, 17), c.total) << c.digits;
  }
  // A discount: the total -2201 becomes -2300.
  doc_.settings.marumeDigits = 2;
  rows[0] = Amount("-13256");
  Recalc(rows);
  EXPECT_EQ(F(3, 17), "-44");
  EXPECT_EQ(F(4, 17), "-2300");
  // A total already on the hundred stays.
  rows[0] = Amount("1145");
  Recalc(rows);
  EXPECT_EQ(F(3, 17), "55");
}

TEST_F(CalculatorTest, Labour) {
  doc_.labourLines = {LabourRate(1, "A", "20000", "20000")};
  Row worker = Row().Qty("4").Set(21, "0.25").Set(29, "0.1").Set(93, "1");
  Recalc({worker, Row().Cls(C::Labour1).Price("20000")});
  EXPECT_EQ(F(2, 7), "1.10");
  EXPECT_EQ(F(2, 9), "1.10");
  EXPECT_EQ(F(2, 17), "22000");
  // Amounts rounded to whole units under CompositeRounding 3.
  Recalc({worker, Row().Cls(C::Labour1).Price("20000.5")});
  EXPECT_EQ(F(2, 17), "22000");
  doc_.settings.compositeRounding = 3;
  Recalc({worker, Row().Cls(C::Labour1).Price("20000.5")});
  EXPECT_EQ(F(2, 17), "22001");
  doc_.settings.compositeRounding = 1;
  // Always-composite rows and 歩掛２ count for no 労務費1 row.
  Recalc({Row().Qty("1").Set(99, "1").Set(21, "2.5").Set(93, "1"), Row().Qty("1").Set(22, "3"),
          Row().Cls(C::Labour1)});
  EXPECT_EQ(F(3, 7), "");
  // Too large a total: message, blank take-off quantity, the full total priced.
  prompter_.Expect(Answer::kOk, "歩掛1の合計が5桁を越ています");
  Recalc({Row().Qty("100000").Set(21, "1").Set(93, "1"), Row().Cls(C::Labour1).Price("1")});
  EXPECT_EQ(F(2, 7), "");
  EXPECT_EQ(F(2, 17), "100000");
  // Composite mode blanks 7, 8, 17, 18.
  doc_.settings.calcMode = 1;
  Recalc({worker, Row().Cls(C::Labour1).Price("20000")});
  EXPECT_EQ(F(2, 7) + F(2, 8) + F(2, 17) + F(2, 18), "");
  EXPECT_EQ(F(2, 9), "1.10");
}

// 拾出数量 x 歩掛 x (1 + ｿﾉﾀ1) multiplied from the left: on these rows the other
// grouping lands on the other side of the rounding tie.
TEST_F(CalculatorTest, LabourQuantityRoundsTheLeftToRightProduct) {
  doc_.labourLines = {LabourRate(1, "A", "18000", "18000")};
  struct Case {
    int rounding;
    const char *qty, *factor, *other, *total, *amount;
  } cases[] = {
      {3, "4.5", "2.52", "0.25", "14.18", "255240"},  // 14.175 (the grouped product: 14.17499..)
      {3, "4.4", "2.57", "0.25", "14.13", "254340"},  // 14.13499.. (grouped: 14.135)
      {3, "4.2", "2.78", "0.25", "14.60", "262800"},
      {1, "4.5", "2.74", "0.15", "14.18", "255240"},  // 14.1795 (grouped: 14.17949..)
      {2, "4.5", "2.74", "0.15", "14.18", "255240"},
      {1, "4", "0.25", "0.1", "1.10", "19800"},  // no tie
  };
  for (const Case& c : cases) {
    doc_.settings.compositeRounding = c.rounding;
    // Column 2 takes the same product from its own take-off quantity.
    Row worker = Row().Qty(c.qty).Set(8, c.qty).Set(21, c.factor).Set(29, c.other).Set(93, "1");
    Recalc({worker, Row().Cls(C::Labour1).Price("18000").Set(14, "18000")});
    EXPECT_EQ(F(2, 7), c.total) << c.qty << " x " << c.factor;
    EXPECT_EQ(F(2, 9), c.total) << c.qty << " x " << c.factor;
    EXPECT_EQ(F(2, 8), c.total) << c.qty << " x " << c.factor;
    EXPECT_EQ(F(2, 17), c.amount) << c.qty << " x " << c.factor;
    EXPECT_EQ(F(2, 18), c.amount) << c.qty << " x " << c.factor;
  }
}

TEST_F(CalculatorTest, Expenses) {
  Recalc({Amount("60000"), Amount("40000"), Row().Cls(C::Subtotal), Row().Cls(C::Expense1).Rate("0.15"),
          Row().Cls(C::Expense2).Rate("0.1")});
  EXPECT_EQ(F(4, 17), "15000");
  EXPECT_EQ(F(5, 17), "11500");
  EXPECT_EQ(F(4, 7), "1");

  struct Case { const char* base; const char* rate; int digits; const char* expect; } cases[] = {
      {"15234", "1", 1, "15230"},  {"15235", "1", 1, "15240"},   {"15249", "1", 2, "15200"},
      {"15250", "1", 2, "15300"},  {"126958", "0.12", 1, "15240"},  // 15234.96 prints 15235.0
      {"-15234", "1", 1, "-15230"}, {"-15235", "1", 1, "-15240"}, {"15234", "1", 0, "15234"},
  };
  for (auto c : cases) {
    doc_.settings.marumeDigits = c.digits;
    Recalc({Amount(c.base), Row().Cls(C::Expense1).Rate(c.rate)});
    EXPECT_EQ(F(2, 17), c.expect) << c.base << " " << c.digits;
  }
  doc_.settings.marumeDigits = 0;
  prompter_.Expect(Answer::kOk, "経費等の掛率に数値が入力されていません");
  Recalc({Amount("100"), Row().Cls(C::Expense1)});
  EXPECT_EQ(F(2, 17), "");
}

TEST_F(CalculatorTest, ManualExpenseAndTax) {
  Recalc({Row().Cls(C::ManualExpense).Price("50000").Set(15, "9"),
          Row().Cls(C::ManualExpense).Price("50000").Qty("2")});
  EXPECT_EQ(F(1, 17), "50000");
  EXPECT_EQ(F(1, 15), "");
  EXPECT_EQ(F(2, 17), "100000");
  EXPECT_EQ(F(2, 15), "");

  Recalc({Amount("123456"), Row().Cls(C::ConsumptionTax).Rate("0.1"), Amount("1000"),
          Row().Cls(C::Expense1).Rate("0.1"), Row().Cls(C::ConsumptionTax).Rate("0.1")});
  EXPECT_EQ(F(2, 17), "12345");
  EXPECT_EQ(F(4, 17), "12445");  // (123456 + 1000) x 0.1, the tax row excluded
  EXPECT_EQ(F(5, 17), "1344");   // 1000 + 12445 since the first tax row
  prompter_.Expect(Answer::kOk, "消費税率が掛率に入力されていません");
  Recalc({Amount("100"), Row().Cls(C::ConsumptionTax)});
}

TEST_F(CalculatorTest, Totals) {
  Recalc({Amount("100"), Amount("200"), Row().Cls(C::SaimokuTotal), Amount("300"), Row().Cls(C::SaimokuTotal),
          Row().Cls(C::Subtotal), Row().Cls(C::MiddleTotal)});
  EXPECT_EQ(F(3, 17), "300");
  EXPECT_EQ(F(5, 17), "300");
  EXPECT_EQ(F(6, 17), "600");
  // A 表紙計 row first in the item totals every non-total row; a tax row above
  // a 小計 row counts for it.
  Recalc({Row().Cls(C::HyousiTotal), Amount("100"), Row().Cls(C::ConsumptionTax).Rate("0.1"),
          Row().Cls(C::Subtotal), Amount("50")});
  EXPECT_EQ(F(4, 17), "110");
  EXPECT_EQ(F(1, 17), "160");
  EXPECT_EQ(doc_.grandTotal, "         160");
  // A 表紙計 sum over twelve digits: the message, the field blanked, and the
  // grand total holds the field's twelve blanks.
  Row big = Row().Qty("60").Price("9999999999");
  prompter_.Expect(Answer::kOk, "金額が12桁を越ています");
  Recalc({Row().Cls(C::HyousiTotal), big, big});
  EXPECT_EQ(F(1, 17), "");
  EXPECT_EQ(doc_.grandTotal, std::string(12, ' '));
}

TEST_F(CalculatorTest, HeadingsTakeLaterItemsTotals) {
  Row heading = Row().Cls(C::MajorHeading).Set(3, "1").Qty("1");
  SetItems({{heading, Row().Cls(C::MajorHeading).Set(3, "2")},
            {Row().Cls(C::MajorHeading).Set(3, "1"), Amount("1000"), Amount("2000"), Row().Cls(C::Subtotal)},
            {Row().Cls(C::MiddleHeading).Set(3, "2"), Amount("5")}});
  Recalculator calc(doc_);
  calc.RecalcAll();
  EXPECT_EQ(F(1, 13), "3000");
  EXPECT_EQ(F(1, 17), "3000");
  EXPECT_EQ(F(2, 13), "");  // symbol 2 only on a 中項目 row
  // A blank take-off quantity shows an amount of 0; a blank symbol gets nothing.
  SetItems({{Row().Cls(C::MajorHeading).Set(3, "1"), Row().Cls(C::MajorHeading)},
            {Row().Cls(C::MajorHeading).Set(3, "1"), Amount("1000")}});
  calc.RecalcAll();
  EXPECT_EQ(F(1, 17), "0");
  EXPECT_EQ(F(2, 13), "");
  // Two matches: message and blanks, for every recalculation of the heading.
  SetItems({{heading}, {Row().Cls(C::MajorHeading).Set(3, "1"), Amount("1")},
            {Row().Cls(C::MajorHeading).Set(3, "1"), Amount("2")}});
  prompter_.Expect(Answer::kOk, "同じ記号の大項目が２箇所以上");
  calc.RecalcAll();
  EXPECT_EQ(F(1, 13), "");
  EXPECT_EQ(F(1, 17), "");
}

TEST_F(CalculatorTest, MissingCalculationRowChecks) {
  Recalculator calc(doc_);
  SetItem({Base1(), Row().Qty("1").Set(28, "0.1")});
  calc.RecalcItem();
  EXPECT_EQ(calc.state.rowsMissing, 1);
  prompter_.Expect(Answer::kOk, "付属品１が入力されていません");
  prompter_.Expect(Answer::kOk, "雑材が入力されていません");
  calc.WarnMissingClassRows();
  prompter_.Expect(Answer::kOk, "複合単価で作成した内訳を読み込んだか");
  calc.WarnMissingCompositeRows();
  EXPECT_EQ(calc.state.rowsMissing, 0);
  // Two 小計 rows without a 中計 or 表紙計 row.
  SetItem({Amount("1"), Row().Cls(C::Subtotal), Amount("2"), Row().Cls(C::Subtotal)});
  prompter_.Expect(Answer::kOk, "１項目に小計分類が２ヵ所以上");
  calc.RecalcItem();
  SetItem({Amount("1"), Row().Cls(C::Subtotal), Amount("2"), Row().Cls(C::Subtotal), Row().Cls(C::MiddleTotal)});
  calc.RecalcItem();
  // Composite mode checks nothing.
  doc_.settings.calcMode = 1;
  SetItem({Base1(), Row().Cls(C::Subtotal), Row().Cls(C::Subtotal)});
  calc.RecalcItem();
  calc.WarnMissingClassRows();
  EXPECT_EQ(calc.state.rowsMissing, 0);
}

// Three items: a summary with its headings, expenses, tax and a 表紙計 row on
// top, and two detail items with 小計 rows.
TEST_F(CalculatorTest, ThreeItemEstimate) {
  SetItems({{Row().Cls(C::HyousiTotal), Row().Cls(C::MajorHeading).Set(3, "A").Qty("1"),
             Row().Cls(C::MajorHeading).Set(3, "B").Qty("2"), Row().Cls(C::Expense1).Rate("0.1"),
             Row().Cls(C::ConsumptionTax).Rate("0.1")},
            {Row().Cls(C::MajorHeading).Set(3, "A"), Row().Qty("10").Price("1234").Supply("1.05"),
             Row().Cls(C::Subtotal)},
            {Row().Cls(C::MajorHeading).Set(3, "B"), Row().Qty("3").Price("999.96"), Row().Cls(C::Subtotal)}});
  doc_.LoadItem(3);
  Recalculator calc(doc_);
  calc.RecalcAll();
  EXPECT_EQ(doc_.CurrentItem(), 3);
  // Item 2: quantity 10.5 -> 11, 11 x 1234 = 13574. Item 3: 3 x 999.96 = 2999.88 -> 2999.
  EXPECT_EQ(FI(2, 3, 17), "13574");
  EXPECT_EQ(FI(3, 3, 17), "2999");
  EXPECT_EQ(FI(1, 2, 17), "13574");
  EXPECT_EQ(FI(1, 3, 17), "5998");
  EXPECT_EQ(FI(1, 4, 17), "1957");   // (13574 + 5998) x 0.1 = 1957.2
  EXPECT_EQ(FI(1, 5, 17), "2152");   // (13574 + 5998 + 1957) x 0.1 = 2152.9
  EXPECT_EQ(FI(1, 1, 17), "23681");  // 13574 + 5998 + 1957 + 2152
  EXPECT_EQ(doc_.grandTotal, "       23681");
  // Recalculating another item leaves the grand total as item 1's.
  doc_.LoadItem(2);
  calc.RecalcItem();
  EXPECT_EQ(doc_.grandTotal, "       23681");
}

TEST_F(CalculatorTest, ItemNamesShowTheLastTotalRow) {
  // A row after the last total row changes nothing of the line.
  SetItems({{Row().Set(3, "A").Set(5, "First").Qty("1").Price("10"), Row().Cls(C::Subtotal), Amount("5"),
             Row().Cls(C::MiddleTotal), Row().Set(5, "After")},
            {Row().Set(5, "Second").Qty("2").Price("7")}});
  Recalculator calc(doc_);
  doc_.recalcNeeded = 1;
  calc.BuildItemTotals();
  EXPECT_EQ(doc_.recalcNeeded, 0);
  ASSERT_EQ(doc_.itemNames.size(), 1000u);
  EXPECT_EQ(doc_.itemNames[0].size(), 92u);
  EXPECT_EQ(doc_.itemNames[0].substr(0, 8), "0001A   ");
  EXPECT_EQ(doc_.itemNames[0].substr(68, 12), "          15");
  EXPECT_EQ(doc_.itemNames[1].substr(68, 12), "          14");
  EXPECT_EQ(doc_.itemNames[2], " ");
  EXPECT_EQ(doc_.CurrentItem(), 1);
}

}  // namespace

namespace {

TEST_F(CalculatorTest, ExpensesTaxAndTotalsAlikeInBothModes) {
  std::vector<Row> rows = {Amount("60000"), Amount("40000"), Row().Cls(C::Subtotal),
                           Row().Cls(C::Expense1).Rate("0.15"), Row().Cls(C::ConsumptionTax).Rate("0.1"),
                           Row().Cls(C::MiddleTotal)};
  for (int mode : {0, 1}) {
    doc_.settings.calcMode = mode;
    Recalc(rows);
    EXPECT_EQ(F(3, 17), "100000") << mode;
    EXPECT_EQ(F(4, 17), "15000") << mode;
    EXPECT_EQ(F(5, 17), "11500") << mode;
    EXPECT_EQ(F(6, 17), "126500") << mode;
  }
}

// A recalculation that needs several passes to settle (a 表紙計 row above the
// rows it sums) shows a message of a row once, as one pass does.
TEST_F(CalculatorTest, SettlingShowsEachMessageOnce) {
  SetItem({Row().Cls(C::HyousiTotal), Amount("5"), Row().Qty("1000000").Price("1000000")});
  prompter_.Expect(Answer::kOk, "金額が12桁を越しました");
  Recalculator calc(doc_);
  calc.RecalcItem();
  EXPECT_GE(calc.lastPasses, 2);
  EXPECT_EQ(F(1, 17), "5");
  EXPECT_EQ(prompter_.Shown().size(), 1u);
}

}  // namespace
