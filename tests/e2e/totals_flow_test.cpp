// The totals window as a user meets it: totals built from estimate files by
// 積算ﾌｧｲﾙを変換, also from files that are not what they claim to be.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <map>
#include <random>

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
  // The print (category 1 on page 1, each category on a page of its own after
  // it), the text and the workbook of the active totals hold each category's
  // amounts (blank: none), row by row.
  void ExpectOutputs(const std::map<int, std::vector<std::string>>& amounts);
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
}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A totals document as the test expects it: each category's rows in order.
// A row is the user's own (quantity x price), its category's 小計 (the sum of
// the others) or, in category 1, the summary row of the category of an identity
// (that category's sum; nothing once it is gone).
struct ModelRow {
  enum Kind { kOwn, kSubtotal, kSummary };
  std::string name;  // UTF-8
  long long qty = 0, price = 0;
  Kind kind = kOwn;
  int identity = 0;
};
struct ModelCategory {
  int identity = 0;  // 0: made by the user
  std::vector<ModelRow> rows;
};
using Model = std::vector<ModelCategory>;  // [0]: category 1

long long SumOf(const Model& m, size_t c);
long long AmountOf(const Model& m, size_t c, const ModelRow& r) {
  switch (r.kind) {
    case ModelRow::kOwn: return r.qty * r.price;
    case ModelRow::kSubtotal: return SumOf(m, c);
    case ModelRow::kSummary:
      for (size_t k = 1; k < m.size(); ++k)
        if (m[k].identity == r.identity) return SumOf(m, k);
      return 0;
  }
  return 0;
}
long long SumOf(const Model& m, size_t c) {
  long long sum = 0;
  for (const ModelRow& r : m[c].rows)
    if (r.kind != ModelRow::kSubtotal) sum += AmountOf(m, c, r);
  return sum;
}
// Category c + 1's rows as "品名|金額".
std::vector<std::string> Expected(const Model& m, size_t c) {
  std::vector<std::string> out;
  for (const ModelRow& r : m[c].rows) {
    const long long a = AmountOf(m, c, r);
    out.push_back(r.name + "|" + (a ? std::to_string(a) : std::string()));
  }
  return out;
}
std::string NameAmount(const std::string& row) {
  return TrimmedUtf8(dov::RowRecord::Get(row, 5)) + "|" + TrimmedUtf8(dov::RowRecord::Get(row, 17));
}

// Totals built from an estimate of six classes: 30 and 50 with a master heading,
// 60 and 70 without one, rows without a class, in two windows side by side.
class TotalsTiesFlowTest : public TotalsFlowTest {
 protected:
  void Build() {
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
      rows.push_back(EstimateRow(1, ++r, l, cls));
      byClass[cls].push_back({l.name, l.qty, l.price});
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
      ModelCategory c{identity, {{heading}}};
      for (const ModelRow& row : byClass[cls]) c.rows.push_back(row);
      c.rows.push_back({"　小計", 0, 0, ModelRow::kSubtotal});
      model_.push_back(c);
      model_[0].rows.push_back({cls == 0 ? "分類ＮＯなし" : heading, 0, 0, ModelRow::kSummary, identity});
    }
    model_[0].rows.push_back({"　計", 0, 0, ModelRow::kSubtotal});

