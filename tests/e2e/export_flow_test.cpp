// Every Excel and text export of the estimate and the totals, run through its
// dialog into a folder with a Japanese name, and read back: the workbooks through
// openpyxl, the text files as CP932.
#include <QDir>

#include "e2e_support.h"
#include "fixtures.h"
#include "output/excel/excel_dialogs.h"
#include "output/excel/xlsx_reader.h"
#include "output/print/print_dialogs.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "totals/total_dialogs.h"

namespace e2e {
namespace {

namespace xids = dov::excel_ids;
namespace pids = dov::print_dialog_ids;

bool HasNumber(const dovtest::WorkbookFacts& facts, double value) {
  for (const auto& [key, v] : facts)
    if (v.rfind("n:", 0) == 0 && std::stod(v.substr(2)) == value) return true;
  return false;
}

bool HasText(const dovtest::WorkbookFacts& facts, const char* utf8) {
  for (const auto& [key, v] : facts)
    if (v.rfind("s:", 0) == 0 && v.find(utf8) != std::string::npos) return true;
  return false;
}

class ExportFlowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    folder_ = Path("ドキュメント");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder_)));
    WriteBytes(Path("export.DOV"), EstimateFileBytes());
    WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  }
  // Runs command id with its dialog's path typed into control pathId; OK.
  void Export(int id, int pathId, const std::string& path) {
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { TypeInto(d, pathId, QString::fromStdString(path)); }));
    ASSERT_TRUE(Menu(id)) << id;
    EXPECT_EQ(answers_.Pending(), 0u) << id << ": " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
  }
  std::string Text(const std::string& path) { return dov::ToUtf8(dovqttest::ReadFile(path)); }

  std::string folder_;
};

TEST_F(ExportFlowTest, TheEstimatesExcelAndTextExports) {
  ASSERT_TRUE(Open(Path("export.DOV")));

  // EXCEL出力, its file named through 参照 in the save dialog.
  const std::string breakdown = folder_ + "/内訳書.xlsx";
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, xids::kBrowse); }));
  answers_.Next(TypeFileName(breakdown));
  ASSERT_TRUE(Menu(dov::ID_EXCEL_OUTPUT));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  const dovtest::WorkbookFacts book = dovtest::ReadWorkbook(breakdown);
  for (double v : {185000.0, 110250.0, 449650.0, 126254.0, 759360.0}) EXPECT_TRUE(HasNumber(book, v)) << v;
  EXPECT_TRUE(HasText(book, "ケーブルラック"));

  // 単価表EXCEL出力: the composite row's sheet.
  const std::string tables = folder_ + "/単価表.xlsx";
  Export(dov::ID_PRICE_TABLE_EXCEL_OUTPUT, xids::kPath, tables);
  const dovtest::WorkbookFacts priceBook = dovtest::ReadWorkbook(tables);
  EXPECT_TRUE(HasText(priceBook, "ベースライト"));
  EXPECT_TRUE(HasNumber(priceBook, 18500));

  // テキストファイル出力 and 単価表テキストファイル出力 into the same folder.
  const std::string text = folder_ + "/内訳書.TXT";
  Export(32808, pids::IDC_PATH, text);
  const std::string breakdownText = Text(text);
  for (const char* e : {"ケーブルラック", "449650", "126254", "759360"})
    EXPECT_NE(breakdownText.find(e), std::string::npos) << e << "\n" << breakdownText;
  const std::string tableText = folder_ + "/単価表.TXT";
  Export(32848, pids::IDC_PATH, tableText);
  const std::string tablesText = Text(tableText);
  for (const char* e : {"ベースライト", "18500"}) EXPECT_NE(tablesText.find(e), std::string::npos) << e << "\n" << tablesText;
}

// The full-content text form is refused in composite mode: a file of the chosen
// name (an earlier export) keeps what it holds.
TEST_F(ExportFlowTest, ARefusedFullContentTextExportLeavesTheFileAsItWas) {
  ASSERT_TRUE(Open(Path("export.DOV")));
  const std::string path = folder_ + "/内訳書.TXT";
  Export(32808, pids::IDC_PATH, path);
  const std::string before = dovqttest::ReadFile(path);
  ASSERT_NE(dov::ToUtf8(before).find("449650"), std::string::npos);

  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    TypeInto(d, pids::IDC_PATH, QString::fromStdString(path));
    Click(d, pids::IDC_FULL_CONTENT);
  }));
  answers_.Next(ClickMessage("OK", "複合単価表示では必要ありません。"));
  ASSERT_TRUE(Menu(32808));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(dovqttest::ReadFile(path), before);
  ExpectFreshGrid("the refused export");
}

TEST_F(ExportFlowTest, TheTotalsExcelAndTextExports) {
  ASSERT_TRUE(BuildTotals(Path("export.DOV")));

  const std::string workbook = folder_ + "/集計.xlsx";
  Export(dov::ID_EXCEL_OUTPUT, xids::kPath, workbook);
  const dovtest::WorkbookFacts book = dovtest::ReadWorkbook(workbook);
  for (double v : {222770.0, 1046600.0, 1335264.0}) EXPECT_TRUE(HasNumber(book, v)) << v;

  const std::string text = folder_ + "/集計.TXT";
  Export(32808, dov::CTtextDialog::IDC_NAME, text);
  const std::string totals = Text(text);
  for (const char* e : {"222770", "1046600", "1335264"}) EXPECT_NE(totals.find(e), std::string::npos) << e << "\n" << totals;
}

}  // namespace
}  // namespace e2e
