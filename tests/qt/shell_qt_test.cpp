#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <sys/inotify.h>
#include <unistd.h>

#include <QFileInfo>
#include <cstdlib>
#include <filesystem>

#include "app/dov_app.h"
#include "app/frames.h"
#include "app/globals.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "qt/main_window.h"
#include "qt/placement.h"
#include "qt/qt_platform.h"
#include "qt/shell.h"
#include "res/resource.h"
#include "estimate/settings_records.h"
#include "platform/archive.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "support/fake_frame_host.h"
#include "support/scripted_prompter.h"

namespace dov {
namespace {

// The program on Qt with its profile in a temporary folder and scripted prompts.
class QtShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    ResetProgramState();
    SetPrompter(&prompter_);
    // Never-saved estimates leave their backup in the current folder.
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path().toStdString());
    WriteSettingsFiles();
  }
  void TearDown() override {
    shell_.reset();
    SetPrompter(nullptr);
    ResetProgramState();
    qt::InstallQtPlatform();  // the backends the reset took away, for the other tests
    std::filesystem::current_path(oldDir_);
  }
  // The four settings files an estimate reads, beside the program.
  void WriteSettingsFiles() {
    std::string folder = FromUtf8(dir_.path().toStdString()) + "/";
    std::string settings(1024, ' ');
    for (int k = 0; k < 26; ++k) settings.replace(4 * k, 4, Format("%04d", k + 1));
    settings.replace(120, 3, "013");
    ASSERT_TRUE(WriteFileAtomic(folder + Cp("労務単価.rab"),
                                LabourRecordFromLine(FormatLabourLine(" 1", Cp("電工"), "     18000", "     20000"))));
    ASSERT_TRUE(WriteFileAtomic(folder + Cp("設定.stt"), settings));
    ASSERT_TRUE(WriteFileAtomic(folder + Cp("ヘッダー.hdr"), std::string(256, ' ')));
    ASSERT_TRUE(WriteFileAtomic(folder + Cp("表紙.frm"), std::string(752, ' ')));
  }
  void Start() {
    shell_ = std::make_unique<qt::QtShell>(false);
    SetProgramFolder(FromUtf8(dir_.path().toStdString()));
    ASSERT_TRUE(shell_->Start({}));
    window_ = shell_->Window();
    ASSERT_NE(window_, nullptr);
  }
  std::string Path(const char* name) const { return FromUtf8((dir_.path() + "/" + name).toStdString()); }
  int Windows() const { return static_cast<int>(window_->MdiArea()->subWindowList().size()); }

  QTemporaryDir dir_;
  dovtest::ScriptedPrompter prompter_;
  dovtest::ScriptedFileDialog files_;
  std::unique_ptr<qt::QtShell> shell_;
  qt::MainWindow* window_ = nullptr;
  std::filesystem::path oldDir_;
};

