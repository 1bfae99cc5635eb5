// Opening estimates in the running program by every route a user has, and saving
// them: every row comes back as the one recalculation of the opened file makes it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "calc/dov_calc_document.h"
#include "calc/recalculator.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "master/mst_view.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "qt/main_window.h"
#include "qt/template_dialog.h"
#include "qt/view_widget.h"
#include "res/resource.h"
#include "settings/ban_roumu_dialog.h"
#include "qt_support.h"
#include "open_estimate_support.h"
#include "support/scripted_prompter.h"
#include "undo_check.h"

namespace {

using dov::RowRecord;
using dovqttest::EstimateRows;

enum class Route { kOpenDialog, kRecentFile, kCommandLine, kDroppedFile };

struct RouteCase {
  Route route;
  const char* name;
  uint32_t seed;
};

class OpenEstimateQtTest : public dovqttest::QtProgramTest, public ::testing::WithParamInterface<RouteCase> {
 protected:
  void SetUp() override {
    QtProgramTest::SetUp();
    if (HasFatalFailure()) return;
    folder_ = dir_.path().toStdString();
    dovqttest::WriteDefaultProgramFiles(folder_);
    dov::SetPrompter(&prompter_);
  }
  void TearDown() override {
    prompter_.AllowUnexpected(true);
    shell_.reset();
    dov::SetPrompter(nullptr);
    QtProgramTest::TearDown();
  }
  // The shell with its real file dialogs, the program folder beside the files.
  void MakeShell() {
    shell_ = std::make_unique<dov::qt::QtShell>(true);
    dov::SetProgramFolder(dov::FromUtf8(folder_));
  }
  void Start(const QStringList& args = {}) {
    ASSERT_TRUE(shell_->Start(args));
    window_ = shell_->Window();
    ASSERT_NE(window_, nullptr);
    window_->show();
    Settle();
    QApplication::setActiveWindow(window_);
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  std::string Path(const char* name) const { return dov::FromUtf8(folder_ + "/" + name); }
  QList<QMdiSubWindow*> Windows() const { return window_->MdiArea()->subWindowList(QMdiArea::CreationOrder); }
  // The grid of a window: the second pane of a split frame, else its only view.
  static dov::qt::ViewWidget* GridWidgetOf(QMdiSubWindow* sub) {
    if (auto* splitter = qobject_cast<QSplitter*>(sub->widget()))
      return splitter->count() == 2 ? qobject_cast<dov::qt::ViewWidget*>(splitter->widget(1)) : nullptr;
    return qobject_cast<dov::qt::ViewWidget*>(sub->widget());
  }
  static dov::CDovView* GridOf(QMdiSubWindow* sub) {
    dov::qt::ViewWidget* grid = GridWidgetOf(sub);
    return grid ? dynamic_cast<dov::CDovView*>(grid->View()) : nullptr;
  }
  // Types the path into the real file dialog once it is up and presses Open, again
  // until the dialog has gone (its first Open may only close the name completer).
  static void AnswerFileDialog(const std::string& path) {
    auto* timer = new QTimer;
    auto clicked = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [timer, path, clicked] {
      auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* edit = dlg ? dlg->findChild<QLineEdit*>("fileNameEdit") : nullptr;
      auto* buttons = dlg ? dlg->findChild<QDialogButtonBox*>("buttonBox") : nullptr;
      if (!edit || !buttons) {
        if (*clicked) {
          timer->stop();
          timer->deleteLater();
        }
        return;
      }
      edit->setFocus();
      edit->clear();
      for (QChar c : QString::fromStdString(dov::ToUtf8(path))) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &key);
      }
      *clicked = true;
      buttons->button(QDialogButtonBox::Open)->click();
    });
    timer->start(20);
  }

  // Every dialog opened from now on is confirmed by its OK.
  void AnswerDialogs() {
    answerer_ = std::make_unique<QTimer>();
    QObject::connect(answerer_.get(), &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      if (auto* font = qobject_cast<QFontDialog*>(w)) {
        font->accept();
      } else if (auto* t = qobject_cast<dov::qt::TemplateDialog*>(w)) {
        if (auto* factor = dynamic_cast<dov::CBanRoumuDialog*>(t->Model())) {
          // A labour factor worked out: 内訳に送る hands it to the row.
          factor->BukakeSyusei = 2.5;
          factor->EndDialog(dov::ban_ids::kSend);
          return;
        }
        if (t == answering_) return;  // its OK is under way
        if (fillNext_) std::exchange(fillNext_, nullptr)(*t);
        // The dialog's OK, pressed from the event loop rather than from this slot:
        // an export writes while its dialog is up, and a dialog that opens then (a
        // row's detail asked for by its recalculation) needs this timer again.
        answering_ = t;
        QPointer<QDialog> dialog(t);
        QTimer::singleShot(0, t, [this, dialog] {
          if (dialog && dialog->isVisible()) dialog->accept();
          answering_ = nullptr;
        });
      } else if (auto* d = qobject_cast<QDialog*>(w)) {
        d->reject();
      }
    });
    answerer_->start(5);
  }

  std::string folder_;
  dovtest::ScriptedPrompter prompter_;
  std::unique_ptr<QTimer> answerer_;
  // What the next template dialog is filled with before its OK.
  std::function<void(dov::qt::TemplateDialog&)> fillNext_;
  QPointer<QWidget> answering_;  // the dialog whose OK has been sent
  dov::qt::MainWindow* window_ = nullptr;
};

