// Editing an estimate in the running program, offscreen: an item chosen in the
// tree, a row range copied with 行複写 by two clicks in the grid, pasted, undone,
// and the saved file read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <filesystem>
#include <memory>

#include "app/dov_app.h"
#include "commands/range_select.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "estimate/small_dialogs.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/reset.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/shell.h"
#include "qt/view_widget.h"
#include "res/resource.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_prompter.h"
#include "qt_support.h"

namespace {

using dov::Answer;
using dov::RowRecord;

// Command id executed below as 行複写, and also among the ids checked as enabled at the start of the
// test.
constexpr int kGyouCopy = 32794;

class EditWindowTest : public ::testing::Test {
 protected:
  // All that the program writes lands in the temporary folder: QSettings in both formats points
  // there, and the working directory moves there until TearDown restores it.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    dov::ResetProgramState();
    dov::SetPrompter(&prompter_);
    dov::qt::InstallQtPlatform();
    dov::SetDialogRunner(&dialogs_);
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path().toStdString());
    const std::string folder = dov::FromUtf8(dir_.path().toStdString()) + "/";
    std::string settings(1024, ' ');
    // Fills the first 26 four-character slots with 0001 to 0026 (k = 0 writes 0001 at 0..3, k = 25
    // writes 0026 at 100..103); the rest stays blank except 013 at 120..122.
    for (int k = 0; k < 26; ++k) settings.replace(4 * static_cast<size_t>(k), 4, dov::Format("%04d", k + 1));
    settings.replace(120, 3, "013");
    // All four program files are written before the shell starts; the labour file holds one line,
    // while the header and cover files are blank records of 256 and 752 characters.
    ASSERT_TRUE(dov::WriteFileAtomic(folder + dov::Cp("労務単価.rab"),
                                     dov::LabourRecordFromLine(dov::FormatLabourLine(" 1", dov::Cp("電工"), "     18000", "     20000"))));
    ASSERT_TRUE(dov::WriteFileAtomic(folder + dov::Cp("設定.stt"), settings));
    ASSERT_TRUE(dov::WriteFileAtomic(folder + dov::Cp("ヘッダー.hdr"), std::string(256, ' ')));
    ASSERT_TRUE(dov::WriteFileAtomic(folder + dov::Cp("表紙.frm"), std::string(752, ' ')));

