// Every Excel and text export of the estimate and the totals, run through its
// dialog into a folder with a Japanese name, and read back: the workbooks through
// openpyxl, the text files as CP932.
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "e2e_support.h"
#include "fixtures.h"
#include "output/excel/excel_dialogs.h"
#include "output/excel/xlsx_reader.h"
#include "output/print/print_dialogs.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "settings/option_dialogs.h"
#include "settings/settings_common.h"
#include "estimate/settings_records.h"
#include "platform/profile.h"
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

// A never-saved estimate's exports propose their files where the user's documents
// go, as the document dialogs start: at home before any document, then in the
// folder of the estimate last opened; never in the program's own data folder.
TEST_F(ExportFlowTest, ANeverSavedEstimatesExportsProposeTheFolderOfTheDocuments) {
  const std::string home = std::getenv("HOME");  // the test's own
  auto proposals = [this](const std::string& folder, int newCommand) {
    ASSERT_TRUE(Menu(newCommand));
    std::string text, workbook;
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { text = TextOf(d, pids::IDC_PATH); }));
    ASSERT_TRUE(Menu(32808));
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { 
      workbook = TextOf(d, xids::kPath);
      Click(d, dov::IDCANCEL);
    }, false));
    ASSERT_TRUE(Menu(dov::ID_EXCEL_OUTPUT));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_EQ(text, folder + "/内訳書.TXT");
    EXPECT_EQ(workbook, folder + "/内訳書.XLSX");
  };
  proposals(home, dov::ID_FILE_NEW_MENU);  // 新規作成 with no window open
  // The text proposed was written there.
  EXPECT_FALSE(dovqttest::ReadFile(home + "/内訳書.TXT").empty());
  WriteBytes(folder_ + "/受取.DOV", EstimateFileBytes());
  ASSERT_TRUE(Open(folder_ + "/受取.DOV"));
  proposals(folder_, dov::ID_FILE_NEW);
}