TEST_P(OpenEstimateQtTest, EveryRowComesBackAsTheOneRecalculationMakesIt) {
  const RouteCase c = GetParam();
  const std::string path = Path("site.DOV");
  ASSERT_TRUE(dov::WriteFileAtomic(path, dovqttest::GenerateEstimate(c.seed, 7, 40)));
  MakeShell();
  const std::vector<std::string> expected = dovqttest::RecalculatedOnce(path, Path("expected.DOV"));
  ASSERT_GT(expected.size(), 50u);
  if (c.route == Route::kRecentFile) {
    QSettings("Ruvo", "dov").setValue("Recent File List/File1", QString::fromStdString(dov::ToUtf8(path)));
  }
  Start(c.route == Route::kCommandLine ? QStringList{QString::fromStdString(dov::ToUtf8(path))} : QStringList{});
  switch (c.route) {
    case Route::kOpenDialog:
      AnswerFileDialog(path);
      window_->Execute(dov::ID_FILE_OPEN);
      break;
    case Route::kRecentFile:
      window_->Execute(dov::ID_FILE_MRU_FILE1);
      break;
    case Route::kCommandLine:
      break;
    case Route::kDroppedFile: {
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dov::ToUtf8(path)))});
      QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window_, &enter);
      ASSERT_TRUE(enter.isAccepted());
      QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window_, &drop);
      break;
    }
  }
  Settle();
  ASSERT_EQ(Windows().size(), 1);
  // The window fills the main window's client area, as a new estimate's does.
  EXPECT_EQ(Windows().front()->geometry(), window_->MdiArea()->viewport()->rect());
  dov::CDovView* view = GridOf(Windows().front());
  ASSERT_NE(view, nullptr);
  dov::CDovDoc* doc = view->GetDocument();
  ASSERT_NE(doc, nullptr);
  // The grid stands on item 1's first row, and its buffer holds that row.
  EXPECT_EQ(doc->currentItem, 1);
  EXPECT_EQ(doc->currentRow, 1);
  EXPECT_EQ(doc->firstVisibleRow, 0);
  EXPECT_TRUE(view->HoldsCurrentRow());
  EXPECT_EQ(view->rowBuffer, doc->WorkingRows[0]);

  window_->Execute(dov::ID_FILE_SAVE);
  const std::vector<std::string> saved = EstimateRows(dovqttest::ReadFile(dov::ToUtf8(path)));
  ASSERT_EQ(saved.size(), expected.size());
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i], expected[i]) << "slot " << i;
  EXPECT_EQ(prompter_.Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Routes, OpenEstimateQtTest,
                         ::testing::Values(RouteCase{Route::kOpenDialog, "OpenDialog", 11},
                                           RouteCase{Route::kRecentFile, "RecentFile", 12},
                                           RouteCase{Route::kCommandLine, "CommandLine", 13},
                                           RouteCase{Route::kDroppedFile, "DroppedFile", 14}),
                         [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

class NewWindowQtTest : public OpenEstimateQtTest {};

TEST_F(NewWindowQtTest, ASecondWindowKeepsTheRowUnderTheCaret) {
  const std::string path = Path("site.DOV");
  ASSERT_TRUE(dov::WriteFileAtomic(path, dovqttest::GenerateEstimate(21, 5, 30)));
  MakeShell();
  const std::vector<std::string> expected = dovqttest::RecalculatedOnce(path, Path("expected.DOV"));
  Start({QString::fromStdString(dov::ToUtf8(path))});
  ASSERT_EQ(Windows().size(), 1);
  dov::CDovView* first = GridOf(Windows().front());
  ASSERT_NE(first, nullptr);
  // The caret three rows down, then 新しいｳｨﾝﾄﾞｳを開く.
  QWidget* grid = GridWidgetOf(Windows().front());
  ASSERT_GE(first->GetDocument()->rowsInItem, 3);
  for (int i = 0; i < 3; ++i) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(grid, &down);
  }
  Settle();
  EXPECT_EQ(first->GetDocument()->currentRow, 4);
  window_->Execute(dov::ID_WINDOW_NEW);
  Settle();
  ASSERT_EQ(Windows().size(), 2);
  dov::CDovView* second = GridOf(Windows().back());
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->HoldsCurrentRow());
  window_->Execute(dov::ID_FILE_SAVE);
  const std::vector<std::string> saved = EstimateRows(dovqttest::ReadFile(dov::ToUtf8(path)));
  ASSERT_EQ(saved.size(), expected.size());
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i], expected[i]) << "slot " << i;
}

TEST_F(NewWindowQtTest, TheDetailOpenedWhileLoadingEditsItsOwnRowOnly) {
  // Item 1's third row has a labour factor and no labour price: the recalculation
  // after loading opens its detail, which is confirmed.
  std::string bytes = dovqttest::GenerateEstimate(31, 3, 8);
  const std::string path = Path("site.DOV");
  ASSERT_TRUE(dov::WriteFileAtomic(path, bytes));
  std::vector<std::string> rows = EstimateRows(bytes);
  int slot = -1, seen = 0;
  for (size_t i = 0; i < rows.size() && slot < 0; ++i)
    if (RowRecord::ItemNo(rows[i]) == 1 && ++seen == 3) slot = static_cast<int>(i);
  ASSERT_GE(slot, 0);
  RowRecord::SetRight(rows[static_cast<size_t>(slot)], 21, "1.5");
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (int i = 0; i < 18; ++i) w.WriteString("");
  for (const std::string& row : rows) w.WriteString(row);
  ASSERT_TRUE(dov::WriteFileAtomic(path, w.Data()));
  MakeShell();
  prompter_.AllowUnexpected(true);
  const std::vector<std::string> expected = dovqttest::RecalculatedOnce(path, Path("expected.DOV"));
  const size_t before = prompter_.Shown().size();
  AnswerDialogs();
  Start({QString::fromStdString(dov::ToUtf8(path))});
  ASSERT_EQ(Windows().size(), 1);
  size_t asked = 0;
  for (size_t i = before; i < prompter_.Shown().size(); ++i)
    asked += prompter_.Shown()[i].find("労務単価1が入力されていません") != std::string::npos;
  EXPECT_EQ(asked, 1u);
  dov::CDovView* view = GridOf(Windows().front());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDocument()->currentRow, 1);
  EXPECT_TRUE(view->HoldsCurrentRow());
  window_->Execute(dov::ID_FILE_SAVE);
  const std::vector<std::string> saved = EstimateRows(dovqttest::ReadFile(dov::ToUtf8(path)));
  ASSERT_EQ(saved.size(), expected.size());
  // Every row but the detail's own is the one recalculation's; that one keeps its key.
  for (size_t i = 0; i < saved.size(); ++i) {
    if (static_cast<int>(i) == slot)
      EXPECT_EQ(saved[i].substr(0, 8), expected[i].substr(0, 8));
    else
      EXPECT_TRUE(saved[i] == expected[i]) << "slot " << i;
  }
}

}  // namespace

