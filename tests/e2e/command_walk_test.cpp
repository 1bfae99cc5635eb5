// Every command a window of each kind can send, from its menus, toolbars,
// accelerators and function keys, run in the real program with a real document
// open: every dialog cancelled, every question declined. A command that asks first
// changes nothing then (the saved file keeps the bytes it had); one that acts at
// once is checked on its result and undone by reopening the file.
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "app/dov_app.h"
#include "app/frames.h"
#include "app/globals.h"
#include "commands/range_select.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "estimate/dov_doc.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/document.h"
#include "platform/frame.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "res/tables.h"
#include "totals/total_dialogs.h"

namespace e2e {
namespace {

enum class Kind { kEstimate, kMaster, kTotals };

// The keys a grid turns into commands (F6 at its release).
std::map<int, Qt::Key> FunctionKeys(Kind kind) {
  std::map<int, Qt::Key> keys{{32793, Qt::Key_F1}, {32794, Qt::Key_F2}, {32786, Qt::Key_F3},
                              {32787, Qt::Key_F4}, {32788, Qt::Key_F5}, {32789, Qt::Key_F6},
                              {dov::ID_ADRESS, Qt::Key_Home}};
  if (kind == Kind::kEstimate) {
    keys.insert({{dov::ID_COVER_CREATE, Qt::Key_F7}, {32813, Qt::Key_F10}, {32847, Qt::Key_F11}, {32837, Qt::Key_F12}});
  }
  return keys;
}

struct Chord {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
};

// The accelerator table as Qt keys.
std::map<int, Chord> Accelerators() {
  std::map<int, Chord> out;
  for (const dov::Accelerator& a : dov::MainAccelerators()) {
    Qt::Key key;
    if (a.key >= 'A' && a.key <= 'Z') {
      key = static_cast<Qt::Key>(Qt::Key_A + (a.key - 'A'));
    } else if (a.key == dov::VK_F6) {
      key = Qt::Key_F6;
    } else if (a.key == dov::VK_BACK) {
      key = Qt::Key_Backspace;
    } else if (a.key == dov::VK_DELETE) {
      key = Qt::Key_Delete;
    } else {
      key = Qt::Key_Insert;
    }
    Qt::KeyboardModifiers mods;
    if (a.modifiers & dov::kAccelControl) mods |= Qt::ControlModifier;
    if (a.modifiers & dov::kAccelShift) mods |= Qt::ShiftModifier;
    if (a.modifiers & dov::kAccelAlt) mods |= Qt::AltModifier;
    out.emplace(a.command, Chord{key, mods});  // the first chord of each command
  }
  return out;
}

std::vector<int> Menus(Kind kind) {
  switch (kind) {
    case Kind::kEstimate: return {dov::IDR_DOVSPLIT, dov::IDR_DOVTREE, dov::IDR_DOVGRID};
    case Kind::kMaster: return {dov::IDR_MSTSPLIT, dov::IDR_MSTTREE, dov::IDR_MSTGRID};
    case Kind::kTotals: return {dov::IDR_TOTALSPLIT, dov::IDR_TOTALTREE, dov::IDR_TOTALGRID};
  }
  return {};
}

// Every command id the resource tables give a window of this kind.
std::set<int> TableCommands(Kind kind) {
  std::set<int> ids;
  for (int m : Menus(kind))
    for (int id : dov::MenuCommands(*dov::FindMenu(m))) ids.insert(id);
  for (int bar : {dov::IDR_MAINFRAME, dov::IDR_EDITBAR})
    for (const dov::ToolButton& b : dov::FindToolBar(bar)->buttons)
      if (b.id) ids.insert(b.id);
  for (const auto& [id, chord] : Accelerators()) ids.insert(id);
  for (const auto& [id, key] : FunctionKeys(kind)) ids.insert(id);
  return ids;
}

// Commands no window of the kind enables, with the reason.
std::map<int, const char*> NeverEnabled(Kind kind) {
  std::map<int, const char*> out{{dov::ID_FILE_SEND_MAIL, "送信 stays disabled"}};
  if (kind != Kind::kMaster) {
    out[dov::ID_MASTER_TRANSFER] = "転送 lives in master windows";
    out[dov::ID_MASTER_PART_TRANSFER] = "部分転送 lives in master windows";
  }
  if (kind != Kind::kEstimate) {
    // The editing bar's estimate commands.
    for (int id : {dov::ID_COVER_CREATE, 32847, 32865, 32866, 32871}) out[id] = "an estimate command";
  }
  if (kind == Kind::kTotals) {
    for (int id : {32837, 32839, 32840, 32859}) out[id] = "a labour calculation of estimates and masters";
  }
  return out;
}

// Commands that change the document without asking first (cut and paste act on
// the current field, which may hold what they put there).
bool ActsAtOnce(int id) {
  static const std::set<int> ids{32786, 32787, dov::ID_EDIT_CUT, dov::ID_EDIT_PASTE};
  return ids.count(id) != 0;
}

// Commands that leave the walk's own window (run last, on their own).
bool ClosesTheWindow(int id) { return id == dov::ID_FILE_CLOSE || id == dov::ID_APP_EXIT; }

class CommandWalkTest : public ProgramTest {
 protected:
  // Opens file (UTF-8 path) as the program saves it: opened, saved, reopened.
  void OpenForWalk(const std::string& path) {
    path_ = path;
    ASSERT_TRUE(Open(path)) << path << " " << answers_.Seen().join(" | ").toStdString();
    frame_ = ActiveFrame();
    ASSERT_NE(frame_, nullptr);
    FocusGrid();
    Key(Qt::Key_S, Qt::ControlModifier);
    opened_ = dovqttest::ReadFile(path);
    // The round trip of what the program saved keeps every byte.
    Reopen();
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dovqttest::ReadFile(path), opened_) << "open and save changed " << path;
  }

