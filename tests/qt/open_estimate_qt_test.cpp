// Opening estimates in the running program by every route a user has, and saving
// them: every row comes back as the one recalculation of the opened file makes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "calc/dov_calc_document.h"
#include "calc/recalculator.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "qt/main_window.h"
#include "qt/view_widget.h"
#include "qt_support.h"
#include "open_estimate_support.h"
#include "support/scripted_prompter.h"

namespace {

using dov::RowRecord;
using dovqttest::EstimateRows;

enum class Route { kOpenDialog, kRecentFile, kCommandLine, kDroppedFile };

struct RouteCase {
  Route route;
  const char* name;
  uint32_t seed;
};

class OpenEstimateQtTest : public dovqttest::QtProgramTest, public ::testing::WithParamInterface<RouteCase> {
 protected:
  void SetUp() override {
    QtProgramTest::SetUp();
    if (HasFatalFailure()) return;
    folder_ = dir_.path().toStdString();
    dovqttest::WriteDefaultProgramFiles(folder_);
    dov::SetPrompter(&prompter_);
  }
  void TearDown() override {
    prompter_.AllowUnexpected(true);
    shell_.reset();
    dov::SetPrompter(nullptr);
    QtProgramTest::TearDown();
  }
  // The shell with its real file dialogs, the program folder beside the files.
  void MakeShell() {
    shell_ = std::make_unique<dov::qt::QtShell>(true);
    dov::SetProgramFolder(dov::FromUtf8(folder_));
  }
  void Start(const QStringList& args = {}) {
    ASSERT_TRUE(shell_->Start(args));
    window_ = shell_->Window();
    ASSERT_NE(window_, nullptr);
    window_->show();
    Settle();
    QApplication::setActiveWindow(window_);
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  std::string Path(const char* name) const { return dov::FromUtf8(folder_ + "/" + name); }
  QList<QMdiSubWindow*> Windows() const { return window_->MdiArea()->subWindowList(QMdiArea::CreationOrder); }
  // The grid of a window: the second pane of a split frame, else its only view.
  static dov::qt::ViewWidget* GridWidgetOf(QMdiSubWindow* sub) {
    if (auto* splitter = qobject_cast<QSplitter*>(sub->widget()))
      return splitter->count() == 2 ? qobject_cast<dov::qt::ViewWidget*>(splitter->widget(1)) : nullptr;
    return qobject_cast<dov::qt::ViewWidget*>(sub->widget());
  }
  static dov::CDovView* GridOf(QMdiSubWindow* sub) {
    dov::qt::ViewWidget* grid = GridWidgetOf(sub);
    return grid ? dynamic_cast<dov::CDovView*>(grid->View()) : nullptr;
  }
  // Types the path into the real file dialog once it is up and presses Open, again
  // until the dialog has gone (its first Open may only close the name completer).
  static void AnswerFileDialog(const std::string& path) {
    auto* timer = new QTimer;
    auto clicked = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [timer, path, clicked] {
      auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* edit = dlg ? dlg->findChild<QLineEdit*>("fileNameEdit") : nullptr;
      auto* buttons = dlg ? dlg->findChild<QDialogButtonBox*>("buttonBox") : nullptr;
      if (!edit || !buttons) {
        if (*clicked) {
          timer->stop();
          timer->deleteLater();
        }
        return;
      }
      edit->setFocus();
      edit->clear();
      for (QChar c : QString::fromStdString(dov::ToUtf8(path))) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &key);
      }
      *clicked = true;
      buttons->button(QDialogButtonBox::Open)->click();
    });
    timer->start(20);
  }

  std::string folder_;
  dovtest::ScriptedPrompter prompter_;
  dov::qt::MainWindow* window_ = nullptr;
};

