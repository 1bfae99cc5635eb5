#include "e2e_support.h"
#include "../qt/open_estimate_support.h"
#include "../qt/x_server_keys.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QProcess>
#include <QPrintPreviewDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/frames.h"
#include "app/globals.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "platform/frame.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "qt/qt_platform.h"
#include "qt/shell.h"
#include "qt/template_dialog.h"
#include "qt/view_widget.h"
#include "calc/recalculator.h"
#include "commands/conversion_dialogs.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/grid/grid_view.h"
#include "estimate/row_record.h"
#include "master/mst_calc_document.h"
#include "master/mst_doc.h"
#include "res/resource.h"
#include "settings/ban_roumu_dialog.h"
#include "totals/total_amounts.h"
#include "totals/total_dialogs.h"
#include "totals/total_doc.h"

namespace e2e {

namespace {

const char kCommandProperty[] = "dovCommand";

QAbstractButton* ButtonWithText(QWidget* w, const QString& text) {
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
    QString t = b->text();
    t.remove('&');
    QString want = text;
    want.remove('&');
    if (b->isVisible() && (t == want || t.startsWith(want + "("))) return b;
  }
  return nullptr;
}

// The button of a dialog box's button row with the given role.
QAbstractButton* BoxButton(QWidget* w, QDialogButtonBox::StandardButton which) {
  for (QDialogButtonBox* box : w->findChildren<QDialogButtonBox*>())
    if (QPushButton* b = box->button(which)) return b;
  return nullptr;
}

QAction* FindAction(const QList<QAction*>& actions, int id) {
  for (QAction* a : actions) {
    if (a->menu()) {
      if (QAction* found = FindAction(a->menu()->actions(), id)) return found;
      continue;
    }
    QVariant v = a->property(kCommandProperty);
    if (v.isValid() && v.toInt() == id) return a;
  }
  return nullptr;
}

// The whole text of box w replaced by `text` pasted into it (Ctrl+A, Ctrl+V), as
// the test's way of entering a name: the desktop's clipboard is left alone (a line
// box takes the text as its paste inserts it), so a grid's paste later finds what
// the user copied, and the program hears of no copy the user did not make.
void PasteThroughClipboard(QWidget* w, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    line->selectAll();
    line->insert(text);
    return;
  }
  QClipboard* clipboard = QApplication::clipboard();
  const QString held = clipboard->text();
  clipboard->setText(text);
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
  if (held.isEmpty()) {
    clipboard->clear();
  } else {
    clipboard->setText(held);
  }
}

// Counts the windows shown over `under` while it lives: a message a dialog's
// button brought up.
class WindowsShown : public QObject {
 public:
  explicit WindowsShown(QWidget* under) : under_(under) { qApp->installEventFilter(this); }
  ~WindowsShown() override { qApp->removeEventFilter(this); }
  int Count() const { return count_; }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && w != under_) ++count_;
    return false;
  }

 private:
  QWidget* under_;
  int count_ = 0;
};

}  // namespace

QString Describe(QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) return "message: " + box->text();
  if (qobject_cast<QFileDialog*>(modal)) return "file: " + modal->windowTitle();
  if (qobject_cast<QPrintPreviewDialog*>(modal)) return "preview";
  if (qobject_cast<QPrintDialog*>(modal)) return "print";
  if (qobject_cast<QFontDialog*>(modal)) return "font";
  if (qobject_cast<dov::qt::TemplateDialog*>(modal)) return "dialog: " + modal->windowTitle();
  return QString("window: ") + modal->metaObject()->className() + " " + modal->windowTitle();
}

ModalAnswerer::ModalAnswerer() {
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
  timer_.start();
}

ModalAnswerer::~ModalAnswerer() { timer_.stop(); }

void ModalAnswerer::Next(ModalHandler handler) { queue_.push_back(std::move(handler)); }

void ModalAnswerer::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible() || answering_.count(modal) || LocalAnswering() > 0) return;
  // Answered from a timer of its own: a timer's slot is not entered again while
  // it runs, and a handler may open a window that needs answering in turn.
  answering_.insert(modal);
  QPointer<QWidget> guard(modal);
  QTimer::singleShot(0, this, [this, guard, modal] {
    if (guard && guard->isVisible()) Answer(guard);
    answering_.erase(modal);
  });
}

void ModalAnswerer::Answer(QWidget* modal) {
  seen_ << Describe(modal);
  if (std::getenv("DOV_E2E_TRACE")) std::fprintf(stderr, "modal: %s\n", seen_.back().toStdString().c_str());
  bool handled = standing_ && standing_(modal);
  if (!handled && !queue_.empty()) {
    ModalHandler h = std::move(queue_.front());
    queue_.erase(queue_.begin());
    handled = h(modal);
  }
  if (!handled && modal->isVisible()) Decline(modal);
}

bool ModalAnswerer::Decline(QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    for (const char* text : {"キャンセル", "いいえ", "OK"})
      if (QAbstractButton* b = ButtonWithText(box, QString::fromUtf8(text))) {
        b->click();
        return true;
      }
    box->reject();
    return true;
  }
  if (auto* t = qobject_cast<dov::qt::TemplateDialog*>(modal)) {
    if (auto* cancel = qobject_cast<QAbstractButton*>(t->Control(dov::IDCANCEL)); cancel && cancel->isEnabled()) {
      cancel->click();
    } else {
      QTest::keyClick(t, Qt::Key_Escape);
    }
    return true;
  }
  if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal)) {
    preview->close();
    return true;
  }
  if (QAbstractButton* b = BoxButton(modal, QDialogButtonBox::Cancel)) {
    b->click();
    return true;
  }
  if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
  return true;
}

