// The program's first run with the starter data beside it: a fresh profile, the
// main window with no message, the master's tree and the detail dialog marking the
// data as sample, a row of the starter master transferred into a new estimate, and
// a second start handing its file over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "app/frames.h"
#include "app/globals.h"
#include "calc/detail_dialog.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "master/mst_doc.h"
#include "master/mst_view.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "qt/main_window.h"
#include "qt/open_requests.h"
#include "qt/qt_platform.h"
#include "qt/shell.h"
#include "qt/template_dialog.h"
#include "qt/view_widget.h"
#include "qt_support.h"
#include "res/resource.h"
#include "support/scripted_prompter.h"

namespace dov {
namespace {

// A fresh profile and the program folder the shell finds itself: the build's,
// where the starter data lies. Any message fails the test.
class FirstRunTest : public dovqttest::QtProgramTest {
 protected:
  void SetUp() override {
    QtProgramTest::SetUp();
    if (HasFatalFailure()) return;
    SetPrompter(&prompter_);
    shell_ = std::make_unique<qt::QtShell>(false);
    ASSERT_TRUE(shell_->Start({}));
    window_ = shell_->Window();
    ASSERT_NE(window_, nullptr);
    window_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    shell_.reset();
    SetPrompter(nullptr);
    QtProgramTest::TearDown();
  }
  QWidget* Pane(CFrameWnd* frame, int pane) {
    auto* splitter = qobject_cast<QSplitter*>(window_->SubWindowOf(frame)->widget());
    return splitter ? splitter->widget(pane) : window_->SubWindowOf(frame)->widget();
  }
  static void KeyClick(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }
  static void Click(QWidget* w, QPoint at) {
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }
  void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  dovtest::ScriptedPrompter prompter_;
  qt::MainWindow* window_ = nullptr;
};

TEST_F(FirstRunTest, ATransferredStarterRowShowsTheMastersCompositePriceWithTheStarterLabourRate) {
  // The program folder holds the starter data; the profile points at the user's copies.
  std::string labour;
  ASSERT_TRUE(ReadWholeFile(ProgramFolder() + Cp("労務単価.rab"), labour, UINT64_MAX));
  const std::string copy = AppProfile().GetString("Roumu_Section", "Roumu_File", "");
  EXPECT_EQ(copy, UserFolder() + Cp("労務単価.rab"));
  std::string copied;
  ASSERT_TRUE(ReadWholeFile(copy, copied, UINT64_MAX));
  EXPECT_EQ(copied, labour);
  EXPECT_TRUE(window_->isMaximized());
  EXPECT_EQ(window_->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());

  window_->Execute(ID_FILE_NEW_MENU);
  window_->Execute(ID_MASTER_FILE_OPEN);
  Settle();
  ASSERT_EQ(window_->MdiArea()->subWindowList().size(), 2);
  CFrameWnd* estimateFrame = MainFrameWnd->Children().front();
  CFrameWnd* masterFrame = MainFrameWnd->Children().back();
  auto* masterGrid = qobject_cast<qt::ViewWidget*>(Pane(masterFrame, 1));
  ASSERT_NE(masterGrid, nullptr);
  auto* masterView = dynamic_cast<CMstView*>(masterGrid->View());
  ASSERT_NE(masterView, nullptr);
  MstDoc* master = masterView->GetDocument();
  EXPECT_GT(master->MaxCategory, 20);
  // The tree marks the starter data as sample, in its headings and categories.
  auto* tree = qobject_cast<QTreeWidget*>(Pane(masterFrame, 0));
  ASSERT_NE(tree, nullptr);
  const auto marked = [&](const QString& text) {
    return !tree->findItems(text + QStringLiteral("（見本）"), Qt::MatchContains | Qt::MatchRecursive).isEmpty();
  };
  EXPECT_TRUE(marked(QStringLiteral("電線・ケーブル")));
  EXPECT_TRUE(marked(QStringLiteral("電線")));
  EXPECT_TRUE(marked(QStringLiteral("労務費（電工）")));

  // Row 2 of category 1 (row 1 names the category), handed to the estimate.
  masterGrid->setFocus();
  KeyClick(masterGrid, Qt::Key_Down);
  Settle();
  ASSERT_EQ(master->CurRow, 2);
  const std::string masterRow = master->CategoryRows[1];
  EXPECT_EQ(std::string(RowRecord::Trimmed(masterRow, 5)), Cp("IV電線"));
  const QString composite = QString::fromStdString(ToUtf8(RowRecord::Trimmed(masterRow, 15))).trimmed();
  ASSERT_FALSE(composite.isEmpty());
  window_->Execute(ID_MASTER_TRANSFER);
  Settle();

  // The estimate, activated by a click into its grid, holds the row.
  auto* estimateGrid = qobject_cast<qt::ViewWidget*>(Pane(estimateFrame, 1));
  ASSERT_NE(estimateGrid, nullptr);
  auto* estimateView = dynamic_cast<CDovView*>(estimateGrid->View());
  ASSERT_NE(estimateView, nullptr);
  Click(estimateGrid, QPoint(40, 5));
  Settle();
  ASSERT_EQ(MainFrameWnd->MDIGetActive(), estimateFrame);
  CDovDoc* doc = estimateView->GetDocument();
  int row = 0;
  for (int n = 1; n <= doc->rowsInItem && row == 0; ++n)
    if (RowRecord::Trimmed(doc->WorkingRows[static_cast<size_t>(n - 1)], 5) == Cp("IV電線")) row = n;
  ASSERT_EQ(row, doc->currentRow) << "the click is on the transferred row";

  // 詳細表示: the master's composite price; labour line 1 priced from the starter list.
  QString shownComposite, shownTrade, shownPrice;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<qt::TemplateDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto text = [&](int id) {
      auto* edit = qobject_cast<QLineEdit*>(dialog->Control(id));
      return edit ? edit->text().trimmed() : QString();
    };
    shownComposite = text(detail_ids::kComposite1);
    shownTrade = text(detail_ids::kLabTrade[0]);
    shownPrice = text(detail_ids::kLabPrice1[0]);
    KeyClick(dialog, Qt::Key_Escape);
  });
  window_->Execute(32813);
  EXPECT_EQ(shownComposite, composite);
  EXPECT_EQ(shownTrade, QStringLiteral("電工(見本)"));
  EXPECT_EQ(shownPrice, QStringLiteral("25000"));
  EXPECT_TRUE(prompter_.Shown().empty());
  EXPECT_TRUE(window_->grab().save(QString::fromStdString(dovqttest::OutputPath("first_run.png"))));
}

