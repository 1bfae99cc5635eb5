/*
 * Shows a question as an application-modal QMessageBox with Japanese button labels and maps the
 * clicked button back to an Answer, handing the keyboard back afterwards to a modeless window of
 * the program that held it before.
 */
#include "qt/qt_prompter.h"
#include "qt/qt_platform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "platform/cp932.h"

namespace dov::qt {

Answer QtPrompter::Ask(const std::string& text, Buttons buttons, Icon icon) {
  // A box asked while a modeless window of the program holds the keyboard (the
  // master's find reporting no match) gives the keyboard back to that window when
  // it closes, as a box gives it back to its owner on a desktop.
  QPointer<QWidget> modeless = ModelessWithKeyboard();
  QMessageBox box(DialogParent());
  QString title = QApplication::applicationDisplayName();
  // An empty application display name falls back to the caption "dov".
  box.setWindowTitle(title.isEmpty() ? QStringLiteral("dov") : title);
  box.setText(QString::fromStdString(ToUtf8(text)));
  box.setWindowModality(Qt::ApplicationModal);
  switch (icon) {
    case Icon::kInformation: box.setIcon(QMessageBox::Information); break;
    case Icon::kWarning: box.setIcon(QMessageBox::Warning); break;
    case Icon::kError: box.setIcon(QMessageBox::Critical); break;
    case Icon::kQuestion: box.setIcon(QMessageBox::Question); break;
    case Icon::kNone: break;
  }
  // Buttons this box does not add stay null, so the comparisons after exec only ever match buttons
  // actually shown.
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  switch (buttons) {
    case Buttons::kOk:
      ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      // With OK alone, Esc presses OK as well.
      box.setEscapeButton(ok);
      break;
    case Buttons::kOkCancel:
      ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
      box.setEscapeButton(cancel);
      break;
    case Buttons::kYesNo:
    case Buttons::kYesNoDefaultNo:
      yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
      no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
      break;
    case Buttons::kYesNoCancel:
      yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
      no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
      cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
      box.setEscapeButton(cancel);
      break;
  }
  // OK is the default where present; otherwise No for kYesNoDefaultNo and Yes for the other yes/no
  // kinds, so kYesNoCancel defaults to Yes.
  box.setDefaultButton(ok ? ok : buttons == Buttons::kYesNoDefaultNo ? no : yes);
  box.exec();
  // The QPointer is null if that window went away while the box was up, so nothing is refocused
  // then.
  if (modeless) GiveKeyboardBack(modeless);
  QAbstractButton* clicked = box.clickedButton();
  if (clicked && clicked == yes) return Answer::kYes;
  if (clicked && clicked == no) return Answer::kNo;
  if (clicked && clicked == ok) return Answer::kOk;
  // Cancel clicked, or no recognised click, gives kCancel where the box has Cancel; otherwise OK
  // for kOk and No for yes/no boxes.
  if (cancel) return Answer::kCancel;
  return buttons == Buttons::kOk ? Answer::kOk : Answer::kNo;
}

}  // namespace dov::qt
