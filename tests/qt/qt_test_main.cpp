// The Qt tests' main: one QApplication for all tests, set up as main() sets up the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "qt/qt_platform.h"
#include "qt/shell.h"

namespace {

// Each test has a user folder of its own, so that the program's copies of the
// settings files never reach the real one nor carry over from another test.
class FreshUserFolder : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    dir_ = std::make_unique<QTemporaryDir>();
    setenv("XDG_DATA_HOME", dir_->path().toUtf8().constData(), 1);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { dir_.reset(); }
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace

int main(int argc, char* argv[]) {
  // Also when the test list is read at build time.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  dov::qt::InstallJapaneseTranslations();
  dov::qt::InstallQtPlatform();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshUserFolder);
  return RUN_ALL_TESTS();
}
