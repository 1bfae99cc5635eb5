// The master window on Qt: the master file opened by the master-file command in
// the running program shows its category tree beside the master grid, and typing
// into the grid reaches the master's working list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "master/mst_doc.h"
#include "master/mst_view.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/reset.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/shell.h"
#include "qt/view_widget.h"
#include "qt_support.h"
#include "res/resource.h"

namespace {

using dovqttest::MasterRow;

class MasterWindowTest : public dovqttest::QtProgramTest {
 protected:
  void SetUp() override {
    QtProgramTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string folder = dir_.path().toStdString();
    dovqttest::WriteDefaultProgramFiles(folder);
    // The master the command opens by default: ﾏｽﾀｰ.mst beside the program.
    std::string heading = MasterRow(2, 1, dov::Cp("照明器具"), "");
    dov::RowRecord::SetText(heading, 19, dov::Cp("照明"));
    std::vector<std::string> rows = {MasterRow(1, 1, dov::Cp("ケーブル"), "1200"),
                                     MasterRow(1, 2, dov::Cp("電線管"), "350"), heading,
                                     MasterRow(2, 2, dov::Cp("ダウンライト"), "8800")};
    dovqttest::WriteMasterFile(folder + "/ﾏｽﾀｰ.mst", rows);

    shell_ = std::make_unique<dov::qt::QtShell>(false);
    dov::SetProgramFolder(dov::FromUtf8(folder));
    ASSERT_TRUE(shell_->Start({}));
    window_ = shell_->Window();
    ASSERT_NE(window_, nullptr);
    window_->show();
  }
  void Key(QWidget* w, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
  }

  dov::qt::MainWindow* window_ = nullptr;
};

TEST_F(MasterWindowTest, TheMasterFileCommandOpensTreeAndGrid) {
  window_->Execute(dov::ID_MASTER_FILE_OPEN);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_EQ(window_->MdiArea()->subWindowList().size(), 1);
  auto* splitter = qobject_cast<QSplitter*>(window_->MdiArea()->subWindowList().front()->widget());
  ASSERT_NE(splitter, nullptr);
  ASSERT_EQ(splitter->count(), 2);
  auto* tree = qobject_cast<QTreeWidget*>(splitter->widget(0));
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 2);  // category 1 and the heading 照明
  EXPECT_TRUE(root->child(0)->text(0).contains(QString::fromUtf8("ケーブル")));
  EXPECT_TRUE(root->child(1)->text(0).startsWith(QString::fromUtf8("照明")));
  ASSERT_EQ(root->child(1)->childCount(), 1);

  auto* grid = qobject_cast<dov::qt::ViewWidget*>(splitter->widget(1));
  ASSERT_NE(grid, nullptr);
  auto* view = dynamic_cast<dov::CMstView*>(grid->View());
  ASSERT_NE(view, nullptr);
  dov::MstDoc* doc = view->GetDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(dov::masterGlobals.CurrentMstDoc, doc);
  EXPECT_EQ(doc->CategoryRowCount, 2);
  EXPECT_EQ(view->currentField, 5);
  EXPECT_TRUE(grid->CaretDrawn());

  // Typing on the name goes into the working list at once.
  grid->setFocus();
  QApplication::processEvents();
  Key(grid, Qt::Key_X, "X");
  EXPECT_EQ(dov::RowRecord::Get(doc->CategoryRows[0], 5).substr(0, 1), "X");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(window_->MenuId(), 140);
  EXPECT_TRUE(window_->grab().save(QString::fromStdString(dovqttest::OutputPath("master_window.png"))));
}

// F6 as in the estimate grid: alone in the grid it is the grid's own key, whose
// release deletes the category after the question, in the split window as in a
// frame with the grid alone; in the tree it is the next pane, and its release in
// the grid asks nothing.
TEST_F(MasterWindowTest, F6InTheGridDeletesTheCategoryAndInTheTreeGoesToTheGrid) {
  dovqttest::CancellingPrompter prompter;
  dov::SetPrompter(&prompter);
  auto pressAndRelease = [](QWidget* w) {
    dovqttest::PressChord(w, Qt::Key_F6, Qt::NoModifier, dovqttest::LetGo::kKeyFirst,
                          [] { QApplication::processEvents(); });
  };
  window_->Execute(dov::ID_MASTER_FILE_OPEN);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  auto* splitter = qobject_cast<QSplitter*>(window_->MdiArea()->subWindowList().front()->widget());
  ASSERT_NE(splitter, nullptr);
  auto* grid = qobject_cast<dov::qt::ViewWidget*>(splitter->widget(1));
  ASSERT_NE(grid, nullptr);
  QApplication::setActiveWindow(window_);
  grid->setFocus();
  QApplication::processEvents();
  pressAndRelease(grid);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_NE(prompter.shown[0].find("分類の削除を行います"), std::string::npos);
  EXPECT_EQ(QApplication::focusWidget(), grid);

  dovqttest::PressChord(grid, Qt::Key_F6, Qt::ShiftModifier, dovqttest::LetGo::kModifiersFirst,
                        [] { QApplication::processEvents(); });
  ASSERT_EQ(QApplication::focusWidget(), splitter->widget(0)) << "Shift+F6: the tree";
  pressAndRelease(splitter->widget(0));
  EXPECT_EQ(prompter.shown.size(), 1u) << "F6 from the tree asks nothing";
  EXPECT_EQ(QApplication::focusWidget(), grid);

  dov::qt::ViewWidget* alone = dovqttest::OpenThroughTemplate(window_, dov::IDR_MSTGRID);
  ASSERT_NE(alone, nullptr);
  ASSERT_NE(dynamic_cast<dov::CMstView*>(alone->View()), nullptr);
  QApplication::setActiveWindow(window_);
  alone->setFocus();
  QApplication::processEvents();
  pressAndRelease(alone);
  ASSERT_EQ(prompter.shown.size(), 2u);
  EXPECT_NE(prompter.shown[1].find("分類の削除を行います"), std::string::npos);
  dov::qt::InstallQtPlatform();
}

}  // namespace
