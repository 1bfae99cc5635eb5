// The master beside an estimate: opened by its command, a price edited, a name
// found with the find window, rows sent into the estimate by 転送 and 部分転送,
// both files saved and read back.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <sys/stat.h>

#include <algorithm>

#include "app/frames.h"
#include "app/globals.h"
#include "calc/detail_dialog.h"
#include "commands/conversion_dialogs.h"
#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "platform/profile.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "fixtures.h"
#include "master/mst_dialogs.h"
#include "master/mst_doc.h"
#include "master/mst_edit.h"
#include "master/mst_tree.h"
#include "master/mst_view.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/common_dialogs.h"
#include "platform/cp932.h"
#include "platform/frame.h"
#include "platform/message.h"
#include "platform/number.h"
#include "qt/template_dialog.h"
#include "qt/view_widget.h"
#include "res/resource.h"

namespace e2e {
namespace {

using dov::RowRecord;

class MasterSearchTest : public ProgramTest {
 protected:
  // The long master (its file written first) opened beside an estimate: the file
  // at estimateUtf8, or a new one when none is named; the master's window is the
  // active one. Null views where a window did not open.
  struct Beside {
    QMdiSubWindow* estimateSub = nullptr;
    QMdiSubWindow* masterSub = nullptr;
    dov::CDovView* estimate = nullptr;
    dov::CMstView* master = nullptr;
  };
  Beside LongMasterBeside(const std::string& estimateUtf8 = {}) {
    Beside b;
    WriteBytes(Path("ﾏｽﾀｰ.mst"), LongMasterFileBytes());
    if (estimateUtf8.empty() ? !Menu(dov::ID_FILE_NEW_MENU) : !Open(estimateUtf8)) return b;
    b.estimateSub = ActiveSub();
    b.estimate = dynamic_cast<dov::CDovView*>(GridView());
    if (!Menu(dov::ID_MASTER_FILE_OPEN)) return b;
    b.masterSub = ActiveSub();
    b.master = dynamic_cast<dov::CMstView*>(GridView());
    return b;
  }
  // The find window opened by a right click on the name of the master's screen
  // row 3, `text` typed into it; null when none opened.
  dov::qt::TemplateDialog* OpenFind(const QString& text) {
    FocusGrid();
    ClickField(5, 3);
    ClickField(5, 3, Qt::RightButton);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<dov::qt::TemplateDialog*>(w); t && t->isVisible()) {
        TypeInto(*t, dov::CFindReplaceDialog::kFindWhat, text);
        return t;
      }
    return nullptr;
  }
  // 検索 in master: a right click on a name opens the find window; Find Next of
  // ＰＦ管 shows the fixture's third category (first + 2), row 2, and the window
  // is closed again.
  void FindPfPipe(dov::CMstView& master, int first = 1) {
    dov::qt::TemplateDialog* find = OpenFind("ＰＦ管");
    ASSERT_NE(find, nullptr) << "no find window";
    Click(*find, dov::IDOK);
    Settle();
    dov::MstDoc* mdoc = master.GetDocument();
    EXPECT_EQ(mdoc->CurCategory, first + 2);
    EXPECT_EQ(mdoc->CurRow, 2);
    EXPECT_EQ(RowRecord::Trimmed(mdoc->CategoryRows[1], 5), dov::Cp("ＰＦ管"));
    Click(*find, dov::IDCANCEL);
    Settle();
  }
};

// The master's categories are material categories (30 to 32): the rows sent
// arrive as material rows, priced as quantity x 単価.
TEST_F(MasterSearchTest, MasterEditedSearchedAndRowsTransferredIntoTheEstimate) {
  const int c1 = kMaterialCategory;
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes(c1));
  ASSERT_TRUE(Menu(dov::ID_FILE_NEW_MENU));
  QMdiSubWindow* estimateSub = ActiveSub();
  auto* estimate = dynamic_cast<dov::CDovView*>(GridView());
  ASSERT_NE(estimate, nullptr);
  ClickField(5, 1);
  Type("分電盤");
  EnterUntil(7);
  Type("1");
  EnterUntil(13);
  Type("185000");
  Key(Qt::Key_Return);

  // The master opens beside it; its first category chosen in its tree.
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  ASSERT_EQ(Windows(), 2);
  QMdiSubWindow* masterSub = ActiveSub();
  auto* master = dynamic_cast<dov::CMstView*>(GridView());
  ASSERT_NE(master, nullptr);
  dov::MstDoc* mdoc = master->GetDocument();
  auto* tree = qobject_cast<QTreeWidget*>(qobject_cast<QSplitter*>(masterSub->widget())->widget(0));
  ASSERT_NE(tree, nullptr);
  auto chooseFirstCategory = [&] {
    QTreeWidgetItem* first = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->text(0).startsWith(QString::asprintf("%04d", c1))) first = *it;
    ASSERT_NE(first, nullptr);
    tree->setFocus();
    tree->setCurrentItem(first);
    QTest::keyClick(tree, Qt::Key_Return);
    Settle();
    ASSERT_EQ(mdoc->CurCategory, c1);
  };
  chooseFirstCategory();

  // ＩＶ線 (row 2 of the first category) gets a new price.
  FocusGrid();
  ClickField(13, 2);
  ASSERT_EQ(mdoc->CurRow, 2);
  Type("65\n");

  FindPfPipe(*master, c1);
  FocusGrid();

  // 転送 (編集 menu) inserts the found row into the estimate before its current row.
  ASSERT_TRUE(Menu(dov::ID_MASTER_TRANSFER));
  // The estimate has the keyboard focus and is the active window.
  EXPECT_EQ(GridView(), estimate);
  EXPECT_EQ(window_->MenuId(), dov::IDR_DOVSPLIT);
  // 部分転送 of ＶＶＦケーブル (the first category, reached through the master's
  // tree): the estimate's detail dialog opens on its current row and is confirmed.
  chooseFirstCategory();
  ClickField(5, 3);
  ASSERT_EQ(RowRecord::Trimmed(mdoc->CategoryRows[2], 5), dov::Cp("ＶＶＦケーブル"));
  answers_.Next(InDialog({}));
  ASSERT_TRUE(ToolButton(dov::ID_MASTER_PART_TRANSFER));
  EXPECT_EQ(answers_.Pending(), 0u) << "no detail dialog";

  // The master, clicked into again, saved: the new price is in its file.
  EXPECT_EQ(GridView(), estimate);
  QTest::mouseClick(qobject_cast<QSplitter*>(masterSub->widget())->widget(1), Qt::LeftButton, Qt::NoModifier,
                    FieldPointOf(*master, 5, 1));
  Settle();
  ASSERT_EQ(GridView(), master);
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string masterFile = dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst"));
  EXPECT_EQ(RowRecord::Number(SavedRow(masterFile, dov::Format("%04d0002", c1)), 13), 65);

  // The estimate saved: the transferred rows are in it.
  window_->MdiArea()->setActiveSubWindow(estimateSub);
  Settle();
  ASSERT_EQ(GridView(), estimate);
  ASSERT_TRUE(SaveAs(Path("transfer.DOV")));
  const std::string saved = dovqttest::ReadFile(Path("transfer.DOV"));
  // 転送 put ＰＦ管 (row 2 of the third category, at 160) before 分電盤; 部分転送
  // then merged the reference and rates of ＶＶＦケーブル (row 3 of the first)
  // into that row, which keeps its own 品名 and 単価. No quantity was taken off
  // for it yet: no amount.
  const std::string first = SavedRow(saved, "00010001");
  EXPECT_EQ(RowRecord::Trimmed(first, 5), dov::Cp("ＰＦ管"));
  EXPECT_EQ(RowRecord::Number(first, 13), 160);
  EXPECT_EQ(RowRecord::Number(first, 17), 0);
  EXPECT_EQ(RowRecord::Get(first, 33), dov::Format("%04d", c1));
  EXPECT_EQ(RowRecord::Get(first, 34), "0003");
  const std::string second = SavedRow(saved, "00010002");
  EXPECT_EQ(RowRecord::Trimmed(second, 5), dov::Cp("分電盤"));
  EXPECT_EQ(RowRecord::Number(second, 17), 185000);
  ExpectSettledEstimate(Path("transfer.DOV"));
  EXPECT_EQ(answers_.Pending(), 0u);
}


// A damaged file chosen with ﾏｽﾀｰﾌｧｲﾙ切替 does not open; the master still open
// stays the one that is searched.
TEST_F(MasterSearchTest, AFailedMasterSwitchLeavesTheOpenMasterSearchable) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  WriteBytes(Path("damaged.mst"), MasterFileBytes().substr(0, 300));
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  auto* master = dynamic_cast<dov::CMstView*>(GridView());
  ASSERT_NE(master, nullptr);
  answers_.Next(TypeFileName(Path("damaged.mst")));
  answers_.Next(ClickMessage("OK", "damaged.mst"));
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_CHANGE));
  ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  ASSERT_EQ(Windows(), 1);
  ASSERT_EQ(GridView(), master);

  FindPfPipe(*master);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

