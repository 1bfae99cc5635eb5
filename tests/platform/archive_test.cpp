#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/framework_messages.h"
#include "platform/record_file.h"
#include "support/fixture.h"

using namespace dov;
using namespace std::string_literals;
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

// A file read in pieces gives what the same bytes in memory give: the values,
// the position and what remains at each step, and the failure at a cut, also a
// string claiming 4 GB in a short file (refused at the end, nothing that large held).
TEST_F(AtomicWrite, AnArchiveReadFromItsFileReadsAsFromMemory) {
  ArchiveWriter w;
  w.WriteInt32(2001);
  for (int i = 0; i < 2000; ++i) w.WriteString(std::string(1350, static_cast<char>('a' + i % 26)));
  w.WriteString(std::string(600000, 'L'));  // longer than a piece
  w.WriteInt32(-7);
  const std::string whole = w.Data();
  std::string huge("\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7);
  const struct {
    std::string name, bytes;
  } cases[] = {{"whole.DOV", whole},
               {"cut.DOV", whole.substr(0, whole.size() - 300000)},
               {"huge.DOV", std::string("\x01\x00\x00\x00", 4) + huge + "short"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath(c.name);
    ASSERT_TRUE(WriteFileAtomic(path, c.bytes));
    FileSource file;
    ASSERT_TRUE(file.Open(path, UINT64_MAX));
    ArchiveReader fromFile(file, path), fromMemory(c.bytes, path);
    for (ArchiveReader* r : {&fromFile, &fromMemory}) EXPECT_EQ(r->Remaining(), c.bytes.size());
    int32_t n1 = 0, n2 = 0;
    ASSERT_EQ(fromFile.ReadInt32(n1), fromMemory.ReadInt32(n2));
    EXPECT_EQ(n1, n2);
    for (int i = 0; i < n1; ++i) {
      std::string s1, s2;
      const bool ok = fromFile.ReadString(s1);
      ASSERT_EQ(ok, fromMemory.ReadString(s2)) << i;
      if (!ok) break;
      ASSERT_EQ(s1, s2) << i;
      ASSERT_EQ(fromFile.Position(), fromMemory.Position()) << i;
      ASSERT_EQ(fromFile.Remaining(), fromMemory.Remaining()) << i;
    }
    int32_t last1 = 0, last2 = 0;
    EXPECT_EQ(fromFile.ReadInt32(last1), fromMemory.ReadInt32(last2));
    EXPECT_EQ(last1, last2);
    EXPECT_EQ(fromFile.Failed(), fromMemory.Failed());
    EXPECT_EQ(fromFile.Error(), fromMemory.Error());
    EXPECT_EQ(fromFile.AtEnd(), fromMemory.AtEnd());
    EXPECT_FALSE(fromFile.SourceFailed());
  }
}

// A file that grows past its limit while it is read fails as the file's failure
// (EFBIG), read to one byte past the limit.
TEST_F(AtomicWrite, AFileGrownPastItsLimitWhileReadFailsAsTheFile) {
  const std::string path = TempPath("grows.DOV");
  ArchiveWriter w;
  w.WriteString(std::string(1000, 'x'));
  ASSERT_TRUE(WriteFileAtomic(path, w.Data()));
  FileSource file;
  ASSERT_TRUE(file.Open(path, 2000));
  { std::ofstream(path, std::ios::app) << std::string(5000, 'y'); }
  ArchiveReader r(file, path);
  std::string s;
  EXPECT_FALSE(r.ReadString(s, 100000));
  EXPECT_TRUE(r.Failed());
  EXPECT_TRUE(r.SourceFailed());
  EXPECT_EQ(LastFileError(), EFBIG);
}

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
    ASSERT_TRUE(ReadWholeFile(path, read, UINT64_MAX)) << size;
    EXPECT_EQ(read, bytes) << size;
  }
  std::string read = "left over";
  EXPECT_FALSE(ReadWholeFile(TempPath("missing"), read, UINT64_MAX));
  EXPECT_TRUE(read.empty());
  // A file of no size known beforehand.
  ASSERT_TRUE(ReadWholeFile("/proc/self/stat", read, UINT64_MAX));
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
  // Every name taken by a link: the save fails and the links stay.
  for (int n = 1; n < 100; ++n)
    ASSERT_EQ(::symlink(TempPath("victim").c_str(), (path + ".tmp~" + std::to_string(n)).c_str()), 0);
  EXPECT_FALSE(WriteFileAtomic(path, "newer"));
  EXPECT_EQ(dovtest::ReadFileBytes(path), "new");
  EXPECT_EQ(dovtest::ReadFileBytes(TempPath("victim")), "keep me");
  EXPECT_EQ(Names(TempDir()).size(), 102u);  // x.DOV, victim and 100 links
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

namespace {
// Opens a named pipe for writing now and then, as a writer that comes late: a
// reader blocked on it is set free (and the test fails) instead of hanging.
class PipeWatchdog {
 public:
  explicit PipeWatchdog(std::string path) : path_(std::move(path)), thread_([this] { Watch(); }) {}
  ~PipeWatchdog() {
    stop_ = true;
    thread_.join();
  }
  bool Opened() const { return opened_; }

 private:
  void Watch() {
    while (!stop_) {
      // Succeeds only while someone holds the pipe open for reading.
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        opened_ = true;
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::string path_;
  std::atomic<bool> stop_{false}, opened_{false};
  std::thread thread_;
};
}  // namespace

// Anything but a regular file is refused before it is opened: a named pipe (which
// would wait for a writer for ever), a device, a folder; a file larger than the
// format holds is refused before a byte is read, also a sparse one of 3 GB.
TEST_F(AtomicWrite, ReadersRefuseWhatIsNoRegularFileAndFilesPastTheirLimit) {
  const std::string pipe = TempPath("x.DOV");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::string big = TempPath("big.dat");
  { std::ofstream(big) << "x"; }
  std::filesystem::resize_file(big, 3ull << 30);
  const std::string small = TempPath("small.dat");
  { std::ofstream(small) << std::string(100, 's'); }
  const struct {
    std::string path;
    uint64_t limit;
    int error;
  } cases[] = {
      {pipe, 1000, kNotRegularFile},     {"/dev/zero", 1000, kNotRegularFile},
      {TempDir(), 1000, EISDIR},         {big, 1 << 20, EFBIG},
      {small, 99, EFBIG},                {TempPath("missing"), 1000, ENOENT},
      {small + "/x", 1000, ENOTDIR},
  };
  PipeWatchdog dog(pipe);
  for (const auto& c : cases) {
    for (bool writable : {false, true}) {
      SCOPED_TRACE(c.path + (writable ? " writable" : ""));
      std::string read = "left over";
      EXPECT_FALSE(writable ? ReadWritableFile(c.path, read, c.limit) : ReadWholeFile(c.path, read, c.limit));
      EXPECT_EQ(LastFileError(), c.error);
      EXPECT_EQ(FileRefused(c.error), c.error != ENOENT && c.error != ENOTDIR);
      EXPECT_TRUE(read.empty());
    }
    // A document's file, read in pieces, is refused the same way.
    FileSource file;
    EXPECT_FALSE(file.Open(c.path, c.limit)) << c.path;
    EXPECT_EQ(LastFileError(), c.error) << c.path;
  }
  // A file there that the user may not read (or write where it must be) is no
  // missing file: its kind names it with the reason and never offers a new one.
  for (int error : {EACCES, EPERM, EROFS, EIO}) EXPECT_TRUE(FileRefused(error)) << error;
  EXPECT_FALSE(dog.Opened()) << "the pipe was opened";
  std::string read;
  EXPECT_TRUE(ReadWholeFile(small, read, 100));
  EXPECT_EQ(read, std::string(100, 's'));
  // A file of no size known beforehand is still held to the limit.
  EXPECT_FALSE(ReadWholeFile("/proc/self/maps", read, 10));
  EXPECT_EQ(LastFileError(), EFBIG);
}

// Written in place where the file system reserves no room: the part past the old
// end is written first, so a full disk leaves the old bytes and length; with
// room the whole new file stands.
TEST_F(AtomicWrite, InPlaceWithoutReservationTakesTheRoomBeforeTouchingTheOldBytes) {
  const std::string folder = TempPath("locked");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/estimate.DOV";
  const std::string old(1375, 'o');
  ASSERT_TRUE(WriteFileAtomic(path, old));
  SetFolderTakesNoNewFile(folder);
  SetRoomReservationUnsupported(true);
  std::string bigger(200000, 'n');
  for (size_t i = 0; i < bigger.size(); i += 97) bigger[i] = 'N';
  for (long long room : {0ll, 100ll, 198624ll}) {  // the last one byte short
    SCOPED_TRACE(room);
    SetWriteFailureAfter(room);
    EXPECT_FALSE(WriteFileAtomic(path, bigger));
    EXPECT_EQ(LastFileError(), ENOSPC);
    EXPECT_EQ(dovtest::ReadFileBytes(path), old);
  }
  SetWriteFailureAfter(198625);
  ASSERT_TRUE(WriteFileAtomic(path, bigger));
  EXPECT_EQ(dovtest::ReadFileBytes(path), bigger);
  // Smaller needs no room.
  SetWriteFailureAfter(0);
  ASSERT_TRUE(WriteFileAtomic(path, "short"));
  EXPECT_EQ(dovtest::ReadFileBytes(path), "short");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"estimate.DOV"});
}

// What an interrupted save left beside the file (its temporary names) goes with
// the next save; a link of such a name and other names stay.
TEST_F(AtomicWrite, ASaveRemovesTheTemporaryFilesAnInterruptedSaveLeft) {
  const std::string path = TempPath("x.DOV");
  ASSERT_TRUE(WriteFileAtomic(path, "old"));
  ASSERT_TRUE(WriteFileAtomic(TempPath("victim"), "keep me"));
  for (const char* left : {".tmp~", ".tmp~2", ".tmp~99", ".tmp~100", ".tmp~x"}) {
    std::ofstream(path + left) << "torn";
  }
  ASSERT_EQ(::symlink(TempPath("victim").c_str(), (path + ".tmp~1").c_str()), 0);
  std::filesystem::create_directory(path + ".tmp~3");
  ASSERT_TRUE(WriteFileAtomic(path, "new"));
  EXPECT_EQ(dovtest::ReadFileBytes(path), "new");
  EXPECT_EQ(dovtest::ReadFileBytes(TempPath("victim")), "keep me");
  EXPECT_EQ(Names(TempDir()), (std::vector<std::string>{"victim", "x.DOV", "x.DOV.tmp~1", "x.DOV.tmp~100",
                                                        "x.DOV.tmp~3", "x.DOV.tmp~x"}));
}

// Every reason a user meets on files reads in the system's own words, never the
// C library's English.
TEST(FileErrors, EveryReasonAUserMeetsHasAJapaneseText) {
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {ENOSPC, "ディスクの空き領域が足りません。"},
      {EDQUOT, "ディスクの使用量が割り当ての上限に達しました。"},
      {EROFS, "書き込みのできない場所です。"},
      {EACCES, "アクセスが拒否されました。"},
      {EPERM, "アクセスが拒否されました。"},
      {EFBIG, "ファイルが大きすぎます。"},
      {EXDEV, "別のドライブへは移動できません。"},
      {EISDIR, "フォルダーです。"},
      {ELOOP, "シンボリック リンクをたどれません。"},
      {kNotRegularFile, "通常のファイルではありません (名前付きパイプ、装置など)。"},
      {ENOTDIR, "パスの途中にフォルダーでないものがあります。"},
      {EBUSY, "ファイルが使用中です。"},
      {12345, "システムのエラーです (番号 12345)。"},
  };
  for (const auto& c : cases) EXPECT_EQ(afxmsg::SystemErrorText(c.error), J(c.text)) << c.error;
  for (int e = 1; e < 134; ++e) {
    const std::string text = ToUtf8(afxmsg::SystemErrorText(e));
    EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }))
        << e << ": " << text;
  }
}