namespace {

// Random sequences of a user's steps on an opened estimate. After every step the
// active grid stands on the document's current row with that row in its buffer,
// the item's rows are in their places, and the saved file reopens as the same
// document. DOV_PROPERTY_STEPS and DOV_PROPERTY_SEED make longer or other runs.
class GridPropertyQtTest : public OpenEstimateQtTest {
 protected:
  enum Step { kType, kNumberEnter, kEnter, kCaret, kClick, kInsertRow, kDeleteRow, kUndo, kTreeItem,
              kSecondWindow, kOtherWindow, kTextExport, kPriceTextExport, kFontDialog, kItemMove, kRegisterItem,
              kAddItem, kExcelExport, kPreview, kItemInsert, kItemDelete, kRowCopy, kCut, kCopy, kPaste, kDetail,
              kTotalRow, kSummaryItem, kItemThenUndo, kCloseWindow, kNumberLeft, kNumberCleared, kLabourFactor,
              kBackupBetweenDigits, kRounding, kPartialTransfer, kModifiedKey, kWindowKey, kPaneKey, kStepCount };

  QMdiSubWindow* Active() const { return window_->MdiArea()->activeSubWindow(); }
  dov::qt::ViewWidget* ActiveGrid() const { return Active() ? GridWidgetOf(Active()) : nullptr; }
  // The estimate's windows (the master's, once opened, is not one of them).
  QList<QMdiSubWindow*> Estimates() const {
    QList<QMdiSubWindow*> estimates = Windows();
    estimates.removeIf([](QMdiSubWindow* sub) { return !GridOf(sub); });
    return estimates;
  }
  QMdiSubWindow* MasterWindow() const {
    for (QMdiSubWindow* sub : Windows())
      if (GridWidgetOf(sub) && dynamic_cast<dov::CMstView*>(GridWidgetOf(sub)->View())) return sub;
    return nullptr;
  }

  void KeyTo(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
  }
  // A key held with modifiers, pressed in the focused widget and let go in `order`
  // where the focus is then, the main window active (it takes the keys of the key map).
  void HeldKeyTo(QWidget* fallback, int key, Qt::KeyboardModifiers mods,
                 dovqttest::LetGo order = dovqttest::LetGo::kKeyFirst) {
    if (QApplication::activeWindow() != window_) {
      QMdiSubWindow* front = Active();
      QApplication::setActiveWindow(window_);
      Settle();
      if (front && Active() != front) window_->MdiArea()->setActiveSubWindow(front);
      Settle();
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
    dovqttest::PressChord(target, key, mods, order, [this] { Settle(); });
  }
  static dovqttest::LetGo OrderOf(int pick) {
    return pick ? dovqttest::LetGo::kModifiersFirst : dovqttest::LetGo::kKeyFirst;
  }
  void Click(QWidget* w, QPoint p) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }

