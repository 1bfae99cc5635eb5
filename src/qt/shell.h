// Runs the program on Qt: installs the profile, the file dialogs and the main
// window's host (InstallQtPlatform has installed the other backends) and starts the
// application.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace dov {
class FileDialogRunner;
}  // namespace dov

namespace dov::qt {

class MainWindow;
class OpenRequestServer;
class QtProfile;

// The arguments of a command line (argv after Qt took its own options), as Start
// and HandOver take them. A name whose bytes are no UTF-8 cannot be carried as it
// is through Qt's strings (it would name another file): its bytes go to refused.
QStringList CommandLineArguments(int argc, char* argv[], std::vector<std::string>& refused);

// A dropped local file's name as the program keeps it; false when its bytes
// (urlBytes: the URL's path, percent-decoded) are no UTF-8.
bool DroppedPath(const QByteArray& urlBytes, std::string& path);

// Tells the user that each of these names (their bytes) cannot be opened.
void RefuseNames(const std::vector<std::string>& names);

// Qt's own dialogs (file, print, preview, font, colour) in Japanese; false when
// Qt's Japanese translations are not installed.
bool InstallJapaneseTranslations();

class QtShell {
 public:
  // interactive false leaves the file dialogs to the caller (tests).
  explicit QtShell(bool interactive = true);
  ~QtShell();
  QtShell(const QtShell&) = delete;
  QtShell& operator=(const QtShell&) = delete;

  // The start-up sequence with the program's arguments (without its name): the
  // file names open as 開く opens them ("--open", the desktop entry's switch, is
  // ignored). The user's copies of the settings files are made first.
  bool Start(const QStringList& arguments);
  // A second start: hands the arguments' files to the program already running
  // for this user and returns true; false when none runs.
  bool HandOver(const QStringList& arguments) const;
  // Takes the open requests of later starts; false when another program has them.
  bool ListenForOpenRequests();
  QString OpenRequestName() const;
  MainWindow* Window() const { return window_.get(); }
  // Ends the application's state (documents closed without questions).
  void Shutdown();

 private:
  // Opens the files of a later start; while a dialog or message waits for its
  // answer they wait too, and the dialog comes to the front.
  void OpenHandedOver(const QStringList& files);

  std::unique_ptr<QtProfile> profile_;
  std::unique_ptr<FileDialogRunner> files_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<OpenRequestServer> requests_;
  bool interactive_;
};

}  // namespace dov::qt
