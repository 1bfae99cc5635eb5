// The program on a laptop's screen and on a wide one: every toolbar command in
// sight, the grid's columns shown, the tree's width the user chose kept across a
// restart, the window list of many windows, and the program's own pictures.
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "e2e_support.h"
#include "estimate/grid/grid_view.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/frame.h"
#include "platform/profile.h"
#include "platform/reset.h"
#include "platform/window_list_dialog.h"
#include "qt/icons.h"
#include "qt/shell.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "res/tables.h"

namespace e2e {
namespace {

// The client area of a maximised window on a 1366 x 768 screen under a title bar
// and a panel.
constexpr QSize kLaptop(1366, 700);
constexpr QSize kWide(1920, 1010);

class LayoutFlowTest : public ProgramTest {
 protected:
  void Resize(QSize size) {
    window_->setGeometry(QRect(QPoint(0, 0), size));
    Settle();
    // The bars settle their rows after the window's size is known.
    QApplication::processEvents();
    Settle();
  }
  QSplitter* Splitter() const { return ActiveSub() ? qobject_cast<QSplitter*>(ActiveSub()->widget()) : nullptr; }
  // The right edge of field f's cell in the active grid, in its pixels.
  int FieldRight(int field) {
    auto* view = dynamic_cast<dov::GridView*>(GridView());
    return view ? (view->Entry(field).xEnd + 1) * view->cellWidth + 4 : 0;
  }
  void Screenshot(QWidget* w, const std::string& name) {
    const std::string path = dovqttest::OutputPath("screenshots/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(w->grab().save(QString::fromStdString(path))) << path;
  }
};

TEST_F(LayoutFlowTest, OnALaptopScreenEveryToolbarCommandShowsAndTheGridShowsItsAmounts) {
  const std::string estimate = Path("配線 見積.DOV");
  WriteBytes(estimate, EstimateFileBytes());
  Resize(kLaptop);
  ASSERT_TRUE(Open(estimate));
  Resize(kLaptop);

  // Every button of both bars lies whole inside the window, none over another,
  // and neither bar keeps an overflow menu.
  std::vector<QRect> taken;
  for (int barId : {dov::IDR_MAINFRAME, dov::IDR_EDITBAR}) {
    for (const dov::ToolButton& b : dov::FindToolBar(barId)->buttons) {
      if (b.id == 0) continue;
      QToolButton* button = window_->CommandButton(b.id);
      ASSERT_NE(button, nullptr) << b.id;
      EXPECT_TRUE(button->isVisible()) << b.id;
      const QRect r(button->mapTo(window_, QPoint(0, 0)), button->size());
      EXPECT_TRUE(window_->rect().contains(r)) << b.id;
      for (const QRect& other : taken) EXPECT_FALSE(other.intersects(r)) << b.id;
      taken.push_back(r);
    }
  }
  for (QToolBar* bar : {window_->StandardBar(), window_->EditBar()})
    for (QToolButton* ext : bar->findChildren<QToolButton*>("qt_toolbar_ext_button")) EXPECT_FALSE(ext->isVisible());
  // The commands that used to hide answer the mouse: 照明歩掛 opens its dialog.
  answers_.ClearSeen();
  ASSERT_TRUE(ToolButton(32859));
  EXPECT_FALSE(answers_.Seen().filter("dialog: ").isEmpty()) << answers_.Seen().join(" | ").toStdString();

  // The grid shows every column through 金額 (and 歩掛 after it) with nothing
  // scrolled sideways; the tree keeps a readable width.
  ASSERT_NE(Splitter(), nullptr);
  auto* grid = qobject_cast<dov::qt::ViewWidget*>(PaneWidget(1));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetScrollPos(dov::ScrollBar::kHorizontal), 0);
  EXPECT_LE(FieldRight(18), grid->ClientWidth());
  EXPECT_LE(FieldRight(22), grid->ClientWidth());
  const int readable = PaneWidget(0)->fontMetrics().horizontalAdvance(QString::fromUtf8("幹線設備工"));
  EXPECT_GE(PaneWidget(0)->width(), readable);
  Screenshot(window_, "main_window_1366x768.png");
  Screenshot(ActiveSub(), "child_window_1366x768.png");

  // On a wide screen the tree takes its share of the frame, as on first sight.
  Resize(kWide);
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  QSplitter* split = Splitter();
  const int room = split->width() - split->handleWidth();
  EXPECT_NEAR(split->sizes().front(), room / 3.5, 2);
  EXPECT_LE(FieldRight(34), grid->ClientWidth());
  Screenshot(window_, "main_window_1920x1080.png");
  Screenshot(ActiveSub(), "child_window_1920x1080.png");
}

TEST_F(LayoutFlowTest, TheTreeWidthTheUserDragsComesBackAfterARestart) {
  const std::string estimate = Path("幅 見積.DOV");
  WriteBytes(estimate, EstimateFileBytes());
  Resize(kWide);
  ASSERT_TRUE(Open(estimate));
  QSplitter* split = Splitter();
  ASSERT_NE(split, nullptr);
  const int before = split->sizes().front();
  // The divider dragged 120 pixels to the left with the mouse.
  QSplitterHandle* handle = split->handle(1);
  const QPoint grip(handle->width() / 2, handle->height() / 2);
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
  QMouseEvent move(QEvent::MouseMove, QPointF(grip - QPoint(120, 0)), handle->mapToGlobal(QPointF(grip - QPoint(120, 0))),
                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(handle, &move);
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip - QPoint(120, 0));
  Settle();
  const int dragged = split->sizes().front();
  ASSERT_NEAR(dragged, before - 120, 2);

  Restart();
  Resize(kWide);
  ASSERT_TRUE(Open(estimate));
  EXPECT_EQ(Splitter()->sizes().front(), dragged);
  // A window of another kind keeps its own layout.
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  split = Splitter();
  EXPECT_NEAR(split->sizes().front(), (split->width() - split->handleWidth()) / 3.5, 2);
}

TEST_F(LayoutFlowTest, TheWindowListShowsEveryWindowBeyondNineAndBringsTheChosenOneForward) {
  const std::string estimate = Path("一覧 見積.DOV");
  WriteBytes(estimate, SettledEstimateBytes(EstimateFileBytes()));
  ASSERT_TRUE(Open(estimate));
  dov::CFrameWnd* first = ActiveFrame();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Menu(dov::ID_FILE_NEW));
  ASSERT_EQ(Windows(), 11);