ModalHandler EnterInMessage(const QString& mustContain) {
  return [mustContain](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) {
      ADD_FAILURE() << "expected a message box, got " << Describe(modal).toStdString();
      return false;
    }
    EXPECT_TRUE(box->text().contains(mustContain)) << box->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }, 60000))
        << "the message did not get the keyboard";
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
    if (box->isVisible()) {
      ADD_FAILURE() << "Enter left the question open";
      box->reject();
    }
    return true;
  };
}

ModalHandler ClickMessage(const QString& buttonText, const QString& mustContain) {
  return [buttonText, mustContain](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) {
      ADD_FAILURE() << "expected a message box, got " << Describe(modal).toStdString();
      return false;
    }
    if (!mustContain.isEmpty() && !box->text().contains(mustContain)) {
      ADD_FAILURE() << "message " << box->text().toStdString() << " lacks " << mustContain.toStdString();
    }
    QAbstractButton* b = ButtonWithText(box, buttonText);
    if (!b) {
      ADD_FAILURE() << "no button " << buttonText.toStdString() << " on " << box->text().toStdString();
      return false;
    }
    b->click();
    return true;
  };
}

ModalHandler SaveDialog(const std::string& utf8Path) {
  return [utf8Path](QWidget* modal) {
    auto* dlg = qobject_cast<QFileDialog*>(modal);
    if (!dlg || dlg->acceptMode() != QFileDialog::AcceptSave) {
      ADD_FAILURE() << "expected the save dialog, got " << Describe(modal).toStdString();
      return ModalAnswerer::Decline(modal);
    }
    if (utf8Path.empty()) return ModalAnswerer::Decline(modal);
    return TypeFileName(utf8Path)(modal);
  };
}

ModalHandler TypeFileName(const std::string& utf8Path) {
  return [utf8Path](QWidget* modal) {
    auto* dlg = qobject_cast<QFileDialog*>(modal);
    if (!dlg) {
      ADD_FAILURE() << "expected a file dialog, got " << Describe(modal).toStdString();
      return false;
    }
    // The name typed into the dialog's file name box.
    auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
    if (!edit) {
      ADD_FAILURE() << "the file dialog has no name box";
      return false;
    }
    const QString path = QString::fromStdString(utf8Path);
    // The file type of the name's extension chosen first, as a user does.
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& filter : dlg->nameFilters())
      if (!suffix.isEmpty() && filter.contains("*." + suffix, Qt::CaseInsensitive)) dlg->selectNameFilter(filter);
    // The user goes to the file's folder first (the dialog starts in the folder of
    // the last file of its kind), then names the file.
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir() && dlg->directory().absolutePath() != folder) dlg->setDirectory(folder);
    // The user types into the dialog as the window in front (after a message over
    // it, as well): the name box holds the keyboard, so that what is typed there,
    // not a file chosen in the list before, is the name.
    if (QApplication::activeWindow() != dlg) BringForwardAsUser(dlg);
    // The path pasted into the name box as a whole (typed character by
    // character, the dialog's completer would extend each prefix).
    edit->setCompleter(nullptr);
    edit->setFocus();
    PasteThroughClipboard(edit, path);
    QAbstractButton* accept = BoxButton(dlg, QDialogButtonBox::Open);
    if (!accept) accept = BoxButton(dlg, QDialogButtonBox::Save);
    if (!accept) {
      ADD_FAILURE() << "the file dialog has no Open or Save button";
      return false;
    }
    // What the dialog is to take: the name as typed, with its default suffix
    // when the name has none.
    QString named = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!dlg->defaultSuffix().isEmpty() && !QFileInfo(named).isDir() && !QFileInfo(named).fileName().contains('.'))
      named += '.' + dlg->defaultSuffix();
    auto state = [&] {
      return QString("name box \"%1\", folder %2, the dialog's choice \"%3\", button %4")
          .arg(edit->text(), dlg->directory().absolutePath(), dlg->selectedFiles().join("\", \""),
               accept->isEnabled() ? "enabled" : "greyed");
    };
    // The whole state the user sees before the click: the name in the box and
    // the button taking it.
    if (!QTest::qWaitFor([&] { return edit->text() == path && accept->isEnabled(); }, 60000)) {
      ADD_FAILURE() << "the file dialog does not take " << utf8Path << ": " << state().toStdString();
      return ModalAnswerer::Decline(dlg);
    }
    // Clicked, the dialog closes with the name typed, or says why not (a message
    // over it, answered meanwhile): it never stays silently, nor takes another file.
    WindowsShown shown(dlg);
    QTest::mouseClick(accept, Qt::LeftButton);
    if (dlg->isVisible()) {
      if (shown.Count() == 0) ADD_FAILURE() << "the file dialog stayed after its button: " << state().toStdString();
    } else if (dlg->result() == QDialog::Accepted && QDir::cleanPath(dlg->selectedFiles().value(0)) != named) {
      ADD_FAILURE() << "the file dialog took " << dlg->selectedFiles().value(0).toStdString() << " for " << utf8Path;
    }
    return true;
  };
}

ModalHandler KeepProposedName(std::string* proposed) {
  return [proposed](QWidget* modal) {
    auto* dlg = qobject_cast<QFileDialog*>(modal);
    auto* edit = dlg ? dlg->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (!dlg || dlg->acceptMode() != QFileDialog::AcceptSave || !edit) {
      ADD_FAILURE() << "expected the save dialog, got " << Describe(modal).toStdString();
      return ModalAnswerer::Decline(modal);
    }
    *proposed = (dlg->directory().absolutePath() + "/" + edit->text()).toStdString();
    QAbstractButton* accept = BoxButton(dlg, QDialogButtonBox::Save);
    if (!accept) {
      ADD_FAILURE() << "the save dialog has no Save button";
      return ModalAnswerer::Decline(modal);
    }
    if (!QTest::qWaitFor([&] { return accept->isEnabled(); }, 60000)) {
      ADD_FAILURE() << "the save dialog's button stays greyed for " << proposed->c_str();
      return ModalAnswerer::Decline(modal);
    }
    QTest::mouseClick(accept, Qt::LeftButton);
    return true;
  };
}

