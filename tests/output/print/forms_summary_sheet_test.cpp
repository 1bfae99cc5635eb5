// Header, footer and cover sheet on a recording device context; the summary sheet
// and the composite unit-price sheet on the canvas.
#include <gtest/gtest.h>

#include <algorithm>

#include "estimate/settings_records.h"
#include "output/print/composite_sheet.h"
#include "output/print/print_fixture.h"
#include "platform/number.h"

namespace dovtest {
namespace {

using dov::cover_form::Item;

// An A4 landscape printer at 600 dpi (W = 7015) whose fonts answer their own
// height and half of it as the average width.
class FormDc : public RecordingDc {
 public:
  FormDc() {
    SetFontScaled(true);
    SetPrinting(true);
    SetDeviceCap(dov::DeviceCap::kHorzSize, 297);
    SetDeviceCap(dov::DeviceCap::kLogPixelsX, 600);
  }
  // Has needs an exact recorded call such as "text 42,46 見積書"; HasText matches part of any drawn
  // text.
  bool Has(const std::string& call) const {
    return std::find(Calls().begin(), Calls().end(), call) != Calls().end();
  }
  bool HasText(const std::string& utf8) const {
    for (const std::string& t : Texts())
      if (t.find(utf8) != std::string::npos) return true;
    return false;
  }
};

class FormsTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    view_->PrintFontFace = J("ＭＳ ゴシック");
    auto& h = doc_->headerForm.items;
    h[dov::header_form::HeaderLeft] = {J("見積書"), 2, 1, 2};
    h[dov::header_form::HeaderRight] = {J("右"), 100, 2, 1};
    h[dov::header_form::FooterLeft] = {J("株式会社"), 2, 60, 1};
    // The page number in dashes prints in place of this text; at size 0, printed as size 1, column
    // 80 gives x = 800.
    h[dov::header_form::PagePosition] = {J("頁"), 80, 60, 0};
    auto& c = doc_->coverForm.items;
    c[Item::Heading] = {J("御見積書"), 40, 2, 4};
    c[Item::NameLabel] = {J("件名    "), 10, 5, 3};
    c[Item::AmountLabel] = {J("金額"), 10, 12, 3};
    c[Item::Condition1] = {J("納入場所    "), 10, 20, 1};
    // With a label made of blanks, the landscape cover leaves the payment line out, while the A4
    // cover prints it.
    c[Item::Condition3] = {std::string(12, ' '), 10, 22, 1};
    c[Item::DateLine] = {"", 90, 3, 1};
    // At size 4 the font is 84 high and 42 wide, so the box is drawn at 100 x 42, 5 x 42 =
    // 4200,210, with sides of 4 x 42 = 168.
    c[Item::SealBox] = {"", 100, 5, 4};
    doc_->coverForm.dateTexts = {J("令和"), J("年"), J("月"), J("日")};
    doc_->CoverData[dov::kCoverName1] = J("配線工事");
    doc_->CoverData[dov::kCoverName2] = J("第二期  ");
    doc_->CoverData[dov::kCoverPlace] = J("現場");
    doc_->CoverData[dov::kCoverPayment] = J("現金");
    // Twelve characters, right-aligned behind leading blanks; the cover prints them as 1,234,567-.
    doc_->grandTotal = "     1234567";
    AddRows(1, 3);
  }
};

TEST_F(FormsTest, HeaderAndFooterTextsWithThePageNumber) {
  FormDc dc;
  view_->PrintHeaderFooter(dc, 2);
  // Size 2: a font (7015 / 328) x 2 = 42 high, cells 21 wide and truncate(42 x 1.11) = 46 high.
  EXPECT_TRUE(dc.Has("text 42,46 見積書"));
  EXPECT_TRUE(dc.Has("text 20,1380 株式会社"));
  EXPECT_TRUE(dc.Has("text 800,1380 -2-")) << "size 0 prints as size 1";
  EXPECT_FALSE(dc.HasText("頁"));
  view_->printSelection.noPageNumbers = true;
  FormDc none;
  view_->PrintHeaderFooter(none, 2);
  EXPECT_FALSE(none.HasText("-2-"));
  // A4 portrait: the scale W / 280, fixed moves, the page number whatever the option.
  FormDc a4;
  view_->PrintHeaderFooterA4(a4, 3);
  EXPECT_TRUE(a4.Has("text 924,54 右"));
  EXPECT_TRUE(a4.Has("text 852,2808 -3-"));
}