// The full-content text form is refused in composite mode: a file of the chosen
// name (an earlier export), which the user agreed to replace, keeps what it holds.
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
  answers_.Next(ClickMessage("はい", "置き換えますか"));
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
  bool withTotal = true;  // a table of the exports in labour-cost mode may have no 計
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
      tables_.push_back({name, {}, 0, false});
      open_ = true;
    } else if (name == "　　　計　　　") {
      tables_.back().total = amount;
      tables_.back().withTotal = true;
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
    EXPECT_EQ(g.withTotal, e.withTotal) << what << ", " << g.title;
    if (e.withTotal) {
      EXPECT_NEAR(sum, g.total, 0.005) << what << ": the lines of " << g.title << " do not add up to 計";
      EXPECT_NEAR(g.total, e.total, 0.005) << what << ", " << g.title;
    }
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

// The tables of the 代価表 sheet of a workbook, from columns B (name) and G (amount).
std::vector<PriceTable> BookTables(const std::string& workbook) {
  const dovtest::WorkbookFacts book = dovtest::ReadWorkbook(workbook);
  TableReader reader;
  for (int r = 2;; ++r) {
    const std::string b = dovtest::Fact(book, "代価表!B" + std::to_string(r));
    const std::string g = dovtest::Fact(book, "代価表!G" + std::to_string(r));
    if (g == "<none>") break;  // the filler rows hold no value
    reader.Line(b == "<none>" ? std::string() : Trimmed(b.substr(2)), std::stod(g.substr(2)));
  }
  return reader.Tables();
}

// The tables of a unit-price text export (UTF-8), from its second (name) and
// seventh (amount) columns.
std::vector<PriceTable> TextTables(const std::string& lines) {
  TableReader reader;
  size_t at = lines.find("\r\n") + 2;  // after the title line
  for (size_t end; (end = lines.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::vector<std::string> cols;
    const std::string line = lines.substr(at, end - at);
    for (size_t from = 0, tab;; from = tab + 1) {
      tab = line.find('\t', from);
      cols.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
    }
    reader.Line(cols.size() > 1 ? Trimmed(cols[1]) : std::string(), cols.size() > 6 ? dov::ReadNumber(cols[6]) : 0);
  }
  return reader.Tables();
}

// The text of each printed page of a PDF.
std::vector<std::string> PrintedPages(const std::string& pdf) {
  std::vector<std::string> pages;
  const std::string printed = PdfText(pdf);
  for (size_t from = 0, ff; from < printed.size(); from = ff + 1) {
    ff = printed.find('\f', from);
    if (ff == std::string::npos) ff = printed.size();
    if (printed.find_first_not_of(" \n", from) < ff) pages.push_back(printed.substr(from, ff - from));
  }
  return pages;
}

// The page draws its labels cell by cell: names are compared without blanks.
std::string Squeezed(std::string s) {
  for (const std::string blank : {"　", " "})
    for (size_t at; (at = s.find(blank)) != std::string::npos;) s.erase(at, blank.size());
  return s;
}

// Each printed sheet's lines as pdftotext places their words: each line's first
// word, and the number in its 金額 column (a word ending between the left edges
// of the column titles 金 and 備), if any. The page's title lines are left out.
struct PrintedLine {
  std::string label;
  std::optional<double> amount;
};
std::vector<std::vector<PrintedLine>> PrintedAmounts(const std::string& pdf) {
  const std::string html = dovqttest::RunCommand("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
  std::vector<std::vector<PrintedLine>> pages;
  for (size_t page = html.find("<page"); page != std::string::npos;) {
    const size_t next = html.find("<page", page + 1);
    struct Word {
      double x0, x1;
      std::string text;
    };
    std::map<int, std::vector<Word>> byLine;  // by yMin in tenths of a point
    for (size_t at = html.find("<word", page); at < next && at != std::string::npos; at = html.find("<word", at + 1)) {
      auto attr = [&](const char* name) {
        const size_t v = html.find(std::string(name) + "=\"", at) + std::string(name).size() + 2;
        return std::stod(html.substr(v, html.find('"', v) - v));
      };
      const size_t open = html.find('>', at) + 1;
      byLine[static_cast<int>(attr("yMin") * 10)].push_back({attr("xMin"), attr("xMax"),
                                                               html.substr(open, html.find("</word>", open) - open)});
    }
    double amountFrom = -1, amountTo = -1;
    std::vector<PrintedLine> lines;
    for (auto& [y, words] : byLine) {
      std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.x0 < b.x0; });
      if (amountFrom < 0) {  // the column titles
        for (const Word& w : words) {
          if (w.text == "金") amountFrom = w.x0;
          if (w.text == "備") amountTo = w.x0;
        }
        continue;
      }
      PrintedLine line{words.front().text, std::nullopt};
      for (const Word& w : words)
        if (w.x1 > amountFrom && w.x1 < amountTo && w.text.find_first_not_of("0123456789,.") == std::string::npos) {
          std::string digits = w.text;
          std::erase(digits, ',');
          line.amount = std::stod(digits);
        }
      if (line.label.find_first_not_of("-0123456789") != std::string::npos) lines.push_back(line);  // not the page number
    }
    pages.push_back(lines);
    page = next;
  }
  return pages;
}

// A printed sheet's 金額 column: the row's title line without an amount, then
// each line's amount as expected (none for a line of no amount), 計, 複合単価.
void ExpectPrintedAmounts(const std::vector<PrintedLine>& page, const PriceTable& e) {
  ASSERT_EQ(page.size(), e.lines.size() + 3) << e.title;
  EXPECT_FALSE(page[0].amount) << e.title << ": its title line";
  double sum = 0;
  for (size_t l = 0; l < e.lines.size(); ++l) {
    const std::optional<double> shown = page[l + 1].amount;
    if (e.lines[l].second == 0) {
      EXPECT_FALSE(shown) << e.title << " line " << l << " shows " << shown.value_or(0) << " for no amount";
    } else {
      EXPECT_TRUE(shown && *shown == e.lines[l].second) << e.title << " line " << l;
    }
    sum += shown.value_or(0);
  }
  EXPECT_EQ(page[e.lines.size() + 1].label, "計");
  EXPECT_EQ(page[e.lines.size() + 1].amount, std::optional<double>(e.total)) << e.title;
  EXPECT_EQ(sum, e.total) << e.title << ": the 金額 column does not add up to 計";
}

// A printed sheet shows every line's name and amount, and 計.
void ExpectPrintedTable(const std::string& page, const PriceTable& e) {
  for (const auto& [name, amount] : e.lines) {
    EXPECT_NE(Squeezed(page).find(Squeezed(name)), std::string::npos) << e.title << " lacks " << name << "\n" << page;
    if (amount != 0) {
      EXPECT_NE(page.find(Printed(amount)), std::string::npos) << e.title << " lacks " << Printed(amount) << "\n" << page;
    }
  }
  EXPECT_NE(page.find(Printed(e.total)), std::string::npos) << e.title << "\n" << page;
}

// Rows sent from the master have no 名称 on material line 1: the unit-price sheet
// shows that line by the row's 品名, in the workbook, the printed sheets and the
// text export, and every table's lines add up to its 計.
TEST_F(ExportFlowTest, RowsFromTheMasterShowTheirMaterialOnEveryUnitPriceSheet) {
  WriteBytes(Path("master_rows.DOV"), MasterRowsEstimateFileBytes());
  ASSERT_TRUE(Open(Path("master_rows.DOV")));

  const std::string workbook = folder_ + "/単価表.xlsx";
  Export(dov::ID_PRICE_TABLE_EXCEL_OUTPUT, xids::kPath, workbook);
  ExpectTables(BookTables(workbook), MasterRowTables(), "the workbook");

  const std::string text = folder_ + "/単価表.TXT";
  Export(32848, pids::IDC_PATH, text);
  ExpectTables(TextTables(Text(text)), MasterRowTables(), "the text export");

  // 印刷 of 複合単価表: one table a page, each with its lines' amounts.
  const std::string pdf = Path("単価表.pdf");
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, pids::IDC_FUKUGOU); }));
  answers_.Next(PrintToPdf(pdf));
  ASSERT_TRUE(Menu(dov::ID_FILE_PRINT));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  const std::vector<std::string> pages = PrintedPages(pdf);
  ASSERT_EQ(pages.size(), MasterRowTables().size());
  for (size_t t = 0; t < pages.size(); ++t) {
    const PriceTable& e = MasterRowTables()[t];
    ExpectPrintedTable(pages[t], e);
    if (e.lines[0].first == e.title) {  // the row's own material line under its title
      const std::string page = Squeezed(pages[t]), title = Squeezed(e.title);
      EXPECT_NE(page.find(title, page.find(title) + 1), std::string::npos) << e.title << "\n" << pages[t];
    }
  }
}

