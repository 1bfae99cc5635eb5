// The three grids (estimate, master, totals) under the mouse as a user meets them
// in the running program: their scroll bars, the columns after a tree choice.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "e2e_support.h"
#include "estimate/row_record.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "fixtures.h"
#include "master/mst_doc.h"
#include "platform/number.h"
#include "qt/view_widget.h"
#include "master/mst_view.h"
#include "platform/command_ids.h"
#include "res/resource.h"
#include "totals/total_doc.h"
#include "totals/total_view.h"

namespace e2e {
namespace {

// Every grid shows both bars from the start, the vertical one with a range; a
// click on the horizontal bar's right arrow hides the first column pair.
TEST_F(ProgramTest, EachGridShowsBothScrollBarsAndItsHorizontalArrowScrolls) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  WriteBytes(Path("見積.DOV"), EstimateFileBytes());
  const struct {
    const char* grid;
    std::function<bool()> open;
    std::function<int()> columns;  // the grid's hidden column pairs
    int afterArrow;                // none in the totals: every column fits
  } cases[] = {
      {"totals", [&] { return BuildTotals(Path("見積.DOV")); },
       [&] { return dynamic_cast<dov::CTotalView&>(*GridView()).GetDocument()->hScrollColumns; }, 0},
      {"estimate", [&] { return Open(Path("見積.DOV")); },
       [&] { return dynamic_cast<dov::CDovView&>(*GridView()).GetDocument()->hScrollColumns; }, 1},
      {"master", [&] { return Menu(dov::ID_MASTER_FILE_OPEN); },
       [&] { return dynamic_cast<dov::CMstView&>(*GridView()).GetDocument()->HScrollPos; }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid);
    ASSERT_TRUE(c.open());
    Settle();
    QWidget* grid = PaneWidget(1);
    QScrollBar* v = ScrollBarOf(grid, Qt::Vertical);
    QScrollBar* h = ScrollBarOf(grid, Qt::Horizontal);
    ASSERT_TRUE(v && h);
    EXPECT_TRUE(v->isVisible());
    EXPECT_GT(v->maximum(), v->minimum());
    ASSERT_TRUE(h->isVisible());
    ASSERT_EQ(c.columns(), 0);
    QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(h->width() - 4, h->height() / 2));
    Settle();
    EXPECT_EQ(c.columns(), c.afterArrow);
  }
}

// A tree choice (double click or Return) puts the chosen item or category on the
// grid with no column scrolled away: the header and rules follow the rows.
TEST_F(ProgramTest, ATreeChoiceAfterSidewaysScrollingRedrawsTheWholeGrid) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  WriteBytes(Path("見積.DOV"), EstimateFileBytes());
  const struct {
    const char* grid;
    std::function<bool()> open;
    bool returnKey;
  } cases[] = {
      {"estimate, double click", [&] { return Open(Path("見積.DOV")); }, false},
      {"estimate, Return", [&] { return Open(Path("見積.DOV")); }, true},
      {"master, double click", [&] { return Menu(dov::ID_MASTER_FILE_OPEN); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid);
    ASSERT_TRUE(c.open());
    Settle();
    QScrollBar* h = ScrollBarOf(PaneWidget(1), Qt::Horizontal);
    ASSERT_NE(h, nullptr);
    QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(h->width() - 4, h->height() / 2));
    Settle();
    auto* tree = qobject_cast<QTreeWidget*>(PaneWidget(0));
    ASSERT_TRUE(tree && tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() > 1);
    QTreeWidgetItem* second = tree->topLevelItem(0)->child(1);
    const QPoint at = tree->visualItemRect(second).center();
    if (c.returnKey) {
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
      QTest::keyClick(tree, Qt::Key_Return);
    } else {
      QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
    Settle();
    ExpectFreshGrid(c.grid);
    ActiveSub()->close();
    Settle();
  }
}

