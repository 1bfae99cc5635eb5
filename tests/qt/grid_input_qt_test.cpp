// Keyboard and mouse input of the estimate grid on Qt: a new estimate typed row by
// row with clicks into the cells, down to the amounts in the saved file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/shell.h"
#include "qt/view_widget.h"
#include "qt_support.h"
#include "res/resource.h"

namespace {

class GridInputQtTest : public dovqttest::NewEstimateQtTest {
 protected:
  // ASCII letters and digits as key presses with their keys.
  void Type(const QString& text) {
    for (QChar c : text) {
      int key = 0;
      if (c.isDigit()) key = Qt::Key_0 + (c.unicode() - '0');
      if (c.isLetter() && c.unicode() < 128) key = Qt::Key_A + (c.toUpper().unicode() - 'A');
      if (c == '.') key = Qt::Key_Period;
      Key(key, QString(c));
    }
  }
  // A left click in the middle of field f's cell on screen row s.
  void Click(int field, int screenRow) {
    const QPointF at(dovqttest::CellPoint(*view_, field, screenRow));
    QMouseEvent press(QEvent::MouseButtonPress, at, grid_->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid_, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid_->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(grid_, &release);
    QApplication::processEvents();
  }
  // Enter until the caret stands on field f of the current row (at most a row's fields).
  void EnterUntil(int field) {
    for (int i = 0; i < 40 && view_->currentField != field; ++i) Key(Qt::Key_Return, "\r");
    ASSERT_EQ(view_->currentField, field);
  }

};

TEST_F(GridInputQtTest, AThreeRowItemTypedWithClicksReachesTheSavedFileWithItsAmounts) {
  struct Line {
    const char* name;
    const char* quantity;
    const char* price;
    double amount;
  };
  const Line lines[] = {{"CABLE", "120", "350", 42000}, {"BOX", "8", "1250", 10000}, {"PIPE", "12.5", "480", 6000}};
  for (int r = 1; r <= 3; ++r) {
    const Line& line = lines[r - 1];
    Click(5, r);  // 品名 of screen row r; the empty line after the item becomes row r
    ASSERT_EQ(doc_->currentRow, r);
    ASSERT_EQ(doc_->rowsInItem, r);
    EnterUntil(5);
    Type(line.name);
    EnterUntil(7);
    Type(line.quantity);
    EnterUntil(13);
    Type(line.price);
    Key(Qt::Key_Return, "\r");  // recalculates the item
    EXPECT_EQ(doc_->currentRow, r);
    EXPECT_EQ(dov::RowRecord::Number(doc_->WorkingRows[r - 1], 17), line.amount) << r;
  }
  // The caret keys over both lines of the grid.
  Key(Qt::Key_Up);
  EXPECT_EQ(doc_->currentRow, 2);
  Key(Qt::Key_Down);
  EXPECT_EQ(doc_->currentRow, 3);
  EXPECT_TRUE(grid_->CaretDrawn());
  EXPECT_TRUE(window_->grab().save(QString::fromStdString(dovqttest::OutputPath("grid_three_rows.png"))));

  const std::string path = (dir_.path() + "/three.DOV").toStdString();
  ASSERT_TRUE(doc_->OnSaveDocument(path));
  const std::string bytes = dovqttest::ReadFile(path);
  for (int r = 1; r <= 3; ++r) {
    const std::string key = dov::Format("0001%04d", r);
    size_t at = bytes.find(key);
    // The row starts with its key and is followed by the 記号 field.
    while (at != std::string::npos && at + dov::RowRecord::kSize > bytes.size()) at = std::string::npos;
    ASSERT_NE(at, std::string::npos) << r;
    const std::string row = bytes.substr(at, dov::RowRecord::kSize);
    EXPECT_EQ(dov::RowRecord::Trimmed(row, 5), lines[r - 1].name);
    EXPECT_EQ(dov::RowRecord::Number(row, 13), dov::ReadNumber(lines[r - 1].price));
    EXPECT_EQ(dov::RowRecord::Number(row, 17), lines[r - 1].amount) << r;
  }
  // A function key reaches its command through the frame: F3 inserts a row.
  Key(Qt::Key_F3);
  EXPECT_EQ(doc_->rowsInItem, 4);
}

// F6 alone in the grid is its own key: released, it asks to delete the item, in
// the split frame as in a frame with the grid alone. Pressed in the tree it is
// the next pane; its release in the grid asks nothing. Held with a modifier and
// let go modifier first, it asks nothing either.
TEST_F(GridInputQtTest, F6InTheGridAsksToDeleteTheItemAndInTheTreeGoesToTheGrid) {
  dovqttest::CancellingPrompter prompter;
  dov::SetPrompter(&prompter);
  QApplication::setActiveWindow(window_);
  auto f6 = [](QWidget* w, Qt::KeyboardModifiers mods, dovqttest::LetGo order) {
    dovqttest::PressChord(w, Qt::Key_F6, mods, order, [] { QApplication::processEvents(); });
  };
  grid_->setFocus();
  QApplication::processEvents();
  f6(grid_, Qt::NoModifier, dovqttest::LetGo::kKeyFirst);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_NE(prompter.shown[0].find("項目の削除を行います"), std::string::npos);
  EXPECT_EQ(QApplication::focusWidget(), grid_);

  auto* splitter = qobject_cast<QSplitter*>(grid_->parentWidget());
  ASSERT_NE(splitter, nullptr);
  QWidget* tree = splitter->widget(0);
  f6(grid_, Qt::ShiftModifier, dovqttest::LetGo::kModifiersFirst);
  EXPECT_EQ(QApplication::focusWidget(), tree) << "Shift+F6 in the grid: the tree";
  f6(tree, Qt::NoModifier, dovqttest::LetGo::kKeyFirst);
  EXPECT_EQ(QApplication::focusWidget(), grid_) << "F6 in the tree: the grid";
  for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::MetaModifier),
                                     Qt::ControlModifier | Qt::ShiftModifier})
    f6(grid_, mods, dovqttest::LetGo::kModifiersFirst);
  EXPECT_EQ(QApplication::focusWidget(), grid_);
  EXPECT_EQ(prompter.shown.size(), 1u) << "a question after no F6 pressed alone in the grid";

  // A frame with the grid alone.
  dov::qt::ViewWidget* grid = dovqttest::OpenThroughTemplate(window_, dov::IDR_DOVGRID);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(dynamic_cast<dov::CDovView*>(grid->View()), nullptr);
  QApplication::setActiveWindow(window_);
  grid->setFocus();
  QApplication::processEvents();
  f6(grid, Qt::NoModifier, dovqttest::LetGo::kKeyFirst);
  ASSERT_EQ(prompter.shown.size(), 2u);
  EXPECT_NE(prompter.shown[1].find("項目の削除を行います"), std::string::npos);
  dov::qt::InstallQtPlatform();
}

}  // namespace