// With two masters open, the find opened in one searches that one.
TEST_F(MasterSearchTest, TheFindAndTheFontSizeActOnTheMasterTheyCameFrom) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  WriteBytes(Path("other.mst"), MasterFileBytes());
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  QMdiSubWindow* firstSub = ActiveSub();
  auto* first = dynamic_cast<dov::CMstView*>(GridView());
  ASSERT_NE(first, nullptr);
  answers_.Next(TypeFileName(Path("other.mst")));
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_CHANGE));
  ASSERT_EQ(Windows(), 2);
  auto* second = dynamic_cast<dov::CMstView*>(GridView());
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);

  window_->MdiArea()->setActiveSubWindow(firstSub);
  Settle();
  ASSERT_EQ(GridView(), first);
  FindPfPipe(*first);
  EXPECT_EQ(second->GetDocument()->CurCategory, 1);

  // 画面フォントサイズ指定 in the first master refills the first master's tree (its
  // root names the master path of the settings as they are now).
  auto rootOf = [&](QMdiSubWindow* sub) {
    auto* splitter = qobject_cast<QSplitter*>(sub->widget());
    auto* tree = splitter ? qobject_cast<QTreeWidget*>(splitter->widget(0)) : nullptr;
    return tree && tree->topLevelItem(0) ? tree->topLevelItem(0)->text(0).toStdString() : std::string();
  };
  dov::AppProfile().WriteString("Master_Section", "Master_Dat", dov::FromUtf8(Path("renamed.mst")));
  answers_.Next(ClickMessage("いいえ", "文字表示の大きさを変更するには"));
  ASSERT_TRUE(Menu(32868));
  EXPECT_EQ(rootOf(firstSub), Path("renamed.mst"));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

// Keys as the keyboard sends them: to the focus widget of the active window.
void AtKeyboard(const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr) << "no window has the keyboard";
  if (mods != Qt::NoModifier) {
    for (QChar c : text) QTest::keyClick(target, c.toLatin1(), mods);
  } else {
    TypeText(target, text);
  }
  QApplication::processEvents();
}

// Waits (at most a minute: a window manager activates windows in its own time)
// until the find window holds the keyboard in its text box.
bool KeyboardInFind(dov::qt::TemplateDialog& find) {
  return QTest::qWaitFor(
      [&] {
        return QApplication::activeWindow() == &find &&
               QApplication::focusWidget() == find.Control(dov::CFindReplaceDialog::kFindWhat);
      },
      60000);
}

// The user goes back to the find window by a click into its text box.
void BackToFind(dov::qt::TemplateDialog& find) {
  QWidget* box = find.Control(dov::CFindReplaceDialog::kFindWhat);
  UserClick(box, box->rect().center());
  EXPECT_TRUE(KeyboardInFind(find)) << "the find window did not take the keyboard";
}

// 検索 used as a find box is: Enter finds the next match, a new text typed there
// starts a new search, and nothing typed there reaches the master. The grid marks
// each row found on its 品名 while the find window keeps the keyboard, and that row
// is the one 内訳に送る, a double click and 転送 send; a click into the grid, or
// closing the find window after a search, gives the grid the keyboard on that row.
TEST_F(MasterSearchTest, TheFindKeepsTheKeyboardAndTheRowItMarksIsTheOneSent) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), LongMasterFileBytes());
  WriteBytes(Path("long.DOV"), LongEstimateFileBytes());
  const std::string masterBytes = LongMasterFileBytes();
  ASSERT_TRUE(Open(Path("long.DOV")));
  ClickField(5, 2);
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  auto* master = dynamic_cast<dov::CMstView*>(GridView());
  ASSERT_NE(master, nullptr);
  auto* grid = qobject_cast<dov::qt::ViewWidget*>(PaneWidget(1));
  dov::MstDoc* mdoc = master->GetDocument();
  dov::qt::TemplateDialog* find = OpenFind("22sq-3C");
  ASSERT_NE(find, nullptr) << "no find window";
  ASSERT_TRUE(KeyboardInFind(*find));
  ASSERT_GE(master->rowsPerPage, 4);
  // The caret where a click on 品名 of screen row 1 puts it.
  const QPoint name = FieldPoint(5, 1);
  const dov::Point caret{name.x() - master->cellWidth, name.y() - master->linePitch / 2};
  const QPoint caretPoint(caret.x, caret.y);
  // The row shown at the top of the grid and marked there; the keyboard still in
  // the find window's text box; the master as it was read.
  auto expectShown = [&](int row, bool keyboardInFind = true) {
    EXPECT_EQ(mdoc->CurCategory, 1);
    EXPECT_EQ(mdoc->CurRow, row);
    EXPECT_EQ(mdoc->ScrollOffset, row - 1);
    EXPECT_EQ(mdoc->ScreenRow, 1);
    EXPECT_EQ(master->currentField, 5);
    if (keyboardInFind) {
      ASSERT_TRUE(KeyboardInFind(*find)) << "the find window lost the keyboard";
      EXPECT_TRUE(grid->MarkedCell().contains(caretPoint)) << "the found row's 品名 is not marked";
    } else {
      EXPECT_TRUE(grid->CaretDrawn());
      EXPECT_EQ(grid->GetCaretPos().x, caret.x);
      EXPECT_EQ(grid->GetCaretPos().y, caret.y);
      EXPECT_TRUE(grid->MarkedCell().isNull());
    }
    EXPECT_FALSE(mdoc->IsModified());
  };
  std::vector<std::string> sent;

  // Enter in the text box: the first ＣＶ cable, sent by 内訳に送る.
  AtKeyboard("\n");
  ASSERT_NO_FATAL_FAILURE(expectShown(14));
  ExpectFreshGrid("Find Next");
  ASSERT_TRUE(ToolButton(dov::ID_MASTER_TRANSFER));
  sent.push_back(LongRowText(1, 14));
  // Back in the find window, Enter: the second, sent by a double click on it.
  BackToFind(*find);
  AtKeyboard("\n");
  ASSERT_NO_FATAL_FAILURE(expectShown(17));
  ActivateMainWindow();
  DoubleClick(grid, FieldPointOf(*master, 5, 1));
  Settle();
  sent.push_back(LongRowText(1, 17));
  ASSERT_NE(dynamic_cast<dov::CDovView*>(GridView()), nullptr) << "the double click sent nothing";

  // A new text typed over the old one, and Enter: No.130 to No.139 one by one,
  // then the message that nothing more matches, and the keyboard stays.
  BackToFind(*find);
  AtKeyboard("a", Qt::ControlModifier);
  AtKeyboard("No.13\n");
  for (int row = 30; row <= 39; ++row) {
    SCOPED_TRACE("Find Next to row " + std::to_string(row));
    if (row > 30) AtKeyboard("\n");
    ASSERT_NO_FATAL_FAILURE(expectShown(row));
  }
  answers_.Next(EnterInMessage("終了まで検索しましたが"));
  AtKeyboard("\n");
  Settle();
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  ASSERT_NO_FATAL_FAILURE(expectShown(39));
  EXPECT_EQ(TextOf(*find, dov::CFindReplaceDialog::kFindWhat), "No.13");

  // A click into the grid gives it the keyboard on the row found: 内訳に送る.
  ActivateMainWindow();
  QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, FieldPointOf(*master, 5, 1));
  Settle();
  EXPECT_TRUE(grid->hasFocus());
  expectShown(39, false);
  ASSERT_TRUE(ToolButton(dov::ID_MASTER_TRANSFER));
  sent.push_back(LongRowText(1, 39));
  // A search (nothing more matches) brings the master forward again; closing the
  // find window then (Esc in it) gives the grid the keyboard: 転送.
  BackToFind(*find);
  answers_.Next(EnterInMessage("終了まで検索しましたが"));
  AtKeyboard("\n");
  Settle();
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  Settle();
  EXPECT_EQ(dov::masterFind.MstFindDialogState, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }, 60000))
      << "closing the find left the grid without the keyboard";
  EXPECT_EQ(GridView(), master);
  expectShown(39, false);
  ASSERT_TRUE(Menu(dov::ID_MASTER_TRANSFER));
  sent.push_back(LongRowText(1, 39));

  // The master holds its rows as read, unmodified, and its file is untouched.
  EXPECT_FALSE(mdoc->IsModified());
  ASSERT_EQ(mdoc->CategoryRowCount, 40);
  for (int r = 1; r <= 40; ++r) {
    const std::string& row = mdoc->CategoryRows[static_cast<size_t>(r - 1)];
    EXPECT_EQ(dov::ToUtf8(RowRecord::Trimmed(row, 5)) + " " + dov::ToUtf8(RowRecord::Trimmed(row, 6)), LongRowText(1, r));
  }
  EXPECT_EQ(dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst")), masterBytes);

  // The estimate's item 1: its row 1, the rows sent, then its other rows.
  auto* estimateGrid = qobject_cast<QSplitter*>(window_->MdiArea()->subWindowList(QMdiArea::CreationOrder)[0]->widget())->widget(1);
  ActivateMainWindow();
  QTest::mouseClick(estimateGrid, Qt::LeftButton, {}, QPoint(60, 60));
  Settle();
  ASSERT_NE(dynamic_cast<dov::CDovView*>(GridView()), nullptr);
  Key(Qt::Key_S, Qt::ControlModifier);
  std::vector<std::string> want = LongItem1Texts();
  want.insert(want.begin() + 1, sent.begin(), sent.end());
  EXPECT_EQ(SavedRowTexts(dovqttest::ReadFile(Path("long.DOV")), 1), want);
  ExpectSettledEstimate(Path("long.DOV"));
}

// The user comes back to the main window as a desktop brings it (a click on its
// title bar): the window comes forward with the keyboard where it left it,
// nothing else chosen.
void BackToMainWindow(QWidget* window) {
  ASSERT_TRUE(BringForwardAsUser(window)) << "the main window did not come forward";
}

