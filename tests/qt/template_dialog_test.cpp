/*
 * Tests the Qt dialog that TemplateDialog builds from a DialogTemplate over a CDialog model. Each
 * test defines a template in code, derives a small CDialog from it, and builds the widget over the
 * model. It then calls RunInit and FlushPending in that order, drives the widgets with synthetic
 * events, and checks what the model received. Tests that run modal, modeless or dispatched dialogs
 * first reinstall the Qt platform, because another test may have reset the program's state.
 * Several tests also save a picture of the dialog.
 */
#include "qt/template_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "platform/message.h"
#include "platform/common_dialogs.h"
#include "platform/prompt.h"
#include "platform/window.h"
#include "qt/qt_platform.h"
#include "qt_support.h"

namespace {

using dov::ControlKind;
using dov::Cp;

// The row copy dialog's layout, as a sample of a real template.
const dov::DialogTemplate& CopyTemplate() {
  // Built on the first call and kept as a function-local static, so the reference stays valid for
  // every dialog built from it, in every test.
  static const dov::DialogTemplate t = [] {
    dov::DialogTemplate d;
    d.resourceId = 156;
    d.caption = Cp("行複写・移動");
    d.fontFace = Cp("ＭＳ Ｐゴシック");
    d.fontPoints = 9;
    // The width and height are in dialog units, not pixels; BuildsFromTheTemplateAndSavesAPicture
    // relies on the scaling by expecting the widget to be wider than 186.
    d.cx = 186;
    d.cy = 95;
    // Each control gives its id, kind, text, rectangle in dialog units and style; labels share
    // IDC_STATIC because nothing looks them up.
    d.controls = {
        {dov::IDC_STATIC, ControlKind::kStatic, Cp("複数行の複写・移動をします。"), {10, 8, 120, 10}, 0},
        {dov::IDC_STATIC, ControlKind::kStatic, Cp("開始行"), {10, 27, 30, 10}, 0},
        {1000, ControlKind::kEdit, "", {45, 25, 40, 13}, 0},
        {dov::IDC_STATIC, ControlKind::kStatic, Cp("終了行"), {10, 45, 30, 10}, 0},
        {1001, ControlKind::kEdit, "", {45, 43, 40, 13}, 0},
        {1020, ControlKind::kCheck, Cp("行を移動する"), {10, 64, 80, 10}, 0},
        {3, ControlKind::kProgress, "", {10, 80, 80, 8}, 0},
        {dov::IDOK, ControlKind::kDefaultButton, "OK", {130, 25, 46, 14}, 0},
        {dov::IDCANCEL, ControlKind::kButton, Cp("キャンセル"), {130, 43, 46, 14}, 0},
    };
    return d;
  }();
  return t;
}

class CopyDialog : public dov::CDialog {
 public:
  CopyDialog() : CDialog(CopyTemplate()) {}
  // Each text exchange is followed by a 1–999 range check, so on OK a row outside that range stops
  // the exchange with a message and the dialog stays open.
  void DoDataExchange(dov::CDataExchange& dx) override {
    dov::DDX_Text(dx, 1000, startRow);
    dov::DDV_MinMaxInt(dx, startRow, 1, 999);
    dov::DDX_Text(dx, 1001, endRow);
    dov::DDV_MinMaxInt(dx, endRow, 1, 999);
    dov::DDX_Check(dx, 1020, moveRows);
  }
  // All three start at zero, so pressing OK with an untouched start row fails the range check.
  int startRow = 0, endRow = 0, moveRows = 0;
};

// Records every message text and answers OK, so a validation message neither blocks the test nor
// needs a person.
class CountingPrompter : public dov::Prompter {
 public:
  dov::Answer Ask(const std::string& text, dov::Buttons, dov::Icon) override {
    shown.push_back(text);
    return dov::Answer::kOk;
  }
  std::vector<std::string> shown;
};

// Sends one key press per character with key code 0 and the character as text, so the widget takes
// it as typed input; no key release is sent.
void TypeInto(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

TEST(TemplateDialogTest, BuildsFromTheTemplateAndSavesAPicture) {
  CopyDialog model;
  model.startRow = 3;
  model.endRow = 7;
  dov::qt::TemplateDialog w(model);
  // The widget exists before RunInit, so the model's initialisation finds controls to fill;
  // FlushPending then runs before show.
  model.RunInit();
  w.FlushPending();
  w.show();
  // Sets control 3's position to 40 while the dialog is already shown, so the saved picture
  // includes a partly filled bar.
  model.ProgressSetPos(3, 40);

  auto* start = qobject_cast<QLineEdit*>(w.Control(1000));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->text(), "3");
  EXPECT_EQ(w.windowTitle(), QStringLiteral("行複写・移動"));
  EXPECT_GT(w.width(), 186) << "dialog units become pixels";
  EXPECT_NE(qobject_cast<QCheckBox*>(w.Control(1020)), nullptr);

  QImage shot = w.grab().toImage();
  EXPECT_TRUE(shot.save(QString::fromStdString(dovqttest::OutputPath("dialog_156.png"))));
  w.hide();
}

TEST(TemplateDialogTest, TypingAndButtonsDriveTheModel) {
  CountingPrompter prompter;
  // The previous prompter is kept so it can be put back at the end of the test.
  dov::Prompter* before = dov::CurrentPrompter();
  dov::SetPrompter(&prompter);
  CopyDialog model;
  dov::qt::TemplateDialog w(model);
  model.RunInit();
  w.FlushPending();

  auto* end = qobject_cast<QLineEdit*>(w.Control(1001));
  end->setFocus();
  // Selecting everything first makes the typed "12" replace the "0" that initialisation put in the
  // edit, rather than being appended to it.
  end->selectAll();
  TypeInto(end, "12");
  EXPECT_EQ(model.GetDlgItemText(1001), "12");
  qobject_cast<QCheckBox*>(w.Control(1020))->click();
  EXPECT_EQ(model.IsDlgButtonChecked(1020), 1);

  // Start row 0 is refused with the framework's message; the dialog stays.
  qobject_cast<QPushButton*>(w.Control(dov::IDOK))->click();
  ASSERT_EQ(prompter.shown.size(), 1u);
  // The start row is still 0, so DDV_MinMaxInt rejects it with this text before the end row is
  // checked.
  EXPECT_EQ(prompter.shown[0], Cp("1 から 999 までの整数を入力してください。"));
  EXPECT_FALSE(model.Ended());

  auto* start = qobject_cast<QLineEdit*>(w.Control(1000));
  start->selectAll();
  // "5" replaces the 0, so both rows pass the 1–999 check; OK then ends the dialog and copies 5,
  // 12 and the checked box into the model's fields.
  TypeInto(start, "5");
  qobject_cast<QPushButton*>(w.Control(dov::IDOK))->click();
  EXPECT_TRUE(model.Ended());
  EXPECT_EQ(model.Result(), dov::IDOK);
  EXPECT_EQ(model.startRow, 5);
  EXPECT_EQ(model.endRow, 12);
  EXPECT_EQ(model.moveRows, 1);
  dov::SetPrompter(before);
}

TEST(TemplateDialogTest, DoModalRunsAnApplicationModalExec) {
  dov::qt::InstallQtPlatform();  // other tests may have reset the program's state
  CopyDialog model;
  model.startRow = 1;
  model.endRow = 2;
  // A zero-delay timer only fires once an event loop runs, and the only loop here is the one
  // DoModal starts, so the lambda runs while the modal dialog is up.
  QTimer::singleShot(0, [] {
    auto* w = qobject_cast<dov::qt::TemplateDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(w->focusWidget(), w->Control(1000)) << "the first control has the focus";
    // Return goes to the first edit, not to a button; DoModal returning IDOK shows that the dialog
    // passes it to its default button.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(w->Control(1000), &enter);
  });
  EXPECT_EQ(model.DoModal(), dov::IDOK) << "Enter presses the default button";
}

}  // namespace

