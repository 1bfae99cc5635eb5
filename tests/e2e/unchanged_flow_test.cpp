// Steps that change nothing leave a settled document as they found it: the caret
// walked over rows whose calculators write their figures, every export, a
// conversion cancelled, a send of a master row that holds nothing. Closing then
// asks nothing, and every file keeps its bytes.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "fixtures.h"
#include "master/mst_doc.h"
#include "master/mst_view.h"
#include "output/excel/excel_dialogs.h"
#include "output/print/print_dialogs.h"
#include "platform/command_ids.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "totals/total_dialogs.h"

namespace e2e {
namespace {

namespace xids = dov::excel_ids;
namespace pids = dov::print_dialog_ids;

class UnchangedFlowTest : public ProgramTest {
 protected:
  // bytes as the program saves them, written as name; its path.
  std::string WriteSettled(const char* name, const std::string& bytes) {
    const std::string file = Path(name);
    WriteBytes(file, SettledEstimateBytes(bytes));
    return file;
  }
  // 閉じる on the active document: its window goes and nothing is asked.
  void ExpectClosesWithoutAQuestion(const std::string& what) {
    answers_.ClearSeen();
    const int before = Windows();
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    EXPECT_TRUE(answers_.Seen().isEmpty()) << what << ": " << answers_.Seen().join(" | ").toStdString();
    EXPECT_EQ(Windows(), before - 1) << what << ": the close was refused";
  }
};

// The caret walked with Down and Up over every row of every item of settled
// estimates (大項目, 中項目, 経費3, 小計 and 表紙計 rows among them, whose
// calculators write their figures as the caret leaves them): the estimate stays
// unmodified, closing asks nothing, and the file keeps its bytes.
TEST_F(UnchangedFlowTest, WalkingTheCaretOverTotalAndHeadingRowsChangesNothing) {
  const struct {
    const char* name;
    std::string bytes;
  } estimates[] = {
      {"集計行.DOV", SummaryRowsEstimateFileBytes()},
      {"見出し.DOV", HeadingsEstimateFileBytes()},
      {"店舗.DOV", EstimateFileBytes()},
  };
  for (const auto& e : estimates) {
    SCOPED_TRACE(e.name);
    const std::string file = WriteSettled(e.name, e.bytes);
    const std::string settled = dovqttest::ReadFile(file);
    ASSERT_TRUE(Open(file));
    auto* view = dynamic_cast<dov::CDovView*>(GridView());
    ASSERT_NE(view, nullptr);
    dov::CDovDoc* doc = view->GetDocument();
    ASSERT_FALSE(doc->IsModified()) << "the settled file changed at its open";
    for (int item = 1; item <= doc->itemCount; ++item) {
      ChooseInTree(ActiveSub(), QString::asprintf("%04d", item));
      ClickField(5, 1);
      ASSERT_EQ(doc->currentItem, item);
      const int rows = doc->rowsInItem;
      for (int r = 1; r < rows; ++r) Key(Qt::Key_Down);
      EXPECT_EQ(doc->currentRow, rows) << "item " << item;
      for (int r = 1; r < rows; ++r) Key(Qt::Key_Up);
      EXPECT_EQ(doc->currentRow, 1) << "item " << item;
      EXPECT_FALSE(doc->IsModified()) << "walking item " << item << " marked the estimate modified";
    }
    ExpectClosesWithoutAQuestion(e.name);
    EXPECT_TRUE(dovqttest::ReadFile(file) == settled) << "the file was written";
  }
}

// Every export reads the estimate or the totals and changes nothing: each run on
// a settled document leaves it unmodified, closing asks nothing, and the file
// keeps its bytes.
TEST_F(UnchangedFlowTest, NoExportMarksTheDocumentItReadsModified) {
  // Composite rows of both kinds, so that the unit-price tables have rows.
  const std::string file = WriteSettled("単価表.DOV", UnitPriceSheetEstimateFileBytes());
  const std::string settled = dovqttest::ReadFile(file);
  const struct {
    int command, pathBox;
    const char* out;
  } fromEstimate[] = {
      {32848, pids::IDC_PATH, "単価表.TXT"},
      {32808, pids::IDC_PATH, "内訳書.TXT"},
      {dov::ID_EXCEL_OUTPUT, xids::kPath, "内訳書.xlsx"},
      {dov::ID_PRICE_TABLE_EXCEL_OUTPUT, xids::kPath, "単価表.xlsx"},
  }, fromTotals[] = {
      {32808, dov::CTtextDialog::IDC_NAME, "集計.TXT"},
      {dov::ID_EXCEL_OUTPUT, xids::kPath, "集計.xlsx"},
  };
  auto exportTo = [&](int command, int pathBox, const std::string& out) {
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { TypeInto(d, pathBox, QString::fromStdString(out)); }));
    FocusGrid();
    ASSERT_TRUE(Menu(command));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_FALSE(dovqttest::ReadFile(out).empty()) << "nothing written";
  };
  for (const auto& e : fromEstimate) {
    SCOPED_TRACE(e.out);
    ASSERT_TRUE(Open(file));
    ASSERT_FALSE(ActiveDocument()->IsModified());
    exportTo(e.command, e.pathBox, Path(e.out));
    EXPECT_FALSE(ActiveDocument()->IsModified()) << "the export marked the estimate modified";
    ExpectClosesWithoutAQuestion(e.out);
    EXPECT_TRUE(dovqttest::ReadFile(file) == settled) << "the estimate's file was written";
  }