  // Back to the walk's window: other windows closed without saving, its frame active.
  void BackToWalkWindow() {
    for (int guard = 0; guard < 10; ++guard) {
      QMdiSubWindow* other = nullptr;
      QMdiSubWindow* mine = frame_ ? window_->SubWindowOf(frame_) : nullptr;
      for (QMdiSubWindow* s : window_->MdiArea()->subWindowList())
        if (s != mine) other = s;
      if (!other) break;
      // Its close box; a save question answered いいえ.
      answers_.Next(ClickMessage("いいえ"));
      other->close();
      answers_.ClearQueue();
      Settle();
    }
    if (QMdiSubWindow* mine = frame_ ? window_->SubWindowOf(frame_) : nullptr) {
      window_->MdiArea()->setActiveSubWindow(mine);
      Settle();
    }
    CloseModeless();
    FocusGrid();
  }

  // Modeless windows the command left open (find, progress) closed as a user closes them.
  void CloseModeless() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* t = qobject_cast<dov::qt::TemplateDialog*>(w);
      if (t && t->isVisible()) {
        walked_ << "  closed modeless " + t->windowTitle();
        ModalAnswerer::Decline(t);
        Settle();
      }
    }
  }

  // The walk's file given its opened bytes again and reopened.
  void Reopen() {
    WriteBytes(path_, opened_);
    if (FrameOpen()) {
      window_->MdiArea()->setActiveSubWindow(window_->SubWindowOf(frame_));
      Settle();
      answers_.Next(ClickMessage("いいえ"));
      Menu(dov::ID_FILE_CLOSE);
      answers_.ClearQueue();
    }
    frame_ = nullptr;
    BackToWalkWindow();
    ASSERT_TRUE(Open(path_));
    frame_ = ActiveFrame();
    FocusGrid();
  }

  bool FrameOpen() const {
    const auto& children = dov::MainFrameWnd->Children();
    return std::find(children.begin(), children.end(), frame_) != children.end();
  }

  bool Modified() const {
    for (dov::CFrameWnd* f : dov::MainFrameWnd->Children())
      for (dov::CView* v : f->Panes())
        if (v->GetDocument() && v->GetDocument()->IsModified()) return true;
    return false;
  }

  // Sends id from the first source that has it: function key, accelerator, menu,
  // toolbar. False when it is disabled there.
  bool Send(Kind kind, int id) {
    FocusGrid();
    const bool enabled = dov::theApp.QueryCommand(id).enabled;
    auto keys = FunctionKeys(kind);
    if (auto k = keys.find(id); k != keys.end() && enabled) {
      QWidget* grid = PaneWidget(1);
      QTest::keyClick(grid, k->second);
      Settle();
      return true;
    }
    auto chords = Accelerators();
    if (auto c = chords.find(id); c != chords.end() && enabled) {
      QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : PaneWidget(1);
      // F6 alone is the grid's own key; the next pane's in the tree.
      if (c->second.key == Qt::Key_F6 && !c->second.mods && PaneWidget(0)) to = PaneWidget(0);
      QTest::keyClick(to, c->second.key, c->second.mods);
      Settle();
      return true;
    }
    return Menu(id) || ToolButton(id);
  }

  // One command: run, everything declined, then checked.
  void Walk(Kind kind, int id) {
    answers_.ClearSeen();
    const int windowsBefore = Windows();
    const bool toolbar = window_->StandardBar() && !window_->StandardBar()->isHidden();
    const bool statusBar = !window_->statusBar()->isHidden();
    // 元に戻す undoes a 行挿入 (F3) made for it in an estimate, a 切り取り elsewhere.
    if (id == dov::ID_EDIT_UNDO) {
      FocusGrid();
      if (kind == Kind::kEstimate) {
        QTest::keyClick(PaneWidget(1), Qt::Key_F3);
      } else {
        QTest::keyClick(PaneWidget(1), Qt::Key_X, Qt::ControlModifier);
      }
      Settle();
    }
    if (!Send(kind, id)) return;  // disabled here
    reached_.insert(id);
    walked_ << QString::number(id) + " " + answers_.Seen().join(" | ");
    if (std::getenv("DOV_WALK_LOG")) std::fprintf(stderr, "%s\n", walked_.back().toStdString().c_str());
    CloseModeless();
    if (!FrameOpen()) {
      ADD_FAILURE() << "command " << id << " closed the walk's window";
      frame_ = nullptr;
      BackToWalkWindow();
      ASSERT_TRUE(Open(path_));
      frame_ = ActiveFrame();
      return;
    }

    // Commands that act on the window rather than the document.
    if (id == dov::ID_VIEW_TOOLBAR) {
      EXPECT_NE(window_->StandardBar()->isHidden(), !toolbar);
      Menu(id);
    } else if (id == dov::ID_VIEW_STATUS_BAR) {
      EXPECT_NE(window_->statusBar()->isHidden(), !statusBar);
      Menu(id);
    } else if (id == dov::ID_FILE_NEW || id == dov::ID_WINDOW_NEW) {
      EXPECT_EQ(Windows(), windowsBefore + 1) << id;
    }
    if (Windows() != windowsBefore) BackToWalkWindow();

    const bool selecting = dov::RangeSelect.RangeState != 0 || dov::MstRangeSelect.RangeState != 0;
    if (Modified()) flagged_.insert(id);
    // Saved: a command that asked and was declined left the opened bytes.
    FocusGrid();
    Key(Qt::Key_S, Qt::ControlModifier);
    const std::string saved = dovqttest::ReadFile(path_);
    if (saved != opened_) {
      acted_.insert(id);
      EXPECT_TRUE(ActsAtOnce(id)) << "command " << id << " changed the file though declined";
      if (id == 32786) { EXPECT_EQ(RowCount(saved), RowCount(opened_) + 1) << "行挿入"; }
      if (id == 32787) { EXPECT_EQ(RowCount(saved) + 1, RowCount(opened_)) << "行削除"; }
    } else {
      EXPECT_FALSE(id == 32786 || id == 32787) << "command " << id << " did nothing";
    }
    if (saved != opened_ || selecting) Reopen();
  }

  // Rows of an estimate file that belong to an item (a freed slot may stay in the file).
  int RowCount(const std::string& file) const {
    dov::ArchiveReader r(file);
    int32_t n = 0;
    std::string s;
    if (!r.ReadInt32(n)) return -1;
    if (kind_ == Kind::kEstimate)
      for (int i = 0; i < dov::kCoverCount; ++i) r.ReadString(s);
    int rows = 0;
    for (int i = 0; i < n && r.ReadString(s); ++i)
      if (dov::CDovDoc::SlotItemOf(s) != 0) ++rows;
    return rows;
  }

  void WalkAll(Kind kind) {
    kind_ = kind;
    std::set<int> all = TableCommands(kind);
    for (int id : all)
      if (!ClosesTheWindow(id)) Walk(kind, id);
    // 閉じる and ｱﾌﾟﾘｹｰｼｮﾝの終了 after an edit: their save question declined keeps everything.
    for (int id : {dov::ID_APP_EXIT, dov::ID_FILE_CLOSE}) {
      dov::CDocument* doc = frame_->Panes().back()->GetDocument();
      doc->SetModifiedFlag(true);
      answers_.Next(ClickMessage("キャンセル"));
      ASSERT_TRUE(Menu(id)) << id;
      EXPECT_EQ(answers_.Pending(), 0u) << "no save question for " << id;
      EXPECT_TRUE(window_->isVisible());
      ASSERT_NE(window_->SubWindowOf(frame_), nullptr) << id;
      doc->SetModifiedFlag(false);
      reached_.insert(id);
    }
    // Unmodified, 閉じる closes the window.
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    EXPECT_EQ(Windows(), 0);

    std::map<int, const char*> never = NeverEnabled(kind);
    std::set<int> missing;
    for (int id : all)
      if (!reached_.count(id) && !never.count(id)) missing.insert(id);
    for (const auto& [id, why] : never) EXPECT_FALSE(reached_.count(id)) << id << ": " << why;
    QStringList list;
    for (int id : missing) list << QString::number(id);
    EXPECT_TRUE(missing.empty()) << "commands not reached: " << list.join(' ').toStdString();
    QStringList acted, flagged;
    for (int id : acted_) acted << QString::number(id);
    for (int id : flagged_)
      if (!acted_.count(id)) flagged << QString::number(id);
    // A declined command leaves the document unmodified, so closing asks nothing;
    // 元に戻す puts the undo copy back and counts as an edit.
    for (int id : flagged_)
      EXPECT_TRUE(acted_.count(id) || id == dov::ID_EDIT_UNDO) << "command " << id << " marked the document modified though declined";
    RecordProperty("reached", static_cast<int>(reached_.size()));
    std::printf("reached %zu of %zu commands; acted at once: %s; marked modified only: %s\n", reached_.size(),
                all.size(), acted.join(' ').toStdString().c_str(), flagged.join(' ').toStdString().c_str());
  }

  Kind kind_ = Kind::kEstimate;
  dov::CFrameWnd* frame_ = nullptr;
  std::string path_;
  std::string opened_;
  std::set<int> reached_, acted_, flagged_;
  QStringList walked_;
};

