// The totals window as a user meets it: totals built from estimate files by
// 積算ﾌｧｲﾙを変換, also from files that are not what they claim to be.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "calc/detail_dialog.h"
#include "e2e_support.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "output/excel/excel_dialogs.h"
#include "output/excel/xlsx_reader.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "totals/total_dialogs.h"
#include "totals/total_doc.h"
#include "totals/total_view.h"

namespace e2e {
namespace {

std::string TrimmedUtf8(std::string_view v);

// A totals row as "品名|規格|数量|単価|金額".
std::string TotalRowText(const std::string& row) {
  std::string t = TrimmedUtf8(dov::RowRecord::Get(row, 5));
  for (int f : {6, 9, 13, 17}) t += "|" + TrimmedUtf8(dov::RowRecord::Get(row, f));
  return t;
}

// Each category of want holds its rows as d holds them; d's category and row stay.
void ExpectCategories(dov::CTotalDoc& d, const std::map<int, std::vector<std::string>>& want, const std::string& when) {
  d.StoreCategoryRows();
  const int kept = d.currentCategory, keptRow = d.currentRow;
  for (const auto& [c, texts] : want) {
    d.currentCategory = c;
    d.LoadCategoryRows();
    std::vector<std::string> got;
    for (int r = 1; r <= d.rowsInCategory; ++r) got.push_back(TotalRowText(d.Row(r)));
    EXPECT_EQ(got, texts) << when << ", category " << c;
  }
  d.currentCategory = kept;
  d.LoadCategoryRows();
  d.currentRow = keptRow;
}

class TotalsFlowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  }
  // The print (category 1 on page 1, each category on a page of its own after
  // it), the text and the workbook of the active totals hold each category's
  // amounts (blank: none), row by row.
  void ExpectOutputs(const std::map<int, std::vector<std::string>>& amounts);
  // 名前を付けて保存 of the active totals as file: each category of want holds its
  // rows in the file (its bytes given in saved), and the file is settled.
  void ExpectSavedAs(const std::string& file, const std::map<int, std::vector<std::string>>& want,
                     std::string& saved) {
    ASSERT_TRUE(SaveAs(file));
    saved = dovqttest::ReadFile(file);
    for (const auto& [c, texts] : want)
      for (size_t r = 0; r < texts.size(); ++r)
        EXPECT_EQ(TotalRowText(SavedRow(saved, dov::Format("%04d%04d", c, static_cast<int>(r) + 1))), texts[r])
            << "saved, category " << c << " row " << r + 1;
    ExpectSettledTotals(file);
  }
};

TEST_F(TotalsFlowTest, ADamagedEstimateFileIsRefusedByNameAndTheTotalsStayAsTheyWere) {
  const std::string good = EstimateFileBytes();
  WriteBytes(Path("見積.DOV"), good);
  WriteBytes(Path("途中まで.DOV"), good.substr(0, good.size() / 3));
  WriteBytes(Path("別物.DOV"), std::string("\xFF\xFF\xFF\x7F", 4) + std::string(200, 'x'));
  ASSERT_TRUE(BuildTotals(Path("見積.DOV")));
  auto* doc = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  const int lines = doc->lineCount;
  ASSERT_GT(lines, 0);

  const struct {
    const char* file;
    std::string message;
  } cases[] = {
      {"途中まで.DOV", "途中まで.DOV の末尾以降にアクセスしようとしました。"},
      {"別物.DOV", "予期しないファイル形式です。\n" + Path("別物.DOV") + " : 記録の数が正しくありません。"},
  };
  for (const auto& c : cases) {
    answers_.ClearSeen();
    answers_.Next(ClickMessage("OK", "複合計算モード"));
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
      TypeInto(d, dov::CSyuukeiDialog::IDC_PATH, QString::fromStdString(Path(c.file)));
    }));
    answers_.Next(ClickMessage("OK", QString::fromStdString(c.message)));
    ASSERT_TRUE(Menu(32815));
    EXPECT_EQ(answers_.Pending(), 0u) << c.file << ": " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_EQ(doc->lineCount, lines) << c.file;
  }
}

// 集計表テキストファイル出力 named like the estimate still open beside the totals:
// refused as the estimate's own text export refuses it; the estimate file is kept.
TEST_F(TotalsFlowTest, TheTotalsTextIsNotWrittenOverAnOpenEstimate) {
  WriteBytes(Path("見積.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("見積.DOV")));
  const std::string estimate = dovqttest::ReadFile(Path("見積.DOV"));
  ASSERT_TRUE(BuildTotals(Path("見積.DOV")));

  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    TypeInto(d, dov::CTtextDialog::IDC_NAME, QString::fromStdString(Path("見積.DOV")));
  }));
  answers_.Next(ClickMessage("OK", "出力ファイル名が内訳書のファイルと同じです。"));
  ASSERT_TRUE(Menu(32808));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(dovqttest::ReadFile(Path("見積.DOV")), estimate);
}


// A row of the totals as the test expects it: its category's rows in order.
struct Line {
  std::string name, spec;  // UTF-8
  long long qty, price;
  long long Amount() const { return qty * price; }
};

std::string Grouped(long long v) {
  std::string digits = std::to_string(v), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string TrimmedUtf8(std::string_view v) {
  const size_t b = v.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return dov::ToUtf8(v.substr(b, v.find_last_not_of(' ') - b + 1));
}

std::string MasterHeading(int category, const char* name) {
  std::string r = dov::RowRecord::Blank();
  dov::RowRecord::SetItemNo(r, category);
  dov::RowRecord::SetRowNo(r, 1);
  dov::RowRecord::SetText(r, 5, dov::Cp(name));
  return r;
}

std::string EstimateRow(int item, int row, const Line& l, int cls) {
  std::string r = dov::RowRecord::Blank();
  dov::RowRecord::SetItemNo(r, item);
  dov::RowRecord::SetRowNo(r, row);
  dov::RowRecord::SetText(r, 5, dov::Cp(l.name));
  dov::RowRecord::SetText(r, 6, dov::Cp(l.spec));
  dov::RowRecord::SetRight(r, 9, std::to_string(l.qty));
  dov::RowRecord::SetText(r, 11, dov::Cp("m"));
  dov::RowRecord::SetRight(r, 13, std::to_string(l.price));
  if (cls) dov::RowRecord::SetRaw(r, 33, dov::Format("%04d", cls));
  return r;
}

void TotalsFlowTest::ExpectOutputs(const std::map<int, std::vector<std::string>>& amounts) {
  const std::string pdf = Path("集計.pdf");
  answers_.Next(PrintToPdf(pdf));
  FocusGrid();
  Key(Qt::Key_P, Qt::ControlModifier);
  ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  std::vector<std::string> pages;
  {
    const std::string text = PdfText(pdf);
    size_t at = 0;
    for (size_t ff; (ff = text.find('\f', at)) != std::string::npos; at = ff + 1) pages.push_back(text.substr(at, ff - at));
  }
  ASSERT_EQ(pages.size(), amounts.size());
  for (const auto& [c, column] : amounts)
    for (const std::string& a : column) {
      if (!a.empty()) {
        EXPECT_NE(pages[static_cast<size_t>(c) - 1].find(Grouped(std::stoll(a))), std::string::npos)
            << a << " on page " << c << ":\n" << pages[static_cast<size_t>(c) - 1];
      }
    }

  // The text: each row as two lines, its amount in column 6 of the first.
  const std::string txt = Path("集計.TXT");
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    TypeInto(d, dov::CTtextDialog::IDC_NAME, QString::fromStdString(txt));
  }));
  ASSERT_TRUE(Menu(32808));
  ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  {
    const std::string text = dov::ToUtf8(dovqttest::ReadFile(txt));
    std::vector<std::string> written;
    size_t at = 0;
    for (int n = 0; at < text.size(); ++n) {
      const size_t end = text.find("\r\n", at);
      const std::string l = text.substr(at, end - at);
      at = end + 2;
      if (n % 2) continue;
      std::vector<std::string> columns;
      for (size_t b = 0, t; (t = l.find('\t', b)) != std::string::npos; b = t + 1) columns.push_back(l.substr(b, t - b));
      ASSERT_EQ(columns.size(), 7u) << l;
      written.push_back(TrimmedUtf8(dov::FromUtf8(columns[5])));
    }
    std::vector<std::string> wanted;
    for (const auto& [c, column] : amounts) wanted.insert(wanted.end(), column.begin(), column.end());
    EXPECT_EQ(written, wanted);
  }

  // The workbook: category c from sheet row 3 + 74 (c - 1), a line in two rows,
  // its amount in column F of the upper one.
  const std::string book = Path("集計.xlsx");
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    TypeInto(d, dov::excel_ids::kPath, QString::fromStdString(book));
  }));
  ASSERT_TRUE(Menu(dov::ID_EXCEL_OUTPUT));
  ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  const dovtest::WorkbookFacts facts = dovtest::ReadWorkbook(book);
  for (const auto& [c, column] : amounts)
    for (size_t r = 0; r < column.size(); ++r) {
      const std::string cell = dov::Format("内訳書!F%d", 3 + 74 * (c - 1) + 2 * static_cast<int>(r));
      EXPECT_EQ(dovtest::Fact(facts, cell), "n:" + (column[r].empty() ? std::string("0") : column[r]) + ".0") << cell;
    }
}

