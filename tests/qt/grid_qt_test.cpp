// The estimate grid on Qt: an estimate window with its tree and grid panes, typing
// into the grid down to the saved file's bytes, and the small dialogs built from
// their templates.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/globals.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "estimate/small_dialogs.h"
#include "platform/archive.h"
#include "platform/frame.h"
#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/reset.h"
#include "res/resource.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/shell.h"
#include "qt/template_dialog.h"
#include "qt/view_widget.h"
#include "qt_support.h"

namespace {

// A new estimate opened in the running program: the shell's 新規作成 makes a split
// frame of tree and grid.
class EstimateWindowTest : public dovqttest::NewEstimateQtTest {
 protected:
  // Each character becomes a key code plus its text: an ASCII letter maps onto the Qt::Key_A range
  // through its upper case, so 'b' gives 'B' - 'A' = 1 and Key_B. Every other character, kana
  // included, goes with key code 0 and only its text.
  void Type(const QString& text) {
    for (QChar c : text) Key(c.isLetter() && c.unicode() < 128 ? Qt::Key_A + (c.toUpper().unicode() - 'A') : 0, QString(c));
  }
};

TEST_F(EstimateWindowTest, ANewEstimateShowsItsGridWithTheCaretOnTheHomeField) {
  EXPECT_TRUE(grid_->hasFocus());
  EXPECT_EQ(view_->currentField, 3);
  EXPECT_GT(view_->cellWidth, 0);
  // The expected caret point is in grid units, six cells across and two line pitches down: with a
  // cellWidth of 8 and a linePitch of 16 it is (48, 32).
  EXPECT_EQ(grid_->GetCaretPos(), (dov::Point{6 * view_->cellWidth, 2 * view_->linePitch}));
  EXPECT_TRUE(grid_->CaretDrawn());
  EXPECT_GE(view_->rowsPerPage, 5);
  ASSERT_NE(dov::MainStatusBar, nullptr);
  EXPECT_EQ(window_->StatusText(dov::MainStatusBar->CommandToIndex(59144)), QString::fromUtf8("複合単価で積算"));
  EXPECT_EQ(window_->StatusText(dov::MainStatusBar->CommandToIndex(59145)), QString::fromUtf8("複合単価を四捨五入に設定"));
  EXPECT_TRUE(window_->grab().save(QString::fromStdString(dovqttest::OutputPath("estimate_window.png"))));
}

TEST_F(EstimateWindowTest, TypedTextAndNumbersReachTheSavedFile) {
  Type("AB");
  Key(Qt::Key_Return, "\r");
  Type(QStringLiteral("照明器具"));
  Key(Qt::Key_Return, "\r");
  Key(Qt::Key_Return, "\r");  // 規格 stays blank
  Key(Qt::Key_1, "1");
  Key(Qt::Key_2, "2");
  Key(Qt::Key_Return, "\r");
  // Four Returns follow the typing, one of them on the blank field, and they leave the caret on
  // field 8.
  EXPECT_EQ(view_->currentField, 8);
  EXPECT_TRUE(window_->grab().save(QString::fromStdString(dovqttest::OutputPath("estimate_typed.png"))));

  const std::string path = (dir_.path() + "/typed.DOV").toStdString();
  ASSERT_TRUE(doc_->OnSaveDocument(path));
  const std::string bytes = dovqttest::ReadFile(path);
  // The blank record only initialises row; it is overwritten from the saved bytes once the search
  // below finds the row.
  std::string row = dov::RowRecord::Blank();
  // The row is found by its leading text, the key digits followed by the typed "AB" padded with
  // spaces, and is then cut out as kSize bytes from there.
  const size_t at = bytes.find("00010001AB  ");
  ASSERT_NE(at, std::string::npos);
  row = bytes.substr(at, dov::RowRecord::kSize);
  EXPECT_EQ(dov::RowRecord::Trimmed(row, 5), dov::Cp("照明器具"));
  // The typed 12 is stored right-aligned in an eight-character field, and fields 7 and 9 both hold
  // that same text.
  EXPECT_EQ(dov::RowRecord::Get(row, 7), "      12");
  EXPECT_EQ(dov::RowRecord::Get(row, 9), "      12");
  EXPECT_EQ(dov::RowRecord::Get(row, 27), "  1.0");
}

// Each case pairs a dialog model with the file its picture is saved to; the unique_ptr keeps the
// model alive for the widget built on it.
TEST(SmallDialogsQtTest, EveryDialogBuildsFromItsTemplate) {
  struct Case {
    std::unique_ptr<dov::CDialog> model;
    const char* file;
  };
  Case cases[5];
  cases[0] = {std::make_unique<dov::CCalcDialog>(), "dialog_142_calc.png"};
  cases[1] = {std::make_unique<dov::CCopyDialog>(), "dialog_156_copy.png"};
  cases[2] = {std::make_unique<dov::CKoumokuDialog>(), "dialog_208_koumoku.png"};
  cases[3] = {std::make_unique<dov::CMoveDialog>(), "dialog_144_move.png"};
  cases[4] = {std::make_unique<dov::CTanniDialog>(), "dialog_183_tanni.png"};
  for (Case& c : cases) {
    // The widget is built on the model before RunInit runs, and FlushPending is called after it
    // and before show, so the checks and the picture see the widget after the model's init.
    dov::qt::TemplateDialog w(*c.model);
    c.model->RunInit();
    w.FlushPending();
    w.show();
    QApplication::processEvents();
    const dov::DialogTemplate& t = c.model->Template();
    EXPECT_EQ(w.windowTitle().toStdString(), dov::ToUtf8(t.caption));
    // The shown width must exceed the template's cx, not just equal it.
    EXPECT_GT(w.width(), t.cx) << c.file;
    for (const dov::DialogControl& control : t.controls)
      if (control.id != dov::IDC_STATIC) {
        EXPECT_NE(w.Control(control.id), nullptr) << c.file << " " << control.id;
      }
    EXPECT_TRUE(w.grab().save(QString::fromStdString(dovqttest::OutputPath(c.file)))) << c.file;
    // Hidden before the next case; the widget is destroyed at the end of this iteration.
    w.hide();
  }
}

}  // namespace