// The main window with no document open: menu 128, the standard toolbar and the
// accelerators. Commands that need a document stay disabled; each window a
// command opens is closed again (the master opened by its command is then the
// recent file); ｱﾌﾟﾘｹｰｼｮﾝの終了 ends the program last.
TEST_F(CommandWalkTest, MainWindowWithoutADocument) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  std::set<int> all;
  for (int id : dov::MenuCommands(*dov::FindMenu(dov::IDR_MAINFRAME))) all.insert(id);
  for (const dov::ToolButton& b : dov::FindToolBar(dov::IDR_MAINFRAME)->buttons)
    if (b.id) all.insert(b.id);
  const std::map<int, Chord> chords = Accelerators();
  for (const auto& [id, chord] : chords) all.insert(id);
  const std::set<int> needDocument{dov::ID_EDIT_UNDO,  dov::ID_EDIT_CUT,          dov::ID_EDIT_COPY,
                                   dov::ID_EDIT_PASTE, dov::ID_FILE_SAVE,         dov::ID_FILE_PRINT,
                                   dov::ID_FILE_PRINT_PREVIEW, dov::ID_NEXT_PANE, dov::ID_PREV_PANE};
  for (int id : all) {
    if (id == dov::ID_APP_EXIT) continue;
    window_->UpdateCommandUi();
    bool sent = Menu(id) || ToolButton(id);
    if (!sent && chords.count(id) && dov::theApp.QueryCommand(id).enabled) {
      ActivateMainWindow();
      QTest::keyClick(window_->MdiArea(), chords.at(id).key, chords.at(id).mods);
      Settle();
      sent = true;
    }
    if (sent) reached_.insert(id);
    CloseModeless();
    // Windows it opened (新規作成, the master, the totals) close again, unsaved.
    for (QMdiSubWindow* sub : window_->MdiArea()->subWindowList()) {
      answers_.Next(ClickMessage("いいえ"));
      sub->close();
      answers_.ClearQueue();
      Settle();
    }
    EXPECT_EQ(Windows(), 0) << id;
    EXPECT_TRUE(window_->isVisible()) << id;
  }
  for (int id : all) {
    if (id == dov::ID_APP_EXIT) continue;
    if (needDocument.count(id)) {
      EXPECT_FALSE(reached_.count(id)) << id << " needs a document";
    } else {
      EXPECT_TRUE(reached_.count(id)) << "command not reached: " << id;
    }
  }
  ASSERT_TRUE(Menu(dov::ID_APP_EXIT));
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(CommandWalkTest, Estimate) {
  WriteBytes(Path("walk.DOV"), EstimateFileBytes());
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  OpenForWalk(Path("walk.DOV"));
  ASSERT_FALSE(HasFatalFailure());
  WalkAll(Kind::kEstimate);
}

