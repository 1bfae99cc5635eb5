// Spellings of one file: "./", "../", links to the file and to its folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/doctemplate.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "support/fixture.h"

using namespace dov;

namespace {

// Builds a data folder with a subfolder, two files of equal bytes, a relative symlink and a hard
// link to own.TTL, and a symlink to the whole folder. Each test can then compare spellings that do
// and do not reach the same file.
class PathsTest : public dovtest::DovTest {
 protected:
  void SetUp() override {
    DovTest::SetUp();
    std::filesystem::create_directories(TempPath("data/sub"));
    dovtest::WriteFileBytes(TempPath("data/own.TTL"), "totals");
    dovtest::WriteFileBytes(TempPath("data/other.TTL"), "totals");  // the same bytes, another file
    // The link target is relative, so it resolves against data/, where the link lives, not against
    // the working folder.
    ASSERT_EQ(::symlink("own.TTL", TempPath("data/link.TTL").c_str()), 0);
    ASSERT_EQ(::symlink(TempPath("data").c_str(), TempPath("folder-link").c_str()), 0);
    ASSERT_EQ(::link(TempPath("data/own.TTL").c_str(), TempPath("data/hard.TTL").c_str()), 0);
  }
};

TEST_F(PathsTest, SpellingsOfOneFileAreTheSameFileAndOthersAreNot) {
  const std::string own = TempPath("data/own.TTL");
  const struct {
    const char* what;
    std::string other;
    bool same;
  } cases[] = {
      {"exact", own, true},
      {"./", TempPath("data/./own.TTL"), true},
      {"../", TempPath("data/sub/../own.TTL"), true},
      {"doubled slash", TempPath("data//own.TTL"), true},
      {"link to the file", TempPath("data/link.TTL"), true},
      {"link to the folder", TempPath("folder-link/own.TTL"), true},
      {"hard link", TempPath("data/hard.TTL"), true},
      {"another file of the same bytes", TempPath("data/other.TTL"), false},
      {"another case", TempPath("data/own.ttl"), false},
      {"a missing file", TempPath("data/gone.TTL"), false},
      {"empty", "", false},
  };
  // Each case is checked in both argument orders, so SamePath must give the same answer either
  // way, including for the empty and missing paths.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SamePath(own, c.other), c.same);
    EXPECT_EQ(SamePath(c.other, own), c.same);
  }
  // Files not there yet: the same place once the folder's link is followed.
  EXPECT_TRUE(SamePath(TempPath("data/new.TXT"), TempPath("folder-link/./new.TXT")));
  // Two missing files in one folder differ by name, so missing files are not all taken as one
  // place.
  EXPECT_FALSE(SamePath(TempPath("data/new.TXT"), TempPath("data/new2.TXT")));
  // A relative spelling reads from the working folder.
  const auto kept = std::filesystem::current_path();
  // The working folder is process-wide, so it is put back afterwards. EXPECT does not return on
  // failure, so the restore still runs when the check fails.
  std::filesystem::current_path(TempPath("data/sub"));
  EXPECT_TRUE(SamePath("../link.TTL", own));
  std::filesystem::current_path(kept);
}

TEST_F(PathsTest, AWriteReachesTheEndOfAChainOfLinks) {
  ASSERT_EQ(::symlink("data/link.TTL", TempPath("chain.TTL").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere/new.TTL", TempPath("data/dangling.TTL").c_str()), 0);
  ASSERT_EQ(::symlink("loop-b", TempPath("loop-a").c_str()), 0);
  ASSERT_EQ(::symlink("loop-a", TempPath("loop-b").c_str()), 0);
  std::string target;
  // chain.TTL leads to data/link.TTL and then to own.TTL, so LinkTarget follows every hop. A
  // dangling link still yields the place it points to, resolved from its own folder, and a missing
  // plain path yields itself.
  ASSERT_TRUE(LinkTarget(TempPath("chain.TTL"), target));
  EXPECT_EQ(target, TempPath("data/own.TTL"));
  ASSERT_TRUE(LinkTarget(TempPath("data/dangling.TTL"), target));
  EXPECT_EQ(target, TempPath("data/nowhere/new.TTL"));
  ASSERT_TRUE(LinkTarget(TempPath("data/plain.TTL"), target));  // not there: itself
  EXPECT_EQ(target, TempPath("data/plain.TTL"));
  // The two loop links point at each other, so resolution fails and leaves errno at ELOOP.
  EXPECT_FALSE(LinkTarget(TempPath("loop-a"), target));
  EXPECT_EQ(errno, ELOOP);
}

TEST_F(PathsTest, TheRecentListKeepsOneEntryPerFile) {
  CRecentFileList list(5);
  list.Add(TempPath("data/own.TTL"));
  list.Add(TempPath("data/other.TTL"));
  list.Add(TempPath("data/./own.TTL"));
  list.Add(TempPath("folder-link/link.TTL"));
  // Adding own.TTL again under "./" replaces its first entry rather than adding a second one.
  // folder-link/link.TTL reaches the same file and replaces it again, so that newest spelling sits
  // above other.TTL.
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{TempPath("folder-link/link.TTL"), TempPath("data/other.TTL")}));
  // A profile written by hand with two spellings of one file lists it once.
  profile_.WriteString("Recent File List", "File1", TempPath("data/own.TTL"));
  profile_.WriteString("Recent File List", "File2", TempPath("data/link.TTL"));
  profile_.WriteString("Recent File List", "File3", TempPath("data/other.TTL"));
  // ReadList takes its entries from the profile. File1 and File2 name one file, so only the first
  // spelling is kept.
  list.ReadList(profile_);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{TempPath("data/own.TTL"), TempPath("data/other.TTL")}));
}

}  // namespace