TEST_F(FormsTest, ACoverOnPageOneReplacesTheHeaderTexts) {
  view_->printSelection.coverOnPage1 = true;
  FormDc dc;
  view_->PrintHeaderFooter(dc, 1);
  // Header and then cover on one context, as for a printed page 1: the HeaderLeft text must be
  // missing, while the page number is still present.
  view_->PrintCoverSheet(dc, 1);
  EXPECT_FALSE(dc.Has("text 42,46 見積書"));
  EXPECT_TRUE(dc.HasText("-1-"));
  // Size 3: cells 31 wide, 69 high.
  EXPECT_TRUE(dc.Has("text 310,345 件名 配線工事"));
  EXPECT_TRUE(dc.Has("text 465,414 第二期")) << "after the label, a third of the size lower";
  EXPECT_TRUE(dc.Has("text 310,828 金額1,234,567-"));
  EXPECT_TRUE(dc.Has("text 100,460 納入場所    現場"));
  EXPECT_FALSE(dc.HasText("現金")) << "a blank condition label leaves its line out";
  EXPECT_TRUE(dc.HasText("令和    年    月    日")) << "no submission date";
  EXPECT_TRUE(dc.Has("rect 4200,210,4368,378")) << "the seal box in cells of its own font";
  EXPECT_TRUE(dc.Has("font ＭＳ ゴシック 63 400 underline"));
  FormDc two;
  // Page 2 records no call at all; only page 1 draws the cover.
  view_->PrintCoverSheet(two, 2);
  EXPECT_TRUE(two.Calls().empty());
  FormDc a4;
  view_->PrintCoverSheetA4(a4, 1);
  EXPECT_TRUE(a4.HasText("現金")) << "A4 portrait prints every condition line";
}

TEST_F(FormsTest, PageNumberAndTableTitlePlacement) {
  FormDc dc;
  view_->PrintPageNumber(dc, 1234);
  view_->PrintPriceTableTitle(dc, 1);
  // W / 95 = 73: cells 36 wide, 81 high; the title font truncate(73 x 2.5) = 182.
  EXPECT_TRUE(dc.Has("text 3204,4779 -1234-"));
  EXPECT_TRUE(dc.Has("font ＭＳ ゴシック 182 400"));
  EXPECT_TRUE(dc.Has("text 2912,202 単　価　表"));
}

// PrintTest unchanged; each test adds its own rows.
class SummarySheetTest : public PrintTest {};

// Three labour trades, which fields 93 onward pick by number. Row 1 names two trades in full, and
// they take the remark column in place of its own 備考. Row 2 names three trades, so each shows only
// its first character. Row 3, flagged in field 99, prints its own 備考.
TEST_F(SummarySheetTest, LabourRowsListTheirTradesInRemarks) {
  doc_->CalcMode = 0;
  doc_->labourLines.Set(0, dov::FormatLabourLine(" 1", J("電工"), "     18000", "     20000"));
  doc_->labourLines.Set(1, dov::FormatLabourLine(" 2", J("配管工"), "     17500", "     19000"));
  doc_->labourLines.Set(2, dov::FormatLabourLine(" 3", J("保温工"), "    123456", "     19000"));
  doc_->labourCount = 3;
  AddRow(1, [](std::string& r) {
    Set(r, 5, "幹線");
    SetNum(r, 93, "1");
    SetNum(r, 94, "2");
    Set(r, 19, "見えない備考");
  });
  AddRow(1, [](std::string& r) {
    Set(r, 5, "分岐");
    SetNum(r, 93, "1");
    SetNum(r, 94, "2");
    SetNum(r, 95, "3");
  });
  AddRow(1, [](std::string& r) {
    Set(r, 5, "器具");
    SetNum(r, 93, "1");
    SetNum(r, 99, "1");
    Set(r, 19, "自分の備考");
  });
  // A line pitch of truncate(16 x 1.6) = 25: row s's upper line on canvas line 2s + 3.
  CanvasDc dc(200, 60, 8, 25, 16);
  dc.SetPrinting(true);
  view_->PrintSummaryPages(dc, 1);
  EXPECT_NE(dc.Line(3).find("品"), std::string::npos);
  EXPECT_NE(dc.Line(5).find("電工18,000 配管工17,500"), std::string::npos) << dc.Text();
  EXPECT_EQ(dc.Line(5).find("見えない備考"), std::string::npos);
  EXPECT_NE(dc.Line(7).find("電18,000 配17,500 保23,456"), std::string::npos) << "three lines: one character each";
  EXPECT_NE(dc.Line(9).find("自分の備考"), std::string::npos);
  EXPECT_EQ(dc.Line(11).find("r"), std::string::npos);
}

