// Rows sent from the master go into the estimate window the user activated last,
// at its caret, and the keyboard goes there, onto the sent row's 拾出数量: with two
// estimates open, with one estimate in two windows. A run of sends goes on across
// the commands that place no caret and ends where the user places it. 部分転送
// leaves a row the calculation writes as it was.
#include <QApplication>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>

#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "master/mst_view.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "qt/template_dialog.h"
#include "qt/view_widget.h"
#include "res/resource.h"

namespace e2e {
namespace {

using dov::RowRecord;

constexpr int kName = 5;
constexpr int kTakeOff = 7;  // 拾出数量

// A row of an estimate as the test keeps it: "品名 規格" and its 拾出数量.
struct Row {
  std::string text;
  double quantity = 0;
  bool operator==(const Row&) const = default;
};
using Rows = std::vector<Row>;

void PrintTo(const Row& r, std::ostream* os) { *os << r.text << " x " << r.quantity; }

// The rows of the master's category 30 on screen rows 2 to 4, as an estimate saves them.
std::string MasterText(int row) {
  static const char* kTexts[] = {"ＩＶ線 2.0", "ＶＶＦケーブル 2.0-3C", "ＣＶケーブル 22sq-3C"};
  return kTexts[row - 2];
}

enum class Route { kMenu, kButton, kTab, kDoubleClick, kPartial };

const char* Named(Route r) {
  switch (r) {
    case Route::kMenu: return "転送";
    case Route::kButton: return "内訳に送る";
    case Route::kTab: return "Tab";
    case Route::kDoubleClick: return "a double click";
    case Route::kPartial: return "部分転送";
  }
  return "";
}

class SendsFlowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes(kMaterialCategory));
  }

  // The master opened beside the estimates open, all tiled, its category 30
  // chosen in its tree.
  void OpenMaster() {
    ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
    master_ = ActiveSub();
    ASSERT_NE(dynamic_cast<dov::CMstView*>(Grid(master_)), nullptr);
    ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
    ChooseInTree(master_, QString::asprintf("%04d", kMaterialCategory));
  }

  // The master's screen row `row` sent by `route`: chosen by a click first (the
  // double click chooses it itself); the detail of 部分転送 confirmed.
  void Send(Route route, int row) {
    if (route != Route::kDoubleClick) ClickIn(master_, kName, row);
    switch (route) {
      case Route::kMenu:
        ASSERT_TRUE(Menu(dov::ID_MASTER_TRANSFER)) << "転送 is grey";
        break;
      case Route::kButton:
        ASSERT_TRUE(ToolButton(dov::ID_MASTER_TRANSFER)) << "内訳に送る is grey";
        break;
      case Route::kTab:
        Key(Qt::Key_Tab);
        break;
      case Route::kDoubleClick:
        ActivateMainWindow();
        DoubleClick(GridWidget(master_), FieldPointOf(*Grid(master_), kName, row));
        Settle();
        break;
      case Route::kPartial:
        answers_.Next(InDialog({}));
        ASSERT_TRUE(ToolButton(dov::ID_MASTER_PART_TRANSFER)) << "部分転送 is grey";
        EXPECT_EQ(answers_.Pending(), 0u) << "no detail dialog";
        break;
    }
  }

  // The window `sub` took the send: it is the active one, its grid has the
  // keyboard with the caret on 拾出数量; 7 and Enter typed there.
  void TypeSevenInto(QMdiSubWindow* sub) {
    ASSERT_EQ(ActiveSub(), sub) << "another window took the send";
    ASSERT_EQ(QApplication::focusWidget(), GridWidget(sub)) << "the keyboard went elsewhere";
    ASSERT_EQ(Grid(sub)->currentField, kTakeOff);
    Type("7\n");
  }

  // The rows of item `item` of an estimate file's bytes, in row-number order.
  static Rows ItemRows(const std::string& bytes, int item) {
    Rows rows;
    int n = 0;
    for (const std::string& text : SavedRowTexts(bytes, item)) {
      const std::string row = SavedRow(bytes, dov::Format("%04d%04d", item, ++n));
      rows.push_back({text, RowRecord::Number(row, kTakeOff)});
    }
    return rows;
  }

  QMdiSubWindow* master_ = nullptr;
};

