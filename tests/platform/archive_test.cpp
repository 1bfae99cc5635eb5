#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/archive.h"
#include "support/fixture.h"

using namespace dov;
using dovtest::J;

TEST(Archive, StringLengthPrefixesRoundTrip) {
  struct Case { size_t len; std::string prefix; } cases[] = {
      {0, "\x00"}, {254, "\xFE"}, {255, "\xFF\xFF\x00"}, {1350, "\xFF\x46\x05"},
      {65533, "\xFF\xFD\xFF"}, {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
  };
  for (auto& c : cases) {
    std::string prefix = c.len == 0 ? std::string(1, '\0') : c.prefix;
    if (c.len == 255) prefix = std::string("\xFF\xFF\x00", 3);
    ArchiveWriter w;
    std::string s(c.len, 'x');
    w.WriteString(s);
    EXPECT_EQ(w.Data().substr(0, prefix.size()), prefix) << c.len;
    EXPECT_EQ(w.Data().size(), prefix.size() + c.len);
    ArchiveReader r(w.Data());
    std::string back;
    ASSERT_TRUE(r.ReadString(back));
    EXPECT_EQ(back, s);
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST(Archive, CountsAreLittleEndianAndReadsAreChecked) {
  ArchiveWriter w;
  w.WriteInt32(1);
  w.WriteInt32(-2);
  EXPECT_EQ(w.Data(), std::string("\x01\x00\x00\x00\xFE\xFF\xFF\xFF", 8));
  ArchiveReader r(w.Data(), "a.DOV");
  int32_t a, b, c;
  EXPECT_TRUE(r.ReadInt32(a) && r.ReadInt32(b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -2);
  EXPECT_FALSE(r.ReadInt32(c));
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.Error(), J("a.DOV の末尾以降にアクセスしようとしました。"));

  std::string cutShort("\xFF\x46\x05" "abc", 6);
  ArchiveReader r2(cutShort);
  std::string s;
  EXPECT_FALSE(r2.ReadString(s));
  EXPECT_TRUE(r2.Failed());

  std::string hello("\x05" "hello", 6);
  ArchiveReader r3(hello);
  EXPECT_FALSE(r3.ReadString(s, 4));
  EXPECT_EQ(r3.Error(), J("予期しないファイル形式です。"));
}

class AtomicWrite : public dovtest::DovTest {};

TEST_F(AtomicWrite, FailedWriteKeepsTheOldFile) {
  std::string path = TempPath("x.DOV");
  ASSERT_TRUE(WriteFileAtomic(path, "old contents"));
  SetWriteFailureAfter(3);
  EXPECT_FALSE(WriteFileAtomic(path, "new contents that fail"));
  SetWriteFailureAfter(-1);
  EXPECT_EQ(dovtest::ReadFileBytes(path), "old contents");
  EXPECT_FALSE(std::ifstream(path + ".tmp~").good());
  EXPECT_TRUE(WriteFileAtomic(path, "new"));
  EXPECT_EQ(dovtest::ReadFileBytes(path), "new");
}

TEST_F(AtomicWrite, WholeFilesReadBackByteForByte) {
  // Sizes about the 64 KB blocks a read of unknown size falls back on.
  for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{300001}}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 % 251);
    const std::string path = TempPath("whole" + std::to_string(size));
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    std::string read = "left over";
    ASSERT_TRUE(ReadWholeFile(path, read)) << size;
    EXPECT_EQ(read, bytes) << size;
  }
  std::string read = "left over";
  EXPECT_FALSE(ReadWholeFile(TempPath("missing"), read));
  EXPECT_TRUE(read.empty());
  // A file of no size known beforehand.
  ASSERT_TRUE(ReadWholeFile("/proc/self/stat", read));
  EXPECT_FALSE(read.empty());
}