namespace {
// The temporary files a folder holds (names with ".tmp~" in them).
std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& name : Names(folder))
    if (name.find(".tmp~") != std::string::npos) found.push_back(name);
  return found;
}
}  // namespace

// Two saves of one file at once: the first, slowed just before its rename, while a
// second runs whole, failing or not, also in place. Each keeps its own temporary
// (a left one no save holds still goes), the file ends as one whole version, and
// each is told the truth.
TEST_F(AtomicWrite, TwoSavesAtOnceNeverTakeEachOthersTemporary) {
  const struct {
    const char* what;
    long long secondFailsAfter;  // -1: the second save has its room
    bool inPlace;
    bool secondSaves;
    int secondError;
  } cases[] = {
      {"second fails", 100, false, false, ENOSPC},
      {"second saves", -1, false, true, 0},
      {"in place, second while the first writes", -1, true, false, EBUSY},
  };
  const std::string first(200000, 'A'), second(150000, 'B');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = TempPath(std::string("two-") + std::to_string(&c - cases));
    std::filesystem::create_directories(folder);
    const std::string path = FromUtf8(folder + "/見積.DOV");
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    if (!c.inPlace) dovtest::WriteFileBytes(folder + "/見積.DOV.tmp~5", "left by a save cut short");
    SetFolderTakesNoNewFile(c.inPlace ? folder : "");
    bool secondSaved = !c.secondSaves;
    int secondError = -1;
    std::string seenByFirst;
    SetBeforeReplaceHook([&] {
      SetBeforeReplaceHook(nullptr);
      SetWriteFailureAfter(c.secondFailsAfter);
      secondSaved = WriteFileAtomic(path, second);
      secondError = secondSaved ? 0 : LastFileError();
      SetWriteFailureAfter(-1);
      seenByFirst = dovtest::ReadFileBytes(path);
    });
    AtomicFileWriter file(path);
    ASSERT_TRUE(file.Write(first.substr(0, 70000)));
    ASSERT_TRUE(file.Write(first.substr(70000)));
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(secondSaved, c.secondSaves);
    EXPECT_EQ(secondError, c.secondError);
    EXPECT_EQ(seenByFirst, c.secondSaves ? second : "old") << "a whole version between the two";
    EXPECT_EQ(dovtest::ReadFileBytes(path), first);
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
    SetFolderTakesNoNewFile("");
  }
}