// Totals built from an estimate of five categories (classes 30, 40 and 50 with a
// heading in the master, 60 without one, and rows without a class), in two
// windows of the totals: a quantity typed in category 2, 詳細表示 changing a 単価1
// in category 3, 行削除 (F4) in category 4. Every figure follows at once: the
// rows, each category's 小計, category 1's summary rows and 計, in both windows,
// in the saved file, after a reopen, in the printed pages, the text and the
// workbook, all against the sums of the test's own rows; and the file is settled.
TEST_F(TotalsFlowTest, EveryEditAddsUpEverywhereTheTotalsGo) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFile({MasterHeading(40, "照明器具"), MasterHeading(30, "電線類"),
                                            MasterHeading(50, "配管類")}));
  // The categories as they will be: heading, rows, 小計 (0: the rows without a class).
  const int classes[] = {30, 40, 50, 60, 0};
  std::map<int, std::vector<Line>> expected = {
      {30, {{"ＩＶ線", "2.0", 100, 60}, {"ＶＶＦケーブル", "2.0-3C", 30, 75}}},
      {40, {{"ダウンライト", "φ100", 30, 185}, {"ベースライト", "LED 40形", 12, 18500}}},
      {50, {{"ＰＦ管", "16", 80, 150}, {"ＰＦ管", "22", 40, 190}, {"アウトレットボックス", "中浅型", 25, 240}}},
      {60, {{"接地線", "IV 5.5sq", 20, 95}}},
      {0, {{"接地工事", "", 1, 32000}}},
  };
  // The estimate: its items interleave the classes; the cable comes in two rows
  // that the conversion merges (20 + 10 m).
  std::vector<std::string> rows;
  auto line = [&](int cls, size_t k) { return expected[cls][k]; };
  Line cable = line(30, 1);
  cable.qty = 20;
  rows.push_back(EstimateRow(1, 1, line(40, 0), 40));
  rows.push_back(EstimateRow(2, 1, line(30, 0), 30));
  rows.push_back(EstimateRow(1, 2, cable, 30));
  rows.push_back(EstimateRow(2, 2, line(50, 0), 50));
  rows.push_back(EstimateRow(1, 3, line(0, 0), 0));
  rows.push_back(EstimateRow(2, 3, line(50, 1), 50));
  rows.push_back(EstimateRow(1, 4, line(60, 0), 60));
  rows.push_back(EstimateRow(2, 4, line(40, 1), 40));
  cable.qty = 10;
  rows.push_back(EstimateRow(2, 5, cable, 30));
  rows.push_back(EstimateRow(2, 6, line(50, 2), 50));
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (int i = 0; i < 18; ++i) w.WriteString("");
  for (const std::string& r : rows) w.WriteString(r);
  WriteBytes(Path("見積.DOV"), w.Take());

  ASSERT_TRUE(BuildTotals(Path("見積.DOV")));
  auto* doc = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->categoryCount, 6);
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  ASSERT_EQ(Subs().size(), 2);
  QMdiSubWindow* w1 = Subs()[0];
  QMdiSubWindow* w2 = Subs()[1];

  // 項目移動 (F1) to category c in window sub.
  auto showCategory = [&](QMdiSubWindow* sub, int c) {
    ClickIn(sub, 5, 1);
    answers_.Next(InDialog([c](dov::qt::TemplateDialog& d) {
      TypeInto(d, dov::CSyuMoveDialog::IDC_NUMBER, QString::number(c));
    }));
    Key(Qt::Key_F1);
    ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    ASSERT_EQ(doc->currentCategory, c);
  };

  // A quantity typed in category 2: ＩＶ線 100 -> 200.
  showCategory(w1, 2);
  ClickIn(w1, 9, 2);
  Type("200\n");
  expected[30][0].qty = 200;
  // 詳細表示 on ダウンライト in category 3 (the other window): 単価1 185 -> 200.
  showCategory(w2, 3);
  ClickIn(w2, 5, 2);
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    TypeInto(d, dov::detail_ids::kMatPrice1[0], "200");
  }));
  ASSERT_TRUE(Menu(32813));
  ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  expected[40][0].price = 200;
  // 行削除 (F4) of ＰＦ管 22 in category 4.
  showCategory(w1, 4);
  ClickIn(w1, 5, 3);
  Key(Qt::Key_F4);
  expected[50].erase(expected[50].begin() + 1);

  // The test's own sums: each category's 小計 and the grand total.
  std::map<int, long long> subtotal;
  long long grand = 0;
  for (int cls : classes) {
    for (const Line& l : expected[cls]) subtotal[cls] += l.Amount();
    grand += subtotal[cls];
  }
  ASSERT_EQ(grand, 12000 + 2250 + 6000 + 222000 + 12000 + 6000 + 1900 + 32000);

  const char* headings[] = {"電線類", "照明器具", "配管類", "", "分類Ｎoなし"};
  const char* summaries[] = {"電線類", "照明器具", "配管類", "", "分類ＮＯなし"};
  std::map<int, std::vector<std::string>> want;  // category -> rows
  want[1].push_back("分類集計||||");
  for (int k = 0; k < 5; ++k) {
    const int cls = classes[k], c = k + 2;
    want[c].push_back(std::string(headings[k]) + "||||");
    for (const Line& l : expected[cls])
      want[c].push_back(l.name + "|" + l.spec + "|" + std::to_string(l.qty) + "|" + std::to_string(l.price) + "|" +
                        std::to_string(l.Amount()));
    want[c].push_back("　小計||||" + std::to_string(subtotal[cls]));
    want[1].push_back(std::string(summaries[k]) + "||1|" + std::to_string(subtotal[cls]) + "|" +
                      std::to_string(subtotal[cls]));
  }
  want[1].push_back("　計||||" + std::to_string(grand));
  auto expectDocument = [&](dov::CTotalDoc& d, const char* when) { ExpectCategories(d, want, when); };
  expectDocument(*doc, "after the edits");
  // Both windows show what a fresh drawing of them shows.
  ExpectFreshGrid("the edits, window 1", GridWidget(w1));
  ExpectFreshGrid("the edits, window 2", GridWidget(w2));

  // Window 2 closed as a user closes it; the totals saved from window 1.
  ClickCloseButton(w2);
  ASSERT_EQ(Subs().size(), 1);
  const std::string file = Path("集計.TTL");
  std::string saved;
  ASSERT_NO_FATAL_FAILURE(ExpectSavedAs(file, want, saved));

  std::map<int, std::vector<std::string>> amounts;
  for (const auto& [c, texts] : want)
    for (const std::string& t : texts) amounts[c].push_back(t.substr(t.find_last_of('|') + 1));
  ExpectOutputs(amounts);

  // The outputs changed nothing: the document is as saved.
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->FileBytes(), saved);

  // Closed and opened again: the grid shows category 1 as saved.
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_TRUE(Open(file));
  auto* reopened = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->currentCategory, 1);
  expectDocument(*reopened, "reopened");
  ExpectFreshGrid("the reopen");
}

// 積算ﾌｧｲﾙを変換 of an estimate whose equal rows in three items carry quantities
// with decimals (0.333 three times, 0.0001 twice, 12 + 0.75, 1.5 + 0.25), in two
// windows of the totals: each merged quantity is written as typing writes it
// (0.999, 0.0002, 12.75, 1.75) and its amount is the sum of the estimate rows'
// amounts, so 計 is the estimate's own total; the saved file holds those rows and
// is settled, and the reopen shows the same. Then an estimate whose equal rows in
// two items sum to nine digits (99,999,999 twice): the conversion names both rows
// and converts nothing, the totals as they were.
TEST_F(TotalsFlowTest, MergedQuantitiesKeepTheirDecimalsAndASumTooWideIsSaid) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFile({MasterHeading(30, "電線類"), MasterHeading(50, "配管類")}));
  struct Row {
    int item, row, cls;
    const char* name;
    const char* spec;
    const char* qty;
    long long price;
    long long amount;  // the estimate's own
  };
  const Row estimate[] = {
      {1, 1, 30, "ＩＶ線", "2.0", "0.333", 1000, 333},     {1, 2, 50, "ＰＦ管", "16", "0.0001", 1000000, 100},
      {1, 3, 0, "接地工事", "", "1.5", 2000, 3000},        {1, 4, 30, "ＶＶＦ", "2.0-3C", "12", 80, 960},
      {2, 1, 30, "ＩＶ線", "2.0", "0.333", 1000, 333},     {2, 2, 50, "ＰＦ管", "16", "0.0001", 1000000, 100},
      {2, 3, 50, "ボックス", "中", "3", 240, 720},         {2, 4, 30, "ＶＶＦ", "2.0-3C", "0.75", 80, 60},
      {3, 1, 30, "ＩＶ線", "2.0", "0.333", 1000, 333},     {3, 2, 0, "接地工事", "", "0.25", 2000, 500},
  };
  auto estimateFile = [](const std::vector<std::string>& rows) {
    dov::ArchiveWriter w;
    w.WriteInt32(static_cast<int32_t>(rows.size()));
    for (int i = 0; i < 18; ++i) w.WriteString("");
    for (const std::string& r : rows) w.WriteString(r);
    return w.Take();
  };
  std::vector<std::string> rows;
  long long total = 0;
  for (const Row& e : estimate) {
    rows.push_back(EstimateRow(e.item, e.row, {e.name, e.spec, 1, e.price}, e.cls));
    dov::RowRecord::SetRight(rows.back(), 9, e.qty);
    dov::RowRecord::SetRight(rows.back(), 17, std::to_string(e.amount));
    total += e.amount;
  }
  ASSERT_EQ(total, 6439);
  WriteBytes(Path("見積.DOV"), estimateFile(rows));

  // "品名|規格|数量|単価|金額" of each category, as the test expects them.
  const std::map<int, std::vector<std::string>> want = {
      {1,
       {"分類集計||||", "電線類||1|2019|2019", "配管類||1|920|920", "分類ＮＯなし||1|3500|3500",
        "　計||||" + std::to_string(total)}},
      {2, {"電線類||||", "ＩＶ線|2.0|0.999|1000|999", "ＶＶＦ|2.0-3C|12.75|80|1020", "　小計||||2019"}},
      {3, {"配管類||||", "ＰＦ管|16|0.0002|1000000|200", "ボックス|中|3|240|720", "　小計||||920"}},
      {4, {"分類Ｎoなし||||", "接地工事||1.75|2000|3500", "　小計||||3500"}},
  };
  auto expectDocument = [&](dov::CTotalDoc& d, const std::string& when) {
    ASSERT_EQ(d.categoryCount, static_cast<int>(want.size())) << when;
    ExpectCategories(d, want, when);
  };

  ASSERT_TRUE(BuildTotals(Path("見積.DOV")));
  auto* doc = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_EQ(Subs().size(), 2);
  expectDocument(*doc, "the conversion");
  ExpectFreshGrid("the conversion, window 1", GridWidget(Subs()[0]));
  ExpectFreshGrid("the conversion, window 2", GridWidget(Subs()[1]));

  const std::string file = Path("集計.TTL");
  std::string saved;
  ASSERT_NO_FATAL_FAILURE(ExpectSavedAs(file, want, saved));

  // Equal rows in two items whose quantities sum to nine digits.
  std::vector<std::string> wide = {
      EstimateRow(1, 1, {"ＩＶ線", "2.0", 99999999, 1}, 30), EstimateRow(1, 2, {"ボックス", "中", 2, 240}, 50),
      EstimateRow(2, 1, {"ボックス", "中", 1, 240}, 50),     EstimateRow(2, 2, {"接地工事", "", 1, 2000}, 0),
      EstimateRow(2, 3, {"ＩＶ線", "2.0", 99999999, 1}, 30),
  };
  WriteBytes(Path("大数量.DOV"), estimateFile(wide));
  answers_.ClearSeen();
  answers_.Next(ClickMessage("OK", "複合計算モード"));
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    TypeInto(d, dov::CSyuukeiDialog::IDC_PATH, QString::fromStdString(Path("大数量.DOV")));
  }));
  answers_.Next(ClickMessage("OK", "項目 1 の 1 行目、項目 2 の 3 行目の変換結果が桁数を超えるので変換しません。"));
  ASSERT_TRUE(Menu(32815));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  EXPECT_EQ(doc->FileBytes(), saved);
  EXPECT_FALSE(doc->IsModified());
  expectDocument(*doc, "the refused conversion");

  // Closed and opened again: the same rows.
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_TRUE(Open(file));
  auto* reopened = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
  ASSERT_NE(reopened, nullptr);
  expectDocument(*reopened, "the reopen");
  EXPECT_FALSE(reopened->IsModified());
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A totals document as the test expects it: each category's rows in order.
// A row is the user's own (quantity x price), its category's 小計 (the sum of
// the others) or, in category 1, the summary row of the category of an identity
// (its quantity x that category's sum; nothing once it is gone), on each of its
// two lines.
struct ModelRow {
  enum Kind { kOwn, kSubtotal, kSummary };
  std::string name;  // UTF-8
  long long qty = 0, price = 0;
  Kind kind = kOwn;
  int identity = 0;
  std::string spec = {};
  std::string master = {};  // 分類ＮＯ and ＮＯ as numbers, "30|1"; empty: none
  bool shiki = false;       // unit 式
  long long lowerQty = 0, lowerPrice = 0;  // the lower line
};
// The user prices the upper line of a row: a row of a role becomes the user's,
// and carries nothing of its role on the lower line.
void PricedByUser(ModelRow& row, long long price) {
  row.price = price;
  if (price == 0 || row.kind == ModelRow::kOwn) return;
  row.kind = ModelRow::kOwn;
  row.identity = 0;
  row.lowerPrice = 0;
}
struct ModelCategory {
  int identity = 0;  // 0: none yet
  std::vector<ModelRow> rows;
};
using Model = std::vector<ModelCategory>;  // [0]: category 1

