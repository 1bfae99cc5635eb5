// Runs the program on Qt: installs the profile, the file dialogs and the main
// window's host (InstallQtPlatform has installed the other backends) and starts the
// application.
#pragma once

#include <QStringList>
#include <memory>

namespace dov {
class FileDialogRunner;
}  // namespace dov

namespace dov::qt {

class MainWindow;
class QtProfile;

class QtShell {
 public:
  // interactive false leaves the file dialogs to the caller (tests).
  explicit QtShell(bool interactive = true);
  ~QtShell();
  QtShell(const QtShell&) = delete;
  QtShell& operator=(const QtShell&) = delete;

  // The start-up sequence with the program's arguments (without its name).
  bool Start(const QStringList& arguments);
  MainWindow* Window() const { return window_.get(); }
  // Ends the application's state (documents closed without questions).
  void Shutdown();

 private:
  std::unique_ptr<QtProfile> profile_;
  std::unique_ptr<FileDialogRunner> files_;
  std::unique_ptr<MainWindow> window_;
  bool interactive_;
};

}  // namespace dov::qt