// A temporary another program removed or replaced while the save was under way
// is not renamed over the target: the save fails with its reason, the target and
// the other program's file stay.
TEST_F(AtomicWrite, ATemporaryRemovedOrReplacedMeanwhileFailsTheSave) {
  const std::string path = TempPath("x.DOV");
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "removed");
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    SetBeforeReplaceHook([&] {
      ASSERT_EQ(::unlink((path + ".tmp~").c_str()), 0);
      if (replaced) dovtest::WriteFileBytes(path + ".tmp~", "another program's");
    });
    EXPECT_FALSE(WriteFileAtomic(path, "new"));
    SetBeforeReplaceHook(nullptr);
    EXPECT_EQ(LastFileError(), kTemporaryTaken);
    EXPECT_EQ(dovtest::ReadFileBytes(path), "old");
    EXPECT_EQ(dovtest::ReadFileBytes(path + ".tmp~"), replaced ? "another program's" : "");
    std::filesystem::remove(path + ".tmp~");
  }
  EXPECT_EQ(ToUtf8(afxmsg::SystemErrorText(kTemporaryTaken)), "保存中の一時ファイルを別のプログラムが消したか置き換えました。");
}

// A name too long for "<name>.tmp~" (the system takes 255 bytes) saves through a
// short temporary name, also while another save holds the first one, and what an
// interrupted save left under a short name goes with the next save.
TEST_F(AtomicWrite, ANameTooLongForItsTemporarySavesThroughAShortOne) {
  std::string kanji;
  for (int i = 0; i < 85; ++i) kanji += "電気設備工事見積"s.substr(static_cast<size_t>(i % 8) * 3, 3);
  for (const size_t count : {82u, 83u, 84u}) {  // 250, 253 and 256 bytes with ".DOV"
    SCOPED_TRACE(count);
    const std::string folder = TempPath("long" + std::to_string(count));
    std::filesystem::create_directories(folder);
    const std::string path = FromUtf8(folder + "/" + kanji.substr(0, count * 3) + ".DOV");
    if (count == 84) {
      EXPECT_FALSE(WriteFileAtomic(path, "x"));
      EXPECT_EQ(LastFileError(), ENAMETOOLONG);
      EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
      continue;
    }
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    std::vector<std::string> whileFirstWrites;
    SetBeforeReplaceHook([&] {
      SetBeforeReplaceHook(nullptr);
      whileFirstWrites = Temporaries(folder);
      EXPECT_TRUE(WriteFileAtomic(path, "second"));
    });
    ASSERT_TRUE(WriteFileAtomic(path, "first"));
    EXPECT_EQ(dovtest::ReadFileBytes(path), "first");
    ASSERT_EQ(whileFirstWrites.size(), 1u);
    EXPECT_LE(whileFirstWrites[0].size(), 255u);
    EXPECT_EQ(whileFirstWrites[0].find(kanji.substr(0, 63)), 0u) << "the name's start is kept";
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
    // Left by an interrupted save under the short name: gone with the next save.
    const std::string left = folder + "/" + whileFirstWrites[0];
    dovtest::WriteFileBytes(left, "torn");
    ASSERT_TRUE(WriteFileAtomic(path, "third"));
    EXPECT_EQ(dovtest::ReadFileBytes(path), "third");
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
  }
}

