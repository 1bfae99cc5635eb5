// The unit-price tables export (代価表): which rows get a table, the lines of a
// table, duplicate keys, the filler rows and the helpers' texts and amounts.
#include <gtest/gtest.h>

#include "output/excel/excel_dialogs.h"
#include "output/excel/excel_view_fixture.h"
#include "output/excel/unit_price_export.h"
#include "output/print/composite_sheet.h"
#include "output/excel/xlsx_reader.h"

namespace dovtest {
namespace {

using namespace dov;

const std::string kSheet = "代価表";
std::string At(const std::string& cell) { return kSheet + "!" + cell; }

class UnitPriceExportTest : public ExcelViewTest {
 protected:
  static void Put(std::string& row, size_t at, const std::string& text) { row.replace(at, text.size(), text); }
  static std::string Right(const std::string& text, size_t width) { return std::string(width - text.size(), ' ') + text; }
  // A row with its own composite breakdown: material line 1 and a labour line.
  std::string CompositeRow(const std::string& name) const {
    std::string row = Row({{5, name}, {6, "SPEC"}, {9, "1"}, {11, "m"}});
    Put(row, 317, J("ケーブル"));
    Put(row, 347, "CV");
    Put(row, 377, Right("2", 5));
    Put(row, 382, "m");
    Put(row, 386, Right("100", 10));
    RowRecord::SetRight(row, 93, "1");
    Put(row, 236, Right("0.5", 6));
    Put(row, 1244, J("夜間"));
    row[1242] = '1';
    return row;
  }
  void Export(const std::string& path) {
    dialogs_.Expect(210).SetText(excel_ids::kPath, path).Ok();
    Run(32894);
    f_ = ReadWorkbook(path);
  }
  WorkbookFacts f_;
};

TEST_F(UnitPriceExportTest, OneTablePerKeyWithItsLinesAndFillerToFiftyRows) {
  SetItems({{CompositeRow(J("ケーブル敷設")), Row({{5, J("なし")}})}, {CompositeRow(J("ケーブル敷設"))}});
  std::vector<std::string> stored;
  for (int i = 0; i < 3; ++i) stored.push_back(doc_->RowSlots[i]);
  const std::string path = TempPath("daika.xlsx");
  Export(path);
  ExpectWorkbookMatchesGolden(path, "unit_price_tables");
  // The walk recomputes rows for the tables only: the stored rows stay.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(doc_->RowSlots[i], stored[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(Fact(f_, "sheets"), "Sheet1|代価表");
  EXPECT_EQ(Fact(f_, kSheet + ".page.orientation"), "portrait");
  EXPECT_EQ(Fact(f_, kSheet + ".page.header"), "&20単　価　表");
  EXPECT_EQ(Fact(f_, kSheet + ".page.footer"), "&P ページ");
  EXPECT_EQ(Fact(f_, kSheet + ".page.margins"), "80,60,60,48");
  EXPECT_EQ(Fact(f_, At("B1")), "s:品         名");
  EXPECT_EQ(Fact(f_, kSheet + ".col.B"), "30");
  EXPECT_EQ(Fact(f_, kSheet + ".col.F"), "15");
  // Title line: whole fields, trailing blanks kept.
  EXPECT_EQ(Fact(f_, At("A2")), "<none>");
  EXPECT_EQ(Fact(f_, At("A2.border")), "thin,thin,thin,thin");
  EXPECT_EQ(Fact(f_, At("B2")), "s:ケーブル敷設" + std::string(18, ' '));
  EXPECT_EQ(Fact(f_, At("D2")), "n:0.0");
  EXPECT_EQ(Fact(f_, At("D2.fmt")), "#,###");
  // Material line 1.
  EXPECT_EQ(Fact(f_, At("B3")), "s:ケーブル" + std::string(22, ' '));
  EXPECT_EQ(Fact(f_, At("D3")), "n:2.0");
  EXPECT_EQ(Fact(f_, At("E3")), "s:m   ");
  EXPECT_EQ(Fact(f_, At("E3.align")), "center");
  EXPECT_EQ(Fact(f_, At("F3")), "n:100.0");
  EXPECT_EQ(Fact(f_, At("G3")), "n:200.0");
  // Labour line 1: the trade and price of labour-rate line 1, the factor with
  // up to four decimals.
  EXPECT_EQ(Fact(f_, At("B4")), "s:労　　務　　費");
  EXPECT_EQ(Fact(f_, At("C4")), "s:電工        ");
  EXPECT_EQ(Fact(f_, At("D4")), "n:0.5");
  EXPECT_EQ(Fact(f_, At("D4.fmt")), "#,##0.####");
  EXPECT_EQ(Fact(f_, At("E4")), "s:人");
  EXPECT_EQ(Fact(f_, At("F4")), "n:18000.0");
  EXPECT_EQ(Fact(f_, At("G4")), "n:9000.0");
  EXPECT_EQ(Fact(f_, At("H4")), "s:夜間" + std::string(26, ' '));
  // 計, 複合単価, the closing blank line; the duplicate row gives nothing.
  EXPECT_EQ(Fact(f_, At("B5")), "s:　　　計　　　");
  EXPECT_EQ(Fact(f_, At("G5")), "n:9200.0");
  EXPECT_EQ(Fact(f_, At("B6")), "s:複　合　単　価");
  EXPECT_EQ(Fact(f_, At("G6")), "n:9200.0");
  EXPECT_EQ(Fact(f_, At("B7")), "<none>");
  EXPECT_EQ(Fact(f_, At("G7")), "n:0.0");
  EXPECT_EQ(Fact(f_, At("B8")), "<none>");
  EXPECT_EQ(Fact(f_, At("A8.border")), "thin,thin,thin,thin");
  EXPECT_EQ(Fact(f_, At("D8.fmt")), "#,###");
  EXPECT_EQ(Fact(f_, At("A51.border")), "thin,thin,thin,thin");
  EXPECT_EQ(Fact(f_, At("A52.border")), "<none>");
  ASSERT_EQ(view_->CompositeTableKeys.size(), 3u);
  EXPECT_EQ(view_->CompositeTableKeys[0], view_->CompositeTableKeys[2]);
  EXPECT_EQ(dialogs_.Runs(), (std::vector<int>{210, 212}));
  EXPECT_TRUE(OpenModelessDialogs().empty());
  EXPECT_EQ(doc_->currentItem, 1);
}

TEST_F(UnitPriceExportTest, NoRowWithABreakdownLeavesTheHeaderAlone) {
  SetItems({{Row({{5, J("一")}}), Row({{5, J("二")}})}});
  const std::string path = TempPath("empty.xlsx");
  Export(path);
  EXPECT_EQ(Fact(f_, At("B1")), "s:品         名");
  EXPECT_EQ(Fact(f_, At("A2.border")), "<none>");
}

TEST_F(UnitPriceExportTest, LabourModeWithSummedMaterialsHasNoLabourNoTotals) {
  std::string row = CompositeRow(J("盤"));
  row[1242] = ' ';
  row[1243] = '1';
  SetItems({{row, CompositeRow(J("次"))}});
  doc_->CalcMode = 0;
  std::string image = doc_->settingsImage;
  image[121] = '0';
  doc_->settingsImage = image;
  doc_->DecodeSettings();
  const std::string path = TempPath("labour.xlsx");
  Export(path);
  EXPECT_EQ(Fact(f_, At("B2")), "s:盤" + std::string(28, ' '));
  EXPECT_EQ(Fact(f_, At("G3")), "n:200.0");
  // No labour line, no 計: the next table follows at once.
  EXPECT_EQ(Fact(f_, At("B4")), "s:次" + std::string(28, ' '));
}

TEST(UnitPriceTexts, TableKeyAndAmounts) {
  std::string a = RowRecord::Blank(), b = RowRecord::Blank();
  a.replace(0, 8, "00010001");
  b.replace(0, 8, "00020005");
  a.replace(16, 30, std::string(29, 'N') + "X");
  b.replace(16, 30, std::string(29, 'N') + "Y");  // the 30th character of 品名 is not part of it
  EXPECT_EQ(CompositeKeyOf(a), CompositeKeyOf(b));
  EXPECT_EQ(CompositeKeyOf(a).size(), 145u);
  b[140] = '5';  // 複合単価
  EXPECT_NE(CompositeKeyOf(a), CompositeKeyOf(b));

  EXPECT_EQ(TableAmount(0, 3), 0);
  EXPECT_EQ(TableAmount(1234.56, 3), 1234.56);
  EXPECT_EQ(TableAmount(1234.6, 1), 1235);
  EXPECT_EQ(TableAmount(1234.5, 2), 1235);  // 四捨五入
}

}  // namespace
}  // namespace dovtest
