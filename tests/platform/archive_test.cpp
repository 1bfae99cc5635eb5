#include <gtest/gtest.h>

#include <fstream>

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
