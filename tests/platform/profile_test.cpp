// The profile's batches: values that belong together reach the store in one
// write, and the program reads its own values meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/doctemplate.h"
#include "platform/profile.h"

namespace dov {
namespace {

std::vector<std::string> StoredList(const MemoryProfile& profile) {
  std::vector<std::string> list;
  for (int i = 1; i <= 5; ++i) list.push_back(profile.Stored("Recent File List", "File" + std::to_string(i)));
  return list;
}

TEST(ProfileBatch, HoldsItsValuesUntilTheOutermostEndAndWritesThemOnce) {
  MemoryProfile profile;
  profile.WriteInt("General", "WindowX", 1);
  profile.WriteInt("General", "WindowY", 2);
  ASSERT_EQ(profile.Writes(), 2);
  {
    ProfileBatch outer(profile);
    profile.WriteInt("General", "WindowX", 10);
    {
      ProfileBatch inner(profile);
      profile.WriteInt("General", "WindowY", 20);
      profile.WriteInt("General", "WindowY", 21);
    }
    // The program reads what it wrote; the store still holds the old group.
    EXPECT_EQ(profile.GetInt("General", "WindowY", 0), 21);
    EXPECT_EQ(profile.Stored("General", "WindowX"), "1");
    EXPECT_EQ(profile.Stored("General", "WindowY"), "2");
    EXPECT_EQ(profile.Writes(), 2);
  }
  EXPECT_EQ(profile.Writes(), 3);
  EXPECT_EQ(profile.Stored("General", "WindowX"), "10");
  EXPECT_EQ(profile.Stored("General", "WindowY"), "21");
  // A group the store holds already is not written again; an empty value is a value.
  {
    ProfileBatch same(profile);
    profile.WriteInt("General", "WindowX", 10);
  }
  EXPECT_EQ(profile.Writes(), 3);
  profile.WriteString("General", "Empty", "");
  EXPECT_EQ(profile.Writes(), 4);
  EXPECT_TRUE(profile.Has("General", "Empty"));
}

TEST(ProfileBatch, TheRecentFileListReachesTheStoreWholeInOneWrite) {
  MemoryProfile profile;
  CRecentFileList list(5);
  for (const char* p : {"/a", "/b", "/c", "/d", "/e"}) list.Add(p);
  list.WriteList(profile);
  EXPECT_EQ(profile.Writes(), 1);
  EXPECT_EQ(StoredList(profile), (std::vector<std::string>{"/e", "/d", "/c", "/b", "/a"}));
  // Every entry moves down one: still one write, never a list with an entry twice.
  list.Add("/f");
  list.WriteList(profile);
  EXPECT_EQ(profile.Writes(), 2);
  EXPECT_EQ(StoredList(profile), (std::vector<std::string>{"/f", "/e", "/d", "/c", "/b"}));
  // Opened again from the list: nothing changes, nothing is written.
  list.Add("/f");
  list.WriteList(profile);
  EXPECT_EQ(profile.Writes(), 2);
}

}  // namespace
}  // namespace dov
