// The typed Excel layer over the in-process workbook: references, text and number
// cells, formats, frames and page set-up, read back from the saved .xlsx file.
#include <gtest/gtest.h>

#include "output/excel/excel_automation.h"
#include "output/excel/excel_session.h"
#include "output/excel/xlsx_reader.h"
#include "platform/archive.h"
#include "platform/prompt.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

using namespace dov;

class ExcelAutomationTest : public DovTest {};

TEST_F(ExcelAutomationTest, AttachingGivesTheOldReferenceBackOnce) {
  CRange range;
  auto first = std::make_shared<excel::DispatchObject>();
  auto second = std::make_shared<excel::DispatchObject>();
  range.AttachDispatch(first);
  // The count is 2 because the test's own pointer and the range each hold a reference.
  EXPECT_EQ(first.use_count(), 2);
  range.AttachDispatch(second);
  // Attaching a second object gives back the reference to the first, so only the test's pointer
  // keeps it alive.
  EXPECT_EQ(first.use_count(), 1);
  EXPECT_EQ(second.use_count(), 2);
  // After ReleaseDispatch the range holds nothing, so the next ReleaseDispatch and the destructor
  // of an empty CRange must leave every count as it is.
  range.ReleaseDispatch();
  EXPECT_EQ(second.use_count(), 1);
  range.ReleaseDispatch();  // nothing held: nothing given back
  CRange never;             // destroyed without an object
}

TEST_F(ExcelAutomationTest, CellsFormatsAndPageSetUpReachTheSavedWorkbook) {
  ExcelSession s;
  ASSERT_TRUE(s.Connect());
  s.OpenWorkbook();
  s.AddSheet(J("内訳書"));
  // No put_ call below sets orientation, paper or fitting, so the landscape, paper 9 and
  // one-page-wide facts read back later come from this call or the session's own set-up.
  s.BeginPageSetup(2);
  s.page.put_PrintTitleRows("$1:$2");
  s.page.put_CenterHeader(J("&20内　訳　書"));
  s.page.put_CenterFooter(J("&P+1 ページ"));
  s.page.put_TopMargin(80);
  s.page.put_BottomMargin(48);
  s.page.put_LeftMargin(60);
  s.page.put_RightMargin(48);
  // The two trailing numbers reach the file as the column's width and the row's height (col.A 6,
  // row.1 25); the header cell also comes back centred and framed on all four sides.
  s.HeaderCell('A', 1, J("項目"), 6, 25);
  s.HeaderCell('B', 1, J("品       名"), 28, 25);
  // A longer text first: the next text cell keeps nothing of it.
  s.TextCell('A', 2, J("ケーブル　ＣＶ　ラック"), {.fontSize = 10});
  // Borders read back as left, top, right, bottom, so hairTop shows as the second entry, hair,
  // inside an otherwise thin frame.
  s.TextCell('A', 3, J("㈱①"), {.frame = true, .hairTop = true});
  // The format follows the value: whole numbers, 3000000000 beyond the 32-bit range included, get
  // #,###, a fraction gets #,##0.##, and a format given as the last argument overrides both.
  s.NumberCell('C', 2, 12);
  s.NumberCell('C', 3, 12.5);
  s.NumberCell('C', 4, 3000000000.0);
  s.NumberCell('C', 5, 2.5, {}, "#,##0.####");
  s.EmptyCell('D', 2, {.frame = true, .numberFormat = "#,###"});
  // E5:E6 is framed as one box: the upper cell lacks its bottom border, the lower lacks its top,
  // and the row height reaches row 6.
  s.FrameRange('E', 5, 'E', 6, {.rowHeight = 13, .frame = true, .centred = true});
  const std::string path = TempPath("a.xlsx");
  s.SaveAndQuit(path, true);

  const WorkbookFacts f = ReadWorkbook(path);
  ExpectWorkbookMatchesGolden(path, "automation_cells");
  const std::string sh = "内訳書";
  EXPECT_EQ(Fact(f, "sheets"), "Sheet1|内訳書");
  EXPECT_EQ(Fact(f, sh + "!A1"), "s:項目");
  EXPECT_EQ(Fact(f, sh + "!B1"), "s:品       名");
  EXPECT_EQ(Fact(f, sh + "!A1.align"), "center");
  EXPECT_EQ(Fact(f, sh + "!A1.border"), "thin,thin,thin,thin");
  EXPECT_EQ(Fact(f, sh + ".col.A"), "6");
  EXPECT_EQ(Fact(f, sh + ".col.B"), "28");
  EXPECT_EQ(Fact(f, sh + ".row.1"), "25");
  EXPECT_EQ(Fact(f, sh + "!A2"), "s:ケーブル　ＣＶ　ラック");
  EXPECT_EQ(Fact(f, sh + "!A2.size"), "10");
  EXPECT_EQ(Fact(f, sh + "!A3"), "s:㈱①");
  EXPECT_EQ(Fact(f, sh + "!A3.border"), "thin,hair,thin,thin");
  EXPECT_EQ(Fact(f, sh + "!C2"), "n:12.0");
  EXPECT_EQ(Fact(f, sh + "!C2.fmt"), "#,###");
  EXPECT_EQ(Fact(f, sh + "!C3"), "n:12.5");
  EXPECT_EQ(Fact(f, sh + "!C3.fmt"), "#,##0.##");
  EXPECT_EQ(Fact(f, sh + "!C4"), "n:3000000000.0");
  EXPECT_EQ(Fact(f, sh + "!C4.fmt"), "#,###");
  EXPECT_EQ(Fact(f, sh + "!C5.fmt"), "#,##0.####");
  EXPECT_EQ(Fact(f, sh + "!D2"), "<none>");
  EXPECT_EQ(Fact(f, sh + "!D2.fmt"), "#,###");
  EXPECT_EQ(Fact(f, sh + "!E5.border"), "thin,thin,thin,");
  EXPECT_EQ(Fact(f, sh + "!E6.border"), "thin,,thin,thin");
  EXPECT_EQ(Fact(f, sh + "!E6.align"), "center");
  EXPECT_EQ(Fact(f, sh + ".row.6"), "13");
  EXPECT_EQ(Fact(f, sh + ".page.orientation"), "landscape");
  EXPECT_EQ(Fact(f, sh + ".page.paper"), "9");
  EXPECT_EQ(Fact(f, sh + ".page.fitToPage"), "True");
  EXPECT_EQ(Fact(f, sh + ".page.fitW"), "1");
  EXPECT_EQ(Fact(f, sh + ".page.fitH"), "0");
  EXPECT_EQ(Fact(f, sh + ".page.titles"), "$1:$2");
  EXPECT_EQ(Fact(f, sh + ".page.header"), "&20内　訳　書");
  EXPECT_EQ(Fact(f, sh + ".page.footer"), "&P+1 ページ");
  EXPECT_EQ(Fact(f, sh + ".page.margins"), "80,48,60,48");
}