ModalHandler CancelAny() {
  return [](QWidget* modal) { return ModalAnswerer::Decline(modal); };
}

ModalHandler InDialog(std::function<void(dov::qt::TemplateDialog&)> fill, bool pressOk) {
  return [fill, pressOk](QWidget* modal) {
    auto* dlg = qobject_cast<dov::qt::TemplateDialog*>(modal);
    if (!dlg) {
      ADD_FAILURE() << "expected a dialog, got " << Describe(modal).toStdString();
      return false;
    }
    if (fill) fill(*dlg);
    if (pressOk && dlg->isVisible()) Click(*dlg, dov::IDOK);
    return true;
  };
}

namespace {
// The edit of control id (a combo box's own line edit), given the keyboard; null
// (and a failure) when the dialog has no such control.
QWidget* FocusedEdit(dov::qt::TemplateDialog& dlg, int id) {
  QWidget* w = dlg.Control(id);
  if (!w) {
    ADD_FAILURE() << "no control " << id << " in " << dlg.windowTitle().toStdString();
    return nullptr;
  }
  if (auto* combo = w->findChild<QLineEdit*>()) w = combo;
  w->setFocus();
  return w;
}
}  // namespace

void TypeInto(dov::qt::TemplateDialog& dlg, int id, const QString& text) {
  QWidget* w = FocusedEdit(dlg, id);
  if (!w) return;
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_Delete);
  TypeText(w, text);
}

void PasteInto(dov::qt::TemplateDialog& dlg, int id, const QString& text) {
  QWidget* w = FocusedEdit(dlg, id);
  if (!w) return;
  PasteThroughClipboard(w, text);
}

void DoubleClick(QWidget* w, QPoint at) {
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

bool UnderX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

namespace {
// A click of the left button at `global` on the screen, made through the X
// server's test extension: the window manager sees it as it sees a user's.
bool ClickOnScreen(QPoint global) {
  const int rc = QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(global.x()),
                                               QString::number(global.y()), "click", "1"});
  if (rc != 0) ADD_FAILURE() << "xdotool could not click at " << global.x() << "," << global.y() << " (" << rc << ")";
  return rc == 0;
}

// Whether window is the active one with the keyboard on its focus widget.
bool Forward(QWidget* window) {
  return QApplication::activeWindow() == window &&
         (!window->focusWidget() || QApplication::focusWidget() == window->focusWidget());
}

// Runs step with the screen as the X server shows it, between the program's
// events, until it returns true, however long the machine takes: a window manager
// maps, frames, raises and activates windows in its own time. A wait that never
// ends is ended by the test's timeout; after a minute it says once on stderr what
// it waits for (the `missing` step left), for the log of such a run.
bool UntilOnScreen(QWidget* window, const std::function<bool(dovqttest::XServerScreen&, std::string* missing)>& step) {
  dovqttest::XServerScreen screen;
  if (!screen.Connected()) {
    ADD_FAILURE() << "no connection to the X server";
    return false;
  }
  QElapsedTimer waited;
  waited.start();
  bool told = false;
  std::string missing;
  while (!step(screen, &missing)) {
    if (!told && waited.elapsed() > 60000) {
      told = true;
      std::fprintf(stderr, "still waiting after a minute on %s (0x%llx): %s; the desktop's active window 0x%lx\n",
                   window->windowTitle().toStdString().c_str(), static_cast<unsigned long long>(window->winId()),
                   missing.c_str(), screen.ActiveWindow());
    }
    QTest::qWait(20);
  }
  return true;
}
}  // namespace

void UserClick(QWidget* w, QPoint at) {
  if (UnderX11()) {
    // Where the X server has w's window, once the screen shows that window there:
    // a click before the window manager mapped and raised it reaches what lay there.
    QWidget* window = w->window();
    const QPoint in = w->mapTo(window, at);
    UntilOnScreen(window, [&](dovqttest::XServerScreen& screen, std::string* missing) {
      const auto origin = screen.Origin(window->winId());
      if (!origin) {
        *missing = "the window is not mapped";
        return false;
      }
      const QPoint p(origin->first + in.x(), origin->second + in.y());
      if (!screen.Shows(window->winId(), p.x(), p.y(), missing)) return false;
      ClickOnScreen(p);
      return true;
    });
  } else {
    if (QApplication::activeWindow() != w->window()) BringForwardAsUser(w->window());
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
  }
  QApplication::processEvents();
}

bool BringForwardAsUser(QWidget* window) {
  if (!UnderX11()) {
    if (QApplication::activeWindow() != window) window->activateWindow();
    const bool forward = QTest::qWaitFor([&] { return Forward(window); }, 60000);
    QApplication::processEvents();
    return forward;
  }
  bool clicked = false;
  const bool forward = UntilOnScreen(window, [&](dovqttest::XServerScreen& screen, std::string* missing) {
    // A window the desktop already had active gets no focus event from a click
    // (the keyboard did not move), so Qt's record of the active window, lost while
    // a modal window closed, follows the desktop's. A window the window manager
    // activated as it mapped it (a dialog opening) needs no click either.
    const bool desktopHasIt = screen.ActiveWindow() == window->winId();
    if (QApplication::activeWindow() != window && desktopHasIt) QApplication::setActiveWindow(window);
    if (Forward(window)) return true;
    if (clicked || desktopHasIt || QApplication::activeWindow() == window) {
      *missing = clicked ? "its activation after the click on its title bar" : "the keyboard on its focus widget";
      return false;
    }
    // The user clicks its title bar once the screen shows it.
    if (const auto p = screen.TitleBarPoint(window->winId(), missing)) clicked = ClickOnScreen({p->first, p->second});
    return false;
  });
  QApplication::processEvents();
  return forward;
}