// A target that is there and is no regular file once links are followed is
// refused as the readers refuse it, in place too, and stays as it was: nothing
// is created beside it either.
TEST_F(AtomicWrite, ATargetThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
  const std::string pipe = TempPath("pipe.DOV"), device = TempPath("null.DOV"), folder = TempPath("folder.DOV");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const bool devices = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  std::filesystem::create_directory(folder);
  std::vector<std::pair<std::string, int>> cases = {{pipe, kNotRegularFile}, {folder, EISDIR}};
  if (devices) cases.push_back({device, kNotRegularFile});
  for (const auto& [target, error] : std::vector(cases)) {
    const std::string link = target + ".link";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    cases.push_back({link, error});
  }
  PipeWatchdog dog(pipe);
  for (const bool inPlace : {false, true}) {
    SetFolderTakesNoNewFile(inPlace ? TempDir() : "");
    for (const auto& [path, error] : cases) {
      SCOPED_TRACE(path + (inPlace ? " in place" : ""));
      struct stat before {}, after {};
      ASSERT_EQ(::lstat(path.c_str(), &before), 0);
      EXPECT_FALSE(WriteFileAtomic(path, "estimate"));
      EXPECT_EQ(LastFileError(), error);
      ASSERT_EQ(::lstat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
  }
  EXPECT_FALSE(dog.Opened()) << "the pipe was opened";
  EXPECT_EQ(Temporaries(TempDir()), std::vector<std::string>{});
  if (!devices) GTEST_SKIP() << "no device node can be made here; pipes and folders were checked";
}

// Written in place over an old file with holes at least as long as the new one:
// a hole takes room when written over. Where the file system reserves nothing the
// holes are filled first, and where it copies on write no room is certain at all:
// without the room the old bytes stay, holes and all.
TEST_F(AtomicWrite, InPlaceOverAFileWithHolesTakesTheirRoomBeforeTheOldBytes) {
  const std::string folder = TempPath("locked");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/estimate.DOV";
  // 8 KB of data, a hole of 200 KB, 8 KB of data, a hole to 400 KB.
  std::string old(400 * 1024, '\0');
  for (size_t at : {size_t{0}, size_t{208 * 1024}})
    for (size_t i = 0; i < 8 * 1024; ++i) old[at + i] = static_cast<char>('a' + i % 26);
  auto writeOld = [&] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, old.data(), 8 * 1024, 0), 8 * 1024);
    ASSERT_EQ(::pwrite(fd, old.data() + 208 * 1024, 8 * 1024, 208 * 1024), 8 * 1024);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(old.size())), 0);
    ::close(fd);
  };
  std::string bigger(300 * 1024, 'n');
  for (size_t i = 0; i < bigger.size(); i += 97) bigger[i] = 'N';
  SetFolderTakesNoNewFile(folder);
  const struct {
    const char* what;
    bool reserves, copiesOnWrite;
    long long room;
    bool saves;
    int error;
  } cases[] = {
      {"no reservation, no room", false, false, 0, false, ENOSPC},
      {"no reservation, room short of the holes", false, false, 190 * 1024, false, ENOSPC},
      {"reservation, room short of the holes", true, false, 190 * 1024, false, ENOSPC},
      {"no reservation, room for the holes", false, false, 300 * 1024, true, 0},
      {"reservation, room for the holes", true, false, 300 * 1024, true, 0},
      {"copy-on-write, room enough", true, true, -1, false, EOPNOTSUPP},
      {"copy-on-write, no reservation", false, true, -1, false, EOPNOTSUPP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeOld();
    SetRoomReservationUnsupported(!c.reserves);
    SetCopyOnWriteFileSystem(c.copiesOnWrite);
    SetWriteFailureAfter(c.room);
    EXPECT_EQ(WriteFileAtomic(path, bigger), c.saves);
    if (!c.saves) {
      EXPECT_EQ(LastFileError(), c.error);
    }
    SetWriteFailureAfter(-1);
    EXPECT_TRUE(dovtest::ReadFileBytes(path) == (c.saves ? bigger : old)) << (c.saves ? "the new bytes" : "the old bytes");
  }
  SetCopyOnWriteFileSystem(false);
  SetRoomReservationUnsupported(false);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"estimate.DOV"});
}

