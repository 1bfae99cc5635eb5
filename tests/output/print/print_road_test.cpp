// The print selection dialog, the page count of each report and the print steps.
#include <gtest/gtest.h>

#include <algorithm>

#include "output/print/print_dialogs.h"
#include "output/print/print_fixture.h"
#include "platform/print.h"
#include "support/fake_print.h"

namespace dovtest {
namespace {

using namespace dov::print_dialog_ids;

// The kind buttons act as one group: clicking a ticked kind leaves it ticked, and clicking another
// moves the tick. Option boxes such as IDC_KANENUKI are independent of the kinds. OK copies the
// ticks into the dialog's fields.
TEST(InsatuDialogTest, ExactlyOneKindIsTickedAndOptionsStay) {
  dov::CInsatuDialog dlg;
  dlg.RunInit();
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_UCHIWAKE), 1);
  dlg.UserClick(IDC_KANENUKI);
  dlg.UserClick(IDC_UCHIWAKE);  // already ticked: stays ticked
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_UCHIWAKE), 1);
  dlg.UserClick(IDC_SOUKATSU);
  const int kinds[] = {IDC_UCHIWAKE, IDC_HYOUSHI_UCHIWAKE, IDC_SOUKATSU, IDC_FUKUGOU, IDC_A4, IDC_HYOUSHI, IDC_A4_HYOUSHI};
  int ticked = 0;
  for (int id : kinds) ticked += dlg.IsDlgButtonChecked(id);
  EXPECT_EQ(ticked, 1);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SOUKATSU), 1);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_KANENUKI), 1) << "options keep what was ticked";
  dlg.UserClick(dov::IDOK);
  EXPECT_EQ(dlg.soukatsu, 1);
  EXPECT_EQ(dlg.uchiwake, 0);
  EXPECT_EQ(dlg.kanenuki, 1);
}

class PrintRoadTest : public PrintTest {
 protected:
  // Runs the print preparation choosing kind (and options) in the dialog; the count.
  int Prepare(int kind, std::initializer_list<int> options = {}) {
    // The script is queued before OnPreparePrinting runs, so the dialog it opens is answered with
    // the kind, then the options, then OK.
    DialogScript& s = dialogs_.Expect(IDD_INSATU).Click(kind);
    for (int id : options) s.Click(id);
    s.Ok();
    dov::CPrintInfo info;
    // With preview set, GetMaxPage afterwards holds the page count that the chosen report gives.
    info.m_bPreview = true;
    EXPECT_TRUE(view_->OnPreparePrinting(info));
    return info.GetMaxPage();
  }
};

TEST_F(PrintRoadTest, PageCountsOfTheReports) {
  struct Case {
    int kind;
    std::vector<int> rows;  // rows per item
    int pages;
  };
  // The expected counts show that 20 rows fill one breakdown page and 21 need two. Each item
  // starts its own page, so items of 3, 20 and 1 rows take three pages. A4 holds 36 rows a page,
  // and unit-price tables with no flagged row give 0.
  const Case cases[] = {
      {IDC_UCHIWAKE, {20}, 1},         {IDC_UCHIWAKE, {21}, 2},         {IDC_UCHIWAKE, {3, 20, 1}, 3},
      {IDC_HYOUSHI_UCHIWAKE, {8}, 1},  {IDC_HYOUSHI_UCHIWAKE, {9}, 2},  {IDC_HYOUSHI_UCHIWAKE, {8, 1}, 2},
      {IDC_A4_HYOUSHI, {20}, 1},       {IDC_A4_HYOUSHI, {21}, 2},       {IDC_A4, {36}, 1},
      {IDC_A4, {37}, 2},               {IDC_HYOUSHI, {20}, 2},          {IDC_SOUKATSU, {17, 18}, 3},
      {IDC_FUKUGOU, {5}, 0},
  };
  for (const Case& c : cases) {
    // TearDown then SetUp gives each case a fresh document and view, since AddRows only appends.
    TearDown();
    SetUp();
    // Items are 1-based, so rows[0] goes into item 1.
    for (size_t i = 0; i < c.rows.size(); ++i) AddRows(static_cast<int>(i) + 1, c.rows[i]);
    EXPECT_EQ(Prepare(c.kind), c.pages) << "kind " << c.kind << " first item rows " << c.rows[0];
  }
}

