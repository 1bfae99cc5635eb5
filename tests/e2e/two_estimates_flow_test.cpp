// Two estimates open, the outputs run from the one opened first: every export
// proposes that estimate's own name and writes its rows, whether its grid or its
// item tree has the focus.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "e2e_support.h"
#include "fixtures.h"
#include "output/excel/excel_dialogs.h"
#include "output/excel/xlsx_reader.h"
#include "output/print/print_dialogs.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/frame.h"
#include "qt/template_dialog.h"
#include "qt/view_widget.h"
#include "res/resource.h"

namespace e2e {
namespace {

namespace xids = dov::excel_ids;
namespace pids = dov::print_dialog_ids;

bool WorkbookHas(const dovtest::WorkbookFacts& facts, const char* utf8) {
  for (const auto& [key, v] : facts)
    if (v.find(utf8) != std::string::npos) return true;
  return false;
}

class TwoEstimatesFlowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes(Path("内訳書1.DOV"), EstimateFileBytes());
    WriteBytes(Path("大きい見積.DOV"), LargeEstimateFileBytes());
    ASSERT_TRUE(Open(Path("内訳書1.DOV")));
    first_ = ActiveFrame();
    firstGrid_ = PaneWidget(1);
    firstTree_ = qobject_cast<QTreeWidget*>(PaneWidget(0));
    nameCell_ = FieldPoint(5, 2);
    ASSERT_TRUE(Open(Path("大きい見積.DOV")));
    ASSERT_NE(ActiveFrame(), first_);
  }

  // The first estimate's window made active by a click into its grid's 品名.
  void ClickIntoFirstGrid() {
    QTest::mouseClick(firstGrid_, Qt::LeftButton, Qt::NoModifier, nameCell_);
    Settle();
    ASSERT_EQ(ActiveFrame(), first_);
  }

  // Runs an export whose dialog's proposed path (control pathId) is taken as it
  // stands, then answers what follows; that path (UTF-8).
  std::string ExportAsProposed(int id, int pathId, std::vector<ModalHandler> then = {}) {
    std::string proposed;
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { proposed = TextOf(d, pathId); }));
    for (ModalHandler& h : then) answers_.Next(std::move(h));
    EXPECT_TRUE(Menu(id)) << id << " is disabled";
    EXPECT_EQ(answers_.Pending(), 0u) << id << ": " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    return proposed;
  }

  // The print dialog's proposed file for the PDF printer, taken as it stands.
  ModalHandler PdfAsProposed(std::string& proposed) {
    return [&proposed](QWidget* modal) {
      auto* dlg = qobject_cast<QPrintDialog*>(modal);
      auto* printers = dlg ? dlg->findChild<QComboBox*>("printers") : nullptr;
      auto* file = dlg ? dlg->findChild<QLineEdit*>("filename") : nullptr;
      if (!printers || !file) {
        ADD_FAILURE() << "expected the print dialog, got " << Describe(modal).toStdString();
        return false;
      }
      const int pdf = printers->count() - 1;
      printers->setCurrentIndex(pdf);
      emit printers->activated(pdf);
      proposed = file->text().toStdString();
      QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
      return true;
    };
  }

  // The checks every output of the first estimate passes: its own rows, none of the other's.
  static void ExpectFirstEstimatesText(const std::string& text, const char* what) {
    EXPECT_NE(text.find("ケーブルラック"), std::string::npos) << what << "\n" << text;
    EXPECT_EQ(text.find("大型照明器具"), std::string::npos) << what << " holds the other estimate's rows";
  }

  dov::CFrameWnd* first_ = nullptr;
  QWidget* firstGrid_ = nullptr;
  QTreeWidget* firstTree_ = nullptr;
  QPoint nameCell_;
};