// The unit-price sheet in all four forms, in both calculation modes: a material
// line shown for its price without a quantity shows no amount (its 単価2 is no
// amount), and in labour-cost mode the exports write the labour lines of a table
// whose 計 holds them. Every table's lines add up to its 計.
TEST_F(ExportFlowTest, EveryUnitPriceTableAddsUpToItsTotalInEveryFormAndMode) {
  // Trade 1 at 25,000: labour line 0.01 x 25,000 = 250.
  WriteBytes(dov::ToUtf8(dov::ProfilePath(dov::profile_files::kRoumu)),
             dov::LabourRecordFromLine(dov::FormatLabourLine(" 1", dov::Cp("電工"), "     25000", "     25000")));
  WriteBytes(Path("unit.DOV"), UnitPriceSheetEstimateFileBytes());
  ASSERT_TRUE(Open(Path("unit.DOV")));
  const PriceTable cable{"ケーブル配線", {{"ＶＶＦケーブル", 100}, {"労　　務　　費", 250}}, 350};
  // Line 1 has a price and no quantity: no amount. 120 against 計 120.
  const PriceTable light{"照明器具", {{"照明器具", 0}, {"取付金具", 120}}, 120};
  PriceTable lightNoTotal = light;  // in labour-cost mode, 材料を合計 alone: no 計
  lightNoTotal.withTotal = false;
  const struct {
    const char* mode;
    std::vector<PriceTable> exported, printed;
  } passes[] = {{"composite", {cable, light}, {cable, light}}, {"labour cost", {cable, lightNoTotal}, {cable, light}}};
  for (const auto& pass : passes) {
    SCOPED_TRACE(pass.mode);
    if (&pass != &passes[0]) {
      // 複合単価か労務費計上して積算を選択: labour costs, the rows kept as they are.
      answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
        Click(d, dov::option_ids::kComposite);
        Click(d, dov::option_ids::kKeepRows);
      }));
      answers_.Next(ClickMessage("OK", "実行すると元には戻りません。"));
      FocusGrid();
      ASSERT_TRUE(Menu(32805));
      EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
      answers_.ClearQueue();
    }
    const std::string tag = &pass == &passes[0] ? "1" : "2";
    const std::string workbook = folder_ + "/単価表" + tag + ".xlsx";
    Export(dov::ID_PRICE_TABLE_EXCEL_OUTPUT, xids::kPath, workbook);
    ExpectTables(BookTables(workbook), pass.exported, "the workbook");
    const std::string text = folder_ + "/単価表" + tag + ".TXT";
    Export(32848, pids::IDC_PATH, text);
    ExpectTables(TextTables(Text(text)), pass.exported, "the text export");

    const std::string pdf = Path("単価表" + tag + ".pdf");
    answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, pids::IDC_FUKUGOU); }));
    answers_.Next(PrintToPdf(pdf));
    FocusGrid();
    ASSERT_TRUE(Menu(dov::ID_FILE_PRINT));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    const std::vector<std::string> pages = PrintedPages(pdf);
    const std::vector<std::vector<PrintedLine>> amounts = PrintedAmounts(pdf);
    ASSERT_EQ(pages.size(), pass.printed.size());
    ASSERT_EQ(amounts.size(), pass.printed.size());
    for (size_t t = 0; t < pages.size(); ++t) {
      ExpectPrintedTable(pages[t], pass.printed[t]);
      ExpectPrintedAmounts(amounts[t], pass.printed[t]);
    }
  }
}

