#include <QApplication>
#include <clocale>

#include "qt/qt_platform.h"
#include "qt/shell.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // QApplication takes the locale from the environment; numbers stay in the C form.
  std::setlocale(LC_NUMERIC, "C");
  dov::qt::InstallQtPlatform();
  dov::qt::QtShell shell;
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  if (!shell.Start(args)) return 1;
  return app.exec();
}
