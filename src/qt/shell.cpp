#include "qt/shell.h"
#include "qt/qt_platform.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <cerrno>
#include <functional>

#include "app/dov_app.h"
#include "app/frames.h"
#include "app/user_files.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/file_dialog.h"
#include "platform/framework_messages.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/window.h"
#include "qt/icons.h"
#include "qt/main_window.h"
#include "qt/open_requests.h"
#include "qt/placement.h"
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

// A file dialog whose OK first offers the file named to the caller's check: a
// name refused keeps the dialog up, before it asks about replacing a file.
//
// The name box is what the user chose, whatever the folder's listing is doing:
// Qt's dialog reads its folder in a thread and knows a typed name only through
// that listing, so a file of a type the chosen filter hides (or one the listing
// has yet to show again after a change of filter) left 開く or 保存 greyed, and a
// row the list still had selected went before the name typed since. Here the
// button takes any name the box holds (an open dialog's file must exist), and OK
// goes to that name.
class CheckedFileDialog : public QFileDialog {
 public:
  CheckedFileDialog(QWidget* parent, std::function<bool(const std::string&)> check)
      : QFileDialog(parent), check_(std::move(check)) {}

  // Once the modes are set (they remake the buttons): the button follows the
  // name box after each of Qt's own updates of it.
  void FollowTheNameBox() {
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    auto* model = findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
    if (!edit || !list || !model) return;
    auto update = [this] { EnableForName(); };
    connect(edit, &QLineEdit::textChanged, this, update);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, update);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, update);
    connect(model, &QAbstractItemModel::layoutChanged, this, update);
    connect(model, &QAbstractItemModel::rowsInserted, this, update);
    connect(model, &QAbstractItemModel::rowsRemoved, this, update);
    connect(model, &QFileSystemModel::directoryLoaded, this, update);
    EnableForName();
  }

  void accept() override {
    // A file row the list still has selected other than the name in the box
    // gives way to the name (a folder's row still opens the folder).
    const QString named = NamedFile();
    auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!named.isEmpty() && list) {
      for (const QModelIndex& row : list->selectionModel()->selectedRows()) {
        const QString path = row.data(QFileSystemModel::FilePathRole).toString();
        if (!QFileInfo(path).isDir() && path != named) {
          list->selectionModel()->clearSelection();
          break;
        }
      }
    }
    const QStringList files = selectedFiles();
    if (check_ && !files.isEmpty() && !QFileInfo(files.front()).isDir() &&
        !check_(PathFromNative(files.front().toStdString())))
      return;
    QFileDialog::accept();
  }

 private:
  // The file the name box names, as Qt's dialog reads it (relative to the folder
  // shown, the default suffix added to a name without one); empty when the box
  // is, or names several files.
  QString NamedFile() const {
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = edit ? edit->text() : QString();
    if (text.isEmpty() || text.contains('"')) return {};
    QString path = QFileInfo(text).isAbsolute() ? text : directory().absolutePath() + '/' + text;
    const QFileInfo info(path);
    if (!defaultSuffix().isEmpty() && !info.isDir() && !info.fileName().contains('.'))
      path += '.' + defaultSuffix();
    return QDir::cleanPath(path);
  }

  void EnableForName() {
    auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* button =
        box ? box->button(acceptMode() == AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save) : nullptr;
    const QString named = NamedFile();
    if (!button || named.isEmpty()) return;
    // An open dialog's file must be there: a name that names nothing (typed
    // halfway, or one the box's completion changed) leaves the button greyed.
    button->setEnabled(fileMode() != ExistingFile || QFileInfo::exists(named));
  }

  std::function<bool(const std::string&)> check_;
};

class QtFileDialogs : public FileDialogRunner {
 public:
  bool Run(const FileDialogSpec& spec, std::string& path) override {
    CheckedFileDialog dlg(DialogParent(), spec.check);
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
    dlg.FollowTheNameBox();
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    path = PathFromNative(dlg.selectedFiles().front().toStdString());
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
  for (const QString& f : files) paths.push_back(PathFromNative(f.toStdString()));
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

QStringList CommandLineArguments(int argc, char* argv[], std::vector<std::string>& refused) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) {
    if (IsUtf8(argv[i]))
      arguments << QString::fromUtf8(argv[i]);
    else
      refused.emplace_back(argv[i]);
  }
  return arguments;
}

bool DroppedPath(const QByteArray& urlBytes, std::string& path) {
  const std::string_view bytes(urlBytes.constData(), static_cast<size_t>(urlBytes.size()));
  if (!IsUtf8(bytes)) return false;
  path = PathFromNative(bytes);
  return true;
}

void RefuseNames(const std::vector<std::string>& names) {
  if (names.empty()) return;
  Dispatch([&names] {
    for (const std::string& n : names)
      MessageBox(afxmsg::FileFailure(afxmsg::kFailedToOpenDoc, PathFromNative(n), EILSEQ), Buttons::kOk, Icon::kError);
  });
}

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
  SetProgramFolder(ProgramFolderFor(PathFromNative(QCoreApplication::applicationDirPath().toStdString())));
  SetUserFolder(UserFolderFromEnvironment());
  SetHomeFolder(HomeFolderFromEnvironment());
  SetMainFrameHostFactory([this](CMainFrame* frame, const Rect& rect) {
    // A placement stored on another desktop comes back onto a screen (its frame
    // is checked again once the window manager has drawn it).
    const QRect placed = OnScreen(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
    window_ = std::make_unique<MainWindow>(
        frame, Rect{placed.left(), placed.top(), placed.left() + placed.width(), placed.top() + placed.height()});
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
  // The windows the command line opened are laid out again in the size the window
  // manager gives the window.
  if (!window_->MdiArea()->subWindowList().isEmpty()) window_->TileUntilUserInput();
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