// 単価表EXCEL出力 proposes a workbook of its own beside the one EXCEL出力 has just
// written (the estimate's name and 単価表); a workbook already there is asked
// about: いいえ returns to the file choice, and the name typed there is written.
TEST_F(ExportFlowTest, DecliningToReplaceAWorkbookReturnsToTheFileChoice) {
  ASSERT_TRUE(Open(Path("export.DOV")));
  answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
  ASSERT_TRUE(Menu(dov::ID_EXCEL_OUTPUT));
  const std::string breakdownPath = Path("export.XLSX");
  const std::string breakdown = dovqttest::ReadFile(breakdownPath);
  ASSERT_FALSE(breakdown.empty());

  const std::string proposed = Path("export単価表.XLSX"), earlier = "an earlier workbook";
  WriteBytes(proposed, earlier);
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
  EXPECT_EQ(dovqttest::ReadFile(breakdownPath), breakdown);
  EXPECT_EQ(dovqttest::ReadFile(proposed), earlier);
  const dovtest::WorkbookFacts book = dovtest::ReadWorkbook(second);
  EXPECT_EQ(dovtest::Fact(book, "sheets"), "Sheet1|代価表");
  EXPECT_TRUE(HasText(book, "ベースライト"));
}

// The rows of a breakdown text file, each as "品名 規格" (its second and third columns).
std::vector<std::string> BreakdownTextRows(const std::string& utf8Text) {
  std::vector<std::string> rows;
  size_t at = 0;
  while (at < utf8Text.size()) {
    size_t end = utf8Text.find("\r\n", at);
    if (end == std::string::npos) end = utf8Text.size();
    const std::string line = utf8Text.substr(at, end - at);
    at = end + 2;
    std::vector<std::string> columns;
    for (size_t from = 0;;) {
      const size_t tab = line.find('\t', from);
      columns.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    rows.push_back(columns.size() > 2 ? columns[1] + " " + columns[2] : line);
  }
  return rows;
}

// The long estimate's rows as its breakdown text lists them: item 1, then item 2.
std::vector<std::string> LongEstimateRows() {
  std::vector<std::string> rows = LongItem1Texts();
  for (int r = 1; r <= 30; ++r) rows.push_back(LongRowText(2, r));
  rows.push_back("小計 ");
  return rows;
}

// Every export of the estimate asks before it replaces a file that is there:
// Enter (いいえ, the default) and いいえ keep the file's bytes and leave the dialog
// open with the name; はい writes the export over it.
TEST_F(ExportFlowTest, EveryExportAsksBeforeReplacingAFile) {
  WriteBytes(Path("長い.DOV"), LongEstimateFileBytes());
  ASSERT_TRUE(Open(Path("長い.DOV")));
  const std::string unrelated = "unrelated bytes\r\n";
  const struct {
    int command, pathBox;
    const char* name;
  } exports[] = {
      {32808, pids::IDC_PATH, "既存の内訳.TXT"},
      {32848, pids::IDC_PATH, "既存の単価表.TXT"},
      {dov::ID_EXCEL_OUTPUT, xids::kPath, "既存の内訳.xlsx"},
      {dov::ID_PRICE_TABLE_EXCEL_OUTPUT, xids::kPath, "既存の単価表.xlsx"},
  };
  for (const auto& e : exports) {
    SCOPED_TRACE(e.name);
    const std::string path = folder_ + "/" + e.name;
    WriteBytes(path, unrelated);
    bool closedOnYes = false;
    answers_.Next(InDialog(
        [&](dov::qt::TemplateDialog& d) {
          TypeInto(d, e.pathBox, QString::fromStdString(path));
          for (ModalHandler no : {EnterInMessage("置き換えますか"), ClickMessage("いいえ", "置き換えますか")}) {
            ClickAnswering(d, dov::IDOK, {no});
            ASSERT_TRUE(d.isVisible()) << "いいえ ended the export";
            EXPECT_EQ(TextOf(d, e.pathBox), path);
            EXPECT_EQ(dovqttest::ReadFile(path), unrelated);
          }
          ClickAnswering(d, dov::IDOK,
                         {ClickMessage("はい", QString::fromUtf8("'") + QString::fromStdString(e.name) +
                                                   QString::fromUtf8("' という名前のファイルが既にあります。置き換えますか?"))});
          closedOnYes = !d.isVisible();
        },
        false));
    ASSERT_TRUE(Menu(e.command));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_TRUE(closedOnYes);
    EXPECT_NE(dovqttest::ReadFile(path), unrelated);
  }
  // What はい wrote, read back.
  EXPECT_EQ(BreakdownTextRows(Text(folder_ + "/既存の内訳.TXT")), LongEstimateRows());
  EXPECT_EQ(Text(folder_ + "/既存の単価表.TXT").rfind("\t　　品　　　　　　　　　名\t", 0), 0u) << "the title line";
  const dovtest::WorkbookFacts book = dovtest::ReadWorkbook(folder_ + "/既存の内訳.xlsx");
  for (int r : {1, 17, 40}) EXPECT_TRUE(HasText(book, LongRowName(1, r).c_str())) << r;
  EXPECT_TRUE(HasText(book, LongRowName(2, 30).c_str()));
  EXPECT_FALSE(dovtest::ReadWorkbook(folder_ + "/既存の単価表.xlsx").empty());
}

// No export writes over a file a window of the program has open: another
// estimate, the estimate it comes from, the master, the totals. Each is refused
// with the message, its bytes stay, and the dialog is left with the name.
TEST_F(ExportFlowTest, NoExportWritesOverAFileTheProgramHasOpen) {
  const std::string other = Path("別の見積.DOV"), estimate = Path("export.DOV"), master = Path("ﾏｽﾀｰ.mst");
  WriteBytes(other, LongEstimateFileBytes());
  ASSERT_TRUE(Open(other));
  ASSERT_TRUE(Open(master));
  ASSERT_TRUE(Open(estimate));
  ASSERT_TRUE(BuildTotals(estimate));
  const std::string totals = Path("集計.TTL");
  ASSERT_TRUE(SaveAs(totals));
  const std::map<std::string, std::string> bytes = {{other, dovqttest::ReadFile(other)},
                                                    {estimate, dovqttest::ReadFile(estimate)},
                                                    {master, dovqttest::ReadFile(master)},
                                                    {totals, dovqttest::ReadFile(totals)}};
  ASSERT_FALSE(bytes.at(totals).empty());
  const struct Case {
    int command, pathBox;
    std::string path;
    const char* kind;
  } fromTotals[] = {
      {32808, dov::CTtextDialog::IDC_NAME, estimate, "内訳書"},
      {32808, dov::CTtextDialog::IDC_NAME, other, "内訳書"},
      {32808, dov::CTtextDialog::IDC_NAME, master, "マスター"},
      {dov::ID_EXCEL_OUTPUT, xids::kPath, master, "マスター"},
  }, fromEstimate[] = {
      {32808, pids::IDC_PATH, other, "内訳書"},
      {32808, pids::IDC_PATH, master, "マスター"},
      {32808, pids::IDC_PATH, totals, "集計"},
      {32848, pids::IDC_PATH, other, "内訳書"},
      {dov::ID_EXCEL_OUTPUT, xids::kPath, master, "マスター"},
      {dov::ID_PRICE_TABLE_EXCEL_OUTPUT, xids::kPath, totals, "集計"},
  };
  auto refused = [&](const Case& c) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.command));
    const QString message = QString::fromUtf8("出力ファイル名が") + QString::fromUtf8(c.kind) +
                            QString::fromUtf8("のファイルと同じです。別のファイル名を指定してください。\n") +
                            QString::fromStdString(c.path);
    answers_.Next(InDialog(
        [&](dov::qt::TemplateDialog& d) {
          TypeInto(d, c.pathBox, QString::fromStdString(c.path));
          ClickAnswering(d, dov::IDOK, {ClickMessage("OK", message)});
          ASSERT_TRUE(d.isVisible()) << "the refusal ended the export";
          EXPECT_EQ(TextOf(d, c.pathBox), c.path);
          Click(d, dov::IDCANCEL);
        },
        false));
    ASSERT_TRUE(Menu(c.command));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
  };
  for (const Case& c : fromTotals) refused(c);
  ASSERT_TRUE(Open(estimate));  // its window made active again
  ASSERT_EQ(ActiveDocument()->GetPathName(), dov::PathFromNative(estimate));
  for (const Case& c : fromEstimate) refused(c);
  for (const auto& [path, before] : bytes) EXPECT_EQ(dovqttest::ReadFile(path), before) << path;
}

