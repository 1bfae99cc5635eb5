// The Qt tests' main: one QApplication for all tests, set up as main() sets up the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>

#include "qt/qt_platform.h"
#include "qt/shell.h"

namespace {

// Each test has a user folder and a home of its own, so that the program's copies
// of the settings files, and the files its dialogs save where they start, never
// reach the real ones nor carry over from another test.
class FreshUserFolder : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    dir_ = std::make_unique<QTemporaryDir>();
    setenv("XDG_DATA_HOME", dir_->path().toUtf8().constData(), 1);
    QDir(dir_->path()).mkdir("home");
    setenv("HOME", (dir_->path() + "/home").toUtf8().constData(), 1);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    setenv("HOME", home_.c_str(), 1);
    dir_.reset();
  }
  std::unique_ptr<QTemporaryDir> dir_;
  const std::string home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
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