// A field scrolled out of sight does not keep the caret: what is typed next goes
// to a field on screen, not into the hidden 拾出数量.
TEST_F(ProgramTest, SidewaysScrollingMovesTheCaretOffAHiddenField) {
  WriteBytes(Path("見積.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("見積.DOV")));
  auto* view = dynamic_cast<dov::CDovView*>(GridView());
  ASSERT_NE(view, nullptr);
  ClickField(7, 2);
  ASSERT_EQ(view->currentField, 7);
  const std::string before(dov::RowRecord::Get(view->rowBuffer, 7));
  QScrollBar* h = ScrollBarOf(PaneWidget(1), Qt::Horizontal);
  ASSERT_NE(h, nullptr);
  QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(h->width() - 4, h->height() / 2));
  Settle();
  EXPECT_TRUE(view->fieldGeometry.visible) << "the caret stands on field " << view->currentField;
  FocusGrid();
  Type("7");
  EXPECT_EQ(dov::RowRecord::Get(view->rowBuffer, 7), before);
  ExpectFreshGrid("typing after scrolling");
}

// Enter on 数量 in one of two windows of an estimate: each window shows what a
// fresh drawing of it shows (the row and its 小計 changed, the other rows left as
// they were painted), and the file saved holds the figures the Enter made.
TEST_F(ProgramTest, EnterRepaintsWhatItChangedInEveryWindow) {
  const std::string path = Path("倉庫.DOV");
  WriteBytes(path, LargeEstimateFileBytes());
  ASSERT_TRUE(Open(path));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  ASSERT_EQ(Windows(), 2);
  auto grids = [this] {
    std::vector<dov::qt::ViewWidget*> all;
    for (QMdiSubWindow* sub : window_->MdiArea()->subWindowList(QMdiArea::CreationOrder))
      if (auto* split = qobject_cast<QSplitter*>(sub->widget()))
        all.push_back(qobject_cast<dov::qt::ViewWidget*>(split->widget(1)));
    return all;
  };
  auto expectFresh = [&](const char* after) {
    for (dov::qt::ViewWidget* w : grids()) {
      const QImage shown = w->BackingImage().copy();
      w->RedrawNow();
      EXPECT_TRUE(shown == w->BackingImage()) << "a grid after " << after << " is stale";
    }
  };
  // Item 1's rows: 数量 7 + r at 1,000 + 130 r; row 3 gets 25, then row 5 gets 4.
  std::vector<double> quantity, price;
  for (int r = 1; r <= 12; ++r) {
    quantity.push_back(7 + r);
    price.push_back(1000 + 130 * r);
  }
  const struct {
    int row;
    const char* typed;
  } steps[] = {{3, "25"}, {5, "4"}};
  for (const auto& step : steps) {
    ClickField(7, step.row);
    Type(step.typed);
    Key(Qt::Key_Return);
    Settle();
    quantity[static_cast<size_t>(step.row - 1)] = std::stod(step.typed);
    expectFresh(step.typed);
  }
  ActiveSub()->close();  // the second window closed as a user does
  Settle();
  ASSERT_EQ(Windows(), 1);
  expectFresh("closing the second window");
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(path);
  double total = 0;
  for (int r = 1; r <= 12; ++r) {
    const std::string row = SavedRow(saved, dov::Format("%04d%04d", 1, r));
    const double amount = quantity[static_cast<size_t>(r - 1)] * price[static_cast<size_t>(r - 1)];
    EXPECT_EQ(dov::ReadNumber(dov::RowRecord::Get(row, 7)), quantity[static_cast<size_t>(r - 1)]) << "row " << r;
    EXPECT_EQ(dov::ReadNumber(dov::RowRecord::Get(row, 17)), amount) << "row " << r;
    total += amount;
  }
  EXPECT_EQ(dov::ReadNumber(dov::RowRecord::Get(SavedRow(saved, "00010013"), 17)), total);
  // Settled: opened again and saved under another name, not a byte differs.
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_TRUE(Open(path));
  ASSERT_TRUE(SaveAs(Path("again.DOV")));
  EXPECT_EQ(dovqttest::ReadFile(Path("again.DOV")), saved);
}

// ---- scrolling: every route leaves the grid as a fresh drawing of its rows

class GridScrollTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes(Path("ﾏｽﾀｰ.mst"), LongMasterFileBytes());
    WriteBytes(Path("long.DOV"), LongEstimateFileBytes());
  }
  dov::GridView& Grid() { return dynamic_cast<dov::GridView&>(*GridView()); }
  dov::GridDocAccess& Doc() { return *Grid().GridDoc(); }

  // Scrolls the active grid by every route, down and back up, and checks after
  // each step the first row it shows and its picture against a fresh drawing.
  void ScrollByEveryRoute(const char* grid) {
    FocusGrid();
    const int rows = Doc().RowsInItem();
    const int shown = Grid().rowsPerPage;
    ASSERT_GE(shown, 4) << grid;
    ASSERT_GT(rows, shown + 10) << grid;
    const int last = rows - shown + 1;  // the first row shown lower than this is none
    const int page = Grid().pageScrollSteps;
    const struct {
      const char* route;
      int rowsPerStep;
      std::function<void(bool down)> step;
    } routes[] = {
        {"a wheel turn", 1, [&](bool down) { ScrollStep(PaneWidget(1), ScrollRoute::kWheel, down); }},
        {"a scroll-bar arrow", 1, [&](bool down) { ScrollStep(PaneWidget(1), ScrollRoute::kArrow, down); }},
        {"a page of the scroll bar", page, [&](bool down) { ScrollStep(PaneWidget(1), ScrollRoute::kPage, down); }},
        {"a key past the edge", 1,
         [&](bool down) {
           if (Doc().CurrentScreenRow() != (down ? shown : 1)) ClickField(5, down ? shown : 1);
           Key(down ? Qt::Key_Down : Qt::Key_Up);
         }},
    };
    for (const auto& r : routes) {
      for (const bool down : {true, false}) {
        for (int i = 1; i <= 4; ++i) {
          const std::string what = std::string(grid) + ", " + r.route + (down ? " down" : " up") + ", step " +
                                   std::to_string(i);
          const int before = Doc().FirstVisibleRow();
          r.step(down);
          const int want = down ? std::min(before + r.rowsPerStep, last) : std::max(before - r.rowsPerStep, 0);
          EXPECT_EQ(Doc().FirstVisibleRow(), want) << what;
          EXPECT_EQ(Doc().CurrentRow(), Doc().FirstVisibleRow() + Doc().CurrentScreenRow()) << what;
          ExpectFreshGrid(what.c_str());
        }
      }
    }
    // The thumb dragged down and back up: one row for each move of the mouse.
    for (const int dy : {30, -30}) {
      int before = Doc().FirstVisibleRow();
      DragThumb(PaneWidget(1), 4, dy, [&](int move) {
        const std::string what =
            std::string(grid) + ", the thumb dragged " + (dy > 0 ? "down" : "up") + ", move " + std::to_string(move);
        EXPECT_EQ(Doc().FirstVisibleRow(), dy > 0 ? std::min(before + 1, last) : std::max(before - 1, 0)) << what;
        before = Doc().FirstVisibleRow();
        ExpectFreshGrid(what.c_str());
      });
    }
    // Right from the last field the caret takes on the bottom row: the next row
    // comes up from below.
    int lastField = Grid().Roles().lastGridField;
    while (lastField > Grid().Roles().homeField && (!Grid().Entry(lastField).visible || Grid().Entry(lastField).caretSkip))
      --lastField;
    for (int i = 1; i <= 2; ++i) {
      const std::string what = std::string(grid) + ", Right past the bottom row's end, " + std::to_string(i);
      ClickField(lastField, shown);
      const int before = Doc().FirstVisibleRow(), row = Doc().CurrentRow();
      for (int keys = 0; keys < 40 && Doc().CurrentRow() == row; ++keys) Key(Qt::Key_Right);
      EXPECT_EQ(Doc().CurrentRow(), row + 1) << what;
      EXPECT_EQ(Doc().FirstVisibleRow(), before + 1) << what;
      ExpectFreshGrid(what.c_str());
    }
    // Sideways: column pairs hidden by the arrow and a page, the rows so narrowed
    // scrolled by the wheel, then the columns brought back.
    QScrollBar* h = ScrollBarOf(PaneWidget(1), Qt::Horizontal);
    ASSERT_NE(h, nullptr);
    const struct {
      const char* step;
      QStyle::SubControl part;  // of the horizontal bar; SC_None: a wheel turn
      int columns;              // column pairs hidden after it
      int firstRow;             // the first row shown after it (-1: as before)
    } sideways[] = {
        {"the arrow right", QStyle::SC_ScrollBarAddLine, 1, -1},
        {"a page right", QStyle::SC_ScrollBarAddPage, 2, -1},
        {"a wheel turn down, columns hidden", QStyle::SC_None, 2, Doc().FirstVisibleRow() + 1},
        {"a wheel turn up, columns hidden", QStyle::SC_None, 2, Doc().FirstVisibleRow()},
        {"the arrow left", QStyle::SC_ScrollBarSubLine, 1, -1},
        {"a page left", QStyle::SC_ScrollBarSubPage, 0, -1},
    };
    for (const auto& c : sideways) {
      const std::string what = std::string(grid) + ", " + c.step;
      if (c.part == QStyle::SC_None) {
        ScrollStep(PaneWidget(1), ScrollRoute::kWheel, std::string(c.step).find("down") != std::string::npos);
      } else {
        QTest::mouseClick(h, Qt::LeftButton, {}, ScrollBarPart(h, c.part).center());
        Settle();
      }
      EXPECT_EQ(Doc().HScrollColumns(), c.columns) << what;
      if (c.firstRow >= 0) {
        EXPECT_EQ(Doc().FirstVisibleRow(), c.firstRow) << what;
      }
      ExpectFreshGrid(what.c_str());
    }
  }
};