    shell_ = std::make_unique<dov::qt::QtShell>(false);
    dov::SetProgramFolder(dov::FromUtf8(dir_.path().toStdString()));
    ASSERT_TRUE(shell_->Start({}));
    window_ = shell_->Window();
    ASSERT_NE(window_, nullptr);
    window_->show();
    window_->Execute(dov::ID_FILE_NEW_MENU);
    // Five rounds of event processing let the new estimate's window appear before its panes are
    // looked up.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_EQ(window_->MdiArea()->subWindowList().size(), 1);
    // The MDI child's widget is a splitter with the tree at index 0 and the grid at index 1; the
    // view and document are reached through the grid.
    auto* splitter = qobject_cast<QSplitter*>(window_->MdiArea()->subWindowList().front()->widget());
    ASSERT_NE(splitter, nullptr);
    tree_ = qobject_cast<QTreeWidget*>(splitter->widget(0));
    grid_ = qobject_cast<dov::qt::ViewWidget*>(splitter->widget(1));
    ASSERT_NE(tree_, nullptr);
    ASSERT_NE(grid_, nullptr);
    view_ = dynamic_cast<dov::CDovView*>(grid_->View());
    ASSERT_NE(view_, nullptr);
    doc_ = view_->GetDocument();
    ASSERT_NE(doc_, nullptr);
  }
  void TearDown() override {
    // The closing question of the modified estimate is answered No.
    prompter_.AllowUnexpected(true);
    // The shell goes first, while the prompter is still installed, because closing the modified
    // estimate asks its question through it.
    shell_.reset();
    dov::SetPrompter(nullptr);
    dov::SetDialogRunner(nullptr);
    dov::ResetProgramState();
    dov::qt::InstallQtPlatform();
    std::filesystem::current_path(oldDir_);
  }

  // Items 1..3 with rows named a1.., b1.., c1.. (four rows each), item 1 shown.
  void ThreeItems() {
    for (int item = 1; item <= 3; ++item) {
      // StoreItemRows keeps the shown item's rows before currentItem moves, and LoadItemRows
      // brings in the next item's; without the store the rows just written would be lost.
      doc_->StoreItemRows();
      doc_->currentItem = item;
      doc_->LoadItemRows();
      for (int r = 1; r <= 4; ++r) {
        // A fresh item already holds row 1; each later row needs a slot from AllocRowSlot and a
        // larger rowsInItem before it is written.
        if (r > 1) {
          ASSERT_TRUE(doc_->AllocRowSlot());
          ++doc_->rowsInItem;
        }
        doc_->currentRow = r;
        std::string row = doc_->MakeBlankRow();
        // Names are a letter per item followed by the row number, e.g. item 2, row 3 gives b3.
        RowRecord::SetText(row, 5, std::string(1, static_cast<char>('a' + item - 1)) + std::to_string(r));
        doc_->PutCurrentRow(row);
      }
      doc_->StoreItemRows();
    }
    // The index is rebuilt once, after all three items are stored, and item 1 is then loaded back
    // for display.
    doc_->RebuildRowIndex();
    doc_->currentItem = 1;
    doc_->LoadItemRows();
    view_->LoadRowBuffer();  // the grid's row buffer follows the rows set here
    // treeRebuild is set before UpdateAllViews runs through Dispatch; the test later expects the
    // tree to list three children.
    doc_->treeRebuild = 1;
    dov::Dispatch([&] { doc_->UpdateAllViews(nullptr); });
    QApplication::processEvents();
  }
  // A left click on 品名 of screen row s of the grid.
  void ClickName(int s) {
    const QPointF at(dovqttest::CellPoint(*view_, 5, s));
    // The press carries LeftButton in its button state and the release carries none, as a real
    // click does; sendEvent delivers each to the grid at once.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, grid_->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(grid_, &e);
    }
    QApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(grid_, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(grid_, &release);
    QApplication::processEvents();
  }
  // Reads field 5 of each row of an item without disturbing the shown one: the current item is
  // stored first so unsaved edits survive, and item and row are restored afterwards.
  std::vector<std::string> Names(dov::CDovDoc& doc, int item) {
    doc.StoreItemRows();
    const int keep = doc.currentItem, keepRow = doc.currentRow;
    doc.currentItem = item;
    doc.LoadItemRows();
    std::vector<std::string> names;
    for (int r = 1; r <= doc.rowsInItem; ++r) names.emplace_back(RowRecord::Trimmed(doc.WorkingRows[r - 1], 5));
    doc.currentItem = keep;
    doc.LoadItemRows();
    doc.currentRow = keepRow;  // the grid's cursor stays on its row
    return names;
  }

  // Declared first so it is destroyed last, after every member that might still touch the folder.
  QTemporaryDir dir_;
  std::filesystem::path oldDir_;
  dovtest::ScriptedPrompter prompter_;
  dovtest::ScriptedDialogs dialogs_;
  std::unique_ptr<dov::qt::QtShell> shell_;
  // Borrowed from the shell's window; these pointers are valid only until TearDown resets shell_.
  dov::qt::MainWindow* window_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  dov::qt::ViewWidget* grid_ = nullptr;
  dov::CDovView* view_ = nullptr;
  dov::CDovDoc* doc_ = nullptr;
};

