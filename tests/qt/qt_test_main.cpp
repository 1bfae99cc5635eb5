// The Qt tests' main: one QApplication for all tests, set up as main() sets up the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "qt/qt_platform.h"

int main(int argc, char* argv[]) {
  // Also when the test list is read at build time.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  dov::qt::InstallQtPlatform();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
