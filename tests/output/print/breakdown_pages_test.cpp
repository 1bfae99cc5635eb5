// The printed breakdown, summary sheet, header, footer and cover on the canvas and
// recording device contexts.
#include <gtest/gtest.h>

#include <algorithm>

#include "output/print/print_fixture.h"
#include "platform/number.h"

namespace dovtest {
namespace {

// A page canvas whose cells are the breakdown's: the font is 16 high and 8 wide, so
// a line pitch of truncate(16 x 2.22) = 35 maps table line L to canvas line L.
class PageCanvas : public CanvasDc {
 public:
  // The page width comes from these caps: 297 mm at 600 pixels per inch is 297 / 25.4 x 600, about
  // 7015.
  explicit PageCanvas(int lineHeight = 35) : CanvasDc(170, 70, 8, lineHeight, 16) {
    SetPrinting(true);
    SetDeviceCap(dov::DeviceCap::kHorzSize, 297);
    SetDeviceCap(dov::DeviceCap::kLogPixelsX, 600);
  }
};

class BreakdownTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    doc_->CalcMode = 0;  // labour-cost mode: 単価 prints field 13
    AddRow(1, [](std::string& r) {
      Set(r, 3, "A1");
      Set(r, 5, "ケーブル");
      Set(r, 6, "CV 5.5sq");
      SetNum(r, 7, "12.5");
      SetNum(r, 9, "12.5");
      Set(r, 11, "ｍ");
      SetNum(r, 13, "1200");
      SetNum(r, 15, "1300");
      SetNum(r, 17, "15000");
      Set(r, 19, "備考いち");
      Set(r, 20, "備考に");
    });
    AddRow(1, [](std::string& r) {  // a lump sum of quantity 1
      Set(r, 5, "撤去費");
      SetNum(r, 7, "1.0");
      SetNum(r, 9, "1.0");
      Set(r, 11, "式");
      SetNum(r, 13, "50000");
      SetNum(r, 17, "50000");
    });
    // The row has no take-off in field 7, only a quantity of 3.5 at 18,000; by default it prints
    // as 1 式 with its amount, and labourAsPersons prints 3.5 人 and the unit price instead.
    AddRow(1, [](std::string& r) {  // a 労務費1 row (class code 23)
      Set(r, 5, "電工");
      SetNum(r, 9, "3.5");
      Set(r, 11, "人");
      SetNum(r, 13, "18000");
      SetNum(r, 17, "63000");
      Set(r, 33, "0023");
    });
  }
  // Prints page n of the landscape or A4 breakdown on a fresh PageCanvas with the print font face
  // set, keeps the canvas's shapes in shapes_ and returns its text.
  std::string PrintPage(int n, bool a4 = false) {
    PageCanvas dc;
    view_->PrintFontFace = J("ＭＳ ゴシック");
    a4 ? view_->PrintBreakdownPagesA4(dc, n) : view_->PrintBreakdownPages(dc, n);
    shapes_ = dc.Shapes();
    return dc.Text();
  }
  // Returns line n, counting from 0, found by skipping n newlines; a text with n or fewer newlines
  // gives an empty string. For a, b and c on three lines, n = 1 gives b and n = 3 gives empty.
  static std::string LineOf(const std::string& text, int n) {
    size_t at = 0;
    for (int i = 0; i < n && at != std::string::npos; ++i) at = text.find('\n', at) == std::string::npos ? std::string::npos : text.find('\n', at) + 1;
    if (at == std::string::npos) return {};
    return text.substr(at, text.find('\n', at) - at);
  }
  std::vector<std::string> shapes_;
};

