// Function keys and Home held with Control, Shift, Alt or Meta. Those the program
// names are the document windows' keys: Ctrl+F4 closes the active window (asking
// to save for the last window of a modified document), Ctrl+F6 and Ctrl+Shift+F6
// bring the next and the previous one forward, Shift+F6 is the previous pane.
// Every other one does nothing in the grids and trees of an estimate and of a
// master. F6 alone is a grid's 項目削除 (at its release) and the next pane
// elsewhere; a release acts only where its press was made alone, so a chord let go
// modifier first deletes nothing where its key is let go. The keys reach whatever
// widget has the keyboard focus, press and release each where the window system
// sends them, chords let go in both orders; tests/desktop/x11_run.sh runs these
// tests under X11 too.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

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
#include "totals/total_doc.h"

namespace e2e {
namespace {

constexpr int kName = 5;  // 品名
using dovqttest::LetGo;
constexpr LetGo kOrders[] = {LetGo::kKeyFirst, LetGo::kModifiersFirst};

struct HeldKey {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
};

std::string Describe(const HeldKey& k) {
  std::string s;
  if (k.mods & Qt::ControlModifier) s += "Ctrl+";
  if (k.mods & Qt::ShiftModifier) s += "Shift+";
  if (k.mods & Qt::AltModifier) s += "Alt+";
  if (k.mods & Qt::MetaModifier) s += "Meta+";
  if (k.key == Qt::Key_F6 && !k.mods) return "F6";
  if (k.key == Qt::Key_Home) return s + "Home";
  if (k.key == Qt::Key_Tab) return s + "Tab";
  if (k.key == Qt::Key_W || k.key == Qt::Key_A) return s + static_cast<char>(k.key);
  if (k.key == Qt::Key_5) return s + "5";
  return s + "F" + std::to_string(k.key - Qt::Key_F1 + 1);
}

// Every function key and Home with every set of Shift, Control, Alt and Meta,
// but for those the program names: Shift+F6 (the previous pane), Ctrl+F4,
// Ctrl+F6, Ctrl+Shift+F6; and two Meta chords of keys that type.
std::vector<HeldKey> KeysThatDoNothing() {
  const Qt::KeyboardModifier each[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier};
  std::vector<Qt::KeyboardModifiers> sets;
  for (int bits = 1; bits < 16; ++bits) {
    Qt::KeyboardModifiers mods;
    for (int i = 0; i < 4; ++i)
      if (bits & (1 << i)) mods |= each[i];
    sets.push_back(mods);
  }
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
  // Meta chords of keys that type: nothing typed either.
  keys.push_back({Qt::Key_A, Qt::MetaModifier});
  keys.push_back({Qt::Key_5, Qt::MetaModifier | Qt::ShiftModifier});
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
  // A key as a user presses it, once the main window has the keys, let go in `order`.
  void Press(const HeldKey& k, LetGo order = LetGo::kKeyFirst) {
    WaitForKeys();
    KeyAsDelivered(k.key, k.mods, order);
  }
  // The tree and the grid of window sub.
  static QWidget* TreeOf(QMdiSubWindow* sub) { return qobject_cast<QSplitter*>(sub->widget())->widget(0); }
  static QWidget* GridOf(QMdiSubWindow* sub) { return qobject_cast<QSplitter*>(sub->widget())->widget(1); }
  bool MasterModified() const { return Grid(master_)->GetDocument()->IsModified(); }
  // Both files saved (Ctrl+S in each), and what they hold then.
  void SaveBoth() {
    for (QMdiSubWindow* sub : {w1_, master_}) {
      ClickIn(sub, kName, 1);
      Key(Qt::Key_S, Qt::ControlModifier);
    }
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

// The table of keys in the estimate's grid and tree and the master's, each chord
// let go in both orders: no window opens, nothing changes, the keys stay where
// they were; saved afterwards, both files keep every byte.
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
    if (pane.tree) Press({Qt::Key_F6, Qt::ShiftModifier});  // from the grid: the previous pane, the tree
    QWidget* focus = pane.tree ? TreeOf(pane.sub) : GridOf(pane.sub);
    ExpectForward(pane.sub, "the pane taken");
    ASSERT_EQ(QApplication::focusWidget(), focus);
    dov::GridView* grid = Grid(pane.sub);
    const int row = grid->GridDoc()->CurrentRow(), field = grid->currentField;
    auto* tree = qobject_cast<QTreeWidget*>(TreeOf(pane.sub));
    QTreeWidgetItem* chosen = tree->currentItem();
    answers_.ClearSeen();
    for (LetGo order : kOrders) {
      for (const HeldKey& k : keys) {
        const std::string what = Describe(k) + ", " + dovqttest::Describe(order);
        Press(k, order);
        EXPECT_EQ(answers_.Seen(), QStringList()) << what << " opened a window";
        answers_.ClearSeen();
        EXPECT_EQ(Windows(), 3) << what;
        EXPECT_EQ(ActiveSub(), pane.sub) << what << " brought another window forward";
        EXPECT_EQ(QApplication::focusWidget(), focus) << what << " moved the keys";
        EXPECT_FALSE(doc_->IsModified()) << what << " changed the estimate";
        EXPECT_FALSE(MasterModified()) << what << " changed the master";
        EXPECT_EQ(grid->GridDoc()->CurrentRow(), row) << what;
        EXPECT_EQ(grid->currentField, field) << what;
        EXPECT_EQ(tree->currentItem(), chosen) << what << " moved in the tree";
        if (HasFailure()) return;
      }
    }
  }
  // Saved, both hold what they held.
  SaveBoth();
  EXPECT_TRUE(dovqttest::ReadFile(file_) == estimateBytes_) << "the estimate saved after the keys";
  EXPECT_TRUE(dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst")) == masterBytes_) << "the master saved after the keys";
  ExpectSettledEstimate(file_);
}

// Ctrl+F6 and Ctrl+Tab go to the next window in the window menu's order, round
// from the last to the first; Ctrl+Shift+F6 and Ctrl+Shift+Tab to the previous;
// from a tree as from a grid; Alt+F6 and Ctrl+W do nothing. Let go in either
// order: the window brought forward has the keys on its active pane, and the F6
// let go there (into a window of the same estimate, into the master) deletes
// nothing: its press was no grid's.
TEST_F(ModifiedKeysFlowTest, ControlF6GoesToTheNextWindowAndControlShiftF6ToThePrevious) {
  OpenMasterAndEstimate();
  ASSERT_FALSE(HasFailure());
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  const std::vector<std::pair<HeldKey, QMdiSubWindow*>> steps{
      {{Qt::Key_F6, ctrl}, w2_},  // the estimate's other window
      {{Qt::Key_F6, ctrl}, master_},
      {{Qt::Key_F6, Qt::AltModifier}, master_},
      {{Qt::Key_Tab, ctrl}, w1_},
      {{Qt::Key_F6, ctrlShift}, master_},
      {{Qt::Key_Tab, ctrlShift}, w2_},
      {{Qt::Key_W, ctrl}, w2_},
      {{Qt::Key_F6, Qt::AltModifier}, w2_},
      {{Qt::Key_F6, Qt::ShiftModifier}, w2_},  // to the tree of window 3
      {{Qt::Key_F6, ctrl}, master_},
      {{Qt::Key_F6, ctrlShift}, w2_},
      {{Qt::Key_F6, Qt::NoModifier}, w2_},  // from its tree back to its grid
      {{Qt::Key_F6, ctrlShift}, w1_},
  };
  for (LetGo order : kOrders) {
    SCOPED_TRACE(dovqttest::Describe(order));
    ClickIn(w1_, kName, 2);
    ExpectForward(w1_, "a click");
    answers_.ClearSeen();
    for (const auto& [key, forward] : steps) {
      Press(key, order);
      ExpectForward(forward, Describe(key));
      EXPECT_EQ(answers_.Seen(), QStringList()) << Describe(key) << " opened a window";
      answers_.ClearSeen();
      EXPECT_EQ(Windows(), 3) << Describe(key);
      EXPECT_FALSE(doc_->IsModified()) << Describe(key);
      EXPECT_FALSE(MasterModified()) << Describe(key);
      if (HasFailure()) return;
    }
    // Shift+F6 took window 3 to its tree, F6 back to its grid: the grid stays its active pane.
    EXPECT_EQ(ActivePaneWidget(w2_), GridOf(w2_));
  }
  EXPECT_EQ(doc_->itemCount, 3);
  SaveBoth();
  EXPECT_TRUE(dovqttest::ReadFile(file_) == estimateBytes_) << "the estimate saved after the keys";
  EXPECT_TRUE(dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst")) == masterBytes_) << "the master saved after the keys";
}

// A key's release belongs to its press: F6 alone is a grid's 項目削除, run when
// it is let go, and the next pane in a tree.
class KeyReleaseFlowTest : public ModifiedKeysFlowTest {};

// In a tree F6 and Shift+F6 go to the next and the previous pane (of two, the
// grid), asking nothing: the F6 let go in the grid was pressed in the tree. In
// the grid Shift+F6 goes to the tree. The estimate's and the master's alike.
TEST_F(KeyReleaseFlowTest, F6AndShiftF6FromATreeGoToItsGridAskingNothing) {
  OpenMasterAndEstimate();
  ASSERT_FALSE(HasFailure());
  for (QMdiSubWindow* sub : {w1_, master_}) {
    SCOPED_TRACE(sub == master_ ? "the master" : "the estimate");
    for (LetGo order : kOrders) {
      SCOPED_TRACE(dovqttest::Describe(order));
      ClickIn(sub, kName, 2);
      const struct {
        HeldKey key;
        QWidget* to;
      } steps[] = {{{Qt::Key_F6, Qt::ShiftModifier}, TreeOf(sub)},
                   {{Qt::Key_F6, Qt::NoModifier}, GridOf(sub)},
                   {{Qt::Key_F6, Qt::ShiftModifier}, TreeOf(sub)},
                   {{Qt::Key_F6, Qt::ShiftModifier}, GridOf(sub)}};
      answers_.ClearSeen();
      for (const auto& step : steps) {
        const std::string what = Describe(step.key) + (QApplication::focusWidget() == GridOf(sub) ? " in the grid" : " in the tree");
        Press(step.key, order);
        ExpectForward(sub, what);
        EXPECT_EQ(QApplication::focusWidget(), step.to) << what;
        EXPECT_EQ(answers_.Seen(), QStringList()) << what << " opened a window";
        answers_.ClearSeen();
        EXPECT_FALSE(doc_->IsModified()) << what;
        EXPECT_FALSE(MasterModified()) << what;
        if (HasFailure()) return;
      }
    }
  }
  SaveBoth();
  EXPECT_TRUE(dovqttest::ReadFile(file_) == estimateBytes_);
  EXPECT_TRUE(dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst")) == masterBytes_);
}

// F6 alone in a grid is its 項目削除: the question first (キャンセル keeps
// everything), then OK deletes the item shown, in both windows of the estimate,
// and the category shown in the master. The saved files hold the items and
// categories the test expects: the others, renumbered.
TEST_F(KeyReleaseFlowTest, F6AloneInAGridAsksToDeleteItsItemAndOkDeletesIt) {
  OpenMasterAndEstimate();
  ASSERT_FALSE(HasFailure());
  std::vector<std::vector<std::string>> items;
  for (int n = 1; n <= 3; ++n) {
    items.push_back(SavedRowTexts(estimateBytes_, n));
    ASSERT_FALSE(items.back().empty()) << n;
  }
  // The master's categories 2 and 3 by their rows' numbers, which a category
  // deleted before them keeps (the file holds 照明器具's rows out of order).
  std::vector<std::string> lights{"照明器具 ", "ベースライト LED 40形", "ダウンライト φ100"}, pipes{"配管類 "};
  for (int r = 2; r <= 6; ++r) pipes.push_back("ＰＦ管 " + std::to_string(10 + 4 * r));
  // Item 2 shown in window 1 (its line in window 1's tree double-clicked).
  auto* tree = qobject_cast<QTreeWidget*>(TreeOf(w1_));
  ActivateMainWindow();
  QTreeWidgetItem* line = tree->topLevelItem(0)->child(1);
  const QPoint at(tree->visualItemRect(line).left() + 8, tree->visualItemRect(line).center().y());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  Settle();
  ASSERT_EQ(doc_->currentItem, 2);
  ClickIn(w1_, kName, 2);

  answers_.Next(ClickMessage("キャンセル", "項目の削除を行います。復活できません。よろしいですか？"));
  Press({Qt::Key_F6, Qt::NoModifier});
  EXPECT_EQ(answers_.Pending(), 0u) << "no question";
  EXPECT_EQ(doc_->itemCount, 3) << "キャンセル deletes nothing";
  EXPECT_FALSE(doc_->IsModified());
  WaitForKeys();  // back in the main window after the question: window 1 has the keys
  ExpectForward(w1_, "the question answered");

  answers_.Next(ClickMessage("OK", "項目の削除を行います。復活できません。よろしいですか？"));
  Press({Qt::Key_F6, Qt::NoModifier});
  EXPECT_EQ(answers_.Pending(), 0u) << "no question";
  EXPECT_EQ(doc_->itemCount, 2);
  for (QMdiSubWindow* sub : {w1_, w2_})
    EXPECT_EQ(qobject_cast<QTreeWidget*>(TreeOf(sub))->topLevelItem(0)->childCount(), 2) << "a tree lists the items left";
  ClickIn(w2_, kName, 1);
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string deleted = dovqttest::ReadFile(file_);
  EXPECT_EQ(SavedRowTexts(deleted, 1), items[0]);
  EXPECT_EQ(SavedRowTexts(deleted, 2), items[2]);
  EXPECT_EQ(SavedRowTexts(deleted, 3), std::vector<std::string>());
  ExpectSettledEstimate(file_);

  // The master: the category shown (1) asks the same and goes on OK.
  ClickIn(master_, kName, 2);
  answers_.Next(ClickMessage("キャンセル", "分類の削除を行います。復活できません。よろしいですか？"));
  Press({Qt::Key_F6, Qt::NoModifier});
  EXPECT_EQ(answers_.Pending(), 0u) << "no question";
  EXPECT_FALSE(MasterModified()) << "キャンセル deletes nothing";
  answers_.Next(ClickMessage("OK", "分類の削除を行います。復活できません。よろしいですか？"));
  Press({Qt::Key_F6, Qt::NoModifier});
  EXPECT_EQ(answers_.Pending(), 0u) << "no question";
  ClickIn(master_, kName, 1);
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string master = dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst"));
  EXPECT_EQ(SavedRowTexts(master, 1), lights);
  EXPECT_EQ(SavedRowTexts(master, 2), pipes);
  EXPECT_EQ(SavedRowTexts(master, 3), std::vector<std::string>());
  ExpectSettledMaster(Path("ﾏｽﾀｰ.mst"));
  // The estimate kept what it saved.
  EXPECT_TRUE(dovqttest::ReadFile(file_) == deleted);
}

// A key held down is one press, wherever its repeats go. F6 held in a tree takes
// the keys to the grid once; its repeats reach the grid but arm nothing there, so
// its release asks nothing and every row stays. Held in a grid, F6 asks once, when
// it is let go: OK deletes the item shown (the category in the master). Under X11
// the X server repeats the key; offscreen the repeats come as release+press pairs
// that carry no repeat flag.
TEST_F(KeyReleaseFlowTest, AHeldF6ActsOnceAndOnlyWhereItWasPressed) {
  OpenMasterAndEstimate();
  ASSERT_FALSE(HasFailure());
  auto hold = [&](const std::string& what) {
    WaitForKeys();
    dovqttest::HoldKey(QApplication::focusWidget(), Qt::Key_F6, 8, [&] {
      Settle();
      EXPECT_TRUE(answers_.Seen().isEmpty()) << what << ": asked while the key was held: "
                                             << answers_.Seen().join(" | ").toStdString();
    });
  };
  for (QMdiSubWindow* sub : {w1_, master_}) {
    const std::string what = sub == master_ ? "F6 held in the master's tree" : "F6 held in the estimate's tree";
    ClickIn(sub, kName, 2);
    Press({Qt::Key_F6, Qt::ShiftModifier});
    ASSERT_EQ(QApplication::focusWidget(), TreeOf(sub));
    answers_.ClearSeen();
    hold(what);
    Settle();
    ExpectForward(sub, what);
    EXPECT_EQ(QApplication::focusWidget(), GridOf(sub)) << what;
    EXPECT_TRUE(answers_.Seen().isEmpty()) << what << " opened " << answers_.Seen().join(" | ").toStdString();
    EXPECT_FALSE(doc_->IsModified()) << what;
    EXPECT_FALSE(MasterModified()) << what;
  }
  SaveBoth();
  EXPECT_TRUE(dovqttest::ReadFile(file_) == estimateBytes_);
  EXPECT_TRUE(dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst")) == masterBytes_);

  // In the grids: one question each, after the release.
  const std::vector<std::string> item2 = SavedRowTexts(estimateBytes_, 2), item3 = SavedRowTexts(estimateBytes_, 3);
  ASSERT_FALSE(item2.empty());
  ASSERT_FALSE(item3.empty());
  std::vector<std::string> lights{"照明器具 ", "ベースライト LED 40形", "ダウンライト φ100"}, pipes{"配管類 "};
  for (int r = 2; r <= 6; ++r) pipes.push_back("ＰＦ管 " + std::to_string(10 + 4 * r));
  for (QMdiSubWindow* sub : {w2_, master_}) {
    const std::string what = sub == master_ ? "F6 held in the master's grid" : "F6 held in the estimate's grid";
    ClickIn(sub, kName, 2);
    answers_.ClearSeen();
    answers_.Next(ClickMessage("OK", sub == master_ ? "分類の削除を行います。復活できません。よろしいですか？"
                                                    : "項目の削除を行います。復活できません。よろしいですか？"));
    hold(what);
    Settle();
    EXPECT_EQ(answers_.Pending(), 0u) << what << ": no question";
    EXPECT_EQ(answers_.Seen().size(), 1) << what << ": " << answers_.Seen().join(" | ").toStdString();
  }
  EXPECT_EQ(doc_->itemCount, 2);
  SaveBoth();
  const std::string estimate = dovqttest::ReadFile(file_);
  EXPECT_EQ(SavedRowTexts(estimate, 1), item2);
  EXPECT_EQ(SavedRowTexts(estimate, 2), item3);
  EXPECT_EQ(SavedRowTexts(estimate, 3), std::vector<std::string>());
  ExpectSettledEstimate(file_);
  const std::string master = dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst"));
  EXPECT_EQ(SavedRowTexts(master, 1), lights);
  EXPECT_EQ(SavedRowTexts(master, 2), pipes);
  ExpectSettledMaster(Path("ﾏｽﾀｰ.mst"));
}

// The totals window's grid has F6 as 項目削除 too (its key table's): after a
// category inserted by F5, F6 asks, キャンセル keeps it and OK deletes it, the
// rows of the other as they were. Its tree's F6 goes to the grid and asks nothing,
// and no chord let go modifier first deletes there.
TEST_F(KeyReleaseFlowTest, F6AloneInTheTotalsGridAsksToDeleteItsCategory) {
  WriteBytes(Path("見積.DOV"), EstimateFileBytes());
  ASSERT_TRUE(BuildTotals(Path("見積.DOV")));
  auto* doc = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  QMdiSubWindow* sub = ActiveSub();
  ASSERT_EQ(doc->categoryCount, 1);
  const std::vector<std::string> rows(doc->CategoryRows.begin(), doc->CategoryRows.begin() + doc->rowsInCategory);
  ClickIn(sub, kName, 1);
  for (LetGo order : kOrders) {
    answers_.ClearSeen();
    Press({Qt::Key_F6, Qt::ShiftModifier}, order);
    EXPECT_EQ(QApplication::focusWidget(), TreeOf(sub)) << "Shift+F6 in the grid";
    Press({Qt::Key_F6, Qt::NoModifier}, order);
    EXPECT_EQ(QApplication::focusWidget(), GridOf(sub)) << "F6 in the tree";
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::AltModifier),
                                       Qt::KeyboardModifiers(Qt::MetaModifier), Qt::ControlModifier | Qt::ShiftModifier})
      Press({Qt::Key_F6, mods}, order);
    EXPECT_EQ(answers_.Seen(), QStringList()) << dovqttest::Describe(order);
    EXPECT_FALSE(doc->IsModified()) << dovqttest::Describe(order);
  }
  answers_.Next(ClickMessage("OK", "項目の挿入を行います。復活できません。よろしいですか？"));
  Press({Qt::Key_F5, Qt::NoModifier});
  ASSERT_EQ(doc->categoryCount, 2);
  answers_.Next(ClickMessage("キャンセル", "項目の削除を行います。削除の直後なら元に戻すで復活できます。よろしいですか？"));
  Press({Qt::Key_F6, Qt::NoModifier});
  EXPECT_EQ(answers_.Pending(), 0u) << "no question";
  EXPECT_EQ(doc->categoryCount, 2);
  answers_.Next(ClickMessage("OK", "項目の削除を行います。削除の直後なら元に戻すで復活できます。よろしいですか？"));
  Press({Qt::Key_F6, Qt::NoModifier});
  EXPECT_EQ(answers_.Pending(), 0u) << "no question";
  ASSERT_EQ(doc->categoryCount, 1);
  EXPECT_EQ(std::vector<std::string>(doc->CategoryRows.begin(), doc->CategoryRows.begin() + doc->rowsInCategory), rows);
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
