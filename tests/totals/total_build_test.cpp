/*
 * Checks how an estimate file is converted into a totals document, and the arithmetic behind that
 * conversion. TotalsBuildTest writes a master file and points the profile at it. Convert then
 * writes the given rows as an estimate and runs BuildTotalsFromEstimate, and Show reads one
 * category back by storing the loaded rows, switching currentCategory and loading again.
 * TotalArithmeticTest drives TotalArithmetic on single rows, and the tests without a fixture cover
 * ParseEstimateFile and BuildTotalLines. Several tests also recompute, save and reopen a converted
 * document and require every line or byte to stay as it was converted.
 */
#include "totals/total_build.h"

#include <memory>
#include <random>

#include "estimate/row_record.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "totals/total_amounts.h"
#include "totals/total_doc.h"
#include "totals/total_text.h"
#include "totals/totals_fixture.h"

namespace dovtest {
namespace {

using dov::CTotalDoc;
using dov::RowRecord;

std::string Trim(std::string_view v) {
  const size_t b = v.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(v.substr(b, v.find_last_not_of(' ') - b + 1));
}

// One category's rows as "品名|qty|qtyLower|unit|price|amount|class" (trimmed).
std::vector<std::string> Show(CTotalDoc& doc, int c) {
  // The rows of the category now loaded are stored back before switching to c; after loading, rows
  // are numbered 1 to rowsInCategory.
  doc.StoreCategoryRows();
  doc.currentCategory = c;
  doc.LoadCategoryRows();
  std::vector<std::string> out;
  for (int r = 1; r <= doc.rowsInCategory; ++r) {
    const std::string row = doc.Row(r);
    // Every row's key must match the category shown and its position in it.
    EXPECT_EQ(RowRecord::ItemNo(row), c);
    EXPECT_EQ(RowRecord::RowNo(row), r);
    std::string s = U(RowRecord::Trimmed(row, 5));
    // Fields in the order of the format above; each is trimmed of ASCII blanks and converted to
    // UTF-8, and an all-blank field gives an empty segment.
    for (int f : {9, 10, 11, 13, 17, 33}) {
      std::string_view v = RowRecord::Get(row, f);
      size_t b = v.find_first_not_of(' ');
      s += "|" + (b == std::string_view::npos ? std::string() : U(v.substr(b, v.find_last_not_of(' ') - b + 1)));
    }
    out.push_back(s);
  }
  return out;
}

class TotalsBuildTest : public TotalsTest {
 protected:
  void SetUp() override {
    TotalsTest::SetUp();
    // Master rows give each class its heading from row 1 of the item of that number: 4, 30 and 22
    // here.
    const std::vector<std::string> master = {
        MakeRow({.item = 4, .row = 1, .name = "諸経費", .spec = "経費"}),
        MakeRow({.item = 30, .row = 1, .name = "電線類", .spec = "ＩＶ"}),
        MakeRow({.item = 30, .row = 2, .name = "ＩＶ線", .spec = "2.0"}),
        MakeRow({.item = 22, .row = 1, .name = "雑材料"}),
    };
    WriteFileBytes(TempPath("m.mst"), MasterFileBytes(master));
    // The conversion finds the master through this profile entry.
    profile_.WriteString("Master_Section", "Master_Dat", TempPath("m.mst"));
    doc_ = std::make_unique<CTotalDoc>();
  }

  // A failed ASSERT_TRUE here returns only from this helper; the calling test goes on and reports
  // the failure.
  void Convert(const std::vector<std::string>& rows) {
    WriteFileBytes(TempPath("e.DOV"), EstimateFileBytes(rows));
    ASSERT_TRUE(dov::BuildTotalsFromEstimate(*doc_, TempPath("e.DOV")));
  }