  // One step; its name for the failure messages.
  std::string Run(Step step, std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    dov::qt::ViewWidget* grid = ActiveGrid();
    if (!grid) return "no grid";
    switch (step) {
      case kType: {
        const int n = pick(1, 4);
        for (int i = 0; i < n; ++i) {
          const char c = static_cast<char>('a' + pick(0, 25));
          KeyTo(grid, Qt::Key_A + (c - 'a'), QString(QChar(c)));
        }
        return "type " + std::to_string(n);
      }
      case kNumberEnter: {
        const int n = pick(1, 3);
        for (int i = 0; i < n; ++i) {
          const char c = static_cast<char>('0' + pick(0, 9));
          KeyTo(grid, Qt::Key_0 + (c - '0'), QString(QChar(c)));
        }
        KeyTo(grid, Qt::Key_Return, "\r");
        return "digits and Enter";
      }
      case kEnter:
        KeyTo(grid, Qt::Key_Return, "\r");
        return "Enter";
      case kCaret: {
        static constexpr int kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        const int k = kKeys[pick(0, 3)];
        const int n = pick(1, 5);
        for (int i = 0; i < n; ++i) KeyTo(grid, k);
        return "caret key " + std::to_string(k) + " x" + std::to_string(n);
      }
      case kClick: {
        const QPoint p(pick(0, grid->width() - 1), pick(0, grid->height() - 1));
        Click(grid, p);
        return "click " + std::to_string(p.x()) + "," + std::to_string(p.y());
      }
      case kInsertRow:
        KeyTo(grid, Qt::Key_F3);
        return "F3";
      case kDeleteRow:
        KeyTo(grid, Qt::Key_F4);
        return "F4";
      case kUndo:
        return Undo("undo");
      case kTreeItem: {
        auto* splitter = qobject_cast<QSplitter*>(Active()->widget());
        auto* tree = splitter ? qobject_cast<QTreeWidget*>(splitter->widget(0)) : nullptr;
        if (!tree || tree->topLevelItemCount() == 0) return "no tree";
        QTreeWidgetItem* root = tree->topLevelItem(0);
        if (root->childCount() == 0) return "empty tree";
        const int k = pick(0, root->childCount() - 1);
        tree->setCurrentItem(root->child(k));
        KeyTo(tree, Qt::Key_Return, "\r");
        return "tree item " + std::to_string(k + 1);
      }
      case kSecondWindow:
        if (Estimates().size() >= 2) return "second window (already)";
        window_->Execute(dov::ID_WINDOW_NEW);
        // A new grid drops a row copy armed before it: a paste then pastes a field.
        copyDropped_ = awaitsPaste_;
        return "second window";
      case kOtherWindow: {
        if (Estimates().size() < 2) return "other window (none)";
        QMdiSubWindow* other = Estimates().front() == Active() ? Estimates().back() : Estimates().front();
        dov::qt::ViewWidget* otherGrid = GridWidgetOf(other);
        Click(otherGrid, QPoint(pick(0, otherGrid->width() - 1), pick(0, otherGrid->height() - 1)));
        return "click into the other window";
      }
      case kTextExport:
        window_->Execute(32808);
        return "text export";
      case kPriceTextExport:
        window_->Execute(32848);
        return "unit-price text export";
      case kFontDialog:
        window_->Execute(32868);
        return "screen font";
      case kItemMove:
        KeyTo(grid, Qt::Key_F1);
        return "F1";
      case kRegisterItem:
        window_->Execute(32872);
        return "register item names";
      case kAddItem:
        window_->Execute(32871);
        return "new item";
      case kExcelExport:
        window_->Execute(32893);
        return "Excel export";
      case kPreview:
        window_->Execute(57609);
        return "print preview";
      case kItemInsert:
        window_->Execute(32788);
        return "item insert";
      case kItemDelete:
        window_->Execute(32789);
        return "item delete";
      case kRowCopy: {
        // The prompt, then the range's two ends clicked anywhere in the grid.
        window_->Execute(32794);
        Settle();
        for (int i = 0; i < 2; ++i) {
          Click(grid, QPoint(pick(0, grid->width() - 1), pick(0, grid->height() - 1)));
          Settle();
        }
        return "row copy";
      }
      case kCut:
        window_->Execute(dov::ID_EDIT_CUT);
        return "cut";
      case kCopy:
        window_->Execute(dov::ID_EDIT_COPY);
        return "copy";
      case kPaste:
        window_->Execute(dov::ID_EDIT_PASTE);
        return "paste";
      case kDetail:
        window_->Execute(32813);
        return "detail";
      case kTotalRow:
        window_->Execute(32866);
        return "total row";
      case kSummaryItem:
        window_->Execute(32847);
        return "summary item";
      case kItemThenUndo: {
        // 新項目作成, 項目挿入 or 項目削除, then 元に戻す: an item command that changed
        // the estimate ends its last change, which 元に戻す then no longer takes back.
        static constexpr int kItemCommands[] = {32871, 32788, 32789};
        const int command = kItemCommands[pick(0, 2)];
        const uint64_t before = Fingerprint();
        const size_t shown = prompter_.Shown().size();
        window_->Execute(command);
        Settle();
        Follow(before, shown);
        return Undo("item command " + std::to_string(command) + " and undo");
      }
      case kCloseWindow: {
        // One of two windows closed as its close button closes it.
        if (Estimates().size() < 2) return "close a window (only one)";
        QMdiSubWindow* sub = Estimates()[pick(0, 1)];
        const bool active = sub == Active();
        sub->close();
        Settle();
        // The master's window may come to the front: the estimate's is made active again.
        if (Active() != Estimates().front()) window_->MdiArea()->setActiveSubWindow(Estimates().front());
        return active ? "close the active window" : "close the other window";
      }
      case kNumberLeft: {
        // Digits into 拾出数量 or 単価 of a row on screen, left by a click, a caret
        // key, Tab and a click, or Enter.
        const int field = NumberOnScreen(rng, grid);
        if (field == 0) return "number (no row on screen)";
        const int n = pick(1, 3);
        for (int i = 0; i < n; ++i) {
          const char c = static_cast<char>('0' + pick(0, 9));
          KeyTo(grid, Qt::Key_0 + (c - '0'), QString(QChar(c)));
        }
        static constexpr int kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        switch (pick(0, 3)) {
          case 0:
            KeyTo(grid, kKeys[pick(0, 3)]);
            return "digits into " + std::to_string(field) + ", a caret key";
          case 1:
            KeyTo(grid, Qt::Key_Return, "\r");
            return "digits into " + std::to_string(field) + ", Enter";
          default: {
            const bool tab = pick(0, 1);
            if (tab) KeyTo(grid, Qt::Key_Tab, "\t");
            Click(grid, QPoint(pick(0, grid->width() - 1), pick(0, grid->height() - 1)));
            return "digits into " + std::to_string(field) + (tab ? ", Tab, a click" : ", a click");
          }
        }
      }
      case kNumberCleared: {
        // Delete or Escape on a number, held until a later step stores it.
        const int field = NumberOnScreen(rng, grid);
        if (field == 0) return "clear a number (no row on screen)";
        const bool del = pick(0, 1);
        if (del) {
          KeyTo(grid, Qt::Key_Delete);
        } else {
          KeyTo(grid, Qt::Key_Escape, "\x1b");
        }
        return std::string(del ? "Delete" : "Escape") + " on " + std::to_string(field);
      }
      case kLabourFactor:
        KeyTo(grid, Qt::Key_F12);
        return "F12";
      case kBackupBetweenDigits: {
        const int field = NumberOnScreen(rng, grid);
        if (field == 0) return "backup (no row on screen)";
        dov::CDovView* view = GridOf(Active());
        KeyTo(grid, Qt::Key_4, "4");
        dovqttest::FireBackupTimer(grid);
        KeyTo(grid, Qt::Key_2, "2");
        EXPECT_EQ(view->digitCount, 2) << "the backup between two digits";
        EXPECT_EQ(dov::RowRecord::Number(view->rowBuffer, field), 42) << "typed 4 and 2 around the backup";
        return "backup between two digits of " + std::to_string(field);
      }
      case kRounding: {
        // 複合単価丸め in the window in front: one of its three boxes ticked, OK. The
        // estimate and the settings file take it at once; every check after it
        // reads the file again under it.
        static constexpr int kBoxes[] = {1020, 1008, 1101};
        const int choice = pick(0, 2);
        fillNext_ = [choice](dov::qt::TemplateDialog& d) {
          // A check box takes clicks on its box and words only.
          if (auto* box = qobject_cast<QAbstractButton*>(d.Control(kBoxes[choice])))
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        };
        window_->Execute(32804);
        fillNext_ = nullptr;
        dov::CDovView* view = GridOf(Active());
        dov::CDovDoc* doc = view ? view->GetDocument() : nullptr;
        EXPECT_TRUE(doc && doc->CompositeRounding == choice + 1) << "the estimate in front keeps its rounding";
        return "composite rounding " + std::to_string(choice + 1);
      }
      case kPartialTransfer: {
        // A master row with a 歩掛 and labour NO 1 merged into the caret's row by
        // 部分転送 from the master's window (opened the first time), its detail
        // confirmed; the estimate's window in front again after.
        QMdiSubWindow* estimate = Active();
        QMdiSubWindow* master = MasterWindow();
        if (!master) {
          window_->Execute(dov::ID_MASTER_FILE_OPEN);
          Settle();
          master = MasterWindow();
          if (!master) {
            ADD_FAILURE() << "the master does not open";
            return "open the master";
          }
        }
        dov::qt::ViewWidget* masterGrid = GridWidgetOf(master);
        const int k = pick(2, 4);
        window_->MdiArea()->setActiveSubWindow(master);
        Settle();
        Click(masterGrid, dovqttest::CellPoint(*dynamic_cast<dov::GridView*>(masterGrid->View()), 5, k));
        Settle();
        window_->Execute(dov::ID_MASTER_PART_TRANSFER);
        Settle();
        window_->MdiArea()->setActiveSubWindow(estimate);
        Settle();
        return "部分転送 of master row " + std::to_string(k);
      }
      case kModifiedKey: {
        // A function key or Home held with modifiers the program names nothing
        // for: no question, no other window, the document as it was.
        static constexpr Qt::KeyboardModifiers kHeld[] = {
            Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::ControlModifier | Qt::ShiftModifier,
            Qt::ControlModifier | Qt::AltModifier, Qt::MetaModifier, Qt::MetaModifier | Qt::ShiftModifier};
        const int k = pick(0, 12);
        const int key = k == 12 ? Qt::Key_Home : Qt::Key_F1 + k;
        Qt::KeyboardModifiers mods = kHeld[pick(0, 6)];
        if ((key == Qt::Key_F6 && !(mods & (Qt::AltModifier | Qt::MetaModifier))) ||
            (key == Qt::Key_F4 && mods == Qt::ControlModifier))
          mods = Qt::AltModifier;
        const dovqttest::LetGo order = OrderOf(pick(0, 1));
        const std::string what = "key " + std::to_string(key) + " held with " + std::to_string(mods.toInt()) + ", " +
                                 dovqttest::Describe(order);
        dov::CDovDoc* doc = GridOf(Active())->GetDocument();
        const bool modified = doc->IsModified();
        const int item = doc->currentItem, row = doc->currentRow, rows = doc->rowsInItem;
        const size_t asked = prompter_.Shown().size();
        QMdiSubWindow* front = Active();
        HeldKeyTo(grid, key, mods, order);
        EXPECT_EQ(prompter_.Shown().size(), asked) << what << " asked";
        EXPECT_EQ(Active(), front) << what;
        EXPECT_EQ(doc->IsModified(), modified) << what;
        EXPECT_EQ(doc->currentItem, item) << what;
        EXPECT_EQ(doc->currentRow, row) << what;
        EXPECT_EQ(doc->rowsInItem, rows) << what;
        return what;
      }
      case kWindowKey: {
        // Ctrl+F6 or Ctrl+Shift+F6: the next or previous window in the window
        // menu's order, past the master's; Ctrl+F4: the active one of the
        // estimate's two windows closes, without a question.
        const int kind = pick(0, 2);
        const size_t asked = prompter_.Shown().size();
        if (kind == 2) {
          if (Estimates().size() < 2) return "Ctrl+F4 (one window)";
          QMdiSubWindow* gone = Active();
          HeldKeyTo(grid, Qt::Key_F4, Qt::ControlModifier);
          Settle();
          EXPECT_EQ(prompter_.Shown().size(), asked) << "Ctrl+F4 asked";
          EXPECT_FALSE(Windows().contains(gone)) << "Ctrl+F4 left the window";
          if (Active() != Estimates().front()) window_->MdiArea()->setActiveSubWindow(Estimates().front());
          return "Ctrl+F4";
        }
        const bool back = kind == 1;
        const QList<QMdiSubWindow*> all = Windows();
        qsizetype at = all.indexOf(Active());
        const dovqttest::LetGo order = OrderOf(pick(0, 1));
        std::string what = std::string(back ? "Ctrl+Shift+F6" : "Ctrl+F6") + ", " + dovqttest::Describe(order);
        do {
          HeldKeyTo(ActiveGrid(), Qt::Key_F6, back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier,
                    order);
          Settle();
          at = (at + (back ? all.size() - 1 : 1)) % all.size();
          if (Active() != all[at]) {
            ADD_FAILURE() << what << " did not bring window " << at + 1 << " forward";
            return what;
          }
        } while (!GridOf(Active()) && (what += ", again", true));
        EXPECT_EQ(prompter_.Shown().size(), asked) << what << " asked";
        return what;
      }
      case kPaneKey: {
        // F6 alone in the grid: 項目削除, its question answered OK as every
        // question of the walk; or Shift+F6 to the tree and F6 back to the grid,
        // asking nothing (F6 let go in the grid was pressed in the tree).
        auto* splitter = qobject_cast<QSplitter*>(Active()->widget());
        if (!splitter || QApplication::focusWidget() != grid) return "F6 (the grid has no keys)";
        const size_t asked = prompter_.Shown().size();
        if (pick(0, 1)) {
          dov::CDovDoc* doc = GridOf(Active())->GetDocument();
          const int items = doc->itemCount;
          HeldKeyTo(grid, Qt::Key_F6, Qt::NoModifier);
          // The question first; the calculation of the items may ask after it.
          EXPECT_GT(prompter_.Shown().size(), asked) << "F6 asked no question";
          if (prompter_.Shown().size() > asked) {
            EXPECT_NE(prompter_.Shown()[asked].find("項目の削除を行います"), std::string::npos) << "F6 asked";
          }
          EXPECT_LE(doc->itemCount, items) << "F6";
          return "F6";
        }
        const dovqttest::LetGo order = OrderOf(pick(0, 1));
        const std::string what = std::string("Shift+F6, F6, ") + dovqttest::Describe(order);
        HeldKeyTo(grid, Qt::Key_F6, Qt::ShiftModifier, order);
        EXPECT_EQ(QApplication::focusWidget(), splitter->widget(0)) << what << ": Shift+F6 took no tree";
        HeldKeyTo(grid, Qt::Key_F6, Qt::NoModifier);
        EXPECT_EQ(QApplication::focusWidget(), grid) << what << ": F6 took no grid";
        EXPECT_EQ(prompter_.Shown().size(), asked) << what << " asked";
        return what;
      }
      case kStepCount:
        break;
    }
    return "?";
  }