// Counts the dotted pen selections: one for the title lines and one for each of the 17 screen
// rows, including rows without data (only two rows hold data here).
TEST_F(SummarySheetTest, EachScreenRowIsRuledWithADottedMiddleLine) {
  AddRows(1, 2);
  FormDc dc;
  view_->PrintSummaryPages(dc, 1);
  const auto& calls = dc.Calls();
  // The title lines and 17 screen rows, each with its light grey dotted rule.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "pen #dcdcdc 1 dotted"), 18);
  FormDc none;
  view_->PrintSummaryPages(none, 2);
  EXPECT_TRUE(none.Texts().empty());
}

// One row flagged in field 99, with two material lines starting at field 36 (name, spec, quantity,
// unit, 単価1, 単価2), 0.05 in field 23 (shown as 5%), trade 1 in field 93 and 据付 in field 101.
class SheetTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    AddRow(1, [](std::string& r) {
      Set(r, 3, "B2");
      Set(r, 5, "照明器具");
      Set(r, 6, "FL40x2");
      SetNum(r, 99, "1");
      Set(r, 36, "本体");
      Set(r, 37, "FL40");
      // Quantity 2 at a 単価1 of 15000 gives this line's 30,000.00.
      SetNum(r, 38, "2");
      Set(r, 39, "台");
      SetNum(r, 40, "15000");
      SetNum(r, 41, "14000");
      // Named but with no quantity: the line shows its 800, but no amount and not its 単価2 of 750.
      Set(r, 44, "ランプ");
      SetNum(r, 48, "800");
      SetNum(r, 49, "750");
      SetNum(r, 23, "0.05");
      SetNum(r, 21, "0.5");
      SetNum(r, 93, "1");
      Set(r, 101, "据付");
    });
  }
};

