// The breakdown export (内訳書, with the optional cover sheet 表紙): the saved
// workbook read back, the options, the item blocks and the view put back.
#include <gtest/gtest.h>

#include <fstream>

#include "output/excel/excel_automation.h"
#include "output/excel/excel_dialogs.h"
#include "output/excel/excel_view_fixture.h"
#include "output/excel/xlsx_reader.h"

namespace dovtest {
namespace {

using namespace dov;
using namespace dov::excel_ids;

class BreakdownExportTest : public ExcelViewTest {
 protected:
  // The options dialog answered with the output path and the boxes to tick.
  DialogScript& Options(const std::string& path, std::initializer_list<int> clicks = {}) {
    DialogScript& d = dialogs_.Expect(209).SetText(kPath, path);
    for (int id : clicks) d.Click(id);
    return d.Ok();
  }
  std::string LabourRow() {
    return Row({{5, J("電工労務費")}, {7, "3.5"}, {9, "3.5"}, {11, J("人")}, {12, "AB"}, {13, "18000"},
                {17, "63000"}, {33, Code(Labour1)}});
  }
  WorkbookFacts f_;
};

const std::string kSheet = "内訳書";
std::string At(const std::string& cell) { return kSheet + "!" + cell; }

TEST_F(BreakdownExportTest, OneLineLandscapeWritesEachItemInItsPageBlock) {
  SetItems({{Row({{3, "A1"}, {5, J("ケーブル")}, {6, "CV 5.5sq"}, {9, "12.5"}, {11, "m"}, {13, "1200"},
                  {17, "15000"}, {19, J("備考一")}, {20, J("備考二")}}),
             LabourRow(),
             Row({{5, J("小計")}, {17, "78000"}}),
             Row({{5, J("一式品")}, {7, "1"}, {9, "1.0"}, {13, "5000"}, {17, "5000"}})},
            {Row({{5, J("二番目")}, {9, "3"}, {13, "10"}, {17, "30"}})}});
  const std::string path = TempPath("out.xlsx");
  Options(path);
  Run(32893);
  f_ = ReadWorkbook(path);
  ExpectWorkbookMatchesGolden(path, "breakdown_one_line");
  EXPECT_EQ(Fact(f_, "sheets"), "Sheet1|内訳書");
  EXPECT_EQ(Fact(f_, kSheet + ".page.footer"), "&P ページ");
  EXPECT_EQ(Fact(f_, kSheet + ".page.header"), "&20内　訳　書");
  EXPECT_EQ(Fact(f_, kSheet + ".page.titles"), "$1:$1");
  EXPECT_EQ(Fact(f_, kSheet + ".page.orientation"), "landscape");
  EXPECT_EQ(Fact(f_, kSheet + ".page.margins"), "80,48,60,48");
  // Title row.
  const char* titles[8] = {"項目", "品       名", "規          格", "数 量 ", "単位", "単  価", "金     額", "備          考"};
  const char* widths[8] = {"6", "28", "28", "10", "4", "12", "12", "25"};
  for (int c = 0; c < 8; ++c) {
    const std::string col(1, static_cast<char>('A' + c));
    EXPECT_EQ(Fact(f_, At(col + "1")), std::string("s:") + titles[c]) << col;
    EXPECT_EQ(Fact(f_, kSheet + ".col." + col), widths[c]) << col;
    EXPECT_EQ(Fact(f_, At(col + "1.align")), "center");
  }
  EXPECT_EQ(Fact(f_, kSheet + ".row.1"), "25");
  // An ordinary row: 記号 as stored, texts trimmed, 12.5 with fractions, 備考1.
  EXPECT_EQ(Fact(f_, At("A2")), "s:A1  ");
  EXPECT_EQ(Fact(f_, At("B2")), "s:ケーブル");
  EXPECT_EQ(Fact(f_, At("B2.size")), "10");
  EXPECT_EQ(Fact(f_, At("C2")), "s:CV 5.5sq");
  EXPECT_EQ(Fact(f_, At("D2")), "n:12.5");
  EXPECT_EQ(Fact(f_, At("D2.fmt")), "#,##0.##");
  EXPECT_EQ(Fact(f_, At("E2")), "s:m   ");
  EXPECT_EQ(Fact(f_, At("F2")), "n:15000.0");  // composite mode with no 複合単価: the amount
  EXPECT_EQ(Fact(f_, At("G2")), "n:15000.0");
  EXPECT_EQ(Fact(f_, At("G2.fmt")), "#,###");
  EXPECT_EQ(Fact(f_, At("H2")), "s:備考一");
  EXPECT_EQ(Fact(f_, At("H2.size")), "9");
  EXPECT_EQ(Fact(f_, At("H2.border")), "thin,thin,thin,thin");
  // Labour1 as a lump sum: 1 式 and the amount as its price.
  EXPECT_EQ(Fact(f_, At("D3")), "n:1.0");
  EXPECT_EQ(Fact(f_, At("D3.fmt")), "#,###");
  EXPECT_EQ(Fact(f_, At("E3")), "s:式AB");
  EXPECT_EQ(Fact(f_, At("F3")), "n:63000.0");
  EXPECT_EQ(Fact(f_, At("G3")), "n:63000.0");
  // 小計: no price, the amount in F and G; a blank quantity is 0.
  EXPECT_EQ(Fact(f_, At("D4")), "n:0.0");
  EXPECT_EQ(Fact(f_, At("F4")), "n:78000.0");
  // Both quantities 1: the unit price gives way to the amount.
  EXPECT_EQ(Fact(f_, At("F5")), "n:5000.0");
  // Empty framed rows up to the page block, the next item at row 38.
  EXPECT_EQ(Fact(f_, At("A6")), "<none>");
  EXPECT_EQ(Fact(f_, At("A37.border")), "thin,thin,thin,thin");
  EXPECT_EQ(Fact(f_, At("D37.fmt")), "#,###");
  EXPECT_EQ(Fact(f_, At("B37.size")), "9");
  EXPECT_EQ(Fact(f_, kSheet + ".row.37"), "25");
  EXPECT_EQ(Fact(f_, At("B38")), "s:二番目");
  EXPECT_EQ(Fact(f_, At("D38.fmt")), "#,###");
  EXPECT_EQ(Fact(f_, At("A73.border")), "thin,thin,thin,thin");
  EXPECT_EQ(Fact(f_, At("A74.border")), "<none>");
  // The progress window came and went; the view is back where it was.
  EXPECT_EQ(dialogs_.Runs(), (std::vector<int>{209, 212}));
  EXPECT_TRUE(OpenModelessDialogs().empty());
  EXPECT_EQ(doc_->currentItem, 1);
  EXPECT_EQ(doc_->currentRow, 1);
  EXPECT_TRUE(host_->caret().shown);
}

TEST_F(BreakdownExportTest, TwoLinePortraitWithRemark2AndLabourInPersons) {
  SetItems({{Row({{5, J("一")}, {9, "2"}, {13, "100"}, {17, "200"}, {19, J("備考一")}, {20, J("備考二")}}),
             LabourRow(), Row({{5, J("三")}})},
            {Row({{5, J("次")}})}});
  doc_->CalcMode = 0;  // labour costs: the unit price column is 単価
  const std::string path = TempPath("two.xlsx");
  Options(path, {kTwoLine, kRemark1, kLabourPersons, kPortrait});
  Run(32893);
  f_ = ReadWorkbook(path);
  ExpectWorkbookMatchesGolden(path, "breakdown_two_line_portrait");
  EXPECT_EQ(Fact(f_, kSheet + ".page.orientation"), "portrait");
  // Pairs framed as one box, values in the lower row.
  EXPECT_EQ(Fact(f_, At("A2.border")), "thin,thin,thin,");
  EXPECT_EQ(Fact(f_, At("A3.border")), "thin,,thin,thin");
  EXPECT_EQ(Fact(f_, kSheet + ".row.2"), "13");
  EXPECT_EQ(Fact(f_, At("B2")), "<none>");
  EXPECT_EQ(Fact(f_, At("B3")), "s:一");
  EXPECT_EQ(Fact(f_, At("B3.size")), "11");  // the workbook's default
  EXPECT_EQ(Fact(f_, At("H3")), "s:備考二");
  EXPECT_EQ(Fact(f_, At("G3.fmt")), "#,###");
  // The labour row in persons keeps its quantity, unit and price.
  EXPECT_EQ(Fact(f_, At("D5")), "n:3.5");
  EXPECT_EQ(Fact(f_, At("E5")), "s:人AB");
  EXPECT_EQ(Fact(f_, At("F5")), "n:18000.0");
  EXPECT_EQ(Fact(f_, At("B7")), "s:三");
  // Empty pairs fill the 84-row page block: item 2 at row 86.
  EXPECT_EQ(Fact(f_, At("A84.border")), "thin,thin,thin,");
  EXPECT_EQ(Fact(f_, At("A85.border")), "thin,,thin,thin");
  EXPECT_EQ(Fact(f_, At("B87")), "s:次");
}

TEST_F(BreakdownExportTest, CoverSheetAloneWhenItHoldsTheWholeEstimate) {
  std::string form(752, ' ');
  auto put = [&](size_t at, const std::string& text) { form.replace(at, text.size(), text); };
  put(0, J("御見積書"));
  put(25, J("工事名"));
  put(50, J("御中"));
  put(69, J("金額"));
  put(94, J("担当"));
  put(113, J("株式会社ルボ"));
  put(431, J("納入場所"));
  put(556, J("備考欄一"));
  put(682, J("令和"));
  put(687, J("年"));
  put(690, J("月"));
  put(693, J("日"));
  put(708, J("見積番号"));
  doc_->coverFormImage = form;
  doc_->CoverData[kCoverRecipient] = J("東京電設");
  doc_->CoverData[kCoverName1] = J("本社");
  doc_->CoverData[kCoverName2] = J("改修");
  doc_->CoverData[kCoverSentMonth] = "4";
  doc_->CoverData[kCoverSentDay] = "1";
  doc_->CoverData[kCoverPlace] = J("現場");
  doc_->CoverData[kCoverPerson] = J("山田");
  doc_->CoverData[kCoverRemarks] = J("以上  ");
  doc_->grandTotal = "     1234567";
  SetItems({{Row({{5, J("一")}, {9, "1"}, {17, "100"}}), LabourRow(), Row({{5, J("三")}})}});
  const std::string path = TempPath("cover.xlsx");
  Options(path, {kCover});
  Run(32893);
  f_ = ReadWorkbook(path);
  ExpectWorkbookMatchesGolden(path, "breakdown_cover_alone");
  const std::string c = "表紙!";
  EXPECT_EQ(Fact(f_, "sheets"), "Sheet1|表紙");
  EXPECT_EQ(Fact(f_, "表紙.page.footer"), "&P ページ");
  EXPECT_EQ(Fact(f_, "表紙.page.header"), "");
  EXPECT_EQ(Fact(f_, "表紙.page.titles"), "");
  EXPECT_EQ(Fact(f_, c + "D2"), "s:御見積書    ");
  EXPECT_EQ(Fact(f_, c + "D2.size"), "25");
  EXPECT_EQ(Fact(f_, c + "D2.align"), "center");
  EXPECT_EQ(Fact(f_, c + "H1"), "s:見積番号 ");
  EXPECT_EQ(Fact(f_, c + "H2"), "s:令和    年4月1日");
  EXPECT_EQ(Fact(f_, c + "B4"), "s:東京電設 御中");
  EXPECT_EQ(Fact(f_, c + "B4.size"), "18");
  EXPECT_EQ(Fact(f_, c + "B5"), "s:工事名 本社改修");
  EXPECT_EQ(Fact(f_, c + "B7"), "s:金額1,234,567-");
  EXPECT_EQ(Fact(f_, c + "G4"), "s:株式会社ルボ");
  EXPECT_EQ(Fact(f_, c + "G10"), "s:担当  山田");
  EXPECT_EQ(Fact(f_, c + "F10"), "s:備考欄一");
  EXPECT_EQ(Fact(f_, c + "B9"), "s:納入場所     現場");
  EXPECT_EQ(Fact(f_, c + "B14"), "s:以上");
  EXPECT_EQ(Fact(f_, "表紙.row.2"), "45");
  EXPECT_EQ(Fact(f_, "表紙.row.4"), "25");
  EXPECT_EQ(Fact(f_, c + "A1.border"), "thin,thin,,");
  EXPECT_EQ(Fact(f_, c + "H15.border"), ",,thin,thin");
  // The table: title row 16, item 1's rows from 17, blank rows up to 7 entries.
  EXPECT_EQ(Fact(f_, c + "B16"), "s:品       名");
  EXPECT_EQ(Fact(f_, "表紙.col.B"), "28");
  EXPECT_EQ(Fact(f_, c + "B17"), "s:一");
  EXPECT_EQ(Fact(f_, c + "E18"), "s:式AB");
  EXPECT_EQ(Fact(f_, c + "G23"), "n:0.0");
  EXPECT_EQ(Fact(f_, c + "A23.border"), "thin,thin,thin,thin");
  EXPECT_EQ(Fact(f_, c + "A24.border"), "<none>");
  // No breakdown sheet, so no progress window.
  EXPECT_EQ(dialogs_.Runs(), (std::vector<int>{209}));
}

TEST_F(BreakdownExportTest, AfterACoverTheBreakdownGoesOnWithTheRowsTheCoverLeft) {
  std::vector<std::string> item1;
  for (int r = 1; r <= 10; ++r) item1.push_back(Row({{5, Format("R%d", r)}}));
  SetItems({item1, {Row({{5, J("次")}})}});
  const std::string path = TempPath("cover2.xlsx");
  Options(path, {kCover});
  Run(32893);
  f_ = ReadWorkbook(path);
  ExpectWorkbookMatchesGolden(path, "breakdown_cover_and_sheet");
  EXPECT_EQ(Fact(f_, "sheets"), "Sheet1|表紙|内訳書");
  EXPECT_EQ(Fact(f_, kSheet + ".page.footer"), "&P+1 ページ");
  EXPECT_EQ(Fact(f_, "表紙!B23"), "s:R7");
  EXPECT_EQ(Fact(f_, At("B2")), "s:R8");
  EXPECT_EQ(Fact(f_, At("B4")), "s:R10");
  EXPECT_EQ(Fact(f_, At("B38")), "s:次");
}

TEST_F(BreakdownExportTest, ACoverOfAShortFirstItemStartsTheBreakdownWithItem2) {
  SetItems({{Row({{5, J("一")}})}, {Row({{5, J("二")}})}});
  const std::string path = TempPath("cover3.xlsx");
  Options(path, {kCover});
  Run(32893);
  f_ = ReadWorkbook(path);
  EXPECT_EQ(Fact(f_, At("B2")), "s:二");
}

TEST_F(BreakdownExportTest, CancelChangesNothing) {
  SetItems({{Row({{5, J("一")}})}});
  doc_->recalcNeeded = 1;
  const bool caret = host_->caret().shown;
  dialogs_.Expect(209).Cancel();
  Run(32893);
  EXPECT_EQ(doc_->recalcNeeded, 1);
  EXPECT_EQ(host_->caret().shown, caret);
}

TEST_F(BreakdownExportTest, ExcelMissingOrFailingIsReportedAndTheViewPutBack) {
  SetItems({{Row({{5, J("一")}})}, {Row({{5, J("二")}})}});
  const std::string path = TempPath("none.xlsx");
  excel::SetAvailability(excel::Availability::kNotInstalled);
  Options(path);
  prompter_.Expect(Answer::kOk, "Excel not installed or version not compatible");
  Run(32893);
  excel::SetAvailability(excel::Availability::kCannotStart);
  Options(path);
  prompter_.Expect(Answer::kOk, "can't AttachDispatch Excel Application!!");
  Run(32893);
  EXPECT_FALSE(std::ifstream(path).good());
  EXPECT_TRUE(host_->caret().shown);
  EXPECT_EQ(doc_->currentItem, 1);

  // A file that cannot be made there: its message, the dialog left open for
  // another name, the view as it was.
  excel::SetAvailability(excel::Availability::kInstalled);
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  Options(TempPath("missing/folder/x.xlsx")).Cancel();
  prompter_.Expect(Answer::kOk,
                   "ファイルが作成できません。\n" + TempPath("missing/folder/x.xlsx") + " : ファイルまたはフォルダーが見つかりません。");
  Run(32893);
  EXPECT_TRUE(OpenModelessDialogs().empty());
  EXPECT_EQ(doc_->currentItem, 2);
  EXPECT_EQ(host_->waitCursorDepth(), 0);
}

TEST_F(BreakdownExportTest, AMarkedDocumentIsRecalculatedFirst) {
  // A stale amount that the recalculation replaces.
  SetItems({{Row({{5, J("一")}, {9, "2"}, {13, "100"}, {17, "999"}})}});
  doc_->recalcNeeded = 1;
  const std::string path = TempPath("re.xlsx");
  Options(path);
  Run(32893);
  EXPECT_EQ(doc_->recalcNeeded, 0);
  f_ = ReadWorkbook(path);
  EXPECT_NE(Fact(f_, At("G2")), "n:999.0");
  EXPECT_EQ(Fact(f_, At("B2")), "s:一");
  EXPECT_EQ(host_->waitCursorDepth(), 0);
}

TEST_F(BreakdownExportTest, ACoverExportOfAMarkedDocumentKeepsEveryRow) {
  // The caret on item 1's third row; the export recalculates every item and walks
  // item 1 again for the cover.
  SetItems({{Row({{5, J("一")}}), Row({{5, J("二")}}), Row({{5, J("三")}})}, {Row({{5, J("四")}}), Row({{5, J("五")}})}});
  doc_->currentRow = 3;
  doc_->currentScreenRow = 3;
  view_->LoadRowBuffer();
  doc_->recalcNeeded = 1;
  Options(TempPath("cover.xlsx"), {kCover});
  Run(32893);
  doc_->StoreItemRows();
  std::vector<std::string> names;
  for (int i = 0; i < doc_->rowCount; ++i) names.emplace_back(RowRecord::Trimmed(doc_->RowSlots[i], 5));
  EXPECT_EQ(names, (std::vector<std::string>{J("一"), J("二"), J("三"), J("四"), J("五")}));
  // The grid is back on the row it stood on, with that row in its buffer.
  EXPECT_EQ(doc_->currentItem, 1);
  EXPECT_EQ(doc_->currentRow, 3);
  EXPECT_TRUE(view_->HoldsCurrentRow());
  EXPECT_EQ(RowRecord::Trimmed(view_->rowBuffer, 5), J("三"));
}

TEST_F(BreakdownExportTest, ARunningExcelIsUsedThenClosedAndToldToQuit) {
  SetItems({{Row({{5, J("一")}})}});
  auto running = std::make_shared<excel::ApplicationModel>();
  running->workbooks.push_back(std::make_shared<excel::WorkbookModel>());
  excel::SetRunningApplication(running);
  const std::string path = TempPath("running.xlsx");
  Options(path);
  Run(32893);
  EXPECT_EQ(Fact(ReadWorkbook(path), At("B2")), "s:一");
  // The breakdown export closes every workbook of that Excel before it quits.
  EXPECT_TRUE(running->workbooks.empty());
  EXPECT_TRUE(running->quit);
  EXPECT_TRUE(running->userControl);
}

TEST_F(BreakdownExportTest, AnExistingWorkbookIsReplacedOnlyWhenTheUserAgrees) {
  SetItems({{Row({{5, J("一")}})}});
  const std::string path = TempPath("old.xlsx");
  WriteFileBytes(path, "old");
  Options(path).ExpectText(kPath, path).Cancel();  // いいえ leaves the dialog with the name
  prompter_.Expect(Answer::kNo, "old.xlsx' という名前のファイルが既にあります。");
  Run(32893);
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_TRUE(OpenModelessDialogs().empty());
  EXPECT_TRUE(host_->caret().shown);
  Options(path);
  prompter_.Expect(Answer::kYes, "置き換えますか");
  Run(32893);
  EXPECT_EQ(Fact(ReadWorkbook(path), At("B2")), "s:一");
}

// The user closes the progress window as soon as it shows.
class ClosingRunner : public DialogRunner {
 public:
  explicit ClosingRunner(DialogRunner& inner) : inner_(inner) { SetDialogRunner(this); }
  ~ClosingRunner() override { SetDialogRunner(&inner_); }
  int RunModal(CDialog& dlg) override { return inner_.RunModal(dlg); }
  void ShowModeless(CDialog& dlg) override {
    inner_.ShowModeless(dlg);
    dlg.UserClose();
    ++closed;
  }
  int closed = 0;

 private:
  DialogRunner& inner_;
};

TEST_F(BreakdownExportTest, AProgressWindowClosedByTheUserIsLeftAlone) {
  SetItems({{Row({{5, J("一")}})}, {Row({{5, J("二")}})}});
  const std::string path = TempPath("closed.xlsx");
  Options(path);
  {
    ClosingRunner runner(dialogs_);
    Run(32893);
    EXPECT_EQ(runner.closed, 1);
  }
  f_ = ReadWorkbook(path);
  EXPECT_EQ(Fact(f_, At("B38")), "s:二");
  EXPECT_TRUE(OpenModelessDialogs().empty());
}

}  // namespace
}  // namespace dovtest