long long SumOf(const Model& m, size_t c, bool lower = false);
// The unit price a row of category c holds on its upper (lower) line: the user's
// own, a summary row's the sums of the category it carries (none when it carries
// none: a category is counted once), a subtotal none.
long long PriceOf(const Model& m, size_t c, size_t r, bool lower = false) {
  const ModelRow& row = m[c].rows[r];
  switch (row.kind) {
    case ModelRow::kOwn: return lower ? row.lowerPrice : row.price;
    case ModelRow::kSubtotal: return 0;
    case ModelRow::kSummary:
      for (size_t k = 0; k < r; ++k)
        if (m[c].rows[k].kind == ModelRow::kSummary && m[c].rows[k].identity == row.identity) return 0;
      for (size_t k = 1; k < m.size(); ++k)
        if (m[k].identity == row.identity) return SumOf(m, k, lower);
      return 0;
  }
  return 0;
}
long long AmountOf(const Model& m, size_t c, size_t r, bool lower = false) {
  const ModelRow& row = m[c].rows[r];
  if (row.kind == ModelRow::kSubtotal) return SumOf(m, c, lower);
  return (lower ? row.lowerQty : row.qty) * PriceOf(m, c, r, lower);
}
long long SumOf(const Model& m, size_t c, bool lower) {
  long long sum = 0;
  for (size_t r = 0; r < m[c].rows.size(); ++r)
    if (m[c].rows[r].kind != ModelRow::kSubtotal) sum += AmountOf(m, c, r, lower);
  return sum;
}
// Category c + 1's rows as "品名|金額" (of the lower line when `lower`).
std::vector<std::string> Expected(const Model& m, size_t c, bool lower = false) {
  std::vector<std::string> out;
  for (size_t r = 0; r < m[c].rows.size(); ++r) {
    const long long a = AmountOf(m, c, r, lower);
    out.push_back(m[c].rows[r].name + "|" + (a ? std::to_string(a) : std::string()));
  }
  return out;
}
std::string NameAmount(const std::string& row, bool lower = false) {
  return TrimmedUtf8(dov::RowRecord::Get(row, 5)) + "|" + TrimmedUtf8(dov::RowRecord::Get(row, lower ? 18 : 17));
}

// What a row of category 1 reads that the user types (its amounts left out).
std::string BodyOf(const Model& m, size_t r) {
  const ModelRow& row = m[0].rows[r];
  return row.name + "|" + row.spec + "|" + std::to_string(row.qty) + "|" + std::to_string(PriceOf(m, 0, r)) + "|" +
         std::to_string(row.lowerQty) + "|" + std::to_string(PriceOf(m, 0, r, true)) + "|" + row.master + "|" +
         (row.shiki ? "式" : "");
}
using Bodies = std::multiset<std::string>;
Bodies BodiesOf(const Model& m) {
  Bodies b;
  for (size_t r = 0; r < m[0].rows.size(); ++r) b.insert(BodyOf(m, r));
  return b;
}

// The row being typed: the program ties it only once the caret leaves it (its
// category and row, 0-based).
using HeldRow = std::optional<std::pair<size_t, size_t>>;

// What ties the model's categories, as the user is told: a category without a
// 小計 takes its last row named 小計 or 計 (after blanks) that holds no price of
// its own; a category with a 小計 but neither an identity nor a summary row in
// category 1 takes the first row of category 1 below its heading that names it as
// the conversion named it (the master key of its first row, else that row's 品名
// and 規格; a row with neither only of unit 式) or by its heading's 品名 and 規格,
// and holds no price of its own, a blank quantity becoming one, and gets a new
// identity; a category with an identity but no summary row (its summary row
// deleted) takes such a row only when the user typed it since the last tie (what
// it reads is in no row of `before`). The row being typed (`held`) is none of
// these until it is left, and a category whose heading is being typed waits.
void Tie(Model& m, int& lastIdentity, const Bodies& before, const HeldRow& held) {
  auto isHeld = [&](size_t c, size_t r) { return held && held->first == c && held->second == r; };
  std::vector<bool> typed(m[0].rows.size(), false);
  {
    Bodies left = before;
    for (size_t r = 0; r < m[0].rows.size(); ++r) {
      const auto it = left.find(BodyOf(m, r));
      if (it == left.end()) {
        typed[r] = true;
      } else {
        left.erase(it);
      }
    }
  }
  for (size_t c = 0; c < m.size(); ++c) {
    auto& rows = m[c].rows;
    if (std::any_of(rows.begin(), rows.end(), [](const ModelRow& r) { return r.kind == ModelRow::kSubtotal; }))
      continue;
    for (size_t r = rows.size(); r-- > 0;) {
      std::string name = rows[r].name;
      while (name.starts_with(" ") || name.starts_with("　")) name.erase(0, name.starts_with(" ") ? 1 : 3);
      if ((name == "小計" || name == "計") && PriceOf(m, c, r) == 0 && PriceOf(m, c, r, true) == 0) {
        if (!isHeld(c, r)) rows[r].kind = ModelRow::kSubtotal;
        break;
      }
    }
  }
  auto summaryKey = [](const ModelRow& r) -> std::string {
    if (!r.master.empty()) return "K" + r.master;
    if (r.name.empty() && r.spec.empty() && !r.shiki) return "";
    return r.name + "\t" + r.spec;
  };
  for (size_t c = 1; c < m.size(); ++c) {
    ModelCategory& cat = m[c];
    const auto& rows0 = m[0].rows;
    const bool summarized = cat.identity && std::any_of(rows0.begin(), rows0.end(), [&](const ModelRow& r) {
                              return r.kind == ModelRow::kSummary && r.identity == cat.identity;
                            });
    const bool subtotal = std::any_of(cat.rows.begin(), cat.rows.end(),
                                      [](const ModelRow& r) { return r.kind == ModelRow::kSubtotal; });
    if (summarized || (!cat.identity && !subtotal) || cat.rows.empty() || isHeld(c, 0)) continue;
    const ModelRow& heading = cat.rows[0];
    const std::string name = (heading.name == "分類Ｎoなし" ? std::string("分類ＮＯなし") : heading.name) + "\t" + heading.spec;
    const std::string key = heading.master.empty() ? name : "K" + heading.master;
    const std::string nameKey = heading.master.empty() || heading.name.empty() ? key : name;
    for (size_t k = 1; k < m[0].rows.size(); ++k) {
      ModelRow& r = m[0].rows[k];
      const std::string rowKey = summaryKey(r);
      if (r.kind != ModelRow::kOwn || rowKey.empty() || (rowKey != key && rowKey != nameKey) || r.price != 0 ||
          r.lowerPrice != 0 || isHeld(0, k) || (cat.identity && !typed[k]))
        continue;
      if (!cat.identity) cat.identity = ++lastIdentity;
      r.kind = ModelRow::kSummary;
      r.identity = cat.identity;
      if (r.qty == 0) r.qty = 1;
      if (r.lowerQty == 0) r.lowerQty = 1;
      break;
    }
  }
}

// Totals built from an estimate of six classes: 30 and 50 with a master heading,
// 60 and 70 without one, rows without a class, in two windows side by side; or
// the same saved as a file without marks.
class TotalsTiesFlowTest : public TotalsFlowTest {
 protected:
  void Build(bool withoutMarks = false) {
    WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFile({MasterHeading(30, "電線類"), MasterHeading(50, "配管類")}));
    const std::pair<int, Line> lines[] = {
        {30, {"ＩＶ線", "2.0", 100, 60}},         {60, {"接地線", "5.5", 20, 95}},
        {50, {"ＰＦ管", "16", 80, 150}},          {0, {"接地工事", "", 1, 32000}},
        {70, {"ボックス", "中", 25, 240}},        {30, {"ＶＶＦ", "2.0-3C", 30, 75}},
        {70, {"プレート", "1口", 12, 180}},       {60, {"接地棒", "", 3, 1200}},
    };
    std::vector<std::string> rows;
    std::map<int, std::vector<ModelRow>> byClass;
    int r = 0;
    for (const auto& [cls, l] : lines) {
      // The lower line: the same quantity at three fifths of the price.
      const long long lower = l.price * 3 / 5;
      rows.push_back(EstimateRow(1, ++r, l, cls));
      dov::RowRecord::SetRight(rows.back(), 10, std::to_string(l.qty));
      dov::RowRecord::SetRight(rows.back(), 14, std::to_string(lower));
      byClass[cls].push_back(
          {l.name, l.qty, l.price, ModelRow::kOwn, 0, l.spec, cls ? std::to_string(cls) + "|" : "", false, l.qty, lower});
    }
    dov::ArchiveWriter w;
    w.WriteInt32(static_cast<int32_t>(rows.size()));
    for (int i = 0; i < 18; ++i) w.WriteString("");
    for (const std::string& row : rows) w.WriteString(row);
    WriteBytes(Path("見積.DOV"), w.Take());