namespace {

TEST(TemplateDialogTest, ModelessFindWindowClosesThroughItsCloseBox) {
  dov::qt::InstallQtPlatform();  // other tests may have reset the program's state
  int closings = 0;
  // The callback counts only the notifications in which the dialog reports that it is terminating.
  auto find = dov::ShowFindDialog(dov::Cp("盤"), true, [&](dov::CFindReplaceDialog& d) {
    if (d.IsTerminating()) ++closings;
  });
  ASSERT_TRUE(find.IsOpen());
  QWidget* window = nullptr;
  // The search keeps the last visible TemplateDialog among the top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<dov::qt::TemplateDialog*>(w); t && t->isVisible()) window = t;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("検索"));
  EXPECT_TRUE(window->grab().save(QString::fromStdString(dovqttest::OutputPath("find_window.png"))));
  // Closing through the window must notify the callback exactly once and leave the handle
  // reporting closed.
  window->close();
  EXPECT_EQ(closings, 1);
  EXPECT_FALSE(find.IsOpen());
  QApplication::processEvents();
}

}  // namespace

namespace {

const dov::DialogTemplate& ListsTemplate() {
  static const dov::DialogTemplate t = [] {
    dov::DialogTemplate d;
    d.resourceId = 144;
    d.caption = Cp("項目移動");
    d.cx = 300;
    d.cy = 150;
    d.controls = {
        {1010, ControlKind::kListView, "", {7, 7, 180, 100}, 0},
        {1013, ControlKind::kTree, "", {192, 7, 100, 100}, 0},
        {1015, ControlKind::kCombo, "", {7, 112, 60, 80}, 0},
        {dov::IDC_STATIC, ControlKind::kStatic, Cp("項目"), {75, 114, 20, 10}, 0},
        {1109, ControlKind::kEdit, "", {97, 112, 30, 12}, dov::kStyleRight},
        {dov::IDOK, ControlKind::kDefaultButton, "OK", {190, 130, 46, 14}, 0},
        {dov::IDCANCEL, ControlKind::kButton, Cp("キャンセル"), {246, 130, 46, 14}, 0},
    };
    return d;
  }();
  return t;
}

class ListsDialog : public dov::CDialog {
 public:
  ListsDialog() : CDialog(ListsTemplate()) {
    // A double-click writes the selected row plus one into edit 1109 and presses OK; for row index
    // 2 the exchange then sets target to 3.
    OnNotify(1010, dov::Notify::kDblClk, [this] {
      SetDlgItemInt(1109, ListGetCurSel(1010) + 1);
      OnOK();
    });
  }
  // The list, tree and combo are filled first, and the base class's initialisation runs last.
  bool OnInitDialog() override {
    ListSetExtendedStyle(1010, true, true);
    ListInsertColumn(1010, 0, Cp("項目"), 50);
    ListInsertColumn(1010, 1, Cp("品名"), 120);
    ListInsertColumn(1010, 2, Cp("金額１"), 80, dov::Align::kRight);
    for (int i = 1; i <= 3; ++i) {
      // ListAddString returns the new row's index, and that index is used to fill columns 1 and 2
      // of the same row.
      int row = ListAddString(1010, Cp("000") + std::to_string(i));
      ListSetCell(1010, row, 1, Cp("幹線設備"));
      ListSetCell(1010, row, 2, "1,234,567");
    }
    int root = TreeInsertItem(1013, Cp("マスター"));
    TreeInsertItem(1013, Cp("0001 電線"), root);
    TreeExpand(1013, root);
    for (const char* u : {"ｍ", "㎡", "式"}) ComboAddString(1015, Cp(u));
    // Index 1 of the three units just added selects "㎡", which the test reads back from the combo.
    ComboSetCurSel(1015, 1);
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(dov::CDataExchange& dx) override {
    dov::DDX_Text(dx, 1109, target);
    dov::DDV_MinMaxInt(dx, target, 1, 999);
  }
  int target = 1;
};

TEST(TemplateDialogTest, ListsTreesAndCombosShowTheModel) {
  ListsDialog model;
  dov::qt::TemplateDialog w(model);
  model.RunInit();
  w.FlushPending();
  w.show();
  auto* list = qobject_cast<QTreeWidget*>(w.Control(1010));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(2)->text(1), QStringLiteral("幹線設備"));
  EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("0001"));
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("幹線設備"));
  auto* tree = qobject_cast<QTreeWidget*>(w.Control(1013));
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
  auto* combo = qobject_cast<QComboBox*>(w.Control(1015));
  EXPECT_EQ(combo->currentText(), QStringLiteral("㎡"));
  EXPECT_TRUE(w.grab().save(QString::fromStdString(dovqttest::OutputPath("dialog_144.png"))));

  // The signal is emitted directly with no mouse event, and the test expects it to run the
  // double-click handler and end the dialog with target 3.
  emit list->itemDoubleClicked(list->topLevelItem(2), 0);
  EXPECT_TRUE(model.Ended());
  EXPECT_EQ(model.target, 3);
}

}  // namespace