// A file that cannot be written is named with the reason, and the export's dialog
// stays with the name typed: a corrected name and OK write the export.
TEST_F(ExportFlowTest, AFailedExportLeavesItsDialogForAnotherName) {
  WriteBytes(Path("長い.DOV"), LongEstimateFileBytes());
  ASSERT_TRUE(Open(Path("長い.DOV")));
  auto failThenWrite = [&](int command, int pathBox, const std::string& full, const std::string& corrected) {
    SCOPED_TRACE(full);
    const QString message = QString::fromUtf8("ファイルが作成できません。\n") + QString::fromStdString(full) +
                            QString::fromUtf8(" : ディスクの空き領域が足りません。");
    answers_.Next(InDialog(
        [&](dov::qt::TemplateDialog& d) {
          TypeInto(d, pathBox, QString::fromStdString(full));
          dov::SetWriteFailureAfter(0);
          ClickAnswering(d, dov::IDOK, {ClickMessage("OK", message)});
          dov::SetWriteFailureAfter(-1);
          ASSERT_TRUE(d.isVisible()) << "the failure ended the export";
          EXPECT_EQ(TextOf(d, pathBox), full);
          TypeInto(d, pathBox, QString::fromStdString(corrected));
          Click(d, dov::IDOK);
        },
        false));
    ASSERT_TRUE(Menu(command));
    dov::SetWriteFailureAfter(-1);
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(full)));
  };
  failThenWrite(32808, pids::IDC_PATH, folder_ + "/満杯.TXT", folder_ + "/内訳.TXT");
  EXPECT_EQ(BreakdownTextRows(Text(folder_ + "/内訳.TXT")), LongEstimateRows());
  ExpectFreshGrid("the breakdown text");

  failThenWrite(dov::ID_EXCEL_OUTPUT, xids::kPath, folder_ + "/満杯.xlsx", folder_ + "/内訳.xlsx");
  const dovtest::WorkbookFacts book = dovtest::ReadWorkbook(folder_ + "/内訳.xlsx");
  for (int r : {1, 40}) EXPECT_TRUE(HasText(book, LongRowName(1, r).c_str())) << r;

  ASSERT_TRUE(BuildTotals(Path("長い.DOV")));
  failThenWrite(32808, dov::CTtextDialog::IDC_NAME, folder_ + "/満杯の集計.TXT", folder_ + "/集計.TXT");
  const std::string totals = Text(folder_ + "/集計.TXT");
  for (int r : {1, 20, 40}) EXPECT_NE(totals.find(LongRowName(1, r)), std::string::npos) << r << "\n" << totals;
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
