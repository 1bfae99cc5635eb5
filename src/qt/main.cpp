#include <QApplication>
#include <clocale>

#include "qt/qt_platform.h"
#include "qt/shell.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // QApplication takes the locale from the environment; numbers stay in the C form.
  std::setlocale(LC_NUMERIC, "C");
  dov::qt::InstallJapaneseTranslations();
  dov::qt::InstallQtPlatform();
  dov::qt::QtShell shell;
  std::vector<std::string> refused;
  const QStringList args = dov::qt::CommandLineArguments(argc, argv, refused);
  dov::qt::RefuseNames(refused);
  // One program per user: a second start hands its files to the first.
  if (shell.HandOver(args)) return 0;
  if (!shell.Start(args)) return 1;
  shell.ListenForOpenRequests();
  return app.exec();
}