TEST_F(FirstRunTest, QtsOwnDialogsSpeakJapanese) {
  ASSERT_TRUE(qt::InstallJapaneseTranslations());
  const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
  EXPECT_NE(lookIn, QStringLiteral("Look in:"));
  EXPECT_NE(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"), QStringLiteral("Print Preview"));
}

TEST_F(FirstRunTest, ASecondStartHandsItsFileToTheRunningProgram) {
  ASSERT_TRUE(shell_->ListenForOpenRequests());
  const QString name = shell_->OpenRequestName();
  qt::OpenRequestServer other([](const QStringList&) {});
  EXPECT_FALSE(other.Listen(name)) << "one program per user";

  const QString master = QString::fromStdString(ToUtf8(ProgramFolder())) + "ﾏｽﾀｰ.mst";
  ASSERT_TRUE(shell_->HandOver({"--open", master}));
  QElapsedTimer waited;
  waited.start();
  while (window_->MdiArea()->subWindowList().isEmpty() && waited.elapsed() < 60000) QApplication::processEvents();
  // Opened as 開く opens it: by its kind, in the split frame of tree and grid.
  ASSERT_EQ(window_->MdiArea()->subWindowList().size(), 1);
  EXPECT_EQ(window_->MenuId(), 140);
  EXPECT_NE(masterGlobals.CurrentMstDoc, nullptr);

  EXPECT_FALSE(qt::OpenRequestServer::HandOver(name + "-nobody", {master}));
}

}  // namespace
}  // namespace dov
