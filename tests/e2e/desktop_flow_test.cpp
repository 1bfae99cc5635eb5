// Files as the desktop hands them over: a second start's files and dropped files
// open as 開く opens them; the file dialogs start where the user last was.
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMap>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <cstdlib>
#include <filesystem>

#include "app/dov_app.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/document.h"
#include "platform/frame.h"
#include "platform/profile.h"
#include "qt/shell.h"
#include "res/resource.h"

namespace e2e {
namespace {

class DesktopFlowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  }
  // Waits for the number of document windows to become n (a handed-over file
  // arrives through the event loop).
  bool WaitForWindows(int n) {
    for (int i = 0; i < 1200 && Windows() != n; ++i) QTest::qWait(50);
    return Windows() == n;
  }
  // The commands of the menu bar as the active window shows it.
  QList<int> MenuBarCommands() {
    QList<int> ids;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
      for (QAction* a : actions) {
        if (a->menu()) {
          emit a->menu()->aboutToShow();
          walk(a->menu()->actions());
        } else if (a->property("dovCommand").isValid()) {
          ids << a->property("dovCommand").toInt();
        }
      }
    };
    walk(window_->menuBar()->actions());
    return ids;
  }
  // The active window is a split frame of tree and grid, the tree filled.
  void ExpectSplitWindowWithTree(int menu, const std::string& utf8Path, int branches) {
    SCOPED_TRACE(utf8Path);
    ASSERT_NE(ActiveFrame(), nullptr);
    EXPECT_TRUE(ActiveFrame()->IsSplitter());
    EXPECT_EQ(ActiveFrame()->MenuId(), menu);
    EXPECT_EQ(window_->MenuId(), menu);
    EXPECT_EQ(dov::ToUtf8(ActiveDocument()->GetPathName()), utf8Path);
    auto* splitter = qobject_cast<QSplitter*>(ActiveSub()->widget());
    ASSERT_NE(splitter, nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(splitter->widget(0));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), branches);  // its items or categories
    // Added to the recent files.
    EXPECT_EQ(dov::ToUtf8(dov::theApp.RecentFiles().Entry(0)), utf8Path);
  }
  // Document windows tiled: one above the other, the width of the area.
  void ExpectTiled() {
    QList<QMdiSubWindow*> subs = window_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < subs.size(); ++i) {
      EXPECT_EQ(subs[i]->geometry().width(), window_->MdiArea()->viewport()->width()) << i;
      if (i > 0) {
        EXPECT_EQ(subs[i - 1]->geometry().bottom() + 1, subs[i]->geometry().top()) << i;
      }
    }
  }
};

TEST_F(DesktopFlowTest, HandedOverAndDroppedFilesOpenInTheSplitWindowsWithTheFullMenus) {
  const std::string estimate = Path("事務所 見積.DOV");
  const std::string master = Path("単価 ﾏｽﾀｰ.MST");
  const std::string totals = Path("集計 結果.TTL");
  WriteBytes(estimate, SettledEstimateBytes(EstimateFileBytes()));
  WriteBytes(master, MasterFileBytes());
  // The totals file as the program saves it.
  ASSERT_TRUE(BuildTotals(estimate));
  ASSERT_TRUE(SaveAs(totals));
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_EQ(Windows(), 0);
  answers_.ClearSeen();
  // Its first bytes are those the desktop's file type recognises: a count, then a
  // line of 1350 bytes beginning with its category in digits.
  const std::string saved = dovqttest::ReadFile(totals);
  ASSERT_GT(saved.size(), 11u);
  EXPECT_EQ(saved.substr(4, 3), std::string("\xFF\x46\x05", 3));
  for (int i = 7; i < 11; ++i) EXPECT_TRUE(saved[i] >= '0' && saved[i] <= '9') << i;

  // A second start hands each kind over (the desktop entry's "dov --open %F").
  ASSERT_TRUE(shell_->ListenForOpenRequests());
  const struct {
    const std::string& path;
    int menu;
    int branches;
  } kinds[] = {{estimate, 141, 3}, {master, 140, 3}, {totals, 142, 4}};
  int n = 0;
  for (const auto& k : kinds) {
    ASSERT_TRUE(shell_->HandOver({"--open", QString::fromStdString(k.path)}));
    ASSERT_TRUE(WaitForWindows(++n)) << k.path;
    Settle();
    ExpectSplitWindowWithTree(k.menu, k.path, k.branches);
    ExpectTiled();
  }
  // The estimate's window has the cover sheet and both Excel exports.
  ASSERT_TRUE(Menu(dov::ID_MDI_FIRST_CHILD));
  const QList<int> commands = MenuBarCommands();
  for (int id : {dov::ID_COVER_CREATE, dov::ID_EXCEL_OUTPUT, 32894}) EXPECT_TRUE(commands.contains(id)) << id;
  EXPECT_EQ(commands.count(dov::ID_COVER_FORM_SETTING), 1);  // 表紙作成 is not the form editor

  // All closed, the same files dropped on the main window open so again.
  CloseEveryWindow();
  n = 0;
  for (const auto& k : kinds) {
    Drop({QString::fromStdString(k.path)});
    ASSERT_EQ(Windows(), ++n) << k.path;
    ExpectSplitWindowWithTree(k.menu, k.path, k.branches);
    ExpectTiled();
  }
  // Dropped again: the open window comes forward, no second copy.
  Drop({QString::fromStdString(estimate)});
  EXPECT_EQ(Windows(), 3);
  EXPECT_EQ(dov::ToUtf8(ActiveDocument()->GetPathName()), estimate);
  EXPECT_EQ(window_->MenuId(), 141);
  EXPECT_EQ(answers_.Seen(), QStringList());
}