void Click(dov::qt::TemplateDialog& dlg, int id) {
  auto* b = qobject_cast<QAbstractButton*>(dlg.Control(id));
  if (!b) {
    ADD_FAILURE() << "no button " << id << " in " << dlg.windowTitle().toStdString();
    return;
  }
  // A check box takes clicks on its box and words only, not on the rest of its width.
  const bool box = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
  QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, box ? QPoint(6, b->height() / 2) : QPoint());
}

void WriteBytes(const std::string& utf8Path, const std::string& bytes) {
  std::ofstream out(utf8Path, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << utf8Path;
}

// ---- the program

void ProgramTest::SetUp() {
  QtProgramTest::SetUp();
  if (HasFatalFailure()) return;
  const std::string folder = dir_.path().toStdString();
  dovqttest::WriteDefaultProgramFiles(folder);
  shell_ = std::make_unique<dov::qt::QtShell>(true);
  dov::SetProgramFolder(dov::FromUtf8(folder));
  ASSERT_TRUE(shell_->Start({}));
  window_ = shell_->Window();
  ASSERT_NE(window_, nullptr);
  window_->resize(1400, 800);
  window_->show();
  ShowsActive();
}

void ProgramTest::ShowsActive() {
  if (UnderX11()) {
    // A program started on a desktop: the user clicks its title bar, where the
    // window manager has not given it the keyboard yet.
    EXPECT_TRUE(BringForwardAsUser(window_)) << "the program's window did not become the active one";
  } else {
    QApplication::setActiveWindow(window_);
  }
  Settle();
}

void ProgramTest::TearDown() {
  answers_.ClearQueue();
  answers_.Standing(nullptr);
  QtProgramTest::TearDown();
}

void ProgramTest::Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void ProgramTest::Drop(const QStringList& files) {
  QList<QUrl> urls;
  for (const QString& f : files) urls << QUrl::fromLocalFile(f);
  DropUrls(urls);
}

void ProgramTest::DropUrls(const QList<QUrl>& urls) {
  auto* data = new QMimeData;
  data->setUrls(urls);
  const QPointF at(window_->width() / 2, window_->height() / 2);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_, &drop);
  delete data;
  Settle();
}

void ProgramTest::Restart(const QStringList& arguments) {
  window_ = nullptr;
  shell_.reset();
  dov::ResetProgramState();
  dov::qt::InstallQtPlatform();
  dovqttest::WriteDefaultProgramFiles(dir_.path().toStdString());
  shell_ = std::make_unique<dov::qt::QtShell>(true);
  dov::SetProgramFolder(dov::FromUtf8(dir_.path().toStdString()));
  ASSERT_TRUE(shell_->Start(arguments));
  window_ = shell_->Window();
  window_->show();
  ShowsActive();
}

bool ProgramTest::BuildTotals(const std::string& estimateUtf8) {
  if (!Menu(dov::ID_SYUUKEI_MODE)) return false;
  answers_.Next(ClickMessage("OK", "複合計算モード"));
  answers_.Next(InDialog([this, estimateUtf8](dov::qt::TemplateDialog& d) {
    TypeInto(d, dov::CSyuukeiDialog::IDC_PATH, QString::fromStdString(estimateUtf8));
  }));
  return Menu(32815) && answers_.Pending() == 0;
}

// The cell box a user finds under the label they read: the nearest box below it
// that it stands over; the text typed there.
void TypeUnderLabel(dov::qt::TemplateDialog& d, const char* label, const QString& text) {
  const QLabel* over = nullptr;
  for (const QLabel* l : d.findChildren<QLabel*>())
    if (l->text() == QString::fromUtf8(label)) over = l;
  ASSERT_NE(over, nullptr) << label;
  const QRect at = over->geometry();
  int box = 0, nearest = INT_MAX;
  for (int id = dov::conversion_ids::IDC_COL_NAME; id < dov::conversion_ids::IDC_COL_NAME + 6; ++id) {
    const QWidget* w = d.Control(id);
    if (!w) continue;
    const QRect r = w->geometry();
    const int below = r.top() - at.bottom();
    if (below < 0 || r.right() < at.left() || r.left() > at.right() || below >= nearest) continue;
    nearest = below;
    box = id;
  }
  ASSERT_NE(box, 0) << label;
  TypeInto(d, box, text);
}

// The master's dialog set by its labels as a user sets it: 単位, 単価 and 備考 from
// cells 4 to 6. It has no box for a quantity or a category.
void MasterColumns(dov::qt::TemplateDialog& d) {
  for (const QLabel* l : d.findChildren<QLabel*>()) {
    EXPECT_NE(l->text(), QString::fromUtf8("数量のｾﾙ番号"));
    EXPECT_NE(l->text(), QString::fromUtf8("分類番号"));
  }
  TypeUnderLabel(d, "単位のｾﾙ番号", "04");
  TypeUnderLabel(d, "単価のｾﾙ番号", "05");
  TypeUnderLabel(d, "備考のｾﾙ番号", "06");
}

void ProgramTest::ImportCsv(const std::string& utf8Path, ModalHandler handler, int command,
                            std::function<void(dov::qt::TemplateDialog&)> columns) {
  answers_.Next(InDialog([utf8Path, columns](dov::qt::TemplateDialog& d) {
    TypeInto(d, dov::conversion_ids::IDC_PATH, QString::fromStdString(utf8Path));
    if (columns) columns(d);
  }));
  answers_.Next(ClickMessage("OK"));
  answers_.Next(std::move(handler));
  FocusGrid();
  ASSERT_TRUE(Menu(command));
}

