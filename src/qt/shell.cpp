#include "qt/shell.h"
#include "qt/qt_platform.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMdiArea>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include "app/dov_app.h"
#include "app/frames.h"
#include "app/user_files.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/file_dialog.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "qt/icons.h"
#include "qt/main_window.h"
#include "qt/open_requests.h"
#include "qt/qt_profile.h"

namespace dov::qt {

namespace {

QString Q(const std::string& cp932) { return QString::fromStdString(ToUtf8(cp932)); }

// "内訳書(*.DOV)|*.DOV|全て(*.*)|*.*|" -> Qt's "内訳書(*.DOV);;全て(*.*)": each
// name as the framework shows it, its patterns in its parentheses (Qt reads them
// there). Qt's dialog matches them without regard to case, as the framework did.
QString QtFilter(const std::string& filter) {
  QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    const QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
    if (patterns.isEmpty()) continue;
    // The name's own parentheses give way to the patterns it stands for.
    if (name.endsWith(')') && name.contains('(')) name.truncate(name.lastIndexOf('('));
    out << name + "(" + patterns + ")";
  }
  return out.join(";;");
}

class QtFileDialogs : public FileDialogRunner {
 public:
  bool Run(const FileDialogSpec& spec, std::string& path) override {
    QFileDialog dlg(DialogParent());
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(spec.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(spec.open && spec.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!spec.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.setOption(QFileDialog::ReadOnly, false);
    dlg.setNameFilter(QtFilter(spec.filter));
    dlg.setDefaultSuffix(Q(spec.defaultExt));
    // A name without a folder starts in the folder of the last file of the kind
    // (else the current one), not in the last one any dialog of the process saw.
    QString initial = Q(spec.initialName);
    if (!initial.contains('/'))
      dlg.setDirectory(spec.initialFolder.empty() ? QDir::currentPath() : Q(spec.initialFolder));
    if (!initial.isEmpty() && !initial.contains('*')) dlg.selectFile(initial);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    path = FromUtf8(dlg.selectedFiles().front().toStdString());
    return true;
  }
};

constexpr char kOpenSwitch[] = "--open";

// The file names of the arguments, without the open switch.
QStringList FileArguments(const QStringList& arguments) {
  QStringList files = arguments;
  files.removeAll(QString::fromLatin1(kOpenSwitch));
  return files;
}

std::vector<std::string> Cp932Paths(const QStringList& files) {
  std::vector<std::string> paths;
  for (const QString& f : files) paths.push_back(FromUtf8(f.toStdString()));
  return paths;
}

// The names the file dialog's type column gives what is not a file, which Qt's
// Japanese translations lack.
class FileTypeNames : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    static const struct {
      const char* source;
      const char* japanese;
    } kNames[] = {{"Folder", "フォルダー"}, {"Drive", "ドライブ"}, {"Shortcut", "ショートカット"},
                  {"Alias", "エイリアス"},  {"Unknown", "不明"}};
    for (const auto& n : kNames)
      if (qstrcmp(source, n.source) == 0) return QString::fromUtf8(n.japanese);
    return {};
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

bool InstallJapaneseTranslations() {
  static bool installed = false;
  if (installed) return true;
  // Owned by the application, which outlives every dialog.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  installed = QCoreApplication::installTranslator(translator);
  QCoreApplication::installTranslator(new FileTypeNames(QCoreApplication::instance()));
  return installed;
}

QtShell::QtShell(bool interactive) : interactive_(interactive) {
  // Every window of the program (main, document windows, dialogs) shows its icon.
  QApplication::setWindowIcon(ProgramIcon());
  profile_ = std::make_unique<QtProfile>();
  SetAppProfile(profile_.get());
  if (interactive_) {
    files_ = std::make_unique<QtFileDialogs>();
    SetFileDialogRunner(files_.get());
  }
  SetProgramFolder(ProgramFolderFor(FromUtf8(QCoreApplication::applicationDirPath().toStdString())));
  SetUserFolder(UserFolderFromEnvironment());
  SetMainFrameHostFactory([this](CMainFrame* frame, const Rect& rect) {
    Rect placed = rect;
    // A first start has no stored placement: the screen, so that every column
    // of the grid shows; the placement stored on closing wins after that.
    freshPlacement_ = AppProfile().GetString("General", "WindowW", "").empty();
    if (freshPlacement_ && QGuiApplication::primaryScreen()) {
      const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
      placed = {screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1};
    }
    window_ = std::make_unique<MainWindow>(frame, placed);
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
  PrepareUserFiles();
  theApp.SetCommandLine(Cp932Paths(arguments));
  bool ok = false;
  Dispatch([&ok] { ok = theApp.InitInstance(); });
  if (!ok || !window_) return ok;
  if (freshPlacement_ && QGuiApplication::primaryScreen()) {
    // The frame the window manager draws is known once the window is shown: the
    // frame, not the client area, fills the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window_->frameGeometry();
    if (frame != screen)
      window_->setGeometry(window_->geometry().adjusted(screen.left() - frame.left(), screen.top() - frame.top(),
                                                        screen.right() - frame.right(),
                                                        screen.bottom() - frame.bottom()));
    // A window the command line opened is laid out again in the new client area.
    if (!window_->MdiArea()->subWindowList().isEmpty()) window_->Execute(ID_WINDOW_TILE_HORZ);
  }
  window_->UpdateCommandUi();
  return ok;
}

QString QtShell::OpenRequestName() const {
  return OpenRequestServer::NameFor(QString::fromStdString(ToUtf8(UserFolder())));
}

bool QtShell::HandOver(const QStringList& arguments) const {
  return OpenRequestServer::HandOver(OpenRequestName(), FileArguments(arguments));
}

bool QtShell::ListenForOpenRequests() {
  requests_ = std::make_unique<OpenRequestServer>([this](const QStringList& files) { OpenHandedOver(files); });
  return requests_->Listen(OpenRequestName());
}

void QtShell::OpenHandedOver(const QStringList& files) {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->raise();
    modal->activateWindow();
    QTimer::singleShot(200, requests_.get(), [this, files] { OpenHandedOver(files); });
    return;
  }
  const std::vector<std::string> paths = Cp932Paths(files);
  Dispatch([&paths] { theApp.OnDropFiles(paths); });
  if (!window_) return;
  window_->UpdateCommandUi();
  window_->raise();
  window_->activateWindow();
}

void QtShell::Shutdown() {
  requests_.reset();
  Dispatch([] { theApp.Shutdown(); });
  window_.reset();
}

}  // namespace dov::qt
