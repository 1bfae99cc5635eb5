// Where the keyboard is after a dialog, and keys held down as a keyboard holds
// them. A dialog closed with the mouse gives the keyboard back to the window it
// came from, whatever it showed meanwhile (a progress window), however far the
// window manager lags behind: the user types on and Ctrl+F4 closes the window,
// with no click first. A held Ctrl+X or Ctrl+C acts once, at its first press. A
// held F6 that the program lost and got back while it was held is still one
// press. A window opened without the keyboard comes forward at a click on its
// title bar. tests/desktop/x11_run.sh runs these tests under X11, the keys and
// clicks going through the X server as a user's do.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include "../qt/open_estimate_support.h"
#include "../qt/x_server_keys.h"
#include "calc/detail_dialog.h"
#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "fixtures.h"
#include "output/excel/excel_dialogs.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "qt/qt_platform.h"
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
    std::optional<dovqttest::XServerScreen> screen;
    if (UnderX11()) screen.emplace();
    auto desktopHasIt = [&] { return !screen || screen->ActiveWindow() == window_->winId(); };
    return QTest::qWaitFor(
        [&] {
          return !QApplication::activeModalWidget() && QApplication::activeWindow() == window_ &&
                 QApplication::focusWidget() == PaneWidget(1) && desktopHasIt();
        },
        60000);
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
  EXPECT_TRUE(QTest::qWaitFor([&] { return Windows() == 0; }, 60000)) << "Ctrl+F4 closed no window";
  EXPECT_EQ(answers_.Pending(), 0u) << "no save question";
  EXPECT_EQ(SavedRowTexts(dovqttest::ReadFile(file), 1), rows);
  ExpectSettledEstimate(file);
}

// A window that opens over the main window without the keyboard (as a dialog does
// while the window manager is slower than the program) comes forward at the
// user's click on its title bar: the main window lies under that title bar, not
// over it. Closed, the main window comes back the same way.
TEST_F(DialogKeyboardFlowTest, AWindowOpenedOverTheMainWindowWithoutTheKeyboardComesForwardAtAClickOnItsTitleBar) {
  if (!UnderX11()) GTEST_SKIP() << "the stacking of a window manager's frames";
  QDialog over(window_);
  over.setWindowTitle(QString::fromUtf8("上の窓"));
  over.setAttribute(Qt::WA_ShowWithoutActivating);
  over.resize(400, 200);
  over.show();
  ASSERT_TRUE(BringForwardAsUser(&over)) << "the window did not come forward";
  // Clicked: the pointer rests on its title bar, inside the main window's frame.
  const QPoint pointer = QCursor::pos();
  EXPECT_TRUE(over.frameGeometry().contains(pointer) && pointer.y() < over.geometry().top())
      << "no click on its title bar: the pointer is at " << pointer.x() << "," << pointer.y();
  EXPECT_TRUE(window_->frameGeometry().contains(pointer)) << "its title bar lies clear of the main window";
  over.close();
  EXPECT_TRUE(BringForwardAsUser(window_)) << "the main window did not come back";
}

// A window shown over a dialog (the progress window an export shows) and the
// dialog closed at once, the keyboard given back to the main window the way every
// closing window gives it, while the window manager, running behind on a busy
// machine, is yet to hear of it: it finds the window it gave the keyboard gone, and
// the dialog too, and gives the keyboard to no window; the program's own move of
// the keyboard, dated before the window manager's last, is refused. Asked again
// once the closed window is gone, the window manager gives the keyboard back to
// the grid the user worked in.
TEST_F(DialogKeyboardFlowTest, AWindowAndItsDialogClosedAtOnceBehindTheWindowManagersBackGiveTheKeyboardBack) {
  if (!UnderX11()) GTEST_SKIP() << "a window manager's activation";
  const std::string file = Path("keys.DOV");
  WriteBytes(file, EstimateFileBytes());
  ASSERT_TRUE(Open(file));
  UserClick(PaneWidget(1), FieldPoint(kName, 1));
  ASSERT_TRUE(KeyboardBackInGrid()) << "the grid never had the keyboard";
  auto* dialog = new QDialog(window_);
  answers_.Standing([dialog](QWidget* modal) { return modal == dialog; });  // the test closes it
  dialog->setWindowTitle(QString::fromUtf8("下の窓"));
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->resize(500, 300);
  dialog->show();
  ASSERT_TRUE(BringForwardAsUser(dialog)) << "the dialog did not come forward";
  auto* over = new QDialog(dialog);
  over->setWindowTitle(QString::fromUtf8("上の窓"));
  over->resize(300, 100);
  over->show();
  ASSERT_TRUE(BringForwardAsUser(over)) << "the window over the dialog did not come forward";
  // The window manager gives it the keyboard again after the last the program
  // heard from the X server (as while it is busy), and falls behind from there.
  ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(over->winId())}), 0);
  dovqttest::XServerWindowManagerHeld manager;
  ASSERT_TRUE(manager.StopOnceActive(over->winId())) << "the window manager was not held up";
  over->hide();
  dialog->hide();
  dov::qt::GiveKeyboardBack(window_);
  delete dialog;  // with the window over it
  answers_.Standing({});
  manager.GoOn();
  EXPECT_TRUE(KeyboardBackInGrid()) << "no window took the keyboard back";
}

