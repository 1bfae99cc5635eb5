// Where the keyboard is after a dialog. A dialog closed with the mouse gives the
// keyboard back to the window it came from, whatever it showed meanwhile (a
// progress window): the user types on and Ctrl+F4 closes the window, with no click
// first. tests/desktop/x11_run.sh runs these tests under X11, the keys and clicks
// going through the X server as a user's do.
#include <QApplication>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "fixtures.h"
#include "output/excel/excel_dialogs.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "qt/template_dialog.h"
#include "res/resource.h"

namespace e2e {
namespace {

constexpr int kName = 5;  // 品名

class DialogKeyboardFlowTest : public ProgramTest {
 protected:
  // The main window has the keyboard by itself, nothing clicked or asked for:
  // the desktop's active window under X11, Qt's, and the grid its focus.
  bool KeyboardBackInGrid() {
    auto desktopHasIt = [&] {
      if (!UnderX11()) return true;
      QProcess x;
      x.start("xdotool", {"getactivewindow"});
      return x.waitForFinished(10000) && x.readAllStandardOutput().trimmed().toULongLong() == window_->winId();
    };
    return QTest::qWaitFor(
        [&] {
          return !QApplication::activeModalWidget() && QApplication::activeWindow() == window_ &&
                 QApplication::focusWidget() == PaneWidget(1) && desktopHasIt();
        },
        20000);
  }
  // Keys as the user types them: under X11 into whatever window the X server gives
  // them to; elsewhere into Qt's focus widget, whichever it is.
  void TypeAsUser(const QString& keys) {
    if (UnderX11()) {
      ASSERT_EQ(QProcess::execute("xdotool", QStringList{"key", "--delay", "40"} + keys.split(' ')), 0);
    } else {
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr) << "no widget has the keyboard";
      for (const QString& k : keys.split(' ')) {
        if (k == "ctrl+F4") {
          QTest::keyClick(target, Qt::Key_F4, Qt::ControlModifier);
        } else {
          QTest::keyClick(target, k.at(0).toLatin1());
        }
      }
    }
    Settle();
  }
};

// 単価表EXCEL出力 shows a progress window under its dialog while it writes; its
// OK clicked with the mouse, the keyboard is back in the estimate's grid: digits
// typed go into the 品名 the user had clicked, and Ctrl+F4 closes the window
// (はい to its save question saves them). EXCEL出力 does the same.
TEST_F(DialogKeyboardFlowTest, AnExportsDialogGivesTheKeyboardBackToTheGrid) {
  const std::string file = Path("keys.DOV");
  WriteBytes(file, EstimateFileBytes());
  ASSERT_TRUE(Open(file));
  std::vector<std::string> rows = SavedRowTexts(dovqttest::ReadFile(file), 1);
  ASSERT_GE(rows.size(), 2u);
  struct Export {
    int command;
    const char* workbook;
    const char* digits;
  } exports[] = {{dov::ID_PRICE_TABLE_EXCEL_OUTPUT, "単価表.xlsx", "7"}, {dov::ID_EXCEL_OUTPUT, "内訳書.xlsx", "8"}};
  for (const Export& e : exports) {
    UserClick(PaneWidget(1), FieldPoint(kName, 1));
    const std::string workbook = Path(e.workbook);
    answers_.Next(InDialog(
        [&](dov::qt::TemplateDialog& d) {
          TypeInto(d, dov::excel_ids::kPath, QString::fromStdString(workbook));
          auto* ok = qobject_cast<QPushButton*>(d.Control(dov::IDOK));
          ASSERT_NE(ok, nullptr);
          // Clicked where the window manager has put the dialog, once it is up.
          ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }, 60000));
          UserClick(ok, ok->rect().center());
        },
        false));
    ASSERT_TRUE(Menu(e.command));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(QString::fromStdString(workbook)); }, 60000))
        << e.workbook << " not written";
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    ASSERT_TRUE(KeyboardBackInGrid()) << e.workbook << ": no window took the keyboard back: active "
                                      << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none")
                                      << " focus "
                                      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    TypeAsUser(QString("%1 %1").arg(e.digits));
    rows[0] = std::string(e.digits) + e.digits + rows[0];
  }
  answers_.Next(ClickMessage("はい"));
  TypeAsUser("ctrl+F4");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Windows() == 0; }, 20000)) << "Ctrl+F4 closed no window";
  EXPECT_EQ(answers_.Pending(), 0u) << "no save question";
  EXPECT_EQ(SavedRowTexts(dovqttest::ReadFile(file), 1), rows);
  ExpectSettledEstimate(file);
}


}  // namespace
}  // namespace e2e
