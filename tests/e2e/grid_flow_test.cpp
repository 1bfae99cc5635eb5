// The three grids (estimate, master, totals) under the mouse as a user meets them
// in the running program: their scroll bars, the columns after a tree choice.
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "e2e_support.h"
#include "estimate/row_record.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "fixtures.h"
#include "master/mst_doc.h"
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

}  // namespace
}  // namespace e2e