  // What the estimate would save, its rows and texts as they stand.
  uint64_t Fingerprint() const {
    const QList<QMdiSubWindow*> estimates = Estimates();
    dov::CDovDoc* doc = estimates.isEmpty() ? nullptr : GridOf(estimates[0])->GetDocument();
    return doc ? doc->StoredFingerprint().value_or(0) : 0;
  }
  // The estimate's rows, with the edit the active grid holds.
  dovqttest::Records Rows() {
    dov::GridView* grid = Active() ? GridOf(Active()) : nullptr;
    return grid ? dovqttest::RecordsOf(*grid, *grid) : dovqttest::Records();
  }
  // 元に戻す's model, followed from what each step stored (the estimate's
  // fingerprint): the change it takes back, and the change a 行複写 whose paste
  // is still to come keeps aside, which 元に戻す takes back while it waits.
  struct Change {
    dovqttest::Records before;  // the rows before it
    int cutItem = 0;            // the item a field was cut from
  };
  std::optional<Change> last_, aside_;
  bool awaitsPaste_ = false;
  // A 行複写 took its snapshot in a step that also changed the estimate, in an
  // order the step does not show: the next 元に戻す may answer either way.
  bool unsure_ = false;
  bool copyDropped_ = false;  // the 行複写 awaiting its paste no longer armed
  void Forget() {
    last_.reset();
    aside_.reset();
    awaitsPaste_ = unsure_ = copyDropped_ = false;
  }
  // After a step (begun with the estimate's fingerprint `before` and `shown`
  // messages, the rows then `rows`): a row command or a cut that stored something
  // is the change to take back; a 行複写 asked to paste (its first answer, OK)
  // takes a snapshot that waits for the paste, which then makes one change with
  // it; any other step that stored something ends the change.
  void Follow(uint64_t before, size_t shown, Step step = kStepCount, const dovqttest::Records* rows = nullptr,
              int item = 0) {
    const bool changed = Fingerprint() != before;
    bool asked = false;
    for (size_t i = shown; i < prompter_.Shown().size(); ++i)
      asked = asked || prompter_.Shown()[i].find("コピー・移動したい場所にカーソルを移動して張り付けを押してください") !=
                           std::string::npos;
    const bool undoable = step == kInsertRow || step == kDeleteRow || step == kCut;
    if (asked) {
      if (!awaitsPaste_) aside_ = changed ? std::nullopt : last_;
      last_ = Change{Rows()};
      awaitsPaste_ = true;
      unsure_ = changed;
      copyDropped_ = false;
    } else if (!changed) {
      // A paste that pasted nothing gives way to the change before the 行複写; so
      // does 行挿入 or 行削除 that stored nothing (F4 on the line after the item):
      // its snapshot took the place of the 行複写's, and the rows it copied, pasted
      // later, are a change of their own.
      if ((step == kPaste || step == kInsertRow || step == kDeleteRow) && awaitsPaste_) {
        last_ = aside_;
        aside_.reset();
        awaitsPaste_ = false;
      }
    } else if (step == kPaste && awaitsPaste_ && !copyDropped_ && rows) {
      // One change with its 行複写, which 元に戻す takes back to the rows the
      // 行複写 found (an empty row a click appended since stores nothing).
      if (unsure_) last_ = Change{*rows};
      aside_.reset();
      awaitsPaste_ = unsure_ = false;
    } else if (step == kPaste && rows && RowsPastedAlone(*rows, item)) {
      // Rows pasted after their 行複写's change was over (taken back, or ended by
      // another): a change of their own.
      Forget();
      last_ = Change{*rows};
    } else if (undoable && rows) {
      Forget();
      last_ = Change{*rows, step == kCut ? item : 0};
    } else {
      Forget();
    }
  }
  // The paste grew item `item` (whose rows were `rows`) by rows, and took a
  // snapshot of its own (the field a paste on the line after the item makes a
  // row of takes none).
  bool RowsPastedAlone(const dovqttest::Records& rows, int item) {
    dov::CDovDoc* doc = GridOf(Active())->GetDocument();
    const auto at = rows.find(item);
    if (!doc || doc->currentItem != item || at == rows.end() || doc->rowsInItem <= static_cast<int>(at->second.size()))
      return false;
    const auto* snapshot = dynamic_cast<dov::RowSnapshot*>(doc->LastUndoableChange());
    return snapshot && snapshot->byPaste;
  }
  // 元に戻す, judged: it takes back the change the model holds (a cut only while
  // its item is shown), else refuses with one message, the rows as they were.
  std::string Undo(const std::string& what) {
    const std::optional<Change>& taken = awaitsPaste_ ? aside_ : last_;
    dov::CDovDoc* doc = GridOf(Active())->GetDocument();
    using A = dovqttest::UndoAnswer;
    std::optional<A> expected = !taken                                                    ? A::kNothingToUndo
                                : taken->cutItem && taken->cutItem != doc->currentItem ? A::kCutElsewhere
                                                                                        : A::kTookBack;
    if (unsure_) expected.reset();
    const dovqttest::Records prior = Rows();
    // A cut goes back into its row as the rows stand: blank rows a step since put
    // at the item's end (or took from it), storing nothing new, stay as they are.
    dovqttest::Records before = taken ? taken->before : dovqttest::Records();
    if (taken && taken->cutItem && prior.count(taken->cutItem) && before.count(taken->cutItem)) {
      std::vector<std::string>& rows = before[taken->cutItem];
      const std::vector<std::string>& now = prior.at(taken->cutItem);
      if (now.size() > rows.size()) {
        rows.insert(rows.end(), now.begin() + static_cast<std::ptrdiff_t>(rows.size()), now.end());
      } else {
        rows.resize(now.size());
      }
    }
    const size_t shown = prompter_.Shown().size();
    window_->Execute(dov::ID_EDIT_UNDO);
    Settle();
    const std::vector<std::string> asked(prompter_.Shown().begin() + static_cast<std::ptrdiff_t>(shown),
                                         prompter_.Shown().end());
    const A answer = dovqttest::ExpectUndo(asked, expected, Rows(), {&prior}, {taken ? &before : nullptr}, what);
    const std::optional<Change> kept = answer == A::kCutElsewhere ? taken : std::nullopt;
    Forget();
    last_ = kept;
    return what + " (" + dovqttest::Named(answer) + ")";
  }