// Two estimates A and B open, A first, the master beside them: a click on A's
// row 2, a master row chosen and sent by every route: the row lands in A on row 2
// (部分転送 merges into it), and the 7 typed next is that row's 拾出数量. After
// 項目名登録 in A the next row still goes into A, at the caret the command left.
// B gets nothing; both files saved hold what the user did.
TEST_F(SendsFlowTest, ARowSentByEveryRouteGoesIntoTheEstimateActivatedLast) {
  WriteBytes(Path("A.DOV"), EstimateFileBytes());
  WriteBytes(Path("B.DOV"), SettledEstimateBytes(LargeEstimateFileBytes()));
  ASSERT_TRUE(Open(Path("A.DOV")));
  QMdiSubWindow* a = ActiveSub();
  auto* docA = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_TRUE(Open(Path("B.DOV")));
  auto* docB = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_TRUE(docA && docB && docA != docB);
  ASSERT_FALSE(docB->IsModified());
  ASSERT_NO_FATAL_FAILURE(OpenMaster());

  std::vector<Rows> wantA = {ItemRows(EstimateFileBytes(), 1), ItemRows(EstimateFileBytes(), 2),
                             ItemRows(EstimateFileBytes(), 3)};
  Rows& item1 = wantA[0];
  const struct {
    Route route;
    int masterRow;
  } sends[] = {{Route::kMenu, 2}, {Route::kButton, 3}, {Route::kTab, 4}, {Route::kDoubleClick, 2}, {Route::kPartial, 3}};
  for (const auto& s : sends) {
    SCOPED_TRACE(Named(s.route));
    ClickIn(a, kName, 2);
    ASSERT_EQ(ActiveSub(), a);
    ASSERT_EQ(docA->currentRow, 2);
    ASSERT_NO_FATAL_FAILURE(Send(s.route, s.masterRow));
    EXPECT_EQ(docA->currentItem, 1);
    EXPECT_EQ(docA->currentRow, 2);
    ASSERT_NO_FATAL_FAILURE(TypeSevenInto(a));
    if (s.route == Route::kPartial) {
      item1[1].quantity = 7;  // the row keeps its 品名 and 規格
    } else {
      item1.insert(item1.begin() + 1, {MasterText(s.masterRow), 7});
    }
  }

  // 項目名登録 between two sends: each goes into A at the caret.
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE("send " + std::to_string(k + 1) + " around 項目名登録");
    ClickIn(a, kName, 3);
    if (k == 1) {
      ASSERT_TRUE(Menu(dov::CDovTree::kCmdRegisterItemName)) << "項目名登録 is grey";
    }
    const int caret = docA->currentRow;
    ASSERT_NO_FATAL_FAILURE(Send(Route::kButton, 4));
    EXPECT_EQ(docA->currentRow, caret);
    ASSERT_NO_FATAL_FAILURE(TypeSevenInto(a));
    item1.insert(item1.begin() + (caret - 1), {MasterText(4), 7});
  }
  EXPECT_FALSE(docB->IsModified()) << "B took a row";

  ClickIn(a, kName, 1);
  ASSERT_TRUE(SaveAs(Path("A2.DOV")));
  const std::string savedA = dovqttest::ReadFile(Path("A2.DOV"));
  for (int item = 1; item <= 3; ++item) EXPECT_EQ(ItemRows(savedA, item), wantA[static_cast<size_t>(item - 1)]) << item;
  ExpectSettledEstimate(Path("A2.DOV"));

  ClickIn(Subs()[1], kName, 1);
  ASSERT_EQ(ActiveDocument(), docB);
  ASSERT_TRUE(SaveAs(Path("B2.DOV")));
  const std::string savedB = dovqttest::ReadFile(Path("B2.DOV"));
  for (int item = 1; item <= 4; ++item) EXPECT_EQ(ItemRows(savedB, item), ItemRows(LargeEstimateFileBytes(), item)) << item;
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