TEST_F(BreakdownTest, ARowPrintsItsColumnsNumbersWithSeparatorsUnderTheTitles) {
  PageCanvas dc;
  view_->PrintBreakdownPages(dc, 1);
  const std::string title = dc.Line(3);
  EXPECT_EQ(dc.Cells(3, 10, 4), "項目");
  EXPECT_NE(title.find("品　　　　　　　　　名"), std::string::npos) << title;
  EXPECT_NE(title.find("単  　価"), std::string::npos) << title;
  EXPECT_EQ(dc.Cells(4, 10, 2), "A1");
  EXPECT_EQ(dc.Cells(4, 15, 8), "ケーブル");
  EXPECT_EQ(dc.Cells(4, 46, 8), "CV 5.5sq");
  EXPECT_EQ(dc.Cells(4, 82, 4), "12.5") << "the quantity ends where it would without separators";
  EXPECT_EQ(dc.Cells(4, 88, 2), "ｍ");
  // CalcMode 0 prints field 13 (1200) with a separator, right-aligned so its last digit falls at
  // column 104 (99 + 6 - 1).
  EXPECT_EQ(dc.Cells(4, 99, 6), " 1,200");
  EXPECT_EQ(dc.Cells(4, 114, 7), " 15,000");
  EXPECT_EQ(dc.Cells(4, 123, 8), "備考いち");
  // The lump sum: no unit price; the labour row as one lump sum.
  EXPECT_EQ(dc.Cells(5, 92, 13), std::string(13, ' '));
  EXPECT_EQ(dc.Cells(5, 114, 7), " 50,000");
  EXPECT_EQ(dc.Cells(6, 84, 2), " 1");
  EXPECT_EQ(dc.Cells(6, 88, 4), "式  ") << "式 replaces the first half of the unit";
  EXPECT_EQ(dc.Cells(6, 92, 13), std::string(13, ' '));
  EXPECT_EQ(dc.Cells(6, 114, 7), " 63,000");
  // The frame: 8 units wide from field 3's cell to field 19's end, lines 3 to 23.
  const auto& s = dc.Shapes();
  EXPECT_NE(std::find(s.begin(), s.end(), "line 75,103-1228,103"), s.end());
  EXPECT_NE(std::find(s.begin(), s.end(), "line 1228,103-1228,841"), s.end());
  // Every slot is ruled, empty ones too: 20 slots and the title line, seven cells each.
  EXPECT_EQ(std::count_if(s.begin(), s.end(), [](const std::string& x) { return x.rfind("rect", 0) == 0; }), 21 * 8);
}

// Three prints in turn: withoutPrices, then labourAsPersons with printRemark2, then printRemark2
// back at 0. printGlobals is shared state, so the last block shows that the remark column follows
// the global and not the previous print.
TEST_F(BreakdownTest, OptionsChangeTheRowsOnly) {
  view_->printSelection.withoutPrices = true;
  {
    PageCanvas dc;
    view_->PrintBreakdownPages(dc, 1);
    EXPECT_NE(dc.Line(3).find("金　　　額"), std::string::npos);
    // From column 88, 34 cells: the 2-cell unit and then 32 blanks through column 121, which
    // covers the unit-price and amount cells.
    EXPECT_EQ(dc.Cells(4, 88, 34), std::string("ｍ") + std::string(32, ' '));
  }
  view_->printSelection.withoutPrices = false;
  view_->printSelection.labourAsPersons = true;
  dov::printGlobals.printRemark2 = 1;
  {
    PageCanvas dc;
    view_->PrintBreakdownPages(dc, 1);
    // printRemark2 puts field 20 in the remark column where field 19 would print.
    EXPECT_EQ(dc.Cells(4, 123, 6), "備考に");
    EXPECT_EQ(dc.Cells(6, 83, 3), "3.5");
    EXPECT_EQ(dc.Cells(6, 88, 2), "人");
    EXPECT_EQ(dc.Cells(6, 98, 7), " 18,000");
  }
  dov::printGlobals.printRemark2 = 0;
  {
    PageCanvas dc;
    view_->PrintBreakdownPages(dc, 1);
    EXPECT_EQ(dc.Cells(4, 123, 8), "備考いち") << "the next job without the option shows 備考1";
  }
}

// The title is the same, but CalcMode 1 prints field 15 (1300) where mode 0 prints field 13
// (1200).
TEST_F(BreakdownTest, CompositeModePricesTheRowWithItsCompositePrice) {
  doc_->CalcMode = 1;
  PageCanvas dc;
  view_->PrintBreakdownPages(dc, 1);
  EXPECT_NE(dc.Line(3).find("単  　価"), std::string::npos);
  EXPECT_EQ(dc.Cells(4, 99, 6), " 1,300");
}