  // The window menu: nine numbered windows, then "ｳｨﾝﾄﾞｳ...".
  QStringList entries;
  for (QAction* top : window_->menuBar()->actions()) {
    if (!top->menu() || !top->text().startsWith(QString::fromUtf8("ｳｨﾝﾄﾞｳ"))) continue;
    emit top->menu()->aboutToShow();
    for (QAction* a : top->menu()->actions())
      if (a->property("dovCommand").toInt() >= dov::ID_MDI_FIRST_CHILD) entries << a->text();
  }
  ASSERT_EQ(entries.size(), 10);
  EXPECT_EQ(entries[8], QString::fromUtf8("&9 内訳書8"));
  EXPECT_EQ(entries[9], QString::fromUtf8("ｳｨﾝﾄﾞｳ..."));

  // The list holds all eleven, the active one chosen; a double click on the
  // estimate brings it forward.
  QStringList listed;
  QString selected;
  answers_.Next([&](QWidget* modal) {
    auto* dlg = qobject_cast<dov::qt::TemplateDialog*>(modal);
    if (!dlg) return false;
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("ｳｨﾝﾄﾞｳの選択"));
    auto* list = qobject_cast<QListWidget*>(dlg->Control(dov::CWindowListDialog::IDC_WINDOWS));
    if (!list) return false;
    for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
    if (list->currentItem()) selected = list->currentItem()->text();
    DoubleClick(list->viewport(), list->visualItemRect(list->item(0)).center());
    return true;
  });
  ASSERT_TRUE(Menu(dov::ID_MDI_MORE_WINDOWS));
  EXPECT_EQ(answers_.Pending(), 0u);
  ASSERT_EQ(listed.size(), 11);
  EXPECT_EQ(listed.front(), QString::fromUtf8("一覧 見積.DOV"));
  EXPECT_EQ(listed.back(), QString::fromUtf8("内訳書10"));
  EXPECT_EQ(selected, QString::fromUtf8("内訳書10"));
  EXPECT_EQ(ActiveFrame(), first);
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), window_->SubWindowOf(first));

  // Cancel changes nothing; with nine windows the entry goes.
  answers_.Next(CancelAny());
  ASSERT_TRUE(Menu(dov::ID_MDI_MORE_WINDOWS));
  EXPECT_EQ(ActiveFrame(), first);
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  EXPECT_FALSE(Menu(dov::ID_MDI_MORE_WINDOWS));
}

TEST_F(LayoutFlowTest, TheProgramShowsItsOwnIconAndToolbarPictures) {
  ASSERT_TRUE(ToolButton(dov::ID_FILE_NEW));
  const qint64 icon = dov::qt::ProgramIcon().cacheKey();
  ASSERT_FALSE(dov::qt::ProgramIcon().pixmap(16, 16).isNull());
  EXPECT_EQ(window_->windowIcon().cacheKey(), icon);
  EXPECT_EQ(ActiveSub()->windowIcon().cacheKey(), icon);

  // The version box shows the icon in its frame.
  QImage shown;
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& about) {
    EXPECT_EQ(about.windowIcon().cacheKey(), icon);
    for (QLabel* l : about.findChildren<QLabel*>())
      if (!l->pixmap().isNull()) shown = l->pixmap().toImage();
    Screenshot(&about, "about_box.png");
  }));
  ASSERT_TRUE(ToolButton(dov::ID_APP_ABOUT));
  EXPECT_EQ(answers_.Pending(), 0u);
  EXPECT_EQ(shown, dov::qt::ProgramIcon().pixmap(32, 32).toImage().convertToFormat(shown.format()));

  // Each standard button has a picture of its own at 16 and 24 pixels that covers
  // a good part of its square; the editing buttons keep their words.
  for (int side : {16, 24}) {
    std::vector<QImage> seen;
    for (const dov::ToolButton& b : dov::FindToolBar(dov::IDR_MAINFRAME)->buttons) {
      if (b.id == 0) continue;
      QToolButton* button = window_->CommandButton(b.id);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->toolTip(), QString::fromStdString(dov::ToUtf8(b.Caption())));
      const QImage img = button->icon().pixmap(side, side).toImage();
      ASSERT_EQ(img.size(), QSize(side, side)) << b.id;
      int inked = 0;
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) inked += qAlpha(img.pixel(x, y)) > 128;
      EXPECT_GE(inked, side * side / 5) << b.id << " at " << side;
      for (const QImage& other : seen) EXPECT_NE(other, img) << b.id;
      seen.push_back(img);
    }
  }
  QToolButton* words = window_->CommandButton(32866);
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->text(), QString::fromUtf8("合計計算"));
  EXPECT_EQ(words->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

}  // namespace
}  // namespace e2e