  std::unique_ptr<CTotalDoc> doc_;
};

TEST_F(TotalsBuildTest, EqualRowsMergeAndCategoriesFollowTheClassOrder) {
  // Kept: classes 30, 22 and 4 and the rows without a class. Dropped: the class 1 and class 10
  // rows and the item 0 free row.
  Convert({
      MakeRow({.item = 1, .row = 1, .name = "大項目", .qty = "1", .price = "999", .cls = 1}),  // dropped
      MakeRow({.item = 1, .row = 2, .name = "ＩＶ線", .spec = "2.0", .qty = "3", .price = "100", .cls = 30}),
      MakeRow({.item = 1, .row = 3, .name = "雑材", .qty = "1", .price = "1200", .amount = "1200", .cls = 22}),
      MakeRow({.item = 1, .row = 4, .name = "ＩＶ線", .spec = "2.0", .qty = "4", .price = "100", .cls = 30}),
      MakeRow({.item = 1, .row = 5, .name = "ＩＶ線", .spec = "2.0", .qty = "1", .price = "120", .cls = 30}),
      MakeRow({.item = 0, .row = 6, .name = "空き", .qty = "9", .price = "9", .cls = 30}),  // a free row
      MakeRow({.item = 2, .row = 1, .name = "手入力品", .qty = "2", .price = "50"}),
      MakeRow({.item = 2, .row = 2, .name = "雑材", .qty = "1", .price = "700", .amount = "800", .cls = 22}),
      MakeRow({.item = 2, .row = 3, .name = "諸経費", .qty = "1", .price = "5000", .amount = "5000", .cls = 4}),
      MakeRow({.item = 2, .row = 4, .name = "小計", .amount = "99999", .cls = 10}),  // dropped
      MakeRow({.item = 2, .row = 5, .name = " ＩＶ線", .spec = "2.0", .qty = "1", .price = "100", .cls = 30}),
  });
  // Category 1 is the summary, then one category per class in ascending order (4, 22, 30), and the
  // rows without a class last: 5 in all.
  EXPECT_EQ(doc_->categoryCount, 5);
  EXPECT_EQ(Show(*doc_, 2), (std::vector<std::string>{
                               "諸経費||||||0004",
                               "諸経費|1|1||5000|5000|0004",  // quantity one on both lines, merged or not
                               "　小計|||||5000|",
                           }));
  // The 3 and 4 at price 100 merge into 7, giving 700. The row at 120 differs in price and stays
  // apart, so the subtotal is 700 + 120 + 100 = 920.
  EXPECT_EQ(Show(*doc_, 4), (std::vector<std::string>{
                               "電線類||||||0030",
                               "ＩＶ線|7|||100|700|0030",
                               "ＩＶ線|1|||120|120|0030",
                               " ＩＶ線|1|||100|100|0030",  // a leading blank: not equal
                               "　小計|||||920|",
                           }));
  // Class 22 merges by amount: 1200 + 800 gives 2000, the given amounts and not quantity times
  // price, while the quantity stays 1.
  EXPECT_EQ(Show(*doc_, 3), (std::vector<std::string>{
                               "雑材料||||||0022",
                               "雑材|1|1||2000|2000|0022",
                               "　小計|||||2000|",
                           }));
  EXPECT_EQ(Show(*doc_, 5), (std::vector<std::string>{
                               "分類Ｎoなし||||||",
                               "手入力品|2|||50|100|",
                               "　小計|||||100|",
                           }));
  // One row per category, quantity 1 and unit 式, priced at its subtotal; 計 = 5000 + 2000 + 920 +
  // 100 = 8020.
  EXPECT_EQ(Show(*doc_, 1), (std::vector<std::string>{
                               "分類集計||||||",
                               "諸経費|1|1|式|5000|5000|0004",
                               "雑材料|1|1|式|2000|2000|0022",
                               "電線類|1|1|式|920|920|0030",
                               "分類ＮＯなし|1|1|式|100|100|",
                               "　計|||||8020|",
                           }));
  // The names the tree shows: number, 品名, 規格 of row 1.
  EXPECT_EQ(U(doc_->CategoryNameList[2].substr(0, 8)), "0003雑材");
  // A conversion leaves the summary category current and asks for the tree to be rebuilt.
  EXPECT_EQ(doc_->currentCategory, 1);
  EXPECT_EQ(doc_->treeRebuild, 1);
}

TEST_F(TotalsBuildTest, AnEstimateWithoutKeptRowsGivesCategoryOneAlone) {
  // The only row is of class 1, which the conversion drops.
  Convert({MakeRow({.item = 1, .row = 1, .name = "大項目", .cls = 1})});
  EXPECT_EQ(doc_->categoryCount, 1);
  // Category 1 then holds its heading, one blank row and 計 with a blank amount.
  EXPECT_EQ(Show(*doc_, 1), (std::vector<std::string>{"分類集計||||||", "||||||", "　計||||||"}));
}

TEST_F(TotalsBuildTest, MissingFilesLeaveTheDocumentUnchanged) {
  // All three refused conversions below must leave these bytes untouched.
  const std::string before = doc_->FileBytes();
  prompter_.Expect(dov::Answer::kOk, "積算ファイル");
  EXPECT_FALSE(dov::BuildTotalsFromEstimate(*doc_, TempPath("none.DOV")));
  // A count of 5 with no row data after it.
  WriteFileBytes(TempPath("bad.DOV"), std::string("\x05\x00\x00\x00", 4));
  prompter_.Expect(dov::Answer::kOk, "");
  EXPECT_FALSE(dov::BuildTotalsFromEstimate(*doc_, TempPath("bad.DOV")));
  // With the master pointed at a file that is not there, the message names the master file.
  profile_.WriteString("Master_Section", "Master_Dat", TempPath("none.mst"));
  prompter_.Expect(dov::Answer::kOk, "マスターファイル");
  EXPECT_FALSE(dov::BuildTotalsFromEstimate(*doc_, TempPath("e.DOV")));
  EXPECT_EQ(doc_->FileBytes(), before);
}

TEST_F(TotalsBuildTest, SumsBeyondTwelveDigitsAreReportedAndLeftBlank) {
  // Each row fits (999,999,999,000); their sum does not, in the subtotal and the summary.
  prompter_.Expect(dov::Answer::kOk, "金額が12桁を越ています");
  prompter_.Expect(dov::Answer::kOk, "金額が12桁を越ています");
  // Each row is 1000 × 999,999,999 = 999,999,999,000, twelve digits; the sum 1,999,999,998,000 has
  // thirteen.
  Convert({
      MakeRow({.item = 1, .row = 1, .name = "高額", .qty = "1000", .price = "999999999", .cls = 30}),
      MakeRow({.item = 1, .row = 2, .name = "高額２", .qty = "1000", .price = "999999999", .cls = 30}),
  });
  EXPECT_EQ(Show(*doc_, 2).back(), "　小計||||||");  // category of class 30
  // The summary row's unit price shows asterisks and its amount stays blank.
  EXPECT_EQ(Show(*doc_, 1)[1], "電線類|1|1|式|**********||0030");
}

// Equal rows whose quantities sum to what the field cannot hold as it reads (nine
// digits, a decimal too many): the conversion names the estimate rows and
// converts nothing; the document stays as it was.
TEST_F(TotalsBuildTest, AMergedQuantityTheFieldCannotHoldIsSaidAndNothingIsConverted) {
  // A first conversion gives the document contents to compare against once the wide estimate is
  // refused.
  Convert({MakeRow({.item = 1, .row = 1, .name = "先", .qty = "2", .price = "10", .cls = 30})});
  const std::string before = doc_->FileBytes();
  // 99999999 twice gives 199999998, nine digits; 9.999999 + 0.000002 gives 10.000001. The lone
  // 0.333 row fits and is not named.
  const std::vector<std::string> rows = {
      MakeRow({.item = 1, .row = 1, .name = "ＩＶ線", .spec = "2.0", .qty = "99999999", .price = "1", .cls = 30}),
      MakeRow({.item = 1, .row = 2, .name = "手入力品", .qty = "0.333", .price = "1000"}),
      MakeRow({.item = 2, .row = 4, .name = "ＩＶ線", .spec = "2.0", .qty = "99999999", .price = "1", .cls = 30}),
      MakeRow({.item = 3, .row = 1, .name = "接地", .qty = "9.999999", .price = "1"}),
      MakeRow({.item = 3, .row = 2, .name = "接地", .qty = "0.000002", .price = "1"}),
  };
  WriteFileBytes(TempPath("wide.DOV"), EstimateFileBytes(rows));
  // Every estimate row of both refused merges is named, in estimate order.
  prompter_.Expect(dov::Answer::kOk,
                   "項目 1 の 1 行目、項目 2 の 4 行目、項目 3 の 1 行目、項目 3 の 2 行目の変換結果が桁数を超えるので変換しません。");
  EXPECT_FALSE(dov::BuildTotalsFromEstimate(*doc_, TempPath("wide.DOV")));
  EXPECT_EQ(doc_->FileBytes(), before);
}

class TotalArithmeticTest : public TotalsTest {
 protected:
  void SetUp() override {
    TotalsTest::SetUp();
    doc = std::make_unique<CTotalDoc>();
  }
  std::unique_ptr<CTotalDoc> doc;
};

TEST_F(TotalArithmeticTest, MergedQuantitiesAreWrittenAsTypedOrRefusedWhenTheFieldCannotHoldThem) {
  struct Case {
    std::vector<const char*> quantities;
    // Field 9 is right-aligned in 8 characters and field 17 in 12, as the expected strings show.
    const char* qty;     // field 9 after the merges; nullptr: the last merge refused
    const char* amount;  // field 17 at the unit price
    const char* price = "1000";
  };
  const Case cases[] = {
      {{"3", "4"}, "       7", "        7000"},
      {{"1.2", "1.3"}, "     2.5", "        2500"},
      {{"0.1", "0.2"}, "     0.3", "         300"},
      {{"0.333", "0.333", "0.333"}, "   0.999", "         999"},
      {{"0.0001", "0.0001"}, "  0.0002", "         200", "1000000"},
      {{"1", "-1"}, "        ", "            "},
      {{"99999999", "99999999"}, nullptr, nullptr},  // nine digits
      {{"9.999999", "0.000002"}, nullptr, nullptr},  // 10.000001: a decimal the field has no room for
  };
  for (const Case& c : cases) {
    // Each case is labelled by its last quantity and the expected field, or "refused".
    SCOPED_TRACE(c.quantities.back() + std::string(" ") + (c.qty ? c.qty : "refused"));
    std::string row = MakeRow({.qty = c.quantities[0], .price = c.price});
    dov::TotalArithmetic calc(*doc);
    calc.StartMergeRow(row);
    // merged holds only the last MergeRow result, so a refused case needs its refusal at the last
    // merge.
    bool merged = true;
    for (size_t k = 1; k < c.quantities.size(); ++k) {
      const std::string before = row;
      merged = calc.MergeRow(row, MakeRow({.qty = c.quantities[k], .price = c.price}));
      if (!merged) {
        EXPECT_EQ(row, before) << "a refused merge leaves the row as it was";
      }
    }
    ASSERT_EQ(merged, c.qty != nullptr);
    if (!merged) continue;
    EXPECT_EQ(RowRecord::Get(row, 9), c.qty);
    EXPECT_EQ(RowRecord::Get(row, 17), c.amount);
    // A recomputation keeps a fractional quantity and its amount.
    calc.RecalcRow(row);
    EXPECT_EQ(RowRecord::Get(row, 9), c.qty);
    EXPECT_EQ(RowRecord::Get(row, 17), c.amount);
  }
}

TEST_F(TotalArithmeticTest, AmountsDropTheirFractionAfterRounding) {
  dov::TotalArithmetic calc(*doc);
  // At quantity 1, 123.95 rounds up to 124 and 123.94 down to 123.
  for (auto [price, shown] : {std::pair{"123.95", "         124"}, std::pair{"123.94", "         123"}}) {
    std::string row = MakeRow({.qty = "1", .price = price});
    calc.RecalcRow(row);
    EXPECT_EQ(RowRecord::Get(row, 17), shown);
  }
  // 10000 × 999,999,999 = 9,999,999,990,000, thirteen digits: a message and a blank field 17.
  std::string big = MakeRow({.qty = "10000", .price = "999999999"});
  prompter_.Expect(dov::Answer::kOk, "金額が12桁を越しました");
  calc.RecalcRow(big);
  EXPECT_TRUE(RowRecord::IsBlank(big, 17));
}

TEST_F(TotalArithmeticTest, SubtotalLeavesOutTotalClassesAndCountsTheHeading) {
  // The heading's 10 and the 100 sum to 110; the class 10 row's 5000 is left out.
  std::vector<std::string> rows = {MakeRow({.name = "見出", .amount = "10", .cls = 30}),
                                   MakeRow({.amount = "100", .cls = 30}), MakeRow({.amount = "5000", .cls = 10}),
                                   MakeRow({.name = "小計"})};
  dov::TotalArithmetic calc(*doc);
  calc.CalcSubtotalRow(rows, 4, 4);
  EXPECT_EQ(RowRecord::Get(rows[3], 17), "         110");
  // The category's name record takes its amounts from the last total-class row.
  EXPECT_EQ(dov::CategoryNameRecordOf(*doc, rows, 4).substr(64, 12), "        5000");
}

TEST_F(TotalsBuildTest, AnUnsetAmountCodeLeavesUnnumberedRowsOrdinary) {
  // Bytes 20 to 23 of the settings image are blanked before the file is written.
  std::string settings = ValidSettingsImage();
  settings.replace(20, 4, "    ");  // 経費3 not set
  WriteFileBytes(TempPath("設定.stt"), settings);
  // The document is made again after the settings file is written, since a document reads its
  // settings when constructed.
  doc_ = std::make_unique<CTotalDoc>();
  Convert({MakeRow({.item = 1, .row = 1, .name = "手元", .qty = "1", .price = "100"}),
           MakeRow({.item = 1, .row = 2, .name = "手元", .qty = "2", .price = "300"})});
  // Both rows stay ordinary rows in the category without a class: 100 + 600 = 700.
  EXPECT_EQ(Show(*doc_, 2), (std::vector<std::string>{"分類Ｎoなし||||||", "手元|1|||100|100|", "手元|2|||300|600|",
                                                      "　小計|||||700|"}));
}

// Every line of the document in file order, from 0 to LineCount() - 1.
std::vector<std::string> Lines(const CTotalDoc& doc) {
  std::vector<std::string> lines;
  for (int i = 0; i < doc.LineCount(); ++i) lines.push_back(doc.Line(i));
  return lines;
}

// Sizes are compared first, then each line as UTF-8; a failure names the stage, the seed and the
// line index.
void Same(const std::vector<std::string>& a, const std::vector<std::string>& b, const char* stage, int seed) {
  ASSERT_EQ(a.size(), b.size()) << stage << " seed " << seed;
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(U(a[i]), U(b[i])) << stage << " seed " << seed << " line " << i;
}

// Generated estimates whose categories sum to up to 12 digits, with merged
// quantities, amount-merged classes and rows too large to sum: the converted
// totals change no figure under a recomputation, nor under save, reopen and
// recomputation.
TEST_F(TotalsBuildTest, GeneratedLargeTotalsSettleAtOnce) {
  // Messages such as the 12-digit one may come without being expected, for any seed.
  prompter_.AllowUnexpected(true);
  // A fixed seed, so every run generates the same 40 estimates; pick(n) gives 0 to n - 1.
  std::mt19937 rng(7);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int classes[] = {30, 31, 22, 4, 0};  // ordinary, ordinary, 雑材, 経費1, none
  const char* const qtys[] = {"1", "3", "1.2", "1.3", "0.5", "1000", "99999"};
  for (int seed = 0; seed < 40; ++seed) {
    std::vector<std::string> rows;
    // Between 2 and 13 rows per estimate.
    const int n = 2 + pick(12);
    for (int k = 0; k < n; ++k) {
      const int cls = classes[pick(5)];
      // Prices of 1 to 10 digits; names from a few, so equal rows merge.
      std::string price = std::to_string(1 + pick(9));
      for (int d = pick(10); d > 0; --d) price += static_cast<char>('0' + pick(10));
      const std::string qty = qtys[pick(7)];
      // The amount is given only when it is below 1e12, so twelve digits at most; otherwise the
      // field stays blank.
      const double amount = std::stod(qty) * std::stod(price);
      rows.push_back(MakeRow({.item = 1, .row = k + 1, .name = "品" + std::to_string(pick(3)), .qty = qty,
                              .price = price, .amount = amount < 1e12 ? dov::Format("%.0f", amount) : std::string(),
                              .cls = cls}));
    }
    Convert(rows);
    // Stores the loaded category so its rows are in the lines compared.
    doc_->StoreCategoryRows();
    const std::vector<std::string> converted = Lines(*doc_);
    dov::RecalcAllCategories(*doc_);
    Same(Lines(*doc_), converted, "recomputed", seed);
    ASSERT_TRUE(doc_->OnSaveDocument(TempPath("p.TTL")));
    CTotalDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(TempPath("p.TTL")));
    dov::RecalcAllCategories(reopened);
    Same(Lines(reopened), converted, "reopened", seed);
  }
}

TEST(EstimateFileParse, DamagedOrOversizedFilesAreRefused) {
  // There is no fixture here, so program state is reset by hand.
  dov::ResetProgramState();
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string good = EstimateFileBytes({MakeRow({.name = "a"})});
  // A count of -1; a count of 9 with 18 bytes after it; a file cut by one byte or to 10 bytes;
  // 30001 rows.
  const std::vector<Case> cases = {
      {"negative count", std::string("\xFF\xFF\xFF\xFF", 4) + std::string(18, '\0')},
      {"count past the data", std::string("\x09\x00\x00\x00", 4) + std::string(18, '\0')},
      {"cut row", good.substr(0, good.size() - 1)},
      {"cut cover", good.substr(0, 10)},
      {"more rows than a totals document holds", EstimateFileBytes(std::vector<std::string>(30001, "x"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<std::string, dov::kCoverStrings> cover;
    std::vector<std::string> rows;
    std::string error;
    EXPECT_FALSE(dov::ParseEstimateFile(c.bytes, cover, rows, error));
    EXPECT_FALSE(error.empty());
    // Every refusal sets an error and leaves no rows.
    EXPECT_TRUE(rows.empty());
  }
}

TEST_F(TotalsBuildTest, MoreMergedRowsThanACategoryHoldsAreRefused) {
  std::vector<std::string> rows;
  // In 101 classes, so the merge's comparisons stay few.
  for (int i = 0; i < 10001; ++i)
    rows.push_back(MakeRow({.item = 1, .row = 1, .name = "r" + std::to_string(i), .qty = "1", .price = "1",
                            .cls = 100 + i % 101}));
  std::vector<std::string> lines;
  prompter_.Expect(dov::Answer::kOk, "データ数が最大値を超えました");
  EXPECT_FALSE(dov::BuildTotalLines(*doc_, rows, {}, lines));
  // A refused build leaves the output lines empty.
  EXPECT_TRUE(lines.empty());
}

TEST_F(TotalArithmeticTest, SumsTooWideForAUnitPriceShowAsterisksAndKeepTheirAmount) {
  std::string row = MakeRow({});
  // The price field takes 10 characters: 1,234,567,890 fits, while 12,345,678,901 has eleven
  // digits and shows as ten asterisks.
  dov::TotalArithmetic::WriteSumAsPrice(row, 13, 1234567890);
  EXPECT_EQ(RowRecord::Get(row, 13), "1234567890");
  dov::TotalArithmetic::WriteSumAsPrice(row, 13, 12345678901.0);
  EXPECT_EQ(RowRecord::Get(row, 13), "**********");
  // Twelve digits fit field 17. -100,000,000,000 needs thirteen characters with its sign, so it is
  // refused and the field is blanked.
  EXPECT_TRUE(dov::TotalArithmetic::WriteAmount(row, 17, 999999999999.0));
  EXPECT_EQ(RowRecord::Get(row, 17), "999999999999");
  EXPECT_FALSE(dov::TotalArithmetic::WriteAmount(row, 17, -100000000000.0));
  EXPECT_TRUE(RowRecord::IsBlank(row, 17));
  // A row priced by asterisks keeps its amount; a price typed over them prices it.
  row = MakeRow({.qty = "1", .amount = "20000041548"});
  dov::TotalArithmetic::WriteSumAsPrice(row, 13, 20000041548.0);
  dov::TotalArithmetic calc(*doc);
  calc.RecalcRow(row);
  EXPECT_EQ(RowRecord::Get(row, 17), " 20000041548");
  RowRecord::SetRight(row, 13, "5");
  calc.RecalcRow(row);
  // Quantity 1 at the typed price 5 gives 5.
  EXPECT_EQ(RowRecord::Get(row, 17), "           5");
}

// A category sum of 10, 11 or 12 digits, in the first, a middle or the last
// category: its summary row keeps the sum as its amount, the grand total counts
// it, and neither a recomputation nor a save, reopen and recomputation changes a
// figure.
TEST_F(TotalsBuildTest, LargeCategorySumsSurviveRecomputationAndReopening) {
  struct Case {
    const char *qty, *price, *sum, *shownPrice;
  } cases[] = {
      {"1", "9999999999", "9999999999", "9999999999"},
      {"4", "5000000000", "20000041548", "**********"},  // with the small row of 41548
      {"100", "9999999939", "999999993900", "**********"},  // the grand total 999,999,999,900
  };
  // Rows of the three sizes go into each of these categories in turn, as big steps from 0 to 2.
  const int classes[] = {30, 31, 0};  // categories 2, 3 and 4 (no 分類ＮＯ last)
  for (const Case& c : cases) {
    for (int big = 0; big < 3; ++big) {
      SCOPED_TRACE(std::string(c.sum) + " in category " + std::to_string(big + 2));
      std::vector<std::string> rows;
      for (int k = 0; k < 3; ++k) {
        const bool large = k == big;
        // Odd row numbers leave room for the extra row 2k + 2.
        rows.push_back(MakeRow({.item = 1, .row = 2 * k + 1, .name = "品" + std::to_string(k), .qty = large ? c.qty : "3",
                                .price = large ? c.price : "1000", .cls = classes[k]}));
        if (large && std::string(c.sum) == "20000041548")
          rows.push_back(MakeRow({.item = 1, .row = 2 * k + 2, .name = "小口", .qty = "1", .price = "41548",
                                  .cls = classes[k]}));
      }
      Convert(rows);
      doc_->StoreCategoryRows();
      doc_->currentCategory = 1;
      doc_->LoadCategoryRows();
      // Category 1 holds its heading, three summary rows and 計.
      ASSERT_EQ(doc_->rowsInCategory, 5);
      const std::string summary = doc_->Row(2 + big);
      EXPECT_EQ(Trim(RowRecord::Get(summary, 17)), c.sum);
      EXPECT_EQ(Trim(RowRecord::Get(summary, 13)), c.shownPrice);
      // The two other categories hold 3 × 1000 each. In the last case 999,999,993,900 + 6000 =
      // 999,999,999,900.
      const std::string total = std::to_string(std::stoll(c.sum) + 2 * 3000);
      EXPECT_EQ(Trim(RowRecord::Get(doc_->Row(5), 17)), total);

      // The whole file image must come back byte for byte after a recomputation, and after save,
      // reopen and recomputation.
      const std::string converted = doc_->FileBytes();
      dov::RecalcAllCategories(*doc_);
      EXPECT_EQ(doc_->FileBytes(), converted) << "recomputed";
      ASSERT_TRUE(doc_->OnSaveDocument(TempPath("t.TTL")));
      CTotalDoc reopened;
      ASSERT_TRUE(reopened.OnOpenDocument(TempPath("t.TTL")));
      dov::RecalcAllCategories(reopened);
      EXPECT_EQ(reopened.FileBytes(), converted) << "reopened";
    }
  }
}

}  // namespace
}  // namespace dovtest