bool ProgramTest::Menu(int id) {
  QMenuBar* bar = window_->menuBar();
  for (QAction* top : bar->actions()) {
    if (QMenu* popup = top->menu()) {
      emit popup->aboutToShow();
      if (QAction* a = FindAction(popup->actions(), id)) {
        if (!a->isEnabled()) return false;
        a->trigger();
        Settle();
        return true;
      }
    } else if (top->property(kCommandProperty).toInt() == id) {
      window_->UpdateCommandUi();
      if (!top->isEnabled()) return false;
      top->trigger();
      Settle();
      return true;
    }
  }
  return false;
}

bool ProgramTest::ToolButton(int id) {
  window_->UpdateCommandUi();
  QToolButton* button = window_->CommandButton(id);
  if (!button || !button->isEnabled()) return false;
  QTest::mouseClick(button, Qt::LeftButton);
  Settle();
  return true;
}

void ProgramTest::Key(int key, Qt::KeyboardModifiers mods) {
  ActivateMainWindow();
  QWidget* target = QApplication::focusWidget();
  if (!target || target->window() != window_) target = PaneWidget(1) ? PaneWidget(1) : window_;
  QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
  Settle();
}

void ProgramTest::KeyAsDelivered(int key, Qt::KeyboardModifiers mods, dovqttest::LetGo order) {
  ActivateMainWindow();
  QWidget* target = QApplication::focusWidget();
  if (!target || target->window() != window_) target = PaneWidget(1) ? PaneWidget(1) : window_;
  dovqttest::PressChord(target, key, mods, order, [this] { Settle(); });
}

void TypeText(QWidget* target, const QString& text) {
  for (QChar c : text) {
    if (c == '\n') {
      QTest::keyClick(target, Qt::Key_Return);
    } else if (c == '\t') {
      QTest::keyClick(target, Qt::Key_Tab);
    } else if (c.unicode() < 0x80) {
      QTest::keyClick(target, c.toLatin1());
    } else {
      // Japanese arrives committed by the input method.
      QInputMethodEvent ime;
      ime.setCommitString(QString(c));
      QApplication::sendEvent(target, &ime);
    }
  }
}

void ProgramTest::Type(const QString& text) {
  QWidget* target = QApplication::focusWidget();
  // Typing into the program's window starts, as a key does, with that window
  // active: a closed box gives it the focus back before the user types on.
  if (!target || target->window() == window_) {
    ActivateMainWindow();
    target = QApplication::focusWidget();
  }
  if (!target) target = PaneWidget(1);
  TypeText(target, text);
  Settle();
}

bool ProgramTest::Open(const std::string& utf8Path) {
  const int before = Windows();
  answers_.Next(TypeFileName(utf8Path));
  if (!Menu(dov::ID_FILE_OPEN) && !ToolButton(dov::ID_FILE_OPEN)) return false;
  Settle();
  return Windows() > before || ActiveDocument() != nullptr;
}

bool ProgramTest::SaveAs(const std::string& utf8Path) {
  answers_.Next(TypeFileName(utf8Path));
  return Menu(dov::ID_FILE_SAVE_AS);
}

std::string ProgramTest::SavedAgain(const std::string& utf8Path) {
  const std::string copy = utf8Path + ".reopened" + utf8Path.substr(utf8Path.find_last_of('.'));
  const std::string again = utf8Path + ".again" + utf8Path.substr(utf8Path.find_last_of('.'));
  WriteBytes(copy, dovqttest::ReadFile(utf8Path));
  if (!Open(copy) || !SaveAs(again)) return "(not opened and saved)";
  Menu(dov::ID_FILE_CLOSE);
  return dovqttest::ReadFile(again);
}

dov::CFrameWnd* ProgramTest::ActiveFrame() const {
  return dov::MainFrameWnd ? dov::MainFrameWnd->MDIGetActive() : nullptr;
}

QMdiSubWindow* ProgramTest::ActiveSub() const {
  dov::CFrameWnd* f = ActiveFrame();
  return f ? window_->SubWindowOf(f) : nullptr;
}

QWidget* ProgramTest::PaneWidget(int index) const {
  QMdiSubWindow* sub = ActiveSub();
  if (!sub) return nullptr;
  if (auto* split = qobject_cast<QSplitter*>(sub->widget())) return index < split->count() ? split->widget(index) : nullptr;
  return index == 1 || index == 0 ? sub->widget() : nullptr;
}

dov::CView* ProgramTest::GridView() const {
  auto* w = qobject_cast<dov::qt::ViewWidget*>(PaneWidget(1));
  return w ? dynamic_cast<dov::CView*>(w->View()) : nullptr;
}

dov::CDocument* ProgramTest::ActiveDocument() const {
  dov::CFrameWnd* f = ActiveFrame();
  dov::CView* v = f ? f->GetActiveView() : nullptr;
  return v ? v->GetDocument() : nullptr;
}

int ProgramTest::Windows() const { return static_cast<int>(window_->MdiArea()->subWindowList().size()); }

void ProgramTest::ActivateMainWindow() {
  // The main window takes the keys (its accelerators) only while it is active; a
  // closed dialog may have left no window active, and activating the main window
  // brings up the frame holding the keyboard focus: the user clicks back into theirs.
  if (QApplication::activeWindow() == window_) return;
  dov::CFrameWnd* f = ActiveFrame();
  if (UnderX11()) {
    // As the user does: a click on its title bar, which the window manager
    // answers; no window comes above a modal one.
    if (QApplication::activeModalWidget()) return;
    EXPECT_TRUE(BringForwardAsUser(window_)) << "the main window did not come forward";
  } else {
    window_->activateWindow();
    QApplication::setActiveWindow(window_);
  }
  Settle();
  if (f && ActiveFrame() != f) {
    window_->MdiArea()->setActiveSubWindow(window_->SubWindowOf(f));
    Settle();
  }
}

