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

QScrollBar* BarOf(QWidget* grid, Qt::Orientation o) {
  if (!grid) return nullptr;
  for (QScrollBar* b : grid->findChildren<QScrollBar*>())
    if (b->orientation() == o) return b;
  return nullptr;
}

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
    QScrollBar* v = BarOf(grid, Qt::Vertical);
    QScrollBar* h = BarOf(grid, Qt::Horizontal);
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
    QScrollBar* h = BarOf(PaneWidget(1), Qt::Horizontal);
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
  QScrollBar* h = BarOf(PaneWidget(1), Qt::Horizontal);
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

}  // namespace
}  // namespace e2e