TEST_F(QtShellTest, NewSaveReopenAndTheProfileComesBack) {
  Start();
  EXPECT_EQ(window_->windowTitle(), "duzedavada");
  EXPECT_EQ(window_->MenuId(), 128);
  ASSERT_FALSE(window_->menuBar()->actions().isEmpty());
  EXPECT_EQ(window_->menuBar()->actions().front()->text(), QString::fromUtf8("ﾌｧｲﾙ(&F)"));
  // No stored placement yet: the window opens maximised (the window system answers
  // through the event loop), its normal placement the default one moved onto the
  // screen (800 wide).
  QCoreApplication::processEvents();
  EXPECT_TRUE(window_->isMaximized());
  EXPECT_EQ(window_->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
  ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().width(), 800);
  EXPECT_EQ(window_->WindowRect(), (Rect{0, 100, 800, 700}));
  EXPECT_EQ(window_->StatusText(0), QString::fromUtf8("ﾚﾃﾞｨ"));
  ASSERT_NE(window_->EditBar(), nullptr);
  ASSERT_NE(window_->StandardBar(), nullptr);

  // 新規作成: an estimate in a split frame of tree and grid, menu 141.
  window_->Execute(ID_FILE_NEW_MENU);
  ASSERT_EQ(Windows(), 1);
  EXPECT_EQ(window_->MenuId(), 141);
  auto* splitter = qobject_cast<QSplitter*>(window_->MdiArea()->subWindowList().front()->widget());
  ASSERT_NE(splitter, nullptr);
  ASSERT_EQ(splitter->count(), 2);
  EXPECT_NE(qobject_cast<QTreeWidget*>(splitter->widget(0)), nullptr);
  EXPECT_EQ(window_->windowTitle(), QString::fromUtf8("duzedavada - 内訳書1"));
  if (const char* out = std::getenv("DOV_TEST_OUT")) {
    std::filesystem::create_directories(out);
    window_->grab().save(QString::fromUtf8(out) + "/main_window.png");
  }

  // Save it, close it, reopen it from the recent files and from Open.
  std::string path = Path("house.DOV");
  files_.Answer(path);
  window_->Execute(ID_FILE_SAVE);
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(path, saved, UINT64_MAX));
  EXPECT_EQ(saved.substr(0, 4), std::string("\x01\0\0\0", 4));  // one row: item 1's
  EXPECT_EQ(saved.size(), 4u + 18u + 3u + 1350u);
  window_->Execute(ID_FILE_CLOSE);
  QCoreApplication::processEvents();
  EXPECT_EQ(Windows(), 0);
  EXPECT_EQ(window_->MenuId(), 128);
  window_->Execute(ID_FILE_MRU_FILE1);
  ASSERT_EQ(Windows(), 1);
  EXPECT_EQ(window_->MenuId(), 141);
  EXPECT_EQ(window_->windowTitle(), QString::fromUtf8("duzedavada - house.DOV"));
  files_.Answer(path);
  window_->Execute(ID_FILE_OPEN);
  EXPECT_EQ(Windows(), 2);
  // Tiled one above the other, full width.
  QList<QMdiSubWindow*> subs = window_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  EXPECT_EQ(subs[0]->geometry().width(), window_->MdiArea()->viewport()->width());
  EXPECT_EQ(subs[0]->geometry().bottom() + 1, subs[1]->geometry().top());

  // Ctrl+N is matched by the main window itself.
  QApplication::setActiveWindow(window_);
  ASSERT_EQ(QApplication::activeWindow(), window_);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
  QApplication::sendEvent(window_->MdiArea(), &press);
  EXPECT_EQ(Windows(), 3);

  // Closing the main window stores the placement; nothing was modified.
  window_->showNormal();
  window_->setGeometry(50, 60, 700, 500);
  QCoreApplication::processEvents();
  window_->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window_->isVisible());
  shell_.reset();

  QSettings settings("Ruvo", "dov");
  EXPECT_EQ(settings.value("General/WindowX").toInt(), 50);
  EXPECT_EQ(settings.value("General/WindowW").toInt(), 700);
  EXPECT_EQ(settings.value("General/WindowMaximized").toInt(), 0);
  EXPECT_EQ(settings.value("Recent File List/File1").toString().toStdString(), ToUtf8(path));

  ResetProgramState();
  Start();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window_->isMaximized());
  EXPECT_EQ(window_->geometry(), QRect(50, 60, 700, 500));
  EXPECT_EQ(theApp.RecentFiles().Entry(0), path);
  EXPECT_EQ(prompter_.Pending(), 0u);
}

// The writes that change a file, as the kernel queues them at the moment of the
// write: "replaced" for a whole file renamed over it, "modified" for a write into it.
class FileWrites {
 public:
  explicit FileWrites(const QString& path) : name_(QFileInfo(path).fileName().toStdString()) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, QFileInfo(path).absolutePath().toLocal8Bit().constData(),
                                IN_MODIFY | IN_MOVED_TO),
              0);
  }
  ~FileWrites() { ::close(fd_); }
  FileWrites(const FileWrites&) = delete;
  FileWrites& operator=(const FileWrites&) = delete;
  // The writes since the last call, one word each.
  std::string Take() {
    std::string writes;
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && name_ == event->name)
          writes += std::string(writes.empty() ? "" : " ") + (event->mask & IN_MOVED_TO ? "replaced" : "modified");
        at += sizeof(inotify_event) + event->len;
      }
    }
    return writes;
  }

 private:
  std::string name_;
  int fd_ = -1;
};