namespace {

const dov::DialogTemplate& ProgressTemplate() {
  static const dov::DialogTemplate t = [] {
    dov::DialogTemplate d;
    d.resourceId = 236;
    d.caption = Cp("EXCELファイル出力");
    d.fontFace = "MS Shell Dlg";
    d.fontPoints = 8;
    d.cx = 310;
    d.cy = 77;
    // The template holds a single bordered progress control and no buttons.
    d.controls = {{1341, ControlKind::kProgress, "", {15, 26, 278, 22}, dov::kStyleBorder}};
    return d;
  }();
  return t;
}

class ProgressDlg : public dov::CDialog {
 public:
  ProgressDlg() : CDialog(ProgressTemplate()) {}
};

TEST(TemplateDialogTest, ProgressWindowShowsItsPositionAtOnceInsideAHandler) {
  dov::qt::InstallQtPlatform();  // other tests may have reset the program's state
  dov::ModelessHandle<ProgressDlg> progress;
  QProgressBar* bar = nullptr;
  // The lambda runs as a handler with no event loop inside it, so each ProgressSetPos must reach
  // the bar immediately, not on a later repaint.
  dov::Dispatch([&] {
    progress = dov::CreateModeless<ProgressDlg>();
    progress.Call([](ProgressDlg& p) { p.ProgressSetRange(1341, 0, 10); });
    // Finds the widget whose model is the handle's dialog, so any other open dialog is ignored.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<dov::qt::TemplateDialog*>(w); t && t->Model() == progress.Get())
        bar = qobject_cast<QProgressBar*>(t->Control(1341));
    ASSERT_NE(bar, nullptr);
    for (int i = 1; i <= 10; ++i) {
      progress.Call([i](ProgressDlg& p) { p.ProgressSetPos(1341, i); });
      EXPECT_EQ(bar->value(), i) << "no event loop runs inside the handler";
    }
    EXPECT_TRUE(bar->window()->grab().save(QString::fromStdString(dovqttest::OutputPath("progress_236.png"))));
    // Closed inside the handler; after Dispatch returns, the handle must report that the dialog is
    // closed.
    progress.Close();
  });
  EXPECT_FALSE(progress.IsOpen());
  QApplication::processEvents();
}

}  // namespace