    model_.assign(1, ModelCategory{0, {{"分類集計"}}});
    const std::pair<int, const char*> order[] = {{30, "電線類"}, {50, "配管類"}, {60, ""}, {70, ""}, {0, "分類Ｎoなし"}};
    for (const auto& [cls, heading] : order) {
      const int identity = cls ? cls : dov::CTotalDoc::kUnnumbered;
      const std::string master = *heading && cls ? std::to_string(cls) + "|1" : "";
      ModelCategory c{identity, {{heading, 0, 0, ModelRow::kOwn, 0, "", master}}};
      for (const ModelRow& row : byClass[cls]) c.rows.push_back(row);
      c.rows.push_back({"　小計", 0, 0, ModelRow::kSubtotal});
      model_.push_back(c);
      model_[0].rows.push_back(
          {cls == 0 ? "分類ＮＯなし" : heading, 1, 0, ModelRow::kSummary, identity, "", master, true, 1});
    }
    model_[0].rows.push_back({"　計", 0, 0, ModelRow::kSubtotal});

    ASSERT_TRUE(BuildTotals(Path("見積.DOV")));
    if (withoutMarks) {
      ASSERT_NO_FATAL_FAILURE(ReopenWithoutMarks());
    } else {
      doc_ = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
      ASSERT_NE(doc_, nullptr);
    }
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    ASSERT_EQ(Subs().size(), 2);
    SideBySide();
    Settle();
    Read();
    Check(withoutMarks ? "the open of a file without marks" : "the conversion");
  }

  // The totals saved and closed, then written as a file without marks (as an
  // earlier version, or another program, writes the format) after the user
  // renamed 分類集計 集計表, 計 合計 and 電線類's 小計 電線計 and gave 配管類's summary
  // row the unit 本; that file opened.
  void ReopenWithoutMarks() {
    const std::string file = Path("旧集計.TTL");
    QFile::remove(QString::fromStdString(file));  // an earlier walk's
    ASSERT_TRUE(SaveAs(file));
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    ASSERT_EQ(Windows(), 0);
    const std::string bytes = dovqttest::ReadFile(file);
    dov::ArchiveReader in(bytes);
    int32_t count = 0;
    ASSERT_TRUE(in.ReadInt32(count));
    std::vector<std::string> lines(static_cast<size_t>(count));
    for (std::string& l : lines) ASSERT_TRUE(in.ReadString(l));
    // An earlier version writes no marks line.
    ASSERT_EQ(lines.back(), dov::CTotalDoc::kMarksLine);
    lines.pop_back();
    --count;
    const std::string total = dov::Format("%04d%04d", 1, static_cast<int>(model_[0].rows.size()));
    const std::string subtotal = dov::Format("%04d%04d", 2, static_cast<int>(model_[1].rows.size()));
    for (std::string& l : lines) {
      if (l.size() < dov::RowRecord::kSize) continue;
      dov::RowRecord::BlankField(l, 104);
      const std::string key = l.substr(0, 8);
      if (key == "00010001") dov::RowRecord::SetText(l, 5, dov::Cp("集計表"));
      if (key == total) dov::RowRecord::SetText(l, 5, dov::Cp("合計"));
      if (key == subtotal) dov::RowRecord::SetText(l, 5, dov::Cp("電線計"));
      if (key == "00010003") dov::RowRecord::SetText(l, 11, dov::Cp("本"));
    }
    dov::ArchiveWriter w;
    w.WriteInt32(count);
    for (const std::string& l : lines) w.WriteString(l);
    WriteBytes(file, w.Take());
    model_[0].rows.front().name = "集計表";
    model_[0].rows.back().name = "合計";
    model_[1].rows.back().name = "電線計";
    model_[0].rows[2].shiki = false;
    ASSERT_TRUE(Open(file));
    doc_ = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
    ASSERT_NE(doc_, nullptr);
    EXPECT_FALSE(doc_->IsModified());
  }

  // 集計モードに切替: an empty totals in two windows side by side.
  void StartByHand() {
    ASSERT_TRUE(Menu(dov::ID_SYUUKEI_MODE));
    doc_ = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
    ASSERT_NE(doc_, nullptr);
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    ASSERT_EQ(Subs().size(), 2);
    SideBySide();
    model_.assign(1, ModelCategory{0, {ModelRow{}}});
    Settle();
    Read();
    Check("集計モードに切替");
  }

  void SideBySide() {
    wins_[0] = Subs()[0];
    wins_[1] = Subs()[1];
    // Side by side, each as tall as the area, so every row of a category shows.
    const QRect area = window_->MdiArea()->viewport()->rect();
    wins_[0]->setGeometry(0, 0, area.width() / 2, area.height());
    wins_[1]->setGeometry(area.width() / 2, 0, area.width() / 2, area.height());
  }

  // The document, both windows and the model agree.
  void Check(const std::string& after) {
    dov::CTotalDoc& d = *doc_;
    d.StoreCategoryRows();
    const int kept = d.currentCategory, keptRow = d.currentRow;
    ASSERT_EQ(d.categoryCount, static_cast<int>(model_.size())) << after;
    for (size_t c = 0; c < model_.size(); ++c) {
      d.currentCategory = static_cast<int>(c) + 1;
      d.LoadCategoryRows();
      std::vector<std::string> got, gotLower;
      for (int r = 1; r <= d.rowsInCategory; ++r) {
        got.push_back(NameAmount(d.Row(r)));
        gotLower.push_back(NameAmount(d.Row(r), true));
      }
      EXPECT_EQ(got, Expected(model_, c)) << after << ", category " << c + 1;
      EXPECT_EQ(gotLower, Expected(model_, c, true)) << after << ", category " << c + 1 << ", the lower line";
    }
    d.currentCategory = kept;
    d.LoadCategoryRows();
    d.currentRow = keptRow;
    ExpectFreshGrid((after + ", window 1").c_str(), GridWidget(wins_[0]));
    ExpectFreshGrid((after + ", window 2").c_str(), GridWidget(wins_[1]));
    // Each window's tree lists every category by its number and the 品名 of its
    // first row as it reads now, and marks the category the grids show.
    for (QMdiSubWindow* win : wins_) {
      const std::string where = after + ", the tree of window " + (win == wins_[0] ? "1" : "2");
      auto* tree = qobject_cast<QTreeWidget*>(qobject_cast<QSplitter*>(win->widget())->widget(0));
      ASSERT_NE(tree, nullptr);
      ASSERT_EQ(tree->topLevelItemCount(), 1);
      const QTreeWidgetItem* root = tree->topLevelItem(0);
      ASSERT_EQ(root->childCount(), static_cast<int>(model_.size())) << where;
      for (size_t c = 0; c < model_.size(); ++c) {
        const std::string line = dov::FromUtf8(root->child(static_cast<int>(c))->text(0).toStdString());
        EXPECT_EQ(dov::Format("%04d ", static_cast<int>(c) + 1) + TrimmedUtf8(line.substr(4, 30)),
                  dov::Format("%04d ", static_cast<int>(c) + 1) + model_[c].rows.front().name)
            << where << ", the line of category " << c + 1 << ": " << dov::ToUtf8(line);
      }
      const QTreeWidgetItem* marked = tree->currentItem();
      EXPECT_TRUE(marked && marked->isSelected() && marked == root->child(kept - 1))
          << where << ": category " << kept << " is shown, "
          << (marked ? marked->text(0).toStdString() : std::string("none")) << " marked";
    }
  }

  // Window 2 closed as a user closes it; saved from window 1, the file holding the
  // model's rows and settled; printed, written as text and as a workbook, each
  // with the model's figures; closed, opened again in two windows with the same.
  void SaveReopenAndWrite() {
    ClickCloseButton(wins_[1]);
    ASSERT_EQ(Subs().size(), 1);
    Released();  // the window closed: its row's typing is over
    const std::string file = Path("集計.TTL");
    ASSERT_TRUE(SaveAs(file));
    const std::string saved = dovqttest::ReadFile(file);
    std::map<int, std::vector<std::string>> amounts;
    for (size_t c = 0; c < model_.size(); ++c) {
      const std::vector<std::string> want = Expected(model_, c), wantLower = Expected(model_, c, true);
      for (size_t r = 0; r < want.size(); ++r) {
        const std::string row = SavedRow(saved, dov::Format("%04d%04d", static_cast<int>(c) + 1, static_cast<int>(r) + 1));
        EXPECT_EQ(NameAmount(row), want[r]) << "saved, category " << c + 1 << " row " << r + 1;
        EXPECT_EQ(NameAmount(row, true), wantLower[r]) << "saved, category " << c + 1 << " row " << r + 1 << ", lower";
        amounts[static_cast<int>(c) + 1].push_back(want[r].substr(want[r].find('|') + 1));
      }
    }
    ExpectSettledTotals(file);
    ExpectOutputs(amounts);
    EXPECT_EQ(doc_->FileBytes(), saved);
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    ASSERT_TRUE(Open(file));
    doc_ = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
    ASSERT_NE(doc_, nullptr);
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    wins_[0] = Subs()[0];
    wins_[1] = Subs()[1];
    Read();
    Check("the reopen");
  }

  // 項目移動 (F1) to category c in window w: a command, which ends the typing of
  // any row.
  void Show(int w, size_t c) {
    ClickRow(w, held_ ? held_->c : c, 5, 1);
    answers_.Next(InDialog([c](dov::qt::TemplateDialog& d) {
      TypeInto(d, dov::CSyuMoveDialog::IDC_NUMBER, QString::number(c + 1));
    }));
    Key(Qt::Key_F1);
    ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    ASSERT_EQ(doc_->currentCategory, static_cast<int>(c) + 1);
    Released();
  }

  // A click on field f of row r of category c (shown) in window w: the typing of
  // any other row is over, and the program ties that row.
  void ClickRow(int w, size_t c, int field, size_t r) {
    ClickIn(wins_[w], field, static_cast<int>(r));
    if (held_ && (held_->w != w || held_->c != c || held_->r != r)) Released();
  }
  // The user types into row r: the row is being typed until the caret leaves it
  // (or a command is given); what it read at the last tie before is kept for the
  // next (as the program keeps it).
  void Typing(int w, size_t c, size_t r) {
    if (held_ && held_->w == w && held_->c == c && held_->r == r) return;
    held_ = Held{w, c, r, c == 0 ? std::optional<std::string>(BodyOf(model_, r - 1)) : std::nullopt};
  }
  // The typing of the held row is over: the program ties it now.
  void Released() {
    if (!held_) return;
    held_.reset();
    Follow();
  }
  // The row typed left, as a user moves on: a click on 品名 of another row.
  void Leave(int w) {
    if (!held_) return;
    ClickRow(w, held_->c, 5, held_->r == 1 ? 2 : 1);
  }

  // Row r (1-based) of category 1 is the summary row that carries a category's
  // figures (the first of its identity, of a category there is).
  bool CarriesSummary(size_t r) const {
    const ModelRow& row = model_[0].rows[r - 1];
    if (row.kind != ModelRow::kSummary) return false;
    for (size_t k = 0; k + 1 < r; ++k)
      if (model_[0].rows[k].kind == ModelRow::kSummary && model_[0].rows[k].identity == row.identity) return false;
    return std::any_of(model_.begin() + 1, model_.end(), [&](const ModelCategory& c) { return c.identity == row.identity; });
  }

  // The steps a user takes, each in window w on category c (0: category 1) and
  // its row r (1-based), each followed in the model.
  void InsertRow(int w, size_t c, size_t r) {  // 行挿入 (F3)
    Show(w, c);
    ClickRow(w, c, 5, r);
    Key(Qt::Key_F3);
    held_.reset();
    model_[c].rows.insert(model_[c].rows.begin() + static_cast<long>(r) - 1, ModelRow{});
    Follow();
  }
  // Row r (1-based) of category c is its 小計 (計 in category 1).
  bool IsSubtotal(size_t c, size_t r) const {
    const auto& rows = model_[c].rows;
    const auto first = std::find_if(rows.begin(), rows.end(), [](const ModelRow& m) { return m.kind == ModelRow::kSubtotal; });
    return first != rows.end() && static_cast<size_t>(first - rows.begin()) + 1 == r;
  }
  // 行削除 (F4); of a summary row, a 小計 or 計, the question answered OK.
  void DeleteRow(int w, size_t c, size_t r) {
    Show(w, c);
    ClickRow(w, c, 5, r);
    const char* question = c == 0 && CarriesSummary(r) ? "の集計行を削除します。"
                           : IsSubtotal(c, r)          ? (c == 0 ? "計の行を削除します。" : "の小計行を削除します。")
                                                       : nullptr;
    if (question) {
      undo_ = model_;
      answers_.Next(ClickMessage("OK", question));
    }
    Key(Qt::Key_F4);
    ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    held_.reset();
    model_[c].rows.erase(model_[c].rows.begin() + static_cast<long>(r) - 1);
    Follow();
  }
  // 品名 cut (切り取り) and typed anew; the row stays the one being typed.
  void Rename(int w, size_t c, size_t r, const std::string& name) {
    Show(w, c);
    ClickRow(w, c, 5, r);
    Key(Qt::Key_X, Qt::ControlModifier);
    Typing(w, c, r);
    model_[c].rows[r - 1].name.clear();
    Follow();
    Type(QString::fromStdString(name + "\n"));
    model_[c].rows[r - 1].name = name;
    Follow();
  }
  // The upper price of row r of category c blanked in window w, by 切り取り (Ctrl+X)
  // or Delete, and the row left; with both windows showing the category.
  void BlankPrice(int w, size_t c, size_t r, bool cut) {
    Show(w, c);
    Show(1 - w, c);
    ClickRow(w, c, 13, r);
    Typing(w, c, r);
    Key(cut ? Qt::Key_X : Qt::Key_Delete, cut ? Qt::ControlModifier : Qt::NoModifier);
    PricedByUser(model_[c].rows[r - 1], 0);
    Follow();
    // Left by a click on another row, or in the other window when there is none
    // (a click on the line after the last would add a row).
    if (model_[c].rows.size() > 1) {
      Leave(w);
    } else {
      ClickRow(1 - w, c, 5, 1);
    }
  }
  // 元に戻す in window w (showing the category of the change) gives the model
  // `before` back, with no message.
  void UndoTo(int w, const Model& before) {
    answers_.ClearSeen();
    ClickRow(w, held_ ? held_->c : 0, 5, 1);
    held_.reset();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(answers_.Seen().isEmpty()) << "元に戻す: " << answers_.Seen().join(" | ").toStdString();
    model_ = before;
    Read();
  }
  void TypeFigures(int w, size_t c, size_t r, long long qty, long long price, bool shiki = false) {
    Show(w, c);
    FiguresOnRow(w, c, r, qty, price, shiki);
  }
  // The quantity, the unit and the price, each entered as the program settles it,
  // into a row of the category shown; the row stays the one being typed. A price
  // makes the row the user's, whatever it was.
  void FiguresOnRow(int w, size_t c, size_t r, long long qty, long long price, bool shiki) {
    ModelRow& row = model_[c].rows[r - 1];
    ClickRow(w, c, 9, r);
    Typing(w, c, r);
    Type(QString::number(qty) + "\n");
    row.qty = qty;
    Follow();
    if (shiki) {
      ClickRow(w, c, 11, r);
      Typing(w, c, r);
      Type("式\n");
      row.shiki = true;
      Follow();
    }
    ClickRow(w, c, 13, r);
    Typing(w, c, r);
    Type(QString::number(price) + "\n");
    PricedByUser(row, price);
    Follow();
  }
  // A row typed on the row after the last: its 品名, then 分類ＮＯ and ＮＯ when
  // master ("30|1") is given (Enter from 備考 on the lower line reaches them); the
  // row stays the one being typed.
  void TypeName(int w, size_t c, const std::string& name, const std::string& master = {}) {
    const size_t r = model_[c].rows.size() + 1;
    ClickRow(w, c, 5, r);
    model_[c].rows.push_back({});
    Follow();
    Typing(w, c, r);
    Type(QString::fromStdString(name + "\n"));
    model_[c].rows.back().name = name;
    Follow();
    if (!master.empty()) {
      const size_t bar = master.find('|');
      ClickRow(w, c, 20, r);
      Type(QString::fromStdString("\n" + master.substr(0, bar) + "\n"));
      model_[c].rows.back().master = master.substr(0, bar + 1);
      Follow();
      // The number is entered as the caret leaves its row (Enter on ＮＯ, the last
      // field, would add a row after it).
      Type(QString::fromStdString(master.substr(bar + 1)));
      model_[c].rows.back().master = master;
    }
  }
  // A name typed on the row after the last (and its master key), then the row left.
  void AppendName(int w, size_t c, const std::string& name, const std::string& master = {}) {
    Show(w, c);
    TypeName(w, c, name, master);
    Leave(w);
  }
  // A row typed in the grid's order: 品名, Enter, 数量, 単価; then left.
  void Append(int w, size_t c, const std::string& name, long long qty, long long price) {
    Show(w, c);
    TypeName(w, c, name);
    FiguresOnRow(w, c, model_[c].rows.size(), qty, price, false);
    Leave(w);
  }
  void MoveToNew(int w) {  // 項目移動 (F1) to the number after the last
    Show(w, model_.size());
    model_.push_back(ModelCategory{0, {ModelRow{}}});
    Follow();
  }
  void InsertCategory(int w, size_t c) {  // 項目挿入 (F5)
    Show(w, c);
    answers_.Next(ClickMessage("OK", "項目の挿入を行います"));
    Key(Qt::Key_F5);
    ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    model_.insert(model_.begin() + static_cast<long>(c), ModelCategory{0, {ModelRow{}}});
    Follow();
  }
  void DeleteCategory(int w, size_t c) {  // 項目削除
    Show(w, c);
    undo_ = model_;
    answers_.Next(ClickMessage("OK", "項目の削除を行います。削除の直後なら元に戻すで復活できます。"));
    ASSERT_TRUE(Menu(dov::totalcmd::kKoumokuDelete));
    ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    const int identity = model_[c].identity;
    model_.erase(model_.begin() + static_cast<long>(c));
    std::erase_if(model_[0].rows, [&](const ModelRow& r) { return identity && r.kind == ModelRow::kSummary && r.identity == identity; });
    // A category keeps a row to type into: its only row gone, a blank one stands.
    if (model_[0].rows.empty()) model_[0].rows.push_back(ModelRow{});
    Follow();
  }
  // A file as an earlier version writes it (no marks, no marks line) of these
  // categories' rows, opened in two windows side by side; the model is the test's.
  void OpenEarlierFile(const std::vector<std::vector<std::string>>& categories) {
    std::vector<std::string> lines;
    for (const auto& rows : categories) lines.insert(lines.end(), rows.begin(), rows.end());
    dov::ArchiveWriter w;
    w.WriteInt32(static_cast<int32_t>(lines.size()));
    for (const std::string& l : lines) w.WriteString(l);
    const std::string file = Path("以前の集計.TTL");
    WriteBytes(file, w.Take());
    ASSERT_TRUE(Open(file));
    doc_ = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
    ASSERT_NE(doc_, nullptr);
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    ASSERT_EQ(Subs().size(), 2);
    SideBySide();
    Settle();
    Read();
    Check("the open of an earlier version's file");
  }
  void Undo(int w) {  // 元に戻す right after 項目削除 or 行削除 of a summary row, 小計 or 計
    ClickIn(wins_[w], 5, 1);
    held_.reset();
    Key(Qt::Key_Z, Qt::ControlModifier);
    model_ = undo_;
    Read();
  }

  // The settle after a step of the user's ties the model as the program does, by
  // what category 1 read after the settle before.
  // The row being typed keeps what it read at the last tie before its typing began.
  void Follow() {
    Tie(model_, lastIdentity_, bodies_, held_ ? HeldRow(std::pair(held_->c, held_->r - 1)) : std::nullopt);
    bodies_ = BodiesOf(model_);
    if (held_ && held_->c == 0) {
      bodies_.erase(bodies_.find(BodyOf(model_, held_->r - 1)));
      if (held_->body) bodies_.insert(*held_->body);
    }
  }
  // The model as read (a file opened, a deletion taken back): nothing typed.
  void Read() {
    held_.reset();
    bodies_ = BodiesOf(model_);
  }

  dov::CTotalDoc* doc_ = nullptr;
  QMdiSubWindow* wins_[2] = {};
  Model model_, undo_;
  Bodies bodies_;
  // The row being typed: its window, category and row (1-based), and what it read
  // at the last tie before its typing began.
  struct Held {
    int w = 0;
    size_t c = 0, r = 0;
    std::optional<std::string> body;
  };
  std::optional<Held> held_;
  int lastIdentity_ = 100000;  // identities the model gives, apart from every class
};