TEST_F(BreakdownTest, CoverOnPageOneShortensItsTable) {
  for (int r = 4; r <= 9; ++r) AddRow(1, [&](std::string& row) { Set(row, 5, "r" + std::to_string(r)); });
  view_->printSelection.coverOnPage1 = true;
  PageCanvas one, two;
  view_->PrintBreakdownPages(one, 1);
  view_->PrintBreakdownPages(two, 2);
  EXPECT_EQ(one.Line(3), "");
  EXPECT_EQ(one.Cells(15, 10, 4), "項目");
  EXPECT_EQ(one.Cells(16, 15, 8), "ケーブル");
  EXPECT_EQ(one.Cells(23, 15, 2), "r8");
  EXPECT_EQ(one.Line(24), "");
  EXPECT_EQ(two.Cells(3, 10, 4), "項目");
  EXPECT_EQ(two.Cells(4, 15, 2), "r9");
  EXPECT_EQ(two.Line(5).find("r"), std::string::npos);
}

// The portrait table drops the remark column: neither its title nor 備考いち appears, while the name
// still prints at column 15.
TEST_F(BreakdownTest, APortraitPageHasNoRemarksAndThirtySixSlots) {
  view_->printSelection.a4Portrait = true;
  PageCanvas dc;
  view_->PrintBreakdownPagesA4(dc, 1);
  EXPECT_EQ(dc.Line(3).find("備"), std::string::npos);
  EXPECT_EQ(dc.Line(4).find("備考いち"), std::string::npos);
  EXPECT_EQ(dc.Cells(4, 15, 8), "ケーブル");
  const auto& s = dc.Shapes();
  // 37 lines of seven cells; the frame down to line 39 at field 17's end.
  EXPECT_EQ(std::count_if(s.begin(), s.end(), [](const std::string& x) { return x.rfind("rect", 0) == 0; }), 37 * 7);
  EXPECT_NE(std::find(s.begin(), s.end(), "line 75,103-980,103"), s.end());
}

TEST_F(BreakdownTest, EveryItemStartsANewPage) {
  AddRows(2, 2);
  PageCanvas dc;
  view_->PrintBreakdownPages(dc, 2);
  EXPECT_EQ(dc.Cells(4, 15, 2), "r1");
  EXPECT_EQ(dc.Cells(5, 15, 2), "r2");
  PageCanvas none;
  view_->PrintBreakdownPages(none, 3);
  EXPECT_EQ(none.Text(), "");
}

// Fields 13 and 15 are blanked only when take-off (field 7) and quantity (field 9) both read as
// exactly 1; " 1.00" counts, while 1.05, a blank take-off and 2 do not.
TEST(BlankUnitPricesOfOneTest, OnlyBothQuantitiesOfExactlyOne) {
  struct Case {
    const char *takeOff, *quantity;
    bool blanked;
  };
  for (const Case& c : {Case{"1.0", "1.0", true}, Case{"1", " 1.00", true}, Case{"1.0", "1.05", false},
                        Case{"", "1.0", false}, Case{"2", "1", false}}) {
    dov::CDovView view;
    view.rowBuffer = dov::RowRecord::Blank();
    dov::RowRecord::SetRight(view.rowBuffer, 7, c.takeOff);
    dov::RowRecord::SetRight(view.rowBuffer, 9, c.quantity);
    dov::RowRecord::SetRight(view.rowBuffer, 13, "10000");
    dov::RowRecord::SetRight(view.rowBuffer, 14, "9000");
    dov::RowRecord::SetRight(view.rowBuffer, 15, "12000");
    view.BlankUnitPricesOfOne();
    EXPECT_EQ(dov::RowRecord::IsBlank(view.rowBuffer, 13), c.blanked) << c.takeOff << "/" << c.quantity;
    EXPECT_EQ(dov::RowRecord::IsBlank(view.rowBuffer, 15), c.blanked);
    EXPECT_FALSE(dov::RowRecord::IsBlank(view.rowBuffer, 14)) << "the lower line is never touched";
  }
}

}  // namespace
}  // namespace dovtest
