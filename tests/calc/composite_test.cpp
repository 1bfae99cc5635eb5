#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calc/composite.h"
#include "calc/detail_dialog.h"
#include "calc/detail_transfer.h"
#include "calc_fixture.h"
#include "platform/number.h"

using namespace dov;
using namespace dovtest;

namespace {

class CompositeTest : public CalcTest {
 protected:
  void Recalc(const Row& row, int rounding) {
    doc_.settings.compositeRounding = rounding;
    SetItem({row});
    Recalculator calc(doc_);
    calc.RecalcCompositeAt(1);
  }
};

TEST(BreakdownAmount, CutsToWholeOrKeepsTwoDecimals) {
  struct Case { double v; int rounding; const char* text; } cases[] = {
      {12.96, 1, "        13"}, {12.94, 2, "        12"}, {-3.5, 1, "        -3"},
      {4.45, 1, "         4"},  {12.96, 3, "        12.96"}, {0.125, 3, "         0.13"},
  };
  for (auto c : cases) {
    double v = c.v;
    EXPECT_EQ(FormatBreakdownAmount(v, c.rounding), c.text) << c.v;
    bool over = false;
    EXPECT_EQ(BreakdownAmountValue(c.v, c.rounding, over), v) << c.v;
    EXPECT_FALSE(over);
  }
  bool over = false;
  BreakdownAmountValue(1e10, 1, over);
  EXPECT_TRUE(over);
}

// Material line 1 in its own fields with 材料を合計して表示 on, so the rounding
// gate passes and the composite unit price is the material price rounded.
TEST_F(CompositeTest, RoundingOptionsAroundTheirBoundaries) {
  struct Case { int rounding; const char* price; const char* expect; } cases[] = {
      {1, "5678.9", "5670"},        {1, "12345", "12300"},          {1, "99.5", "99"},
      {1, "1234567890", "1234567800"}, {1, "99", "99"},            {1, "100", "100"},
      {1, "9999", "9990"},          {1, "10000", "10000"},          {1, "1000000099", "1000000000"},
      {2, "123456", "123000"},      {2, "9876543", "9870000"},      {2, "1234567890", "1234567890"},
      {2, "99", "99"},              {2, "109", "100"},              {2, "9999", "9990"},
      {2, "10099", "10000"},        {2, "999999999", "999000000"},  {2, "1000000099", "1000000099"},
      {3, "1234.56", "1230"},       {3, "1235.00", "1240"},         {3, "5678.90", "5680"},
      {3, "123500", "124000"},      {3, "9876543", "9880000"},      {3, "99.5", "100"},
      {3, "99.49", "99"},           {3, "104.99", "100"},           {3, "105", "110"},
      {3, "9999", "10000"},         {3, "10000", "10000"},          {3, "1000000000", "1000000000"},
      {3, "999999999.5", "1000000000"}, {4, "1234.5", "1234"},
  };
  for (auto c : cases) {
    Recalc(Row().Set(100, "1").Set(38, "1").Set(40, c.price).Set(41, c.price), c.rounding);
    EXPECT_EQ(F(1, 15), c.expect) << c.rounding << " " << c.price;
    EXPECT_EQ(F(1, 16), c.expect) << c.rounding << " " << c.price;
  }
}

TEST_F(CompositeTest, UngatedRowsKeepTheirTotal) {
  Recalc(Row().Supply("1").Price("1234"), 1);
  EXPECT_EQ(F(1, 15), "1234");
  Recalc(Row().Supply("1").Price("1234.56"), 3);
  EXPECT_EQ(F(1, 15), "1235");
  // 補給 1.05 prices line 1 at 1,050, yet the accessories take 1,000 as its share.
  Recalc(Row().Supply("1.05").Price("1000").Set(23, "0.1"), 1);
  EXPECT_EQ(F(1, 15), "1150");
  // A composite of 0 leaves the fields blank.
  Recalc(Row().Supply("").Price("1000").Set(15, "55"), 1);
  EXPECT_EQ(F(1, 15), "");
}

TEST_F(CompositeTest, LabourFromTheRateListAndAlwaysCompositeRows) {
  doc_.labourLines = {LabourRate(1, "A", "20000", "18000")};
  // Labour 0.5 x 20,000 and その他１ 10 % of it on a material price of 1,000.
  Recalc(Row().Supply("1").Price("1000").Set(21, "0.5").Set(93, "1").Set(29, "0.1"), 1);
  EXPECT_EQ(F(1, 15), "12000");
  EXPECT_EQ(F(1, 16), "9900");  // no 単価2: labour 9,000 and その他１ 900
  EXPECT_EQ(F(1, 13), "1000");
  // NO beyond the list contributes no labour.
  Recalc(Row().Supply("1").Price("1000").Set(22, "0.5").Set(94, "2"), 1);
  EXPECT_EQ(F(1, 15), "1000");
  // An AlwaysCompositeFlag row takes line 1 from its own fields and shows the
  // composite prices in 単価 too.
  Recalc(Row().Set(99, "1").Set(38, "2").Set(40, "300").Set(21, "0.1").Set(93, "1"), 1);
  EXPECT_EQ(F(1, 13), "2600");
  EXPECT_EQ(F(1, 15), "2600");
}

TEST_F(CompositeTest, ForcedSumMaterialsMovesLineOneAndKeepsThePrice) {
  prompter_.Expect(Answer::kOk, "材料を合計して表示にチェックは解除されません");
  Recalc(Row().Supply("1.0").Price("500").Set(46, "2").Set(48, "300"), 1);
  EXPECT_EQ(F(1, 100), "1");
  EXPECT_EQ(F(1, 38), "1.0");
  EXPECT_EQ(F(1, 40), "500");
  EXPECT_EQ(F(1, 27), "");
  EXPECT_EQ(F(1, 13), "1100");
  EXPECT_EQ(F(1, 15), "1100");
  std::string once = doc_.Row(1);
  Recalculator(doc_).RecalcCompositeAt(1);  // no message, same row
  EXPECT_EQ(doc_.Row(1), once);
}

// The pass that forces 材料を合計して表示 rounds as the next passes do: a second
// recalculation changes no field.
TEST_F(CompositeTest, ForcedSumMaterialsRoundsInTheForcingPass) {
  struct Case {
    const char *supply, *price, *line2Price, *line3Price;
    const char *expect13, *expect15;
  } cases[] = {
      {"", "", "1234", "", "1234", "1230"},        // line 2 only
      {"", "", "1230", "", "1230", "1230"},
      {"1", "1000", "234", "", "1234", "1230"},    // lines 1 and 2
      {"1", "1000", "230", "", "1230", "1230"},
      {"", "", "", "56789", "56789", "56700"},     // line 3 only
      {"", "", "", "56700", "56700", "56700"},
  };
  for (const Case& c : cases) {
    Row row = Row().Supply(c.supply).Price(c.price);
    if (*c.line2Price) row.Set(46, "1").Set(48, c.line2Price);
    if (*c.line3Price) row.Set(54, "1").Set(56, c.line3Price);
    prompter_.Expect(Answer::kOk, "材料を合計して表示にチェックは解除されません");
    Recalc(row, 1);
    const std::string first = doc_.Row(1);
    EXPECT_EQ(F(1, 100), "1") << c.line2Price << c.line3Price;
    EXPECT_EQ(F(1, 13), c.expect13) << c.line2Price << c.line3Price;
    EXPECT_EQ(F(1, 15), c.expect15) << c.line2Price << c.line3Price;
    // The detail dialog shows the same composite unit price.
    CompositeBreakdown b = LoadBreakdown(row.text, {}, 1);
    RecomputeBreakdown(b);
    EXPECT_EQ(ReadNumber(b.compositePrice1), ReadNumber(c.expect15)) << c.line2Price << c.line3Price;
    Recalculator(doc_).RecalcCompositeAt(1);
    for (int f = 1; f <= RowRecord::kFields; ++f)
      EXPECT_EQ(RowRecord::Get(doc_.Row(1), f), RowRecord::Get(first, f)) << c.line2Price << c.line3Price << " " << f;
  }
}

// A row whose material lines force 材料を合計して表示, through the calculation and
// through the detail dialog's OK followed by the item's recalculation (as 詳細表示
// runs it): both give the same row. Line 1 moves into its own fields; a price
// column whose material total is not 0 shows the total in 単価 and line 1's price
// in its own field; a column whose total is 0 keeps both fields as they stood, so
// line 1 is priced from its own field from then on. In both calculation modes the
// row's amounts and the item's 小計 follow; a second recalculation changes nothing.
TEST_F(CompositeTest, ForcedSumKeepsAZeroColumnsPricesAsTheDialogsOkDoes) {
  using C = EnzanClass;
  struct Case {
    const char* what;
    const char *price1, *price2, *own1, *own2;  // 単価 and line 1's own prices before
    const char *line3Price1, *line3Price2;      // line 3 has 数量 2
    const char *expect13, *expect14, *expect40, *expect41, *expect15, *expect16;
    const char *amount1[2], *amount2[2];         // 金額 in labour-cost mode, composite mode
  } cases[] = {
      // Column 1: 500 x 1.0 + 2 x -250 = 0. Column 2: 12000 + 2 x 173 = 12346.
      {"column 1 totals 0", "500", "12000", "300", "", "-250", "173",
       "500", "12346", "300", "12000", "-200", "12300", {"5000", "-2000"}, {"123460", "123000"}},
      // Column 1: 500 + 2 x 300 = 1100. Column 2: nothing, and line 1's own 777.
      {"column 2 totals 0", "500", "", "", "777", "300", "",
       "1100", "", "500", "777", "1100", "770", {"11000", "11000"}, {"", "7700"}},
  };
  for (const Case& c : cases) {
    Row row = Row().Qty("10").Set(8, "10").Supply("1.0").Price(c.price1).Set(14, c.price2);
    row.Set(40, c.own1).Set(41, c.own2).Set(54, "2").Set(56, c.line3Price1).Set(57, c.line3Price2);
    for (int mode = 0; mode < 2; ++mode) {
      for (bool dialog : {false, true}) {
        const std::string label = std::string(c.what) + (mode ? ", composite mode" : ", labour-cost mode") +
                                  (dialog ? ", detail dialog" : ", calculation");
        doc_.settings.calcMode = mode;
        SetItem({row, Row().Cls(C::Subtotal)});
        if (dialog) {
          dovdialog dlg;
          dlg.breakdown.rounding = doc_.settings.compositeRounding;
          std::array<int, 3> nos{};
          ReadDetailFields(doc_.Row(1), {}, dlg.breakdown, nos);
          dialogs_.Expect(130).Inspect([](CDialog& d) { EXPECT_EQ(d.IsDlgButtonChecked(detail_ids::kSumMaterials), 1); }).Ok();
          ASSERT_EQ(dlg.DoModal(), IDOK) << label;
          std::string confirmed = doc_.Row(1);
          EXPECT_EQ(WriteDetailFields(confirmed, dlg.breakdown, DetailWrite::kAfterDialog), 0) << label;
          doc_.SetRow(1, confirmed);
        } else {
          prompter_.Expect(Answer::kOk, "材料を合計して表示にチェックは解除されません");
        }
        Recalculator(doc_).RecalcItem();
        EXPECT_EQ(F(1, 100), "1") << label;
        EXPECT_EQ(F(1, 27), "") << label;
        EXPECT_EQ(F(1, 38), "1.0") << label;
        EXPECT_EQ(F(1, 13), c.expect13) << label;
        EXPECT_EQ(F(1, 14), c.expect14) << label;
        EXPECT_EQ(F(1, 40), c.expect40) << label;
        EXPECT_EQ(F(1, 41), c.expect41) << label;
        EXPECT_EQ(F(1, 15), c.expect15) << label;
        EXPECT_EQ(F(1, 16), c.expect16) << label;
        EXPECT_EQ(F(1, 17), c.amount1[mode]) << label;
        EXPECT_EQ(F(1, 18), c.amount2[mode]) << label;
        EXPECT_EQ(F(2, 17), c.amount1[mode]) << label;  // the item's 小計
        EXPECT_EQ(F(2, 18), c.amount2[mode]) << label;
        const std::vector<std::string> once = {doc_.Row(1), doc_.Row(2)};
        Recalculator(doc_).RecalcItem();  // no message, the same rows
        EXPECT_EQ(doc_.Row(1), once[0]) << label;
        EXPECT_EQ(doc_.Row(2), once[1]) << label;
      }
    }
  }
}

TEST_F(CompositeTest, MissingLabourPriceNamesTheRowAndOpensTheDetail) {
  std::vector<Row> rows(12, Row());
  rows[11].Set(21, "0.5").Set(93, "7").Supply("1").Price("100");
  SetItem(rows);
  Recalculator calc(doc_);
  int opened = 0;
  calc.editDetail = [&](int n) {
    opened = n;
    std::string row = doc_.Row(n);
    RowRecord::SetText(row, 5, "X");  // the dialog changed the row
    doc_.SetRow(n, row);
  };
  prompter_.Expect(Answer::kOk, "労務単価1が入力されていません。0012行目の細詳");
  calc.RecalcCompositeAt(12);
  EXPECT_EQ(opened, 12);
  EXPECT_EQ(F(12, 5), "X");
  EXPECT_EQ(F(12, 15), "100");
  EXPECT_EQ(calc.rowLabourNos[0], 7);
}

TEST_F(CompositeTest, TenDigitLimitBlanksTheColumn) {
  prompter_.Expect(Answer::kOk, "複合単価が10桁を越ています");
  Recalc(Row().Set(100, "1").Set(38, "2").Set(40, "9999999999").Set(41, "5"), 1);
  EXPECT_EQ(F(1, 15), "");
  EXPECT_EQ(F(1, 16), "10");
  EXPECT_EQ(prompter_.Shown().size(), 1u);
}

TEST(RecomputeBreakdown, ShowsTextsAndFollowsMaterialLines) {
  CompositeBreakdown b = LoadBreakdown(RowRecord::Blank(), {}, 1);
  b.materials[0].quantity = "1";
  b.materials[0].unitPrice1 = "1000";
  b.compositePrice1 = "old";
  RecomputeBreakdown(b);
  EXPECT_EQ(b.sumMaterials, 0);
  EXPECT_EQ(b.costTotal1, "      1000");
  EXPECT_EQ(b.compositePrice1, "old");  // no labour, box clear: kept
  EXPECT_EQ(b.materials[1].amount1, "");
  b.materials[2].quantity = "2";
  b.materials[2].unitPrice1 = "150";
  RecomputeBreakdown(b);
  EXPECT_EQ(b.sumMaterials, 1);
  EXPECT_EQ(b.compositePrice1, "      1300");
}

}  // namespace

namespace {

// The numeric composite matches the composite through its texts.
TEST(HiddenComposite, NumbersMatchTheTexts) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 100000; ++i) {
    BreakdownNumbers n;
    n.rounding = static_cast<int>(rng() % 5);
    n.sumMaterials = static_cast<int>(rng() % 2);
    n.labourTotal[0] = static_cast<double>(rng() % 3 == 0);
    double scale = std::pow(10.0, static_cast<double>(rng() % 12));
    double raw = (static_cast<double>(rng() % 1000000) / 1000.0) * scale * (rng() % 7 == 0 ? -1 : 1);
    bool over = false;
    n.rawCostTotal[0] = raw;
    n.costTotal[0] = BreakdownAmountValue(raw, n.rounding, over);
    n.overflow[0] = over;
    double viaText = ReadNumber(Whole10(ReadNumber(CompositeText(n, 0, false))));
    ASSERT_EQ(HiddenCompositeValue(n, 0), viaText) << raw << " r" << n.rounding << " s" << n.sumMaterials;
  }
}

}  // namespace