TEST_F(CommandWalkTest, Master) {
  WriteBytes(Path("walk.MST"), MasterFileBytes());
  OpenForWalk(Path("walk.MST"));
  ASSERT_FALSE(HasFatalFailure());
  WalkAll(Kind::kMaster);
}

TEST_F(CommandWalkTest, Totals) {
  // Totals built from the estimate by 積算ﾌｧｲﾙを変換 and saved.
  WriteBytes(Path("walk.DOV"), EstimateFileBytes());
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  ASSERT_TRUE(BuildTotals(Path("walk.DOV")));
  ASSERT_TRUE(SaveAs(Path("walk.TTL")));
  Menu(dov::ID_FILE_CLOSE);
  ASSERT_EQ(Windows(), 0);
  OpenForWalk(Path("walk.TTL"));
  ASSERT_FALSE(HasFatalFailure());
  WalkAll(Kind::kTotals);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A highlighted menu entry shows its command's prompt in pane 0; a closed menu
// leaves the idle text.
TEST_F(ProgramTest, HighlightedMenuEntriesShowTheirPrompts) {
  ASSERT_TRUE(Menu(dov::ID_FILE_NEW_MENU));
  const struct {
    int id;
    const char* prompt;
  } entries[] = {{dov::ID_EXCEL_OUTPUT, "EXCEL出力"},
                 {dov::ID_COVER_CREATE, "内訳の表紙を作成します。"},
                 {32810, "ﾍｯﾀｰ､ﾌｯﾀｰを設定します"}};
  for (const auto& e : entries) {
    QMenu* popup = nullptr;
    QAction* action = nullptr;
    for (QAction* top : window_->menuBar()->actions()) {
      if (!top->menu()) continue;
      emit top->menu()->aboutToShow();
      for (QAction* a : top->menu()->findChildren<QAction*>())
        if (a->property("dovCommand").toInt() == e.id) popup = top->menu(), action = a;
      if (action) break;
    }
    ASSERT_NE(action, nullptr) << e.id;
    action->hover();
    EXPECT_TRUE(window_->StatusText(0).startsWith(QString::fromUtf8(e.prompt)))
        << e.id << ": " << window_->StatusText(0).toStdString();
    emit popup->aboutToHide();
    EXPECT_EQ(window_->StatusText(0), QString::fromUtf8("ﾚﾃﾞｨ"));
  }
}

}  // namespace
}  // namespace e2e