// The edits that once tied a category to another's figures, in two windows:
// 行挿入 on a heading row, 行削除 of a heading row, the heading of the rows
// without a class renamed, 項目挿入 of an empty category, 項目削除 of a
// category without a heading and of one with a heading and 元に戻す, rows typed
// into category 1 named 分類ＮＯなし or of unit 式 without a name, a row typed
// after 小計, 行削除 of a 小計. After each the rows, 小計, summary rows and 計
// add up as the test's own sums say; then the saved file, the reopened document,
// the print, the text and the workbook the same.
TEST_F(TotalsTiesFlowTest, EveryCategoryKeepsItsOwnFiguresThroughEveryEdit) {
  Build();
  ASSERT_FALSE(HasFatalFailure());
  InsertRow(0, 2, 1);  // 配管類
  Check("行挿入 on the heading of category 3");
  DeleteRow(1, 1, 1);
  Check("行削除 of the heading of category 2");
  Rename(0, 5, 1, "その他");
  Check("the heading of the rows without a class renamed");
  InsertCategory(1, 3);
  Check("項目挿入 at category 4");
  TypeFigures(1, 3, 1, 3, 1111);
  Check("figures typed into the new category");
  DeleteCategory(0, 5);  // class 70, no heading
  Check("項目削除 of a category without a heading");
  Undo(0);
  Check("元に戻す");
  DeleteCategory(1, 2);  // 配管類
  Check("項目削除 of a category with a heading");
  InsertRow(0, 0, 2);
  Rename(0, 0, 2, "分類ＮＯなし");
  TypeFigures(0, 0, 2, 1, 12345, true);
  Check("a row named 分類ＮＯなし typed into category 1");
  InsertRow(1, 0, 3);
  TypeFigures(1, 0, 3, 1, 7000, true);
  Check("a row of unit 式 without a name typed into category 1");
  Append(0, 1, "追加品", 2, 1000);
  Check("a row typed after 小計");
  DeleteRow(1, 4, model_[4].rows.size());
  Check("行削除 of a 小計");
  ASSERT_FALSE(HasFailure());
  SaveReopenAndWrite();
}