    ASSERT_TRUE(BuildTotals(Path("見積.DOV")));
    doc_ = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
    ASSERT_NE(doc_, nullptr);
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    ASSERT_EQ(Subs().size(), 2);
    wins_[0] = Subs()[0];
    wins_[1] = Subs()[1];
    // Side by side, each as tall as the area, so every row of a category shows.
    const QRect area = window_->MdiArea()->viewport()->rect();
    wins_[0]->setGeometry(0, 0, area.width() / 2, area.height());
    wins_[1]->setGeometry(area.width() / 2, 0, area.width() / 2, area.height());
    Settle();
    Check("the conversion");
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
      std::vector<std::string> got;
      for (int r = 1; r <= d.rowsInCategory; ++r) got.push_back(NameAmount(d.Row(r)));
      EXPECT_EQ(got, Expected(model_, c)) << after << ", category " << c + 1;
    }
    d.currentCategory = kept;
    d.LoadCategoryRows();
    d.currentRow = keptRow;
    ExpectFreshGrid((after + ", window 1").c_str(), GridWidget(wins_[0]));
    ExpectFreshGrid((after + ", window 2").c_str(), GridWidget(wins_[1]));
  }

  // 項目移動 (F1) to category c in window w.
  void Show(int w, size_t c) {
    ClickIn(wins_[w], 5, 1);
    answers_.Next(InDialog([c](dov::qt::TemplateDialog& d) {
      TypeInto(d, dov::CSyuMoveDialog::IDC_NUMBER, QString::number(c + 1));
    }));
    Key(Qt::Key_F1);
    ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    ASSERT_EQ(doc_->currentCategory, static_cast<int>(c) + 1);
  }

  // The steps a user takes, each in window w on category c (0: category 1) and
  // its row r (1-based), each followed in the model.
  void InsertRow(int w, size_t c, size_t r) {  // 行挿入 (F3)
    Show(w, c);
    ClickIn(wins_[w], 5, static_cast<int>(r));
    Key(Qt::Key_F3);
    model_[c].rows.insert(model_[c].rows.begin() + static_cast<long>(r) - 1, ModelRow{});
  }
  void DeleteRow(int w, size_t c, size_t r) {  // 行削除 (F4)
    Show(w, c);
    ClickIn(wins_[w], 5, static_cast<int>(r));
    Key(Qt::Key_F4);
    model_[c].rows.erase(model_[c].rows.begin() + static_cast<long>(r) - 1);
  }
  // 品名 cut (切り取り) and typed anew.
  void Rename(int w, size_t c, size_t r, const std::string& name) {
    Show(w, c);
    ClickIn(wins_[w], 5, static_cast<int>(r));
    Key(Qt::Key_X, Qt::ControlModifier);
    Type(QString::fromStdString(name + "\n"));
    model_[c].rows[r - 1].name = name;
  }
  void TypeFigures(int w, size_t c, size_t r, long long qty, long long price, bool shiki = false) {
    Show(w, c);
    ClickIn(wins_[w], 9, static_cast<int>(r));
    Type(QString::number(qty) + "\n");
    if (shiki) {
      ClickIn(wins_[w], 11, static_cast<int>(r));
      Type("式\n");
    }
    ClickIn(wins_[w], 13, static_cast<int>(r));
    Type(QString::number(price) + "\n");
    model_[c].rows[r - 1].qty = qty;
    model_[c].rows[r - 1].price = price;
  }
  // A row typed on the row after the last.
  void Append(int w, size_t c, const std::string& name, long long qty, long long price) {
    Show(w, c);
    const size_t r = model_[c].rows.size() + 1;
    ClickIn(wins_[w], 5, static_cast<int>(r));
    Type(QString::fromStdString(name + "\n"));
    model_[c].rows.push_back({name});
    TypeFigures(w, c, r, qty, price);
  }
  void InsertCategory(int w, size_t c) {  // 項目挿入 (F5)
    Show(w, c);
    answers_.Next(ClickMessage("OK", "項目の挿入を行います"));
    Key(Qt::Key_F5);
    ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    model_.insert(model_.begin() + static_cast<long>(c), ModelCategory{0, {ModelRow{}}});
  }
  void DeleteCategory(int w, size_t c) {  // 項目削除
    Show(w, c);
    undo_ = model_;
    answers_.Next(ClickMessage("OK", "項目の削除を行います"));
    ASSERT_TRUE(Menu(dov::totalcmd::kKoumokuDelete));
    ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    const int identity = model_[c].identity;
    model_.erase(model_.begin() + static_cast<long>(c));
    std::erase_if(model_[0].rows, [&](const ModelRow& r) { return identity && r.kind == ModelRow::kSummary && r.identity == identity; });
  }
  void Undo(int w) {  // 元に戻す right after 項目削除
    ClickIn(wins_[w], 5, 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    model_ = undo_;
  }

  dov::CTotalDoc* doc_ = nullptr;
  QMdiSubWindow* wins_[2] = {};
  Model model_, undo_;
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

  // Window 2 closed as a user closes it; saved, reopened, printed and written.
  ClickCloseButton(wins_[1]);
  ASSERT_EQ(Subs().size(), 1);
  const std::string file = Path("集計.TTL");
  ASSERT_TRUE(SaveAs(file));
  const std::string saved = dovqttest::ReadFile(file);
  std::map<int, std::vector<std::string>> amounts;
  for (size_t c = 0; c < model_.size(); ++c) {
    const std::vector<std::string> want = Expected(model_, c);
    for (size_t r = 0; r < want.size(); ++r) {
      EXPECT_EQ(NameAmount(SavedRow(saved, dov::Format("%04d%04d", static_cast<int>(c) + 1, static_cast<int>(r) + 1))),
                want[r])
          << "saved, category " << c + 1 << " row " << r + 1;
      amounts[static_cast<int>(c) + 1].push_back(want[r].substr(want[r].find('|') + 1));
    }
  }
  {
    dov::CTotalDoc fresh;
    ASSERT_TRUE(fresh.OnOpenDocument(dov::FromUtf8(file)));
    dov::RecalcAllCategories(fresh);
    EXPECT_EQ(fresh.FileBytes(), saved);
  }
  ExpectOutputs(amounts);
  EXPECT_EQ(doc_->FileBytes(), saved);
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_TRUE(Open(file));
  doc_ = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
  ASSERT_NE(doc_, nullptr);
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  wins_[0] = Subs()[0];
  wins_[1] = Subs()[1];
  Check("the reopen");
}

