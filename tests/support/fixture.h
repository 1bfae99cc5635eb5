// Base fixture: a fresh program state, an in-memory profile, a scripted prompter,
// an empty desktop clipboard and a temporary folder that serves as the program
// folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/profile.h"
#include "support/fake_desktop_clipboard.h"
#include "support/scripted_common_dialogs.h"
#include "support/scripted_dialogs.h"
#include "support/scripted_prompter.h"
#include "support/text.h"

namespace dovtest {

class DovTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Path of name inside the temporary folder.
  std::string TempPath(const std::string& name) const { return tempDir_ + "/" + name; }
  const std::string& TempDir() const { return tempDir_; }

  dov::MemoryProfile profile_;
  ScriptedPrompter prompter_;
  // Dialog runs, in one ordered script with prompter_'s answers.
  ScriptedDialogs dialogs_;
  // Font dialogs' answers.
  ScriptedCommonDialogs commonDialogs_;
  // The desktop's clipboard, empty at the start.
  FakeDesktopClipboard desktopClipboard_;

 private:
  std::string tempDir_;
};

// Writes bytes to path (test set-up); fails the test when it cannot.
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);

}  // namespace dovtest
