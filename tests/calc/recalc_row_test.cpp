#include <gtest/gtest.h>

#include "calc_fixture.h"

using namespace dov;
using namespace dovtest;
using C = EnzanClass;

namespace {

class RecalcRowTest : public CalcTest {
 protected:
  void RecalcOne(const Row& row) {
    SetItem({row});
    Recalculator(doc_).RecalcRow();
  }
};

TEST_F(RecalcRowTest, EstimateQuantitiesAndAmounts) {
  struct Case { const char* qty; const char* supply; const char* other2; const char* price; const char* q9; const char* a17; }
  cases[] = {
      {"10", "1.1", "", "1000", "11", "11000"},
      {"10.5", "1.1", "", "1000", "12", "12000"},     // 11.55: whole numbers
      {"10.5", "", "", "1000", "10.5", "10500"},     // 補給 blank counts as 1.0: copied
      {"10.5", "1.0", "", "1000", "10.5", "10500"},
      {"3", "1.5", "", "2", "5", "10"},              // 4.5 -> 5
      {"-5", "0.5", "", "1", "-3", "-3"},            // -2.5 -> -3
      {"10", "1.1", "0.1", "100", "12", "1200"},     // ｿﾉﾀ2 raises the quantity: 12.1
      {"1", "", "", "99.96", "1", "100"},
      {"1", "", "", "99.94", "1", "99"},
      {"", "", "", "1000", "", ""},
  };
  for (auto c : cases) {
    RecalcOne(Row().Qty(c.qty).Supply(c.supply).Set(30, c.other2).Price(c.price));
    EXPECT_EQ(F(1, 9), c.q9) << c.qty << " " << c.supply;
    EXPECT_EQ(F(1, 17), c.a17) << c.qty << " " << c.supply << " " << c.price;
  }
  EXPECT_EQ(doc_.recalcNeeded, 1);
}

TEST_F(RecalcRowTest, ModesAndAlwaysCompositeRows) {
  // Composite mode: quantities copied, amounts at the composite unit price.
  doc_.settings.calcMode = 1;
  RecalcOne(Row().Qty("10").Supply("1.1").Price("1000"));
  EXPECT_EQ(F(1, 9), "10");
  EXPECT_EQ(F(1, 15), "1100");
  EXPECT_EQ(F(1, 17), "11000");
  // Labour-cost mode: an AlwaysCompositeFlag row keeps its take-off quantity and
  // is priced at the composite price written into its 単価.
  doc_.settings.calcMode = 0;
  RecalcOne(Row().Qty("10").Supply("1.1").Set(99, "1").Set(38, "1").Set(40, "700"));
  EXPECT_EQ(F(1, 9), "10");
  EXPECT_EQ(F(1, 13), "700");
  EXPECT_EQ(F(1, 17), "7000");
}

TEST_F(RecalcRowTest, DigitLimitsBlankTheField) {
  prompter_.Expect(Answer::kOk, "金額が12桁を越しました");
  RecalcOne(Row().Qty("1000000").Price("1000000"));
  EXPECT_EQ(F(1, 17), "");
  // A quantity that would keep only its last 8 characters is reported instead.
  prompter_.Expect(Answer::kOk, "積算数量が8桁を越ています");
  RecalcOne(Row().Qty("99999999").Supply("2").Price("1"));
  EXPECT_EQ(F(1, 9), "");
  EXPECT_EQ(F(1, 17), "");
  // A negative amount of 12 digits does not fit either.
  prompter_.Expect(Answer::kOk, "金額が12桁を越しました");
  RecalcOne(Row().Qty("-1000000").Price("1000000"));
  EXPECT_EQ(F(1, 17), "");
}

TEST_F(RecalcRowTest, UnsetClassCodeMatchesNoRow) {
  doc_.settings.enzanCodes.fill(0);
  RecalcOne(Row().Qty("2").Price("100"));
  EXPECT_EQ(F(1, 17), "200");
  EXPECT_EQ(F(1, 7), "2");  // not taken for a calculation row
}

}  // namespace

namespace {

TEST_F(RecalcRowTest, ShortRowsArePaddedBeforeTheyAreComputed) {
  doc_.items = {{"00010001", std::string(2000, '9')}};
  doc_.LoadItem(1);
  prompter_.AllowUnexpected(true);
  Recalculator(doc_).RecalcItem();
  EXPECT_EQ(doc_.Row(1).size(), RowRecord::kSize);
  EXPECT_EQ(doc_.Row(2).size(), RowRecord::kSize);
}

}  // namespace