  // A click on 拾出数量 or 単価 of a row the active grid shows; the field, or 0
  // when it shows none.
  int NumberOnScreen(std::mt19937& rng, QWidget* grid) {
    dov::CDovView* view = GridOf(Active());
    dov::CDovDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc) return 0;
    const int shown = std::min(view->rowsPerPage, doc->rowsInItem - doc->firstVisibleRow);
    if (shown < 1) return 0;
    const int field = std::uniform_int_distribution<int>(0, 1)(rng) ? 13 : 7;
    Click(grid, dovqttest::CellPoint(*view, field, std::uniform_int_distribution<int>(1, shown)(rng)));
    Settle();
    return view->currentField == field ? field : 0;
  }

  // The active grid against its document, and the saved file against both.
  void Check(const std::string& path, const std::string& step) {
    dov::CDovView* view = Active() ? GridOf(Active()) : nullptr;
    ASSERT_NE(view, nullptr) << step;
    dov::CDovDoc* doc = view->GetDocument();
    ASSERT_NE(doc, nullptr) << step;
    ASSERT_GE(doc->currentRow, 1) << step;
    ASSERT_LE(doc->currentRow, doc->rowsInItem + 1) << step;
    ASSERT_GE(doc->firstVisibleRow, 0) << step;
    ASSERT_EQ(doc->currentScreenRow, doc->currentRow - doc->firstVisibleRow) << step;
    ASSERT_TRUE(view->HoldsCurrentRow()) << step;
    // The buffer holds the document's row, or an edit of it that Delete or Escape
    // left for the next step to store.
    auto bufferIsTheRow = [&](const char* when) {
      if (doc->currentRow > doc->rowsInItem) return;
      ASSERT_TRUE(view->rowBuffer == doc->WorkingRows[doc->currentRow - 1])
          << step << when << "\nbuffer " << view->rowBuffer.substr(0, 80) << "\nrow    "
          << doc->WorkingRows[doc->currentRow - 1].substr(0, 80);
    };
    if (!view->HasPendingEdit()) bufferIsTheRow("");
    // The tree beside each grid of the document lists its items.
    for (QMdiSubWindow* sub : Windows()) {
      auto* splitter = qobject_cast<QSplitter*>(sub->widget());
      if (!splitter || !GridOf(sub) || GridOf(sub)->GetDocument() != doc) continue;
      auto* tree = qobject_cast<QTreeWidget*>(splitter->widget(0));
      ASSERT_TRUE(tree && tree->topLevelItemCount() == 1) << step;
      ASSERT_EQ(tree->topLevelItem(0)->childCount(), doc->itemCount) << (sub == Active() ? "active" : "other") << " window, " << step;
    }
    // The item's rows are its own (their order is their slots', not their keys').
    for (int r = 1; r <= doc->rowsInItem; ++r)
      ASSERT_EQ(RowRecord::ItemNo(doc->WorkingRows[r - 1]), doc->currentItem) << step << " row " << r;

    // Ctrl+S: the file holds the item's rows as the grid has them, and reopens alike.
    window_->Execute(dov::ID_FILE_SAVE);
    ASSERT_TRUE(view->HoldsCurrentRow()) << step << ", saved";
    bufferIsTheRow(", saved");
    const std::string bytes = dovqttest::ReadFile(dov::ToUtf8(path));
    std::vector<std::string> itemRows;
    for (const std::string& row : EstimateRows(bytes))
      if (RowRecord::ItemNo(row) == doc->currentItem) itemRows.push_back(row);
    ASSERT_EQ(static_cast<int>(itemRows.size()), doc->rowsInItem) << step;
    for (int r = 1; r <= doc->rowsInItem; ++r) ASSERT_TRUE(itemRows[r - 1] == doc->WorkingRows[r - 1]) << step << " row " << r;
    dov::CDovDoc* current = dov::estimateGlobals.CurrentDovDoc;
    {
      dov::CDovDoc reopened;
      ASSERT_TRUE(reopened.OnOpenDocument(path)) << step;
      ASSERT_TRUE(reopened.OnSaveDocument(Path("reopened.DOV"))) << step;
    }
    dov::estimateGlobals.CurrentDovDoc = current;
    // Free slots (rows of item 0) are not read back; every other row is.
    auto used = [](const std::string& file) {
      std::vector<std::string> rows = EstimateRows(file);
      std::erase_if(rows, [](const std::string& row) { return dov::CDovDoc::SlotItemOf(row) == 0; });
      return rows;
    };
    const std::vector<std::string> before = used(bytes), after = used(dovqttest::ReadFile(dov::ToUtf8(Path("reopened.DOV"))));
    ASSERT_EQ(after.size(), before.size()) << step;
    for (size_t i = 0; i < before.size(); ++i) ASSERT_TRUE(after[i] == before[i]) << step << " slot " << i;
    // The file is settled: opened and recalculated as a whole, it saves the same bytes.
    const std::vector<std::string> settled = dovqttest::RecalculatedOnce(path, Path("settled.DOV"));
    dov::estimateGlobals.CurrentDovDoc = current;
    const std::vector<std::string> saved = EstimateRows(bytes);
    ASSERT_EQ(settled.size(), saved.size()) << step;
    for (size_t i = 0; i < saved.size(); ++i)
      ASSERT_TRUE(settled[i] == saved[i]) << step << "\nslot " << i << " saved   " << saved[i].substr(0, 160) << "\nrecalculated " << settled[i].substr(0, 160);
    ASSERT_TRUE(dovqttest::ReadFile(dov::ToUtf8(Path("settled.DOV"))) == bytes) << step;
  }

};

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