// The find used beside an estimate, as a user goes back and forth: a click into
// the estimate between two Find Next. Each search brings the master forward (its
// window the active one, with its menus and toolbar) while the find keeps the
// keyboard, and the grid frames the row 内訳に送る sends, also after a search
// that found nothing; the estimate gets the rows sent, where its cursor was.
TEST_F(MasterSearchTest, TheFindKeepsTheKeyboardWhileItsSearchesBringTheMasterForward) {
  WriteBytes(Path("long.DOV"), LongEstimateFileBytes());
  const std::string masterBytes = LongMasterFileBytes();
  const auto [estimateSub, masterSub, estimate, master] = LongMasterBeside(Path("long.DOV"));
  ASSERT_TRUE(estimate && master) << "a window did not open";
  dov::CFrameWnd* masterFrame = ActiveFrame();
  dov::qt::ViewWidget* grid = GridWidget(masterSub);
  dov::qt::ViewWidget* estimateGrid = GridWidget(estimateSub);
  dov::MstDoc* mdoc = master->GetDocument();
  QToolButton* send = window_->CommandButton(dov::ID_MASTER_TRANSFER);
  ASSERT_NE(send, nullptr);
  dov::qt::TemplateDialog* find = OpenFind("22sq-3C");
  ASSERT_NE(find, nullptr) << "no find window";
  ASSERT_TRUE(KeyboardInFind(*find));
  // The 品名 of the master's screen row 1, where a found row stands.
  const QPoint name = FieldPointOf(*master, 5, 1);
  const QPoint caretPoint(name.x() - master->cellWidth, name.y() - master->linePitch / 2);
  // Row `row` of category 1 shown at the top of the master, whose window is the
  // active one with its menus and its toolbar's 内訳に送る enabled, the row's 品名
  // framed, and the keyboard still in the find.
  auto expectMasterForward = [&](int row, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(KeyboardInFind(*find)) << "the find window lost the keyboard";
    EXPECT_EQ(mdoc->CurCategory, 1);
    EXPECT_EQ(mdoc->CurRow, row);
    EXPECT_EQ(mdoc->ScrollOffset, row - 1);
    EXPECT_EQ(master->currentField, 5);
    EXPECT_EQ(ActiveFrame(), masterFrame) << "the master's window is not the active one";
    EXPECT_EQ(window_->MdiArea()->currentSubWindow(), masterSub);
    EXPECT_EQ(window_->MenuId(), dov::IDR_MSTSPLIT);
    EXPECT_TRUE(QTest::qWaitFor([&] { return send->isEnabled(); }, 5000)) << "内訳に送る is grey";
    EXPECT_TRUE(grid->MarkedCell().contains(caretPoint)) << "the row 内訳に送る sends is not framed";
    EXPECT_TRUE(estimateGrid->MarkedCell().isNull());
  };
  // Back in the main window (a click on its toolbar or menu bar brings it), the
  // keyboard is in the master's grid and the master's commands apply.
  auto backToMaster = [&] {
    ASSERT_NO_FATAL_FAILURE(BackToMainWindow(window_));
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(ActiveFrame(), masterFrame);
    EXPECT_TRUE(grid->MarkedCell().isNull());
  };
  std::vector<std::string> sent;

  // The first ＣＶ cable; then a click into the estimate's 品名 on its row 4,
  // which takes the keyboard there.
  AtKeyboard("\n");
  ASSERT_NO_FATAL_FAILURE(expectMasterForward(14, "the first hit"));
  ASSERT_NO_FATAL_FAILURE(BackToMainWindow(window_));
  QTest::mouseClick(estimateGrid, Qt::LeftButton, Qt::NoModifier, FieldPointOf(*Grid(estimateSub), 5, 4));
  Settle();
  ASSERT_EQ(ActiveSub(), estimateSub);
  ASSERT_TRUE(estimateGrid->hasFocus());
  EXPECT_FALSE(send->isEnabled());

  // Find Next from the find window: the second, sent by 内訳に送る on the toolbar.
  BackToFind(*find);
  AtKeyboard("\n");
  ASSERT_NO_FATAL_FAILURE(expectMasterForward(17, "Find Next after a click into the estimate"));
  ASSERT_NO_FATAL_FAILURE(backToMaster());
  ASSERT_TRUE(ToolButton(dov::ID_MASTER_TRANSFER)) << "内訳に送る is grey";
  sent.push_back(LongRowText(1, 17));
  EXPECT_EQ(ActiveSub(), estimateSub);
  EXPECT_EQ(QApplication::focusWidget(), estimateGrid);

  // A new text shows No.130 (not sent); then a text found nowhere: the message,
  // answered at the keyboard, the keyboard back in the find and the master
  // forward with No.130 still framed; 転送 (編集 menu) sends it.
  BackToFind(*find);
  AtKeyboard("a", Qt::ControlModifier);
  AtKeyboard("No.13\n");
  ASSERT_NO_FATAL_FAILURE(expectMasterForward(30, "a new text, from the estimate"));
  AtKeyboard("a", Qt::ControlModifier);
  answers_.Next(EnterInMessage("終了まで検索しましたが"));
  AtKeyboard("No.999\n");
  Settle();
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  ASSERT_NO_FATAL_FAILURE(expectMasterForward(30, "after the message that nothing matched"));
  ASSERT_NO_FATAL_FAILURE(backToMaster());
  ASSERT_TRUE(Menu(dov::ID_MASTER_TRANSFER)) << "転送 is grey";
  sent.push_back(LongRowText(1, 30));

  // Closing the find (Esc in it) gives the keyboard back where 転送 left it: the
  // estimate's grid.
  BackToFind(*find);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == estimateGrid; }, 60000));
  EXPECT_EQ(ActiveSub(), estimateSub);

  // The master is unmodified and its file untouched; the estimate's item 1 has
  // the rows sent where its cursor stood (row 4).
  EXPECT_FALSE(mdoc->IsModified());
  EXPECT_EQ(dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst")), masterBytes);
  ClickIn(estimateSub, 5, 1);
  ASSERT_EQ(ActiveSub(), estimateSub);
  Key(Qt::Key_S, Qt::ControlModifier);
  std::vector<std::string> want = LongItem1Texts();
  want.insert(want.begin() + 3, sent.begin(), sent.end());
  EXPECT_EQ(SavedRowTexts(dovqttest::ReadFile(Path("long.DOV")), 1), want);
  ExpectSettledEstimate(Path("long.DOV"));
}