void ProgramTest::FocusGrid() {
  ActivateMainWindow();
  dov::CFrameWnd* f = ActiveFrame();
  if (!f) return;
  QWidget* grid = PaneWidget(1);
  if (f->GetActiveView() != GridView() && f->Panes().size() > 1) {
    // F6 in the tree moves to the other pane.
    QTest::keyClick(PaneWidget(0), Qt::Key_F6);
    Settle();
  }
  if (grid) grid->setFocus();
  Settle();
}

QPoint ProgramTest::FieldPoint(int field, int screenRow) {
  auto* view = dynamic_cast<dov::GridView*>(GridView());
  if (!view) {
    ADD_FAILURE() << "no grid";
    return {};
  }
  return FieldPointOf(*view, field, screenRow);
}

QList<QMdiSubWindow*> ProgramTest::Subs() const {
  return window_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
}

dov::qt::ViewWidget* ProgramTest::GridWidget(QMdiSubWindow* sub) {
  auto* split = qobject_cast<QSplitter*>(sub->widget());
  return qobject_cast<dov::qt::ViewWidget*>(split ? split->widget(1) : sub->widget());
}

dov::GridView* ProgramTest::Grid(QMdiSubWindow* sub) { return dynamic_cast<dov::GridView*>(GridWidget(sub)->View()); }

void ProgramTest::ClickIn(QMdiSubWindow* sub, int field, int screenRow) {
  ActivateMainWindow();
  QTest::mouseClick(GridWidget(sub), Qt::LeftButton, Qt::NoModifier, FieldPointOf(*Grid(sub), field, screenRow));
  Settle();
}

void ProgramTest::ChooseInTree(QMdiSubWindow* sub, const QString& prefix) {
  auto* tree = qobject_cast<QTreeWidget*>(qobject_cast<QSplitter*>(sub->widget())->widget(0));
  ASSERT_NE(tree, nullptr);
  // The keys to the tree first: an edit a grid held goes in, and what its
  // calculation asks gives the keys back to the grid and may refill the tree,
  // before the node is looked for.
  tree->setFocus();
  Settle();
  QTreeWidgetItem* node = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->text(0).startsWith(prefix)) node = *it;
  ASSERT_NE(node, nullptr) << prefix.toStdString();
  tree->setFocus();
  tree->setCurrentItem(node);
  QTest::keyClick(tree, Qt::Key_Return);
  Settle();
}

ProgramTest::TwoWindowEstimate ProgramTest::OpenInTwoWindows(const char* name, const std::string& bytes) {
  TwoWindowEstimate e{Path(name)};
  WriteBytes(e.file, bytes);
  const auto before = Subs().size();
  if (!Open(e.file) || !Menu(dov::ID_WINDOW_NEW) || !Menu(dov::ID_WINDOW_TILE_HORZ) || Subs().size() != before + 2) {
    ADD_FAILURE() << "the estimate did not open in two windows";
    return e;
  }
  e.w1 = Subs()[before];
  e.w2 = Subs()[before + 1];
  e.doc = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  return e;
}

QPoint FieldPointOf(dov::GridView& grid, int field, int screenRow) { return dovqttest::CellPoint(grid, field, screenRow); }

void ProgramTest::ClickField(int field, int screenRow, Qt::MouseButton button, bool doubleClick) {
  FocusGrid();
  const QPoint at = FieldPoint(field, screenRow);
  if (doubleClick) {
    QTest::mouseDClick(PaneWidget(1), button, Qt::NoModifier, at);
  } else {
    QTest::mouseClick(PaneWidget(1), button, Qt::NoModifier, at);
  }
  Settle();
}

void DrawAfresh(dov::qt::ViewWidget* grid) {
  // A drawing puts the thumbs at 0: they stay where the steps put them.
  const int v = grid->GetScrollPos(dov::ScrollBar::kVertical), h = grid->GetScrollPos(dov::ScrollBar::kHorizontal);
  grid->RedrawNow();
  grid->SetScrollPos(dov::ScrollBar::kVertical, v);
  grid->SetScrollPos(dov::ScrollBar::kHorizontal, h);
}

QScrollBar* ScrollBarOf(QWidget* grid, Qt::Orientation o) {
  if (!grid) return nullptr;
  for (QScrollBar* b : grid->findChildren<QScrollBar*>())
    if (b->orientation() == o) return b;
  return nullptr;
}