// The profile file as another reader sees it: the recent-file list and the placement
// each change it in one write, never an entry or a coordinate at a time.
TEST_F(QtShellTest, TheRecentFilesAndThePlacementChangeTheProfileFileInOneWriteEach) {
  const std::string estimate =
      std::string("\x01\0\0\0", 4) + std::string(18, '\0') + "\xFF\x46\x05" + "00010001" + std::string(1342, ' ');
  std::vector<QString> recent;
  {
    QSettings settings("Ruvo", "dov");
    for (const char* name : {"e.DOV", "d.DOV", "c.DOV", "b.DOV", "a.DOV"}) {
      ASSERT_TRUE(WriteFileAtomic(Path(name), estimate));
      recent.push_back(QString::fromStdString(ToUtf8(Path(name))));
      settings.setValue(QString("Recent File List/File%1").arg(recent.size()), recent.back());
    }
  }
  Start();
  QCoreApplication::processEvents();
  const QString file = QSettings("Ruvo", "dov").fileName();
  FileWrites writes(file);
  const auto stored = [&file](const QString& key) { return QSettings(file, QSettings::IniFormat).value(key); };

  // The last entry opened comes first: every entry of the list moves.
  window_->Execute(ID_FILE_MRU_FILE1 + 4);
  ASSERT_EQ(Windows(), 1);
  EXPECT_EQ(writes.Take(), "replaced");
  for (int i : {0, 1, 2, 3, 4})
    EXPECT_EQ(stored(QString("Recent File List/File%1").arg(i + 1)).toString(), recent[(i + 4) % 5]) << i;

  window_->showNormal();
  window_->setGeometry(40, 50, 600, 400);
  QCoreApplication::processEvents();
  writes.Take();
  window_->close();
  QCoreApplication::processEvents();
  ASSERT_FALSE(window_->isVisible());
  EXPECT_EQ(writes.Take(), "replaced");
  EXPECT_EQ(stored("General/WindowX").toInt(), 40);
  EXPECT_EQ(stored("General/WindowY").toInt(), 50);
  EXPECT_EQ(stored("General/WindowW").toInt(), 600);
  EXPECT_EQ(stored("General/WindowH").toInt(), 400);
  EXPECT_EQ(stored("General/WindowMaximized").toInt(), 0);
  EXPECT_FALSE(stored("MainFrameBarState/State").toString().isEmpty());
}

TEST_F(QtShellTest, TheCommandLinesFilesAreTiledInTheSizeTheWindowManagerGivesTheWindow) {
  const std::string estimate =
      std::string("\x01\0\0\0", 4) + std::string(18, '\0') + "\xFF\x46\x05" + "00010001" + std::string(1342, ' ');
  const std::string a = Path("a.DOV"), b = Path("b.DOV");
  ASSERT_TRUE(WriteFileAtomic(a, estimate));
  ASSERT_TRUE(WriteFileAtomic(b, estimate));
  shell_ = std::make_unique<qt::QtShell>(false);
  SetProgramFolder(FromUtf8(dir_.path().toStdString()));
  ASSERT_TRUE(shell_->Start({QString::fromStdString(ToUtf8(a)), QString::fromStdString(ToUtf8(b))}));
  window_ = shell_->Window();
  ASSERT_EQ(Windows(), 2);
  const auto tiled = [this] {
    QList<QMdiSubWindow*> subs = window_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    const QSize area = window_->MdiArea()->viewport()->size();
    return subs[0]->geometry() == QRect(0, 0, area.width(), area.height() / 2) &&
           subs[1]->geometry().bottom() == area.height() - 1;
  };
  // The window manager sizes the window after it is shown, maybe more than once.
  for (const QSize size : {QSize(700, 560), QSize(640, 500)}) {
    window_->showNormal();
    window_->resize(size);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(tiled()) << size.width();
  }
  // Once the user has pressed a key, the layout is the user's.
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(window_->MdiArea(), &shift);
  window_->resize(600, 450);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(tiled());
}

TEST_F(QtShellTest, ClickingIntoAnotherFrameActivatesIt) {
  Start();
  window_->Execute(ID_FILE_NEW);
  window_->Execute(ID_FILE_NEW);
  ASSERT_EQ(Windows(), 2);
  CFrameWnd* second = MainFrameWnd->MDIGetActive();
  CFrameWnd* first = MainFrameWnd->Children().front();
  ASSERT_NE(first, second);
  auto* splitter = qobject_cast<QSplitter*>(window_->SubWindowOf(first)->widget());
  ASSERT_NE(splitter, nullptr);
  QWidget* tree = splitter->widget(0);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), tree->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree, &press);
  EXPECT_EQ(MainFrameWnd->MDIGetActive(), first);
  EXPECT_EQ(first->GetActiveView(), first->Panes()[0]);
  EXPECT_EQ(window_->windowTitle(), QString::fromUtf8("duzedavada - 内訳書1"));
}

}  // namespace
}  // namespace dov