class HeldKeysFlowTest : public ProgramTest {
 protected:
  // Key held down in the widget with the keyboard, as the window system delivers
  // a held key: under X11 through the X server, which repeats it (`away` runs
  // while it is held, once some repeats came); offscreen as its first press, then
  // repeats both ways a window system sends them (presses flagged as repeats, and
  // X11's unflagged release+press pairs of one time stamp) before and after `away`.
  void Hold(Qt::Key key, Qt::KeyboardModifiers mods, const std::function<void()>& away = {}) {
    dovqttest::KeyCounter seen(key);
    if (UnderX11()) {
      const bool control = mods & Qt::ControlModifier;
      std::unique_ptr<dovqttest::XServerKeyHold> held;
      if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        held = std::make_unique<dovqttest::XServerKeyHold>(key - Qt::Key_F1 + 1);
      } else {
        held = std::make_unique<dovqttest::XServerKeyHold>(XK_a + (key - Qt::Key_A), control);
      }
      ASSERT_TRUE(held->Pressed());
      EXPECT_TRUE(QTest::qWaitFor([&] { return seen.presses > 4; }, 60000)) << "the X server repeated nothing";
      if (away) {
        away();
        const int before = seen.presses;
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen.presses > before + 4; }, 60000)) << "no repeat came back";
      }
      held->Release();
      EXPECT_TRUE(QTest::qWaitFor([&] { return seen.releases > 0; }, 60000)) << "the key's release never came";
      Settle();
      return;
    }
    static quint64 time = 5000000;
    auto send = [&](QEvent::Type type, bool flagged) {
      QKeyEvent e(type, key, mods, QString(), flagged);
      e.setTimestamp(time);
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr) << "no widget has the keyboard";
      QApplication::sendEvent(target, &e);
    };
    auto repeats = [&] {
      for (int i = 0; i < 3; ++i) {
        time += 33;
        send(QEvent::KeyPress, true);
        Settle();
      }
      for (int i = 0; i < 3; ++i) {
        time += 33;
        send(QEvent::KeyRelease, false);
        send(QEvent::KeyPress, false);
        Settle();
      }
    };
    time += 1000;
    send(QEvent::KeyPress, false);
    Settle();
    repeats();
    if (away) {
      away();
      repeats();
    }
    time += 33;
    send(QEvent::KeyRelease, false);
    Settle();
  }
  // Another program is made active and the user clicks the main window's title
  // bar again: under X11 a window of another X client; offscreen the program loses
  // and gets back its activation as Qt reports it (no window active, the
  // application inactive, then active with its window).
  void AnotherProgramForAWhile() {
    if (UnderX11()) {
      dovqttest::XServerOtherWindow other;
      ASSERT_TRUE(other.Shown()) << "no other window became active";
      EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, 60000))
          << "the program kept its activation";
    } else {
      QApplication::setActiveWindow(nullptr);
      emit qApp->applicationStateChanged(Qt::ApplicationInactive);
      Settle();
      emit qApp->applicationStateChanged(Qt::ApplicationActive);
      QApplication::setActiveWindow(window_);
    }
    EXPECT_TRUE(BringForwardAsUser(window_)) << "the main window did not come back";
    Settle();
  }
  static QWidget* TreeOf(QMdiSubWindow* sub) { return qobject_cast<QSplitter*>(sub->widget())->widget(0); }
  static QWidget* GridOf(QMdiSubWindow* sub) { return qobject_cast<QSplitter*>(sub->widget())->widget(1); }
};

