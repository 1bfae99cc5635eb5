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
#include "platform/number.h"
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

// One table of the unit-price sheet: its title, each line's name and amount, 計.
struct PriceTable {
  std::string title;
  std::vector<std::pair<std::string, double>> lines;
  double total = 0;
};

// The tables of MasterRowsEstimateFileBytes in composite mode under 公共事業用四捨五入,
// as its rows give them; material line 1 of a row sent from the master is named
// by the row's 品名. The second ＶＶＦケーブル repeats the first one's key.
const std::vector<PriceTable>& MasterRowTables() {
  static const std::vector<PriceTable> tables = {
      {"ＶＶＦケーブル", {{"ＶＶＦケーブル", 71.5}, {"労　　務　　費", 216}}, 287.5},
      {"ＩＶ線", {{"ＩＶ線", 63.8}, {"付　　属　　品", 2.9}, {"雑　　材　　料", 2}, {"労　　務　　費", 144}}, 212.7},
      {"ＰＦ管", {{"ＰＦ管", 185}, {"労　　務　　費", 360}, {"労　　務　　費", 180}, {"そ　　の　　他", 54}}, 779},
      {"照明器具", {{"ベースライト", 18500}, {"取付金具", 1600}}, 20100},
      {"アウトレットボックス", {{"アウトレットボックス", 240}, {"労　　務　　費", 900}}, 1140},
  };
  return tables;
}

// Tables from lines of (name, amount): a table opens with its title line, 計 closes
// its lines, 複合単価 is passed over, a line without a name ends the table.
class TableReader {
 public:
  void Line(const std::string& name, double amount) {
    if (name.empty()) {
      open_ = false;
    } else if (!open_) {
      tables_.push_back({name, {}, 0});
      open_ = true;
    } else if (name == "　　　計　　　") {
      tables_.back().total = amount;
    } else if (name != "複　合　単　価") {
      tables_.back().lines.emplace_back(name, amount);
    }
  }
  const std::vector<PriceTable>& Tables() const { return tables_; }

 private:
  std::vector<PriceTable> tables_;
  bool open_ = false;
};

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Every table as expected, and on every one the line amounts add up to 計.
void ExpectTables(const std::vector<PriceTable>& got, const std::vector<PriceTable>& expected, const char* what) {
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (size_t t = 0; t < got.size(); ++t) {
    const PriceTable& g = got[t];
    const PriceTable& e = expected[t];
    EXPECT_EQ(g.title, e.title) << what << ", table " << t;
    double sum = 0;
    for (const auto& [name, amount] : g.lines) sum += amount;
    EXPECT_NEAR(sum, g.total, 0.005) << what << ": the lines of " << g.title << " do not add up to 計";
    EXPECT_NEAR(g.total, e.total, 0.005) << what << ", " << g.title;
    ASSERT_EQ(g.lines.size(), e.lines.size()) << what << ", " << g.title;
    for (size_t l = 0; l < g.lines.size(); ++l) {
      EXPECT_EQ(g.lines[l].first, e.lines[l].first) << what << ", " << g.title << " line " << l;
      EXPECT_NEAR(g.lines[l].second, e.lines[l].second, 0.005) << what << ", " << g.title << " line " << l;
    }
  }
}