// A new estimate beside the master and its find, a row sent after each search:
// each one lands on the estimate row the user clicked, by every route (内訳に送る,
// 転送, a double click on the master's row, Tab in the master's grid), also after
// a search brought the master forward and with the find closed; only sends made
// without the user coming back to the estimate go each one row below the last.
TEST_F(MasterSearchTest, ARowSentLandsOnTheEstimateRowTheUserClickedAfterTheFindBroughtTheMasterForward) {
  const auto [estimateSub, masterSub, estimate, master] = LongMasterBeside();
  ASSERT_TRUE(estimate && master) << "a window did not open";
  dov::qt::ViewWidget* grid = GridWidget(masterSub);
  dov::qt::TemplateDialog* find = OpenFind("No.13");
  ASSERT_NE(find, nullptr) << "no find window";
  ASSERT_TRUE(KeyboardInFind(*find));

  enum class Route { kToolbar, kMenu, kDoubleClick, kTab };
  struct Send {
    int clickRow;  // the estimate row clicked first; 0: none (the sends chain)
    Route route;
    int lands;  // the row the sent row becomes
  };
  // Rows 30 to 34 of the master, one per search.
  const std::vector<Send> sends = {
      {1, Route::kToolbar, 1},    {2, Route::kToolbar, 2}, {1, Route::kMenu, 1},
      {0, Route::kDoubleClick, 2}, {3, Route::kTab, 3},     {2, Route::kDoubleClick, 2},
  };
  std::vector<std::string> want;
  int found = 29;
  for (const Send& s : sends) {
    SCOPED_TRACE("the send of row " + std::to_string(found + 1));
    if (s.clickRow > 0) {
      ClickIn(estimateSub, 5, s.clickRow);
      ASSERT_EQ(ActiveSub(), estimateSub);
      ASSERT_EQ(estimate->GetDocument()->currentRow, s.clickRow);
    }
    BackToFind(*find);
    AtKeyboard("\n");
    ASSERT_TRUE(KeyboardInFind(*find)) << "the find window lost the keyboard";
    ASSERT_EQ(master->GetDocument()->CurRow, ++found);
    ASSERT_EQ(ActiveSub(), masterSub);
    switch (s.route) {
      case Route::kToolbar:
        ASSERT_TRUE(ToolButton(dov::ID_MASTER_TRANSFER)) << "内訳に送る is grey";
        break;
      case Route::kMenu:
        ASSERT_TRUE(Menu(dov::ID_MASTER_TRANSFER)) << "転送 is grey";
        break;
      case Route::kDoubleClick:
        ActivateMainWindow();
        DoubleClick(grid, FieldPointOf(*master, 5, 1));
        Settle();
        break;
      case Route::kTab:
        ActivateMainWindow();
        ASSERT_EQ(QApplication::focusWidget(), grid);
        Key(Qt::Key_Tab);
        break;
    }
    ASSERT_EQ(ActiveSub(), estimateSub) << "nothing was sent";
    want.insert(want.begin() + (s.lands - 1), LongRowText(1, found));
  }

  // The find closed: a row chosen in the master after a click into the estimate.
  BackToFind(*find);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  Settle();
  ASSERT_EQ(dov::masterFind.MstFindDialogState, 0);
  ClickIn(estimateSub, 5, 7);
  ClickIn(masterSub, 5, 2);
  ASSERT_EQ(master->GetDocument()->CurRow, found + 1);
  ASSERT_TRUE(ToolButton(dov::ID_MASTER_TRANSFER));
  want.push_back(LongRowText(1, found + 1));

  want.push_back(" ");  // the blank row a new item keeps below its rows

  ClickIn(estimateSub, 5, 1);
  ASSERT_TRUE(SaveAs(Path("sent.DOV")));
  std::vector<std::string> saved = SavedRowTexts(dovqttest::ReadFile(Path("sent.DOV")), 1);
  EXPECT_EQ(saved, want);
  ExpectSettledEstimate(Path("sent.DOV"));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

// How the user closes the find: Esc in it, its キャンセル, or the window manager's
// close (Alt+F4 under X11; elsewhere the close event the window manager sends).
enum class FindClose { kEscape, kCancelButton, kWindowManager };

void CloseFind(dov::qt::TemplateDialog& find, FindClose how) {
  ASSERT_TRUE(KeyboardInFind(find));
  switch (how) {
    case FindClose::kEscape:
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      break;
    case FindClose::kCancelButton: {
      QWidget* cancel = find.Control(dov::IDCANCEL);
      ASSERT_NE(cancel, nullptr);
      UserClick(cancel, cancel->rect().center());
      break;
    }
    case FindClose::kWindowManager:
      if (UnderX11()) {
        ASSERT_EQ(QProcess::execute("xdotool", {"key", "alt+F4"}), 0);
      } else {
        find.close();
      }
      break;
  }
  EXPECT_TRUE(QTest::qWaitFor([] { return dov::masterFind.MstFindDialogState == 0; }, 60000))
      << "the find did not close";
}

const char* Named(FindClose how) {
  switch (how) {
    case FindClose::kEscape: return "Esc";
    case FindClose::kCancelButton: return "キャンセル";
    case FindClose::kWindowManager: return "the window manager's close";
  }
  return "";
}

// The find closed, however the user closes it, gives the keyboard back where the
// user last worked: the estimate's cell clicked before going to the find, so that
// what is typed next goes into that cell and Ctrl+S saves the estimate, the master
// keeping its file; after a search brought the master forward, the master's row
// the find showed.
TEST_F(MasterSearchTest, TheFindKeepsTheKeyboardWhereTheUserLeftItWhenItCloses) {
  WriteBytes(Path("long.DOV"), LongEstimateFileBytes());
  const std::string masterBytes = LongMasterFileBytes();
  const auto [estimateSub, masterSub, estimate, master] = LongMasterBeside(Path("long.DOV"));
  ASSERT_TRUE(estimate && master) << "a window did not open";
  dov::MstDoc* mdoc = master->GetDocument();
  dov::qt::ViewWidget* masterGrid = GridWidget(masterSub);
  dov::qt::ViewWidget* estimateGrid = GridWidget(estimateSub);
  // The find opened on the master, which the user comes back to first.
  auto openFind = [&]() -> dov::qt::TemplateDialog* {
    ClickIn(masterSub, 5, 3);
    return OpenFind("22sq-3C");
  };

  // Each way of closing: a click into the estimate's 品名 on its row `row`, then
  // into the find's text box, the find closed, 789 typed and Ctrl+S.
  std::vector<std::string> want = LongItem1Texts();
  int row = 0;
  for (FindClose how : {FindClose::kEscape, FindClose::kCancelButton, FindClose::kWindowManager}) {
    SCOPED_TRACE(std::string("closed by ") + Named(how));
    ++row;
    dov::qt::TemplateDialog* find = openFind();
    ASSERT_NE(find, nullptr) << "no find window";
    ASSERT_TRUE(KeyboardInFind(*find));
    ClickIn(estimateSub, 5, row);
    ASSERT_EQ(ActiveSub(), estimateSub);
    ASSERT_EQ(estimate->GetDocument()->currentRow, row);
    BackToFind(*find);
    ASSERT_NO_FATAL_FAILURE(CloseFind(*find, how));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == estimateGrid; }, 60000))
        << "the keyboard did not come back to the estimate";
    EXPECT_EQ(ActiveSub(), estimateSub);
    AtKeyboard("789");
    AtKeyboard("s", Qt::ControlModifier);
    Settle();
    want[static_cast<size_t>(row - 1)] = "789" + want[static_cast<size_t>(row - 1)];
    EXPECT_EQ(SavedRowTexts(dovqttest::ReadFile(Path("long.DOV")), 1), want);
    EXPECT_FALSE(estimate->GetDocument()->IsModified());
    EXPECT_FALSE(mdoc->IsModified());
    EXPECT_EQ(dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst")), masterBytes);
  }
  ExpectSettledEstimate(Path("long.DOV"));
  const std::string estimateBytes = dovqttest::ReadFile(Path("long.DOV"));

  // A click into the estimate, then a search from the find: the master comes
  // forward on the first ＣＶ cable, and the keys typed after the find closed go
  // into its 品名; Ctrl+S saves the master.
  dov::qt::TemplateDialog* find = openFind();
  ASSERT_NE(find, nullptr) << "no find window";
  ClickIn(estimateSub, 5, 4);
  ASSERT_EQ(ActiveSub(), estimateSub);
  BackToFind(*find);
  AtKeyboard("\n");
  ASSERT_TRUE(KeyboardInFind(*find));
  ASSERT_EQ(mdoc->CurRow, 14);
  ASSERT_NO_FATAL_FAILURE(CloseFind(*find, FindClose::kEscape));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == masterGrid; }, 60000))
      << "the keyboard did not come back to the master";
  EXPECT_EQ(ActiveSub(), masterSub);
  EXPECT_EQ(mdoc->CurRow, 14);
  EXPECT_EQ(master->currentField, 5);
  AtKeyboard("789");
  AtKeyboard("s", Qt::ControlModifier);
  Settle();
  EXPECT_FALSE(mdoc->IsModified());
  const std::string savedMaster = dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst"));
  EXPECT_EQ(dov::ToUtf8(RowRecord::Trimmed(SavedRow(savedMaster, "00010014"), 5)), "789" + LongRowName(1, 14));
  EXPECT_EQ(dov::ToUtf8(RowRecord::Trimmed(SavedRow(savedMaster, "00010013"), 5)), LongRowName(1, 13));
  EXPECT_EQ(dovqttest::ReadFile(Path("long.DOV")), estimateBytes);
  EXPECT_FALSE(estimate->GetDocument()->IsModified());
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