// F6 pressed in a tree and held while another program has the keyboard, then let
// go after the user came back: the keys went to the grid once and nothing is
// asked, in the estimate and in the master; both files keep their bytes.
TEST_F(HeldKeysFlowTest, AHeldF6ThatWentAwayAndCameBackIsStillOnePress) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  ASSERT_TRUE(RecalculatedMaster(Path("ﾏｽﾀｰ.mst"), Path("ﾏｽﾀｰ.mst")));
  const std::string masterBytes = dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst"));
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  QMdiSubWindow* master = ActiveSub();
  const std::string file = Path("keys.DOV");
  WriteBytes(file, EstimateFileBytes());
  ASSERT_FALSE(dovqttest::RecalculatedOnce(dov::Cp(file), dov::Cp(file)).empty());
  const std::string estimateBytes = dovqttest::ReadFile(file);
  const TwoWindowEstimate e = OpenInTwoWindows("keys.DOV", estimateBytes);
  ASSERT_FALSE(HasFailure());
  for (QMdiSubWindow* sub : {e.w1, master}) {
    const std::string what = sub == master ? "the master's tree" : "the estimate's tree";
    ClickIn(sub, kName, 2);
    KeyAsDelivered(Qt::Key_F6, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), TreeOf(sub)) << what;
    answers_.ClearSeen();
    Hold(Qt::Key_F6, Qt::NoModifier, [&] { AnotherProgramForAWhile(); });
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), GridOf(sub)) << what;
    EXPECT_TRUE(answers_.Seen().isEmpty()) << what << " asked " << answers_.Seen().join(" | ").toStdString();
    EXPECT_FALSE(e.doc->IsModified()) << what;
    EXPECT_FALSE(Grid(master)->GetDocument()->IsModified()) << what;
  }
  for (QMdiSubWindow* sub : {e.w1, master}) {
    ClickIn(sub, kName, 1);
    Key(Qt::Key_S, Qt::ControlModifier);
  }
  EXPECT_TRUE(dovqttest::ReadFile(file) == estimateBytes);
  EXPECT_TRUE(dovqttest::ReadFile(Path("ﾏｽﾀｰ.mst")) == masterBytes);
}

// Ctrl+X held in the grid's 品名 cuts it once: the field is blank, and 元に戻す
// (Ctrl+Z) with the caret in another row gives back what it held, to the row it
// was cut from, in the saved file too. Held in a text box of the
// detail dialog (F10) with its text selected, the same: the box empty, the
// clipboard holding the text.
TEST_F(HeldKeysFlowTest, AHeldCutCutsOnceAndKeepsWhatItCut) {
  const std::string file = Path("keys.DOV");
  WriteBytes(file, EstimateFileBytes());
  ASSERT_TRUE(dovqttest::RecalculatedOnce(dov::Cp(file), dov::Cp(file)).size() > 0);
  const TwoWindowEstimate e = OpenInTwoWindows("keys.DOV", dovqttest::ReadFile(file));
  ASSERT_FALSE(HasFailure());
  std::vector<std::string> rows = SavedRowTexts(dovqttest::ReadFile(file), 1);
  ASSERT_GE(rows.size(), 3u);
  const std::vector<std::string> before = rows;
  const std::string name = rows[1].substr(0, rows[1].find(' '));
  ClickIn(e.w1, kName, 2);
  ActivateMainWindow();
  Hold(Qt::Key_X, Qt::ControlModifier);
  rows[1] = rows[1].substr(name.size());
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(SavedRowTexts(dovqttest::ReadFile(file), 1), rows) << "the field as after one cut";
  // What was cut comes back into row 2 by 元に戻す in row 3 (after a click in the other window).
  ClickIn(e.w2, kName, 1);
  ClickIn(e.w1, kName, 3);
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(SavedRowTexts(dovqttest::ReadFile(file), 1), before);
  ExpectSettledEstimate(file);

  // The detail dialog's 品名 box.
  ClickIn(e.w1, kName, 1);
  QString boxBefore, boxAfter, clipboard;
  answers_.Next(InDialog(
      [&](dov::qt::TemplateDialog& d) {
        auto* box = qobject_cast<QLineEdit*>(d.Control(dov::detail_ids::kName));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }, 60000));
        box->setFocus();
        box->selectAll();
        boxBefore = box->text();
        Hold(Qt::Key_X, Qt::ControlModifier);
        boxAfter = box->text();
        clipboard = QApplication::clipboard()->text();
        Click(d, dov::IDCANCEL);
      },
      false));
  Key(Qt::Key_F10);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_FALSE(boxBefore.isEmpty());
  EXPECT_EQ(boxAfter, QString());
  EXPECT_EQ(clipboard, boxBefore);
}

}  // namespace
}  // namespace e2e