TEST_F(ExcelAutomationTest, RefusedCallsThrowAndAFailedSaveLeavesTheOldFile) {
  ExcelSession s;
  ASSERT_TRUE(s.Connect());
  s.OpenWorkbook();
  EXPECT_THROW(s.AddSheet(std::string(32, 'x')), COleDispatchException);  // sheet names: 31 at most
  s.AddSheet("ok");
  // Row 0 is refused with an exception, as rows are counted from 1.
  EXPECT_THROW(s.TextCell('A', 0, "x"), COleDispatchException);
  const std::string path = TempPath("keep.xlsx");
  WriteFileBytes(path, "old");
  // With false as the last argument the existing keep.xlsx brings a prompt, answered yes; the
  // write is then made to fail, and the test requires the exception and the old bytes left as they
  // were.
  SetWriteFailureAfter(10);
  prompter_.Expect(Answer::kYes, "keep.xlsx");
  EXPECT_THROW(s.SaveAndQuit(path, false), COleDispatchException);
  // -1 ends the forced failure, so the two saves below fail only because of their paths: a missing
  // folder and an empty name.
  SetWriteFailureAfter(-1);
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_THROW(s.SaveAndQuit(TempPath("no/such/folder/a.xlsx"), false), COleDispatchException);
  EXPECT_THROW(s.SaveAndQuit("", false), COleDispatchException);
}

// The workbook's file is the one named, whatever characters or bytes its name has.
TEST_F(ExcelAutomationTest, AWorkbookIsSavedUnderTheNameGiven) {
  // One name is UTF-8 text and one is raw native bytes; both are joined to the native temp folder
  // and turned back with PathFromNative, so saving and reading use the same conversion.
  for (const std::string native : {"한국〜.xlsx", "\x8C\xA9\x90\xCF.xlsx"}) {
    ExcelSession s;
    ASSERT_TRUE(s.Connect());
    s.OpenWorkbook();
    s.AddSheet("ok");
    s.TextCell('A', 1, J("工事"));
    s.SaveAndQuit(PathFromNative(NativePath(TempDir()) + "/" + native), true);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(PathFromNative(NativePath(TempDir()) + "/" + native), bytes, 1 << 20));
    // An .xlsx file is a zip archive, and a zip file starts with the bytes PK.
    EXPECT_EQ(bytes.substr(0, 2), "PK") << native;
  }
}

}  // namespace
}  // namespace dovtest
