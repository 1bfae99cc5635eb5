/*
 * Runs a queue of match-and-act steps against the program's modal windows, driven by a 10 ms timer
 * that re-arms itself and is owned by context_, so no tick runs once the object is gone. Each tick
 * looks at the active modal widget and acts only when the front step matches a visible window that
 * is not the one last acted on. A modal window that matches nothing for 1000 ticks fails the test,
 * clears the remaining steps and is closed. Click, Type and TypeInto drive template dialogs with
 * real mouse and key events.
 */
#include "modal_steps.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/dialog.h"
#include "qt/template_dialog.h"

namespace dovqttest {

namespace {
constexpr int kTickMs = 10;
// With 10 ms ticks, 1000 ticks come to about ten seconds.
constexpr int kPatienceTicks = 1000;  // about ten seconds without the expected window
}  // namespace

ModalSteps::ModalSteps() : context_(std::make_unique<QObject>()) {
  // The first tick is armed here, so steps chained onto the object right after construction are in
  // the queue before any event loop runs it.
  QTimer::singleShot(kTickMs, context_.get(), [this] { Tick(); });
}
ModalSteps::~ModalSteps() {
  // Steps still queued at destruction mean their windows never appeared.
  EXPECT_TRUE(steps_.empty()) << steps_.size() << " modal step(s) never ran";
}

ModalSteps& ModalSteps::Then(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act) {
  // Steps run strictly in the order they were added; the reference returned lets calls be chained.
  steps_.push_back({std::move(match), std::move(act)});
  return *this;
}

ModalSteps& ModalSteps::Dialog(int resourceId, std::function<void(dov::qt::TemplateDialog&)> act) {
  return Then(
      [resourceId](QWidget* w) {
        auto* d = qobject_cast<dov::qt::TemplateDialog*>(w);
        // The match checks the template's resourceId, which is why the act can cast without a null
        // check.
        return d && d->Model() && d->Model()->Template().resourceId == resourceId;
      },
      [act = std::move(act)](QWidget* w) { act(*qobject_cast<dov::qt::TemplateDialog*>(w)); });
}

ModalSteps& ModalSteps::File(const QString& name) {
  return Then([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
              [name](QWidget* w) {
                auto* edit = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (name.isEmpty() || !edit) {
                  QTest::keyClick(w, Qt::Key_Escape);
                  return;
                }
                // A user types once the folder shows: its files load in the background
                // and the dialog then selects the proposed name in the list.
                auto* list = w->findChild<QListView*>(QStringLiteral("listView"));
                // This waits at most 200 × 10 ms = 2 s for the folder's list to fill, then 20 ms
                // more before typing.
                for (int i = 0; i < 200 && list && list->model()->rowCount(list->rootIndex()) == 0; ++i) QTest::qWait(10);
                QTest::qWait(20);
                edit->setFocus();
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
                TypeInto(edit, name);
                QTest::keyClick(edit, Qt::Key_Return);
              });
}

ModalSteps& ModalSteps::Message(const QString& part, const QString& button) {
  return Then(
      [part](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        return box && box->text().contains(part);
      },
      [this, button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // The text is recorded before any button is clicked, while the box still exists.
        messages_ << box->text();
        for (QAbstractButton* b : box->buttons()) {
          if (b->text().contains(button)) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
          }
        }
        ADD_FAILURE() << "no button " << button.toStdString() << " in " << box->text().toStdString();
        box->close();
      });
}

void ModalSteps::Tick() {
  // Armed before acting: the act may run a modal loop of its own.
  QTimer::singleShot(kTickMs, context_.get(), [this] { Tick(); });
  // idleTicks_ counts only ticks that find a modal window no step takes; a tick with no modal
  // window starts the count again.
  QWidget* w = QApplication::activeModalWidget();
  if (!w) {
    idleTicks_ = 0;
    return;
  }
  // The w != last_ check keeps a window that is still up after its act from taking the next step.
  // last_ is a QPointer, so it reads null once that window is deleted.
  if (!steps_.empty() && w != last_ && w->isVisible() && steps_.front().match(w)) {
    // The step is taken off the queue before it acts, so a tick run inside the act's own modal
    // loop sees the following step.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    last_ = w;
    idleTicks_ = 0;
    step.act(w);
    return;
  }
  if (++idleTicks_ < kPatienceTicks) return;
  auto* box = qobject_cast<QMessageBox*>(w);
  ADD_FAILURE() << "a modal window no step expected: " << w->windowTitle().toStdString()
                << (box ? " / " + box->text().toStdString() : std::string());
  steps_.clear();
  idleTicks_ = 0;
  // Close it, so the test goes on.
  if (auto* d = qobject_cast<QDialog*>(w)) {
    d->reject();
  } else {
    w->close();
  }
}

void ModalSteps::Click(dov::qt::TemplateDialog& dlg, int id) {
  auto* b = qobject_cast<QAbstractButton*>(dlg.Control(id));
  ASSERT_NE(b, nullptr) << "no button " << id;
  // A check box or radio button takes clicks on its mark and its text only.
  const bool marked = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
  // A check box or radio button is clicked on its mark, at half its height on both axes: a height
  // of 20 gives (10, 10). Other buttons are clicked at their centre.
  QTest::mouseClick(b, Qt::LeftButton, {}, marked ? QPoint(b->height() / 2, b->height() / 2) : b->rect().center());
}

void ModalSteps::Type(dov::qt::TemplateDialog& dlg, int id, const QString& text) {
  auto* e = qobject_cast<QLineEdit*>(dlg.Control(id));
  ASSERT_NE(e, nullptr) << "no edit " << id;
  e->setFocus();
  // Select-all followed by Delete empties the edit before the new text is typed.
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Delete);
  TypeInto(e, text);
}

void TypeInto(QWidget* w, const QString& text) {
  QString committed;
  auto commit = [&] {
    if (committed.isEmpty()) return;
    QInputMethodEvent e;
    e.setCommitString(committed);
    QApplication::sendEvent(w, &e);
    committed.clear();
  };
  // ASCII characters go as key clicks. Any other characters gather into a single input-method
  // commit, which is sent before the next ASCII key and once more at the end. For example, "AB照明1"
  // gives keys A and B, then the commit "照明", then key 1.
  for (QChar c : text) {
    if (c.unicode() < 0x80) {
      commit();
      QTest::keyClick(w, c.toLatin1());
    } else {
      committed += c;
    }
  }
  commit();
}

}  // namespace dovqttest