TEST_F(GridPropertyQtTest, EveryStepLeavesTheGridOnTheDocumentsRows) {
  const uint32_t seed = static_cast<uint32_t>(EnvInt("DOV_PROPERTY_SEED", 20261212));
  const int steps = EnvInt("DOV_PROPERTY_STEPS", 60);
  const std::string path = Path("site.DOV");
  ASSERT_TRUE(dov::WriteFileAtomic(path, dovqttest::GenerateEstimate(seed, 4, 12, true)));
  // The master 部分転送 takes rows from: category 30 (an ordinary class), its
  // heading and three rows that carry labour of labour NO 1, one of them two lines.
  std::vector<std::string> master = {dovqttest::MasterRow(30, 1, dov::Cp("電線類"), "")};
  dov::RowRecord::SetText(master[0], 19, dov::Cp("電線類"));
  for (const auto& [name, price, factor1, factor2] :
       {std::tuple{"ＩＶ電線", "30", "0.01", ""}, {"ＶＶＦケーブル", "120", "0.015", ""}, {"ＣＶケーブル", "2450", "0.05", "0.01"}}) {
    std::string row = dovqttest::MasterRow(30, static_cast<int>(master.size()) + 1, dov::Cp(name), price);
    dov::RowRecord::SetRight(row, 21, factor1);
    dov::RowRecord::SetRight(row, 93, "1");
    if (*factor2) {
      dov::RowRecord::SetRight(row, 22, factor2);
      dov::RowRecord::SetRight(row, 94, "1");
    }
    master.push_back(row);
  }
  dovqttest::WriteMasterFile(folder_ + "/ﾏｽﾀｰ.mst", master);
  MakeShell();
  prompter_.AllowUnexpected(true);  // questions take their first answer
  Start({QString::fromStdString(dov::ToUtf8(path))});
  ASSERT_EQ(Windows().size(), 1);
  AnswerDialogs();
  std::mt19937 rng(seed);
  std::vector<std::string> done;
  for (int i = 0; i < steps; ++i) {
    const auto step = static_cast<Step>(std::uniform_int_distribution<int>(0, kStepCount - 1)(rng));
    const uint64_t before = Fingerprint();
    const dovqttest::Records rows = Rows();
    const int item = GridOf(Active())->GetDocument()->currentItem;
    const size_t shown = prompter_.Shown().size();
    done.push_back(Run(step, rng));
    Settle();
    std::string trail;
    for (const std::string& s : done) trail += s + "; ";
    if (HasFailure()) {
      ADD_FAILURE() << "after " << trail;
      return;
    }
    Check(path, "after " + trail);
    if (HasFatalFailure()) return;
    // The steps that end in 元に戻す have followed it themselves.
    if (step != kUndo && step != kItemThenUndo) Follow(before, shown, step, &rows, item);
    if (HasFailure()) return;
    // A change to take back is taken back at once now and then.
    if (last_ && !awaitsPaste_ && std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
      done.back() += ", " + Undo("undo");
      if (HasFailure()) {
        ADD_FAILURE() << "after " << trail << " undo";
        return;
      }
      Check(path, "after " + trail + " undo");
      if (HasFailure()) return;
    }
  }
}

}  // namespace