// Each row sent from the master lands where the user put the estimate's caret,
// whatever sent it (the find's 内訳に送る, a click on a master row and 内訳に送る,
// a double click on it): after 新項目作成 and a click on the new item's row 1, on
// that row; after a click on a blank row of the item, on that row. Only rows sent
// one after another, the user not placing the caret between, go one below the other.
TEST_F(MasterSearchTest, ARowSentLandsWhereTheUserPutTheCaretAfterANewItemOrAClick) {
  const auto [estimateSub, masterSub, estimate, master] = LongMasterBeside();
  ASSERT_TRUE(estimate && master) << "a window did not open";
  dov::CDovDoc* doc = estimate->GetDocument();
  dov::MstDoc* mdoc = master->GetDocument();
  dov::qt::ViewWidget* grid = GridWidget(masterSub);
  dov::qt::TemplateDialog* find = OpenFind("No.13");
  ASSERT_NE(find, nullptr) << "no find window";
  ASSERT_TRUE(KeyboardInFind(*find));

  enum class Route { kFind, kClick, kDoubleClick };
  enum class Before { kNothing, kNewItem, kClickRow, kEnterToNextRow, kTyping };
  struct Send {
    Before before;
    int clickRow;  // the estimate row clicked (after 新項目作成 too); 0: none
    Route route;
    int item, lands;  // where the sent row goes
  };
  const std::vector<Send> sends = {
      {Before::kNothing, 0, Route::kFind, 1, 1},
      {Before::kClickRow, 2, Route::kFind, 1, 2},  // the blank row below it
      {Before::kNewItem, 1, Route::kFind, 2, 1},
      {Before::kNothing, 0, Route::kClick, 2, 2},  // the sends chain
      {Before::kNewItem, 1, Route::kClick, 3, 1},
      {Before::kNothing, 0, Route::kDoubleClick, 3, 2},
      {Before::kNewItem, 1, Route::kDoubleClick, 4, 1},
      {Before::kClickRow, 2, Route::kDoubleClick, 4, 2},
      {Before::kNewItem, 0, Route::kClick, 5, 1},  // 新項目作成 alone
      {Before::kClickRow, 1, Route::kFind, 5, 1},  // the row the last send took
      {Before::kEnterToNextRow, 0, Route::kClick, 5, 2},
      {Before::kTyping, 0, Route::kClick, 5, 3},  // typing into the row keeps the chain
  };
  // Each item's rows as sent, then the blank row a new item keeps below them.
  std::vector<std::vector<std::string>> want(5);
  int masterRow = 1;
  for (size_t i = 0; i < sends.size(); ++i) {
    const Send& s = sends[i];
    SCOPED_TRACE("send " + std::to_string(i + 1));
    if (s.before == Before::kNewItem) {
      answers_.Next(ClickMessage("OK", "新しい項目を追加します"));
      ASSERT_TRUE(ToolButton(32871)) << "新項目作成 is grey";
      ASSERT_EQ(doc->currentItem, s.item);
    } else if (s.before == Before::kEnterToNextRow) {
      const int from = doc->currentRow;
      for (int k = 0; k < 60 && doc->currentRow == from; ++k) Key(Qt::Key_Return);
      ASSERT_EQ(doc->currentRow, from + 1);
    } else if (s.before == Before::kTyping) {
      Key(Qt::Key_5);
    }
    if (s.clickRow > 0) {
      ClickIn(estimateSub, 5, s.clickRow);
      ASSERT_EQ(ActiveSub(), estimateSub);
      ASSERT_EQ(doc->currentRow, s.clickRow);
    }
    switch (s.route) {
      case Route::kFind:
        BackToFind(*find);
        AtKeyboard("\n");
        ASSERT_TRUE(KeyboardInFind(*find));
        ASSERT_EQ(ActiveSub(), masterSub);
        ASSERT_TRUE(ToolButton(dov::ID_MASTER_TRANSFER)) << "内訳に送る is grey";
        break;
      case Route::kClick:
        ClickIn(masterSub, 5, 2);
        ASSERT_TRUE(ToolButton(dov::ID_MASTER_TRANSFER)) << "内訳に送る is grey";
        break;
      case Route::kDoubleClick:
        ActivateMainWindow();
        DoubleClick(grid, FieldPointOf(*master, 5, 3));
        Settle();
        break;
    }
    masterRow = mdoc->CurRow;
    ASSERT_EQ(mdoc->CurCategory, 1);
    ASSERT_EQ(ActiveSub(), estimateSub) << "nothing was sent";
    EXPECT_EQ(doc->currentItem, s.item);
    EXPECT_EQ(doc->currentRow, s.lands);
    auto& rows = want[static_cast<size_t>(s.item - 1)];
    rows.insert(rows.begin() + (s.lands - 1), LongRowText(1, masterRow));
  }
  BackToFind(*find);
  ASSERT_NO_FATAL_FAILURE(CloseFind(*find, FindClose::kEscape));

  ClickIn(estimateSub, 5, 1);
  ASSERT_TRUE(SaveAs(Path("sent.DOV")));
  const std::string saved = dovqttest::ReadFile(Path("sent.DOV"));
  for (int item = 1; item <= 5; ++item) {
    SCOPED_TRACE("item " + std::to_string(item));
    std::vector<std::string> rows = want[static_cast<size_t>(item - 1)];
    rows.push_back(" ");
    EXPECT_EQ(SavedRowTexts(saved, item), rows);
  }
  ExpectSettledEstimate(Path("sent.DOV"));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

// The find opens again where the user left it, within the run: moved, closed and
// opened again, it stands where it was moved to.
TEST_F(MasterSearchTest, TheFindOpensAgainWhereTheUserLeftIt) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), LongMasterFileBytes());
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  dov::qt::TemplateDialog* find = OpenFind("No.13");
  ASSERT_NE(find, nullptr) << "no find window";
  const QPoint first = find->pos();
  const QPoint moved = first + QPoint(120, 90);
  find->move(moved);
  ASSERT_TRUE(QTest::qWaitFor([&] { return find->pos() == moved; }, 10000));
  for (FindClose how : {FindClose::kEscape, FindClose::kWindowManager}) {
    SCOPED_TRACE(std::string("closed by ") + Named(how));
    ASSERT_NO_FATAL_FAILURE(CloseFind(*find, how));
    find = OpenFind("No.13");
    ASSERT_NE(find, nullptr) << "no find window";
    EXPECT_EQ(find->pos(), moved) << "at " << find->pos().x() << "," << find->pos().y() << ", not " << moved.x()
                                  << "," << moved.y();
  }
}

// 行複写 with 行を移動する: rows 2 and 3 of category 3, chosen by two clicks, leave
// it at once and are pasted at the top of category 1 (reached with F1); the saved
// master has them there, renumbered.
TEST_F(ProgramTest, MasterRowsMovedToAnotherCategoryAreSavedThere) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  auto* master = dynamic_cast<dov::CMstView*>(GridView());
  ASSERT_NE(master, nullptr);
  auto moveTo = [&](int category) {
    answers_.Next(InDialog([category](dov::qt::TemplateDialog& d) {
      TypeInto(d, dov::mst_dialog_ids::IDC_NUMBER, QString::number(category));
    }));
    FocusGrid();
    Key(Qt::Key_F1);
    ASSERT_EQ(master->GetDocument()->CurCategory, category);
  };
  moveTo(3);
  answers_.Next(ClickMessage("OK", "行単位で"));
  ASSERT_TRUE(Menu(32794));
  ClickField(5, 2);
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    EXPECT_EQ(TextOf(d, dov::small_dialog_ids::IDC_DISPLAY), "2");
    EXPECT_EQ(TextOf(d, dov::small_dialog_ids::IDC_END_ROW), "3");
    Click(d, dov::small_dialog_ids::IDC_MOVE_ROWS);
  }));
  answers_.Next(ClickMessage("OK", "張り付け"));
  ClickField(5, 3);
  EXPECT_EQ(master->GetDocument()->CategoryRowCount, 4);
  moveTo(1);
  ClickField(5, 1);
  ASSERT_TRUE(Menu(dov::ID_EDIT_PASTE));
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();

  const std::string saved = dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst"));
  auto nameAndSpec = [&](const char* key) {
    const std::string row = SavedRow(saved, key);
    return dov::ToUtf8(RowRecord::Trimmed(row, 5)) + "/" + dov::ToUtf8(RowRecord::Trimmed(row, 6));
  };
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"00010001", "ＰＦ管/18"},  {"00010002", "ＰＦ管/22"},   {"00010003", "電線類/"},
      {"00010004", "ＩＶ線/2.0"}, {"00030001", "配管類/"},     {"00030002", "ＰＦ管/26"},
      {"00030004", "ＰＦ管/34"}};
  for (const auto& [key, want] : expected) EXPECT_EQ(nameAndSpec(key), want) << key;
  EXPECT_EQ(SavedRow(saved, "00030005"), "") << "category 3 is two rows shorter";
}

// 行複写 of 電線類's rows 2 and 3 and their paste above row 4 in one window of
// the master, then a category made in the other (項目挿入 at category 1,
// 新分類追加, or 分類移動's 新分類): the master is marked modified, 元に戻す takes
// back neither the new category nor the pasted rows (nothing remains to take
// back), and 閉じる asks to save. The saved master holds the new empty category
// (as category 1, every other one number on, or after the last) and the pasted
// rows, 照明器具's rows, stored out of order, each under its own number.
TEST_F(ProgramTest, ACategoryMadeAfterAPasteIsSavedAndUndoLeavesBoth) {
  const std::string master = Path("ﾏｽﾀｰ.mst");
  const std::vector<std::string> wires = {"電線類 ", "ＩＶ線 2.0", "ＶＶＦケーブル 2.0-3C", "ＩＶ線 2.0",
                                          "ＶＶＦケーブル 2.0-3C", "ＣＶケーブル 22sq-3C"};
  const std::vector<std::string> lights = {"照明器具 ", "ベースライト LED 40形", "ダウンライト φ100"};
  const std::vector<std::string> pipes = {"配管類 ", "ＰＦ管 18", "ＰＦ管 22", "ＰＦ管 26", "ＰＦ管 30", "ＰＦ管 34"};
  enum class Made { kInserted, kAdded, kAddedByMove };
  const struct {
    const char* route;
    Made made;
    std::vector<std::vector<std::string>> want;  // categories 1.. saved
  } routes[] = {
      {"項目挿入", Made::kInserted, {{" "}, wires, lights, pipes}},
      {"新分類追加", Made::kAdded, {wires, lights, pipes, {" "}}},
      {"分類移動's 新分類", Made::kAddedByMove, {wires, lights, pipes, {" "}}},
  };
  for (const auto& r : routes) {
    SCOPED_TRACE(r.route);
    WriteBytes(master, MasterFileBytes());
    ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
    ASSERT_NE(dynamic_cast<dov::CMstView*>(GridView()), nullptr);
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
    ASSERT_EQ(Windows(), 2);
    QMdiSubWindow* w1 = Subs()[0];
    QMdiSubWindow* w2 = Subs()[1];
    auto* doc = dynamic_cast<dov::MstDoc*>(ActiveDocument());
    ASSERT_NE(doc, nullptr);

    ClickIn(w1, 5, 1);
    ASSERT_EQ(doc->CurCategory, 1);
    answers_.Next(ClickMessage("OK", "行単位で"));
    ASSERT_TRUE(Menu(32794));
    ClickIn(w1, 5, 2);
    answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
      EXPECT_EQ(TextOf(d, dov::small_dialog_ids::IDC_DISPLAY), "2");
      EXPECT_EQ(TextOf(d, dov::small_dialog_ids::IDC_END_ROW), "3");
    }));
    answers_.Next(ClickMessage("OK", "張り付け"));
    ClickIn(w1, 5, 3);
    ClickIn(w1, 5, 4);
    ASSERT_TRUE(Menu(dov::ID_EDIT_PASTE));
    ASSERT_EQ(doc->CategoryRowCount, 6);
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    // Saved: the category made is what marks the master modified.
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(doc->IsModified());

    ClickIn(w2, 5, 1);
    switch (r.made) {
      case Made::kInserted:
        answers_.Next(ClickMessage("OK", "分類の挿入を行います"));
        ASSERT_TRUE(Menu(32788));
        break;
      case Made::kAdded:
        answers_.Next(ClickMessage("OK", "新しい分類を追加します"));
        ASSERT_TRUE(Menu(32870));
        break;
      case Made::kAddedByMove:
        answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, dov::mst_dialog_ids::IDC_NEW_BUN); }, false));
        answers_.Next(ClickMessage("OK", "新しい分類を追加します"));
        Key(Qt::Key_F1);
        break;
    }
    ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    ASSERT_EQ(doc->MaxCategory, 4);
    EXPECT_TRUE(doc->IsModified());
    ClickIn(w1, 5, 1);
    answers_.Next(ClickMessage("OK", "元に戻せる操作がありません"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(answers_.Pending(), 0u) << "元に戻す said nothing: " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_EQ(doc->MaxCategory, 4);

    answers_.ClearSeen();
    answers_.Next(ClickMessage("はい", "への変更を保存しますか"));
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    EXPECT_EQ(answers_.Pending(), 0u) << "閉じる asked nothing: " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    ASSERT_EQ(Windows(), 0);

    const std::string saved = dovqttest::ReadFile(master);
    for (size_t c = 0; c < r.want.size(); ++c)
      EXPECT_EQ(SavedRowTexts(saved, static_cast<int>(c) + 1), r.want[c]) << "category " << c + 1;
    EXPECT_EQ(SavedRow(saved, "00050001"), "");
    ExpectSettledMaster(master);
  }
}

