// The Qt tests' main: one QApplication for all tests, set up as main() sets up the program.
#include <gtest/gtest.h>

#include <QApplication>

#include "qt/qt_platform.h"

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  dov::qt::InstallQtPlatform();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
