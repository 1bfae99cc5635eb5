#include "qt/shell.h"
#include "qt/qt_platform.h"

#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>

#include "app/dov_app.h"
#include "app/frames.h"
#include "platform/cp932.h"
#include "platform/file_dialog.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "qt/main_window.h"
#include "qt/qt_profile.h"

namespace dov::qt {

namespace {

QString Q(const std::string& cp932) { return QString::fromStdString(ToUtf8(cp932)); }

// "name|*.DOV|name|*.MST|" -> Qt's "name (*.DOV *.dov);;...": file names on this
// system are case-sensitive, the patterns were not.
QString QtFilter(const std::string& filter) {
  QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      patterns << p;
      if (p.toLower() != p) patterns << p.toLower();
    }
    out << parts[i] + " (" + patterns.join(' ') + ")";
  }
  return out.join(";;");
}

class QtFileDialogs : public FileDialogRunner {
 public:
  bool Run(const FileDialogSpec& spec, std::string& path) override {
    QFileDialog dlg(DialogParent());
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(spec.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(spec.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!spec.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.setOption(QFileDialog::ReadOnly, false);
    dlg.setNameFilter(QtFilter(spec.filter));
    dlg.setDefaultSuffix(Q(spec.defaultExt));
    QString initial = Q(spec.initialName);
    if (!initial.isEmpty() && !initial.contains('*')) dlg.selectFile(initial);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    path = FromUtf8(dlg.selectedFiles().front().toStdString());
    return true;
  }
};

}  // namespace

QtShell::QtShell(bool interactive) : interactive_(interactive) {
  profile_ = std::make_unique<QtProfile>();
  SetAppProfile(profile_.get());
  if (interactive_) {
    files_ = std::make_unique<QtFileDialogs>();
    SetFileDialogRunner(files_.get());
  }
  SetProgramFolder(FromUtf8(QCoreApplication::applicationDirPath().toStdString()));
  SetMainFrameHostFactory([this](CMainFrame* frame, const Rect& rect) {
    window_ = std::make_unique<MainWindow>(frame, rect);
    return window_.get();
  });
}

QtShell::~QtShell() {
  Shutdown();
  SetMainFrameHostFactory(nullptr);
  if (interactive_) SetFileDialogRunner(nullptr);
  SetAppProfile(nullptr);
}

bool QtShell::Start(const QStringList& arguments) {
  std::vector<std::string> args;
  for (const QString& a : arguments) args.push_back(FromUtf8(a.toStdString()));
  theApp.SetCommandLine(std::move(args));
  bool ok = false;
  Dispatch([&ok] { ok = theApp.InitInstance(); });
  if (ok && window_) window_->UpdateCommandUi();
  return ok;
}

void QtShell::Shutdown() {
  Dispatch([] { theApp.Shutdown(); });
  window_.reset();
}

}  // namespace dov::qt