TEST_F(EditWindowTest, CopyPasteUndoInItemTwoThenSave) {
  ThreeItems();
  // Each id must be enabled by the app's command query once items exist; the streamed id names any
  // failing one.
  for (int id : {dov::ID_EDIT_COPY, dov::ID_EDIT_CUT, dov::ID_EDIT_UNDO, dov::ID_EDIT_PASTE, 32793, 32794, 32786, 32787,
                 32788, 32789, 32847})
    EXPECT_TRUE(dov::theApp.QueryCommand(id).enabled) << id;
  ASSERT_EQ(tree_->topLevelItemCount(), 1);
  ASSERT_EQ(tree_->topLevelItem(0)->childCount(), 3);

  // Item 2 chosen in the tree opens in the grid.
  tree_->setFocus();
  // child(1) is the second child, item 2; Enter on it opens that item in the grid.
  tree_->setCurrentItem(tree_->topLevelItem(0)->child(1));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(tree_, &enter);
  QApplication::processEvents();
  EXPECT_EQ(doc_->currentItem, 2);
  grid_->setFocus();
  QApplication::processEvents();

  // 行複写: the prompt, the start row 2 and end row 3 clicked, the dialog, the paste prompt.
  prompter_.Expect(Answer::kOk, "行単位でデーターをコピー・移動します");
  // RangeState follows the range pick: 1 after the command, 2 after the start click, 0 once the
  // end click has run the dialog.
  window_->Execute(kGyouCopy);
  EXPECT_EQ(dov::RangeSelect.RangeState, 1);
  ClickName(2);
  EXPECT_EQ(dov::RangeSelect.RangeState, 2);
  // The dialog and the paste prompt are scripted before the end click because that click opens
  // both; the dialog must show start 2 and end 3, and is confirmed.
  dialogs_.Expect(dov::small_dialog_ids::IDD_COPY)
      .ExpectText(dov::small_dialog_ids::IDC_DISPLAY, "2")
      .ExpectText(dov::small_dialog_ids::IDC_END_ROW, "3")
      .Ok();
  prompter_.Expect(Answer::kOk, "張り付けを押してください");
  ClickName(3);
  EXPECT_EQ(dov::RangeSelect.RangeState, 0);
  // No scripted dialog left over shows the copy dialog really ran.
  EXPECT_EQ(dialogs_.Pending(), 0u);

  // Pasted before row 1, then undone.
  ClickName(1);
  window_->Execute(dov::ID_EDIT_PASTE);
  // Rows b2 and b3 land before b1, growing the item from four rows to six.
  EXPECT_EQ(Names(*doc_, 2), (std::vector<std::string>{"b2", "b3", "b1", "b2", "b3", "b4"}));
  window_->Execute(dov::ID_EDIT_UNDO);
  EXPECT_EQ(Names(*doc_, 2), (std::vector<std::string>{"b1", "b2", "b3", "b4"}));

  // F3 inserts a row at the caret (back on row 3, where the range ended); Ctrl+Z
  // takes it back.
  EXPECT_EQ(doc_->currentRow, 3);
  Key(Qt::Key_F3, Qt::NoModifier);
  EXPECT_EQ(Names(*doc_, 2), (std::vector<std::string>{"b1", "b2", "", "b3", "b4"}));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Names(*doc_, 2), (std::vector<std::string>{"b1", "b2", "b3", "b4"}));
  EXPECT_TRUE(window_->grab().save(QString::fromStdString(dovqttest::OutputPath("estimate_edit.png"))));

  const std::string path = dov::FromUtf8((dir_.path() + "/edit.DOV").toStdString());
  // The saved file is read back into a separate document, so the checks do not rest on the edited
  // one's memory.
  ASSERT_TRUE(doc_->OnSaveDocument(path));
  dov::CDovDoc saved;
  ASSERT_TRUE(saved.OnOpenDocument(path));
  EXPECT_EQ(saved.itemCount, 3);
  EXPECT_EQ(Names(saved, 1), (std::vector<std::string>{"a1", "a2", "a3", "a4"}));
  EXPECT_EQ(Names(saved, 2), (std::vector<std::string>{"b1", "b2", "b3", "b4"}));
  EXPECT_EQ(Names(saved, 3), (std::vector<std::string>{"c1", "c2", "c3", "c4"}));
  // Each row of each item must carry its own item number and a row number counting 1..rowsInItem,
  // so the undone edits left no stale numbering.
  for (int item = 1; item <= 3; ++item) {
    saved.currentItem = item;
    saved.LoadItemRows();
    for (int r = 1; r <= saved.rowsInItem; ++r) {
      EXPECT_EQ(RowRecord::ItemNo(saved.WorkingRows[r - 1]), item);
      EXPECT_EQ(RowRecord::RowNo(saved.WorkingRows[r - 1]), r);
    }
  }
}

}  // namespace
