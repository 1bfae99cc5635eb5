// The program folder of a build tree and of an installed tree, and the user's
// own copies of the settings files that the profile points at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/user_files.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/profile.h"
#include "support/fixture.h"

namespace dov {
namespace {

class UserFilesTest : public dovtest::DovTest {
 protected:
  void SetUp() override {
    DovTest::SetUp();
    program_ = TempPath("share/dov/starter/");
    user_ = TempPath("home/dov/");
    std::filesystem::create_directories(program_);
    SetProgramFolder(program_);
    SetUserFolder(user_);
  }
  void TearDown() override {
    SetUserFolder("");
    DovTest::TearDown();
  }
  std::string Read(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes, UINT64_MAX);
    return bytes;
  }
  std::string program_, user_;
};

TEST_F(UserFilesTest, DefaultsAreCopiedOnceAndTheProfilePointsAtTheCopies) {
  ASSERT_TRUE(WriteFileAtomic(program_ + Cp("労務単価.rab"), "labour"));
  ASSERT_TRUE(WriteFileAtomic(program_ + Cp("ﾏｽﾀｰ.mst"), "master"));
  ASSERT_TRUE(PrepareUserFiles());
  // The profile's entries of a first start are written together.
  EXPECT_EQ(profile_.Writes(), 1);
  EXPECT_EQ(profile_.GetString("Roumu_Section", "Roumu_File", ""), user_ + Cp("労務単価.rab"));
  EXPECT_EQ(Read(user_ + Cp("労務単価.rab")), "labour");
  EXPECT_EQ(profile_.GetString("Master_Section", "Master_Dat", ""), user_ + Cp("ﾏｽﾀｰ.mst"));
  EXPECT_EQ(Read(user_ + Cp("ﾏｽﾀｰ.mst")), "master");
  // The address book is made by the program: pointed at the user's folder before it exists.
  EXPECT_EQ(profile_.GetString("Adress_Section", "Adress_Data", ""), user_ + Cp("相手先.adr"));
  // A settings file in neither folder is left to the profile's default (and its message).
  EXPECT_FALSE(profile_.Has("Settei_Section", "Settei_File"));

  // The user's changed copy survives a later start, even with the profile cleared;
  // a path the user chose stays as it is.
  ASSERT_TRUE(WriteFileAtomic(user_ + Cp("労務単価.rab"), "changed"));
  profile_.Clear();
  profile_.WriteString("Master_Section", "Master_Dat", "/elsewhere/m.mst");
  ASSERT_TRUE(PrepareUserFiles());
  EXPECT_EQ(Read(user_ + Cp("労務単価.rab")), "changed");
  EXPECT_EQ(profile_.GetString("Master_Section", "Master_Dat", ""), "/elsewhere/m.mst");
  EXPECT_EQ(Read(program_ + Cp("労務単価.rab")), "labour");

  // A deleted copy comes back from the default at the next start.
  std::filesystem::remove(NativePath(user_ + Cp("労務単価.rab")));
  ASSERT_TRUE(PrepareUserFiles());
  EXPECT_EQ(Read(user_ + Cp("労務単価.rab")), "labour");
}

// Installed under ~/.local, share/dov is the user's own folder: an earlier install
// left its files there, and they are the user's copies now. The starter set lies
// apart, and a deleted copy comes back from it.
TEST_F(UserFilesTest, AnInstallWhoseShareFolderIsTheUsersFolderKeepsTheUsersFiles) {
  const std::string local = TempPath("local/");
  std::filesystem::create_directories(TempPath("local/bin"));
  std::filesystem::create_directories(TempPath("local/share/dov/starter"));
  SetUserFolder(local + "share/dov/");
  SetProgramFolder(ProgramFolderFor(local + "bin/"));
  EXPECT_EQ(ProgramFolder(), local + "share/dov/starter/");
  for (const char* name : {"労務単価.rab", "設定.stt", "ヘッダー.hdr"})
    ASSERT_TRUE(WriteFileAtomic(ProgramFolder() + Cp(name), std::string("starter ") + name));
  ASSERT_TRUE(WriteFileAtomic(UserFolder() + Cp("労務単価.rab"), "the user's rates"));
  ASSERT_TRUE(WriteFileAtomic(UserFolder() + Cp("設定.stt"), "the user's settings"));

  ASSERT_TRUE(PrepareUserFiles());
  EXPECT_EQ(Read(UserFolder() + Cp("労務単価.rab")), "the user's rates");
  EXPECT_EQ(Read(UserFolder() + Cp("設定.stt")), "the user's settings");
  EXPECT_EQ(profile_.GetString("Roumu_Section", "Roumu_File", ""), UserFolder() + Cp("労務単価.rab"));
  EXPECT_EQ(Read(UserFolder() + Cp("ヘッダー.hdr")), "starter ヘッダー.hdr");
  std::filesystem::remove(NativePath(UserFolder() + Cp("ヘッダー.hdr")));
  ASSERT_TRUE(PrepareUserFiles());
  EXPECT_EQ(Read(UserFolder() + Cp("ヘッダー.hdr")), "starter ヘッダー.hdr");
  EXPECT_EQ(profile_.GetString("Headder_Section", "Headder_Form", ""), UserFolder() + Cp("ヘッダー.hdr"));
}

TEST_F(UserFilesTest, WithoutAUserFolderNothingChanges) {
  ASSERT_TRUE(WriteFileAtomic(program_ + Cp("労務単価.rab"), "labour"));
  SetUserFolder("");
  ASSERT_TRUE(PrepareUserFiles());
  EXPECT_FALSE(profile_.Has("Roumu_Section", "Roumu_File"));
}

TEST_F(UserFilesTest, TheProgramFolderOfABuildTreeAndOfAnInstalledTree) {
  // A build tree: the executable's own folder.
  const std::string build = TempPath("checkout/build");
  std::filesystem::create_directories(build);
  EXPECT_EQ(ProgramFolderFor(build), build + "/");
  // An installed tree: bin/ beside share/dov/starter/.
  std::filesystem::create_directories(TempPath("bin"));
  EXPECT_EQ(ProgramFolderFor(TempPath("bin") + "/"), program_);
}

TEST_F(UserFilesTest, TheUserFolderFollowsTheDataHomeOfTheDesktop) {
  const char* data = std::getenv("XDG_DATA_HOME");
  const std::string saved = data ? data : "";
  setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(UserFolderFromEnvironment(), "/x/data/dov/");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  EXPECT_EQ(UserFolderFromEnvironment(), FromUtf8(std::getenv("HOME")) + "/.local/share/dov/");
  if (data) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace dov