// A record file is taken whole or refused, never up to a zero byte: one inside
// the part of its record that holds text refuses it (the reason said), one at the
// text's end (the terminator the editors write) or past it does not; a list of
// records (no text part named) keeps its zero bytes; a file too large says that.
TEST_F(AtomicWrite, ARecordWithAZeroByteInItsTextIsRefusedWhole) {
  const std::string blanks(1024, ' ');
  const auto with = [](std::string bytes, std::initializer_list<size_t> zeros) {
    for (size_t at : zeros) bytes[at] = '\0';
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
    uint64_t most;
    size_t text;
    int error;  // 0: read
  } cases[] = {
      {"settings, text throughout", blanks, 1024, 1023, 0},
      {"settings, its terminator", with(blanks, {1023}), 1024, 1023, 0},
      {"settings, a zero at its first byte", with(blanks, {0}), 1024, 1023, kZeroInRecord},
      {"settings, a zero in code 6", with(blanks, {20}), 1024, 1023, kZeroInRecord},
      {"settings, a zero just before its terminator", with(blanks, {1022, 1023}), 1024, 1023, kZeroInRecord},
      {"settings cut short, a zero inside", with(blanks.substr(0, 300), {299}), 1024, 1023, kZeroInRecord},
      {"settings cut short, text", blanks.substr(0, 300), 1024, 1023, 0},
      {"header, a zero at 243 and past it", with(blanks.substr(0, 256), {243, 244, 255}), 256, 243, 0},
      {"header, a zero in its first item", with(blanks.substr(0, 256), {12}), 256, 243, kZeroInRecord},
      {"cover, a zero at its last byte", with(blanks.substr(0, 752), {751}), 752, 752, kZeroInRecord},
      {"a list of records", with(blanks.substr(0, 90), {37, 44, 82}), 4500, 0, 0},
      {"settings a byte over, a zero inside", with(blanks + " ", {20}), 1024, 1023, EFBIG},
  };
  const std::string path = TempPath("record.stt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileAtomic(path, c.bytes);
    std::string read = "left over";
    const bool ok = ReadRecordFile(path, read, c.most, c.text);
    EXPECT_EQ(ok, c.error == 0);
    if (ok) {
      EXPECT_TRUE(read == c.bytes);
    } else {
      EXPECT_EQ(LastFileError(), c.error);
      EXPECT_TRUE(read.empty()) << "a record refused is held in part";
      EXPECT_TRUE(FileRefused(LastFileError())) << "refused as a missing file";
    }
    // The bytes a file choice read are taken and refused alike.
    std::string bytes = c.bytes;
    if (c.error != EFBIG) {
      EXPECT_EQ(TakeWholeRecord(bytes, c.text), ok);
    }
  }
  WriteFileAtomic(path, std::string(20, ' ') + '\0');
  std::string read;
  ASSERT_FALSE(ReadRecordFile(path, read, 1024, 1023));
  EXPECT_EQ(afxmsg::ReadFailure(Message("x"), "/p/record.stt", LastFileError()),
            Cp("ファイルが読み込めません。\n/p/record.stt : レコードの途中に 0 のバイトがあり、ファイルが壊れています。"));
}
