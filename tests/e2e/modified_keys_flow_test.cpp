// Function keys and Home held with Control, Shift or Alt. Those the program names
// are the document windows' keys: Ctrl+F4 closes the active window (asking to
// save for the last window of a modified document), Ctrl+F6 and Ctrl+Shift+F6
// bring the next and the previous one forward (Shift+F6 stays the previous pane).
// Every other one does nothing in the grids and trees of an estimate and of a
// master. The keys reach whatever widget has the keyboard focus, press and
// release each where the window system sends them; tests/desktop/x11_run.sh runs
// these tests under X11 too.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "../qt/open_estimate_support.h"
#include "app/frames.h"
#include "app/globals.h"
#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/grid/grid_view.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/document.h"
#include "platform/frame.h"
#include "platform/message.h"
#include "qt/view_widget.h"
#include "res/resource.h"

namespace e2e {
namespace {

constexpr int kName = 5;  // 品名

struct HeldKey {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
};

std::string Describe(const HeldKey& k) {
  std::string s;
  if (k.mods & Qt::ControlModifier) s += "Ctrl+";
  if (k.mods & Qt::ShiftModifier) s += "Shift+";
  if (k.mods & Qt::AltModifier) s += "Alt+";
  if (k.key == Qt::Key_Home) return s + "Home";
  if (k.key == Qt::Key_Tab) return s + "Tab";
  if (k.key == Qt::Key_W) return s + "W";
  return s + "F" + std::to_string(k.key - Qt::Key_F1 + 1);
}

// Every function key and Home with every set of modifiers, but for those the
// program names: Shift+F6 (the previous pane), Ctrl+F4, Ctrl+F6, Ctrl+Shift+F6.
std::vector<HeldKey> KeysThatDoNothing() {
  const Qt::KeyboardModifiers sets[] = {
      Qt::ShiftModifier,
      Qt::ControlModifier,
      Qt::AltModifier,
      Qt::ControlModifier | Qt::ShiftModifier,
      Qt::ControlModifier | Qt::AltModifier,
      Qt::ShiftModifier | Qt::AltModifier,
      Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier};
  std::vector<HeldKey> keys;
  std::vector<Qt::Key> plain{Qt::Key_Home};
  for (int f = Qt::Key_F1; f <= Qt::Key_F12; ++f) plain.push_back(static_cast<Qt::Key>(f));
  for (Qt::Key key : plain) {
    for (Qt::KeyboardModifiers mods : sets) {
      if (key == Qt::Key_F6 && (mods == Qt::ShiftModifier || mods == Qt::ControlModifier ||
                                mods == (Qt::ControlModifier | Qt::ShiftModifier)))
        continue;
      if (key == Qt::Key_F4 && mods == Qt::ControlModifier) continue;
      keys.push_back({key, mods});
    }
  }
  return keys;
}

class ModifiedKeysFlowTest : public ProgramTest {
 protected:
  // The main window active and the keyboard focus in it, as after a user's click
  // into it: waited for, since a window manager activates windows in its own time.
  void WaitForKeys() {
    ActivateMainWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window_ && QApplication::focusWidget(); }, 60000))
        << "the main window did not become active";
  }
  // A key as a user presses it, once the main window has the keys.
  void Press(const HeldKey& k) {
    WaitForKeys();
    KeyAsDelivered(k.key, k.mods);
  }
  // The widget of the pane the window's frame holds active: where its keys go.
  QWidget* ActivePaneWidget(QMdiSubWindow* sub) const {
    dov::CFrameWnd* frame = nullptr;
    for (dov::CFrameWnd* f : dov::MainFrameWnd->Children())
      if (window_->SubWindowOf(f) == sub) frame = f;
    dov::CView* view = frame ? frame->GetActiveView() : nullptr;
    auto* split = qobject_cast<QSplitter*>(sub->widget());
    if (!split || !view) return sub->widget();
    return view == frame->Panes().front() ? split->widget(0) : split->widget(1);
  }
  // Window `sub` is the active one and its active pane has the keys.
  void ExpectForward(QMdiSubWindow* sub, const std::string& after) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return ActiveSub() == sub && QApplication::focusWidget() == ActivePaneWidget(sub); },
                                60000))
        << after << ": window " << Subs().indexOf(sub) + 1 << " is not the active one with the keys";
    EXPECT_EQ(window_->MdiArea()->activeSubWindow(), sub) << after;
  }
  // The master and an estimate (in two windows), each settled as the program saves it.
  void OpenMasterAndEstimate() {
    WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
    ASSERT_TRUE(RecalculatedMaster(Path("ﾏｽﾀｰ.mst"), Path("ﾏｽﾀｰ.mst")));
    masterBytes_ = dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst"));
    ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
    master_ = ActiveSub();
    ASSERT_NE(master_, nullptr);
    file_ = Path("keys.DOV");
    WriteBytes(file_, EstimateFileBytes());
    ASSERT_FALSE(dovqttest::RecalculatedOnce(dov::Cp(file_), dov::Cp(file_)).empty());
    estimateBytes_ = dovqttest::ReadFile(file_);
    const TwoWindowEstimate e = OpenInTwoWindows("keys.DOV", estimateBytes_);
    ASSERT_FALSE(HasFailure());
    w1_ = e.w1;
    w2_ = e.w2;
    doc_ = e.doc;
    ASSERT_EQ(Subs(), (QList<QMdiSubWindow*>{master_, w1_, w2_}));
  }

  std::string file_, estimateBytes_, masterBytes_;
  QMdiSubWindow* master_ = nullptr;
  QMdiSubWindow* w1_ = nullptr;
  QMdiSubWindow* w2_ = nullptr;
  dov::CDovDoc* doc_ = nullptr;
};

