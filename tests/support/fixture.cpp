/*
 * Gives each test a fresh program state wired to the fixture's fakes and a new temporary folder as
 * program folder, then checks every queued script was used and unhooks them all. The prompter and
 * dialog runner are linked both ways, so each can check the other's queue for order.
 */
#include "support/fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/archive.h"
#include "platform/common_dialogs.h"
#include "platform/desktop_clipboard.h"
#include "platform/dialog.h"
#include "platform/prompt.h"
#include "platform/reset.h"

namespace dovtest {

void DovTest::SetUp() {
  dov::ResetProgramState();
  dov::SetWriteFailureAfter(-1);
  dov::SetAppProfile(&profile_);
  dov::SetPrompter(&prompter_);
  dov::SetDialogRunner(&dialogs_);
  dov::SetCommonDialogs(&commonDialogs_);
  dov::SetDesktopClipboard(&desktopClipboard_);
  prompter_.SetOrderPeer(&dialogs_);
  dialogs_.SetOrderPeer(&prompter_);
  std::string pattern = (std::filesystem::temp_directory_path() / "dovtest-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so the buffer must be writable; ASSERT_NE ends SetUp if
  // it fails.
  char* made = mkdtemp(pattern.data());
  ASSERT_NE(made, nullptr);
  tempDir_ = made;
  dov::SetProgramFolder(tempDir_);
}

void DovTest::TearDown() {
  // Leftovers are checked before the reset, while the queues are still intact.
  EXPECT_EQ(prompter_.Pending(), 0u) << "queued answers were not used";
  EXPECT_EQ(dialogs_.Pending(), 0u) << "queued dialog runs did not happen";
  EXPECT_EQ(commonDialogs_.Pending(), 0u) << "queued font answers were not used";
  dov::ResetProgramState();
  // Hooks are cleared so no later code uses fakes that die with the fixture.
  dov::SetDialogRunner(nullptr);
  dov::SetCommonDialogs(nullptr);
  dov::SetDesktopClipboard(nullptr);
  dov::SetPrompter(nullptr);
  dov::SetAppProfile(nullptr);
  dov::SetWriteFailureAfter(-1);
  std::error_code ec;
  // The error_code form keeps a failed delete from throwing in TearDown.
  std::filesystem::remove_all(tempDir_, ec);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  // Binary mode writes the bytes without newline translation.
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(f.good()) << path;
}

std::string ReadFileBytes(const std::string& path) {
  std::string s;
  dov::ReadWholeFile(path, s, UINT64_MAX);
  return s;
}

}  // namespace dovtest
