// Every keystroke reaches the file: an edit held in a grid's row buffer (Delete,
// Backspace, Escape store nothing themselves) and one document shown in two
// windows. Each test keeps the rows it expects from its own steps and compares
// the saved file with them.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/globals.h"
#include "commands/conversion_dialogs.h"
#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_tree.h"
#include "estimate/dov_view.h"
#include "estimate/grid/grid_view.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "estimate/small_dialogs.h"
#include "fixtures.h"
#include "../qt/open_estimate_support.h"
#include "../qt/undo_check.h"
#include "master/mst_doc.h"
#include "master/mst_tree.h"
#include "master/mst_view.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/frame.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "qt/template_dialog.h"
#include "qt/view_widget.h"
#include "res/resource.h"
#include "settings/settings_common.h"
#include "settings/option_dialogs.h"
#include "totals/total_doc.h"

namespace e2e {
namespace {

using dovqttest::LetGo;

using dov::RowRecord;

constexpr int kName = 5;   // 品名
constexpr int kSpec = 6;   // 規格
constexpr int kPrice = 13;  // 単価

// The rows of a saved estimate or master, by item (category), in row-number order.
std::map<int, std::vector<std::string>> SavedItems(const std::string& bytes) {
  std::map<int, std::map<int, std::string>> byRow;
  std::map<int, std::vector<std::string>> items;
  dov::ArchiveReader r(bytes, "saved");
  int32_t count = 0;
  r.ReadInt32(count);
  // An estimate has its cover texts between the count and the rows.
  const bool estimate = bytes.size() > 4 && static_cast<unsigned char>(bytes[4]) != 0xFF;
  std::string row;
  if (estimate)
    for (int i = 0; i < dov::kCoverCount; ++i) r.ReadString(row);
  for (int32_t i = 0; i < count && r.ReadString(row); ++i) {
    const int item = RowRecord::ItemNo(row);
    if (item == 0) continue;
    EXPECT_TRUE(byRow[item].emplace(RowRecord::RowNo(row), row).second)
        << "item " << item << " holds row " << RowRecord::RowNo(row) << " twice";
  }
  EXPECT_FALSE(r.Failed());
  for (auto& [item, rows] : byRow) {
    int expected = 1;
    for (auto& [no, row] : rows) {
      EXPECT_EQ(no, expected++) << "item " << item << " skips a row number";
      items[item].push_back(row);
    }
  }
  return items;
}

std::vector<std::string> Names(const std::vector<std::string>& rows, int field = kName) {
  std::vector<std::string> names;
  for (const std::string& row : rows) names.push_back(dov::ToUtf8(RowRecord::Trimmed(row, field)));
  return names;
}

class SharedEditFlowTest : public ProgramTest {
 protected:
  // Two windows of the active document, one above the other.
  void SecondWindow() {
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
    ASSERT_EQ(Subs().size(), 2);
  }
  // Every window's grid shows what a fresh drawing of the document shows, and
  // its buffer holds the document's current row.
  // `active`: in a walk, the window the keys go to. A typed field's box may cut
  // the rule below it (one pixel high) until the next full drawing, which is no
  // stale row: the active window's image is not compared, and such cuts in the
  // other one are let pass.
  void ExpectGridsShowTheDocument(const char* after, QMdiSubWindow* active = nullptr) {
    for (QMdiSubWindow* sub : Subs()) {
      dov::qt::ViewWidget* w = GridWidget(sub);
      dov::GridView* view = Grid(sub);
      const int n = sub == Subs()[0] ? 1 : 2;
      EXPECT_TRUE(view->HoldsCurrentRow()) << "window " << n << ", " << after;
      if (sub == active) continue;
      // What the window shows of its image: the client area.
      const QRect client(0, 0, w->ClientWidth(), w->ClientHeight());
      const QImage shown = w->BackingImage().copy(client);
      DrawAfresh(w);
      QRect differs;
      const QImage fresh = w->BackingImage().copy(client);
      // Where they differ, looked for only when they do.
      if (shown != fresh)
        for (int y = 0; y < std::min(shown.height(), fresh.height()); ++y)
          for (int x = 0; x < std::min(shown.width(), fresh.width()); ++x)
            if (shown.pixel(x, y) != fresh.pixel(x, y)) differs |= QRect(x, y, 1, 1);
      EXPECT_TRUE(shown == fresh || (active && differs.height() <= 1))
          << "window " << n << ", " << after << " is stale at (" << differs.x() << "," << differs.y() << ") "
          << differs.width() << "x" << differs.height();
      if (shown != fresh && std::getenv("DOV_WALK_IMAGES")) {
        shown.save(QString("/tmp/stale-shown-%1.png").arg(n));
        fresh.save(QString("/tmp/stale-fresh-%1.png").arg(n));
      }
    }
  }
  // A master's category c chosen in the tree of window `sub` (Return on its node).
  void ChooseCategory(QMdiSubWindow* sub, int c) { ChooseInTree(sub, QString::asprintf("%04d", c)); }
  std::string Saved(const std::string& path) { return dovqttest::ReadFile(path); }
  void CtrlS() { Key(Qt::Key_S, Qt::ControlModifier); }
  // Every window closed by 閉じる, a save question answered いいえ.
  void CloseEverything() {
    CloseEveryWindow([this] {
      answers_.ClearQueue();
      answers_.Next(ClickMessage("いいえ"));
    });
    answers_.ClearQueue();
  }