// The table of keys in the estimate's grid and tree and the master's: no window
// opens, nothing changes, the keys stay where they were; saved afterwards, both
// files keep every byte.
TEST_F(ModifiedKeysFlowTest, EveryOtherModifiedFunctionKeyDoesNothingInTheGridsAndTrees) {
  OpenMasterAndEstimate();
  ASSERT_FALSE(HasFailure());
  const std::vector<HeldKey> keys = KeysThatDoNothing();
  struct Pane {
    const char* name;
    QMdiSubWindow* sub;
    bool tree;
  };
  for (const Pane& pane : {Pane{"the estimate's grid", w1_, false}, Pane{"the estimate's tree", w2_, true},
                           Pane{"the master's grid", master_, false}, Pane{"the master's tree", master_, true}}) {
    SCOPED_TRACE(pane.name);
    ClickIn(pane.sub, kName, 2);
    if (pane.tree) Press({Qt::Key_F6, Qt::NoModifier});  // F6: the other pane, the tree
    auto* split = qobject_cast<QSplitter*>(pane.sub->widget());
    QWidget* focus = split->widget(pane.tree ? 0 : 1);
    ExpectForward(pane.sub, "the pane taken");
    ASSERT_EQ(QApplication::focusWidget(), focus);
    dov::GridView* grid = Grid(pane.sub);
    const int row = grid->GridDoc()->CurrentRow(), field = grid->currentField;
    answers_.ClearSeen();
    for (const HeldKey& k : keys) {
      Press(k);
      EXPECT_EQ(answers_.Seen(), QStringList()) << Describe(k) << " opened a window";
      answers_.ClearSeen();
      EXPECT_EQ(Windows(), 3) << Describe(k);
      EXPECT_EQ(ActiveSub(), pane.sub) << Describe(k) << " brought another window forward";
      EXPECT_EQ(QApplication::focusWidget(), focus) << Describe(k) << " moved the keys";
      EXPECT_FALSE(doc_->IsModified()) << Describe(k) << " changed the estimate";
      EXPECT_FALSE(Grid(master_)->GetDocument()->IsModified()) << Describe(k) << " changed the master";
      EXPECT_EQ(grid->GridDoc()->CurrentRow(), row) << Describe(k);
      EXPECT_EQ(grid->currentField, field) << Describe(k);
      if (HasFailure()) return;
    }
  }
  // Saved, both hold what they held.
  for (QMdiSubWindow* sub : {w1_, master_}) {
    ClickIn(sub, kName, 1);
    Key(Qt::Key_S, Qt::ControlModifier);
  }
  EXPECT_TRUE(dovqttest::ReadFile(file_) == estimateBytes_) << "the estimate saved after the keys";
  EXPECT_TRUE(dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst")) == masterBytes_) << "the master saved after the keys";
  ExpectSettledEstimate(file_);
}

// Ctrl+F6 and Ctrl+Tab go to the next window in the window menu's order, round
// from the last to the first; Ctrl+Shift+F6 and Ctrl+Shift+Tab to the previous;
// from a tree as from a grid. The window brought forward has the keys on its
// active pane; the F6 released there is no 項目削除. Ctrl+W does nothing.
TEST_F(ModifiedKeysFlowTest, ControlF6GoesToTheNextWindowAndControlShiftF6ToThePrevious) {
  OpenMasterAndEstimate();
  ASSERT_FALSE(HasFailure());
  ClickIn(w1_, kName, 2);
  ExpectForward(w1_, "a click");
  const std::vector<std::pair<HeldKey, QMdiSubWindow*>> steps{
      {{Qt::Key_F6, Qt::ControlModifier}, w2_},
      {{Qt::Key_F6, Qt::ControlModifier}, master_},
      {{Qt::Key_Tab, Qt::ControlModifier}, w1_},
      {{Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier}, master_},
      {{Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier}, w2_},
      {{Qt::Key_W, Qt::ControlModifier}, w2_},
      {{Qt::Key_F6, Qt::NoModifier}, w2_},  // to the tree of window 3
      {{Qt::Key_F6, Qt::ControlModifier}, master_},
      {{Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier}, w2_},
      {{Qt::Key_F6, Qt::ShiftModifier}, w2_},  // back to its grid
      {{Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier}, w1_},
  };
  answers_.ClearSeen();
  for (const auto& [key, forward] : steps) {
    Press(key);
    ExpectForward(forward, Describe(key));
    EXPECT_EQ(answers_.Seen(), QStringList()) << Describe(key) << " opened a window";
    answers_.ClearSeen();
    EXPECT_EQ(Windows(), 3) << Describe(key);
    EXPECT_FALSE(doc_->IsModified()) << Describe(key);
    if (HasFailure()) return;
  }
  // F6 took window 3 to its tree, Shift+F6 back to its grid: the grid stays its active pane.
  EXPECT_EQ(ActivePaneWidget(w2_), qobject_cast<QSplitter*>(w2_->widget())->widget(1));
}

// Ctrl+F4 closes the active window: a second window of the estimate without a
// question; its last window, modified, after the save question (キャンセル keeps
// it open, はい saves the name typed); the master, unmodified, at once; with no
// window left it does nothing.
TEST_F(ModifiedKeysFlowTest, ControlF4ClosesTheActiveWindowAskingToSaveTheLastOfAModifiedDocument) {
  OpenMasterAndEstimate();
  ASSERT_FALSE(HasFailure());
  std::vector<std::string> rows = SavedRowTexts(estimateBytes_, 1);
  ASSERT_GE(rows.size(), 3u);
  const HeldKey ctrlF4{Qt::Key_F4, Qt::ControlModifier};

  ClickIn(w2_, kName, 2);
  answers_.ClearSeen();
  Press(ctrlF4);
  EXPECT_EQ(Subs(), (QList<QMdiSubWindow*>{master_, w1_}));
  EXPECT_EQ(answers_.Seen(), QStringList()) << "a second window closes without a question";
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_EQ(doc_->rowsInItem, static_cast<int>(rows.size())) << "no row deleted";

  // The name of row 2 typed into; Ctrl+F4 on the estimate's last window asks.
  ClickIn(w1_, kName, 2);
  Type("ab");
  rows[1] = "ab" + rows[1];
  answers_.Next(ClickMessage("キャンセル"));
  Press(ctrlF4);
  EXPECT_EQ(answers_.Pending(), 0u) << "no save question";
  EXPECT_EQ(Subs(), (QList<QMdiSubWindow*>{master_, w1_})) << "キャンセル keeps the window";
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_TRUE(dovqttest::ReadFile(file_) == estimateBytes_) << "キャンセル saves nothing";
  answers_.Next(ClickMessage("はい"));
  Press(ctrlF4);
  EXPECT_EQ(answers_.Pending(), 0u) << "no save question";
  EXPECT_EQ(Subs(), (QList<QMdiSubWindow*>{master_}));
  EXPECT_EQ(SavedRowTexts(dovqttest::ReadFile(file_), 1), rows) << "the estimate saved by はい";
  ExpectSettledEstimate(file_);

  // The box answered, the user is back in the main window: the master has the keys.
  WaitForKeys();
  ExpectForward(master_, "the estimate closed");
  answers_.ClearSeen();
  Press(ctrlF4);
  EXPECT_EQ(Windows(), 0);
  EXPECT_EQ(answers_.Seen(), QStringList()) << "the master, unmodified, closes without a question";
  EXPECT_TRUE(dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst")) == masterBytes_);
  // With no window, the keys do nothing.
  for (const HeldKey& k : {ctrlF4, HeldKey{Qt::Key_F6, Qt::ControlModifier}}) {
    ActivateMainWindow();
    QTest::keyClick(window_, k.key, k.mods);
    Settle();
  }
  EXPECT_EQ(Windows(), 0);
  EXPECT_EQ(answers_.Seen(), QStringList());
}

}  // namespace
}  // namespace e2e
