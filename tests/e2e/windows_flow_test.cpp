// The document windows as a whole: the window menu lists them and switches
// between them.
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <sys/stat.h>

#include <filesystem>

#include "e2e_support.h"
#include "fixtures.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/document.h"
#include "platform/frame.h"
#include "qt/shell.h"
#include "qt/template_dialog.h"
#include "res/resource.h"

namespace e2e {
namespace {

class WindowsFlowTest : public ProgramTest {
 protected:
  // The window menu's entries after the window commands, as it shows them when opened.
  QStringList WindowList() {
    QStringList entries;
    for (QAction* top : window_->menuBar()->actions()) {
      QMenu* popup = top->menu();
      if (!popup) continue;
      emit popup->aboutToShow();
      bool windowMenu = false;
      for (QAction* a : popup->actions()) {
        int id = a->property("dovCommand").toInt();
        if (id == dov::ID_WINDOW_TILE_HORZ) windowMenu = true;
        if (windowMenu && id >= dov::ID_MDI_FIRST_CHILD && id < dov::ID_MDI_FIRST_CHILD + dov::kMdiWindowListSize)
          entries << (a->isChecked() ? "* " : "  ") + a->text();
      }
      if (windowMenu) return entries;
    }
    return entries;
  }
  // The text of command id's entry in the menu bar's popups, as they show when opened.
  QString MenuText(int id) {
    for (QAction* top : window_->menuBar()->actions()) {
      if (!top->menu()) continue;
      emit top->menu()->aboutToShow();
      for (QAction* a : top->menu()->actions())
        if (a->property("dovCommand").toInt() == id) return a->text();
    }
    return {};
  }
};

TEST_F(WindowsFlowTest, TheWindowMenuListsTheDocumentWindowsAndSwitchesBetweenThem) {
  // An estimate on a path with Japanese, blank and "&", the master, a new estimate.
  const std::string estimate = Path("見積 A&B.DOV");
  WriteBytes(estimate, EstimateFileBytes());
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  ASSERT_TRUE(Open(estimate));
  answers_.ClearSeen();
  dov::CFrameWnd* first = ActiveFrame();
  // Its recent-file entry shows the "&" as written.
  EXPECT_EQ(MenuText(dov::ID_FILE_MRU_FILE1), QString::fromStdString("&1 " + Path("見積 A&&B.DOV")));
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  ASSERT_TRUE(Menu(dov::ID_FILE_NEW));
  ASSERT_EQ(Windows(), 3);
  EXPECT_EQ(WindowList(), QStringList({QString::fromUtf8("  &1 見積 A&&B.DOV"), QString::fromUtf8("  &2 ﾏｽﾀｰ.mst"),
                                       QString::fromUtf8("* &3 内訳書1")}));

  // Choosing the first entry brings the estimate forward with its menu.
  ASSERT_TRUE(Menu(dov::ID_MDI_FIRST_CHILD));
  EXPECT_EQ(ActiveFrame(), first);
  EXPECT_EQ(ActiveSub(), window_->SubWindowOf(first));
  EXPECT_EQ(window_->MenuId(), first->MenuId());
  EXPECT_EQ(WindowList().front(), QString::fromUtf8("* &1 見積 A&&B.DOV"));

  // A second window on the estimate: both listed with their numbers; closing the
  // new estimate takes its entry away.
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_TRUE(Menu(dov::ID_MDI_FIRST_CHILD + 2));
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  EXPECT_EQ(WindowList(), QStringList({QString::fromUtf8("  &1 見積 A&&B.DOV:1"), QString::fromUtf8("  &2 ﾏｽﾀｰ.mst"),
                                       QString::fromUtf8("* &3 見積 A&&B.DOV:2")}));
  EXPECT_EQ(answers_.Seen(), QStringList());  // nothing asked: nothing was changed
}

// Saving keeps the file's permissions; a read-only estimate is not replaced: the
// failure is told and exiting stops with the changes kept, until declined.
TEST_F(WindowsFlowTest, SavingKeepsPermissionsAndLeavesAReadOnlyEstimateAsItWas) {
  const auto mode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  };
  const auto bytes = [](const std::string& path) {
    std::string data;
    dov::ReadWholeFile(dov::FromUtf8(path), data, UINT64_MAX);
    return data;
  };
  const auto change = [this] {
    ClickField(5, 2);
    Type("X");
    Key(Qt::Key_Return);
    ASSERT_TRUE(ActiveDocument()->IsModified());
  };
  const std::string kept = Path("担当 見積.DOV");
  WriteBytes(kept, EstimateFileBytes());
  ::chmod(kept.c_str(), 0640);
  ASSERT_TRUE(Open(kept));
  change();
  ASSERT_TRUE(Menu(dov::ID_FILE_SAVE));
  EXPECT_NE(bytes(kept), EstimateFileBytes());
  EXPECT_EQ(mode(kept), 0640);
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));

  const std::string readOnly = Path("読取専用 見積.DOV");
  WriteBytes(readOnly, EstimateFileBytes());
  ::chmod(readOnly.c_str(), 0444);
  ASSERT_TRUE(Open(readOnly));
  change();
  answers_.ClearSeen();
  answers_.Next(ClickMessage("はい", "への変更を保存しますか"));
  answers_.Next(ClickMessage("OK", QString::fromUtf8("ドキュメントを保存することに失敗しました。\n") +
                                       QString::fromStdString(readOnly) + QString::fromUtf8(" : アクセスが拒否されました。")));
  ASSERT_TRUE(Menu(dov::ID_APP_EXIT));
  EXPECT_EQ(answers_.Pending(), 0u);
  EXPECT_TRUE(window_->isVisible());
  ASSERT_EQ(Windows(), 1);
  EXPECT_TRUE(ActiveDocument()->IsModified());
  EXPECT_EQ(bytes(readOnly), EstimateFileBytes());
  EXPECT_EQ(mode(readOnly), 0444);
  EXPECT_FALSE(std::filesystem::exists(readOnly + ".tmp~"));

  answers_.Next(ClickMessage("いいえ", "への変更を保存しますか"));
  ASSERT_TRUE(Menu(dov::ID_APP_EXIT));
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(bytes(readOnly), EstimateFileBytes());
}

// A file handed over by a second start while a dialog waits for its answer opens
// once the dialog is answered; the dialog stays in front meanwhile.
TEST_F(WindowsFlowTest, AFileHandedOverDuringADialogOpensAfterIt) {
  const std::string estimate = Path("受付 見積.DOV");
  WriteBytes(estimate, EstimateFileBytes());
  ASSERT_TRUE(shell_->ListenForOpenRequests());
  int windowsDuringDialog = -1;
  bool dialogStillModal = false;
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& about) {
    ASSERT_TRUE(shell_->HandOver({"--open", QString::fromStdString(estimate)}));
    QTest::qWait(600);
    windowsDuringDialog = Windows();
    dialogStillModal = QApplication::activeModalWidget() == about.window();
  }));
  ASSERT_TRUE(Menu(dov::ID_APP_ABOUT));
  EXPECT_EQ(windowsDuringDialog, 0);
  EXPECT_TRUE(dialogStillModal);
  for (int i = 0; i < 1200 && Windows() == 0; ++i) QTest::qWait(50);
  ASSERT_EQ(Windows(), 1);
  EXPECT_EQ(dov::ToUtf8(ActiveDocument()->GetPathName()), estimate);
  EXPECT_EQ(answers_.Pending(), 0u);
}

}  // namespace
}  // namespace e2e