// ﾏｽﾀｰﾌｧｲﾙ切替 to a name that is not there: told once; the profile forgets the
// name, so that ﾏｽﾀｰﾌｧｲﾙ呼出 opens the default master.
TEST_F(DesktopFlowTest, SwitchingToAMissingMasterLetsTheDefaultMasterOpen) {
  const std::string missing = Path("なし.mst");
  answers_.Next(TypeFileName(missing));
  answers_.Next(ClickMessage("OK", QString::fromStdString(missing) + QString::fromUtf8(" が見つかりません。")));
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_CHANGE));
  EXPECT_EQ(answers_.Pending(), 0u);
  EXPECT_EQ(Windows(), 0);
  EXPECT_EQ(QSettings("Ruvo", "dov").value("Master_Section/Master_Dat").toString(), QString());

  answers_.ClearSeen();
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  ASSERT_EQ(Windows(), 1);
  EXPECT_EQ(dov::ToUtf8(ActiveDocument()->GetPathName()), Path("ﾏｽﾀｰ.mst"));
  EXPECT_EQ(answers_.Seen(), QStringList());
}

// The file dialogs of documents (開く, 名前を付けて保存) start in the folder of the
// last document the user opened or saved, whatever its kind and route (a dialog,
// a drop), else in the home folder, never in the program's own folders; the
// folder is kept for the next start. The master's file choice starts where the
// master in force lies. The types are named as the Open dialog names them.
TEST_F(DesktopFlowTest, DocumentDialogsStartWhereTheLastDocumentWasElseAtHome) {
  const std::string home = std::getenv("HOME");  // the test's own
  ASSERT_EQ(dov::ToUtf8(dov::HomeFolder()), home + "/");
  for (const char* folder : {"受取", "提出", "資料", "提出/過去分"}) std::filesystem::create_directories(Path(folder));
  WriteBytes(Path("受取/見積.DOV"), EstimateFileBytes());
  WriteBytes(Path("提出/旧版.dov"), EstimateFileBytes());  // listed whatever the case of its extension
  WriteBytes(Path("提出/メモ.txt"), "x");
  WriteBytes(Path("資料/単価.MST"), MasterFileBytes());
  struct Seen {
    std::string folder;
    QStringList filters;
    QStringList listed;
    QMap<QString, QString> types;  // the type column, by name
  };
  // Notes what a file dialog shows, once it has read its folder, then answers it.
  auto look = [](Seen& seen, ModalHandler then) {
    return [&seen, then](QWidget* modal) {
      auto* dlg = qobject_cast<QFileDialog*>(modal);
      if (!dlg) return then(modal);
      seen.folder = dlg->directory().absolutePath().toStdString();
      seen.filters = dlg->nameFilters();
      QAbstractItemView* list = dlg->findChild<QAbstractItemView*>("listView");
      // A folder with entries: once the dialog has read them.
      const bool entries = !dlg->directory().isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot);
      for (int i = 0; i < 400 && entries && list && list->model()->rowCount(list->rootIndex()) == 0; ++i)
        QTest::qWait(25);
      if (list)
        for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r) {
          const QString name = list->model()->index(r, 0, list->rootIndex()).data().toString();
          seen.listed << name;
          seen.types[name] = list->model()->index(r, 2, list->rootIndex()).data().toString();
        }
      seen.listed.sort();
      return then(modal);
    };
  };
  auto folder = [this](const char* name) { return Path(name); };
  std::string userFolder = dov::ToUtf8(dov::UserFolder());
  userFolder.pop_back();

  // A new estimate's 名前を付けて保存, and 開く, before any document: at home.
  Seen newSaveAs, firstOpen;
  ASSERT_TRUE(Menu(dov::ID_FILE_NEW_MENU));  // 新規作成 with no window open
  answers_.Next(look(newSaveAs, CancelAny()));
  ASSERT_TRUE(Menu(dov::ID_FILE_SAVE_AS));
  EXPECT_EQ(newSaveAs.folder, home);
  EXPECT_EQ(newSaveAs.filters, QStringList({QString::fromUtf8("内訳書(*.DOV)")}));
  answers_.Next(look(firstOpen, TypeFileName(Path("受取/見積.DOV"))));
  ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
  ASSERT_EQ(Windows(), 2);
  EXPECT_EQ(firstOpen.folder, home);
  EXPECT_EQ(firstOpen.filters, QStringList({QString::fromUtf8("内訳書(*.DOV)"), QString::fromUtf8("マスター(*.MST)"),
                                            QString::fromUtf8("集計(*.TTL)")}));

  // Another new estimate: its 名前を付けて保存 starts where the estimate was opened,
  // and is saved elsewhere; 開く then starts there, its estimates listed, the note not.
  Seen secondSaveAs, secondOpen;
  ASSERT_TRUE(Menu(dov::ID_FILE_NEW));  // 新規作成 of an estimate's window
  answers_.Next(look(secondSaveAs, TypeFileName(Path("提出/見積 提出.DOV"))));
  ASSERT_TRUE(Menu(dov::ID_FILE_SAVE_AS));
  EXPECT_EQ(secondSaveAs.folder, folder("受取"));
  EXPECT_FALSE(dovqttest::ReadFile(Path("提出/見積 提出.DOV")).empty());
  answers_.Next(look(secondOpen, CancelAny()));
  ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
  EXPECT_EQ(secondOpen.folder, folder("提出"));
  EXPECT_EQ(secondOpen.listed, QStringList({QString::fromUtf8("旧版.dov"), QString::fromUtf8("見積 提出.DOV"),
                                            QString::fromUtf8("過去分")}));
  EXPECT_EQ(secondOpen.types.value(QString::fromUtf8("過去分")), QString::fromUtf8("フォルダー"));

  // A master dropped from another folder moves it there; the master the program
  // keeps in its own folder, opened from the menu, does not.
  const int windows = Windows();
  Drop({QString::fromStdString(folder("資料/単価.MST"))});
  ASSERT_EQ(Windows(), windows + 1);
  ClickIn(Subs().front(), 5, 1);  // an estimate's window
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  ASSERT_EQ(Windows(), windows + 2);
  Seen afterDrop, masterChoice, nextStart;
  answers_.Next(look(afterDrop, CancelAny()));
  ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
  EXPECT_EQ(afterDrop.folder, folder("資料"));

  // The master's file choice picks the program's own file: it starts where the
  // master in force lies.
  answers_.Next(look(masterChoice, CancelAny()));
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_CHANGE));
  EXPECT_EQ(masterChoice.folder, userFolder);
  EXPECT_EQ(masterChoice.filters, QStringList({QString::fromUtf8("MST(*.MST)"), QString::fromUtf8("全て(*.*)")}));

  // Kept in the profile for the next start.
  EXPECT_EQ(QSettings("Ruvo", "dov").value("Last Folders/Documents").toString().toStdString(), folder("資料/"));
  for (int i = 0; i < 8 && Windows() > 0; ++i) {
    answers_.Next(ClickMessage("いいえ"));
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    answers_.ClearQueue();
  }
  Restart();
  answers_.Next(look(nextStart, CancelAny()));
  ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
  EXPECT_EQ(nextStart.folder, folder("資料"));
}

}  // namespace
}  // namespace e2e