TEST_F(SheetTest, TheSheetOfARowShowsItsBreakdown) {
  view_->PrintFontFace = J("ＭＳ ゴシック");
  CanvasDc dc(170, 70, 8, 35, 16);
  dc.SetPrinting(true);
  // The sheet takes one line per part: the row's heading on 4, materials on 5 and 6, 付属品 on 7, 労務費
  // on 8, 計 on 9 and 複合単価 on 10; page 2 prints nothing.
  view_->PrintCompositeTablePages(dc, 1);
  EXPECT_EQ(dc.Cells(3, 10, 4), "項目");
  EXPECT_EQ(dc.Cells(4, 10, 2), "B2");
  EXPECT_EQ(dc.Cells(4, 15, 8), "照明器具");
  EXPECT_EQ(dc.Cells(5, 15, 4), "本体");
  EXPECT_EQ(dc.Cells(5, 46, 4), "FL40");
  EXPECT_NE(dc.Line(5).find("15,000"), std::string::npos);
  EXPECT_NE(dc.Line(5).find("30,000.00"), std::string::npos) << dc.Text();
  // A material with a name and no quantity shows no amount (not its 単価2): the
  // amounts add up to 計.
  EXPECT_EQ(dc.Cells(6, 15, 6), "ランプ");
  EXPECT_NE(dc.Line(6).find("800"), std::string::npos);
  EXPECT_EQ(dc.Line(6).find("750"), std::string::npos) << dc.Line(6);
  EXPECT_EQ(dc.Cells(7, 15, 14), "付　　属　　品");
  EXPECT_EQ(dc.Cells(7, 46, 8), "(管)x 5%");
  EXPECT_NE(dc.Line(7).find("式"), std::string::npos);
  EXPECT_EQ(dc.Cells(8, 15, 14), "労　　務　　費");
  EXPECT_EQ(dc.Cells(8, 46, 4), "電工");
  EXPECT_NE(dc.Line(8).find("18,000"), std::string::npos);
  EXPECT_NE(dc.Line(8).find("据付"), std::string::npos);
  EXPECT_EQ(dc.Cells(9, 15, 14), "　　　計　　　");
  EXPECT_EQ(dc.Cells(10, 15, 14), "複　合　単　価");
  EXPECT_EQ(dc.Line(11), "");
  CanvasDc none(170, 70, 8, 35, 16);
  view_->PrintCompositeTablePages(none, 2);
  EXPECT_EQ(none.Text(), "");
}

// CompositeKeyOf leaves out the item and row numbers and the 30th byte of 品名, which starts at byte
// 16, while field 20 is part of the 145-byte key.
TEST(CompositeKeyTest, KeysAndSelection) {
  std::string a = dov::RowRecord::Blank();
  dov::RowRecord::SetItemNo(a, 1);
  dov::RowRecord::SetRowNo(a, 1);
  dov::RowRecord::SetText(a, 5, std::string(29, 'X') + "1");
  std::string b = a;
  dov::RowRecord::SetItemNo(b, 7);
  dov::RowRecord::SetRowNo(b, 3);
  b[16 + 29] = '2';  // 品名's 30th byte
  EXPECT_EQ(dov::CompositeKeyOf(a), dov::CompositeKeyOf(b));
  EXPECT_EQ(dov::CompositeKeyOf(a).size(), 145u);
  std::string c = a;
  dov::RowRecord::SetText(c, 20, "other");
  EXPECT_NE(dov::CompositeKeyOf(a), dov::CompositeKeyOf(c));

  // keys is shared across calls: the call for a records its key even though a is not selected, so
  // b, flagged in field 99, is refused as a repeat. c has 歩掛 in field 22; with the last argument
  // true it reads as 0 and c is refused. After keys is cleared, c is selected and its key is the
  // only one kept.
  std::vector<std::string> keys;
  EXPECT_FALSE(dov::SelectsCompositeSheet(a, keys, false)) << "no flag, no 歩掛";
  dov::RowRecord::SetRight(b, 99, "1");
  EXPECT_FALSE(dov::SelectsCompositeSheet(b, keys, false)) << "flagged, but its key repeats an earlier row's";
  dov::RowRecord::SetRight(c, 22, "0.3");
  EXPECT_FALSE(dov::SelectsCompositeSheet(c, keys, true)) << "歩掛 read as 0";
  keys.clear();
  EXPECT_TRUE(dov::SelectsCompositeSheet(c, keys, false));
  EXPECT_EQ(keys.size(), 1u);
}