// A file without marks (an earlier version's, or another program's) whose
// 分類集計, 計 and a 小計 were renamed and a summary row has the unit 本, in two
// windows: figures typed follow every tie the file's figures show; 計 deleted
// and typed again; a summary row deleted (asked), put back by 元に戻す, deleted
// and typed again; a category made by 項目挿入 with its rows and 小計 typed, and
// its summary row typed into category 1. After each step the rows, 小計, summary
// rows and 計 add up as the test's own sums say; then the saved file, the
// reopened document, the print, the text and the workbook the same.
TEST_F(TotalsTiesFlowTest, AFileWithoutMarksAndTheRowsAUserTypesAddUpAsTheyRead) {
  Build(true);
  ASSERT_FALSE(HasFatalFailure());
  TypeFigures(0, 1, 2, 150, 60);
  Check("a quantity typed in 電線類: 電線計 and 合計 follow");
  TypeFigures(1, 2, 2, 90, 150);
  Check("a quantity typed in 配管類: its summary row of unit 本 follows");
  DeleteRow(0, 0, model_[0].rows.size());
  Check("行削除 of 合計");
  AppendName(1, 0, "計");
  Check("計 typed again after the last row");
  DeleteRow(0, 0, 2);
  Check("行削除 of 電線類's summary row");
  Undo(1);
  Check("元に戻す right after");
  DeleteRow(1, 0, 2);
  AppendName(0, 0, "電線類", "30|1");
  Check("電線類's summary row typed again");
  InsertCategory(1, 3);
  Rename(1, 3, 1, "照明器具");
  Append(0, 3, "ダウンライト", 6, 4500);
  AppendName(0, 3, "　小計");
  Check("小計 typed in a category made by 項目挿入");
  AppendName(1, 0, "照明器具");
  Check("its summary row typed into category 1");
  ASSERT_FALSE(HasFailure());
  SaveReopenAndWrite();
}

// A totals typed by hand (集計モードに切替): 電線, 品Ａ 3 x 1,000 and 小計 in two
// windows; the 小計 shows 3,000 as soon as it is typed, and the file, the reopen
// and every output show the same.
TEST_F(TotalsTiesFlowTest, ATotalsTypedByHandAddsUpAsItIsTyped) {
  StartByHand();
  ASSERT_FALSE(HasFatalFailure());
  Rename(0, 0, 1, "電線");
  Append(1, 0, "品Ａ", 3, 1000);
  Check("電線 and 品Ａ 3 x 1,000 typed");
  AppendName(0, 0, "小計");
  Check("小計 typed");
  ASSERT_FALSE(HasFailure());
  SaveReopenAndWrite();
}

// The user's rows are never taken over, in two windows: rows of 電線類's key typed
// into category 1 (one of a quantity only, one of 5,000) stay the user's when
// 電線類's summary row is deleted, and 電線類 stays out of 計 through its edits
// until its summary row is typed again; a category made by 項目挿入 whose name the
// user typed with a price of their own (照明器具 式 1 × 12,345) gets its 小計 and
// leaves that row as it is. Then the saved file, the reopen and every output.
TEST_F(TotalsTiesFlowTest, RowsTheUserTypedAreNeverTakenAsSummaryRows) {
  Build();
  ASSERT_FALSE(HasFatalFailure());
  AppendName(0, 0, "電線類", "30|1");
  AppendName(1, 0, "電線類", "30|1");
  TypeFigures(1, 0, model_[0].rows.size(), 1, 5000);
  Check("the user's own rows of 電線類's key");
  DeleteRow(0, 0, 2);
  Check("行削除 of 電線類's summary row: neither of the user's rows is taken");
  TypeFigures(1, 1, 2, 150, 60);
  Check("a quantity typed in 電線類: 計 stays without it");
  InsertCategory(1, 3);
  Rename(1, 3, 1, "照明器具");
  Append(0, 3, "ダウンライト", 6, 4500);
  AppendName(0, 0, "照明器具");
  TypeFigures(0, 0, model_[0].rows.size(), 1, 12345, true);
  AppendName(1, 3, "　小計");
  Check("小計 typed in 照明器具: the row with the user's own price stays theirs");
  AppendName(0, 0, "電線類", "30|1");
  Check("電線類's summary row typed again");
  ASSERT_FALSE(HasFailure());
  SaveReopenAndWrite();
}

// An earlier version's file (no marks): its renamed 小計 and 計 that held 0 are
// still the subtotal and the total, and of two rows of 電線類 in category 1 the one
// whose price is 電線類's subtotal is its summary row, the look-alike typed above
// it (電線類 1 式 × 999) keeping its own figures: a price typed in 電線類 reaches
// 電線計, its summary row and 合計 once, in two windows, the file, the reopen and
// every output.
TEST_F(TotalsTiesFlowTest, AnEarlierFileSumsIntoItsLastRowsAndPairsTheSummaryItsFiguresShow) {
  auto row = [](int c, int r, const char* name, long long qty, long long price, bool shiki) {
    std::string l = dov::RowRecord::Blank();
    dov::RowRecord::SetItemNo(l, c);
    dov::RowRecord::SetRowNo(l, r);
    dov::RowRecord::SetText(l, 5, dov::Cp(name));
    if (qty) dov::RowRecord::SetRight(l, 9, std::to_string(qty));
    if (shiki) dov::RowRecord::SetText(l, 11, dov::Cp("式"));
    if (price) dov::RowRecord::SetRight(l, 13, std::to_string(price));
    if (qty != 0 && price != 0) dov::RowRecord::SetRight(l, 17, std::to_string(qty * price));
    return l;
  };
  std::string total = row(1, 4, "合計", 0, 0, false);
  dov::RowRecord::SetRight(total, 17, "999");
  model_ = {ModelCategory{0,
                          {{"集計表"},
                           {"電線類", 1, 999, ModelRow::kOwn, 0, "", "", true},
                           {"電線類", 1, 0, ModelRow::kSummary, 1, "", "", true},
                           {"合計", 0, 0, ModelRow::kSubtotal}}},
            ModelCategory{1, {{"電線類"}, {"ＩＶ線", 100, 0}, {"電線計", 0, 0, ModelRow::kSubtotal}}}};
  OpenEarlierFile({{row(1, 1, "集計表", 0, 0, false), row(1, 2, "電線類", 1, 999, true), row(1, 3, "電線類", 1, 0, true), total},
                   {row(2, 1, "電線類", 0, 0, false), row(2, 2, "ＩＶ線", 100, 0, false), row(2, 3, "電線計", 0, 0, false)}});
  ASSERT_FALSE(HasFatalFailure());
  TypeFigures(1, 1, 2, 100, 60);
  Check("a price typed in 電線類");
  ASSERT_FALSE(HasFailure());
  SaveReopenAndWrite();
}

// 行削除 of a 小計 and of 計 asks, in either window, and 元に戻す right after puts
// it back; a category made by 項目移動 to the number after the last is listed in
// both trees at once, by its name as soon as it is typed, and its rows, 小計 and
// summary row typed add up.
TEST_F(TotalsTiesFlowTest, ASubtotalDeletedComesBackAndACategoryMadeByMoveIsListed) {
  Build();
  ASSERT_FALSE(HasFatalFailure());
  DeleteRow(0, 1, model_[1].rows.size());
  Check("行削除 of 電線類's 小計");
  Undo(1);
  Check("元に戻す right after");
  DeleteRow(1, 0, model_[0].rows.size());
  Check("行削除 of 計");
  Undo(0);
  Check("元に戻す right after");
  MoveToNew(1);
  Check("項目移動 to a new number");
  Rename(0, model_.size() - 1, 1, "照明器具");
  Check("its name typed");
  Append(1, model_.size() - 1, "ダウンライト", 6, 4500);
  AppendName(0, model_.size() - 1, "小計");
  AppendName(1, 0, "照明器具");
  Check("its rows, 小計 and summary row typed");
  ASSERT_FALSE(HasFailure());
  SaveReopenAndWrite();
}