TEST_F(GridScrollTest, TheMasterGridAloneShowsItsRowsAfterEveryScroll) {
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  ScrollByEveryRoute("the master alone");
}

TEST_F(GridScrollTest, TheEstimateGridAloneShowsItsRowsAfterEveryScroll) {
  ASSERT_TRUE(Open(Path("long.DOV")));
  ScrollByEveryRoute("the estimate alone");
}

// Tiled, the master above and the estimate below: both grids scroll by every
// route; a double click on a master row as it is seen sends that row, and the
// estimate's file holds it before the row that was current.
TEST_F(GridScrollTest, TiledGridsShowTheirRowsAfterEveryScrollAndSendTheRowSeen) {
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  QMdiSubWindow* master = ActiveSub();
  ASSERT_TRUE(Open(Path("long.DOV")));
  QMdiSubWindow* estimate = ActiveSub();
  ASSERT_EQ(Windows(), 2);
  ASSERT_LT(estimate->height(), window_->MdiArea()->height() * 2 / 3) << "not tiled";
  // A click on 品名 of screen row s in the grid of window `sub`.
  auto clickIn = [&](QMdiSubWindow* sub, int s) {
    auto* grid = qobject_cast<dov::qt::ViewWidget*>(qobject_cast<QSplitter*>(sub->widget())->widget(1));
    ActivateMainWindow();
    QTest::mouseClick(grid, Qt::LeftButton, {}, FieldPointOf(dynamic_cast<dov::GridView&>(*grid->View()), 5, s));
    Settle();
  };
  ScrollByEveryRoute("the estimate beside the master");
  clickIn(master, 1);
  ASSERT_EQ(ActiveSub(), master);
  ScrollByEveryRoute("the master beside the estimate");

  // The estimate's second screen row clicked; three wheel turns down in the
  // master, then a double click on the name its third screen row shows.
  clickIn(estimate, 2);
  const int at = Doc().CurrentRow();  // the estimate's row the master's row goes before
  clickIn(master, 1);
  const int first = Doc().FirstVisibleRow();
  for (int i = 0; i < 3; ++i) ScrollStep(PaneWidget(1), ScrollRoute::kWheel, true);
  ASSERT_EQ(Doc().FirstVisibleRow(), first + 3);
  const int sent = first + 3 + 3;
  ExpectFreshGrid("three wheel turns");
  DoubleClick(PaneWidget(1), FieldPoint(5, 3));
  Settle();
  clickIn(estimate, 1);
  ASSERT_EQ(ActiveSub(), estimate);
  Key(Qt::Key_S, Qt::ControlModifier);
  // Item 1 as the steps leave it: the sent row before row `at`, then the 小計.
  std::vector<std::string> want = LongItem1Texts();
  want.insert(want.begin() + (at - 1), LongRowText(1, sent));
  EXPECT_EQ(SavedRowTexts(dovqttest::ReadFile(Path("long.DOV")), 1), want);
  ExpectSettledEstimate(Path("long.DOV"));
}

}  // namespace
}  // namespace e2e