  // The estimate fixture's item 1, as the test expects it.
  std::vector<std::string> item1_{"分電盤", "幹線ケーブル", "ケーブルラック", "接地工事", "小計"};
};

TEST_F(SharedEditFlowTest, DeleteBackspaceAndEscapeReachTheFileTheBackupAndTheCloseQuestion) {
  const std::string file = Path("held.DOV");
  WriteBytes(file, EstimateFileBytes());
  ASSERT_TRUE(Open(file));

  // Delete twice on 品名 of row 2, then Ctrl+S.
  ClickField(kName, 2);
  Key(Qt::Key_Delete);
  Key(Qt::Key_Delete);
  item1_[1] = "ケーブル";
  EXPECT_TRUE(ActiveDocument()->IsModified()) << "the first change of the buffer marks the document";
  CtrlS();
  EXPECT_EQ(Names(SavedItems(Saved(file))[1]), item1_);

  // Backspace after the second character of row 3; Escape on 単価 of row 4; paste
  // with nothing to paste and undo with nothing to undo keep them.
  ClickField(kName, 3);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  Key(Qt::Key_Backspace);
  item1_[2] = "ケブルラック";
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  auto* view = dynamic_cast<dov::GridView*>(GridView());
  EXPECT_EQ(dov::ToUtf8(RowRecord::Trimmed(view->rowBuffer, kName)), item1_[2]);
  ClickField(kPrice, 4);
  Key(Qt::Key_Escape);
  ExpectGridsShowTheDocument("after Escape");

  // 閉じる asks, はい saves; the backup holds the same rows.
  answers_.ClearSeen();
  answers_.Next(ClickMessage("はい"));
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  EXPECT_EQ(answers_.Seen().size(), 1) << answers_.Seen().join("|").toStdString();
  EXPECT_EQ(Windows(), 0);
  for (const std::string& saved : {Saved(file), Saved(Path("heldBkUp.DOV"))}) {
    auto items = SavedItems(saved);
    EXPECT_EQ(Names(items[1]), item1_);
    EXPECT_EQ(RowRecord::Trimmed(items[1][3], kPrice), "");
    EXPECT_EQ(RowRecord::Trimmed(items[1][0], kPrice), "    185000");
  }
}

TEST_F(SharedEditFlowTest, ClosingWithOnlyAHeldEditAsksAndNoKeepsTheFile) {
  const std::string file = Path("ask.DOV");
  WriteBytes(file, EstimateFileBytes());
  ASSERT_TRUE(Open(file));
  ClickField(kName, 1);
  Key(Qt::Key_Delete);
  answers_.ClearSeen();
  answers_.Next(ClickMessage("いいえ"));
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_EQ(answers_.Seen().size(), 1);
  EXPECT_TRUE(answers_.Seen().front().contains("ask.DOV"));
  EXPECT_EQ(Saved(file), EstimateFileBytes());
  // The backup keeps what the window showed.
  EXPECT_EQ(Names(SavedItems(Saved(Path("askBkUp.DOV")))[1])[0], "電盤");
}

TEST_F(SharedEditFlowTest, TwoWindowsTypingIntoOneEstimateKeepEveryKeystroke) {
  const std::string file = Path("two.DOV");
  WriteBytes(file, EstimateFileBytes());
  ASSERT_TRUE(Open(file));
  SecondWindow();
  QMdiSubWindow* w1 = Subs()[0];
  QMdiSubWindow* w2 = Subs()[1];

  // NEW into row 1 in window 1, Enter; a click into window 2; Ctrl+S.
  ClickIn(w1, kName, 1);
  Type("NEW\n");
  item1_[0] = "NEW分電盤";
  ClickIn(w2, 7, 3);
  CtrlS();
  EXPECT_EQ(Names(SavedItems(Saved(file))[1]), item1_);

  // Both windows on row 1: 規格 in window 2, 品名 in window 1.
  ClickIn(w2, kSpec, 1);
  Type("X");
  ClickIn(w1, kName, 1);
  Type("Y");
  ClickIn(w2, kName, 2);
  Key(Qt::Key_Delete);  // held in window 2 while window 1 takes the cursor
  item1_[0] = "YNEW分電盤";
  item1_[1] = "線ケーブル";
  ClickIn(w1, kName, 4);
  ExpectGridsShowTheDocument("after typing in both windows");
  CtrlS();
  auto items = SavedItems(Saved(file));
  EXPECT_EQ(Names(items[1]), item1_);
  EXPECT_EQ(dov::ToUtf8(RowRecord::Trimmed(items[1][0], kSpec)), "XL-1");
}

TEST_F(SharedEditFlowTest, RowsDeletedInsertedAndUndoneInOneWindowAreNotLostInTheOther) {
  const std::string file = Path("rows.DOV");
  WriteBytes(file, EstimateFileBytes());
  ASSERT_TRUE(Open(file));
  SecondWindow();
  QMdiSubWindow* w1 = Subs()[0];
  QMdiSubWindow* w2 = Subs()[1];

  // Row 3 in window 1; 行削除 of row 1 in window 2; row 3 in window 2; row 4 in window 1.
  ClickIn(w1, kName, 3);
  ClickIn(w2, kName, 1);
  Key(Qt::Key_F4);
  item1_.erase(item1_.begin());
  ClickIn(w2, kName, 3);
  ClickIn(w1, kName, 4);
  ExpectGridsShowTheDocument("after 行削除 in the other window");
  CtrlS();
  EXPECT_EQ(Names(SavedItems(Saved(file))[1]), item1_);

  // 行挿入 at row 2 in window 1, a name typed there; a held Backspace and a
  // mouse-wheel turn in window 2; then a click in window 1.
  ClickIn(w1, kName, 2);
  Key(Qt::Key_F3);
  Type("挿入行");
  item1_.insert(item1_.begin() + 1, "挿入行");
  ClickIn(w2, kName, 4);
  Key(Qt::Key_Right);
  Key(Qt::Key_Backspace);
  item1_[3] = "地工事";
  QWheelEvent wheel(QPointF(20, 20), GridWidget(w2)->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(GridWidget(w2), &wheel);
  Settle();
  ClickIn(w1, kName, 1);
  ExpectGridsShowTheDocument("after 行挿入 and a wheel turn");
  CtrlS();
  EXPECT_EQ(Names(SavedItems(Saved(file))[1]), item1_);
  // Items 2 and 3 are untouched.
  const auto before = SavedItems(EstimateFileBytes());
  const auto after = SavedItems(Saved(file));
  for (int item : {2, 3}) EXPECT_EQ(Names(after.at(item)), Names(before.at(item))) << "item " << item;
}

TEST_F(SharedEditFlowTest, AHeldEditSurvivesASecondWindowOpening) {
  const std::string file = Path("open.DOV");
  WriteBytes(file, EstimateFileBytes());
  ASSERT_TRUE(Open(file));
  ClickField(kName, 2);
  Key(Qt::Key_Right);
  Key(Qt::Key_Backspace);
  item1_[1] = "線ケーブル";
  SecondWindow();
  ExpectGridsShowTheDocument("after a second window");
  CtrlS();
  EXPECT_EQ(Names(SavedItems(Saved(file))[1]), item1_);
}

// A held Delete in one window, then the other window brought forward by a click
// on its caption or its scroll bar's thumb held, or scrolled by the wheel, an
// arrow, a page or the thumb: the edit goes in first, and that window shows the
// row as stored, not the picture it had of it.
TEST_F(SharedEditFlowTest, AWindowBroughtForwardOrScrolledWhileTheOtherHoldsAnEditShowsTheRowStored) {
  const std::string file = Path("scrolled.DOV");
  WriteBytes(file, LongEstimateFileBytes());
  ASSERT_TRUE(Open(file));
  SecondWindow();
  QMdiSubWindow* w1 = Subs()[0];
  QMdiSubWindow* w2 = Subs()[1];
  std::vector<std::string> names;
  for (int r = 1; r <= 40; ++r) names.push_back(LongRowName(1, r));
  names.push_back("小計");
  const struct {
    const char* route;
    std::function<void()> act;
    bool scrolls;
  } cases[] = {
      {"a click on its caption", [&] { ClickTitleBar(w2, QStyle::SC_TitleBarLabel); }, false},
      {"its thumb held at the top",
       [&] {
         DrawAfresh(GridWidget(w2));  // the thumb at the top
         DragThumb(GridWidget(w2), 1, -30, [&](int) { ExpectFreshGrid("its thumb held", GridWidget(w2)); });
       },
       false},
      {"a wheel turn", [&] { ScrollStep(GridWidget(w2), ScrollRoute::kWheel, true); }, true},
      {"an arrow", [&] { ScrollStep(GridWidget(w2), ScrollRoute::kArrow, true); }, true},
      {"a page", [&] { ScrollStep(GridWidget(w2), ScrollRoute::kPage, true); }, true},
      {"the thumb", [&] { DragThumb(GridWidget(w2), 1, 30); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    ClickIn(w1, kName, 2);
    const int row = Grid(w1)->GridDoc()->CurrentRow();
    Key(Qt::Key_Delete);
    names[static_cast<size_t>(row - 1)] = QString::fromStdString(names[static_cast<size_t>(row - 1)]).mid(1).toStdString();
    const int first = Grid(w2)->GridDoc()->FirstVisibleRow();
    c.act();
    EXPECT_EQ(Grid(w2)->GridDoc()->FirstVisibleRow() > first, c.scrolls);
    ExpectFreshGrid(c.route, GridWidget(w2));
    ExpectFreshGrid(c.route, GridWidget(w1));
  }
  ClickIn(w1, kName, 1);
  CtrlS();
  EXPECT_EQ(Names(SavedItems(Saved(file))[1]), names);
  ExpectSettledEstimate(file);
}

// An item made or inserted in the other window is a change after the row
// snapshot: 元に戻す then takes nothing back and says so; both trees keep listing
// every item, and the file keeps what was typed into the new one.
TEST_F(SharedEditFlowTest, AnItemMadeOrInsertedInTheOtherWindowEndsTheRowUndo) {
  const std::string file = Path("undo.DOV");
  WriteBytes(file, EstimateFileBytes());
  ASSERT_TRUE(Open(file));
  SecondWindow();
  QMdiSubWindow* w1 = Subs()[0];
  QMdiSubWindow* w2 = Subs()[1];
  std::map<int, std::vector<std::string>> want;
  for (auto& [item, rows] : SavedItems(EstimateFileBytes())) want[item] = Names(rows);
  auto treeItems = [](QMdiSubWindow* sub) {
    auto* tree = qobject_cast<QTreeWidget*>(qobject_cast<QSplitter*>(sub->widget())->widget(0));
    return tree->topLevelItemCount() == 1 ? tree->topLevelItem(0)->childCount() : -1;
  };
  auto* doc = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  auto undoRefused = [&](const char* after) {
    SCOPED_TRACE(after);
    answers_.Next(ClickMessage("OK", "元に戻せる操作がありません"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(answers_.Pending(), 0u) << "no message";
    answers_.ClearQueue();
    EXPECT_EQ(treeItems(w1), doc->itemCount);
    EXPECT_EQ(treeItems(w2), doc->itemCount);
    ExpectGridsShowTheDocument(after);
    CtrlS();
    auto saved = SavedItems(Saved(file));
    EXPECT_EQ(saved.size(), want.size());
    for (auto& [item, names] : want) EXPECT_EQ(Names(saved[item]), names) << "item " << item;
    ExpectSettledEstimate(file);
  };

  // 行削除 of item 1's row 3 in window 1 (the snapshot); 新項目作成 in window 2 and
  // a name typed into the new item; 元に戻す in window 2.
  ClickIn(w1, kName, 3);
  Key(Qt::Key_F4);
  want[1].erase(want[1].begin() + 2);
  answers_.Next(ClickMessage("OK", "新しい項目を追加します"));
  ClickIn(w2, kName, 1);
  ASSERT_TRUE(Menu(dov::CDovTree::kCmdAddNewItem));
  ASSERT_EQ(doc->currentItem, 4);
  ClickIn(w2, kName, 1);
  Type("増設\n");
  want[4] = {"増設"};
  undoRefused("元に戻す after 新項目作成");

  // 行挿入 on item 3 in window 1 (the snapshot); 項目挿入 there; 元に戻す in
  // window 2: item 3 stays the new empty one, the others move up.
  ChooseInTree(w1, "0003");
  ClickIn(w1, kName, 2);
  ASSERT_EQ(doc->currentItem, 3);
  Key(Qt::Key_F3);
  want[3].insert(want[3].begin() + 1, "");
  answers_.Next(ClickMessage("OK", "項目の挿入"));
  ASSERT_TRUE(Menu(32788));
  want[5] = want[4];
  want[4] = want[3];
  want[3] = {""};
  ClickIn(w2, kName, 1);
  undoRefused("元に戻す after 項目挿入");
}

// 元に戻す in the window that did not take the snapshot: the cursor comes back
// onto the item's rows, not to where that window's own earlier row command
// stood, past the rows the snapshot brings back; what is typed next goes into
// the row brought back, and no row is made past it.
TEST_F(SharedEditFlowTest, UndoInTheOtherWindowLeavesTheCursorOnTheRowsItBringsBack) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("undo.DOV", EstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  std::map<int, std::vector<std::string>> want;
  for (auto& [item, rows] : SavedItems(EstimateFileBytes())) want[item + 1] = Names(rows);
  // Window 2's own 行挿入 at row 4, undone there.
  ClickIn(w2, kName, 4);
  Key(Qt::Key_F3);
  Key(Qt::Key_Z, Qt::ControlModifier);
  // 項目挿入 in window 1: a new item 1 of one blank row, named; 行挿入 there
  // (the snapshot).
  answers_.Next(ClickMessage("OK", "項目の挿入"));
  ClickIn(w1, kName, 1);
  ASSERT_TRUE(Menu(32788));
  ClickIn(w1, kName, 1);
  Type("x");
  ClickIn(w1, kName, 1);
  Key(Qt::Key_F3);
  ASSERT_EQ(doc->rowsInItem, 2);
  // 元に戻す in window 2 brings back the one row, the caret on it.
  ClickIn(w2, kName, 1);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc->rowsInItem, 1);
  EXPECT_EQ(doc->currentRow, 1);
  // Typed into the first field of that row.
  Type("ab\n");
  want[1] = {"x"};
  ExpectGridsShowTheDocument("after 元に戻す in the other window");
  CtrlS();
  auto saved = SavedItems(Saved(file));
  EXPECT_EQ(saved.size(), want.size());
  for (auto& [item, names] : want) EXPECT_EQ(Names(saved[item]), names) << "item " << item;
  ASSERT_EQ(saved[1].size(), 1u);
  EXPECT_NE(saved[1][0].find("ab"), std::string::npos) << "the typing went into the row brought back";
  ExpectSettledEstimate(file);
}

class SharedMasterFlowTest : public SharedEditFlowTest {
 protected:
  void SetUp() override {
    SharedEditFlowTest::SetUp();
    WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes(firstCategory_));
    ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
    ASSERT_NE(dynamic_cast<dov::CMstView*>(GridView()), nullptr);
  }
  int firstCategory_ = 1;
  // The master fixture's categories as the test expects them.
  std::map<int, std::vector<std::string>> master_{
      {1, {"電線類", "ＩＶ線", "ＶＶＦケーブル", "ＣＶケーブル"}},
      {2, {"照明器具", "ベースライト", "ダウンライト"}},
      {3, {"配管類", "ＰＦ管", "ＰＦ管", "ＰＦ管", "ＰＦ管", "ＰＦ管"}}};
  void ExpectSavedMaster() {
    auto saved = SavedItems(Saved(Path("ﾏｽﾀｰ.mst")));
    for (auto& [c, names] : master_) EXPECT_EQ(Names(saved[c]), names) << "category " << c;
  }
  // 行複写 of rows 2 and 3 of category `category` in window `sub`, chosen by
  // clicks and taken to be pasted (the undo snapshot).
  void TakeRowCopy(QMdiSubWindow* sub, int category) {
    ChooseCategory(sub, category);
    answers_.Next(ClickMessage("OK", "行単位で"));
    ClickIn(sub, kName, 1);
    ASSERT_TRUE(Menu(32794));
    ClickIn(sub, kName, 2);
    answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
    answers_.Next(ClickMessage("OK", "張り付け"));
    ClickIn(sub, kName, 3);
  }
};

TEST_F(SharedMasterFlowTest, ACancelledPrintLeavesTheGridOnItsRow) {
  QMdiSubWindow* sub = ActiveSub();
  ChooseCategory(sub, 3);
  ClickField(kName, 4);
  answers_.Next(CancelAny());
  Key(Qt::Key_P, Qt::ControlModifier);
  ExpectGridsShowTheDocument("after a cancelled print");
  Type("Q\n");
  master_[3][3] = "QＰＦ管";
  CtrlS();
  ExpectSavedMaster();
}

TEST_F(SharedMasterFlowTest, TwoWindowsOfTheMasterKeepEachOthersEdits) {
  SecondWindow();
  QMdiSubWindow* w1 = Subs()[0];
  QMdiSubWindow* w2 = Subs()[1];
  ChooseCategory(w1, 1);
  // A held Delete in window 1; 行削除 of row 2 in window 2; typing in window 1.
  ClickIn(w1, kName, 3);
  Key(Qt::Key_Delete);
  master_[1][2] = "ＶＦケーブル";
  ClickIn(w2, kName, 2);
  Key(Qt::Key_F4);
  master_[1].erase(master_[1].begin() + 1);
  ClickIn(w1, kName, 3);
  Type("Z\n");
  master_[1][2] = "ZＣＶケーブル";
  ExpectGridsShowTheDocument("after 行削除 in the master's other window");
  CtrlS();
  ExpectSavedMaster();
}

// Delete and Escape on a row's 単価 blank it in the row at once; the row's
// figures follow, as for typed digits, when the row is left (here by a click
// into the other window), and the saved master is settled whichever key it was.
TEST_F(SharedMasterFlowTest, APriceBlankedByDeleteOrEscapeIsCalculatedWhenTheRowIsLeft) {
  SecondWindow();
  QMdiSubWindow* w1 = Subs()[0];
  QMdiSubWindow* w2 = Subs()[1];
  ChooseCategory(w1, 1);
  dov::GridDocAccess& doc = *Grid(w1)->GridDoc();
  constexpr int kFigure = 15;  // worked out from 単価
  for (const auto& [key, row] : {std::pair{Qt::Key_Delete, 2}, std::pair{Qt::Key_Escape, 3}}) {
    SCOPED_TRACE(key == Qt::Key_Delete ? "Delete" : "Escape");
    ClickIn(w1, kPrice, row);
    ASSERT_NE(RowRecord::Trimmed(doc.Row(row), kFigure), "");
    Key(key);
    EXPECT_EQ(RowRecord::Trimmed(doc.Row(row), kPrice), "") << "in the row at once";
    ClickIn(w2, kName, 1);
    EXPECT_EQ(RowRecord::Trimmed(doc.Row(row), kFigure), "") << "calculated when the row is left";
  }
  ExpectGridsShowTheDocument("after Delete and Escape on 単価");
  CtrlS();
  ExpectSettledMaster(Path("ﾏｽﾀｰ.mst"));
}

// Typing that moves a name's characters along, and a Delete that takes its
// first one, leave each field as a full drawing draws it: after a save and a
// click into the other window on the same row (nothing for window 1 to draw
// again), window 1 shows no ink of the text it showed before.
TEST_F(SharedMasterFlowTest, TypingIntoANameLeavesNoInkOfItsEarlierText) {
  SecondWindow();
  QMdiSubWindow* w1 = Subs()[0];
  QMdiSubWindow* w2 = Subs()[1];
  ChooseCategory(w1, 1);
  CtrlS();  // settled: the next save changes no row but those typed into
  ClickIn(w1, kName, 3);
  Type("qnk");
  Key(Qt::Key_Backspace);
  Type("c");
  master_[1][2] = "qncＶＶＦケーブル";
  ClickIn(w1, kName, 4);
  Key(Qt::Key_Delete);
  master_[1][3] = "Ｖケーブル";
  CtrlS();
  ExpectSavedMaster();
  ClickIn(w2, kName, 4);
  ExpectFreshGrid("typing into window 1, a save and a click into window 2", GridWidget(w1));
}

// The master's 行複写 in one window, then 新分類 and a row inserted there in the
// other: 元に戻す takes nothing back and says so; the new category stays in both
// trees and in the file.
TEST_F(SharedMasterFlowTest, ANewCategoryInTheOtherWindowEndsTheRowUndo) {
  SecondWindow();
  QMdiSubWindow* w1 = Subs()[0];
  QMdiSubWindow* w2 = Subs()[1];
  auto categories = [](QMdiSubWindow* sub) {
    auto* tree = qobject_cast<QTreeWidget*>(qobject_cast<QSplitter*>(sub->widget())->widget(0));
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) n += (*it)->text(0).startsWith("000");
    return n;
  };
  auto* doc = dynamic_cast<dov::MstDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  // 行複写 of rows 2 and 3 of category 3 in window 1 (the snapshot).
  ASSERT_NO_FATAL_FAILURE(TakeRowCopy(w1, 3));
  // 新分類 in window 2, a row inserted there and a name typed; 元に戻す in window 2.
  answers_.Next(ClickMessage("OK", "新しい分類を追加します"));
  ClickIn(w2, kName, 1);
  ASSERT_TRUE(Menu(32870));
  ASSERT_EQ(doc->CurCategory, 4);
  ClickIn(w2, kName, 1);
  Key(Qt::Key_F3);
  Type("新設\n");
  master_[4] = {"新設", ""};
  answers_.Next(ClickMessage("OK", "元に戻せる操作がありません"));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc->MaxCategory, 4);
  EXPECT_EQ(categories(w1), 4);
  EXPECT_EQ(categories(w2), 4);
  ExpectGridsShowTheDocument("after the master's 元に戻す");
  ClickIn(w1, kName, 1);
  CtrlS();
  ExpectSavedMaster();
  ExpectSettledMaster(Path("ﾏｽﾀｰ.mst"));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

// The master's 元に戻す in the window that did not take the snapshot: that
// window stays on the category it shows, the cursor on its first row, not where
// its own earlier row command stood in another category; what is typed next
// goes there, and no row is made in that other category.
TEST_F(SharedMasterFlowTest, UndoInTheOtherWindowLeavesTheCursorOnTheCategoryItShows) {
  SecondWindow();
  QMdiSubWindow* w1 = Subs()[0];
  QMdiSubWindow* w2 = Subs()[1];
  auto* doc = dynamic_cast<dov::MstDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  // 行削除 of category 3's last row in window 2.
  ChooseCategory(w2, 3);
  ClickIn(w2, kName, 6);
  Key(Qt::Key_F4);
  master_[3].pop_back();
  // 行複写 of rows 2 and 3 of category 1 in window 1 (the snapshot), pasted at
  // its row 4.
  ASSERT_NO_FATAL_FAILURE(TakeRowCopy(w1, 1));
  ClickIn(w1, kName, 4);
  ASSERT_TRUE(Menu(dov::ID_EDIT_PASTE));
  ASSERT_EQ(doc->CategoryRowCount, 6);
  // 元に戻す in window 2, which shows category 1 now.
  ChooseCategory(w2, 1);
  ClickIn(w2, kName, 3);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc->CurCategory, 1);
  EXPECT_EQ(doc->CategoryRowCount, 4);
  EXPECT_EQ(doc->CurRow, 1);
  Type("Z\n");
  master_[1][0] = "Z" + master_[1][0];
  ExpectGridsShowTheDocument("after the master's 元に戻す in the other window");
  CtrlS();
  ExpectSavedMaster();
  EXPECT_EQ(SavedItems(Saved(Path("ﾏｽﾀｰ.mst"))).size(), 3u);
  ExpectSettledMaster(Path("ﾏｽﾀｰ.mst"));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

// ---- held edits that leave by another route: a window's close, the master's
// transfers, and the row calculation a stored number gets

constexpr int kTakeOff = 7;  // 拾出数量
constexpr int kQty = 9;         // 積算数量
constexpr int kComposite = 15;  // 複合単価
constexpr int kAmount = 17;     // 金額

std::vector<double> Numbers(const std::vector<std::string>& rows, int field) {
  std::vector<double> out;
  for (const std::string& row : rows) out.push_back(RowRecord::Number(row, field));
  return out;
}

// A window closed with its close button takes its held edit into the document
// first, whichever of the two windows it is; the save after it (Ctrl+S in the
// window left, or 閉じる → はい) writes it, with the row and item recalculated.
TEST_F(SharedEditFlowTest, ClosingOneOfTwoWindowsKeepsItsHeldEdit) {
  const struct {
    const char* what;
    int window;  // 0: the first window, 1: the second; the one edited and closed
    int field, row;
    std::vector<int> keys;
    bool closeAndSave;  // 閉じる → はい, else Ctrl+S
  } cases[] = {
      {"Delete on 品名 in the second window", 1, kName, 2, {Qt::Key_Delete}, false},
      {"Backspace on 品名 in the first window", 0, kName, 3, {Qt::Key_Right, Qt::Key_Backspace}, true},
      {"Escape on 単価 in the second window", 1, kPrice, 4, {Qt::Key_Escape}, true},
      {"Escape on 単価 in the first window", 0, kPrice, 1, {Qt::Key_Escape}, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Path("close" + std::to_string(++n) + ".DOV");
    WriteBytes(file, EstimateFileBytes());
    ASSERT_TRUE(Open(file));
    SecondWindow();
    // What item 1 holds after the step: names, 単価 and 金額 row by row.
    std::vector<std::string> names = item1_;
    std::vector<double> prices{185000, 2450, 6800, 32000, 0};
    std::vector<double> amounts{185000, 110250, 122400, 32000, 449650};
    QMdiSubWindow* edited = Subs()[c.window];
    QMdiSubWindow* kept = Subs()[1 - c.window];
    ClickIn(edited, c.field, c.row);
    for (int key : c.keys) Key(key);
    const int i = c.row - 1;
    if (c.field == kPrice) {
      amounts.back() -= amounts[i];
      prices[i] = amounts[i] = 0;
    } else if (c.keys.size() == 1) {
      names[i].erase(0, std::string("幹").size());  // the first character
    } else {
      names[i].erase(0, std::string("ケ").size());
    }
    ClickCloseButton(edited);
    ASSERT_EQ(Subs().size(), 1);
    ASSERT_EQ(Subs()[0], kept);
    EXPECT_TRUE(ActiveDocument()->IsModified());
    ExpectGridsShowTheDocument("after the other window closed");
    if (c.closeAndSave) {
      answers_.ClearSeen();
      answers_.Next(ClickMessage("はい"));
      ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
      EXPECT_EQ(answers_.Seen().size(), 1) << answers_.Seen().join("|").toStdString();
    } else {
      ClickIn(kept, kName, 5);
      CtrlS();
    }
    auto items = SavedItems(Saved(file));
    EXPECT_EQ(Names(items[1]), names);
    EXPECT_EQ(Numbers(items[1], kPrice), prices);
    EXPECT_EQ(Numbers(items[1], kAmount), amounts);
    EXPECT_EQ(Names(items[2]), Names(SavedItems(EstimateFileBytes())[2]));
    ExpectSettledEstimate(file);
    CloseEverything();
  }
}

// A master whose categories are ordinary classes (30-32), the first chosen.
class MasterTransferFlowTest : public SharedMasterFlowTest {
 protected:
  MasterTransferFlowTest() { firstCategory_ = 30; }
  void SetUp() override {
    SharedMasterFlowTest::SetUp();
    ChooseCategory(ActiveSub(), 30);
  }
  // The estimate fixture saved as `file` and opened beside the master in one
  // window, both tiled; its window, or null.
  QMdiSubWindow* OpenEstimate(const std::string& file) {
    WriteBytes(file, EstimateFileBytes());
    if (!Open(file) || !Menu(dov::ID_WINDOW_TILE_HORZ) || Subs().size() != 2) {
      ADD_FAILURE() << "the estimate did not open";
      return nullptr;
    }
    return Subs()[1];
  }
};

// The master's 転送 and 部分転送 into an estimate open in two windows: the edit
// held in the estimate's second window goes in before the master's row does.
TEST_F(MasterTransferFlowTest, MasterTransfersKeepTheHeldEditOfTheEstimatesSecondWindow) {
  QMdiSubWindow* master = ActiveSub();
  const auto [file, w1, w2, doc] = OpenInTwoWindows("transfer.DOV", EstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  std::vector<std::string> names = item1_;
  std::vector<double> prices{185000, 2450, 6800, 32000, 0};

  // Delete on 品名 of row 2 in the second window; ＩＶ線 (category 30, row 2) chosen
  // in the master and sent by 転送: it goes in before row 2, and takes 25 m in
  // the first window.
  ClickIn(w2, kName, 2);
  Key(Qt::Key_Delete);
  names[1] = "線ケーブル";
  ClickIn(master, kName, 2);
  ASSERT_EQ(dov::ToUtf8(RowRecord::Trimmed(Grid(master)->rowBuffer, kName)), "ＩＶ線");
  ASSERT_TRUE(Menu(dov::ID_MASTER_TRANSFER));
  names.insert(names.begin() + 1, "ＩＶ線");
  prices.insert(prices.begin() + 1, 58);
  ClickIn(w1, kTakeOff, 2);
  Type("25\n");
  ClickIn(w1, kName, 1);
  ExpectGridsShowTheDocument("after 転送");
  CtrlS();
  auto items = SavedItems(Saved(file));
  EXPECT_EQ(Names(items[1]), names);
  EXPECT_EQ(Numbers(items[1], kPrice), prices);
  EXPECT_EQ(RowRecord::Number(items[1][1], kAmount), 1450);
  ExpectSettledEstimate(file);

  // Escape on 単価 of row 4 (ケーブルラック) in the second window; ＶＶＦケーブル
  // (category 30, row 3) merged into that row by 部分転送, its detail confirmed.
  ClickIn(w2, kPrice, 4);
  Key(Qt::Key_Escape);
  prices[3] = 0;
  ClickIn(master, kName, 3);
  answers_.Next(InDialog({}));
  ASSERT_TRUE(ToolButton(dov::ID_MASTER_PART_TRANSFER));
  EXPECT_EQ(answers_.Pending(), 0u) << "no detail dialog";
  ClickIn(w1, kName, 1);
  ExpectGridsShowTheDocument("after 部分転送");
  CtrlS();
  items = SavedItems(Saved(file));
  EXPECT_EQ(Names(items[1]), names);
  EXPECT_EQ(Numbers(items[1], kPrice), prices);
  EXPECT_EQ(RowRecord::Number(items[1][3], kAmount), 0);
  EXPECT_EQ(RowRecord::Get(items[1][3], 33), "0030");
  EXPECT_EQ(RowRecord::Get(items[1][3], 34), "0003");
  ExpectSettledEstimate(file);

  // A price typed into the master's ＣＶケーブル and saved without Enter: its
  // 複合単価 follows as Enter makes it.
  ClickIn(master, kPrice, 4);
  Type("2600");
  CtrlS();
  std::string cv = SavedRow(Saved(Path("ﾏｽﾀｰ.mst")), "00300004");
  EXPECT_EQ(RowRecord::Number(cv, kPrice), 2600);
  EXPECT_EQ(RowRecord::Number(cv, 15), 2600);

  // The price cut and pasted back: its 複合単価 follows each time.
  ClickIn(master, kPrice, 4);
  Key(Qt::Key_X, Qt::ControlModifier);
  CtrlS();
  cv = SavedRow(Saved(Path("ﾏｽﾀｰ.mst")), "00300004");
  EXPECT_EQ(RowRecord::Number(cv, kPrice), 0);
  EXPECT_EQ(RowRecord::Number(cv, 15), 0);
  Key(Qt::Key_V, Qt::ControlModifier);
  CtrlS();
  cv = SavedRow(Saved(Path("ﾏｽﾀｰ.mst")), "00300004");
  EXPECT_EQ(RowRecord::Number(cv, kPrice), 2600);
  EXPECT_EQ(RowRecord::Number(cv, 15), 2600);
}

// A 転送 at row 1 leaves the estimate in its chain of transfers; an edit held there
// afterwards goes into the document, not read over, when the master is clicked again.
TEST_F(MasterTransferFlowTest, AnEditHeldAfterATransferAtTheTopSurvivesTheNextClickInTheMaster) {
  QMdiSubWindow* master = ActiveSub();
  const std::string file = Path("chain.DOV");
  QMdiSubWindow* estimate = OpenEstimate(file);
  ASSERT_NE(estimate, nullptr);
  std::vector<std::string> names = item1_;
  ClickIn(estimate, kName, 1);
  ClickIn(master, kName, 2);
  ASSERT_TRUE(Menu(dov::ID_MASTER_TRANSFER));
  names.insert(names.begin(), "ＩＶ線");
  ClickIn(estimate, kName, 3);
  Key(Qt::Key_Delete);
  names[2] = "線ケーブル";
  ClickIn(master, kName, 2);
  ClickIn(estimate, kName, 1);
  ExpectGridsShowTheDocument("after the click in the master");
  CtrlS();
  EXPECT_EQ(Names(SavedItems(Saved(file))[1]), names);
  ExpectSettledEstimate(file);
}

// While the estimate chains transfers, an edit held in its second window is stored
// by the next click into the first, which then draws the row as stored.
TEST_F(MasterTransferFlowTest, AnEditOfTheOtherWindowStoredDuringATransferChainIsDrawnInBoth) {
  QMdiSubWindow* master = ActiveSub();
  const auto [file, w1, w2, doc] = OpenInTwoWindows("chain2.DOV", EstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  std::vector<std::string> names = item1_;
  ClickIn(w1, kName, 3);
  ClickIn(master, kName, 2);
  ASSERT_TRUE(Menu(dov::ID_MASTER_TRANSFER));
  names.insert(names.begin() + 2, "ＩＶ線");
  ClickIn(w2, kName, 2);
  Key(Qt::Key_Delete);
  names[1] = "線ケーブル";
  ClickIn(w1, kName, 2);
  ClickIn(w2, kName, 2);
  ExpectGridsShowTheDocument("after the clicks into either window");
  CtrlS();
  EXPECT_EQ(Names(SavedItems(Saved(file))[1]), names);
  ExpectSettledEstimate(file);
}

// Rows sent by Tab one after another, the master clicked again before each, keep
// their order in the estimate's window, although each makes that window the
// active one; Ctrl+S then saves them into the estimate.
TEST_F(MasterTransferFlowTest, RowsSentOneAfterAnotherKeepTheirOrderAcrossTheActivations) {
  QMdiSubWindow* master = ActiveSub();
  const std::string file = Path("order.DOV");
  QMdiSubWindow* estimate = OpenEstimate(file);
  ASSERT_NE(estimate, nullptr);
  std::vector<std::string> names = item1_;
  ClickIn(estimate, kName, 3);
  for (int k : {4, 2, 3}) {
    ClickIn(master, kName, k);
    Key(Qt::Key_Tab);
    ASSERT_EQ(ActiveSub(), estimate) << "master row " << k;
  }
  names.insert(names.begin() + 2, {master_[1][3], master_[1][1], master_[1][2]});
  CtrlS();
  EXPECT_EQ(Names(SavedItems(Saved(file))[1]), names);
  ExpectSettledEstimate(file);
}

// Whichever way a master row is sent (a double click, Tab, 転送, 部分転送), the
// estimate window that takes the focus is the active one: title, menus, toolbar
// and status panes are the estimate's, and so are the next commands (F3 or the
// 行挿入 button, Ctrl+S or the 上書き保存 button). The master's file keeps every
// byte, and closing the master asks nothing.
// ＩＶ線 sent by the master's 転送 button into the estimate's first window (which
// takes the focus); 2, the backup, 7 typed into 拾出数量 of 幹線ケーブル there; then
// the second window's scroll-bar thumb pressed and dragged: the first window,
// losing the focus, calculates 27 m, and the second window shows the row's new
// figures at once.
TEST_F(MasterTransferFlowTest, ANumberCalculatedAsTheOtherWindowsThumbTakesTheFocusShowsThere) {
  QMdiSubWindow* master = ActiveSub();
  const auto [file, w1, w2, doc] = OpenInTwoWindows("thumb.DOV", EstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  ClickIn(w1, kName, 1);
  ClickIn(master, kName, 2);
  ASSERT_TRUE(ToolButton(dov::ID_MASTER_TRANSFER));
  std::vector<std::string> names = item1_;
  names.insert(names.begin(), "ＩＶ線");
  ClickIn(w1, kTakeOff, 3);
  Type("2");
  FireBackupTimer(GridWidget(w1));
  Type("7");
  DragThumb(GridWidget(w2), 1, -30, [&](int move) {
    ExpectFreshGrid(("thumb move " + std::to_string(move)).c_str(), GridWidget(w2));
  });
  ExpectFreshGrid("thumb released", GridWidget(w2));
  ExpectGridsShowTheDocument("after the thumb");
  CtrlS();
  const auto items = SavedItems(Saved(file));
  EXPECT_EQ(Names(items.at(1)), names);
  EXPECT_EQ(RowRecord::Number(items.at(1)[2], kTakeOff), 27);
  EXPECT_EQ(RowRecord::Number(items.at(1)[2], kAmount), 27 * 2450);
  ExpectSettledEstimate(file);
}

TEST_F(MasterTransferFlowTest, TheCommandsAfterATransferActOnTheEstimateThatTookTheFocus) {
  QMdiSubWindow* master = ActiveSub();
  dov::CDocument* masterDoc = ActiveDocument();
  const std::string masterBytes = Saved(Path("ﾏｽﾀｰ.mst"));
  const auto [file, w1, w2, doc] = OpenInTwoWindows("follow.DOV", LargeEstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  std::map<int, std::vector<std::string>> names;
  for (auto& [item, rows] : SavedItems(LargeEstimateFileBytes())) names[item] = Names(rows);
  ASSERT_EQ(names.size(), 4u);
  auto labourPane = [this] { return window_->StatusText(dov::MainStatusBar->CommandToIndex(dov::ID_INDICATOR_ROUMUFILE)); };
  ClickIn(w2, kName, 1);
  const QString estimatePane = labourPane();
  ClickIn(master, kName, 1);
  ASSERT_NE(labourPane(), estimatePane);

  enum class Send { kDoubleClick, kTab, kMenu, kPartial };
  const struct {
    const char* what;
    Send send;
    int masterRow, estimateRow;  // the estimate's row: a screen row of its first window
    bool insertByKey, saveByKey;
  } cases[] = {
      {"double click", Send::kDoubleClick, 2, 2, true, true},
      {"Tab", Send::kTab, 3, 3, false, false},
      {"転送", Send::kMenu, 4, 2, true, false},
      {"部分転送", Send::kPartial, 3, 3, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClickIn(w1, kName, c.estimateRow);
    const int at = Grid(w1)->GridDoc()->CurrentRow();
    ASSERT_GT(at, 1);
    switch (c.send) {
      case Send::kDoubleClick:
        ActivateMainWindow();
        DoubleClick(GridWidget(master), FieldPointOf(*Grid(master), kName, c.masterRow));
        Settle();
        break;
      case Send::kTab:
        ClickIn(master, kName, c.masterRow);
        Key(Qt::Key_Tab);
        break;
      case Send::kMenu:
        ClickIn(master, kName, c.masterRow);
        ASSERT_TRUE(Menu(dov::ID_MASTER_TRANSFER));
        break;
      case Send::kPartial:
        ClickIn(master, kName, c.masterRow);
        answers_.Next(InDialog({}));
        ASSERT_TRUE(ToolButton(dov::ID_MASTER_PART_TRANSFER));
        EXPECT_EQ(answers_.Pending(), 0u) << "no detail dialog";
        break;
    }
    if (c.send != Send::kPartial) names[1].insert(names[1].begin() + (at - 1), master_[1][c.masterRow - 1]);

    // The estimate's window clicked last has the focus and is the active one.
    EXPECT_EQ(ActiveSub(), w1);
    EXPECT_EQ(window_->focusWidget(), GridWidget(w1));
    EXPECT_EQ(window_->MenuId(), dov::IDR_DOVSPLIT);
    EXPECT_TRUE(window_->windowTitle().endsWith(" - follow.DOV:1")) << window_->windowTitle().toStdString();
    EXPECT_EQ(labourPane(), estimatePane);
    EXPECT_FALSE(window_->CommandButton(dov::ID_MASTER_TRANSFER)->isEnabled());
    EXPECT_TRUE(window_->CommandButton(32786)->isEnabled());

    // 行挿入 puts a blank row before the sent one; the save writes the estimate.
    if (c.insertByKey) {
      Key(Qt::Key_F3);
    } else {
      ASSERT_TRUE(ToolButton(32786));
    }
    names[1].insert(names[1].begin() + (at - 1), "");
    if (c.saveByKey) {
      CtrlS();
    } else {
      ASSERT_TRUE(ToolButton(dov::ID_FILE_SAVE));
    }
    auto saved = SavedItems(Saved(file));
    for (auto& [item, want] : names) EXPECT_EQ(Names(saved[item]), want) << "item " << item;
    ASSERT_GT(saved[1].size(), static_cast<size_t>(at));
    EXPECT_EQ(RowRecord::Get(saved[1][static_cast<size_t>(at)], 33), "0030");
    EXPECT_EQ(RowRecord::Get(saved[1][static_cast<size_t>(at)], 34), QString::asprintf("%04d", c.masterRow).toStdString());
    ExpectSettledEstimate(file);
    EXPECT_TRUE(Saved(Path("ﾏｽﾀｰ.mst")) == masterBytes) << "the master's file changed";
    EXPECT_FALSE(masterDoc->IsModified());
  }

  // The master, clicked into and closed, has nothing to save.
  ClickIn(master, kName, 1);
  answers_.ClearSeen();
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  EXPECT_TRUE(answers_.Seen().isEmpty()) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(Subs().size(), 2);
  EXPECT_TRUE(Saved(Path("ﾏｽﾀｰ.mst")) == masterBytes);
}

// A number held in the grid (拾出数量 of the 130 m cable row cleared by Delete,
// or digits typed over it) and stored without Enter (閉じる → はい, Ctrl+S, a
// click into the other window, a command) is written as Enter writes it: 積算数量 and 金額 0, the item's 小計
// without the cable; totals built from the file count 30 m of cable, not 160.
TEST_F(SharedEditFlowTest, AHeldNumberIsStoredWithTheCalculationEnterGivesIt) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  // Enter first: the file every other route must write.
  const std::string reference = Path("enter.DOV");
  WriteBytes(reference, CableEstimateFileBytes());
  ASSERT_TRUE(Open(reference));
  ClickField(kTakeOff, 2);
  Key(Qt::Key_Delete);
  Key(Qt::Key_Return);
  CtrlS();
  CloseEverything();
  const std::string expected = Saved(reference);
  const auto items = SavedItems(expected);
  EXPECT_EQ(RowRecord::Trimmed(items.at(1)[1], kTakeOff), "");
  EXPECT_EQ(Numbers(items.at(1), kQty), (std::vector<double>{1, 0, 40, 0}));
  EXPECT_EQ(Numbers(items.at(1), kAmount), (std::vector<double>{185000, 0, 7400, 192400}));
  EXPECT_EQ(Numbers(items.at(2), kAmount), (std::vector<double>{7400, 2880, 10280}));
  ExpectSettledEstimate(reference);

  enum class Route { kCloseYes, kSave, kOtherWindow, kCommand, kCut };
  const struct {
    const char* what;
    Route route;
  } routes[] = {{"閉じる → はい", Route::kCloseYes},
                {"Ctrl+S", Route::kSave},
                {"a click into the other window, Ctrl+S", Route::kOtherWindow},
                {"a cancelled print, Ctrl+S", Route::kCommand},
                {"Ctrl+X instead of Delete, Ctrl+S", Route::kCut}};
  int n = 0;
  for (const auto& r : routes) {
    SCOPED_TRACE(r.what);
    const std::string file = Path("held" + std::to_string(++n) + ".DOV");
    WriteBytes(file, CableEstimateFileBytes());
    ASSERT_TRUE(Open(file));
    if (r.route == Route::kOtherWindow) SecondWindow();
    ClickField(kTakeOff, 2);
    if (r.route == Route::kCut) {
      Key(Qt::Key_X, Qt::ControlModifier);
    } else {
      Key(Qt::Key_Delete);
    }
    switch (r.route) {
      case Route::kCloseYes:
        answers_.Next(ClickMessage("はい"));
        ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
        break;
      case Route::kOtherWindow:
        ClickIn(Subs()[0], kName, 3);
        ExpectGridsShowTheDocument("after the click into the other window");
        CtrlS();
        break;
      case Route::kCommand:
        answers_.Next(CancelAny());
        Key(Qt::Key_P, Qt::ControlModifier);
        [[fallthrough]];
      case Route::kSave:
      case Route::kCut:
        ExpectGridsShowTheDocument("before the save");
        CtrlS();
        break;
    }
    EXPECT_TRUE(Saved(file) == expected) << "the file differs from the one Enter gives";
    ExpectSettledEstimate(file);
    if (r.route == Route::kCloseYes) {
      // 積算ﾌｧｲﾙを変換 of the saved file: the cable rows merge into 20 + 10 m.
      ASSERT_TRUE(BuildTotals(file));
      auto* totals = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
      ASSERT_NE(totals, nullptr);
      std::string cable;
      for (int i = 0; i < totals->LineCount(); ++i)
        if (RowRecord::Trimmed(totals->Line(i), kName) == dov::Cp("ＶＶＦケーブル")) cable = totals->Line(i);
      ASSERT_FALSE(cable.empty());
      EXPECT_EQ(RowRecord::Number(cable, kQty), 30);
      EXPECT_EQ(RowRecord::Number(cable, kAmount), 11100);
    }
    CloseEverything();
  }

  // Digits typed over the 130 reach the document at once; saved without Enter,
  // they too are calculated.
  const std::string typed = Path("typed.DOV");
  WriteBytes(typed, CableEstimateFileBytes());
  ASSERT_TRUE(Open(typed));
  ClickField(kTakeOff, 2);
  Type("15");
  CtrlS();
  const auto typedItems = SavedItems(Saved(typed));
  EXPECT_EQ(Numbers(typedItems.at(1), kQty), (std::vector<double>{1, 15, 40, 0}));
  EXPECT_EQ(Numbers(typedItems.at(1), kAmount), (std::vector<double>{185000, 5550, 7400, 197950}));
  ExpectSettledEstimate(typed);
}

// ---- a number left by any route, the backup between two typed digits, 部分転送
// and headings: calculated as Enter calculates, on screen at once and in every file

// Item `item` of the document as it holds it now, in row order.
std::vector<std::string> DocumentItem(dov::CDovDoc& doc, int item) {
  std::vector<std::string> rows;
  if (item == doc.currentItem) {
    for (int r = 0; r < doc.rowsInItem; ++r) rows.push_back(doc.WorkingRows[r]);
    return rows;
  }
  for (int slot : doc.ItemSlots(item))
    if (slot < doc.rowCount) rows.push_back(doc.RowSlots[slot]);
  std::sort(rows.begin(), rows.end(),
            [](const std::string& a, const std::string& b) { return RowRecord::RowNo(a) < RowRecord::RowNo(b); });
  return rows;
}

// Item 1 of the estimate fixture as the test's steps leave it: each row's 拾出数量,
// 単価 and labour cost per unit (歩掛 × 18,000 of labour NO 1; 補給 1.0); the
// 積算数量, 複合単価 and 金額 follow from them, the 小計 sums the amounts.
struct Item1Figures {
  std::vector<double> takeOff{1, 45, 18, 1};
  std::vector<double> price{185000, 2450, 6800, 32000};
  std::vector<double> labour{0, 0, 0, 0};
  void Expect(const std::vector<std::string>& rows, const std::string& where) const {
    std::vector<double> quantities = takeOff, prices = price, composite, amounts;
    double total = 0;
    for (size_t i = 0; i < takeOff.size(); ++i) {
      composite.push_back(price[i] + labour[i]);
      total += amounts.emplace_back(takeOff[i] * composite.back());
    }
    quantities.push_back(0);
    prices.push_back(0);
    composite.push_back(0);
    amounts.push_back(total);
    EXPECT_EQ(Numbers(rows, kTakeOff), quantities) << where;
    EXPECT_EQ(Numbers(rows, kQty), quantities) << where;
    EXPECT_EQ(Numbers(rows, kPrice), prices) << where;
    EXPECT_EQ(Numbers(rows, kComposite), composite) << where;
    EXPECT_EQ(Numbers(rows, kAmount), amounts) << where;
  }
};

// The ten-minute backup between two digits typed into 拾出数量: it holds the
// number as typed so far, calculated and settled; nothing on screen, in the caret
// or in the typing changes, so the third digit makes 123.
TEST_F(SharedEditFlowTest, TheBackupBetweenTwoTypedDigitsLeavesTheTypingAsItWas) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("typing.DOV", EstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  Item1Figures want;
  ClickIn(w2, kName, 3);
  ClickIn(w1, kTakeOff, 2);
  Type("12");
  dov::GridView* grid = Grid(w1);
  const std::string buffer = grid->rowBuffer;
  const std::vector<std::string> rows = DocumentItem(*doc, 1);
  const int digits = grid->digitCount, field = grid->currentField, column = grid->caretColumn;
  const dov::Point caret = grid->Host()->GetCaretPos();
  const QImage shown1 = GridWidget(w1)->BackingImage().copy();
  const QImage shown2 = GridWidget(w2)->BackingImage().copy();
  FireBackupTimer(GridWidget(w1));
  EXPECT_EQ(grid->digitCount, digits);
  EXPECT_EQ(grid->currentField, field);
  EXPECT_EQ(grid->caretColumn, column);
  EXPECT_EQ(grid->Host()->GetCaretPos().x, caret.x);
  EXPECT_EQ(grid->Host()->GetCaretPos().y, caret.y);
  EXPECT_TRUE(grid->rowBuffer == buffer);
  EXPECT_TRUE(DocumentItem(*doc, 1) == rows) << "the document as the typing left it";
  EXPECT_TRUE(GridWidget(w1)->BackingImage() == shown1) << "the window typed into";
  EXPECT_TRUE(GridWidget(w2)->BackingImage() == shown2) << "the other window";
  const std::string backup = Path("typingBkUp.DOV");
  want.takeOff[1] = 12;
  want.Expect(SavedItems(Saved(backup))[1], "the backup");
  ExpectSettledEstimate(backup);

  Type("3\n");
  want.takeOff[1] = 123;
  want.Expect(DocumentItem(*doc, 1), "after Enter");
  ExpectGridsShowTheDocument("after Enter", w1);
  CtrlS();
  want.Expect(SavedItems(Saved(file))[1], "the saved file");
  ExpectSettledEstimate(file);
}

// A number changed and left without Enter, by each route a user has: the row and
// its item are calculated as Enter calculates them, in the document and on screen
// at once (both windows), and the saved file is settled.
TEST_F(SharedEditFlowTest, ANumberLeftByAnyRouteIsCalculatedAsEnterCalculatesIt) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("left.DOV", EstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  Item1Figures want;
  const struct {
    const char* what;
    int field, row;      // changed in the first window
    const char* typed;   // digits typed; none: `key` clears the field
    int key;
    std::function<void()> leave;
  } routes[] = {
      {"digits, a click on 品名 of another row", kTakeOff, 2, "7", 0, [&] { ClickIn(w1, kName, 3); }},
      {"digits, Tab, a click on 品名", kTakeOff, 3, "20", 0, [&] { Key(Qt::Key_Tab); ClickIn(w1, kName, 1); }},
      {"digits, a click into the other window", kTakeOff, 2, "8", 0, [&] { ClickIn(w2, kName, 4); }},
      {"digits, Down", kTakeOff, 3, "25", 0, [&] { Key(Qt::Key_Down); }},
      {"digits, Left", kTakeOff, 2, "9", 0, [&] { Key(Qt::Key_Left); }},
      {"digits, Right", kTakeOff, 3, "30", 0, [&] { Key(Qt::Key_Right); }},
      {"digits, a command (コピー)", kTakeOff, 2, "11", 0, [&] { Key(Qt::Key_C, Qt::ControlModifier); }},
      {"Delete on 単価, a click on 規格", kPrice, 4, nullptr, Qt::Key_Delete, [&] { ClickIn(w1, kSpec, 1); }},
      {"Escape on 単価, Up", kPrice, 3, nullptr, Qt::Key_Escape, [&] { Key(Qt::Key_Up); }},
  };
  for (const auto& r : routes) {
    ClickIn(w1, r.field, r.row);
    if (r.typed) {
      Type(r.typed);
      want.takeOff[static_cast<size_t>(r.row - 1)] = std::atof(r.typed);
    } else {
      Key(r.key);
      want.price[static_cast<size_t>(r.row - 1)] = 0;
    }
    r.leave();
    want.Expect(DocumentItem(*doc, 1), r.what);
    ExpectGridsShowTheDocument(r.what);
  }
  ClickIn(w2, kName, 1);
  CtrlS();
  const auto items = SavedItems(Saved(file));
  want.Expect(items.at(1), "the saved file");
  EXPECT_EQ(Names(items.at(2)), Names(SavedItems(EstimateFileBytes()).at(2)));
  ExpectSettledEstimate(file);
}

// A number typed and left as the rows scroll from under the caret (the scroll
// bar's arrow and page, the wheel, the thumb) is calculated there and then, as
// Enter calculates it; typing into that row in the other window later goes on
// undisturbed, and the saved file holds what the test typed, settled.
TEST_F(SharedEditFlowTest, ANumberLeftByScrollingIsCalculatedAsEnterCalculatesIt) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("scrolled.DOV", LongEstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  // 拾出数量 of item 1's rows as the steps leave them.
  std::vector<double> takeOff = Numbers(SavedItems(LongEstimateFileBytes()).at(1), kTakeOff);
  auto expectCalculated = [&](const std::string& what) {
    const std::vector<std::string> rows = DocumentItem(*doc, 1);
    ASSERT_EQ(rows.size(), takeOff.size()) << what;
    double total = 0;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
      EXPECT_EQ(RowRecord::Number(rows[i], kTakeOff), takeOff[i]) << what << ", row " << i + 1;
      EXPECT_EQ(RowRecord::Number(rows[i], kQty), takeOff[i]) << what << ", row " << i + 1;
      const double amount = takeOff[i] * RowRecord::Number(rows[i], kPrice);
      EXPECT_EQ(RowRecord::Number(rows[i], kAmount), amount) << what << ", row " << i + 1;
      total += amount;
    }
    EXPECT_EQ(RowRecord::Number(rows.back(), kAmount), total) << what << ", 小計";
  };
  const struct {
    const char* what;
    int screenRow;
    const char* typed;
    std::function<void(QWidget*)> scroll;
  } routes[] = {
      {"the scroll bar's arrow", 2, "7", [&](QWidget* g) { ScrollStep(g, ScrollRoute::kArrow, true); }},
      {"the wheel", 3, "25", [&](QWidget* g) { ScrollStep(g, ScrollRoute::kWheel, true); }},
      {"the scroll bar's page", 1, "9", [&](QWidget* g) { ScrollStep(g, ScrollRoute::kPage, true); }},
      {"the thumb, upwards", 2, "130", [&](QWidget* g) { DragThumb(g, 2, -30); }},
  };
  int lastRow = 0;
  for (const auto& r : routes) {
    ClickIn(w1, kTakeOff, r.screenRow);
    const int row = lastRow = doc->currentRow;
    Type(r.typed);
    takeOff[static_cast<size_t>(row - 1)] = std::atof(r.typed);
    r.scroll(GridWidget(w1));
    ASSERT_NE(doc->currentRow, row) << r.what << " left the row";
    expectCalculated(std::string("digits, ") + r.what);
    ExpectGridsShowTheDocument(r.what);
  }
  // Two digits into the last row left so, in the other window (the rows it shows).
  ClickIn(w2, kName, 1);
  for (int up = 0; up < 10 && lastRow <= doc->firstVisibleRow; ++up) ScrollStep(GridWidget(w2), ScrollRoute::kArrow, false);
  ASSERT_GT(lastRow - doc->firstVisibleRow, 0);
  ClickIn(w2, kTakeOff, lastRow - doc->firstVisibleRow);
  ASSERT_EQ(doc->currentRow, lastRow);
  Type("1");
  Type("3");
  Key(Qt::Key_Return);
  takeOff[static_cast<size_t>(lastRow - 1)] = 13;
  expectCalculated("13 typed in the other window");
  ExpectGridsShowTheDocument("13 typed in the other window");
  CtrlS();
  const auto items = SavedItems(Saved(file));
  EXPECT_EQ(Numbers(items.at(1), kTakeOff), takeOff);
  EXPECT_EQ(Names(items.at(1)), Names(SavedItems(LongEstimateFileBytes()).at(1)));
  ExpectSettledEstimate(file);
}

// An edit of a later item changes the headings of the earlier items that carry
// its total (大項目 "A" over item 2, 中項目 "B" over item 3, both in item 1): they
// and item 1's 小計 follow at once, in the document, on screen and in the file.
TEST_F(SharedEditFlowTest, HeadingsOfEarlierItemsFollowAnEditOfTheItemTheyCarry) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("headings.DOV", HeadingsEstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  auto chooseItem = [&](QMdiSubWindow* sub, int item) {
    auto* tree = qobject_cast<QTreeWidget*>(qobject_cast<QSplitter*>(sub->widget())->widget(0));
    ASSERT_GE(tree->topLevelItemCount(), 1);
    ASSERT_GE(tree->topLevelItem(0)->childCount(), item);
    ActivateMainWindow();
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0)->child(item - 1));
    QTest::keyClick(tree, Qt::Key_Return);
    Settle();
    ASSERT_EQ(doc->currentItem, item);
  };
  // Item 1's figures as the steps leave items 2 and 3: 単価 and 金額 of its two
  // headings, the 分電盤, the 小計.
  double item2 = 45 * 2450 + 18 * 6800, item3 = 24 * 18500 + 12 * 420;
  auto expectItem1 = [&](const std::vector<std::string>& rows, const std::string& where) {
    EXPECT_EQ(Numbers(rows, kPrice), (std::vector<double>{item2, item3, 185000, 0})) << where;
    EXPECT_EQ(Numbers(rows, kAmount), (std::vector<double>{item2, item3, 185000, item2 + item3 + 185000})) << where;
  };
  expectItem1(DocumentItem(*doc, 1), "on opening");

  // 50 boxes in item 3 (window 1), Enter.
  chooseItem(w1, 3);
  ClickIn(w1, kTakeOff, 3);
  Type("50\n");
  item3 = 24 * 18500 + 50 * 420;
  expectItem1(DocumentItem(*doc, 1), "after Enter in item 3");
  // 30 m of cable in item 2 (window 2), left by a click.
  chooseItem(w2, 2);
  ClickIn(w2, kTakeOff, 2);
  Type("30");
  ClickIn(w2, kName, 3);
  item2 = 30 * 2450 + 18 * 6800;
  expectItem1(DocumentItem(*doc, 1), "after a click in item 2");
  // Item 1 shown in both windows.
  chooseItem(w1, 1);
  expectItem1(DocumentItem(*doc, 1), "item 1 shown");
  ExpectGridsShowTheDocument("item 1 shown");
  CtrlS();
  expectItem1(SavedItems(Saved(file)).at(1), "the saved file");
  ExpectSettledEstimate(file);
}

// The estimate fixture beside a master whose rows carry labour (category 30 shown).
// 項目削除 or 項目挿入 in the other window changes which items the headings of
// item 1 carry: their figures follow at once, as the save after them writes them
// (item 2 deleted: "A" carries nothing; item 3, the last: "B" carries nothing;
// an empty item inserted before item 2: the totals stay).
TEST_F(SharedEditFlowTest, HeadingsFollowAnItemDeletedOrInsertedAfterThem) {
  const double item2 = 45 * 2450 + 18 * 6800, item3 = 24 * 18500 + 12 * 420;
  const struct {
    const char* what;
    int item, command;
    double a, b;  // what the headings "A" and "B" carry after it
  } cases[] = {
      {"項目削除 of item 2", 2, 32789, 0, item3},
      {"項目削除 of item 3, the last", 3, 32789, item2, 0},
      {"項目挿入 before item 2", 2, 32788, item2, item3},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [file, w1, w2, doc] = OpenInTwoWindows(("items" + std::to_string(++n) + ".DOV").c_str(),
                                                      HeadingsEstimateFileBytes());
    ASSERT_FALSE(HasFailure());
    ChooseInTree(w2, QString::asprintf("%04d", c.item));
    ClickIn(w2, kName, 1);
    answers_.Next(ClickMessage("OK", "よろしいですか"));
    ASSERT_TRUE(Menu(c.command));
    EXPECT_EQ(answers_.Pending(), 0u) << "no question";
    answers_.ClearQueue();
    const std::vector<std::string> item1 = DocumentItem(*doc, 1);
    EXPECT_EQ(Numbers(item1, kAmount), (std::vector<double>{c.a, c.b, 185000, c.a + c.b + 185000}));
    ClickIn(w1, kName, 1);
    ExpectGridsShowTheDocument(c.what);
    CtrlS();
    EXPECT_EQ(Numbers(SavedItems(Saved(file)).at(1), kAmount), Numbers(item1, kAmount)) << "the saved file";
    ExpectSettledEstimate(file);
    CloseEverything();
  }
}

class LabourMasterFlowTest : public SharedEditFlowTest {
 protected:
  void SetUp() override {
    SharedEditFlowTest::SetUp();
    WriteBytes(Path("ﾏｽﾀｰ.mst"), LabourMasterFileBytes());
    ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
    master_ = ActiveSub();
    ChooseCategory(master_, 30);
  }
  QMdiSubWindow* master_ = nullptr;
};

// 部分転送 of master rows with a 歩掛 and labour NO 1 onto rows of the estimate
// open in two windows: each row gets its composite price and its item is
// calculated at once, as 転送 calculates a row: 金額 = 拾出数量 × 複合単価, the
// 小計 with them, in the document, on screen and in the file.
TEST_F(LabourMasterFlowTest, APartialTransferCalculatesTheItemAsATransferDoes) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("partial.DOV", EstimateFileBytes());
  ASSERT_NE(doc, nullptr);
  Item1Figures want;
  // 100 m of cable (row 2) in window 1, Enter; ＩＶ電線 (歩掛 0.01) merged into it.
  ClickIn(w1, kTakeOff, 2);
  Type("100\n");
  want.takeOff[1] = 100;
  ClickIn(master_, kName, 2);
  answers_.Next(InDialog({}));
  ASSERT_TRUE(ToolButton(dov::ID_MASTER_PART_TRANSFER));
  EXPECT_EQ(answers_.Pending(), 0u) << "no detail dialog";
  want.labour[1] = 0.01 * 18000;
  want.Expect(DocumentItem(*doc, 1), "after 部分転送 of ＩＶ電線");
  // ＶＶＦケーブル (歩掛 0.015) merged into the rack (row 3), chosen in window 2.
  ClickIn(w2, kName, 3);
  ClickIn(master_, kName, 3);
  answers_.Next(InDialog({}));
  ASSERT_TRUE(ToolButton(dov::ID_MASTER_PART_TRANSFER));
  EXPECT_EQ(answers_.Pending(), 0u) << "no detail dialog";
  want.labour[2] = 0.015 * 18000;
  want.Expect(DocumentItem(*doc, 1), "after 部分転送 of ＶＶＦケーブル");
  ClickIn(w1, kName, 1);
  ExpectGridsShowTheDocument("after 部分転送");
  CtrlS();
  want.Expect(SavedItems(Saved(file)).at(1), "the saved file");
  ExpectSettledEstimate(file);
}

// A save with the caret on the new row past the last (the last row deleted by
// F4) leaves the caret there in both windows: what is typed next starts a new
// row and changes no other.
TEST_F(SharedEditFlowTest, ASaveOnTheNewRowPastTheLastLeavesTheCaretThere) {
  TwoWindowEstimate e = OpenInTwoWindows("past.DOV", EstimateFileBytes());
  ASSERT_NE(e.doc, nullptr);
  ClickIn(e.w1, kTakeOff, 2);
  Type("7");
  ClickIn(e.w1, kName, 5);
  Key(Qt::Key_F4);
  item1_.pop_back();
  ASSERT_EQ(e.doc->rowsInItem, 4);
  ASSERT_EQ(e.doc->currentRow, 5);
  CtrlS();
  EXPECT_EQ(e.doc->currentRow, 5) << "the caret after the save";
  ExpectGridsShowTheDocument("the save");
  Type("abc");
  CtrlS();
  item1_.push_back("abc");
  const auto items = SavedItems(Saved(e.file));
  EXPECT_EQ(Names(items.at(1)), item1_);
  EXPECT_EQ(Numbers(items.at(1), kTakeOff)[1], 7);
  EXPECT_EQ(Numbers(items.at(1), kAmount)[1], 7 * 2450);
  ExpectGridsShowTheDocument("typed on the new row", e.w1);
  ExpectSettledEstimate(e.file);
}

// Control with a letter no command takes (and Ctrl+Z with nothing to undo) types
// nothing into the name, in either window; the save keeps every row as it was.
TEST_F(SharedEditFlowTest, AControlCombinationTypesNoCharacter) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("control.DOV", EstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  const std::vector<std::string> before = DocumentItem(*doc, 1);
  ClickIn(w1, kName, 2);
  for (int key : {Qt::Key_J, Qt::Key_Q, Qt::Key_Z}) Key(key, Qt::ControlModifier);
  ClickIn(w2, kName, 3);
  Key(Qt::Key_End);
  Key(Qt::Key_M, Qt::ControlModifier);
  ClickIn(w1, kName, 1);
  EXPECT_TRUE(DocumentItem(*doc, 1) == before) << "the rows as they were";
  ExpectGridsShowTheDocument("Control combinations", w1);
  CtrlS();
  EXPECT_EQ(Names(SavedItems(Saved(file)).at(1)), item1_);
  ExpectSettledEstimate(file);
}

// 部分転送 with the estimate's caret on the new row past the last (the 小計 deleted
// by F4) has no row to merge into: no row is made and no detail opens; the save
// after it keeps the caret there and writes the rows as they were.
TEST_F(LabourMasterFlowTest, APartialTransferOntoTheNewRowPastTheLastMakesNoRow) {
  const auto [file, w1, w2, doc] = OpenInTwoWindows("past.DOV", EstimateFileBytes());
  ASSERT_NE(doc, nullptr);
  ClickIn(w1, kName, 1);
  for (int i = 0; i < 4; ++i) Key(Qt::Key_Down);
  Key(Qt::Key_F4);
  item1_.pop_back();
  ASSERT_EQ(doc->currentRow, 5);
  ASSERT_EQ(doc->rowsInItem, 4);
  ClickIn(master_, kName, 2);
  answers_.Next(InDialog({}));
  ASSERT_TRUE(ToolButton(dov::ID_MASTER_PART_TRANSFER));
  EXPECT_EQ(answers_.Pending(), 1u) << "a detail opened";
  answers_.ClearQueue();
  EXPECT_EQ(doc->rowsInItem, 4);
  EXPECT_EQ(doc->currentRow, 5);
  EXPECT_EQ(Names(DocumentItem(*doc, 1)), item1_);
  CtrlS();
  EXPECT_EQ(doc->currentRow, 5) << "the caret after the save";
  ExpectGridsShowTheDocument("the save");
  EXPECT_EQ(Names(SavedItems(Saved(file)).at(1)), item1_);
  EXPECT_EQ(Names(DocumentItem(*doc, 1)), item1_);
  ExpectSettledEstimate(file);
}

// A field cut and pasted back, 行削除 in the other window and its 元に戻す change
// the item's figures at once: each save holds them, calculated.
TEST_F(SharedEditFlowTest, CutPasteRowDeleteAndUndoStoreTheFiguresTheyGive) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  const std::string file = Path("rows.DOV");
  WriteBytes(file, CableEstimateFileBytes());
  ASSERT_TRUE(Open(file));
  SecondWindow();
  const std::vector<std::string> names{"分電盤", "ＶＶＦケーブル", "ＰＦ管", "小計"};
  auto expectSaved = [&](const char* after, const std::vector<std::string>& rowNames, const std::vector<double>& amounts) {
    SCOPED_TRACE(after);
    ExpectGridsShowTheDocument(after);
    CtrlS();
    const auto items = SavedItems(Saved(file));
    EXPECT_EQ(Names(items.at(1)), rowNames);
    EXPECT_EQ(Numbers(items.at(1), kAmount), amounts);
    ExpectSettledEstimate(file);
  };
  ClickIn(Subs()[1], kTakeOff, 2);
  Key(Qt::Key_X, Qt::ControlModifier);
  expectSaved("Ctrl+X on 拾出数量", names, {185000, 0, 7400, 192400});
  Key(Qt::Key_V, Qt::ControlModifier);
  expectSaved("Ctrl+V", names, {185000, 48100, 7400, 240500});
  ClickIn(Subs()[0], kTakeOff, 2);
  Key(Qt::Key_F4);
  expectSaved("F4 in the other window", {"分電盤", "ＰＦ管", "小計"}, {185000, 7400, 192400});
  ClickIn(Subs()[1], kName, 1);
  Key(Qt::Key_Z, Qt::ControlModifier);
  expectSaved("元に戻す in the other window", names, {185000, 48100, 7400, 240500});
  ClickCloseButton(Subs()[1]);
  ASSERT_EQ(Subs().size(), 1);
  ClickIn(Subs()[0], kTakeOff, 2);
  Key(Qt::Key_X, Qt::ControlModifier);
  expectSaved("Ctrl+X after the other window closed", names, {185000, 0, 7400, 192400});
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

using dovqttest::Records;
using dovqttest::UndoAnswer;

// Random walks of a user's steps in two windows of one document. The test keeps
// its own model of every row (its 品名, 拾出数量 and 単価, and the figures they
// give) and of where the caret stands in the name, derived only from the steps
// it took; after every step each window's grid shows the document and the
// document (with the edit held in the active grid) matches the model, and every
// save and close-and-reopen gives the model's rows back, settled. Numbers typed
// and left by any route reach their rows; the estimate's items open with
// headings that carry later items' totals and close with a 小計.
// The model knows which step changed the document since its last change, and
// so what 元に戻す must answer: the walk takes each step the undo rule names (a
// row command, a cut, a 行複写 that copies or moves rows pasted here, in the
// other document or not at all, 単価ｺﾋﾟｰ cancelled, a 数量変換 that converts
// nothing, another item or 分類 shown while a cut waits, the master's category
// commands, numbers typed or cleared) and 元に戻す by the keys in the grid or in
// the item tree, or by the menu. After each 元に戻す the document holds, field
// by field, the rows from before the change it took back, or the rows as they
// were when it refuses and says so. Each walk has a second document of its kind
// open beside it (an estimate, a master), which takes rows copied or moved from
// the first by 行複写 and has its own 行挿入 and 元に戻す; the first keeps its last
// change. DOV_WALK_SEED (first seed), DOV_WALK_SEEDS (how many) and
// DOV_WALK_STEPS make longer runs (scripts/walk).
class TwoWindowWalkTest : public SharedEditFlowTest {
 protected:
  // A row as the walk's model holds it: what the steps typed into it, and
  // whether its figures follow from that alone.
  struct Row {
    std::string name;  // 品名, CP932
    // 拾出数量 and 単価 as the row stores them, blanks trimmed; none where the
    // model does not know them (a heading's 単価 is the sum it carries; a row
    // 部分転送 merged into).
    std::optional<std::string> takeOff = std::string(), price = std::string();
    enum class Kind : char { kOwn, kHeading, kSubtotal } kind = Kind::kOwn;
    // Its figures (積算数量 and 金額; the master's 複合単価) follow from its
    // 拾出数量 and 単価 alone: no labour, no heading's or 小計's sum.
    bool worked = true;
    bool operator==(const Row&) const = default;
  };
  using Items = std::map<int, std::vector<Row>>;  // rows by item (category)
  static bool IsBlankItem(const std::vector<Row>& rows) { return rows == std::vector<Row>{Row{}}; }
  static constexpr int kMaxName = 20;  // bytes the walk lets a name grow to
  static constexpr int kMaxRowsShown = 50;  // more than any item of the walk holds
  // Rows an item may grow to; the master's categories are longer than a window.
  static int MaxRows(bool master) { return master ? 32 : 14; }
  // Rows an item may grow to by pastes, the second document's by 行挿入 too.
  static int OtherMaxRows(bool master) { return master ? 40 : 20; }
  // Items (categories) the walk's item commands make at most.
  static constexpr int kMaxItems = 8;
  // The estimate's 行挿入 and 行削除 take a snapshot 元に戻す gives back; the
  // master's end its last change.
  static bool RowCommandsUndoable(bool master) { return !master; }

  static int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
  }

  // The estimate's class rows: item 1 opens with a 大項目 "A" over item 2 and a
  // 中項目 "B" over item 3, which open with the named heading; every item's
  // last row is its 小計 (classes 1, 2 and 10 of the settings). Row r (from 0)
  // of `rows`: its class code and symbol, none for a row of its own.
  static std::pair<const char*, const char*> ClassOf(int item, int r, int rows) {
    if (r == rows - 1) return {"0010", ""};
    if ((item == 1 && r == 0) || (item == 2 && r == 0)) return {"0001", "A"};
    if ((item == 1 && r == 1) || (item == 3 && r == 0)) return {"0002", "B"};
    return {nullptr, nullptr};
  }
  // Items of 3 to 8 rows (the master's categories of 10 to 26, which scroll in
  // either window) of short names, half of them double-byte, with a 拾出数量
  // and a 単価 (the master's rows a 単価 alone); no row generates another.
  static Items WalkRows(std::mt19937& rng, bool master) {
    static const char* kPool[] = {"ケーブル", "ab", "配管", "BOX", "照明", "x1", "電線", "Qq", "盤", "zz9"};
    Items items;
    const int count = master ? 3 : 4;
    for (int item = 1; item <= count; ++item) {
      const int rows = master ? std::uniform_int_distribution<int>(10, 26)(rng)
                              : std::uniform_int_distribution<int>(3, 8)(rng);
      for (int r = 0; r < rows; ++r) {
        Row row{dov::Cp(kPool[std::uniform_int_distribution<int>(0, 9)(rng)])};
        if (!master) row.takeOff = std::to_string(r + 2);
        row.price = std::to_string(100 * (item + 1) + 7 * r);
        const char* code = master ? nullptr : ClassOf(item, r, rows).first;
        if (code) {
          row.kind = std::string(code) == "0010" ? Row::Kind::kSubtotal : Row::Kind::kHeading;
          if (row.kind == Row::Kind::kHeading) row.price.reset();
          row.worked = false;
        }
        items[item].push_back(row);
      }
    }
    return items;
  }
  static std::string FileOf(const Items& items, bool master, std::mt19937& rng) {
    std::vector<std::vector<std::string>> byItem;
    for (const auto& [item, model] : items) {
      std::vector<std::string>& rows = byItem.emplace_back();
      for (size_t r = 0; r < model.size(); ++r) {
        std::string row = RowRecord::Blank();
        RowRecord::SetItemNo(row, item);
        RowRecord::SetRowNo(row, static_cast<int>(r) + 1);
        RowRecord::SetText(row, kName, model[r].name);
        if (!master) {  // a master row carries no quantities
          RowRecord::SetRight(row, kTakeOff, model[r].takeOff.value_or(""));
          RowRecord::SetRight(row, kQty, model[r].takeOff.value_or(""));
        }
        RowRecord::SetText(row, 11, "m");
        RowRecord::SetRight(row, kPrice, model[r].price.value_or(""));
        RowRecord::SetRight(row, 27, "1.0");
        if (master && r == 0) RowRecord::SetText(row, 19, model[r].name);
        const auto [code, symbol] = ClassOf(item, static_cast<int>(r), static_cast<int>(model.size()));
        if (!master && code) {
          RowRecord::SetRaw(row, 33, code);
          RowRecord::SetText(row, 3, symbol);
        }
        rows.push_back(row);
      }
    }
    // Each item's rows in order, the items interleaved at random.
    std::vector<std::string> rows;
    for (size_t left = items.size(); left > 0;) {
      std::vector<std::string>& from = byItem[std::uniform_int_distribution<size_t>(0, byItem.size() - 1)(rng)];
      if (from.empty()) continue;
      rows.push_back(from.front());
      from.erase(from.begin());
      if (from.empty()) --left;
    }
    dov::ArchiveWriter w;
    w.WriteInt32(static_cast<int32_t>(rows.size()));
    if (!master)
      for (int i = 0; i < dov::kCoverCount; ++i) w.WriteString("");
    for (const std::string& r : rows) w.WriteString(r);
    return w.Take();
  }

  // Where a step leaves the caret: by window, in bytes from the name's start; -1
  // when it stands in another field than 品名.
  std::map<QMdiSubWindow*, int> caret_;
  QMdiSubWindow* active_ = nullptr;
  // The master the estimate walk transfers from (category 30 shown), and its rows' names.
  QMdiSubWindow* masterSub_ = nullptr;
  const std::vector<std::string> masterNames_{dov::Cp("電線類"), dov::Cp("ＩＶ電線"), dov::Cp("ＶＶＦケーブル"),
                                              dov::Cp("ＣＶケーブル")};
  // What the master's rows hold that the estimate walk transfers: their 単価.
  const std::vector<std::string> masterPrices_{"", "30", "120", "2450"};
  // 元に戻す takes back the document's last change (the estimate's 行挿入/行削除,
  // a cut name, a 行複写 that moved rows or pasted them here, a conversion that
  // converted a row) and only while nothing has changed the document since.
  enum class Last { kNothing, kRows, kCut };
  enum class Since { kNo, kMaybe, kTyped, kYes };
  struct UndoState {
    Last last = Last::kNothing;
    // Whether a step since changed the document (kMaybe: a step whose change the
    // model cannot tell, 部分転送 say; kTyped: an edit typed into a row, which
    // changed the document only if the rows differ from those the change left,
    // or if the edit was stored before it was taken out again, which the rows do
    // not show).
    Since since = Since::kNo;
    Items model;      // the rows before the change
    Items changedTo;  // the rows as the change left them
    // Every row the document holds, in full, by item: those before the change
    // (what 元に戻す must give back, field by field).
    Records records;
    // Taken while an edit was held in the row: the calculation that stores it may
    // write other figures than the held row shows, and only the fields a user
    // types (never calculated) are known for sure.
    bool exact = true;
    // The item (category) a cut name came from: 元に戻す takes it back only while
    // that item is shown, and until then says so and keeps it.
    int cutItem = 0;
    // The cut's row and the name it cut: 元に戻す puts the name back into that row
    // as it stands then.
    int cutRow = 0;
    std::string cutName;
    // The cut's row left with rows that stored nothing new: 元に戻す says the cut
    // cannot come back, and it is over.
    bool cutLost = false;
    // The move whose snapshot the change is (one number per move; 0: none).
    int move = 0;
    // Rows 行複写 moved wait to be pasted with the move.
    bool pasteToCome = false;
    // The change is the move whose rows wait (armed_): taken back, they are in
    // the document again and what stays armed is a copy.
    bool tookOutWaiting = false;
    // The change is a paste of rows a move took out, its own: taken back, they
    // wait to be pasted again, as they were taken out.
    std::optional<std::vector<Row>> rearm;
    std::vector<std::string> rearmRecords;
    int rearmItem = 0, rearmRow = 0, rearmMove = 0;
  } undo_;
  // Rows 行複写 left to paste: a Ctrl+V in a grid of the kind puts them in above
  // its caret's row. While the move is the last change, that paste goes with it;
  // what the document stored as the move began.
  std::optional<std::vector<Row>> armed_;
  uint64_t moveBegun_ = 0;
  // The armed rows are those a move took out, never pasted since: the user's
  // only copy of them. Nothing drops them: a new window or document, a 行複写
  // cancelled or chosen upwards leaves them to paste; another 行複写 confirmed or
  // the close of the document first puts them back where they left (item,
  // row, clamped to what is there), said. Their records as they left.
  bool movedWaiting_ = false;
  int movedItem_ = 0, movedRow_ = 0;
  std::vector<std::string> movedRecords_;
  int moves_ = 0;  // the moves made, numbering them
  int movedMove_ = 0;  // the move whose rows wait (0: one 元に戻す cannot take back)
  // The waiting rows left storing nothing new: the move's snapshot, the rows
  // before it, waits for their paste, which goes on with it while nothing
  // changed since; 元に戻す before that gives it up for the change before.
  struct QuietMove {
    Items model;
    Records records;
    bool exact = true;
  };
  std::optional<QuietMove> quietMove_;
  // The other document's last change is a paste of rows a move took out (`move`,
  // 0 for one whose leaving stored nothing): taken back there, they wait to be
  // pasted again, unless the move was taken back meanwhile.
  // Once the walk's document has closed (`originClosed`), their place is where
  // they were pasted there (`pasteItem`, `pasteRow`).
  struct OtherRearm {
    std::vector<Row> rows;
    std::vector<std::string> records;
    int item = 0, row = 0;
    int move = 0;
    int pasteItem = 0, pasteRow = 0;
    bool originClosed = false;
  };
  std::optional<OtherRearm> otherRearm_;
  // The rows waiting have their place in the other document: they left a
  // document that has closed since.
  bool movedHomeOther_ = false;
  // The walk's second document of its kind (an estimate, a master), in a
  // window of its own: rows of the walk's document are copied into it by 行複写,
  // and its own 行挿入 and 元に戻す are taken there. Its rows by item, and its
  // last change while it holds (an estimate's 行挿入 or 行削除: the rows before it).
  QMdiSubWindow* otherSub_ = nullptr;
  Items otherModel_;
  bool otherUndoable_ = false;
  // Its last change is a paste of rows: 元に戻す in the walk's document, with
  // nothing of its own, then says only that there is nothing to take back.
  bool otherUndoIsPaste_ = false;
  Items otherUndoModel_;
  Records otherUndoRecords_;
  // False once 複合単価丸め ran after them: rows it takes back are calculated
  // under the rounding in force then, and only the fields a user types are sure.
  bool otherUndoExact_ = true;
  // The field clipboard: the name copied or cut last (none yet: empty). The
  // program keeps it while it runs, from one seed's documents to the next's.
  std::string clipboard_;
  // Whether the name was copied or cut after the rows left to paste were copied:
  // Ctrl+V pastes the newest copy, that name.
  bool nameNewer_ = false;
  bool master_ = false;  // the master's walk
  // A change to take back: the rows before it (`exact`: sure in every field).
  void Undoable(Last last, const Items& before, Records records, bool exact) {
    undo_.last = last;
    undo_.since = Since::kNo;
    undo_.model = before;
    undo_.records = std::move(records);
    undo_.exact = exact;
    undo_.cutItem = Doc().CurrentItem();
    undo_.cutRow = Doc().CurrentRow();
    undo_.cutName.clear();
    undo_.cutLost = false;
    undo_.move = 0;
    undo_.pasteToCome = false;
    undo_.tookOutWaiting = false;
    undo_.rearm.reset();
  }
  // The same, the rows before it as the document holds them now.
  void Undoable(Last last, const Items& before) {
    const bool exact = !HeldEditPending();
    Undoable(last, before, DocRecords(), exact);
  }
  // Ctrl+X on the name under the caret (`name`, in `model`): a name cut is the
  // change to take back; a blank one changes nothing and leaves the last change.
  // Whether it cut one.
  bool CutName(std::string& name, const Items& model) {
    const Items before = model;
    const bool exact = !HeldEditPending();
    Records records = DocRecords();
    Key(Qt::Key_X, Qt::ControlModifier);
    clipboard_ = name;
    nameNewer_ = true;
    if (name.empty()) return false;
    Undoable(Last::kCut, before, std::move(records), exact);
    undo_.cutName = name;
    name.clear();
    return true;
  }
  // A step that changed rows but stored nothing new (blank rows at an item's end
  // inserted, moved or pasted) leaves the last change as it was (`kept`): a cut
  // then goes back into its row as the rows stand now, a row snapshot gives back
  // the rows it holds.
  void KeepLastChange(const UndoState& kept, const Items& model) {
    undo_ = kept;
    if (kept.last != Last::kCut) return;
    undo_.cutLost = kept.cutRow > static_cast<int>(model.at(kept.cutItem).size());
    if (undo_.cutLost) return;
    const bool exact = !HeldEditPending();
    undo_.model = model;
    undo_.records = DocRecords();
    undo_.exact = kept.exact && exact;
    std::vector<Row>& rows = undo_.model.at(kept.cutItem);
    std::vector<std::string>& records = undo_.records.at(kept.cutItem);
    rows.at(static_cast<size_t>(kept.cutRow - 1)).name = kept.cutName;
    RowRecord::SetText(records.at(static_cast<size_t>(kept.cutRow - 1)), kName, kept.cutName);
  }
  // Now and then (one time in `odds`) 元に戻す at once, the caret back on a name
  // after it; what it did, for a failure.
  std::string UndoNowAndThen(std::mt19937& rng, Items& model, int odds) {
    if (std::uniform_int_distribution<int>(1, odds)(rng) != 1) return std::string();
    const std::string what = ", " + Undo(model, rng);
    ClickBack(active_, rng, model);
    return what;
  }
  // A click on a number (拾出数量 or 単価; the master's 単価) of a row on screen
  // in either window, the caret then off 品名: the window, and `field` the
  // number; none while the window shows no row of the item.
  QMdiSubWindow* ClickNumber(std::mt19937& rng, int rows, int& field) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    QMdiSubWindow* sub = Wins()[pick(0, 1)];
    const int shown = std::min(Grid(sub)->rowsPerPage, rows - Doc().FirstVisibleRow());
    if (shown < 1) return nullptr;
    field = master_ || pick(0, 1) ? kPrice : kTakeOff;
    const int row = Doc().CurrentRow();
    ClickIn(sub, field, pick(1, shown));
    active_ = sub;
    if (Doc().CurrentRow() != row) Reloaded();
    caret_[sub] = -1;
    return sub;
  }
  // One of the walk's two windows closed (`gone`, by its button or Ctrl+F4), a
  // click back into the one `kept`, and a new window opened beside it; false
  // when it could not (the failure recorded).
  bool WindowClosedAndNew(QMdiSubWindow* gone, QMdiSubWindow* kept, std::mt19937& rng, const Items& model) {
    caret_.erase(gone);
    ClickBack(kept, rng, model);
    if (!Menu(dov::ID_WINDOW_NEW) || !Menu(dov::ID_WINDOW_TILE_HORZ) || Wins().size() != 2) {
      ADD_FAILURE() << "no new window";
      return false;
    }
    NewGrid();
    active_ = Wins()[1];
    caret_[active_] = -1;
    return true;
  }
  // What the walk's document stores (a save would write), as a fingerprint.
  uint64_t Stored() { return Grid(Wins()[0])->GetDocument()->StoredFingerprint().value_or(0); }
  // The walk's document's last change is the snapshot a paste took for itself.
  bool PasteTookASnapshot() {
    const auto* snapshot = dynamic_cast<dov::RowSnapshot*>(Grid(Wins()[0])->GetDocument()->LastUndoableChange());
    return snapshot && snapshot->byPaste;
  }
  // Rows moved and pasted back where they were, the document storing what it
  // did as the move began: the move ended the change before it as its rows left,
  // and with its paste it stored nothing new, so there is nothing to take back.
  void PutBack() { undo_.last = Last::kNothing; }
  // A new grid of the kind: rows a copy left to paste are no longer; rows a
  // move took out still wait, and their paste still goes with the move.
  void NewGrid() {
    if (movedWaiting_) return;
    armed_.reset();
    undo_.pasteToCome = false;
  }
  // The waiting rows back where they left, in the model and in `records` (when
  // given): the item and row as the program clamps them. The change 元に戻す
  // could take back ends with it.
  // Rows whose place is in the other document (`movedHomeOther_`) go back there,
  // and end its last change instead.
  void PutMovedBack(Items& model, Records* records) {
    Items& into = movedHomeOther_ ? otherModel_ : model;
    const int item = std::clamp(movedItem_, 1, static_cast<int>(into.size()));
    std::vector<Row>& rows = into.at(item);
    const int at = std::clamp(movedRow_, 1, static_cast<int>(rows.size()) + 1);
    rows.insert(rows.begin() + (at - 1), armed_->begin(), armed_->end());
    armed_.reset();
    movedWaiting_ = false;
    quietMove_.reset();
    if (movedHomeOther_) {
      movedHomeOther_ = false;
      otherUndoable_ = false;
      otherRearm_.reset();
      return;
    }
    if (records) PutIn(*records, item, at, movedRecords_);
    undo_.last = Last::kNothing;
    undo_.pasteToCome = false;
  }
  // The message that rows a move took out went back where they were.
  static ModalHandler MovedRowsPutBack() { return ClickMessage("OK", QString::fromUtf8("元の位置に戻しました")); }
  // The active grid holds its row other than the document stores it, or an
  // edit whose calculation is still to come.
  bool HeldEditPending() {
    dov::GridView* held = Grid(active_);
    // Digits typed (or a number cleared) are calculated once the edit completes.
    if (held->HasPendingEdit() || held->EditUnderWay()) return true;
    if (!held->HoldsCurrentRow()) return false;
    const std::string stored = Doc().Row(Doc().CurrentRow());
    for (int f = 1; f <= RowRecord::kFields; ++f)
      if (RowRecord::Get(held->rowBuffer, f) != RowRecord::Get(stored, f)) return true;
    return false;
  }

  // The rows of the walk's document as it holds them now, every item, with the
  // edit the active grid holds in its row.
  Records DocRecords() { return RecordsOf(Wins()[0], active_); }
  // The rows of the document window `sub` shows, the edit grid `held` holds with them.
  Records RecordsOf(QMdiSubWindow* sub, QMdiSubWindow* heldIn) {
    return dovqttest::RecordsOf(*Grid(sub), *Grid(heldIn));
  }

  // Where a row of the document differs from the model's: its 品名, the numbers
  // the model knows, and (with `figures`) the figures those give where the
  // model works them out. Empty when it agrees.
  std::string RowDifference(const Row& want, const std::string& row, bool figures) const {
    auto differs = [&](const char* what, int field, const std::string& text) {
      std::string have(RowRecord::Trimmed(row, field));
      have.erase(0, have.find_first_not_of(' ') == std::string::npos ? have.size() : have.find_first_not_of(' '));
      return have == text ? std::string()
                          : std::string(what) + " [" + dov::ToUtf8(have) + "], not [" + dov::ToUtf8(text) + "]";
    };
    std::string d = differs("品名", kName, want.name);
    if (d.empty() && want.takeOff) d = differs("拾出数量", kTakeOff, *want.takeOff);
    if (d.empty() && want.price) d = differs("単価", kPrice, *want.price);
    if (!d.empty() || !figures || !want.worked || !want.takeOff || !want.price) return d;
    auto figure = [&](const char* what, int field, double value) {
      const double have = RowRecord::Number(row, field);
      return have == value ? std::string()
                           : std::string(what) + " " + std::to_string(have) + ", not " + std::to_string(value);
    };
    const double quantity = std::atof(want.takeOff->c_str()), price = std::atof(want.price->c_str());
    if (master_) return figure("複合単価", kComposite, price);
    d = figure("積算数量", kQty, quantity);
    return d.empty() ? figure("金額", kAmount, quantity * price) : d;
  }
  // Where the document's rows differ from the model's, every item.
  std::string ModelDifference(const Records& got, const Items& want, bool figures) const {
    for (const auto& [item, rows] : want) {
      const auto at = got.find(item);
      // A new item's single blank row is no row the document keeps but while shown.
      if (at == got.end() && IsBlankItem(rows)) continue;
      const size_t have = at == got.end() ? 0 : at->second.size();
      if (have != rows.size())
        return "item " + std::to_string(item) + " holds " + std::to_string(have) + " rows, not " +
               std::to_string(rows.size());
      for (size_t r = 0; r < rows.size(); ++r) {
        const std::string d = RowDifference(rows[r], at->second[r], figures);
        if (!d.empty()) return "item " + std::to_string(item) + " row " + std::to_string(r + 1) + ": " + d;
      }
    }
    for (const auto& [item, rows] : got)
      if (!want.count(item)) return "item " + std::to_string(item) + " of no step";
    return std::string();
  }
  // Whether two models differ in what both know: the rows, their names, the
  // numbers known on both sides.
  static bool Differs(const Items& a, const Items& b) {
    if (a.size() != b.size()) return true;
    for (const auto& [item, rows] : a) {
      const auto at = b.find(item);
      if (at == b.end() || at->second.size() != rows.size()) return true;
      for (size_t r = 0; r < rows.size(); ++r) {
        const Row &x = rows[r], &y = at->second[r];
        if (x.name != y.name || (x.takeOff && y.takeOff && *x.takeOff != *y.takeOff) ||
            (x.price && y.price && *x.price != *y.price))
          return true;
      }
    }
    return false;
  }
  // A step changed the document (kYes), or may have (kMaybe).
  void Changed(Since how) { undo_.since = std::max(undo_.since, how); }
  // An edit typed since the last change is judged now, everything typed being
  // stored: the document changed when the rows differ from those the change left.
  void Judged(const Items& model) {
    if (undo_.since == Since::kTyped) undo_.since = Differs(model, undo_.changedTo) ? Since::kYes : Since::kMaybe;
  }

  // The windows of the walk's document (the master window of the estimate walk aside).
  QList<QMdiSubWindow*> Wins() const {
    QList<QMdiSubWindow*> wins = Subs();
    wins.removeAll(masterSub_);
    wins.removeAll(otherSub_);
    return wins;
  }
  dov::GridDocAccess& Doc() { return *Grid(Wins()[0])->GridDoc(); }
  // A click on 品名 of a row window `sub` shows: the screen row clicked, 0 when
  // it shows none.
  int ClickName(QMdiSubWindow* sub, std::mt19937& rng, const Items& model) {
    const int rows = static_cast<int>(model.at(Doc().CurrentItem()).size());
    const int shown = std::min(Grid(sub)->rowsPerPage, rows - Doc().FirstVisibleRow());
    if (shown < 1) return 0;
    const int row = Doc().CurrentRow();
    const int s = std::uniform_int_distribution<int>(1, shown)(rng);
    ClickIn(sub, kName, s);
    active_ = sub;
    if (Doc().CurrentRow() != row) Reloaded();
    caret_[sub] = 0;
    return s;
  }
  // After a command that reloads every grid: each window's caret off 品名, then a
  // click back onto 品名 in the window `sub`, scrolled up by its arrow first while
  // it shows none of the item's rows (those at its end moved out, say): a click
  // on the empty line past them would make a row.
  void ClickBack(QMdiSubWindow* sub, std::mt19937& rng, const Items& model) {
    for (auto& [w, c] : caret_) c = -1;
    for (int up = 0; !ClickName(sub, rng, model); ++up) {
      if (up == kMaxRowsShown) {
        ADD_FAILURE() << "window " << Wins().indexOf(sub) + 1 << " shows no row of the item";
        return;
      }
      ScrollStep(GridWidget(sub), ScrollRoute::kArrow, false);
    }
  }
  // Keys go to the window whose grid has the focus (a click on a scroll bar may
  // have brought another forward). The main window's own focus is asked: a box
  // answered offscreen leaves no window active, and the keys go where the main
  // window, active again, puts them.
  // What its caret stands on is not followed while another window has the keys:
  // no name is typed into until a click puts it there.
  void FollowFocus() {
    for (QMdiSubWindow* sub : Wins())
      if (sub != active_ && window_->focusWidget() == GridWidget(sub)) {
        active_ = sub;
        caret_[sub] = -1;
      }
  }
  // The row under the carets changed: each grid on 品名 stands at its start.
  void Reloaded() {
    for (auto& [w, c] : caret_) c = c >= 0 ? 0 : c;
  }
  static int CharAt(const std::string& s, int at) {
    return at < static_cast<int>(s.size()) && dov::IsLeadByte(static_cast<unsigned char>(s[at])) ? 2 : 1;
  }
  static int CharBefore(const std::string& s, int at) {
    int i = 0, last = 0;
    while (i < at) {
      last = i;
      i += CharAt(s, i);
    }
    return at - last;
  }

  // The walk's document in two windows: the master by マスターファイル呼び出し,
  // or by 開く where another master is in front (its menu has no such item).
  void OpenBoth(const std::string& path, bool master) {
    const auto seen = answers_.Seen().size();
    const auto before = Subs().size();
    if (master && !(ActiveSub() && dynamic_cast<dov::MstDoc*>(ActiveDocument()))) {
      ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
    } else {
      ASSERT_TRUE(Open(path));
    }
    // A window of its own in front: 新しいウィンドウ then opens the walk's second.
    ASSERT_TRUE(Subs().size() == before + 1 && ActiveSub() == Subs().back())
        << "opening " << path << " brought no window of it forward: "
        << answers_.Seen().mid(seen).join(" | ").toStdString();
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
    ASSERT_EQ(Wins().size(), 2) << "opening " << path << ": " << answers_.Seen().mid(seen).join(" | ").toStdString();
    active_ = Wins()[1];
    caret_ = {{Wins()[0], -1}, {Wins()[1], -1}};
    NewGrid();
  }

  // One step of the walk; its description for a failure.
  std::string Step(std::mt19937& rng, Items& model, Items& saved, const std::string& path, bool master) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    dov::GridDocAccess& doc = Doc();
    std::vector<Row>& rows = model[doc.CurrentItem()];
    const int row = doc.CurrentRow();
    int& caret = caret_.at(active_);
    const bool onName = caret >= 0 && row <= static_cast<int>(rows.size());
    std::string* name = onName ? &rows[static_cast<size_t>(row - 1)].name : nullptr;
    int kind = pick(0, 33);
    // The master walk has no transfers, rounding or 数量変換: it scrolls instead.
    if (master && (kind == 19 || kind == 24 || kind == 33)) kind = 11;
    switch (kind) {
      case 0:
      case 1:
      case 2: {  // 品名 of a row on screen, in either window
        QMdiSubWindow* sub = Wins()[pick(0, 1)];
        const int s = ClickName(sub, rng, model);
        if (s == 0) return "no row to click";
        return "click row " + std::to_string(s) + " of window " + std::to_string(sub == Wins()[0] ? 1 : 2);
      }
      case 3:
      case 4: {  // letters typed
        if (!name) return "type (not on a name)";
        const int n = pick(1, 3);
        if (static_cast<int>(name->size()) + n > kMaxName) return "type (name full)";
        std::string typed;
        for (int i = 0; i < n; ++i) typed += static_cast<char>('a' + pick(0, 25));
        Type(QString::fromStdString(typed));
        name->insert(static_cast<size_t>(caret), typed);
        caret += n;
        Changed(Since::kTyped);
        return "type " + typed;
      }
      case 5:
        if (!name) return "Delete (not on a name)";
        Key(Qt::Key_Delete);
        if (caret < static_cast<int>(name->size())) {
          name->erase(static_cast<size_t>(caret), static_cast<size_t>(CharAt(*name, caret)));
          Changed(Since::kTyped);
        }
        return "Delete";
      case 6:
        if (!name) return "Backspace (not on a name)";
        Key(Qt::Key_Backspace);
        if (caret > 0) {
          const int back = CharBefore(*name, caret);
          caret -= back;
          name->erase(static_cast<size_t>(caret), static_cast<size_t>(back));
          Changed(Since::kTyped);
        }
        return "Backspace";
      case 7:
        if (!name) return "Escape (not on a name)";
        Key(Qt::Key_Escape);
        return "Escape on a name";
      case 8:
        if (!name) return "Right (not on a name)";
        if (caret >= static_cast<int>(name->size())) return "Right (at the end)";
        Key(Qt::Key_Right);
        caret += CharAt(*name, caret);
        return "Right";
      case 9:
        if (!name || caret == 0) return "Left (not inside a name)";
        Key(Qt::Key_Left);
        caret -= CharBefore(*name, caret);
        return "Left";
      case 10: {  // 行挿入 or 行削除 on the caret's row
        if (!onName || (master && row == 1)) return "row command (not on a row)";
        const bool insert = pick(0, 1) == 0;
        if (insert && static_cast<int>(rows.size()) >= MaxRows(master)) return "F3 (item full)";
        // 行削除 of an item's only row, blank already, stores nothing new: the last
        // change stays as it was.
        const bool onlyRow = !insert && rows.size() == 1;
        dov::GridView* grid = Grid(active_);
        const std::string onlyBefore = !onlyRow ? std::string() : grid->HoldsCurrentRow() ? grid->rowBuffer : doc.Row(1);
        const UndoState kept = undo_;
        const uint64_t storedBefore = Stored();
        if (RowCommandsUndoable(master)) {
          Undoable(Last::kRows, model);
        } else {
          Changed(Since::kYes);
        }
        if (insert) {
          Key(Qt::Key_F3);
          rows.insert(rows.begin() + (row - 1), Row{});
          // A blank row among blank rows at the item's end stores nothing new but
          // where it becomes a first row that the item then keeps (the document's
          // fingerprint of what a save writes tells which): the last change then
          // stays as it was.
          if (std::all_of(rows.begin() + (row - 1), rows.end(), [](const Row& r) { return r == Row{}; }) &&
              Stored() == storedBefore)
            KeepLastChange(kept, model);
          Reloaded();
        } else {
          Key(Qt::Key_F4);
          if (onlyRow && Doc().Row(1) == onlyBefore) undo_ = kept;
          // So does a blank row taken out from among blank rows at the item's end.
          const bool blankTail =
              std::all_of(rows.begin() + (row - 1), rows.end(), [](const Row& r) { return r == Row{}; });
          if (rows.size() > 1) {
            rows.erase(rows.begin() + (row - 1));
          } else {
            rows[0] = Row{};
          }
          if (!onlyRow && blankTail && Stored() == storedBefore) KeepLastChange(kept, model);
          Reloaded();
          caret = -1;  // the grid goes to the row's first field
        }
        return (insert ? "F3" : "F4") + UndoNowAndThen(rng, model, 3);
      }
      case 11: {  // one to three scrolls in either window: the wheel, an arrow, a page, the thumb
        QMdiSubWindow* sub = Wins()[pick(0, 1)];
        dov::qt::ViewWidget* grid = GridWidget(sub);
        const bool down = pick(0, 1);
        const int route = pick(0, 3), times = pick(1, 3);
        static constexpr const char* kNames[] = {"wheel", "arrow", "page", "thumb"};
        std::string what = std::string(kNames[route]) + (down ? " down " : " up ") + std::to_string(times) +
                           " times in window " + std::to_string(sub == Wins()[0] ? 1 : 2);
        // The window drawn afresh first: each check sees what the scrolling drew.
        DrawAfresh(grid);
        // Each row step reloads the row (the caret to its field's start), even
        // when a later step of the drag comes back to it.
        int shownRow = row;
        auto check = [&](const std::string& after) {
          ExpectFreshGrid(after.c_str(), grid);
          if (Doc().CurrentRow() != shownRow) Reloaded();
          shownRow = Doc().CurrentRow();
        };
        if (route == 3) {
          DragThumb(grid, times, down ? 30 : -30, [&](int move) { check(what + ", move " + std::to_string(move)); });
          check(what + ", released");
        } else {
          static constexpr ScrollRoute kRoutes[] = {ScrollRoute::kWheel, ScrollRoute::kArrow, ScrollRoute::kPage};
          for (int i = 1; i <= times; ++i) {
            ScrollStep(grid, kRoutes[route], down);
            check(what + ", step " + std::to_string(i));
          }
        }
        FollowFocus();
        return what;
      }
      case 12: {  // Up or Down, which scroll at the window's edges
        const bool up = pick(0, 1);
        dov::qt::ViewWidget* grid = GridWidget(active_);
        DrawAfresh(grid);
        Key(up ? Qt::Key_Up : Qt::Key_Down);
        if (Doc().CurrentRow() != row) Reloaded();
        if (caret > 0) caret = 0;
        ExpectFreshGrid(up ? "Up" : "Down", grid);
        return up ? "Up" : "Down";
      }
      case 13:
        // Enter stores the row and goes to 規格: typing no longer changes 品名.
        if (!name) return "Enter (not on a name)";
        Key(Qt::Key_Return);
        caret = -1;
        return "Enter";
      case 14:
        CtrlS();
        saved = model;
        roundedSinceSave_ = false;
        ExpectSaved(path, model);
        return "Ctrl+S";
      case 15: {  // closed, はい or いいえ, and opened again in two windows
        const bool keep = pick(0, 1);
        // Rows a move took out and never pasted go back before the question.
        const bool putBack = movedWaiting_ && !movedHomeOther_;
        if (putBack) answers_.Next(MovedRowsPutBack());
        answers_.Next(ClickMessage(keep ? "はい" : "いいえ"));
        if (!Menu(dov::ID_FILE_CLOSE)) return "close (disabled)";
        if (putBack) PutMovedBack(model, nullptr);
        // Rows it moved into the other document: their place is there now.
        if (otherRearm_) otherRearm_->originClosed = true;
        quietMove_.reset();
        // An estimate not modified closes without the question, and unsaved.
        const bool asked = answers_.Pending() == 0;
        answers_.ClearQueue();
        if (keep) {
          saved = model;
          roundedSinceSave_ = roundedSinceSave_ && !asked;
        }
        model = saved;
        undo_.last = Last::kNothing;  // the document's changes went with it
        OpenBoth(path, master);
        // A new item (category) left with its one blank row is saved only while
        // it is the current one: reopened, the document may end before it.
        while (static_cast<int>(model.size()) > ItemCount() && IsBlankItem(model.rbegin()->second))
          model.erase(std::prev(model.end()));
        // A file left unsaved since 複合単価丸め changed holds the figures of the
        // rounding it was saved under.
        ExpectSaved(path, model, !roundedSinceSave_);
        return std::string(putBack ? "close, the moved rows put back, " : "close, ") + (keep ? "はい, reopen" : "いいえ, reopen");
      }
      case 16: {  // one window closed by its close button, a new one opened
        const int n = pick(0, 1);
        QMdiSubWindow* gone = Wins()[n];
        QMdiSubWindow* kept = Wins()[1 - n];
        // The button of the window in front: another is clicked into first.
        if (gone != active_ && !ClickName(gone, rng, model)) return "close button (no row to click)";
        ClickCloseButton(gone);
        if (Wins().size() != 1) {
          ADD_FAILURE() << "window " << n + 1 << " did not close";
          return "close button";
        }
        if (!WindowClosedAndNew(gone, kept, rng, model)) return "new window";
        return "close window " + std::to_string(n + 1) + " by its button, a new window";
      }
      case 17:
        return ItemCommand(rng, model, master);
      case 18: {  // 元に戻す alone
        const std::string what = Undo(model, rng);
        ClickBack(active_, rng, model);
        return what;
      }
      case 19: {  // the master's 転送 or 部分転送 of one of its rows
        if (!masterSub_) return "transfer (the master walk)";
        const bool partial = pick(0, 1);
        const int k = pick(1, std::min(static_cast<int>(masterNames_.size()), Grid(masterSub_)->rowsPerPage));
        QMdiSubWindow* back = Wins()[pick(0, 1)];
        ClickIn(masterSub_, kName, k);
        // The grid of the estimate window activated last takes the row (one row
        // lower while it chains transfers).
        auto* target = dov::CDovView::SendTarget();
        if (target && target != Grid(Wins()[0]) && (Wins().size() < 2 || target != Grid(Wins()[1])))
          ADD_FAILURE() << "the send goes to a grid of no window of the estimate";
        std::string what = partial ? "部分転送" : "転送";
        const int at = doc.CurrentRow() + (!partial && target && target->TransferChainsOn() ? 1 : 0);
        const int count = static_cast<int>(rows.size());
        if (!target || (partial ? at > count : at > count + 1 || count >= MaxRows(master))) {
          what += " (not on a row)";
        } else {
          // The detail of 部分転送 confirmed; on a heading or a 小計 its refusal.
          answers_.Standing([partial](QWidget* modal) {
            auto* dlg = qobject_cast<dov::qt::TemplateDialog*>(modal);
            if (dlg) Click(*dlg, dov::IDOK);
            if (partial && Describe(modal).contains(QString::fromUtf8("部分転送できません")))
              return ModalAnswerer::Decline(modal);
            return dlg != nullptr || CalculationAsks(modal);
          });
          // By the menu or the toolbar button; 転送 also by Tab or a double click.
          const int id = partial ? dov::ID_MASTER_PART_TRANSFER : dov::ID_MASTER_TRANSFER;
          const int route = pick(0, partial ? 1 : 3);
          static const char* kRoutes[] = {"", " (button)", " (Tab)", " (double click)"};
          bool sent = true;
          if (route == 0) {
            sent = Menu(id);
          } else if (route == 1) {
            sent = ToolButton(id);
          } else if (route == 2) {
            Key(Qt::Key_Tab);
          } else {
            ActivateMainWindow();
            DoubleClick(GridWidget(masterSub_), FieldPointOf(*Grid(masterSub_), kName, k));
            Settle();
          }
          answers_.Standing(CalculationAsks);
          what += kRoutes[route];
          if (!sent) ADD_FAILURE() << what << " disabled";
          if (!partial) {
            // The master's row as it holds it, with labour: figures of its own.
            Row sentRow{masterNames_[static_cast<size_t>(k - 1)]};
            sentRow.price = masterPrices_[static_cast<size_t>(k - 1)];
            sentRow.worked = false;
            rows.insert(rows.begin() + (at - 1), sentRow);
            if (sent) Changed(Since::kYes);
          } else if (sent && rows[static_cast<size_t>(at - 1)].kind == Row::Kind::kOwn) {
            // Merged into the row (a heading's or a 小計's refused): what it holds
            // now the model does not work out, nor whether that is new.
            Row& merged = rows[static_cast<size_t>(at - 1)];
            merged.takeOff.reset();
            merged.price.reset();
            merged.worked = false;
            Changed(Since::kMaybe);
          }
          what += " of master row " + std::to_string(k) + " at row " + std::to_string(at);
          if (sent) what += CommandAfterTransfer(rng, model, saved, path);
        }
        ClickBack(back, rng, model);
        return what;
      }
      case 20: {  // digits typed into a number of a row on screen, left by a click, a caret key, Tab or Enter
        int field = 0;
        if (!ClickNumber(rng, static_cast<int>(rows.size()), field)) return "number (no row on screen)";
        const int at = Doc().CurrentRow();
        std::string digits;
        for (int i = pick(1, 4); i > 0; --i) digits += static_cast<char>('0' + pick(0, 9));
        Type(QString::fromStdString(digits));
        Typed(rows[static_cast<size_t>(at - 1)], field, digits);
        std::string what = "digits " + digits + " into " + std::to_string(field) + " of row " + std::to_string(at);
        const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Return};
        const int leave = pick(0, 6);
        if (leave < 5) {
          Key(keys[leave]);
          what += leave == 4 ? ", Enter" : ", a caret key";
          if (Doc().CurrentRow() != at) Reloaded();
        } else {
          if (leave == 6) Key(Qt::Key_Tab);
          if (!ClickName(Wins()[pick(0, 1)], rng, model)) ClickBack(active_, rng, model);
          what += leave == 6 ? ", Tab, a click" : ", a click";
        }
        // Left, the number is stored: the step changed the document when the
        // rows now differ from those the last change left.
        if (Differs(model, undo_.changedTo)) Changed(Since::kYes);
        return what;
      }
      case 21: {  // Delete or Escape on a number of a row on screen, held until a later step
        int field = 0;
        if (!ClickNumber(rng, static_cast<int>(rows.size()), field)) return "clear a number (no row on screen)";
        const bool del = pick(0, 1);
        Key(del ? Qt::Key_Delete : Qt::Key_Escape);
        Typed(rows[static_cast<size_t>(Doc().CurrentRow() - 1)], field, "");
        return std::string(del ? "Delete" : "Escape") + " on " + std::to_string(field);
      }
      case 22: {  // F12: a factor worked out from the panel table into the caret's row
        if (master) return "F12 (the master walk)";
        if (row > static_cast<int>(rows.size())) return "F12 (not on a row)";
        answers_.Next(WorkOutFactor({{pick(0, 1), pick(0, 1) ? "2" : "3"}}));
        Key(Qt::Key_F12);
        answers_.ClearQueue();
        Changed(Since::kMaybe);  // the row may hold that factor already
        rows[static_cast<size_t>(row - 1)].worked = false;  // its labour counts now
        if (caret > 0) caret = 0;
        return "F12";
      }
      case 23: {  // the backup timer between two digits typed into a number
        if (master) return "backup (the master walk)";
        int field = 0;
        QMdiSubWindow* sub = ClickNumber(rng, static_cast<int>(rows.size()), field);
        if (!sub) return "backup (no row on screen)";
        const int at = Doc().CurrentRow();
        const std::string digits{static_cast<char>('1' + pick(0, 8)), static_cast<char>('0' + pick(0, 9))};
        Type(QString(QChar(digits[0])));
        // The backup holds the row with the first digit, calculated on a copy.
        Items atBackup = model;
        Typed(atBackup[Doc().CurrentItem()][static_cast<size_t>(at - 1)], field, digits.substr(0, 1));
        FireBackupTimer(GridWidget(sub));
        Type(QString(QChar(digits[1])));
        Typed(rows[static_cast<size_t>(at - 1)], field, digits);
        EXPECT_EQ(Grid(sub)->digitCount, 2) << "the backup between two digits";
        EXPECT_EQ(RowRecord::Number(Grid(sub)->rowBuffer, field), std::atof(digits.c_str()))
            << "typed " << digits << " around the backup";
        const std::string backup = path.substr(0, path.size() - 4) + "BkUp.DOV";
        ExpectSaved(backup, atBackup);
        return "backup between " + digits;
      }
      case 24:
        return master ? "複合単価丸め (the master walk)" : ChangeRounding(Wins()[pick(0, 1)], rng, model);
      case 25: {  // a function key or Home held with modifiers the program names nothing for: nothing happens
        static constexpr Qt::KeyboardModifiers kHeld[] = {
            Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::ControlModifier | Qt::ShiftModifier,
            Qt::ControlModifier | Qt::AltModifier, Qt::ShiftModifier | Qt::AltModifier, Qt::MetaModifier,
            Qt::MetaModifier | Qt::ControlModifier};
        const int k = pick(0, 12);
        const Qt::Key key = k == 12 ? Qt::Key_Home : static_cast<Qt::Key>(Qt::Key_F1 + k);
        Qt::KeyboardModifiers mods = kHeld[pick(0, 7)];
        // Shift+F6, Ctrl+F6, Ctrl+Shift+F6 and Ctrl+F4 have steps of their own.
        if ((key == Qt::Key_F6 && !(mods & (Qt::AltModifier | Qt::MetaModifier))) ||
            (key == Qt::Key_F4 && mods == Qt::ControlModifier))
          mods = Qt::AltModifier;
        const LetGo order = pick(0, 1) ? LetGo::kModifiersFirst : LetGo::kKeyFirst;
        const std::string what = KeyName(key, mods) + ", " + dovqttest::Describe(order);
        const QMdiSubWindow* front = ActiveSub();
        const bool modified = Grid(active_)->GetDocument()->IsModified();
        const auto seen = answers_.Seen().size();
        KeyAsDelivered(key, mods, order);
        EXPECT_EQ(AskedSince(seen), QStringList()) << what;
        EXPECT_EQ(ActiveSub(), front) << what << " brought another window forward";
        EXPECT_EQ(Grid(active_)->GetDocument()->IsModified(), modified) << what;
        return what;
      }
      case 26: {  // Ctrl+F4: the window with the keys closes, the document's other stays; a new one opened
        ActivateMainWindow();
        QMdiSubWindow* gone = nullptr;
        for (QMdiSubWindow* sub : Wins())
          if (window_->focusWidget() == GridWidget(sub)) gone = sub;
        if (!gone) return "Ctrl+F4 (no grid of the walk's windows has the keys)";
        const auto seen = answers_.Seen().size();
        KeyAsDelivered(Qt::Key_F4, Qt::ControlModifier);
        EXPECT_EQ(AskedSince(seen), QStringList()) << "Ctrl+F4 on one of two windows";
        if (Wins().size() != 1 || Wins().contains(gone)) {
          ADD_FAILURE() << "Ctrl+F4 did not close the window";
          return "Ctrl+F4";
        }
        if (!WindowClosedAndNew(gone, Wins()[0], rng, model)) return "Ctrl+F4, new window";
        return "Ctrl+F4 on window " + std::string(gone == active_ ? "in front" : "behind") + ", a new window";
      }
      case 27: {  // Ctrl+F6 or Ctrl+Shift+F6: the next or previous window in the window menu's order
        ActivateMainWindow();
        const QList<QMdiSubWindow*> all = Subs();
        QMdiSubWindow* from = ActiveSub();
        if (!from || window_->focusWidget() != GridWidget(from)) return "Ctrl+F6 (no grid has the keys)";
        const bool back = pick(0, 1);
        const Qt::KeyboardModifiers mods = back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
        const LetGo order = pick(0, 1) ? LetGo::kModifiersFirst : LetGo::kKeyFirst;
        std::string what = KeyName(Qt::Key_F6, mods) + " (" + dovqttest::Describe(order) + ")";
        const bool modified = Grid(active_)->GetDocument()->IsModified();
        const auto seen = answers_.Seen().size();
        qsizetype at = all.indexOf(from);
        QMdiSubWindow* to = nullptr;
        // Past the master's window (the estimate walk's) to one of the walk's own.
        // Each window comes forward with the keys in the pane that had them when it
        // was left: its tree after a step there, else its grid.
        QWidget* tree = nullptr;
        do {
          KeyAsDelivered(Qt::Key_F6, mods, order);
          at = (at + (back ? all.size() - 1 : 1)) % all.size();
          to = all[at];
          tree = qobject_cast<QSplitter*>(to->widget())->widget(0);
          QWidget* keys = window_->focusWidget();
          if (ActiveSub() != to || (keys != GridWidget(to) && keys != tree)) {
            ADD_FAILURE() << what << " did not bring window " << at + 1 << " forward with the keys";
            return what;
          }
          what += to == masterSub_  ? " (the master)"
                  : to == otherSub_ ? " (" + OtherKind() + ")"
                                    : " (window " + std::to_string(Wins().indexOf(to) + 1) + ")";
        } while (to == masterSub_ || to == otherSub_);
        if (window_->focusWidget() == tree) {
          // The walk goes on from the grid: F6 in the tree moves to it.
          what += ", F6 from its tree";
          KeyAsDelivered(Qt::Key_F6);
          EXPECT_EQ(window_->focusWidget(), GridWidget(to)) << what << ": the grid has no keys";
        }
        EXPECT_EQ(AskedSince(seen), QStringList()) << what;
        EXPECT_EQ(Grid(active_)->GetDocument()->IsModified(), modified) << what;
        active_ = to;
        caret_[to] = -1;
        return what;
      }
      case 29: {  // Ctrl+X, Ctrl+C or Ctrl+V on a name
        if (!name) return "Ctrl+X/C/V (not on a name)";
        const int how = pick(0, 2);
        const auto seen = answers_.Seen().size();
        if (how == 0) {
          const bool cut = CutName(*name, model);
          caret = -1;  // not typed into again before a click
          if (pick(0, 2) > 0) return "Ctrl+X";
          std::string what = "Ctrl+X";
          // Now and then another item shown first: 元に戻す there says to show the
          // cut's item, and the cut waits until it is shown again.
          const int item = Doc().CurrentItem();
          if (cut && pick(0, 1) == 0 && ItemCount() > 1) {
            what += OtherItem(rng, model, false);
            what += ", " + Undo(model, rng, UndoRoute::kTree);
            QMdiSubWindow* sub = Wins()[pick(0, 1)];
            ChooseInTree(sub, QString::asprintf("%04d", item));
            active_ = sub;
            what += std::string(master ? ", 分類 " : ", item ") + std::to_string(item) + " again";
          }
          what += ", " + Undo(model, rng);
          ClickBack(active_, rng, model);
          return what;
        }
        if (how == 1) {
          Key(Qt::Key_C, Qt::ControlModifier);
          clipboard_ = *name;
          nameNewer_ = true;
          return "Ctrl+C";
        }
        if (armed_ && !nameNewer_) return "Ctrl+V, " + PasteArmedRows(model, row);
        Key(Qt::Key_V, Qt::ControlModifier);
        const bool refused = AskedSince(seen).filter(QString::fromUtf8("貼り付けるデータがありません")).size() == 1;
        EXPECT_EQ(refused, clipboard_.empty()) << "Ctrl+V: " << AskedSince(seen).join(" | ").toStdString();
        if (!clipboard_.empty()) {
          if (*name != clipboard_) Changed(Since::kYes);
          *name = clipboard_;
        }
        caret = -1;
        return "Ctrl+V";
      }
      case 30:
        return RowCopy(rng, model, master);
      case 31:
        return OtherRowCommand(rng, model, master);
      case 28: {  // F6 alone in the grid: 項目削除's question, キャンセル; or Shift+F6 to the tree and F6 back;
                  // either F6 maybe held until it repeats
        ActivateMainWindow();
        QMdiSubWindow* from = ActiveSub();
        if (!Wins().contains(from) || window_->focusWidget() != GridWidget(from)) return "F6 (no grid of the walk's windows has the keys)";
        QWidget* tree = qobject_cast<QSplitter*>(from->widget())->widget(0);
        const bool modified = Grid(from)->GetDocument()->IsModified();
        const auto seen = answers_.Seen().size();
        const int repeats = pick(0, 1) ? pick(1, 6) : 0;
        // F6 pressed once, or held down until the window system has repeated it.
        auto f6 = [&] {
          if (repeats == 0) return KeyAsDelivered(Qt::Key_F6);
          ActivateMainWindow();
          dovqttest::HoldKey(QApplication::focusWidget(), Qt::Key_F6, repeats, [this] { Settle(); });
          Settle();
        };
        std::string what = repeats ? "held (" + std::to_string(repeats) + " repeats) " : "";
        if (pick(0, 1)) {
          what = "F6 " + what + "キャンセル";
          answers_.Next(ClickMessage("キャンセル", master ? "分類の削除を行います" : "項目の削除を行います"));
          f6();
          EXPECT_EQ(answers_.Pending(), 0u) << what << ": no question";
          EXPECT_EQ(AskedSince(seen).size(), 1) << what << ": " << AskedSince(seen).join(" | ").toStdString();
          answers_.ClearQueue();
          ActivateMainWindow();
        } else {
          const LetGo order = pick(0, 1) ? LetGo::kModifiersFirst : LetGo::kKeyFirst;
          what = "Shift+F6, F6 " + what + "(" + std::string(dovqttest::Describe(order)) + ")";
          KeyAsDelivered(Qt::Key_F6, Qt::ShiftModifier, order);
          EXPECT_EQ(window_->focusWidget(), tree) << what << ": Shift+F6 took no tree";
          f6();
          EXPECT_EQ(AskedSince(seen), QStringList()) << what;
        }
        EXPECT_EQ(ActiveSub(), from) << what;
        EXPECT_EQ(window_->focusWidget(), GridWidget(from)) << what << ": the grid has no keys";
        EXPECT_EQ(Grid(from)->GetDocument()->IsModified(), modified) << what;
        active_ = from;
        caret_[from] = -1;
        return what;
      }
      case 32:
        return OtherItem(rng, model);
      case 33:
        return QuantityConversion(rng, model);
    }
    return "?";
  }