// 行削除 of a category's 小計 (asked), then a 数量 typed as it already reads in
// the other window: 元に戻す puts the 小計 back all the same, as in any document.
// Deleted again and a 数量 typed anew: that ends the way back, and 元に戻す says
// so. The same for 計 in category 1, its summary row's 数量 typed as it reads.
TEST_F(TotalsTiesFlowTest, AStepThatStoresNothingNewKeepsADeletedSubtotalToPutBack) {
  Build();
  ASSERT_FALSE(HasFatalFailure());
  auto typeQuantity = [&](int w, size_t c, size_t r, long long qty) {
    Show(w, c);
    ClickIn(wins_[w], 9, static_cast<int>(r));
    Type(QString::number(qty) + "\n");
    model_[c].rows[r - 1].qty = qty;
    Follow();
  };
  for (const size_t c : {size_t{1}, size_t{3}, size_t{0}}) {
    SCOPED_TRACE("category " + std::to_string(c + 1));
    const size_t subtotal = model_[c].rows.size();
    ASSERT_EQ(model_[c].rows[subtotal - 1].kind, ModelRow::kSubtotal);
    const long long qty = model_[c].rows[1].qty;
    ASSERT_GT(qty, 0);
    DeleteRow(0, c, subtotal);
    Check("行削除 of the 小計");
    typeQuantity(1, c, 2, qty);
    Check("the 数量 typed as it reads");
    Undo(1);
    Check("元に戻す after it");
    if (c == 0) break;
    DeleteRow(1, c, subtotal);
    typeQuantity(0, c, 2, qty + 1);
    Check("a 数量 typed anew");
    answers_.Next(ClickMessage("OK", "元に戻せる操作がありません"));
    ClickIn(wins_[0], 5, 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(answers_.Pending(), 0u) << "元に戻す said nothing: " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    Check("元に戻す after the 数量 typed anew");
  }
  ASSERT_FALSE(HasFailure());
  SaveReopenAndWrite();
}

// In two windows: 行削除 of 電線類's 小計, then a click on the line after its
// last row in the other window makes a row that is nothing the user made:
// 元に戻す puts the 小計 back (the rows as they were). 項目削除 of a category, then
// 項目移動 to the number after the last: the new category is a change of its
// own, and 元に戻す has nothing to take back; the same after 行削除 of 配管類's
// 小計. Then the saved file, the reopen and every output against the test's rows.
TEST_F(TotalsTiesFlowTest, ANewCategoryEndsARemovalsWayBackAndARowClickedOnTheLineAfterDoesNot) {
  Build();
  ASSERT_FALSE(HasFatalFailure());
  DeleteRow(0, 1, model_[1].rows.size());
  Check("行削除 of 電線類's 小計");
  Show(1, 1);
  ClickRow(1, 1, 5, model_[1].rows.size() + 1);
  model_[1].rows.push_back({});
  Follow();
  Check("a click on the line after its last row");
  Undo(1);
  Check("元に戻す after the click");

  auto expectNothingToUndo = [&](int w, const std::string& after) {
    answers_.Next(ClickMessage("OK", "元に戻せる操作がありません"));
    ClickIn(wins_[w], 5, 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(answers_.Pending(), 0u) << after << ": 元に戻す said nothing: " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    Check(after);
  };
  DeleteCategory(1, 4);
  Check("項目削除 of category 5");
  MoveToNew(0);
  Check("項目移動 to a new number");
  expectNothingToUndo(0, "元に戻す after the new category");
  DeleteRow(1, 2, model_[2].rows.size());
  Check("行削除 of 配管類's 小計");
  MoveToNew(1);
  expectNothingToUndo(1, "元に戻す after 行削除 of a 小計 and a new category");
  ASSERT_FALSE(HasFailure());
  SaveReopenAndWrite();
}

// A price typed in any order is the user's, in two windows: 分類ＮＯなし's summary
// row deleted and a row typed for it in the grid's order (品名, Enter, 式, 1,
// 6,000) keeps 6,000, before and after the row is left; in a category the user
// made (照明, its rows and 小計 typed), a row 照明 1 × 2,500 typed into category 1
// keeps 2,500; 小計 typed after 電線類's 小計 was deleted, then priced, is a row of
// the user's, and so is one typed price first, name last; a price typed into
// 配管類's summary row makes it the user's; 配管類's summary row deleted, a row
// typed with its heading's name (no price, no master key) ties it again. Then the
// saved file, the reopen and every output against the test's own rows.
TEST_F(TotalsTiesFlowTest, APriceTypedInAnyOrderIsTheUsersAndAHeadingNameTies) {
  Build();
  ASSERT_FALSE(HasFatalFailure());
  DeleteRow(0, 0, 6);  // 分類ＮＯなし's summary row
  Check("分類ＮＯなし's summary row deleted");
  Show(1, 0);
  TypeName(1, 0, "分類ＮＯなし");
  Check("its name typed: the row waits");
  FiguresOnRow(1, 0, model_[0].rows.size(), 1, 6000, true);
  Check("式 1 × 6,000 typed after the name");
  Leave(1);
  Check("the row left: 6,000 is the user's");

  InsertCategory(0, 5);
  Rename(0, 5, 1, "照明");
  Append(1, 5, "器具", 2, 8000);
  AppendName(0, 5, "小計");
  Check("a category the user made, its rows and 小計 typed");
  Append(1, 0, "照明", 1, 2500);
  Check("照明 1 × 2,500 typed into category 1: the user's");

  DeleteRow(0, 1, model_[1].rows.size());  // 電線類's 小計
  Append(1, 1, "小計", 2, 300);
  Check("小計 typed, then priced: a row of the user's");
  Show(0, 1);
  const size_t r = model_[1].rows.size() + 1;
  ClickRow(0, 1, 5, r);
  model_[1].rows.push_back({});
  Follow();
  for (const auto& [field, text] : {std::pair{13, "300"}, std::pair{9, "2"}, std::pair{5, "小計"}}) {
    ClickRow(0, 1, field, r);
    Typing(0, 1, r);
    Type(QString::fromUtf8(text) + "\n");
    ModelRow& row = model_[1].rows.back();
    if (field == 5) row.name = text;
    if (field == 9) row.qty = std::atoll(text);
    if (field == 13) row.price = std::atoll(text);
    Follow();
  }
  Leave(0);
  Check("小計 typed after its price: a row of the user's");

  TypeFigures(1, 0, 3, 1, 9000);  // 配管類's summary row
  Leave(1);
  Check("a price typed into 配管類's summary row: the user's");
  DeleteRow(0, 0, 3);
  AppendName(1, 0, "配管類");
  Check("配管類 typed by its heading's name: its summary row again");
  ASSERT_FALSE(HasFailure());
  SaveReopenAndWrite();
}

// A row the user priced carries only what the user typed, in two windows:
// 分類ＮＯなし's summary row deleted, a row typed for it by name ties it (both
// lines its sums) once its typing ends, by a click on another row, a caret key,
// the other window or 上書き保存; priced 式 1 × 1,017 on its upper line it keeps
// nothing on its lower line, and 計 counts 分類ＮＯなし no more, on either line;
// four times over, each such row the user's. 配管類's converted summary row priced
// 5,000 keeps no lower figure either; its price cut (Ctrl+X) or deleted (Delete)
// and the row left, it is 配管類's summary row again (both lines its sums, 配管類
// in 計 on both), and 元に戻す in the other window gives the 5,000 back. After
// each step both lines of every row against the test's own sums; then the saved
// file, the reopen and every output.
TEST_F(TotalsTiesFlowTest, APricedRowCarriesOnlyWhatTheUserTypedAndBlankingItGivesItsRoleBack) {
  Build();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(SaveAs(Path("手入力.TTL")));
  const std::pair<const char*, std::function<void(int)>> routes[] = {
      {"a click on another row", [&](int w) { Leave(w); }},
      {"a caret key",
       [&](int /*w*/) {
         Key(Qt::Key_Up);
         Released();
       }},
      {"the other window", [&](int w) { ClickRow(1 - w, 0, 5, 1); }},
      {"上書き保存",
       [&](int /*w*/) {
         Key(Qt::Key_S, Qt::ControlModifier);
         Released();
       }},
  };
  int w = 0;
  for (const auto& [route, endTyping] : routes) {
    SCOPED_TRACE(route);
    const size_t summary = 6;  // 分類ＮＯなし's, until deleted
    if (model_[0].rows[summary - 1].kind == ModelRow::kSummary) DeleteRow(w, 0, summary);
    Show(1 - w, 0);
    Show(w, 0);
    TypeName(w, 0, "分類ＮＯなし");
    endTyping(w);
    const size_t r = model_[0].rows.size();
    ASSERT_EQ(model_[0].rows[r - 1].kind, ModelRow::kSummary);
    Check(std::string("分類ＮＯなし typed, its typing ended by ") + route);
    FiguresOnRow(w, 0, r, 1, 1017, true);
    Leave(w);
    Check(std::string("then priced 1 × 1,017 on its upper line"));
    w = 1 - w;
  }
  ASSERT_FALSE(HasFailure());

  TypeFigures(1, 0, 3, 1, 5000);  // 配管類's summary row
  Leave(1);
  Check("5,000 typed into 配管類's summary row");
  for (const bool cut : {true, false}) {
    SCOPED_TRACE(cut ? "切り取り" : "Delete");
    const Model before = model_;
    BlankPrice(0, 0, 3, cut);
    ASSERT_EQ(model_[0].rows[2].kind, ModelRow::kSummary);
    Check("the price blanked, the row left: 配管類's summary row again");
    UndoTo(1, before);
    Check("元に戻す in the other window");
  }
  ASSERT_FALSE(HasFailure());
  SaveReopenAndWrite();
}

// Random walks of those edits over the totals window, in either window, each
// followed by the same check against the test's own sums; every other seed starts
// from a file without marks. DOV_WALK_SEED (first seed), DOV_WALK_SEEDS (how many)
// and DOV_WALK_STEPS make longer runs.
TEST_F(TotalsTiesFlowTest, RandomEditsKeepEveryCategoryTiedToItsFigures) {
  auto env = [](const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
  };
  const int first = env("DOV_WALK_SEED", 1), seeds = env("DOV_WALK_SEEDS", 2), steps = env("DOV_WALK_STEPS", 24);
  static const char* kNames[] = {"分類ＮＯなし", "", "追加品", "ab", "電線類", "分類Ｎoなし", "小計", "　計", "合計"};
  constexpr size_t kNameCount = std::size(kNames);
  for (int seed = first; seed < first + seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(static_cast<uint32_t>(seed));
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    Build(seed % 2 == 0);
    ASSERT_FALSE(HasFatalFailure());
    bool undoable = false;
    std::string trail;
    for (int i = 0; i < steps; ++i) {
      const int w = static_cast<int>(pick(2));
      const size_t c = pick(model_.size());
      const size_t rows = model_[c].rows.size();
      std::vector<size_t> own;  // rows whose figures are the user's
      for (size_t r = 0; r < rows; ++r)
        if (model_[c].rows[r].kind == ModelRow::kOwn) own.push_back(r + 1);
      const bool wasUndoable = undoable;
      undoable = false;
      std::string step;
      switch (pick(11)) {
        case 0:
          if (rows >= 12) continue;
          step = "行挿入 " + std::to_string(c + 1);
          InsertRow(w, c, 1 + pick(rows));
          break;
        case 1: {
          if (rows < 2) continue;
          const size_t r = 1 + pick(rows);
          step = "行削除 " + std::to_string(c + 1) + "/" + std::to_string(r);
          undoable = (c == 0 && CarriesSummary(r)) || IsSubtotal(c, r);
          DeleteRow(w, c, r);
          break;
        }
        case 2:
          step = "rename " + std::to_string(c + 1);
          Rename(w, c, 1 + pick(rows), kNames[pick(kNameCount)]);
          break;
        case 3: {
          // Mostly a row of the user's; now and then any row, a 小計, 計 or summary
          // row included, which the price makes the user's.
          if (own.empty() && rows == 0) continue;
          const size_t r = own.empty() || pick(4) == 0 ? 1 + pick(rows) : own[pick(own.size())];
          step = "figures " + std::to_string(c + 1) + "/" + std::to_string(r);
          TypeFigures(w, c, r, 1 + static_cast<long long>(pick(20)), 1 + static_cast<long long>(pick(5000)),
                      c == 0 && pick(2));
          break;
        }
        case 4:
          if (rows >= 12) continue;
          step = "append " + std::to_string(c + 1);
          Append(w, c, kNames[pick(kNameCount)], 1 + static_cast<long long>(pick(9)),
                 1 + static_cast<long long>(pick(900)));
          break;
        case 5:
          if (c == 0 || model_.size() >= 9) continue;
          step = "項目挿入 " + std::to_string(c + 1);
          InsertCategory(w, c);
          break;
        case 6:
          if (c == 0 || model_.size() <= 2) continue;
          step = "項目削除 " + std::to_string(c + 1);
          DeleteCategory(w, c);
          undoable = true;
          break;
        case 7: {
          // A row typed as a 小計 or 計, or in category 1 as a category's summary row
          // (as its first row names it).
          if (rows >= 12) continue;
          std::string name = kNames[6 + pick(3)], master;
          if (c == 0 && model_.size() > 1) {
            const ModelRow& heading = model_[1 + pick(model_.size() - 1)].rows[0];
            name = heading.name == "分類Ｎoなし" ? "分類ＮＯなし" : heading.name;
            master = heading.master;
          }
          step = "type " + name + " " + master + " into " + std::to_string(c + 1);
          AppendName(w, c, name, master);
          break;
        }
        case 8:
          if (model_.size() >= 9) continue;
          step = "項目移動 to " + std::to_string(model_.size() + 1);
          MoveToNew(w);
          break;
        case 9: {
          // A price the user typed blanked, cut or deleted, and the row left (a
          // summary row priced by the user gets its role back); now and then
          // 元に戻す in the other window right after.
          std::vector<size_t> priced;
          for (size_t r = 0; r < rows; ++r)
            if (model_[c].rows[r].kind == ModelRow::kOwn && model_[c].rows[r].price != 0) priced.push_back(r + 1);
          if (priced.empty()) continue;
          const size_t r = priced[pick(priced.size())];
          const bool cut = pick(2) == 0;
          step = std::string(cut ? "cut " : "delete ") + "the price of " + std::to_string(c + 1) + "/" + std::to_string(r);
          const Model before = model_;
          BlankPrice(w, c, r, cut);
          if (pick(2) == 0) {
            Check("step " + std::to_string(i + 1) + ":" + trail + " " + step + ";");
            step += ", 元に戻す";
            UndoTo(1 - w, before);
          }
          break;
        }
        default:
          if (!wasUndoable) continue;
          step = "元に戻す";
          Undo(w);
          break;
      }
      trail += " " + step + ";";
      if (HasFatalFailure()) {
        ADD_FAILURE() << "step " << i + 1 << ":" << trail;
        return;
      }
      Check("step " + std::to_string(i + 1) + ":" + trail);
      if (HasFailure()) return;
    }
    // Closed without saving; the next seed starts afresh.
    answers_.Next(ClickMessage("いいえ"));
    ClickIn(wins_[0], 5, 1);
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    answers_.ClearQueue();
    ASSERT_EQ(Windows(), 0);
  }
}

// A row's role follows from the whole row whatever route its fields came by, in
// two windows: summary rows deleted, a row typed 単価 first and 品名 last keeps
// 6,000, one typed 数量, 単価, 品名 keeps 2 × 700; 電線類 pasted from another
// program as a new row's 品名 and the totals saved (上書き保存) while the row is
// still being typed: the file holds it as 電線類's summary row, and the price
// typed after makes it the user's; 2,500 pasted with a spreadsheet's line end
// into 電線類's 小計 makes that row the user's. After each step the rows, 小計,
// summary rows and 計 add up as the test's own sums say; then the saved file,
// the reopen and every output.
TEST_F(TotalsTiesFlowTest, ARowsRoleFollowsTheWholeRowTypedPastedOrSavedWhileTyped) {
  Build();
  ASSERT_FALSE(HasFatalFailure());
  const std::string file = Path("途中.TTL");
  ASSERT_TRUE(SaveAs(file));
  QClipboard* desktop = QApplication::clipboard();
  // Field `field` of row r of category c given `text`: typed, or pasted after
  // another program copied `text` (with `copied` after it).
  auto give = [&](int w, size_t c, size_t r, int field, const std::string& text, const char* copied = nullptr) {
    if (r > model_[c].rows.size()) {  // the line after the last, clicked as a row
      ClickRow(w, c, 5, r);
      model_[c].rows.push_back({});
      Follow();
    }
    ClickRow(w, c, field, r);
    Typing(w, c, r);
    if (copied) {
      desktop->setText(QString::fromStdString(text + copied));
      answers_.ClearSeen();
      Key(Qt::Key_V, Qt::ControlModifier);
      EXPECT_TRUE(answers_.Seen().isEmpty()) << answers_.Seen().join(" | ").toStdString();
    } else {
      Type(QString::fromStdString(text) + "\n");
    }
    ModelRow& row = model_[c].rows[r - 1];
    if (field == 5) row.name = text;
    if (field == 9) row.qty = std::atoll(text.c_str());
    if (field == 13) PricedByUser(row, std::atoll(QString::fromStdString(text).remove(',').toStdString().c_str()));
    Follow();
  };
  auto typeRow = [&](int w, const std::vector<std::pair<int, std::string>>& fields) {
    Show(w, 0);
    const size_t r = model_[0].rows.size() + 1;
    for (const auto& [field, text] : fields) give(w, 0, r, field, text);
    Leave(w);
  };
  DeleteRow(0, 0, 6);  // 分類ＮＯなし's summary row
  Show(1, 0);
  typeRow(0, {{13, "6000"}, {5, "分類ＮＯなし"}});
  Check("単価, then 品名");
  DeleteRow(1, 0, 3);  // 配管類's summary row
  typeRow(1, {{9, "2"}, {13, "700"}, {5, "配管類"}});
  Check("数量, 単価, then 品名");

  DeleteRow(0, 0, 2);  // 電線類's summary row
  Show(1, 0);
  const size_t r = model_[0].rows.size() + 1;
  give(0, 0, r, 5, "電線類", "\n");
  Check("電線類 pasted, the row still being typed");
  Key(Qt::Key_S, Qt::ControlModifier);
  Released();  // the save decides the row's role, as a reopen would
  const std::string saved = dovqttest::ReadFile(file);
  const std::vector<std::string> want = Expected(model_, 0);
  for (size_t k = 0; k < want.size(); ++k)
    EXPECT_EQ(NameAmount(SavedRow(saved, dov::Format("%04d%04d", 1, static_cast<int>(k) + 1))), want[k])
        << "上書き保存 while typed, row " << k + 1;
  Check("上書き保存 while 電線類 is typed");
  give(0, 0, r, 13, "5000");
  Leave(0);
  Check("its price typed after the save");

  Show(0, 1);
  give(0, 1, model_[1].rows.size(), 13, "2,500", "\r\n");  // 電線類's 小計
  Leave(0);
  Check("2,500 pasted into 電線類's 小計");
  ASSERT_FALSE(HasFailure());
  SaveReopenAndWrite();
}

// 元に戻す puts back a price cut from a row in either window, also when leaving the
// row changed it as the cut's consequence: 配管類's summary row priced 9,000 by the
// user, its price cut and the row left, is 配管類's summary row again (the
// category's sum); 元に戻す in the other window gives the row its 9,000 back, the
// user's again. The same for an ordinary row of 電線類. Then the saved file, the
// reopen and every output.
TEST_F(TotalsTiesFlowTest, UndoPutsBackAPriceCutFromARowTiedSince) {
  Build();
  ASSERT_FALSE(HasFatalFailure());
  TypeFigures(1, 0, 3, 1, 9000);  // 配管類's summary row
  Leave(1);
  Check("a price typed into 配管類's summary row");
  for (const auto& [c, r] : {std::pair<size_t, size_t>{0, 3}, std::pair<size_t, size_t>{1, 2}}) {
    SCOPED_TRACE("category " + std::to_string(c + 1));
    Show(0, c);
    Show(1, c);
    const Model before = model_;
    ClickRow(0, c, 13, r);
    Typing(0, c, r);
    Key(Qt::Key_X, Qt::ControlModifier);
    model_[c].rows[r - 1].price = 0;
    Follow();
    Leave(0);
    Check("the price cut, the row left");
    answers_.ClearSeen();
    ClickRow(1, c, 5, 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(answers_.Seen().isEmpty()) << answers_.Seen().join(" | ").toStdString();
    model_ = before;
    Read();
    Check("元に戻す of the cut");
  }
  ASSERT_FALSE(HasFailure());
  SaveReopenAndWrite();
}

}  // namespace
}  // namespace e2e