// 分類移動 (F1 in the master grid): a double click on a category not yet
// selected moves there.
TEST_F(ProgramTest, ADoubleClickInTheCategoryMoveDialogPicksThatCategory) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  auto* master = dynamic_cast<dov::CMstView*>(GridView());
  ASSERT_NE(master, nullptr);
  answers_.Next(InDialog(
      [](dov::qt::TemplateDialog& d) {
        auto* tree = qobject_cast<QTreeWidget*>(d.Control(dov::mst_dialog_ids::IDC_TREE));
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        // Category 3's line (the headings have lines of their own).
        QTreeWidgetItem* third = nullptr;
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
          if (tree->topLevelItem(0)->child(i)->text(0).startsWith("0003")) third = tree->topLevelItem(0)->child(i);
        ASSERT_NE(third, nullptr);
        const QRect line = tree->visualItemRect(third).intersected(tree->viewport()->rect());
        DoubleClick(tree->viewport(), line.center());
      },
      false));
  FocusGrid();
  Key(Qt::Key_F1);
  EXPECT_EQ(answers_.Pending(), 0u);
  EXPECT_EQ(master->GetDocument()->CurCategory, 3);
}

// 単価変換削除 over categories 2 and 3 of a master of three, run with the factor 8
// in the second of its two windows: the row whose 単価 would grow past its field
// keeps both its prices, every other row of the range has both converted,
// category 1 keeps its own, and the message names the row by its category. The
// other window closed, the master saved from this one holds just that.
TEST_F(ProgramTest, APriceConversionOfTheMasterLeavesARowThatWouldGrowTooWideWhole) {
  struct Priced {
    int category, no;
    const char* name;
    const char* price;
    const char* price2;
  };
  // Slots out of order, as a master edited over time has them.
  const Priced given[] = {{3, 2, "ＰＦ管 22", "180", "170"},       {2, 1, "ダウンライト", "8200", "7400"},
                          {1, 1, "ＩＶ線", "58", "52"},             {2, 2, "高天井照明", "1500000000", "900"},
                          {3, 1, "ＰＦ管 16", "160", "150"},       {2, 3, "ベースライト", "18500", "16000"},
                          {1, 2, "ＶＶＦケーブル", "210", "190"}};
  std::vector<std::string> rows;
  for (const Priced& p : given) {
    std::string r = RowRecord::Blank();
    r.replace(0, 8, dov::Format("%04d%04d", p.category, p.no));
    RowRecord::SetText(r, 5, dov::Cp(p.name));
    RowRecord::SetRight(r, 13, p.price);
    RowRecord::SetRight(r, 14, p.price2);
    RowRecord::SetRight(r, 27, "1.0");
    rows.push_back(r);
  }
  const std::string master = Path("ﾏｽﾀｰ.mst");
  WriteBytes(Path("raw.mst"), MasterFile(rows));
  ASSERT_TRUE(RecalculatedMaster(Path("raw.mst"), master));
  const std::string settled = dovqttest::ReadFile(master);
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  ASSERT_NE(dynamic_cast<dov::CMstView*>(GridView()), nullptr);
  QMdiSubWindow* first = ActiveSub();
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_EQ(Windows(), 2);

  // Categories 2 and 3 double-clicked in the range dialog's tree.
  auto pick = [](dov::qt::TemplateDialog& d) {
    auto* tree = qobject_cast<QTreeWidget*>(d.Control(dov::conversion_ids::IDC_CATEGORY_TREE));
    ASSERT_NE(tree, nullptr);
    for (const char* category : {"0002", "0003"}) {
      QTreeWidgetItem* line = nullptr;
      for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(category)) line = *it;
      ASSERT_NE(line, nullptr) << category;
      DoubleClick(tree->viewport(), tree->visualItemRect(line).intersected(tree->viewport()->rect()).center());
    }
    EXPECT_EQ(TextOf(d, dov::conversion_ids::IDC_START), "2");
    EXPECT_EQ(TextOf(d, dov::conversion_ids::IDC_END), "3");
  };
  const QString refused = QString::fromUtf8("分類 2 の 2 行目の変換結果が桁数を超えるので変換しません。");
  answers_.Next(ClickMessage("OK", QString::fromUtf8("分類毎に単価を変換、削除します")));
  answers_.Next(InDialog(pick));
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { TypeInto(d, dov::mst_dialog_ids::IDC_FACTOR, "8"); }));
  answers_.Next(ClickMessage("OK", QString::fromUtf8("実行すると元には戻りません")));
  answers_.Next(ClickMessage("OK", refused));
  FocusGrid();
  ASSERT_TRUE(Menu(32812));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  EXPECT_TRUE(answers_.Seen().last().contains(refused)) << answers_.Seen().join(" | ").toStdString();

  answers_.ClearSeen();
  ClickCloseButton(first);
  ASSERT_EQ(Windows(), 1);
  EXPECT_TRUE(answers_.Seen().isEmpty()) << answers_.Seen().join(" | ").toStdString();
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(master);
  ASSERT_NE(saved, settled) << "not saved";

  const struct {
    const char* key;
    const char* price;
    const char* price2;
  } expected[] = {
      {"00010001", "58", "52"},           {"00010002", "210", "190"},       {"00020001", "65600", "59200"},
      {"00020002", "1500000000", "900"},  {"00020003", "148000", "128000"}, {"00030001", "1280", "1200"},
      {"00030002", "1440", "1360"},
  };
  for (const auto& e : expected) {
    const std::string row = SavedRow(saved, e.key);
    ASSERT_FALSE(row.empty()) << e.key;
    EXPECT_EQ(RowRecord::Get(row, 13), dov::Format("%10s", e.price)) << e.key;
    EXPECT_EQ(RowRecord::Get(row, 14), dov::Format("%10s", e.price2)) << e.key;
  }
  EXPECT_EQ(SavedRow(saved, "00020002"), SavedRow(settled, "00020002")) << "the row left whole changed";
  ExpectSettledMaster(master);
}

// A master whose first row has a second material line, so that opening it forces
// 材料を合計して表示 (with its message). Its 補給 reads 0, so its first price column
// totals 0: that column keeps its 単価 32 and line 1's blank price, as the detail
// dialog's OK keeps them, and line 1 enters no accessories. The second column
// shows its material total. Saved, closed, opened again and saved under another
// name, the file is the same to the byte.
TEST_F(ProgramTest, AMasterRowForcedToSumItsMaterialsSavesTheSameAfterAReopen) {
  const auto row = PricedMasterRow;
  std::string forced = row(1, 1, "ＩＶ線 1.6", "32");
  RowRecord::SetRight(forced, 27, "[x]");
  RowRecord::SetRight(forced, 23, "2000");
  RowRecord::SetRight(forced, RowRecord::MaterialField(4, dov::MaterialPart::Quantity), "100");
  RowRecord::SetRight(forced, RowRecord::MaterialField(4, dov::MaterialPart::Price2), "1.6");
  const std::vector<std::string> rows = {row(2, 2, "ダウンライト", "8200"), forced, row(3, 1, "配管類", ""),
                                         row(1, 3, "ＶＶＦケーブル", "210"), row(2, 1, "照明器具", ""),
                                         row(1, 2, "ＩＶ線 2.0", "58")};
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const std::string& r : rows) w.WriteString(r);
  WriteBytes(Path("m.MST"), w.Take());

  answers_.Next(TypeFileName(Path("m.MST")));
  answers_.Next(ClickMessage("OK", "材料を合計して表示"));
  ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
  Settle();
  ASSERT_NE(dynamic_cast<dov::CMstView*>(GridView()), nullptr);
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(Path("m.MST"));
  const std::string first = SavedRow(saved, "00010001");
  EXPECT_EQ(RowRecord::Get(first, 100), "1");
  EXPECT_EQ(RowRecord::Get(first, 27), "     ");
  EXPECT_EQ(RowRecord::Get(first, 38), "  [x]");
  EXPECT_EQ(RowRecord::Get(first, 13), "        32");
  EXPECT_EQ(RowRecord::Get(first, 40), "          ");
  EXPECT_EQ(RowRecord::Get(first, 15), "          ");
  EXPECT_EQ(RowRecord::Get(first, 14), "       160");
  EXPECT_EQ(RowRecord::Get(first, 41), "          ");
  EXPECT_EQ(RowRecord::Get(first, 16), "    320000");  // 160 + 2000 x 160, rounded
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_TRUE(Open(Path("m.MST")));
  ASSERT_NE(dynamic_cast<dov::CMstView*>(GridView()), nullptr);
  ASSERT_TRUE(SaveAs(Path("again.MST")));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(dovqttest::ReadFile(Path("again.MST")), saved);
}