QRect ScrollBarPart(QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.subControls = QStyle::SC_All;
  opt.orientation = bar->orientation();
  if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

void ProgramTest::ScrollStep(QWidget* grid, ScrollRoute route, bool down) {
  if (route == ScrollRoute::kWheel) {
    const QPointF at(40, 80);
    QWheelEvent wheel(at, grid->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid, &wheel);
  } else {
    QScrollBar* bar = ScrollBarOf(grid, Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    const QStyle::SubControl part = route == ScrollRoute::kArrow
                                        ? (down ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine)
                                        : (down ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage);
    const QRect r = ScrollBarPart(bar, part);
    if (r.isEmpty()) return;  // no page area on that side of the thumb
    QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
  }
  Settle();
}

void ProgramTest::DragThumb(QWidget* grid, int moves, int dy, const std::function<void(int move)>& afterMove) {
  QScrollBar* bar = ScrollBarOf(grid, Qt::Vertical);
  ASSERT_NE(bar, nullptr);
  const QPoint at = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
  QTest::mousePress(bar, Qt::LeftButton, {}, at);
  for (int i = 1; i <= moves; ++i) {
    QTest::mouseMove(bar, at + QPoint(0, dy * i));
    Settle();
    if (afterMove) afterMove(i);
  }
  QTest::mouseRelease(bar, Qt::LeftButton, {}, at + QPoint(0, dy * moves));
  Settle();
}

void ProgramTest::ExpectFreshGrid(const char* after, dov::qt::ViewWidget* grid) {
  if (!grid) grid = qobject_cast<dov::qt::ViewWidget*>(PaneWidget(1));
  ASSERT_NE(grid, nullptr) << after;
  // What the window shows of its image: the client area.
  const QRect client(0, 0, grid->ClientWidth(), grid->ClientHeight());
  const QImage shown = grid->BackingImage().copy(client);
  DrawAfresh(grid);
  const QImage fresh = grid->BackingImage().copy(client);
  if (shown == fresh) return;
  QRect differs;
  for (int y = 0; y < std::min(shown.height(), fresh.height()); ++y)
    for (int x = 0; x < std::min(shown.width(), fresh.width()); ++x)
      if (shown.pixel(x, y) != fresh.pixel(x, y)) differs |= QRect(x, y, 1, 1);
  if (std::getenv("DOV_WALK_IMAGES")) {
    shown.save("/tmp/stale-shown.png");
    fresh.save("/tmp/stale-fresh.png");
  }
  ADD_FAILURE() << "the grid after " << after << " is stale at (" << differs.x() << "," << differs.y() << ") "
                << differs.width() << "x" << differs.height();
}

void ProgramTest::EnterUntil(int field) {
  auto* view = dynamic_cast<dov::GridView*>(GridView());
  ASSERT_NE(view, nullptr);
  for (int i = 0; i < 60 && view->currentField != field; ++i) QTest::keyClick(PaneWidget(1), Qt::Key_Return);
  Settle();
  ASSERT_EQ(view->currentField, field);
}

std::string ProgramTest::SavedRow(const std::string& file, const std::string& key) {
  // Rows are 1350 bytes behind a length prefix of 0xFF and two bytes.
  const std::string prefix = std::string("\xFF\x46\x05", 3) + key;
  const size_t at = file.find(prefix);
  return at == std::string::npos ? std::string() : file.substr(at + 3, dov::RowRecord::kSize);
}

std::vector<std::string> ProgramTest::SavedRowTexts(const std::string& file, int item) {
  std::vector<std::string> texts;
  for (int r = 1;; ++r) {
    const std::string row = SavedRow(file, dov::Format("%04d%04d", item, r));
    if (row.empty()) return texts;
    texts.push_back(dov::ToUtf8(dov::RowRecord::Trimmed(row, 5)) + " " + dov::ToUtf8(dov::RowRecord::Trimmed(row, 6)));
  }
}

namespace {
// The settled checks are no step of the user's: what their calculation says is
// answered out of sight (declined where there is a choice), not shown over the
// program's windows, which would take the focus, and the caret with it, from them.
class UnseenAnswers : public dov::Prompter {
 public:
  UnseenAnswers() : shown_(dov::CurrentPrompter()) { dov::SetPrompter(this); }
  ~UnseenAnswers() override { dov::SetPrompter(shown_); }
  dov::Answer Ask(const std::string&, dov::Buttons buttons, dov::Icon) override {
    switch (buttons) {
      case dov::Buttons::kOk: return dov::Answer::kOk;
      case dov::Buttons::kYesNo:
      case dov::Buttons::kYesNoDefaultNo: return dov::Answer::kNo;
      default: return dov::Answer::kCancel;
    }
  }

 private:
  dov::Prompter* shown_;
};
}  // namespace

void ProgramTest::ExpectSettledEstimate(const std::string& utf8Path) {
  const std::string again = utf8Path + ".again";
  UnseenAnswers unseen;
  const std::vector<std::string> rows = dovqttest::RecalculatedOnce(dov::PathFromNative(utf8Path), dov::PathFromNative(again));
  EXPECT_FALSE(rows.empty()) << utf8Path << " does not open again";
  EXPECT_TRUE(dovqttest::ReadFile(again) == dovqttest::ReadFile(utf8Path))
      << utf8Path << " changes when it is opened and recalculated";
}

void ProgramTest::CloseEveryWindow(const std::function<void()>& before) {
  for (int left = Windows(); left > 0; left = Windows()) {
    if (before) before();
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    ASSERT_LT(Windows(), left) << "閉じる left its document open";
  }
}

std::string ProgramTest::SettledEstimateBytes(const std::string& bytes) {
  const std::string stale = Path("settled.in"), settled = Path("settled.out");
  WriteBytes(stale, bytes);
  UnseenAnswers unseen;
  EXPECT_FALSE(dovqttest::RecalculatedOnce(dov::PathFromNative(stale), dov::PathFromNative(settled)).empty());
  std::string out = dovqttest::ReadFile(settled);
  std::filesystem::remove(stale);
  std::filesystem::remove(settled);
  return out;
}

bool ProgramTest::RecalculatedMaster(const std::string& utf8Path, const std::string& outUtf8) {
  dov::MstDoc* current = dov::masterGlobals.CurrentMstDoc;
  bool saved = false;
  {
    dov::MstDoc doc;
    if (doc.OnOpenDocument(dov::PathFromNative(utf8Path))) {
      dov::MstCalcDocument rows(doc);
      dov::Recalculator calc(rows);
      for (int c = 1; c <= doc.MaxCategory; ++c) {
        doc.CurCategory = c;
        doc.LoadCategoryRows(false);
        for (int r = 1; r <= doc.CategoryRowCount; ++r) calc.RecalcCompositeAt(r);
        doc.StoreCategoryRows();
      }
      saved = doc.OnSaveDocument(dov::PathFromNative(outUtf8));
    }
  }
  // The master the program works with stays the current one.
  if (current) current->MakeCurrent();
  return saved;
}

void ProgramTest::ExpectSettledMaster(const std::string& utf8Path) {
  const std::string again = utf8Path + ".again";
  UnseenAnswers unseen;
  EXPECT_TRUE(RecalculatedMaster(utf8Path, again)) << utf8Path << " does not open again";
  EXPECT_TRUE(dovqttest::ReadFile(again) == dovqttest::ReadFile(utf8Path))
      << utf8Path << " changes when it is opened and its rows are computed again";
}

void ProgramTest::ExpectSettledTotals(const std::string& utf8Path) {
  dov::CTotalDoc fresh;
  ASSERT_TRUE(fresh.OnOpenDocument(dov::FromUtf8(utf8Path))) << utf8Path << " does not open again";
  dov::RecalcAllCategories(fresh);
  EXPECT_TRUE(fresh.FileBytes() == dovqttest::ReadFile(utf8Path))
      << utf8Path << " changes when it is opened and its categories are computed again";
}

void ProgramTest::ClickTitleBar(QMdiSubWindow* sub, QStyle::SubControl part) {
  ActivateMainWindow();
  QStyleOptionTitleBar opt;
  opt.initFrom(sub);
  opt.subControls = QStyle::SC_All;
  opt.titleBarFlags = sub->windowFlags();
  opt.titleBarState = sub->windowState();
  opt.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
  const QRect button = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, part, sub);
  ASSERT_TRUE(button.isValid()) << "no such part of the title bar";
  // The window takes the button under the mouse from the move that reaches it
  // (sent to it: QTest's move does not reach a window the pointer is already over).
  QMouseEvent move(QEvent::MouseMove, QPointF(button.center()), sub->mapToGlobal(QPointF(button.center())), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(sub, &move);
  QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, button.center());
  Settle();
}

void ProgramTest::ClickCloseButton(QMdiSubWindow* sub) { ClickTitleBar(sub, QStyle::SC_TitleBarCloseButton); }

}  // namespace e2e