namespace dov {
namespace {

// The actions of a menu-bar popup as they stand after it opened.
QList<QAction*> OpenMenu(qt::MainWindow* window, int index) {
  QMenu* menu = window->menuBar()->actions().at(index)->menu();
  emit menu->aboutToShow();
  return menu->actions();
}

QAction* Find(const QList<QAction*>& actions, const char* utf8) {
  for (QAction* a : actions)
    if (a->text() == QString::fromUtf8(utf8)) return a;
  return nullptr;
}

TEST_F(QtShellTest, MenusTakeTheirStateWhenTheyOpen) {
  Start();
  QList<QAction*> file = OpenMenu(window_, 0);
  QAction* recent = Find(file, "最新のﾌｧｲﾙ");
  ASSERT_NE(recent, nullptr);
  EXPECT_FALSE(recent->isEnabled());
  QList<QAction*> view = OpenMenu(window_, 3);
  ASSERT_NE(Find(view, "ﾂｰﾙ ﾊﾞｰ(&T)"), nullptr);
  EXPECT_TRUE(Find(view, "ﾂｰﾙ ﾊﾞｰ(&T)")->isChecked());
  // ﾂｰﾙ ﾊﾞｰ hides the standard toolbar; the menu shows it unchecked.
  window_->Execute(ID_VIEW_TOOLBAR);
  EXPECT_TRUE(window_->StandardBar()->isHidden());
  EXPECT_FALSE(Find(OpenMenu(window_, 3), "ﾂｰﾙ ﾊﾞｰ(&T)")->isChecked());

  window_->Execute(ID_FILE_NEW);
  files_.Answer(Path("a.DOV"));
  window_->Execute(ID_FILE_SAVE_AS);
  file = OpenMenu(window_, 0);
  EXPECT_FALSE(Find(file, "送信")->isEnabled());
  EXPECT_TRUE(Find(file, "閉じる")->isEnabled());
  ASSERT_NE(Find(file, ("&1 " + ToUtf8(Path("a.DOV"))).c_str()), nullptr);
  // 転送 lives only in master windows.
  ASSERT_NE(window_->CommandButton(32800), nullptr);
  EXPECT_EQ(window_->CommandButton(32800)->text(), QString::fromUtf8("内訳に送る"));
  EXPECT_FALSE(window_->CommandButton(32800)->isEnabled());
}

}  // namespace
}  // namespace dov

namespace dov {
namespace {

TEST_F(QtShellTest, F6AndShiftF6MoveBetweenThePanes) {
  Start();
  window_->Execute(ID_FILE_NEW);
  CFrameWnd* frame = MainFrameWnd->MDIGetActive();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->GetActiveView(), frame->Panes()[1]);
  auto* splitter = qobject_cast<QSplitter*>(window_->SubWindowOf(frame)->widget());
  ASSERT_NE(splitter, nullptr);
  QApplication::setActiveWindow(window_);
  // Shift+F6 in the grid: the previous pane, the tree (F6 alone is the grid's own key).
  QKeyEvent shiftF6(QEvent::KeyPress, Qt::Key_F6, Qt::ShiftModifier);
  QApplication::sendEvent(splitter->widget(1), &shiftF6);
  EXPECT_TRUE(shiftF6.isAccepted());
  EXPECT_EQ(frame->GetActiveView(), frame->Panes()[0]);
  // F6 in the tree: the next pane, the grid.
  QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
  QApplication::sendEvent(splitter->widget(0), &f6);
  EXPECT_EQ(frame->GetActiveView(), frame->Panes()[1]);
}

}  // namespace
}  // namespace dov

namespace dov {
namespace {

// A stored placement on the screens the desktop has now: kept where it lies within
// one, else moved (and shrunk where larger) into the one it overlaps most.
TEST(WindowPlacementTest, AStoredPlacementComesBackOntoAScreen) {
  const QList<QRect> screens = {QRect(0, 0, 1366, 768), QRect(1366, 0, 1920, 1080)};
  const struct {
    QRect stored, placed;
  } cases[] = {
      {{100, 100, 800, 600}, {100, 100, 800, 600}},        // on the first screen
      {{2000, 500, 800, 500}, {2000, 500, 800, 500}},      // on the second
      {{1900, 900, 800, 600}, {1900, 480, 800, 600}},      // past the second's bottom edge
      {{1000, 300, 800, 600}, {1366, 300, 800, 600}},      // across both: the one it overlaps most
      {{-3000, -200, 700, 500}, {0, 0, 700, 500}},         // off every screen: onto the first
      {{5000, 3000, 700, 500}, {666, 268, 700, 500}},
      {{-100, -100, 2000, 1500}, {0, 0, 1366, 768}},       // larger than the screen it overlaps most
      {{1200, 700, 100, 300}, {1200, 468, 100, 300}},      // mostly off the first's bottom edge
  };
  for (const auto& c : cases) EXPECT_EQ(qt::WithinAreas(c.stored, screens), c.placed) << c.stored.x() << "," << c.stored.y();
  EXPECT_EQ(qt::WithinAreas(QRect(5, 5, 10, 10), {}), QRect(5, 5, 10, 10));  // no screen known
}

}  // namespace
}  // namespace dov