// The kept master whose reopen once changed an amount: a damaged row of 1,200
// characters whose 補給 reads 0 and whose line 4 prices only the second column.
// Opened, it is forced to sum its materials; a second window on it is opened and
// closed again, and the first saves it. Closed, reopened and saved again, it gives
// the same bytes, and the first column keeps its 単価 32 with line 1's price blank.
TEST_F(ProgramTest, TheKeptForcedSumMasterSavesTheSameAfterAReopen) {
  WriteBytes(Path("kept.MST"), dovqttest::ReadFile(std::string(DOV_FUZZ_CORPUS) + "/master/forced-sum-reopened"));
  answers_.Standing([this](QWidget* modal) {
    if (!Describe(modal).startsWith("message:")) return false;
    return ClickMessage("OK")(modal);
  });
  ASSERT_TRUE(Open(Path("kept.MST")));
  ASSERT_NE(dynamic_cast<dov::CMstView*>(GridView()), nullptr);
  EXPECT_TRUE(answers_.Seen().join(" | ").contains("材料を合計して表示")) << answers_.Seen().join(" | ").toStdString();
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_EQ(Windows(), 2);
  ActiveSub()->close();  // the second window's close box
  Settle();
  ASSERT_EQ(Windows(), 1);
  ASSERT_TRUE(SaveAs(Path("a.MST")));
  const std::string saved = dovqttest::ReadFile(Path("a.MST"));
  const std::string row = SavedRow(saved, "00010002");
  ASSERT_EQ(row.size(), static_cast<size_t>(RowRecord::kSize));
  EXPECT_EQ(RowRecord::Get(row, 100), "1");
  EXPECT_EQ(RowRecord::Trimmed(row, 13), "        32");
  EXPECT_EQ(RowRecord::Trimmed(row, 40), "");
  EXPECT_EQ(RowRecord::Trimmed(row, 15), "");
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  answers_.ClearSeen();
  ASSERT_TRUE(Open(Path("a.MST")));
  ASSERT_NE(dynamic_cast<dov::CMstView*>(GridView()), nullptr);
  EXPECT_TRUE(answers_.Seen().filter("message:").isEmpty()) << answers_.Seen().join(" | ").toStdString();
  ASSERT_TRUE(SaveAs(Path("b.MST")));
  EXPECT_EQ(dovqttest::ReadFile(Path("b.MST")), saved);
}

// The kept damaged masters whose second row is 1,200 characters long and holds
// bytes no program writes (0xFF in line 1's prices, a stale 複合単価 "1.6", text
// where figures stand), with bytes after their records. Each is opened, a second
// window made on it, and saved with Ctrl+S there, which asks for a name (the file
// was not read whole) and leaves the file: every row of the file is in the one
// saved, padded to 1,350 characters, each character as read but for the figures
// the save calculates. Closed, reopened and saved with Ctrl+S again, the saved
// file keeps every byte.
TEST_F(ProgramTest, ADamagedMasterWithAShortRowSavesTheSameAfterAReopen) {
  answers_.Standing([this](QWidget* modal) {
    if (!Describe(modal).startsWith("message:")) return false;
    return ClickMessage("OK")(modal);
  });
  // The fields a save calculates: 単価, 複合単価, 補給, line 1's quantity and
  // prices, 材料を合計して表示; and the quantities (fields 7-10) of the first row,
  // which the grid calculates as it opens the master (a master row has none).
  const int calculated[] = {13, 14, 15, 16, 27, 38, 40, 41, 100};
  auto masked = [&](std::string row, size_t slot) {
    for (int f : calculated) RowRecord::BlankField(row, f);
    if (slot == 0)
      for (int f : {7, 8, 9, 10}) RowRecord::BlankField(row, f);
    return row;
  };
  for (const char* seed : {"short-row-forced-sum-unreadable-prices", "short-row-stale-composite-price",
                           "short-row-forced-sum-whole-open"}) {
    SCOPED_TRACE(seed);
    const std::string input = dovqttest::ReadFile(std::string(DOV_FUZZ_CORPUS) + "/master/" + seed);
    const std::string file = Path(std::string(seed) + ".MST");
    WriteBytes(file, input);
    // What the file holds, row by row: each record with a category, padded.
    std::vector<std::string> expected;
    {
      dov::ArchiveReader r(input, "input");
      int32_t count = 0;
      ASSERT_TRUE(r.ReadInt32(count));
      std::string record;
      for (int32_t i = 0; i < count; ++i) {
        ASSERT_TRUE(r.ReadString(record));
        if (RowRecord::ItemNo(record) == 0) continue;
        record.resize(RowRecord::kSize, ' ');
        expected.push_back(masked(record, expected.size()));
      }
    }
    ASSERT_EQ(expected.size(), 2u);

    ASSERT_TRUE(Open(file));
    ASSERT_NE(dynamic_cast<dov::CMstView*>(GridView()), nullptr);
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    ASSERT_EQ(Windows(), 2);
    FocusGrid();
    // The file holds bytes after its records, which the master did not read: Ctrl+S
    // asks for a name and leaves the file as it was.
    const std::string file2 = Path(std::string(seed) + "-saved.MST");
    answers_.Next(TypeFileName(file2));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(answers_.Pending(), 0u) << "no save dialog";
    answers_.ClearQueue();
    EXPECT_TRUE(dovqttest::ReadFile(file) == input) << "the file read was written over";
    const std::string saved = dovqttest::ReadFile(file2);
    ASSERT_FALSE(saved.empty()) << "not saved";
    std::vector<std::string> rows;
    {
      dov::ArchiveReader r(saved, "saved");
      int32_t count = 0;
      ASSERT_TRUE(r.ReadInt32(count));
      std::string record;
      for (int32_t i = 0; i < count && r.ReadString(record); ++i) {
        EXPECT_EQ(record.size(), RowRecord::kSize);
        rows.push_back(masked(record, rows.size()));
      }
      EXPECT_EQ(r.Remaining(), 0u);
    }
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      std::string changed;
      for (int f = 1; f <= RowRecord::kFields; ++f)
        if (RowRecord::Get(rows[i], f) != RowRecord::Get(expected[i], f)) changed += " " + std::to_string(f);
      EXPECT_EQ(changed, "") << "fields of row " << i + 1 << " the save does not calculate changed";
    }
    ExpectSettledMaster(file2);

    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    ASSERT_EQ(Windows(), 0);
    ASSERT_TRUE(Open(file2));
    ASSERT_NE(dynamic_cast<dov::CMstView*>(GridView()), nullptr);
    // The save writes a new file in the old one's place: its number tells it was written.
    auto fileNo = [&] {
      struct stat st {};
      return ::stat(file2.c_str(), &st) == 0 ? st.st_ino : ino_t{};
    };
    const ino_t before = fileNo();
    FocusGrid();
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(fileNo(), before) << "not saved again";
    EXPECT_TRUE(dovqttest::ReadFile(file2) == saved) << "the second save differs from the first";
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    ASSERT_EQ(Windows(), 0);
  }
}

// A master whose categories leave gaps (1, 2, 5, 12): opening it walks every
// category up to the last for the tree, and each empty one is given a slot. Saved,
// the file holds the master's own rows and no blank records for those slots, and
// saves the same to the byte after a reopen.
TEST_F(ProgramTest, AMasterWithGapsBetweenItsCategoriesSavesOnlyItsRows) {
  auto row = [](int category, int no, const char* name) {
    std::string r = RowRecord::Blank();
    r.replace(0, 8, dov::Format("%04d%04d", category, no));
    RowRecord::SetText(r, 5, dov::Cp(name));
    RowRecord::SetRight(r, 27, "1.0");
    return r;
  };
  const std::vector<std::string> rows = {row(5, 2, "ボックス"), row(1, 1, "配線"), row(12, 1, "雑"),
                                         row(2, 1, "照明器具"), row(5, 1, "配管"), row(1, 2, "ＩＶ線")};
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const std::string& r : rows) w.WriteString(r);
  WriteBytes(Path("gaps.MST"), w.Take());

  ASSERT_TRUE(Open(Path("gaps.MST")));
  ASSERT_NE(dynamic_cast<dov::CMstView*>(GridView()), nullptr);
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(Path("gaps.MST"));
  dov::ArchiveReader r(saved, "saved");
  int32_t count = 0;
  ASSERT_TRUE(r.ReadInt32(count));
  std::vector<std::string> keys;
  std::string record;
  for (int32_t i = 0; i < count && r.ReadString(record); ++i) keys.push_back(record.substr(0, 8));
  EXPECT_EQ(r.Remaining(), 0u);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"00010001", "00010002", "00020001", "00050001", "00050002", "00120001"}));
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_TRUE(Open(Path("gaps.MST")));
  ASSERT_TRUE(SaveAs(Path("again.MST")));
  EXPECT_EQ(dovqttest::ReadFile(Path("again.MST")), saved);
}