namespace {
bool IsLink(const std::string& path) { return std::filesystem::is_symlink(path); }
std::string LinkText(const std::string& path) { return std::filesystem::read_symlink(path).string(); }
// The files a folder holds, by name.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

TEST_F(AtomicWrite, AWriteThroughALinkReplacesItsTargetAndKeepsTheLink) {
  std::filesystem::create_directories(TempPath("shared"));
  const std::string shared = TempPath("shared/settings.stt");
  ASSERT_TRUE(WriteFileAtomic(shared, "shared settings"));
  ::chmod(shared.c_str(), 0640);
  const struct {
    const char* what;
    std::string link, to;
  } cases[] = {
      {"absolute link", TempPath("abs.stt"), shared},
      {"relative link", TempPath("rel.stt"), "shared/settings.stt"},
      {"link to a link", TempPath("chain.stt"), "rel.stt"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::symlink(c.to.c_str(), c.link.c_str()), 0);
    const std::string bytes = "new settings " + std::to_string(++n);
    ASSERT_TRUE(WriteFileAtomic(c.link, bytes));
    EXPECT_TRUE(IsLink(c.link));
    EXPECT_EQ(LinkText(c.link), c.to);
    EXPECT_EQ(dovtest::ReadFileBytes(shared), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the target keeps its permissions";
  }
  EXPECT_EQ(Names(TempPath("shared")), std::vector<std::string>{"settings.stt"}) << "no temporary file is left";

  // A link to a file not there yet makes the file where the link points.
  std::filesystem::create_directories(TempPath("later"));
  ASSERT_EQ(::symlink("later/new.DOV", TempPath("new.DOV").c_str()), 0);
  ASSERT_TRUE(WriteFileAtomic(TempPath("new.DOV"), "estimate"));
  EXPECT_TRUE(IsLink(TempPath("new.DOV")));
  EXPECT_EQ(dovtest::ReadFileBytes(TempPath("later/new.DOV")), "estimate");

  // A loop of links is refused with the system's reason; nothing is written.
  ASSERT_EQ(::symlink("loop2", TempPath("loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", TempPath("loop2").c_str()), 0);
  EXPECT_FALSE(WriteFileAtomic(TempPath("loop1"), "x"));
  EXPECT_EQ(LastFileError(), ELOOP);
  EXPECT_TRUE(IsLink(TempPath("loop1")));
}

// A temporary name already taken, also by a link planted there, is passed over:
// nothing is written through it and it stays.
TEST_F(AtomicWrite, ATakenTemporaryNameIsNotWrittenThrough) {
  const std::string path = TempPath("x.DOV");
  ASSERT_TRUE(WriteFileAtomic(path, "old"));
  ASSERT_TRUE(WriteFileAtomic(TempPath("victim"), "keep me"));
  ASSERT_EQ(::symlink(TempPath("victim").c_str(), (path + ".tmp~").c_str()), 0);
  ASSERT_TRUE(WriteFileAtomic(path, "new"));
  EXPECT_EQ(dovtest::ReadFileBytes(path), "new");
  EXPECT_EQ(dovtest::ReadFileBytes(TempPath("victim")), "keep me");
  EXPECT_TRUE(IsLink(path + ".tmp~"));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp~1"));
  // Every name taken: the save fails and the files of those names stay.
  for (int n = 1; n < 100; ++n) ASSERT_TRUE(WriteFileAtomic(TempPath("t" + std::to_string(n)), "other"));
  for (int n = 1; n < 100; ++n)
    std::filesystem::rename(TempPath("t" + std::to_string(n)), path + ".tmp~" + std::to_string(n));
  EXPECT_FALSE(WriteFileAtomic(path, "newer"));
  EXPECT_EQ(dovtest::ReadFileBytes(path), "new");
  EXPECT_EQ(dovtest::ReadFileBytes(path + ".tmp~99"), "other");
  EXPECT_EQ(Names(TempDir()).size(), 102u);  // x.DOV, victim, the link and 99 taken names
}

// A folder that takes no new file: a writable file there is written in place, in
// pieces as a backup is; a new file cannot be made; a full disk found before the
// first byte leaves the old bytes.
TEST_F(AtomicWrite, AFolderThatTakesNoNewFileStillSavesAWritableFileInPlace) {
  const std::string folder = TempPath("locked");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/estimate.DOV";
  const std::string old(5000, 'o');
  ASSERT_TRUE(WriteFileAtomic(path, old));
  ::chmod(path.c_str(), 0604);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  SetFolderTakesNoNewFile(folder);

  EXPECT_FALSE(WriteFileAtomic(folder + "/new.DOV", "new"));
  EXPECT_EQ(LastFileError(), EACCES);

  for (const std::string& bytes : {std::string(9000, 'L'), std::string("short"), std::string()}) {
    SCOPED_TRACE(bytes.size());
    AtomicFileWriter file(path);
    ASSERT_TRUE(file.Write(bytes.substr(0, bytes.size() / 2)));
    ASSERT_TRUE(file.Write(bytes.substr(bytes.size() / 2)));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(dovtest::ReadFileBytes(path), bytes);
  }
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written in place";
  EXPECT_EQ(after.st_mode & 0777, 0604u);

  ASSERT_TRUE(WriteFileAtomic(path, old));
  SetWriteFailureAfter(100);
  EXPECT_FALSE(WriteFileAtomic(path, std::string(6000, 'n')));
  EXPECT_EQ(LastFileError(), ENOSPC);
  SetWriteFailureAfter(-1);
  EXPECT_EQ(dovtest::ReadFileBytes(path), old);
  // Without a commit nothing is written.
  {
    AtomicFileWriter file(path);
    ASSERT_TRUE(file.Write("abandoned"));
  }
  EXPECT_EQ(dovtest::ReadFileBytes(path), old);
  // A read-only file stays refused.
  ::chmod(path.c_str(), 0444);
  EXPECT_FALSE(WriteFileAtomic(path, "x"));
  EXPECT_EQ(dovtest::ReadFileBytes(path), old);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"estimate.DOV"});
}

// Where permissions bind (not as root), a real read-only folder does the same.
TEST_F(AtomicWrite, AReadOnlyFolderStillSavesAWritableFileInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const std::string folder = TempPath("readonly");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/x.DOV";
  ASSERT_TRUE(WriteFileAtomic(path, "old"));
  ::chmod(folder.c_str(), 0555);
  EXPECT_TRUE(WriteFileAtomic(path, "new bytes"));
  EXPECT_FALSE(WriteFileAtomic(folder + "/y.DOV", "x"));
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(dovtest::ReadFileBytes(path), "new bytes");
}

TEST(Archive, TheFormatMessageNamesTheFileAndTheReason) {
  const std::string negative("\xFF\xFF\xFF\xFF", 4), longString("\x05" "hello", 6);
  ArchiveReader count(negative, J("/data/見積/x.DOV"));
  int32_t n;
  ASSERT_TRUE(count.ReadInt32(n));
  count.FailFormat();
  EXPECT_EQ(count.Error(), J("予期しないファイル形式です。\n/data/見積/x.DOV : 記録の数が正しくありません。"));
  ArchiveReader text(longString, "/data/x.MST");
  std::string s;
  EXPECT_FALSE(text.ReadString(s, 4));
  EXPECT_EQ(text.Error(), J("予期しないファイル形式です。\n/data/x.MST : 長すぎる文字列があります。"));
  const std::string cut = longString.substr(0, 3);
  ArchiveReader end(cut, J("/data/見積/x.DOV"));
  EXPECT_FALSE(end.ReadString(s));
  EXPECT_EQ(end.Error(), J("x.DOV の末尾以降にアクセスしようとしました。"));
}