namespace e2e {

int& LocalAnswering() {
  static int active = 0;
  return active;
}

void ClickAnswering(dov::qt::TemplateDialog& dlg, int id, std::vector<ModalHandler> handlers) {
  Answering(dlg, [&] { Click(dlg, id); }, std::move(handlers), "clicking " + std::to_string(id));
}

void Answering(dov::qt::TemplateDialog& dlg, const std::function<void()>& action, std::vector<ModalHandler> handlers,
               const std::string& what) {
  // The windows this action opens are this call's to answer, not the answerer's.
  ++LocalAnswering();
  QTimer poll;
  poll.setInterval(5);
  QWidget* answering = nullptr;
  size_t next = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == &dlg || !modal->isVisible() || modal == answering) return;
    answering = modal;
    const bool handled = next < handlers.size() && handlers[next++](modal);
    if (!handled) ModalAnswerer::Decline(modal);
    answering = nullptr;
  });
  poll.start();
  action();
  --LocalAnswering();
  EXPECT_EQ(next, handlers.size()) << "windows answered after " << what << " in " << dlg.windowTitle().toStdString();
}

std::string TextOf(dov::qt::TemplateDialog& dlg, int id) { return dov::ToUtf8(dlg.Model()->GetDlgItemText(id)); }

}  // namespace e2e

namespace e2e {

ModalHandler WorkOutFactor(std::vector<FactorPick> picks, const char* total, const char* corrected) {
  namespace b = dov::ban_ids;
  return InDialog([=](dov::qt::TemplateDialog& d) {
    auto* list = qobject_cast<QListWidget*>(d.Control(b::kList));
    ASSERT_NE(list, nullptr);
    for (const FactorPick& p : picks) {
      ASSERT_LT(p.line, list->count());
      const QPoint at = list->visualItemRect(list->item(p.line)).center();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
      // Typed over the selection: an emptied box is refused at once (every
      // change of it is read as a number).
      QWidget* box = d.Control(b::kQuantity);
      box->setFocus();
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      TypeText(box, p.quantity);
      Click(d, b::kAddFactor);
    }
    if (total) {
      EXPECT_EQ(TextOf(d, b::kTotal), total);
    }
    if (corrected) {
      EXPECT_EQ(TextOf(d, b::kCorrected), corrected);
    }
    Click(d, b::kSend);
  }, false);
}

ModalHandler PrintToPdf(const std::string& utf8Path) {
  return [utf8Path](QWidget* modal) {
    auto* dlg = qobject_cast<QPrintDialog*>(modal);
    if (!dlg) {
      ADD_FAILURE() << "expected the print dialog, got " << Describe(modal).toStdString();
      return false;
    }
    auto* printers = dlg->findChild<QComboBox*>("printers");
    if (!printers) {
      ADD_FAILURE() << "no printer choice";
      return false;
    }
    // The last entry is the PDF file printer.
    const int pdf = printers->count() - 1;
    printers->setCurrentIndex(pdf);
    emit printers->activated(pdf);
    auto* file = dlg->findChild<QLineEdit*>("filename");
    if (!file) {
      ADD_FAILURE() << "no file name for the PDF printer";
      return false;
    }
    file->setFocus();
    file->selectAll();
    TypeText(file, QString::fromStdString(utf8Path));
    auto* box = dlg->findChild<QDialogButtonBox*>();
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    return true;
  };
}

std::string PdfText(const std::string& path) {
  return dovqttest::RunCommand("pdftotext -layout '" + path + "' - 2>/dev/null");
}

}  // namespace e2e