// Random walks of those edits over the totals window, in either window, each
// followed by the same check against the test's own sums. DOV_WALK_SEED (first
// seed), DOV_WALK_SEEDS (how many) and DOV_WALK_STEPS make longer runs.
TEST_F(TotalsTiesFlowTest, RandomEditsKeepEveryCategoryTiedToItsFigures) {
  auto env = [](const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
  };
  const int first = env("DOV_WALK_SEED", 1), seeds = env("DOV_WALK_SEEDS", 2), steps = env("DOV_WALK_STEPS", 24);
  static const char* kNames[] = {"分類ＮＯなし", "", "追加品", "ab", "電線類", "分類Ｎoなし"};
  for (int seed = first; seed < first + seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(static_cast<uint32_t>(seed));
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    Build();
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
      switch (pick(8)) {
        case 0:
          if (rows >= 12) continue;
          step = "行挿入 " + std::to_string(c + 1);
          InsertRow(w, c, 1 + pick(rows));
          break;
        case 1:
          if (rows < 2) continue;
          step = "行削除 " + std::to_string(c + 1);
          DeleteRow(w, c, 1 + pick(rows));
          break;
        case 2:
          step = "rename " + std::to_string(c + 1);
          Rename(w, c, 1, kNames[pick(6)]);
          break;
        case 3:
          if (own.empty()) continue;
          step = "figures " + std::to_string(c + 1);
          TypeFigures(w, c, own[pick(own.size())], 1 + static_cast<long long>(pick(20)),
                      1 + static_cast<long long>(pick(5000)), c == 0 && pick(2));
          break;
        case 4:
          if (rows >= 12) continue;
          step = "append " + std::to_string(c + 1);
          Append(w, c, kNames[pick(6)], 1 + static_cast<long long>(pick(9)), 1 + static_cast<long long>(pick(900)));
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

}  // namespace
}  // namespace e2e