// "20,100.00": an amount as the printed sheet shows it under rounding 3.
std::string Printed(double v) {
  std::string digits = dov::Format("%.2f", v);
  for (int at = static_cast<int>(digits.find('.')) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

// Rows sent from the master have no 名称 on material line 1: the unit-price sheet
// shows that line by the row's 品名, in the workbook, the printed sheets and the
// text export, and every table's lines add up to its 計.
TEST_F(ExportFlowTest, RowsFromTheMasterShowTheirMaterialOnEveryUnitPriceSheet) {
  WriteBytes(Path("master_rows.DOV"), MasterRowsEstimateFileBytes());
  ASSERT_TRUE(Open(Path("master_rows.DOV")));

  const std::string workbook = folder_ + "/単価表.xlsx";
  Export(dov::ID_PRICE_TABLE_EXCEL_OUTPUT, xids::kPath, workbook);
  const dovtest::WorkbookFacts book = dovtest::ReadWorkbook(workbook);
  TableReader fromBook;
  for (int r = 2;; ++r) {
    const std::string b = dovtest::Fact(book, "代価表!B" + std::to_string(r));
    const std::string g = dovtest::Fact(book, "代価表!G" + std::to_string(r));
    if (g == "<none>") break;  // the filler rows hold no value
    fromBook.Line(b == "<none>" ? std::string() : Trimmed(b.substr(2)), std::stod(g.substr(2)));
  }
  ExpectTables(fromBook.Tables(), MasterRowTables(), "the workbook");

  const std::string text = folder_ + "/単価表.TXT";
  Export(32848, pids::IDC_PATH, text);
  TableReader fromText;
  const std::string lines = Text(text);
  size_t at = lines.find("\r\n") + 2;  // after the title line
  for (size_t end; (end = lines.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::vector<std::string> cols;
    const std::string line = lines.substr(at, end - at);
    for (size_t from = 0, tab;; from = tab + 1) {
      tab = line.find('\t', from);
      cols.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
    }
    fromText.Line(cols.size() > 1 ? Trimmed(cols[1]) : std::string(),
                  cols.size() > 6 ? dov::ReadNumber(cols[6]) : 0);
  }
  ExpectTables(fromText.Tables(), MasterRowTables(), "the text export");

  // 印刷 of 複合単価表: one table a page, each with its lines' amounts.
  const std::string pdf = Path("単価表.pdf");
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, pids::IDC_FUKUGOU); }));
  answers_.Next(PrintToPdf(pdf));
  ASSERT_TRUE(Menu(dov::ID_FILE_PRINT));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  std::vector<std::string> pages;
  const std::string printed = PdfText(pdf);
  for (size_t from = 0, ff; from < printed.size(); from = ff + 1) {
    ff = printed.find('\f', from);
    if (ff == std::string::npos) ff = printed.size();
    if (printed.find_first_not_of(" \n", from) < ff) pages.push_back(printed.substr(from, ff - from));
  }
  ASSERT_EQ(pages.size(), MasterRowTables().size()) << printed;
  // The page draws its labels cell by cell: names are compared without blanks.
  auto squeezed = [](std::string s) {
    for (const std::string blank : {"　", " "})
      for (size_t at; (at = s.find(blank)) != std::string::npos;) s.erase(at, blank.size());
    return s;
  };
  for (size_t t = 0; t < pages.size(); ++t) {
    const PriceTable& e = MasterRowTables()[t];
    for (const auto& [name, amount] : e.lines) {
      EXPECT_NE(squeezed(pages[t]).find(squeezed(name)), std::string::npos) << e.title << " lacks " << name << "\n" << pages[t];
      EXPECT_NE(pages[t].find(Printed(amount)), std::string::npos) << e.title << " lacks " << Printed(amount) << "\n" << pages[t];
    }
    EXPECT_NE(pages[t].find(Printed(e.total)), std::string::npos) << e.title << "\n" << pages[t];
    if (e.lines[0].first == e.title) {  // the row's own material line under its title
      const std::string page = squeezed(pages[t]), title = squeezed(e.title);
      EXPECT_NE(page.find(title, page.find(title) + 1), std::string::npos) << e.title << "\n" << pages[t];
    }
  }
}

// 単価表EXCEL出力 proposes the workbook EXCEL出力 has just written: いいえ to replacing
// it returns to the file choice, and the name typed there is written.
TEST_F(ExportFlowTest, DecliningToReplaceAWorkbookReturnsToTheFileChoice) {
  ASSERT_TRUE(Open(Path("export.DOV")));
  answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
  ASSERT_TRUE(Menu(dov::ID_EXCEL_OUTPUT));
  const std::string proposed = Path("export.XLSX");
  const std::string breakdown = dovqttest::ReadFile(proposed);
  ASSERT_FALSE(breakdown.empty());

  const std::string second = folder_ + "/単価表.xlsx";
  answers_.Next(InDialog(
      [&](dov::qt::TemplateDialog& d) {
        EXPECT_EQ(TextOf(d, xids::kPath), proposed);
        ClickAnswering(d, dov::IDOK, {ClickMessage("いいえ", "置き換えますか")});
        ASSERT_TRUE(d.isVisible()) << "いいえ ended the export";
        TypeInto(d, xids::kPath, QString::fromStdString(second));
        Click(d, dov::IDOK);
      },
      false));
  ASSERT_TRUE(Menu(dov::ID_PRICE_TABLE_EXCEL_OUTPUT));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(dovqttest::ReadFile(proposed), breakdown);
  const dovtest::WorkbookFacts book = dovtest::ReadWorkbook(second);
  EXPECT_EQ(dovtest::Fact(book, "sheets"), "Sheet1|代価表");
  EXPECT_TRUE(HasText(book, "ベースライト"));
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