TEST_P(OpenEstimateQtTest, EveryRowComesBackAsTheOneRecalculationMakesIt) {
  const RouteCase c = GetParam();
  const std::string path = Path("site.DOV");
  ASSERT_TRUE(dov::WriteFileAtomic(path, dovqttest::GenerateEstimate(c.seed, 7, 40)));
  MakeShell();
  const std::vector<std::string> expected = dovqttest::RecalculatedOnce(path, Path("expected.DOV"));
  ASSERT_GT(expected.size(), 50u);
  if (c.route == Route::kRecentFile) {
    QSettings("Ruvo", "dov").setValue("Recent File List/File1", QString::fromStdString(dov::ToUtf8(path)));
  }
  Start(c.route == Route::kCommandLine ? QStringList{QString::fromStdString(dov::ToUtf8(path))} : QStringList{});
  switch (c.route) {
    case Route::kOpenDialog:
      AnswerFileDialog(path);
      window_->Execute(dov::ID_FILE_OPEN);
      break;
    case Route::kRecentFile:
      window_->Execute(dov::ID_FILE_MRU_FILE1);
      break;
    case Route::kCommandLine:
      break;
    case Route::kDroppedFile: {
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dov::ToUtf8(path)))});
      QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window_, &enter);
      ASSERT_TRUE(enter.isAccepted());
      QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window_, &drop);
      break;
    }
  }
  Settle();
  ASSERT_EQ(Windows().size(), 1);
  // The window fills the main window's client area, as a new estimate's does.
  EXPECT_EQ(Windows().front()->geometry(), window_->MdiArea()->viewport()->rect());
  dov::CDovView* view = GridOf(Windows().front());
  ASSERT_NE(view, nullptr);
  dov::CDovDoc* doc = view->GetDocument();
  ASSERT_NE(doc, nullptr);
  // The grid stands on item 1's first row, and its buffer holds that row.
  EXPECT_EQ(doc->currentItem, 1);
  EXPECT_EQ(doc->currentRow, 1);
  EXPECT_EQ(doc->firstVisibleRow, 0);
  EXPECT_TRUE(view->HoldsCurrentRow());
  EXPECT_EQ(view->rowBuffer, doc->WorkingRows[0]);

  window_->Execute(dov::ID_FILE_SAVE);
  const std::vector<std::string> saved = EstimateRows(dovqttest::ReadFile(dov::ToUtf8(path)));
  ASSERT_EQ(saved.size(), expected.size());
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i], expected[i]) << "slot " << i;
  EXPECT_EQ(prompter_.Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Routes, OpenEstimateQtTest,
                         ::testing::Values(RouteCase{Route::kOpenDialog, "OpenDialog", 11},
                                           RouteCase{Route::kRecentFile, "RecentFile", 12},
                                           RouteCase{Route::kCommandLine, "CommandLine", 13},
                                           RouteCase{Route::kDroppedFile, "DroppedFile", 14}),
                         [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

class NewWindowQtTest : public OpenEstimateQtTest {};

TEST_F(NewWindowQtTest, ASecondWindowKeepsTheRowUnderTheCaret) {
  const std::string path = Path("site.DOV");
  ASSERT_TRUE(dov::WriteFileAtomic(path, dovqttest::GenerateEstimate(21, 5, 30)));
  MakeShell();
  const std::vector<std::string> expected = dovqttest::RecalculatedOnce(path, Path("expected.DOV"));
  Start({QString::fromStdString(dov::ToUtf8(path))});
  ASSERT_EQ(Windows().size(), 1);
  dov::CDovView* first = GridOf(Windows().front());
  ASSERT_NE(first, nullptr);
  // The caret three rows down, then 新しいｳｨﾝﾄﾞｳを開く.
  QWidget* grid = GridWidgetOf(Windows().front());
  ASSERT_GE(first->GetDocument()->rowsInItem, 3);
  for (int i = 0; i < 3; ++i) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(grid, &down);
  }
  Settle();
  EXPECT_EQ(first->GetDocument()->currentRow, 4);
  window_->Execute(dov::ID_WINDOW_NEW);
  Settle();
  ASSERT_EQ(Windows().size(), 2);
  dov::CDovView* second = GridOf(Windows().back());
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->HoldsCurrentRow());
  window_->Execute(dov::ID_FILE_SAVE);
  const std::vector<std::string> saved = EstimateRows(dovqttest::ReadFile(dov::ToUtf8(path)));
  ASSERT_EQ(saved.size(), expected.size());
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i], expected[i]) << "slot " << i;
}

}  // namespace
