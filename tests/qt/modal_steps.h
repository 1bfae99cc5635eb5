// Answers the modal windows the running program opens, in order, as a user does:
// each step waits for the modal window it expects (a template dialog by resource
// id, a QFileDialog, a message box by its text) and acts on it with real clicks
// and keys. Steps run outside the code that opened the window, so nested modal
// runs work. A modal window that no step expects fails the test and is closed,
// so a test never hangs.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class QObject;

class QWidget;
class QMessageBox;

namespace dov::qt {
class TemplateDialog;
}

namespace dovqttest {

// Types text as a user does: ASCII by keys, the rest committed by the input method.
void TypeInto(QWidget* w, const QString& text);

class ModalSteps {
 public:
  ModalSteps();
  ~ModalSteps();

  // The template dialog of resource id: act on it.
  ModalSteps& Dialog(int resourceId, std::function<void(dov::qt::TemplateDialog&)> act);
  // The file dialog: name typed into its name box, then Enter (empty: Esc).
  ModalSteps& File(const QString& name);
  // The message box whose text contains part: the button whose text contains button.
  ModalSteps& Message(const QString& part, const QString& button);
  // Any window matching: act on it.
  ModalSteps& Then(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act);

  // True once every step ran.
  bool Done() const { return steps_.empty(); }
  // The texts of the message boxes the steps answered, in order.
  const QStringList& Messages() const { return messages_; }

  // Clicks a button of a template dialog by control id, as the mouse does.
  static void Click(dov::qt::TemplateDialog& dlg, int id);
  // Types text into the line edit of control id (replacing what it held).
  static void Type(dov::qt::TemplateDialog& dlg, int id, const QString& text);

 private:
  struct Step {
    std::function<bool(QWidget*)> match;
    std::function<void(QWidget*)> act;
  };
  void Tick();
  std::deque<Step> steps_;
  QStringList messages_;
  QPointer<QWidget> last_;
  int idleTicks_ = 0;
  std::unique_ptr<QObject> context_;  // owns the pending ticks
};

}  // namespace dovqttest