// One estimate in two windows: the window clicked last takes the send and the
// keyboard, its caret on the sent row's 拾出数量. The second window closed by its
// close button, the first takes the next send. Saved, the file holds every row.
TEST_F(SendsFlowTest, WithOneEstimateInTwoWindowsTheWindowClickedLastTakesTheSend) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("two.DOV", EstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  ASSERT_NO_FATAL_FAILURE(OpenMaster());
  ASSERT_GE(std::min(Grid(w1)->rowsPerPage, Grid(w2)->rowsPerPage), 3) << "the windows show too few rows";
  Rows want = ItemRows(EstimateFileBytes(), 1);
  const struct {
    QMdiSubWindow* window;
    int row;
    Route route;
    int masterRow;
  } sends[] = {{w1, 3, Route::kButton, 2}, {w2, 2, Route::kTab, 3}, {w1, 1, Route::kDoubleClick, 4},
               {w2, 3, Route::kPartial, 2}, {w2, 1, Route::kMenu, 3}};
  int n = 0;
  for (const auto& s : sends) {
    SCOPED_TRACE("send " + std::to_string(++n) + " by " + Named(s.route));
    ClickIn(s.window, kName, s.row);
    ASSERT_EQ(doc->currentRow, s.row);
    ASSERT_NO_FATAL_FAILURE(Send(s.route, s.masterRow));
    EXPECT_EQ(doc->currentRow, s.row);
    ASSERT_NO_FATAL_FAILURE(TypeSevenInto(s.window));
    if (s.route == Route::kPartial) {
      want[static_cast<size_t>(s.row - 1)].quantity = 7;
    } else {
      want.insert(want.begin() + (s.row - 1), {MasterText(s.masterRow), 7});
    }
  }

  ClickCloseButton(w2);
  ASSERT_EQ(Subs().size(), 2) << "the second window did not close";
  const int caret = doc->currentRow;
  ASSERT_NO_FATAL_FAILURE(Send(Route::kButton, 4));
  EXPECT_EQ(doc->currentRow, caret);
  ASSERT_NO_FATAL_FAILURE(TypeSevenInto(w1));
  want.insert(want.begin() + (caret - 1), {MasterText(4), 7});

  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(ItemRows(dovqttest::ReadFile(file), 1), want);
  ExpectSettledEstimate(file);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

// A row sent, then a step, then another row sent: after a step that places no
// caret (a save, a print, a preview, an export, a turn of the wheel either way)
// the second row lands right below the first; after one that places it (a click,
// a caret key, 項目挿入) it lands at the caret.
TEST_F(SendsFlowTest, ARunOfSendsGoesOnUntilTheUserPlacesTheCaret) {
  WriteBytes(Path("long.DOV"), LongEstimateFileBytes());
  ASSERT_TRUE(Open(Path("long.DOV")));
  QMdiSubWindow* est = ActiveSub();
  auto* doc = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenMaster());
  QWidget* grid = GridWidget(est);
  auto wheel = [this, grid](bool down, int turns) {
    for (int i = 0; i < turns; ++i) ScrollStep(grid, ScrollRoute::kWheel, down);
  };

  struct Step {
    const char* what;
    int clickRow;                  // the screen row clicked before the first send
    std::function<void()> before;  // before that click
    std::function<void()> run;     // between the two sends
    bool keepsRun;
  };
  const std::vector<Step> steps = {
      {"Ctrl+S", 3, {}, [&] { Key(Qt::Key_S, Qt::ControlModifier); }, true},
      {"上書き保存", 2, {}, [&] { ASSERT_TRUE(ToolButton(dov::ID_FILE_SAVE)); }, true},
      {"印刷", 4, {},
       [&] {
         answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
         answers_.Next(PrintToPdf(Path("run.pdf")));
         ASSERT_TRUE(Menu(dov::ID_FILE_PRINT));
       },
       true},
      {"印刷ﾌﾟﾚﾋﾞｭｰ", 3, {},
       [&] {
         answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
         answers_.Next([](QWidget* modal) {
           auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
           if (preview) preview->close();
           return preview != nullptr;
         });
         ASSERT_TRUE(Menu(dov::ID_FILE_PRINT_PREVIEW));
       },
       true},
      {"テキストファイル出力", 2, {},
       [&] {
         answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
         ASSERT_TRUE(Menu(32808));
       },
       true},
      {"a turn of the wheel down", 4, {}, [&] { wheel(true, 1); }, true},
      {"a turn of the wheel up", 4, [&] { wheel(true, 3); }, [&] { wheel(false, 1); }, true},
      {"a click on the row sent", 5, {}, [&] { ClickIn(est, kName, 5); }, false},
      {"the Up key", 3, {}, [&] { Key(Qt::Key_Up); }, false},
      // On the item's first row, the window at its top: the blank item inserted
      // takes the caret to a row 1 again.
      {"項目挿入", 1, [&] { wheel(false, 20); },
       [&] {
         answers_.Next(ClickMessage("OK", "項目の挿入"));
         ASSERT_TRUE(Menu(32788)) << "項目挿入 is grey";
       },
       false},
  };

  std::vector<Rows> want = {ItemRows(LongEstimateFileBytes(), 1), ItemRows(LongEstimateFileBytes(), 2)};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.before) step.before();
    ClickIn(est, kName, step.clickRow);
    ASSERT_EQ(ActiveSub(), est);
    const int item = doc->currentItem, first = doc->currentRow;
    ASSERT_EQ(first, doc->firstVisibleRow + step.clickRow);
    ASSERT_NO_FATAL_FAILURE(Send(Route::kButton, 2));
    ASSERT_EQ(doc->currentRow, first);
    Rows* rows = &want[static_cast<size_t>(item - 1)];
    rows->insert(rows->begin() + (first - 1), {MasterText(2), 0});

    ASSERT_NO_FATAL_FAILURE(step.run());
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    const int caret = doc->currentRow;
    // 項目挿入: a blank item of the same number before the one sent into.
    if (doc->itemCount > static_cast<int>(want.size())) want.insert(want.begin() + (item - 1), Rows{{" ", 0}});
    ASSERT_NO_FATAL_FAILURE(Send(Route::kButton, 3));
    EXPECT_EQ(ActiveSub(), est);
    EXPECT_EQ(doc->currentItem, item);
    const int lands = step.keepsRun ? first + 1 : caret;
    EXPECT_EQ(doc->currentRow, lands);
    rows = &want[static_cast<size_t>(item - 1)];
    rows->insert(rows->begin() + (lands - 1), {MasterText(3), 0});
  }

  ClickIn(est, kName, 1);
  ASSERT_TRUE(SaveAs(Path("run.DOV")));
  const std::string saved = dovqttest::ReadFile(Path("run.DOV"));
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(ItemRows(saved, static_cast<int>(i + 1)), want[i]) << "item " << i + 1;
  ExpectSettledEstimate(Path("run.DOV"));
}