  ASSERT_TRUE(BuildTotals(file));
  const std::string totals = Path("集計.TTL");
  ASSERT_TRUE(SaveAs(totals));
  const std::string totalsBytes = dovqttest::ReadFile(totals);
  ASSERT_FALSE(ActiveDocument()->IsModified());
  for (const auto& e : fromTotals) {
    SCOPED_TRACE(e.out);
    exportTo(e.command, e.pathBox, Path(e.out));
    EXPECT_FALSE(ActiveDocument()->IsModified()) << "the export marked the totals modified";
  }
  ExpectClosesWithoutAQuestion("the totals");
  EXPECT_TRUE(dovqttest::ReadFile(totals) == totalsBytes) << "the totals' file was written";
  EXPECT_TRUE(dovqttest::ReadFile(file) == settled) << "the estimate's file was written";
}

// The master's 単価変換削除 answered キャンセル at its first question, or in its
// range dialog: the command ends there, no factor is asked for, and the master
// keeps every price.
TEST_F(UnchangedFlowTest, ACancelledPriceConversionOfTheMasterAsksNoFactor) {
  const std::string master = Path("ﾏｽﾀｰ.mst");
  WriteBytes(master, MasterFileBytes());
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  ASSERT_NE(dynamic_cast<dov::CMstView*>(GridView()), nullptr);
  const std::string before = dovqttest::ReadFile(master);
  const QString question = QString::fromUtf8("分類毎に単価を変換、削除します");
  const struct {
    const char* where;
    std::vector<ModalHandler> answers;
  } cancels[] = {
      {"at the question", {ClickMessage("キャンセル", question)}},
      {"in the range dialog", {ClickMessage("OK", question), CancelAny()}},
  };
  for (const auto& c : cancels) {
    SCOPED_TRACE(c.where);
    answers_.ClearSeen();
    for (const ModalHandler& h : c.answers) answers_.Next(h);
    FocusGrid();
    ASSERT_TRUE(Menu(32812));
    EXPECT_EQ(answers_.Pending(), 0u);
    // Anything further (the factor dialog) would have been declined and seen.
    EXPECT_EQ(answers_.Seen().size(), static_cast<qsizetype>(c.answers.size()))
        << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_FALSE(ActiveDocument()->IsModified());
  }
  ExpectClosesWithoutAQuestion("the master");
  EXPECT_TRUE(dovqttest::ReadFile(master) == before) << "the master's file was written";
}

// A row of an empty master category holds nothing: sent into the estimate by
// 転送, 部分転送, Tab or a double click, it inserts nothing and changes no row.
TEST_F(UnchangedFlowTest, ARowOfAnEmptyMasterCategorySendsNothing) {
  // Categories 30 to 32: the ones before them are empty.
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes(kMaterialCategory));
  const std::string file = WriteSettled("送信先.DOV", EstimateFileBytes());
  const std::string settled = dovqttest::ReadFile(file);
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  QMdiSubWindow* masterSub = ActiveSub();
  auto* mview = dynamic_cast<dov::CMstView*>(GridView());
  ASSERT_NE(mview, nullptr);
  dov::MstDoc* mdoc = mview->GetDocument();
  ASSERT_TRUE(Open(file));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  QMdiSubWindow* estimateSub = ActiveSub();
  auto* view = dynamic_cast<dov::CDovView*>(GridView());
  ASSERT_NE(view, nullptr);
  dov::CDovDoc* doc = view->GetDocument();
  ClickIn(estimateSub, 5, 2);
  const std::vector<std::string> item1 = SavedRowTexts(settled, 1);
  const int rows = doc->rowCount;

  // A category of the master with no row, chosen in its tree.
  ChooseInTree(masterSub, QString::asprintf("%04d", kMaterialCategory - 1));
  ASSERT_EQ(mdoc->CurCategory, kMaterialCategory - 1);
  ASSERT_EQ(mdoc->CategoryRowCount, 1);
  const struct {
    const char* route;
    std::function<void()> send;
  } sends[] = {
      {"転送", [&] { ASSERT_TRUE(Menu(dov::ID_MASTER_TRANSFER)); }},
      {"部分転送", [&] { ASSERT_TRUE(Menu(dov::ID_MASTER_PART_TRANSFER)); }},
      {"Tab", [&] { Key(Qt::Key_Tab); }},
      {"a double click", [&] { DoubleClick(GridWidget(masterSub), FieldPointOf(*Grid(masterSub), 5, 1)); }},
  };
  for (const auto& s : sends) {
    SCOPED_TRACE(s.route);
    answers_.ClearSeen();
    ClickIn(masterSub, 5, 1);
    ASSERT_EQ(mdoc->CurRow, 1);
    s.send();
    Settle();
    EXPECT_TRUE(answers_.Seen().isEmpty()) << answers_.Seen().join(" | ").toStdString();
    EXPECT_FALSE(doc->IsModified()) << "the send changed the estimate";
    EXPECT_EQ(doc->rowCount, rows) << "a row was inserted";
    EXPECT_EQ(static_cast<size_t>(doc->rowsInItem), item1.size()) << "a row was inserted";
  }
  window_->MdiArea()->setActiveSubWindow(estimateSub);
  Settle();
  ExpectClosesWithoutAQuestion("the estimate");
  EXPECT_TRUE(dovqttest::ReadFile(file) == settled) << "the estimate's file was written";
  EXPECT_EQ(SavedRowTexts(dovqttest::ReadFile(file), 1), item1);
}

}  // namespace
}  // namespace e2e