// The category tree of a master window as a user reads it, line by line: a group
// heading as "# heading", a category as "0003 品名", indented under its heading.
QTreeWidget* TreeOf(QMdiSubWindow* sub) {
  return qobject_cast<QTreeWidget*>(qobject_cast<QSplitter*>(sub->widget())->widget(0));
}
std::string TrimmedEnd(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
std::string MasterTreeLine(const QTreeWidgetItem* item) {
  const std::string text = dov::FromUtf8(item->text(0).toStdString());
  if (text.size() == static_cast<size_t>(dov::CMstTree::kHeadingLength)) return "# " + dov::ToUtf8(TrimmedEnd(text));
  const std::string line = text.substr(0, 4) + " " + dov::ToUtf8(TrimmedEnd(text.substr(8, 30)));
  return item->parent() && item->parent()->parent() ? "  " + line : line;
}
std::vector<std::string> MasterTreeLines(QMdiSubWindow* sub) {
  std::vector<std::string> lines;
  QTreeWidget* tree = TreeOf(sub);
  if (!tree || tree->topLevelItemCount() != 1) return {"(no root)"};
  for (QTreeWidgetItemIterator it(tree->topLevelItem(0)->child(0)); *it; ++it) lines.push_back(MasterTreeLine(*it));
  return lines;
}
// The line the tree marks: its current item, selected and in sight (its heading
// open); "(none)" when it marks none.
std::string MarkedLine(QMdiSubWindow* sub) {
  QTreeWidget* tree = TreeOf(sub);
  const QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
  if (!item || !item->isSelected()) return "(none)";
  std::string line = MasterTreeLine(item);
  line.erase(0, line.find_first_not_of(' '));
  for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
    if (!p->isExpanded()) return "(hidden) " + line;
  return line;
}

// A master of five categories of 20 to 35 rows, dealt out of order, grouped under
// two headings. In two windows of it, each tree marks the category its grid
// shows whichever route changed it: a choice in the other window's tree, the
// print preview and the print (which end on category 1), a print cancelled
// (which leaves the grid where it was), a find. A
// category made by 項目挿入 is listed at once in both trees, and its name as soon
// as it is typed; saved and opened again, the tree lists the same.
TEST_F(MasterSearchTest, EveryTreeMarksTheCategoryItsGridShowsAndListsANewCategoryByItsTypedName) {
  struct Category {
    const char* name;
    int rows;
    const char* heading;
  };
  const Category categories[] = {{"電線類", 30, "幹線・動力"}, {"配管類", 24, nullptr}, {"照明器具", 28, nullptr},
                                 {"弱電設備", 35, "弱電・接地"}, {"接地工事", 20, nullptr}};
  // Each category's rows as "品名 規格", the test's own list; and the file.
  std::vector<std::vector<std::string>> texts;
  std::vector<std::string> rows;
  for (int c = 1; c <= 5; ++c) {
    const Category& cat = categories[c - 1];
    texts.emplace_back();
    for (int r = 1; r <= cat.rows; ++r) {
      const std::string name = r == 1 ? cat.name : c == 4 && r == 30 ? "接地端子箱" : LongRowName(1 + c % 2, r);
      const std::string spec = r == 1 ? "" : dov::Format("%d-%d", c, r);
      std::string row = RowRecord::Blank();
      row.replace(0, 8, dov::Format("%04d%04d", c, r));
      RowRecord::SetText(row, 5, dov::Cp(name));
      RowRecord::SetText(row, 6, dov::Cp(spec));
      if (r > 1) RowRecord::SetRight(row, 13, std::to_string(100 * c + r));
      RowRecord::SetRight(row, 27, "1.0");
      if (r == 1 && cat.heading) RowRecord::SetText(row, 19, dov::Cp(cat.heading));
      rows.push_back(row);
      texts.back().push_back(name + " " + spec);
    }
  }
  // Dealt out: each round a row of every category, the last category first.
  std::vector<std::string> dealt;
  for (int r = 0; r < 35; ++r)
    for (int c = 4; c >= 0; --c)
      if (r < categories[c].rows) {
        int at = 0;
        for (int k = 0; k < c; ++k) at += categories[k].rows;
        dealt.push_back(rows[static_cast<size_t>(at + r)]);
      }
  const std::string file = Path("分類.MST");
  WriteBytes(file, MasterFile(dealt));
  ASSERT_TRUE(Open(file));
  auto* doc = dynamic_cast<dov::MstDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  ASSERT_EQ(Windows(), 2);
  QMdiSubWindow* w1 = Subs()[0];
  QMdiSubWindow* w2 = Subs()[1];

  const std::vector<std::string> opened = {"# 幹線・動力", "  0001 電線類",   "  0002 配管類",
                                           "  0003 照明器具", "# 弱電・接地",  "  0004 弱電設備",
                                           "  0005 接地工事"};
  // Both trees list `lines` and mark category c, which the document shows.
  auto expectTrees = [&](const std::vector<std::string>& lines, int c, const std::string& marked, const char* after) {
    EXPECT_EQ(doc->CurCategory, c) << after;
    for (QMdiSubWindow* w : {w1, w2}) {
      EXPECT_EQ(MasterTreeLines(w), lines) << after << ", window " << (w == w1 ? 1 : 2);
      EXPECT_EQ(MarkedLine(w), marked) << after << ", window " << (w == w1 ? 1 : 2);
    }
  };
  expectTrees(opened, 1, "0001 電線類", "the open");

  ChooseInTree(w1, "0003");
  expectTrees(opened, 3, "0003 照明器具", "category 3 chosen in window 1's tree");

  int previewed = 0;
  answers_.Next([&previewed](QWidget* modal) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
    if (!preview) return false;
    if (auto* w = preview->findChild<QPrintPreviewWidget*>()) previewed = w->pageCount();
    preview->close();
    return true;
  });
  ClickIn(w2, 5, 2);
  ASSERT_TRUE(Menu(dov::ID_FILE_PRINT_PREVIEW));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(previewed, 1 + 2 + 1 + 1 + 2 + 1) << "the index, then each category's pages";
  expectTrees(opened, 1, "0001 電線類", "the print preview");

  ChooseInTree(w2, "0005");
  expectTrees(opened, 5, "0005 接地工事", "category 5 chosen in window 2's tree");
  ClickIn(w1, 5, 1);
  answers_.ClearSeen();
  ASSERT_TRUE(Menu(dov::ID_FILE_PRINT));  // its print dialog declined: the grid stays
  EXPECT_TRUE(answers_.Seen().join(" ").contains("print")) << answers_.Seen().join(" | ").toStdString();
  expectTrees(opened, 5, "0005 接地工事", "a print cancelled");
  answers_.Next(PrintToPdf(Path("分類.pdf")));
  ASSERT_TRUE(Menu(dov::ID_FILE_PRINT));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_NE(PdfText(Path("分類.pdf")).find("接地端子箱"), std::string::npos);
  expectTrees(opened, 1, "0001 電線類", "the print");

  dov::qt::TemplateDialog* find = OpenFind("接地端子箱");
  ASSERT_NE(find, nullptr) << "no find window";
  Click(*find, dov::IDOK);
  Settle();
  EXPECT_EQ(doc->CurRow, 30);
  expectTrees(opened, 4, "0004 弱電設備", "the find");
  Click(*find, dov::IDCANCEL);
  Settle();

  // 項目挿入 at category 2 in window 2: an empty category 2, the others one on.
  ChooseInTree(w2, "0002");
  ClickIn(w2, 5, 1);
  answers_.Next(ClickMessage("OK", "分類の挿入を行います"));
  Key(Qt::Key_F5);
  ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  std::vector<std::string> inserted = {"# 幹線・動力", "  0001 電線類",   "  0002 ",
                                       "  0003 配管類", "  0004 照明器具", "# 弱電・接地",
                                       "  0005 弱電設備", "  0006 接地工事"};
  expectTrees(inserted, 2, "0002 ", "項目挿入");
  ClickIn(w2, 5, 1);
  Type("分電盤\n");
  inserted[2] = "  0002 分電盤";
  expectTrees(inserted, 2, "0002 分電盤", "its name typed");
  texts.insert(texts.begin() + 1, {"分電盤 "});

  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(file);
  for (size_t c = 0; c < texts.size(); ++c)
    EXPECT_EQ(SavedRowTexts(saved, static_cast<int>(c) + 1), texts[c]) << "saved, category " << c + 1;
  EXPECT_EQ(SavedRow(saved, "00070001"), "");
  ExpectSettledMaster(file);
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_EQ(Windows(), 0);
  ASSERT_TRUE(Open(file));
  ASSERT_EQ(Windows(), 1);
  EXPECT_EQ(MasterTreeLines(Subs()[0]), inserted) << "the reopen";
  EXPECT_EQ(MarkedLine(Subs()[0]), "0001 電線類") << "the reopen";
}
}  // namespace
}  // namespace e2e