namespace {

class KeyCountingDialog : public CopyDialog {
 public:
  // Every key reaches the dialog before the focused control; F5 and the keypad plus are counted,
  // and returning true consumes only the keypad plus.
  bool PreTranslateKey(int vk, int) override {
    if (vk == dov::VK_F5) ++f5;
    if (vk == 0x6B) ++keypadPlus;
    return vk == 0x6B;  // the keypad + is the dialog's own
  }
  int f5 = 0;
  int keypadPlus = 0;
};

TEST(TemplateDialogTest, KeysAreOfferedToTheDialogOnceBeforeTheControls) {
  KeyCountingDialog model;
  dov::qt::TemplateDialog w(model);
  model.RunInit();
  w.FlushPending();
  auto* edit = qobject_cast<QLineEdit*>(w.Control(1000));
  QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QApplication::sendEvent(edit, &f5);
  // The edit does not use F5, so it reaches the dialog, and the counter shows it arrived only
  // once.
  EXPECT_EQ(model.f5, 1) << "the edit ignores F5 and it travels on to the dialog";
  QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
  QApplication::sendEvent(edit, &plus);
  EXPECT_EQ(model.keypadPlus, 1);
  // The start row's edit shows the "0" set at initialisation, and the consumed plus key leaves it
  // unchanged.
  EXPECT_EQ(edit->text(), "0") << "a consumed key never reaches the edit";
}

}  // namespace