// 部分転送 with the caret on a row the calculation writes (a heading, an expense,
// a total) is refused with a message naming the row's kind, and the estimate
// stays as it was to the byte; 転送 there inserts the row above it, which keeps
// its kind.
TEST_F(SendsFlowTest, APartialSendOntoACalculatedRowIsRefusedAndLeavesItAsItWas) {
  const std::string settled = SettledEstimateBytes(SummaryRowsEstimateFileBytes());
  WriteBytes(Path("summary.DOV"), settled);
  ASSERT_TRUE(Open(Path("summary.DOV")));
  QMdiSubWindow* est = ActiveSub();
  auto* doc = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenMaster());

  const struct {
    int row;
    const char* kind;
  } refused[] = {{1, "大項目"}, {2, "中項目"}, {4, "経費3(手入力)"}, {5, "小計"}, {6, "表紙計"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.kind);
    ClickIn(est, kName, r.row);
    ClickIn(master_, kName, 2);
    answers_.Next(ClickMessage("OK", QString("この行は%1の行なので部分転送できません").arg(QString::fromUtf8(r.kind))));
    ASSERT_TRUE(ToolButton(dov::ID_MASTER_PART_TRANSFER));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    EXPECT_FALSE(doc->IsModified());
  }
  ClickIn(est, kName, 1);
  ASSERT_TRUE(SaveAs(Path("refused.DOV")));
  EXPECT_EQ(dovqttest::ReadFile(Path("refused.DOV")), settled);

  // 転送 onto the 小計 row.
  ClickIn(est, kName, 5);
  ASSERT_NO_FATAL_FAILURE(Send(Route::kButton, 2));
  EXPECT_EQ(doc->currentRow, 5);
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(Path("refused.DOV"));
  std::vector<std::string> want = SavedRowTexts(settled, 1);
  want.insert(want.begin() + 4, MasterText(2));
  EXPECT_EQ(SavedRowTexts(saved, 1), want);
  for (const auto& [was, is] : {std::pair{5, 6}, std::pair{6, 7}, std::pair{4, 4}})
    EXPECT_EQ(RowRecord::Get(SavedRow(saved, dov::Format("0001%04d", is)), 33),
              RowRecord::Get(SavedRow(settled, dov::Format("0001%04d", was)), 33))
        << "row " << was << " changed its kind";
  ExpectSettledEstimate(Path("refused.DOV"));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

}  // namespace
}  // namespace e2e