TEST_F(PrintRoadTest, UnitPriceTablesCountOneSheetPerDistinctFlaggedRow) {
  // Each call appends one row to item 1: the name in field 5, the factor in field 21, field 93 set
  // to 1 and field 99 as given.
  auto flagged = [&](const char* name, const char* factor, const char* always) {
    AddRow(1, [&](std::string& r) {
      Set(r, 5, name);
      SetNum(r, 21, factor);
      SetNum(r, 93, "1");
      SetNum(r, 99, always);
    });
  };
  flagged("ケーブル", "0.05", "");  // a 歩掛: a sheet
  flagged("ケーブル", "0.05", "");  // the same key: none
  flagged("配管", "", "1");          // always composite: a sheet
  flagged("器具", "", "");           // nothing: none
  // Only the first ケーブル row and the 配管 row get a sheet. The second ケーブル shares its key, and 器具 has
  // neither a factor nor field 99, which gives 2.
  EXPECT_EQ(Prepare(IDC_FUKUGOU), 2);
}

TEST_F(PrintRoadTest, CancelEndsTheCommandAndKeepsTheSelection) {
  AddRows(1, 3);
  Prepare(IDC_SOUKATSU);
  // The second run of the selection dialog is cancelled. OnPreparePrinting must then return false,
  // while the summary choice from the first run stays in printSelection.
  dialogs_.Expect(IDD_INSATU).Cancel();
  dov::CPrintInfo info;
  info.m_bPreview = true;
  EXPECT_FALSE(view_->OnPreparePrinting(info));
  EXPECT_TRUE(view_->printSelection.summary);
  EXPECT_TRUE(host_->caret().shown);
}

TEST_F(PrintRoadTest, APreviewLeavesTheGridWhereItStood) {
  AddRows(1, 25);
  AddRows(2, 3);
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  doc_->currentRow = 3;
  doc_->currentScreenRow = 3;
  view_->currentField = 7;
  view_->LoadRowBuffer();
  FakePrintBackend& backend = backend_;
  // The fake backend asks for preview page 2, then page 1, so the preview moves through both items
  // before it ends.
  backend.previewRequests = {2, 1};
  dialogs_.Expect(IDD_INSATU).Ok();
  // After the preview every cursor value, the scroll position and the row buffer must be as set
  // above, even though drawing walked other items.
  view_->OnCommand(dov::ID_FILE_PRINT_PREVIEW);
  EXPECT_EQ(doc_->currentItem, 2);
  EXPECT_EQ(doc_->currentRow, 3);
  EXPECT_EQ(doc_->currentScreenRow, 3);
  EXPECT_EQ(doc_->firstVisibleRow, 0);
  EXPECT_EQ(view_->currentField, 7);
  EXPECT_EQ(dov::RowRecord::RowNo(view_->rowBuffer), 3);
  EXPECT_EQ(dov::RowRecord::ItemNo(view_->rowBuffer), 2);
  EXPECT_TRUE(host_->caret().shown);
  // Page 2 is the second page of item 1: rows 21 to 25.
  const auto texts = backend.dc.Texts();
  // A single drawn text containing it is enough.
  bool row21 = false;
  for (const std::string& t : texts) row21 |= t.find(" r21") != std::string::npos;
  EXPECT_TRUE(row21);
}

TEST_F(PrintRoadTest, ThePrintFontIsTheFaceChosenAndNothingElse) {
  // Command 32775 first shows a prompt answered OK, then the font dialog picks IPAMincho at height
  // -20, and only the face reaches the profile.
  prompter_.Expect(dov::Answer::kOk, "固定幅");
  commonDialogs_.ExpectFont("IPAMincho", -20);
  view_->OnCommand(32775);
  EXPECT_EQ(profile_.GetString("Font_Section", "Font_File", ""), "IPAMincho");
  AddRows(1, 1);
  dialogs_.Expect(IDD_INSATU).Ok();
  dov::CPrintInfo info;
  info.m_bPreview = true;
  view_->OnPreparePrinting(info);
  EXPECT_EQ(view_->PrintFontFace, "IPAMincho");
}