TEST_F(TwoEstimatesFlowTest, EveryExportProposesTheNameOfTheEstimateItExports) {
  // The other estimate printed to a PDF of its own name first.
  answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
  answers_.Next(PrintToPdf(Path("大きい見積.pdf")));
  ASSERT_TRUE(Menu(dov::ID_FILE_PRINT));
  ASSERT_NE(PdfText(Path("大きい見積.pdf")).find("大型照明器具"), std::string::npos);

  ClickIntoFirstGrid();
  EXPECT_EQ(ExportAsProposed(dov::ID_EXCEL_OUTPUT, xids::kPath), Path("内訳書1.XLSX"));
  const dovtest::WorkbookFacts book = dovtest::ReadWorkbook(Path("内訳書1.XLSX"));
  EXPECT_TRUE(WorkbookHas(book, "ケーブルラック"));
  EXPECT_FALSE(WorkbookHas(book, "大型照明器具"));

  EXPECT_EQ(ExportAsProposed(dov::ID_PRICE_TABLE_EXCEL_OUTPUT, xids::kPath), Path("内訳書1単価表.XLSX"));
  EXPECT_TRUE(WorkbookHas(dovtest::ReadWorkbook(Path("内訳書1単価表.XLSX")), "ベースライト"));
  EXPECT_TRUE(WorkbookHas(dovtest::ReadWorkbook(Path("内訳書1.XLSX")), "ケーブルラック")) << "the breakdown written over";

  EXPECT_EQ(ExportAsProposed(32808, pids::IDC_PATH), Path("内訳書1.TXT"));
  const std::string breakdownText = dovqttest::ReadFile(Path("内訳書1.TXT"));
  ExpectFirstEstimatesText(dov::ToUtf8(breakdownText), "the text export");
  // The unit-price tables' text goes beside the breakdown's, which keeps its own.
  EXPECT_EQ(ExportAsProposed(32848, pids::IDC_PATH), Path("内訳書1単価表.TXT"));
  EXPECT_NE(dov::ToUtf8(dovqttest::ReadFile(Path("内訳書1単価表.TXT"))).find("ベースライト"), std::string::npos);
  EXPECT_TRUE(dovqttest::ReadFile(Path("内訳書1.TXT")) == breakdownText) << "the breakdown's text written over";

  std::string pdf;
  answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
  answers_.Next(PdfAsProposed(pdf));
  ASSERT_TRUE(Menu(dov::ID_FILE_PRINT));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(pdf, Path("内訳書1.pdf"));
  ExpectFirstEstimatesText(PdfText(Path("内訳書1.pdf")), "the PDF");
  EXPECT_NE(PdfText(Path("大きい見積.pdf")).find("大型照明器具"), std::string::npos) << "the other PDF was overwritten";

  // Saved under a name that holds the estimate's extension: each export still ends
  // in its own, and the estimate keeps its bytes.
  ASSERT_TRUE(SaveAs(Path("見積 DOV版.dov")));
  const std::string estimate = dovqttest::ReadFile(Path("見積 DOV版.dov"));
  EXPECT_EQ(ExportAsProposed(32808, pids::IDC_PATH), Path("見積 TXT版.TXT"));
  ExpectFirstEstimatesText(dov::ToUtf8(dovqttest::ReadFile(Path("見積 TXT版.TXT"))), "the renamed text export");
  EXPECT_EQ(ExportAsProposed(32848, pids::IDC_PATH), Path("見積 TXT版単価表.TXT"));
  EXPECT_EQ(ExportAsProposed(dov::ID_EXCEL_OUTPUT, xids::kPath), Path("見積 XLSX版.XLSX"));
  EXPECT_TRUE(WorkbookHas(dovtest::ReadWorkbook(Path("見積 XLSX版.XLSX")), "ケーブルラック"));
  EXPECT_TRUE(dovqttest::ReadFile(Path("見積 DOV版.dov")) == estimate) << "an export wrote over the estimate";
}


// With the item tree focused, the outputs of the ﾌｧｲﾙ menu are there and act on
// the window's estimate, not on the one opened last.
TEST_F(TwoEstimatesFlowTest, WithTheItemTreeFocusedTheOutputsActOnTheWindowsEstimate) {
  ASSERT_NE(firstTree_, nullptr);
  QTreeWidgetItem* second = firstTree_->topLevelItem(0)->child(1);
  QTest::mouseClick(firstTree_->viewport(), Qt::LeftButton, Qt::NoModifier, firstTree_->visualItemRect(second).center());
  Settle();
  ASSERT_EQ(ActiveFrame(), first_);
  dov::CView* tree = first_->GetActiveView();
  ASSERT_NE(dynamic_cast<dov::CView*>(qobject_cast<dov::qt::ViewWidget*>(firstGrid_)->View()), tree)
      << "the tree is not the active pane";

  answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
  answers_.Next(PrintToPdf(Path("tree.pdf")));
  ASSERT_TRUE(Menu(dov::ID_FILE_PRINT)) << "印刷 is disabled";
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  ExpectFirstEstimatesText(PdfText(Path("tree.pdf")), "the print");

  int pages = 0;
  answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
  answers_.Next([&pages](QWidget* modal) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
    if (!preview) return false;
    if (auto* w = preview->findChild<QPrintPreviewWidget*>()) pages = w->pageCount();
    preview->close();
    return true;
  });
  ASSERT_TRUE(Menu(dov::ID_FILE_PRINT_PREVIEW)) << "印刷ﾌﾟﾚﾋﾞｭｰ is disabled";
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(pages, 3) << "the first estimate's breakdown is three pages";

  ASSERT_EQ(first_->GetActiveView(), tree);
  EXPECT_EQ(ExportAsProposed(32808, pids::IDC_PATH), Path("内訳書1.TXT"));
  ExpectFirstEstimatesText(dov::ToUtf8(dovqttest::ReadFile(Path("内訳書1.TXT"))), "the text export");
  ASSERT_EQ(first_->GetActiveView(), tree);
  EXPECT_EQ(ExportAsProposed(dov::ID_EXCEL_OUTPUT, xids::kPath), Path("内訳書1.XLSX"));
  const dovtest::WorkbookFacts book = dovtest::ReadWorkbook(Path("内訳書1.XLSX"));
  EXPECT_TRUE(WorkbookHas(book, "ケーブルラック"));
  EXPECT_FALSE(WorkbookHas(book, "大型照明器具"));
}

}  // namespace
}  // namespace e2e
