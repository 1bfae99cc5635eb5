// The running program the Qt benchmarks share (one per process): the shell
// offscreen in a private program folder, its main window 1280×900.
#pragma once

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>
#include <memory>
#include <string>

#include "estimate_fixture.h"
#include "platform/command_ids.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/shell.h"

namespace dovbench {

// Questions on closing are answered No: nothing is saved between runs.
class DeclinePrompter : public dov::Prompter {
 public:
  dov::Answer Ask(const std::string&, dov::Buttons, dov::Icon) override { return dov::Answer::kNo; }
};

struct RunningProgram {
  ProgramFolder folder;
  std::unique_ptr<dov::qt::QtShell> shell;
  DeclinePrompter prompter;

  RunningProgram() {
    setlocale(LC_NUMERIC, "C");
    std::filesystem::current_path(folder.dir);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.dir));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder.dir));
    dov::ResetProgramState();
    dov::qt::InstallQtPlatform();
    shell = std::make_unique<dov::qt::QtShell>(false);
    dov::SetProgramFolder(folder.dir);
    dov::SetPrompter(&prompter);
    shell->Start({});
    shell->Window()->showNormal();
    shell->Window()->resize(1280, 900);
    QApplication::processEvents();
  }
  ~RunningProgram() { shell.reset(); }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  dov::qt::MainWindow& Window() const { return *shell->Window(); }
  int Windows() const { return static_cast<int>(Window().MdiArea()->subWindowList().size()); }
  // Closes every window (nothing saved) and lets the program settle: the closed
  // windows are deleted, as the program's event loop deletes them (processEvents
  // alone leaves them for ever).
  void CloseAll() {
    while (Windows() > 0) {
      const int before = Windows();
      Window().Execute(dov::ID_FILE_CLOSE);
      QApplication::processEvents();
      if (Windows() == before) break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

inline std::unique_ptr<RunningProgram>& ProgramSlot() {
  static std::unique_ptr<RunningProgram> p;
  return p;
}
inline RunningProgram& TheProgram() {
  std::unique_ptr<RunningProgram>& p = ProgramSlot();
  if (!p) p = std::make_unique<RunningProgram>();
  return *p;
}
// Ends the program while the application object still lives (its windows take
// their event filters off it).
inline void EndTheProgram() { ProgramSlot().reset(); }

}  // namespace dovbench