TEST_F(PrintRoadTest, ACancelledPrinterDialogPutsTheGridBack) {
  AddRows(1, 3);
  AddRows(2, 2);
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  doc_->currentRow = 2;
  view_->LoadRowBuffer();
  // The printer dialog is declined after the selection dialog said OK. The grid must be restored,
  // and no "begin" entry may reach the backend log.
  backend_.dialogAnswer = false;
  dialogs_.Expect(IDD_INSATU).Ok();
  view_->OnCommand(dov::ID_FILE_PRINT);
  EXPECT_EQ(doc_->currentItem, 2);
  EXPECT_EQ(doc_->currentRow, 2);
  EXPECT_EQ(dov::RowRecord::ItemNo(view_->rowBuffer), 2);
  EXPECT_EQ(dov::RowRecord::RowNo(view_->rowBuffer), 2);
  EXPECT_TRUE(host_->caret().shown);
  EXPECT_EQ(std::count(backend_.log.begin(), backend_.log.end(), "begin"), 0);
}

TEST_F(PrintRoadTest, PageNumbersOfTheSummaryAndTheTables) {
  AddRow(1, [](std::string& r) {
    Set(r, 5, "x");
    SetNum(r, 99, "1");
  });
  view_->PrintFontFace = J("ＭＳ ゴシック");
  // Page numbers are switched off for both runs below, so any " -1-" found comes from the report
  // itself.
  view_->printSelection.noPageNumbers = true;
  auto printed = [&](bool summary) {
    view_->printSelection.summary = summary;
    view_->printSelection.unitPriceTables = !summary;
    RecordingDc dc;
    // A printing DC 297 mm wide at 600 dpi gives OnPrint a page size to lay out on.
    dc.SetPrinting(true);
    dc.SetDeviceCap(dov::DeviceCap::kHorzSize, 297);
    dc.SetDeviceCap(dov::DeviceCap::kLogPixelsX, 600);
    dov::CPrintInfo info;
    view_->OnPrint(dc, info);
    const auto texts = dc.Texts();
    return std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.find(" -1-") != std::string::npos; });
  };
  EXPECT_TRUE(printed(true)) << "the summary numbers its pages whatever the option says";
  EXPECT_FALSE(printed(false));
}

TEST_F(PrintRoadTest, TheCoverPageCarriesTheFrameAndNoTable) {
  AddRows(1, 2);
  view_->printSelection.coverPage = true;
  // Both canvases share one geometry. With coverPage on, page 1 is the cover and page 2 holds the
  // first table rows.
  CanvasDc one(170, 70, 8, 35, 16), two(170, 70, 8, 35, 16);
  view_->PrintBreakdownPages(one, 1);
  view_->PrintBreakdownPages(two, 2);
  EXPECT_EQ(one.Text(), "");
  // The cover draws no text and exactly four lines.
  EXPECT_EQ(std::count_if(one.Shapes().begin(), one.Shapes().end(), [](const std::string& x) { return x.rfind("line", 0) == 0; }), 4);
  // Row r1 appears on page 2, so the table starts after the cover.
  EXPECT_EQ(two.Cells(4, 15, 2), "r1");
}

TEST_F(PrintRoadTest, TheTableExportProposesTheEstimatePathWithTxt) {
  // For an estimate at DOV/a.DOV, the export proposes TXT/a単価表.TXT, and the dialog's path is
  // checked before Cancel.
  doc_->SetPathName(TempPath("DOV/a.DOV"), false);
  dialogs_.Expect(IDD_DAIKA_TEXT).ExpectText(IDC_PATH, TempPath("TXT/a単価表.TXT")).Cancel();
  view_->OnCommand(32848);
  EXPECT_TRUE(host_->caret().shown);
}

}  // namespace
}  // namespace dovtest