// Material line 1 is the row's own material: without a 名称 it shows (named by the
// row's 品名) whenever it has a price or an amount, and the amounts shown add up to 計.
TEST(CompositeSheetLinesTest, LineOneShowsByItsPriceOrAmountNamedByTheRow) {
  // One trade, 電工 at 25000, for the row's labour line.
  const std::vector<std::string> labour = {dov::FormatLabourLine(" 1", J("電工"), "     25000", "     25000")};
  // Fields 40 and 13 carry the same price and fields 38 and 27 the same quantity, with 0.012 in
  // field 21 and trade 1 in field 93.
  auto row = [](const char* price, const char* quantity) {
    std::string r = dov::RowRecord::Blank();
    dov::RowRecord::SetText(r, 5, J("ＶＶＦケーブル"));
    dov::RowRecord::SetRight(r, 40, price);    // line 1's 単価1, as the detail sync leaves it
    dov::RowRecord::SetRight(r, 38, quantity);
    dov::RowRecord::SetRight(r, 13, price);
    dov::RowRecord::SetRight(r, 27, quantity);
    dov::RowRecord::SetRight(r, 21, "0.012");
    dov::RowRecord::SetRight(r, 93, "1");
    return r;
  };
  const struct {
    const char* price;
    const char* quantity;
    bool lineOne;
  } cases[] = {{"60", "1.1", true}, {"60", "", true}, {"", "1.1", false}, {"", "", false}};
  for (const auto& c : cases) {
    const std::vector<dov::SheetLine> lines = dov::CompositeSheetLines(row(c.price, c.quantity), labour, 1);
    std::vector<std::string> names;
    double sum = 0, total = -1;
    for (const dov::SheetLine& l : lines) {
      if (l.kind == dov::SheetLine::kMaterial) names.push_back(U(l.name));
      // Every line except 計 and 複合単価 counts toward the sum, so materials, 付属品 and labour together
      // must come to 計.
      if (l.kind != dov::SheetLine::kTotal && l.kind != dov::SheetLine::kComposite) sum += dov::ReadNumber(l.amount);
      if (l.kind == dov::SheetLine::kTotal) total = dov::ReadNumber(l.amount);
    }
    const std::vector<std::string> expected =
        c.lineOne ? std::vector<std::string>{"ＶＶＦケーブル" + std::string(16, ' ')} : std::vector<std::string>{};
    EXPECT_EQ(names, expected) << c.price << " x " << c.quantity;
    EXPECT_EQ(sum, total) << c.price << " x " << c.quantity;
  }
}

// A material line shows when it has an amount, named or not; one without an
// amount shows none (line 1's 単価2 is no amount): the amounts add up to 計.
TEST(CompositeSheetLinesTest, EveryAmountShowsAndALineWithoutOneShowsNone) {
  std::string r = dov::RowRecord::Blank();
  dov::RowRecord::SetText(r, 5, J("照明器具"));
  dov::RowRecord::SetRight(r, 100, "1");  // 材料を合計
  auto line = [&](int k, const char* name, const char* quantity, const char* price1, const char* price2) {
    // Material line k takes its fields from 36 + 8k: the name at the base, quantity 2 further on,
    // 単価1 4 on and 単価2 5 on; k = 2 gives 52, 54, 56 and 57.
    const int base = 36 + 8 * k;
    dov::RowRecord::SetText(r, base, J(name));
    dov::RowRecord::SetRight(r, base + 2, quantity);
    dov::RowRecord::SetRight(r, base + 4, price1);
    dov::RowRecord::SetRight(r, base + 5, price2);
  };
  line(0, "", "", "858", "729");
  line(1, "取付金具", "1", "120", "");
  line(2, "", "2", "50", "");
  std::vector<std::string> names, amounts;
  double sum = 0, total = -1;
  for (const dov::SheetLine& l : dov::CompositeSheetLines(r, {}, 1)) {
    if (l.kind == dov::SheetLine::kMaterial) {
      names.push_back(U(l.name));
      amounts.push_back(l.amount.empty() ? "" : std::to_string(static_cast<int>(dov::ReadNumber(l.amount))));
      EXPECT_TRUE(l.fallback.empty()) << U(l.name);
      sum += dov::ReadNumber(l.amount);
    }
    if (l.kind == dov::SheetLine::kTotal) total = dov::ReadNumber(l.amount);
  }
  const std::vector<std::string> expectedNames = {"照明器具" + std::string(22, ' '), "取付金具" + std::string(22, ' '),
                                                  std::string(30, ' ')};
  EXPECT_EQ(names, expectedNames);
  EXPECT_EQ(amounts, (std::vector<std::string>{"", "120", "100"}));
  EXPECT_EQ(sum, total);
  EXPECT_EQ(total, 220);
}

}  // namespace
}  // namespace dovtest