  // The windows answered since the first `from`, but for the calculation's own.
  QStringList AskedSince(qsizetype from) const {
    QStringList asked = answers_.Seen().mid(from);
    asked.removeIf([](const QString& what) { return dovqttest::CalculationSays(what.toStdString()); });
    return asked;
  }
  static std::string KeyName(Qt::Key key, Qt::KeyboardModifiers mods) {
    std::string s;
    if (mods & Qt::ControlModifier) s += "Ctrl+";
    if (mods & Qt::ShiftModifier) s += "Shift+";
    if (mods & Qt::AltModifier) s += "Alt+";
    return s + (key == Qt::Key_Home ? std::string("Home") : "F" + std::to_string(key - Qt::Key_F1 + 1));
  }

  // What the calculation asks at no fixed place among the steps' own windows (a
  // number stored with its item's calculation, wherever the step that stores it
  // comes): a row's missing labour price, then its detail, both declined; a
  // heading whose symbol a row copied here shares, answered.
  static bool CalculationAsks(QWidget* modal) {
    return dovqttest::CalculationSays(Describe(modal).toStdString()) && ModalAnswerer::Decline(modal);
  }

  // 複合単価丸め from window sub: one of its three boxes ticked, OK. The estimate
  // takes it at once (every save after it is checked settled under it), and so
  // does the settings file every estimate opened later reads.
  int rounding_ = 0;  // what the walk last set; 0 before it set any
  bool roundedSinceSave_ = false;  // set since the estimate's file was last written
  std::string ChangeRounding(QMdiSubWindow* sub, std::mt19937& rng, const Items& model) {
    static constexpr int kBoxes[] = {dov::option_ids::kCompensation, dov::option_ids::kPublicCut,
                                     dov::option_ids::kPublicRound};
    const int choice = std::uniform_int_distribution<int>(0, 2)(rng);
    ClickBack(sub, rng, model);
    const Records other = otherSub_ ? RecordsOf(otherSub_, otherSub_) : Records();
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { Click(d, kBoxes[choice]); }));
    const bool ran = Menu(32804);
    answers_.ClearQueue();
    // The other estimate open takes the rounding too: where its figures change,
    // its last change ends.
    if (otherSub_ && !dovqttest::FirstDifference(RecordsOf(otherSub_, otherSub_), other).empty()) otherUndoable_ = false;
    // Elsewhere a last change holds, but rows it gives back (a row deleted, say)
    // are calculated under the new rounding.
    otherUndoExact_ = undo_.exact = false;
    if (!ran) {
      ADD_FAILURE() << "複合単価丸め disabled";
      return "複合単価丸め";
    }
    rounding_ = choice + 1;
    roundedSinceSave_ = true;
    Changed(Since::kMaybe);  // the figures change where the rounding changed
    ClickBack(sub, rng, model);
    auto* doc = dynamic_cast<dov::CDovDoc*>(Grid(sub)->GetDocument());
    EXPECT_TRUE(doc && doc->CompositeRounding == rounding_) << "the estimate keeps its rounding";
    EXPECT_EQ(dovqttest::ReadFile(dov::ToUtf8(doc ? doc->settingsPath : std::string())).substr(122, 1),
              std::to_string(rounding_));
    return "複合単価丸め " + std::to_string(rounding_) + " in window " + std::to_string(sub == Wins()[0] ? 1 : 2);
  }

  // After a transfer the estimate window that took the focus is the active one:
  // the next command (F3, the 行挿入 button, Ctrl+S, the 上書き保存 button, or
  // none) changes the estimate, never the master, whose file keeps its bytes.
  std::string CommandAfterTransfer(std::mt19937& rng, Items& model, Items& saved, const std::string& path) {
    const int kind = std::uniform_int_distribution<int>(0, 4)(rng);
    EXPECT_TRUE(ActiveSub() != masterSub_ && window_->MenuId() == dov::IDR_DOVSPLIT) << "the master stays active";
    dov::GridDocAccess& doc = Doc();
    std::vector<Row>& rows = model[doc.CurrentItem()];
    const int row = doc.CurrentRow();
    std::string what;
    if (kind <= 1) {
      if (static_cast<int>(rows.size()) >= MaxRows(false) || row > static_cast<int>(rows.size())) return ", no 行挿入 (item full)";
      Undoable(Last::kRows, model);
      if (kind == 0) {
        Key(Qt::Key_F3);
      } else if (!ToolButton(32786)) {
        ADD_FAILURE() << "行挿入 disabled";
      }
      rows.insert(rows.begin() + (row - 1), Row{});
      Reloaded();
      what = kind == 0 ? ", F3" : ", 行挿入 button";
    } else if (kind <= 3) {
      if (kind == 2) {
        CtrlS();
      } else if (!ToolButton(dov::ID_FILE_SAVE)) {
        ADD_FAILURE() << "上書き保存 disabled";
      }
      saved = model;
      roundedSinceSave_ = false;
      ExpectSaved(path, model);
      what = kind == 2 ? ", Ctrl+S" : ", 上書き保存 button";
    }
    EXPECT_FALSE(Grid(masterSub_)->GetDocument()->IsModified()) << "the master is modified after the transfer" << what;
    EXPECT_TRUE(Saved(Path("ﾏｽﾀｰ.mst")) == LabourMasterFileBytes(30)) << "the master's file changed after the transfer" << what;
    return what;
  }

  // Rows on screen in window `sub` of its document: a click on 品名 of one,
  // chosen at random; the row it lands on (0: none shown).
  int ClickShownRow(QMdiSubWindow* sub, int rows, std::mt19937& rng, int atLeast = 1) {
    dov::GridDocAccess& access = *Grid(sub)->GridDoc();
    const int shown = std::min(Grid(sub)->rowsPerPage, rows - access.FirstVisibleRow());
    if (shown < atLeast) return 0;
    // The row clicked, wherever a command the click completes leaves the cursor.
    const int screen = std::uniform_int_distribution<int>(atLeast, shown)(rng);
    const int row = access.FirstVisibleRow() + screen;
    ClickIn(sub, kName, screen);
    return row;
  }
  // As ClickShownRow, in a window scrolled up by its arrow first while it shows
  // none of the rows (a move took out those it showed, say).
  int ClickShownRowScrolledBack(QMdiSubWindow* sub, int rows, std::mt19937& rng) {
    for (int up = 0; rows > 0 && up < kMaxRowsShown; ++up) {
      if (const int row = ClickShownRow(sub, rows, rng)) return row;
      ScrollStep(GridWidget(sub), ScrollRoute::kArrow, false);
    }
    return 0;
  }
  // The second document's kind, for a failure.
  std::string OtherKind() const {
    return dynamic_cast<dov::MstDoc*>(Grid(otherSub_)->GetDocument()) ? "the other master" : "the other estimate";
  }
  // Every item of the other document against its model.
  void ExpectOther(const std::string& what) {
    EXPECT_EQ(ModelDifference(RecordsOf(otherSub_, otherSub_), otherModel_, true), "") << what << ": " << OtherKind();
  }
  // The items (categories) the walk's document has.
  int ItemCount() {
    dov::CDocument* document = Grid(Wins()[0])->GetDocument();
    if (auto* est = dynamic_cast<dov::CDovDoc*>(document)) return est->itemCount;
    auto* mst = dynamic_cast<dov::MstDoc*>(document);
    return mst ? mst->MaxCategory : 0;
  }
  // Rows from..to (from 1) of item `item` taken out of `records`, or `rows` put in
  // above its row `at`: the item's rows numbered where they stand.
  static void TakeOut(Records& records, int item, int from, int to) {
    std::vector<std::string>& rows = records[item];
    rows.erase(rows.begin() + (from - 1), rows.begin() + to);
    Renumber(rows, item);
  }
  static void PutIn(Records& records, int item, int at, const std::vector<std::string>& rows) {
    std::vector<std::string>& into = records[item];
    into.insert(into.begin() + (at - 1), rows.begin(), rows.end());
    Renumber(into, item);
  }
  static void Renumber(std::vector<std::string>& rows, int item) {
    for (size_t r = 0; r < rows.size(); ++r) {
      RowRecord::SetItemNo(rows[r], item);
      RowRecord::SetRowNo(rows[r], static_cast<int>(r) + 1);
    }
  }
  // What typing `text` into number `field` of a row (or clearing it: "") makes
  // of the model: a heading's 単価 is the sum it carries, whatever is typed; a
  // number the model does not know may have read so already.
  void Typed(Row& row, int field, const std::string& text) {
    if (field == kPrice && row.kind == Row::Kind::kHeading) return;
    std::optional<std::string>& value = field == kPrice ? row.price : row.takeOff;
    if (value == text) return;
    Changed(value ? Since::kTyped : Since::kMaybe);
    value = text;
  }

  // Rows copied or moved by 行複写 in a window of the walk's document (by the
  // menu, F2 or the toolbar button; the first row's name cut now and then
  // before). Moved (行を移動する), they leave at once: a change 元に戻す takes back.
  // They are pasted (by Ctrl+V, the menu or the button) above a row of the other
  // document, which takes them as the copied rows hold them and ends its own
  // last change while the walk's keeps its own; or above a row of the walk's
  // document, now and then in another item, one change with the copy or the
  // move; or, moved, not yet: a later Ctrl+V pastes them. Between the copy and
  // its paste now and then 単価ｺﾋﾟｰ, cancelled, which changes nothing and leaves
  // the copy to be pasted. 元に戻す now and then at once.
  std::string RowCopy(std::mt19937& rng, Items& model, bool master) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    dov::GridDocAccess& otherDoc = *Grid(otherSub_)->GridDoc();
    std::vector<Row>& otherRows = otherModel_.at(otherDoc.CurrentItem());
    if (static_cast<int>(otherRows.size()) > OtherMaxRows(master)) return "行複写 (" + OtherKind() + " full)";
    QMdiSubWindow* sub = Wins()[pick(0, 1)];
    const int rows = static_cast<int>(model.at(Doc().CurrentItem()).size());
    // Now and then, rows a move took out waiting, a 行複写 that never takes any,
    // or a CSV import that takes the row clipboard.
    if (movedWaiting_ && pick(0, 2) == 0) {
      const std::string what = pick(0, 1) ? PriceCopyCancelled(sub, rng, model, 32794).substr(2) : CsvImported(rng, model, master);
      ClickBack(sub, rng, model);
      return what;
    }
    const auto seen = answers_.Seen().size();
    answers_.Next(ClickMessage("OK", "行単位で"));
    const int start = ClickShownRow(sub, rows, rng);
    if (start == 0) {
      answers_.ClearQueue();
      return "行複写 (no row on screen)";
    }
    active_ = sub;
    // Moved, the item keeps its first row at least. Where the rows go: the
    // other document, the walk's, or (moved) nowhere yet.
    const bool move = start > 1 && pick(0, 2) == 0;
    enum { kOther, kHere, kLater } target = static_cast<decltype(kOther)>(pick(0, move ? 2 : 1));
    std::string what;
    // Now and then the first row's name cut first: a last change the copy keeps.
    if (pick(0, 1) == 0) {
      CutName(model.at(Doc().CurrentItem())[static_cast<size_t>(start - 1)].name, model);
      what = "Ctrl+X, ";
    }
    const Items modelBefore = model;
    const Records before = DocRecords();  // what the click stored with it
    const bool exact = !HeldEditPending();
    const UndoState kept = undo_;  // the last change before the 行複写
    for (auto& [w, c] : caret_) c = -1;
    const int screen = start - Doc().FirstVisibleRow();
    const int route = pick(0, 2);
    static constexpr const char* kCopyRoutes[] = {"", " (F2)", " (button)"};
    what += std::string("行複写") + kCopyRoutes[route] + (move ? ", 行を移動する," : "") + " from row " +
            std::to_string(start) + " of window " + std::to_string(Wins().indexOf(sub) + 1);
    bool ran = true;
    if (route == 0) {
      ran = Menu(32794);
    } else if (route == 1) {
      Key(Qt::Key_F2);
    } else {
      ran = ToolButton(32794);
    }
    if (!ran) {
      answers_.ClearQueue();
      ADD_FAILURE() << what << ": disabled";
      return what;
    }
    ClickIn(sub, kName, screen);
    answers_.Next(InDialog([move](dov::qt::TemplateDialog& d) {
      if (move) Click(d, dov::small_dialog_ids::IDC_MOVE_ROWS);
    }));
    answers_.Next(ClickMessage("OK", "張り付け"));
    // Rows an earlier move took out and never pasted go back where they were
    // once the command is over, said: a change of their own, which ends this one.
    const bool putBack = movedWaiting_;
    // Put back into this document, they end its last change.
    const bool putBackHere = putBack && !movedHomeOther_;
    if (putBack) answers_.Next(MovedRowsPutBack());
    // What the document stores as the click that moves the rows begins (the
    // command stored an edit held before it).
    const uint64_t begun = Stored();
    const int end = ClickShownRow(sub, rows, rng, std::min(screen, Grid(sub)->rowsPerPage));
    if (answers_.Pending() != 0 || end < start) {
      ADD_FAILURE() << what << ": rows " << start << ".." << end << " not chosen ("
                    << AskedSince(seen).join(" | ").toStdString() << ")";
      answers_.ClearQueue();
      return what;
    }
    what += " to " + std::to_string(end);
    const int item = Doc().CurrentItem();
    std::vector<Row>& from = model.at(item);
    const std::vector<Row> copied(from.begin() + (start - 1), from.begin() + end);
    const std::vector<std::string> source(before.at(item).begin() + (start - 1), before.at(item).begin() + end);
    Records left = before;
    // Rows that leave and store nothing new (blank rows at the end of a master's
    // category, which it does not store) leave the last change as it was; their
    // paste into this document, storing something, goes on with the move.
    const bool quietMove = move && !putBackHere && Stored() == begun;
    if (move) {
      from.erase(from.begin() + (start - 1), from.begin() + end);
      TakeOut(left, item, start, end);
      if (quietMove) {
        KeepLastChange(kept, model);
      } else {
        Undoable(Last::kRows, modelBefore, before, exact);
        undo_.move = ++moves_;
      }
    }
    if (putBack) {
      what += ", the rows moved before put back";
      PutMovedBack(model, &left);
    } else {
      armed_.reset();  // what an earlier copy left to paste
    }
    // The rows are the newest copy, whether pasted now or later (rows made to
    // wait again later are pasted before a name copied earlier).
    nameNewer_ = false;
    if (move || putBack) {
      EXPECT_EQ(dovqttest::FirstDifference(DocRecords(), left, false), "") << what << ": the rows moved";
    }
    if (target != kLater && pick(0, 3) == 0) what += PriceCopyCancelled(sub, rng, model);
    // The paste: above a row of the other document, or of the walk's (shown in
    // either window, now and then in another item) while its item has room.
    QMdiSubWindow* into = otherSub_;
    if (target == kHere) {
      if (pick(0, 2) == 0) what += OtherItem(rng, model, false);
      into = Wins()[pick(0, 1)];
      if (static_cast<int>(model.at(Doc().CurrentItem()).size() + copied.size()) > OtherMaxRows(master)) {
        into = otherSub_;
        target = kOther;
      }
    }
    if (target == kLater) {
      armed_ = copied;
      moveBegun_ = begun;
      movedWaiting_ = true;
      movedItem_ = item;
      movedRow_ = start;
      movedRecords_ = source;
      movedMove_ = quietMove ? 0 : undo_.move;
      if (quietMove) {
        quietMove_ = QuietMove{modelBefore, before, exact};
      } else {
        undo_.pasteToCome = undo_.tookOutWaiting = undo_.last == Last::kRows;
      }
      what += ", not pasted";
    } else {
      std::vector<Row>& intoRows = target == kOther ? otherRows : model.at(Doc().CurrentItem());
      const int at = ClickShownRowScrolledBack(into, static_cast<int>(intoRows.size()), rng);
      if (at == 0) {
        ADD_FAILURE() << what << ": no row on screen to paste at";
        return what;
      }
      const int intoItem = Grid(into)->GridDoc()->CurrentItem();
      // The rows there with the copied ones in, as the copied rows hold them.
      Records want = target == kOther ? RecordsOf(otherSub_, otherSub_) : DocRecords();
      const Records intoBefore = want;
      const Items modelBeforePaste = model, otherBeforePaste = otherModel_;
      PutIn(want, intoItem, at, source);
      const Records walkBefore = DocRecords();
      const uint64_t storedBeforePaste = Stored();
      const int paste = pick(0, 2);
      static constexpr const char* kPasteRoutes[] = {"Ctrl+V", "貼り付け", "貼り付け button"};
      const auto pasteSeen = answers_.Seen().size();
      if (paste == 0) {
        Key(Qt::Key_V, Qt::ControlModifier);
      } else if (!(paste == 1 ? Menu(dov::ID_EDIT_PASTE) : ToolButton(dov::ID_EDIT_PASTE))) {
        ADD_FAILURE() << what << ": " << kPasteRoutes[paste] << " disabled";
      }
      EXPECT_EQ(AskedSince(pasteSeen), QStringList()) << what;
      intoRows.insert(intoRows.begin() + (at - 1), copied.begin(), copied.end());
      what += ", " + std::string(kPasteRoutes[paste]) + " at row " + std::to_string(at) + " of " +
              (target == kOther ? OtherKind() : "item " + std::to_string(intoItem));
      if (target == kOther) {
        // A change of its own there, which 元に戻す there takes back; moved rows
        // then wait to be pasted again, unless their move was taken back.
        otherRearm_.reset();
        if (move) otherRearm_ = OtherRearm{copied, source, item, start, quietMove ? 0 : undo_.move, intoItem, at};
        otherUndoable_ = otherUndoIsPaste_ = true;
        otherUndoModel_ = otherBeforePaste;
        otherUndoRecords_ = intoBefore;
        otherUndoExact_ = true;
        ExpectOther(what);
        EXPECT_EQ(dovqttest::FirstDifference(RecordsOf(otherSub_, otherSub_), want, false), "") << what << ": the rows pasted";
        EXPECT_EQ(dovqttest::FirstDifference(DocRecords(), walkBefore, exact), "") << what << ": the walk's document changed";
      } else {
        // The paste goes with the copy, or the move, it pastes: one change;
        // after rows put back ended that, a change of its own.
        if (putBackHere) {
          // A change of its own, unless the rows store nothing where they are
          // pasted (a blank row in the master): the put back ended the last change.
          const int moveTaken = undo_.move;
          const bool storedNew = Stored() != storedBeforePaste;
          if (storedNew) Undoable(Last::kRows, modelBeforePaste, walkBefore, exact);
          // Rows moved: that paste taken back, they wait to be pasted again.
          if (move && storedNew) {
            undo_.rearm = copied;
            undo_.rearmItem = item;
            undo_.rearmRow = start;
            undo_.rearmRecords = source;
            undo_.rearmMove = moveTaken;
          }
        } else if (!move || quietMove) {
          Undoable(Last::kRows, modelBefore, before, exact);
        }
        for (auto& [w, c] : caret_) c = -1;
        active_ = into;
        EXPECT_EQ(dovqttest::FirstDifference(DocRecords(), want, false), "") << what << ": the rows pasted";
        // Stored nothing new: a move's rows left and came back, which ended the
        // change before; or a copy (or rows whose leaving stored nothing) pasted
        // where they store nothing, which leaves the change before as it was.
        if (!putBackHere && Stored() == begun) {
          if (move && !quietMove) {
            PutBack();
          } else {
            KeepLastChange(kept, model);
          }
        }
      }
    }
    ClickBack(sub, rng, model);
    return what + UndoNowAndThen(rng, model, 2);
  }

  // 単価ｺﾋﾟｰ (32811) or 行複写 (32794) over rows on screen in window `sub`,
  // cancelled at its first question, in its dialog or at its paste question, or
  // (行複写) its end row clicked above its start: it stores nothing, takes no
  // snapshot and leaves nothing to paste; what 行複写 copied or moved before
  // stays to be pasted.
  std::string PriceCopyCancelled(QMdiSubWindow* sub, std::mt19937& rng, const Items& model, int command = 32811) {
    const bool rowCopy = command == 32794;
    int at = std::uniform_int_distribution<int>(0, rowCopy ? 3 : 2)(rng);
    const int rows = static_cast<int>(model.at(Doc().CurrentItem()).size());
    const Records before = DocRecords();
    // A held edit the command stores gets the row's calculation: only the fields
    // a user types are sure then.
    const bool exact = !HeldEditPending();
    static constexpr const char* kWhere[] = {"キャンセル at its question", "キャンセル in its dialog",
                                             "キャンセル at its paste question", "its end row above its start"};
    const auto seen = answers_.Seen().size();
    answers_.Next(ClickMessage(at == 0 ? "キャンセル" : "OK", "行単位で"));
    const int start = ClickShownRow(sub, rows, rng);
    if (start == 0) {
      answers_.ClearQueue();
      return ", no 単価ｺﾋﾟｰ (no row on screen)";
    }
    const int screen = start - Doc().FirstVisibleRow();
    // No row above the start on screen: cancelled at the paste question instead.
    if (at == 3 && screen <= 1) at = 2;
    const std::string what = std::string(rowCopy ? ", 行複写 " : ", 単価ｺﾋﾟｰ ") + kWhere[at];
    if (!Menu(command)) {
      answers_.ClearQueue();
      ADD_FAILURE() << what << ": disabled";
      return what;
    }
    if (at == 3 && screen > 1) {
      ClickIn(sub, kName, screen);
      answers_.Next(ClickMessage("OK", "開始行が終了行より"));
      ClickIn(sub, kName, std::uniform_int_distribution<int>(1, screen - 1)(rng));
    } else if (at > 0) {
      if (at == 3) at = 2;
      ClickIn(sub, kName, screen);
      if (at == 1) {
        answers_.Next(CancelAny());
      } else {
        answers_.Next(InDialog({}));
        answers_.Next(ClickMessage("キャンセル", "張り付け"));
      }
      ClickShownRow(sub, rows, rng, std::min(screen, Grid(sub)->rowsPerPage));
    }
    EXPECT_EQ(answers_.Pending(), 0u) << what << ": " << AskedSince(seen).join(" | ").toStdString();
    answers_.ClearQueue();
    active_ = sub;
    for (auto& [w, c] : caret_) c = -1;
    EXPECT_EQ(dovqttest::FirstDifference(DocRecords(), before, exact), "") << what << ": the document changed";
    return what;
  }

  // CSVﾌｧｲﾙ読込 of one row, confirmed, then its paste above a row of the walk's
  // document in the window that read it (rows read wait in that window): rows a
  // move took out and never pasted go back where they were first, said; the
  // paste is a change of its own.
  std::string CsvImported(std::mt19937& rng, Items& model, bool master) {
    const std::string csv = Path("walk.csv");
    WriteBytes(csv, "ケーブル,W1,3,m,250,\r\n");
    const bool putBack = movedWaiting_;
    QMdiSubWindow* into = ActiveSub();
    if (!Wins().contains(into)) {
      ADD_FAILURE() << "CSVﾌｧｲﾙ読込: no window of the walk's document in front";
      return "CSVﾌｧｲﾙ読込";
    }
    const auto seen = answers_.Seen().size();
    ImportCsv(
        csv,
        [this, putBack](QWidget* modal) {
          if (!ClickMessage("OK", QString::fromUtf8("コピーしたい場所にカーソルを移動して"))(modal)) return false;
          if (putBack) answers_.Next(MovedRowsPutBack());
          return true;
        },
        master ? 32879 : 32877, master ? MasterColumns : std::function<void(dov::qt::TemplateDialog&)>());
    std::string what = "CSVﾌｧｲﾙ読込";
    if (answers_.Pending() != 0) {
      ADD_FAILURE() << what << ": " << AskedSince(seen).join(" | ").toStdString();
      answers_.ClearQueue();
      return what;
    }
    if (putBack) {
      what += ", the rows moved before put back";
      PutMovedBack(model, nullptr);
    }
    nameNewer_ = false;  // the rows read are the newest copy
    for (auto& [w, c] : caret_) c = -1;
    std::vector<Row>& rows = model.at(Doc().CurrentItem());
    const int at = ClickShownRowScrolledBack(into, static_cast<int>(rows.size()), rng);
    if (at == 0) {
      ADD_FAILURE() << what << ": no row on screen to paste at";
      return what;
    }
    active_ = into;
    const Items before = model;
    const Records records = DocRecords();
    const bool exact = !HeldEditPending();
    const auto pasteSeen = answers_.Seen().size();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(AskedSince(pasteSeen), QStringList()) << what << ", Ctrl+V";
    Row row{dov::Cp("ケーブル")};
    if (!master) row.takeOff.reset();  // as the import writes it
    row.price = "250";
    row.worked = false;
    rows.insert(rows.begin() + (at - 1), row);
    Undoable(Last::kRows, before, records, exact);
    Reloaded();
    return what + ", Ctrl+V at row " + std::to_string(at);
  }

  // Ctrl+V with rows a 行複写 left to paste: they go in above the caret's row,
  // one change with the move while that is the document's last change, else a
  // change of their own that 元に戻す takes back (rows a move took out then wait
  // to be pasted again).
  std::string PasteArmedRows(Items& model, int row) {
    std::vector<Row>& rows = model[Doc().CurrentItem()];
    Judged(model);
    bool joins = undo_.pasteToCome && undo_.last == Last::kRows && undo_.since != Since::kYes;
    const Items before = model;
    const Records records = DocRecords();
    const bool exact = !HeldEditPending();
    const auto seen = answers_.Seen().size();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(AskedSince(seen), QStringList()) << "Ctrl+V of the rows " << (movedWaiting_ ? "moved" : "copied");
    // After a step the model cannot tell changed the document, the document tells
    // whether the move was still its last change.
    if (joins && undo_.since == Since::kMaybe) joins = !PasteTookASnapshot();
    // Rows whose leaving stored nothing: the paste goes on with their move's
    // snapshot while that is still the document's, which the document tells.
    const bool quiet = quietMove_ && !PasteTookASnapshot();
    rows.insert(rows.begin() + (row - 1), armed_->begin(), armed_->end());
    const std::string what = "the " + std::to_string(armed_->size()) + " rows " + (movedWaiting_ ? "moved" : "copied") +
                             (joins || quiet ? ", with the move" : "");
    if (quiet) {
      if (Stored() == moveBegun_) {
        KeepLastChange(undo_, model);
      } else {
        Undoable(Last::kRows, quietMove_->model, quietMove_->records, quietMove_->exact);
      }
    } else if (joins) {
      if (undo_.since == Since::kNo && Stored() == moveBegun_) PutBack();
      undo_.tookOutWaiting = false;
    } else {
      const bool moved = movedWaiting_;
      Undoable(Last::kRows, before, records, exact);
      if (moved) {
        // Their place: where they left, or, that document closed, where they are pasted now.
        undo_.rearm = armed_;
        undo_.rearmItem = movedHomeOther_ ? Doc().CurrentItem() : movedItem_;
        undo_.rearmRow = movedHomeOther_ ? row : movedRow_;
        undo_.rearmRecords = movedRecords_;
        undo_.rearmMove = movedMove_;
      }
    }
    armed_.reset();
    movedWaiting_ = movedHomeOther_ = false;
    quietMove_.reset();
    undo_.pasteToCome = false;
    Reloaded();
    caret_.at(active_) = -1;
    return what;
  }

  // Another item (分類) chosen in either window's tree, Return on its node: the
  // grids show its rows, and a cut made in the item left waits for it. With
  // `undo` now and then 元に戻す with the keys still in the tree.
  std::string OtherItem(std::mt19937& rng, Items& model, bool undo = true) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int n = ItemCount();
    if (n < 2) return "another item (one item)";
    int to = pick(1, n - 1);
    if (to >= Doc().CurrentItem()) ++to;
    QMdiSubWindow* sub = Wins()[pick(0, 1)];
    std::string what = (undo ? "" : ", ") + std::string(master_ ? "分類 " : "item ") + std::to_string(to) +
                       " in window " + std::to_string(Wins().indexOf(sub) + 1) + "'s tree";
    ChooseInTree(sub, QString::asprintf("%04d", to));
    EXPECT_EQ(Doc().CurrentItem(), to) << what;
    for (auto& [w, c] : caret_) c = -1;
    active_ = sub;
    if (undo && pick(0, 1) == 0) what += ", " + Undo(model, rng, UndoRoute::kTree);
    if (undo) ClickBack(sub, rng, model);
    return what;
  }

  // 新項目作成, 項目挿入 or 項目削除 (the master's 新分類追加, 項目挿入 or 項目削除),
  // OK: the last change ends, and the document is modified (but by the
  // estimate's new empty item); now and then 元に戻す, which then has nothing to
  // take back.
  std::string ItemCommand(std::mt19937& rng, Items& model, bool master) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int c = Doc().CurrentItem(), n = static_cast<int>(model.size());
    const int kind = pick(0, 2);
    if (kind == 2 ? n <= 1 : n >= kMaxItems) return "item command (item count)";
    static constexpr int kEstimate[] = {dov::CDovTree::kCmdAddNewItem, 32788, 32789};
    static constexpr int kMaster[] = {dov::CMstTree::kCmdNewBun, 32788, 32789};
    static constexpr const char* kEstimateNames[] = {"新項目作成", "項目挿入", "項目削除"};
    static constexpr const char* kMasterNames[] = {"新分類追加", "項目挿入", "項目削除"};
    std::string what = (master ? kMasterNames : kEstimateNames)[kind];
    answers_.Next(ClickMessage("OK"));
    if (!Menu((master ? kMaster : kEstimate)[kind])) {
      answers_.ClearQueue();
      return what + " (disabled)";
    }
    EXPECT_EQ(answers_.Pending(), 0u) << what << ": no question";
    answers_.ClearQueue();
    if (kind == 0) {
      model[n + 1] = {Row{}};
    } else if (kind == 1) {
      for (int i = n; i >= c; --i) model[i + 1] = model[i];
      model[c] = {Row{}};
    } else {
      for (int i = c; i < n; ++i) model[i] = model[i + 1];
      model.erase(n);
    }
    // The estimate's new item, empty, leaves nothing to save until typed into.
    if (master || kind != 0) {
      EXPECT_TRUE(Grid(Wins()[0])->GetDocument()->IsModified()) << what << " left the document unmodified";
    }
    Changed(Since::kYes);
    if (pick(0, 1)) what += ", " + Undo(model, rng);
    ClickBack(active_, rng, model);
    return what;
  }

  // 数量変換 over rows on screen, factor 1 or 0: a product that reads as the
  // 拾出数量 stands leaves it as typed ("007" stays), 0 and a blank stay as they
  // are. A conversion that converts nothing stores nothing new and the last
  // change stays; one that converts a row is the change 元に戻す takes back. Now
  // and then 元に戻す at once.
  std::string QuantityConversion(std::mt19937& rng, Items& model) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    QMdiSubWindow* sub = Wins()[pick(0, 1)];
    std::vector<Row>& rows = model[Doc().CurrentItem()];
    const auto seen = answers_.Seen().size();
    answers_.Next(ClickMessage("OK", "行単位で数量を変換"));
    const int start = ClickShownRow(sub, static_cast<int>(rows.size()), rng);
    if (start == 0) {
      answers_.ClearQueue();
      return "数量変換 (no row on screen)";
    }
    active_ = sub;
    const int screen = start - Doc().FirstVisibleRow();
    const Items modelBefore = model;
    const Records before = DocRecords();
    const bool exact = !HeldEditPending();
    // A quantity the model does not know is converted by 0 alone, to nothing.
    const bool unknown = std::ranges::any_of(rows, [](const Row& r) { return !r.takeOff; });
    const std::string factor = !unknown && pick(0, 1) ? "1" : "0";
    std::string what = "数量変換 x" + factor;
    if (!Menu(32821)) {
      answers_.ClearQueue();
      ADD_FAILURE() << what << ": disabled";
      return what;
    }
    ClickIn(sub, kName, screen);
    answers_.Next(InDialog([factor](dov::qt::TemplateDialog& d) {
      TypeInto(d, dov::conversion_ids::IDC_FACTOR, QString::fromStdString(factor));
    }));
    answers_.Next(ClickMessage("OK", "選択した行の数量を変換します"));
    const int end = ClickShownRow(sub, static_cast<int>(rows.size()), rng, std::min(screen, Grid(sub)->rowsPerPage));
    what += " of rows " + std::to_string(start) + " to " + std::to_string(end);
    if (answers_.Pending() != 0 || end < start) {
      ADD_FAILURE() << what << ": not chosen (" << AskedSince(seen).join(" | ").toStdString() << ")";
      answers_.ClearQueue();
      return what;
    }
    bool converted = false;
    for (int r = start; r <= end; ++r) {
      std::optional<std::string>& q = rows[static_cast<size_t>(r - 1)].takeOff;
      const double v = q ? std::atof(q->c_str()) * std::atof(factor.c_str()) : 0;
      if (v == 0 || v == std::atof(q->c_str())) continue;
      const std::string whole = std::to_string(static_cast<long long>(v));
      converted = converted || whole != *q;
      q = whole;
    }
    if (converted) {
      Undoable(Last::kRows, modelBefore, before, exact);
    }
    what += converted ? " (converted)" : " (nothing to convert)";
    ClickBack(sub, rng, model);
    return what + UndoNowAndThen(rng, model, 3);
  }

  // In the other document: 行挿入 or 行削除 on a row on screen, or 元に戻す, which
  // takes back its own last change (an estimate's row command) or says there is
  // none (after a master's, which ends it); the walk's document keeps every row
  // and its last change.
  std::string OtherRowCommand(std::mt19937& rng, Items& model, bool master) {
    std::vector<Row>& otherRows = otherModel_.at(Grid(otherSub_)->GridDoc()->CurrentItem());
    const int row = ClickShownRow(otherSub_, static_cast<int>(otherRows.size()), rng);
    if (row == 0) return OtherKind() + " (no row on screen)";
    Records walkBefore = DocRecords();
    const bool exact = !HeldEditPending();
    std::string what;
    int kind = std::uniform_int_distribution<int>(0, 2)(rng);
    if ((kind == 0 && static_cast<int>(otherRows.size()) >= OtherMaxRows(master)) || (kind == 1 && otherRows.size() <= 3))
      kind = 2;
    if (kind < 2) {
      otherUndoModel_ = otherModel_;
      otherUndoRecords_ = RecordsOf(otherSub_, otherSub_);
      otherUndoExact_ = true;
      what = (kind == 0 ? "F3 on row " : "F4 on row ") + std::to_string(row) + " of " + OtherKind();
      const auto seen = answers_.Seen().size();
      Key(kind == 0 ? Qt::Key_F3 : Qt::Key_F4);
      EXPECT_EQ(AskedSince(seen), QStringList()) << what;
      if (kind == 0) {
        otherRows.insert(otherRows.begin() + (row - 1), Row{});
      } else {
        otherRows.erase(otherRows.begin() + (row - 1));
      }
      otherUndoable_ = RowCommandsUndoable(master);
      otherUndoIsPaste_ = false;
      otherRearm_.reset();
    } else {
      const Records prior = RecordsOf(otherSub_, otherSub_);
      const auto seen = answers_.Seen().size();
      Key(Qt::Key_Z, Qt::ControlModifier);
      what = "元に戻す in " + OtherKind() + (otherUndoable_ ? " (its row command)" : " (nothing)");
      // With nothing of its own it may point to the walk's document, whose 行複写 left a snapshot.
      // The message that rows waiting went back where they were is the rearm's, below.
      QStringList asked = AskedSince(seen);
      const qsizetype putBack = asked.removeIf([](const QString& m) { return m.contains(QString::fromUtf8("元の位置に戻しました")); });
      const UndoAnswer answer =
          dovqttest::ExpectUndo(Shown(asked), otherUndoable_ ? std::optional(UndoAnswer::kTookBack) : std::nullopt,
                                RecordsOf(otherSub_, otherSub_), {&prior}, {&otherUndoRecords_, otherUndoExact_}, what);
      EXPECT_TRUE(otherUndoable_ || answer == UndoAnswer::kNothingToUndo || answer == UndoAnswer::kOtherFile)
          << what << ": " << dovqttest::Named(answer);
      if (otherUndoable_) otherModel_ = otherUndoModel_;
      // A paste of moved rows taken back: they wait to be pasted again (rows that
      // waited meanwhile first go back where they were, said).
      const bool rearm = otherUndoable_ && otherRearm_ && answer == UndoAnswer::kTookBack;
      EXPECT_EQ(putBack, rearm && movedWaiting_ ? 1 : 0) << what << ": " << AskedSince(seen).join(" | ").toStdString();
      if (rearm) {
        if (movedWaiting_) PutMovedBack(model, &walkBefore);
        armed_ = otherRearm_->rows;
        movedWaiting_ = true;
        movedHomeOther_ = otherRearm_->originClosed;
        movedItem_ = movedHomeOther_ ? otherRearm_->pasteItem : otherRearm_->item;
        movedRow_ = movedHomeOther_ ? otherRearm_->pasteRow : otherRearm_->row;
        movedRecords_ = otherRearm_->records;
        movedMove_ = otherRearm_->originClosed ? 0 : otherRearm_->move;
        what += ", the moved rows wait again";
      }
      otherRearm_.reset();
      otherUndoable_ = false;
    }
    ExpectOther(what);
    EXPECT_EQ(dovqttest::FirstDifference(DocRecords(), walkBefore, exact), "") << what << ": the walk's document changed";
    ClickBack(Wins()[std::uniform_int_distribution<int>(0, 1)(rng)], rng, model);
    return what;
  }

  static std::vector<std::string> Shown(const QStringList& asked) {
    std::vector<std::string> shown;
    for (const QString& a : asked) shown.push_back(a.toStdString());
    return shown;
  }
  // 元に戻す by Ctrl+Z in the grid with the keys, by 編集→元に戻す, or by Ctrl+Z
  // with the keys in the item tree beside that grid (Shift+F6 first; kTree: the
  // step before left them there). The model tells what it answers: it takes
  // back the last change while nothing has changed the document since (a cut
  // only while its item is shown: else it says so, and the cut waits); else it
  // says there is nothing to take back, or that the other document holds a row
  // command to take back. Where a step may or may not have changed the document,
  // the answer tells which, and the rows must agree. The rows are checked in
  // every field: those before the change when it came back, else those before
  // the 元に戻す (the held edit stored).
  enum class UndoRoute { kGrid, kMenu, kTree };
  std::string Undo(Items& model, std::mt19937& rng, std::optional<UndoRoute> given = std::nullopt) {
    static constexpr UndoRoute kRoutes[] = {UndoRoute::kGrid, UndoRoute::kGrid, UndoRoute::kMenu, UndoRoute::kTree};
    UndoRoute route = given ? *given : kRoutes[std::uniform_int_distribution<int>(0, 3)(rng)];
    if (route == UndoRoute::kTree && !given) {
      ActivateMainWindow();
      QMdiSubWindow* from = ActiveSub();
      if (Wins().contains(from) && window_->focusWidget() == GridWidget(from)) {
        KeyAsDelivered(Qt::Key_F6, Qt::ShiftModifier);
      } else {
        route = UndoRoute::kGrid;
      }
    }
    const auto seen = answers_.Seen().size();
    const Records prior = DocRecords();
    const bool priorExact = !HeldEditPending();
    if (route == UndoRoute::kMenu) {
      EXPECT_TRUE(Menu(dov::ID_EDIT_UNDO)) << "元に戻す disabled";
    } else {
      Key(Qt::Key_Z, Qt::ControlModifier);
    }
    Judged(model);
    const bool holds = undo_.last != Last::kNothing && undo_.since != Since::kYes;
    const bool elsewhere = undo_.last == Last::kCut && undo_.cutItem != Doc().CurrentItem();
    // Refused, it points to the other document while that holds a row command to take back.
    const UndoAnswer refusal = otherUndoable_ && !otherUndoIsPaste_ ? UndoAnswer::kOtherFile : UndoAnswer::kNothingToUndo;
    std::optional<UndoAnswer> expected;
    if (!holds) {
      expected = refusal;
    } else if (undo_.since == Since::kNo) {
      expected = elsewhere               ? UndoAnswer::kCutElsewhere
                 : undo_.last == Last::kCut && undo_.cutLost ? UndoAnswer::kCutRowLost
                                                             : UndoAnswer::kTookBack;
    }
    static constexpr const char* kBy[] = {"", " by the menu", " in the tree"};
    std::string what = std::string("元に戻す") + kBy[static_cast<int>(route)] +
                       (undo_.last == Last::kNothing ? " (nothing)"
                        : !holds                ? " (changed since)"
                        : undo_.last == Last::kRows  ? " (rows)"
                                                : " (the cut)");
    const UndoAnswer answer =
        dovqttest::ExpectUndo(Shown(AskedSince(seen)), expected, DocRecords(), {&prior, priorExact},
                              {undo_.last != Last::kNothing ? &undo_.records : nullptr, undo_.exact}, what);
    if (answer == UndoAnswer::kTookBack) {
      EXPECT_FALSE(elsewhere) << what << ": the cut's item is not shown";
    } else if (answer == UndoAnswer::kCutElsewhere) {
      EXPECT_TRUE(elsewhere) << what << ": the cut's item is shown";
    } else if (answer == UndoAnswer::kCutRowLost) {
      EXPECT_TRUE(undo_.last == Last::kCut && undo_.cutLost) << what << ": the cut's row is there";
    } else {
      EXPECT_EQ(dovqttest::Named(answer), std::string(dovqttest::Named(refusal))) << what;
    }
    // Whatever it answers, a quiet move's snapshot gave way to the change before it.
    quietMove_.reset();
    if (answer == UndoAnswer::kTookBack) {
      model = undo_.model;
      // The move taken back: its rows pasted in the other document no longer wait
      // when that paste is taken back.
      if (undo_.move && otherRearm_ && otherRearm_->move == undo_.move) otherRearm_.reset();
      // The move taken back gave its rows back: what stays armed is a copy, or,
      // rows made to wait again by their paste taken back elsewhere, nothing.
      if (undo_.tookOutWaiting) {
        movedWaiting_ = false;
      } else if (undo_.move && movedWaiting_ && movedMove_ == undo_.move) {
        movedWaiting_ = false;
        armed_.reset();
      }
      // A paste of moved rows taken back: they wait to be pasted again.
      if (undo_.rearm) {
        armed_ = undo_.rearm;
        movedWaiting_ = true;
        movedHomeOther_ = false;
        movedItem_ = undo_.rearmItem;
        movedRow_ = undo_.rearmRow;
        movedRecords_ = undo_.rearmRecords;
        movedMove_ = undo_.rearmMove;
      }
    }
    if (answer != UndoAnswer::kCutElsewhere) undo_.last = Last::kNothing;
    undo_.pasteToCome = undo_.pasteToCome && undo_.last != Last::kNothing;
    ExpectDocumentModel(model, what);
    return what + " (" + dovqttest::Named(answer) + ")";
  }
  // Every item of the document against the model.
  void ExpectDocumentModel(const Items& model, const std::string& what) {
    EXPECT_EQ(ModelDifference(DocRecords(), model, !HeldEditPending()), "") << what << ": the document against the model";
  }

  void ExpectSaved(const std::string& path, const Items& model, bool settled = true) {
    const auto items = SavedItems(Saved(path));
    for (const auto& [item, rows] : items) ASSERT_TRUE(model.count(item)) << "the file holds item " << item << " of no step";
    if (settled && path.ends_with(".DOV")) ExpectSettledEstimate(path);
    if (settled && !path.ends_with(".DOV")) ExpectSettledMaster(path);
    ASSERT_EQ(ModelDifference(items, model, settled), "") << "saved " << path;
  }

  // Each window's grid against the document; the document's rows of the current
  // item (the held edit of the active grid in its row) against the model.
  void Check(const Items& model, const std::string& trail) {
    ExpectGridsShowTheDocument(trail.c_str(), active_);
    dov::GridDocAccess& doc = Doc();
    ASSERT_TRUE(model.count(doc.CurrentItem())) << trail << ": the grid is on item " << doc.CurrentItem() << " of no step";
    const std::vector<Row>& want = model.at(doc.CurrentItem());
    ASSERT_EQ(doc.RowsInItem(), static_cast<int>(want.size())) << trail;
    dov::GridView* held = Grid(active_);
    // A row held with an edit still to be calculated shows the figures it had.
    const bool pending = HeldEditPending();
    for (int r = 1; r <= doc.RowsInItem(); ++r) {
      const bool heldRow = r == doc.CurrentRow() && held->HoldsCurrentRow();
      std::string row = heldRow ? held->rowBuffer : doc.Row(r);
      ASSERT_EQ(RowRecord::ItemNo(row), doc.CurrentItem()) << trail << " row " << r;
      ASSERT_EQ(RowRecord::RowNo(row), r) << trail << " row " << r;
      ASSERT_EQ(RowDifference(want[static_cast<size_t>(r - 1)], row, !(heldRow && pending)), "") << trail << " row " << r;
    }
  }

  void Walk(bool master) {
    const int first = EnvInt("DOV_WALK_SEED", 1), seeds = EnvInt("DOV_WALK_SEEDS", 2);
    const int steps = EnvInt("DOV_WALK_STEPS", 60);
    for (int seed = first; seed < first + seeds; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      std::mt19937 rng(static_cast<uint32_t>(seed));
      const std::string path = master ? Path("ﾏｽﾀｰ.mst") : Path("walk" + std::to_string(seed) + ".DOV");
      Items model = WalkRows(rng, master);
      WriteBytes(path, FileOf(model, master, rng));
      // As the program saves it: every save of the walk then writes a settled file.
      if (master) {
        ASSERT_TRUE(RecalculatedMaster(path, path));
      } else {
        ASSERT_FALSE(dovqttest::RecalculatedOnce(dov::Cp(path), dov::Cp(path)).empty());
      }
      Items saved = model;
      master_ = master;
      undo_.last = Last::kNothing;
      roundedSinceSave_ = false;
      answers_.Standing(CalculationAsks);
      if (!master) {  // the master the estimate's rows are transferred from
        WriteBytes(Path("ﾏｽﾀｰ.mst"), LabourMasterFileBytes(30));
        // The panel table F12 works out factors from.
        WriteBytes(dov::ToUtf8(dov::ProfilePath(dov::profile_files::kBanRoumu)),
                   dov::FormatBukakeRecord("0001", dov::Cp("分岐ブレーカー"), "2P 20A", "   0.5") +
                       dov::FormatBukakeRecord("0002", dov::Cp("主幹ブレーカー"), "3P 100A", "   1.2"));
        ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
        masterSub_ = ActiveSub();
        ChooseCategory(masterSub_, 30);
      }
      // The second document of the walk's kind, settled as the program saves it.
      const std::string other = Path("other" + std::to_string(seed) + (master ? ".mst" : ".DOV"));
      otherModel_ = WalkRows(rng, master);
      WriteBytes(other, FileOf(otherModel_, master, rng));
      if (master) {
        ASSERT_TRUE(RecalculatedMaster(other, other));
      } else {
        ASSERT_FALSE(dovqttest::RecalculatedOnce(dov::Cp(other), dov::Cp(other)).empty());
      }
      ASSERT_TRUE(Open(other));
      otherSub_ = ActiveSub();
      otherUndoable_ = false;
      OpenBoth(path, master);
      if (HasFatalFailure()) return;
      std::deque<std::string> last;  // the steps a failure shows
      for (int i = 0; i < steps; ++i) {
        if (undo_.since == Since::kNo) undo_.changedTo = model;
        last.push_back(Step(rng, model, saved, path, master));
        if (last.size() > 16) last.pop_front();
        std::string trail = "step " + std::to_string(i + 1) + ", after ...";
        for (const std::string& s : last) trail += " " + s + ";";
        if (HasFatalFailure()) {
          ADD_FAILURE() << trail;
          return;
        }
        Check(model, trail);
        if (HasFatalFailure() || HasFailure()) {
          ADD_FAILURE() << trail;
          return;
        }
      }
      // Closed without saving (the master too); the next seed starts afresh.
      // Rows waiting go back where they belong as their document closes.
      const bool homeOther = movedWaiting_ && movedHomeOther_;
      if (movedWaiting_ && !homeOther) answers_.Next(MovedRowsPutBack());
      armed_.reset();
      movedWaiting_ = movedHomeOther_ = false;
      otherRearm_.reset();
      quietMove_.reset();
      answers_.Next(ClickMessage("いいえ"));
      ClickIn(Wins()[0], kName, 1);
      Menu(dov::ID_FILE_CLOSE);
      answers_.ClearQueue();
      for (QMdiSubWindow** sub : {&otherSub_, &masterSub_}) {
        if (!*sub) continue;
        ClickIn(*sub, kName, 1);
        if (homeOther && *sub == otherSub_) answers_.Next(MovedRowsPutBack());
        answers_.Next(ClickMessage("いいえ"));
        Menu(dov::ID_FILE_CLOSE);
        answers_.ClearQueue();
        *sub = nullptr;
      }
      ASSERT_EQ(Windows(), 0);
    }
  }
};

TEST_F(TwoWindowWalkTest, Estimate) { Walk(false); }
TEST_F(TwoWindowWalkTest, Master) { Walk(true); }

}  // namespace
}  // namespace e2e
