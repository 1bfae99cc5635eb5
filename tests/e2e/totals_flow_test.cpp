// The totals window as a user meets it: totals built from estimate files by
// 積算ﾌｧｲﾙを変換, also from files that are not what they claim to be.
#include <QMdiSubWindow>
#include <QTest>
#include <map>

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

class TotalsFlowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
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

  // Category c's rows as a totals document holds them: "品名|規格|数量|単価|金額".
  auto rowText = [](const std::string& row) {
    return TrimmedUtf8(dov::RowRecord::Get(row, 5)) + "|" + TrimmedUtf8(dov::RowRecord::Get(row, 6)) + "|" +
           TrimmedUtf8(dov::RowRecord::Get(row, 9)) + "|" + TrimmedUtf8(dov::RowRecord::Get(row, 13)) + "|" +
           TrimmedUtf8(dov::RowRecord::Get(row, 17));
  };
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
  auto expectDocument = [&](dov::CTotalDoc& d, const char* when) {
    d.StoreCategoryRows();
    const int kept = d.currentCategory, keptRow = d.currentRow;
    for (const auto& [c, texts] : want) {
      d.currentCategory = c;
      d.LoadCategoryRows();
      std::vector<std::string> got;
      for (int r = 1; r <= d.rowsInCategory; ++r) got.push_back(rowText(d.Row(r)));
      EXPECT_EQ(got, texts) << when << ", category " << c;
    }
    d.currentCategory = kept;
    d.LoadCategoryRows();
    d.currentRow = keptRow;
  };
  expectDocument(*doc, "after the edits");
  // Both windows show what a fresh drawing of them shows.
  ExpectFreshGrid("the edits, window 1", GridWidget(w1));
  ExpectFreshGrid("the edits, window 2", GridWidget(w2));

  // Window 2 closed as a user closes it; the totals saved from window 1.
  ClickCloseButton(w2);
  ASSERT_EQ(Subs().size(), 1);
  const std::string file = Path("集計.TTL");
  ASSERT_TRUE(SaveAs(file));
  const std::string saved = dovqttest::ReadFile(file);
  for (const auto& [c, texts] : want)
    for (size_t r = 0; r < texts.size(); ++r)
      EXPECT_EQ(rowText(SavedRow(saved, dov::Format("%04d%04d", c, static_cast<int>(r) + 1))), texts[r])
          << "saved, category " << c << " row " << r + 1;
  // Settled: opened into a fresh document and recomputed as a whole, it keeps every byte.
  {
    dov::CTotalDoc fresh;
    ASSERT_TRUE(fresh.OnOpenDocument(dov::FromUtf8(file)));
    dov::RecalcAllCategories(fresh);
    EXPECT_EQ(fresh.FileBytes(), saved);
  }

  // The print: category 1 on page 1, each category on a page of its own after it.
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
  ASSERT_EQ(pages.size(), 6u);
  for (int k = 0; k < 5; ++k) {
    const std::string sum = Grouped(subtotal[classes[k]]);
    EXPECT_NE(pages[0].find(sum), std::string::npos) << sum << " on page 1:\n" << pages[0];
    EXPECT_NE(pages[static_cast<size_t>(k) + 1].find(sum), std::string::npos) << sum << " on page " << k + 2;
  }
  EXPECT_NE(pages[0].find(Grouped(grand)), std::string::npos) << pages[0];

  // The text: each row as two lines, its amount in column 6 of the first.
  const std::string txt = Path("集計.TXT");
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    TypeInto(d, dov::CTtextDialog::IDC_NAME, QString::fromStdString(txt));
  }));
  ASSERT_TRUE(Menu(32808));
  ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  {
    const std::string text = dov::ToUtf8(dovqttest::ReadFile(txt));
    std::vector<std::string> amounts;
    size_t at = 0;
    for (int n = 0; at < text.size(); ++n) {
      const size_t end = text.find("\r\n", at);
      const std::string l = text.substr(at, end - at);
      at = end + 2;
      if (n % 2) continue;
      std::vector<std::string> columns;
      for (size_t b = 0, t; (t = l.find('\t', b)) != std::string::npos; b = t + 1) columns.push_back(l.substr(b, t - b));
      ASSERT_EQ(columns.size(), 7u) << l;
      amounts.push_back(TrimmedUtf8(dov::FromUtf8(columns[5])));
    }
    std::vector<std::string> wanted;
    for (const auto& [c, texts] : want)
      for (const std::string& t : texts) wanted.push_back(t.substr(t.find_last_of('|') + 1));
    EXPECT_EQ(amounts, wanted);
  }

  // The workbook: category c from sheet row 3 + 74 (c - 1), a line in two rows,
  // its amount in column F of the upper one.
  const std::string book = Path("集計.xlsx");
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    TypeInto(d, dov::excel_ids::kPath, QString::fromStdString(book));
  }));
  ASSERT_TRUE(Menu(dov::ID_EXCEL_OUTPUT));
  ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  {
    const dovtest::WorkbookFacts facts = dovtest::ReadWorkbook(book);
    for (const auto& [c, texts] : want)
      for (size_t r = 0; r < texts.size(); ++r) {
        const std::string amount = texts[r].substr(texts[r].find_last_of('|') + 1);
        const std::string cell = dov::Format("内訳書!F%d", 3 + 74 * (c - 1) + 2 * static_cast<int>(r));
        EXPECT_EQ(dovtest::Fact(facts, cell), "n:" + (amount.empty() ? std::string("0") : amount) + ".0") << cell;
      }
  }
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
}  // namespace
}  // namespace e2e
