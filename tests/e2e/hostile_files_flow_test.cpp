// Files that are not what their names say: named pipes, sparse giants, a master
// full to the last slot, a save with no room, what an interrupted save left. The
// program answers each with its message and keeps what was there.
#include <QProcess>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/document.h"
#include "platform/profile.h"
#include "qt/shell.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "settings/settings_common.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

bool IsPipe(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Every named pipe of the test watched: one the program opens for reading (and
// would wait on for ever) is opened for writing too, which sets the program free,
// and the test fails instead of hanging.
class PipeWatchdog {
 public:
  PipeWatchdog() : thread_([this] { Watch(); }) {}
  ~PipeWatchdog() {
    stop_ = true;
    thread_.join();
  }
  void Add(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.push_back(path);
  }
  std::string Opened() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return opened_;
  }

 private:
  void Watch() {
    while (!stop_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& p : paths_) {
          const int fd = ::open(p.c_str(), O_WRONLY | O_NONBLOCK);  // only while a reader has it open
          if (fd < 0) continue;
          opened_ += p + " ";
          ::close(fd);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  std::string opened_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The peak resident memory of this process, in MB.
long PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  return -1;
}

class HostileFilesFlowTest : public ProgramTest {
 protected:
  void Expect(const char* what) {
    EXPECT_EQ(answers_.Pending(), 0u) << what << ": " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    answers_.ClearSeen();
  }
  // A named pipe where path was, watched.
  void MakePipe(const std::string& path) {
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
    dog_.Add(path);
  }
  // The user's copy of a settings file (UTF-8).
  static std::string UserCopy(const dov::ProfileFile& f) { return dov::ToUtf8(dov::ProfilePath(f)); }
  // The message of a refused file: the sentence, then the path and the reason.
  static ModalHandler Refused(const char* sentence, const std::string& path, const char* reason) {
    return ClickMessage("OK", U(sentence) + "\n" + Q(path) + " : " + U(reason));
  }
  // The temporary files the test's folder holds (names with ".tmp~" in them).
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_.path().toStdString()))
      if (e.path().filename().string().find(".tmp~") != std::string::npos) found.push_back(e.path().filename().string());
    return found;
  }
  // Types text into field `field` of screen row `row` and enters it.
  void Edit(int field, int row, const char* utf8) {
    ClickField(field, row);
    Type(U(utf8));
    Key(Qt::Key_Return);
  }
  void CtrlS() { Key(Qt::Key_S, Qt::ControlModifier); }
  // An estimate in a folder that takes no new file, opened and edited (text in
  // row 2's name): its path.
  std::string OpenInPlaceEdited(const char* text) {
    const std::string folder = Path("受付専用");
    fs::create_directories(folder);
    const std::string path = folder + "/見積.DOV";
    WriteBytes(path, EstimateFileBytes());
    dov::SetFolderTakesNoNewFile(dov::FromUtf8(folder));
    if (!Open(path)) ADD_FAILURE() << "not opened";
    Edit(5, 2, text);
    EXPECT_TRUE(ActiveDocument() && ActiveDocument()->IsModified());
    return path;
  }
  // Waits (at most a minute) until every queued answer was used.
  void WaitForAnswers() {
    for (int i = 0; i < 1200 && answers_.Pending() > 0; ++i) QTest::qWait(50);
  }

  PipeWatchdog dog_;
};

constexpr const char* kNotAFile = "通常のファイルではありません (名前付きパイプ、装置など)。";
constexpr const char* kTooLarge = "ファイルが大きすぎます。";
constexpr const char* kOpenFailed = "ドキュメントを開くことに失敗しました。";
constexpr const char* kSaveFailed = "ドキュメントを保存することに失敗しました。";
constexpr const char* kDiskFull = "ディスクの空き領域が足りません。";

// A named pipe under a document's name, an address book's or a CSV's, through
// every route a file comes: the program never waits on it, names it with the
// reason, and leaves it as it is.
TEST_F(HostileFilesFlowTest, NamedPipesAreRefusedThroughEveryRoute) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  const std::string dov = Path("x.DOV"), mst = Path("x.MST"), ttl = Path("x.TTL"), csv = Path("x.csv");
  for (const std::string& p : {dov, mst, ttl, csv}) MakePipe(p);

  // 開く: the file dialog does not take a pipe for a file; the user gives up.
  answers_.Next(TypeFileName(dov));
  answers_.Next(CancelAny());
  ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
  Expect("open");
  EXPECT_EQ(Windows(), 0);

  // Dropped on the main window, each kind.
  for (const std::string& p : {dov, mst, ttl}) {
    answers_.Next(Refused(kOpenFailed, p, kNotAFile));
    Drop({Q(p)});
    Expect(p.c_str());
    EXPECT_EQ(Windows(), 0) << p;
  }

  // A second start hands one over.
  ASSERT_TRUE(shell_->ListenForOpenRequests());
  answers_.Next(Refused(kOpenFailed, dov, kNotAFile));
  ASSERT_TRUE(shell_->HandOver({"--open", Q(dov)}));
  WaitForAnswers();
  Expect("second start");

  // The command line.
  answers_.Next(Refused(kOpenFailed, ttl, kNotAFile));
  Restart({Q(ttl)});
  Expect("command line");
  EXPECT_EQ(Windows(), 0);

  // A settings file that is a pipe at start: the starter copy does not replace
  // it; a new estimate names it.
  const std::string labour = UserCopy(dov::profile_files::kRoumu);
  ASSERT_TRUE(fs::exists(labour));
  MakePipe(labour);
  Restart({});
  Expect("start");
  EXPECT_TRUE(IsPipe(labour)) << "the starter copy left it";
  answers_.Next(Refused("ファイルが読み込めません。", labour, kNotAFile));
  ASSERT_TRUE(Menu(dov::ID_FILE_NEW_MENU));
  Expect("new estimate");
  ASSERT_EQ(Windows(), 1);

  // The address book, and a CSV chosen for import, from the open estimate.
  const std::string book = UserCopy(dov::profile_files::kAdress);
  MakePipe(book);
  answers_.Next(Refused("ファイルが読み込めません。", book, kNotAFile));
  answers_.Next(CancelAny());
  FocusGrid();
  ASSERT_TRUE(Menu(dov::ID_ADRESS));
  Expect("address book");
  ImportCsv(csv, Refused("ファイルが読み込めません。読み込みを中止します。", csv, kNotAFile));
  Expect("CSV import");

  EXPECT_EQ(dog_.Opened(), "") << "a pipe was opened";
  for (const std::string& p : {dov, mst, ttl, csv, labour, book}) EXPECT_TRUE(IsPipe(p)) << p;
}

// Sparse files of 2 GB under the names of every reader: each refused before it is
// read, with its message; the program's memory never comes near their size.
TEST_F(HostileFilesFlowTest, SparseGiantsAreRefusedUnreadWithTheirMessages) {
  const long before = PeakMegabytes();
  auto giant = [](const std::string& path) {
    { std::ofstream(path, std::ios::trunc) << "   1 panel"; }
    fs::resize_file(path, 2ull << 30);
  };
  const std::string estimate = Path("巨大.DOV"), master = Path("巨大.MST"), totals = Path("巨大.TTL");
  for (const std::string& p : {estimate, master, totals}) {
    giant(p);
    answers_.Next(TypeFileName(p));
    answers_.Next(Refused(kOpenFailed, p, kTooLarge));
    ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
    Expect(p.c_str());
  }
  EXPECT_EQ(Windows(), 0);

  const std::string labour = UserCopy(dov::profile_files::kRoumu);
  const std::string labourBytes = dovqttest::ReadFile(labour);
  giant(labour);
  answers_.Next(ClickMessage("OK", U("職種は100行まで登録できます。このファイルはそれより大きいため読み込めません。\n") + Q(labour) +
                                       U(" : ファイルが大きすぎます。")));
  ASSERT_TRUE(Menu(dov::ID_FILE_NEW_MENU));
  Expect("labour list");
  ASSERT_EQ(Windows(), 1);

  const std::string table = UserCopy(dov::profile_files::kBanRoumu);
  const std::string book = UserCopy(dov::profile_files::kAdress);
  for (const std::string& p : {table, book}) giant(p);
  answers_.Next(Refused("歩掛表は9999行まで登録できます。このファイルはそれより大きいため読み込めません。", table, kTooLarge));
  answers_.Next(CancelAny());
  FocusGrid();
  ASSERT_TRUE(Menu(32837));
  Expect("labour-factor table");
  answers_.Next(Refused("相手先は9999件まで登録できます。このファイルはそれより大きいため読み込めません。", book, kTooLarge));
  answers_.Next(CancelAny());
  FocusGrid();
  ASSERT_TRUE(Menu(dov::ID_ADRESS));
  Expect("address book");
  const std::string csv = Path("巨大.csv");
  giant(csv);
  ImportCsv(csv, ClickMessage("OK", U("ＣＳＶファイルの容量が読み込みの限度を超えました。")));
  Expect("CSV import");

  for (const std::string& p : {estimate, master, totals, labour, table, book, csv})
    EXPECT_EQ(fs::file_size(p), 2ull << 30) << p << " stays as it was";
  EXPECT_LT(PeakMegabytes() - before, 200) << "peak " << PeakMegabytes() << " MB, " << before << " MB before";
  WriteBytes(labour, labourBytes);
}

// A folder that takes no new file, a file system that reserves no room and a disk
// with too little of it: the save is refused before a byte of the old file is
// written over, whose bytes stay; with room again the same save goes through.
TEST_F(HostileFilesFlowTest, AnInPlaceSaveWithoutRoomLeavesTheOldBytes) {
  const std::string path = OpenInPlaceEdited("容量不足");
  ASSERT_FALSE(HasFailure());

  // Meanwhile the file on disk became a smaller version (one row of item 1).
  std::string row(dov::RowRecord::kSize, ' ');
  row.replace(0, 8, "00010001");
  std::string small("\x01\x00\x00\x00", 4);
  for (int i = 0; i < dov::kCoverCount; ++i) small.push_back('\0');
  small += std::string("\xFF\x46\x05", 3) + row;
  { std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << small; }
  fs::resize_file(path, small.size());

  dov::SetRoomReservationUnsupported(true);
  dov::SetWriteFailureAfter(100);
  answers_.Next(Refused("ドキュメントを保存することに失敗しました。", path, "ディスクの空き領域が足りません。"));
  ASSERT_TRUE(Menu(dov::ID_FILE_SAVE));
  Expect("no room");
  EXPECT_EQ(dovqttest::ReadFile(path), small) << "the old bytes stay";
  EXPECT_TRUE(ActiveDocument()->IsModified());

  dov::SetWriteFailureAfter(-1);
  ASSERT_TRUE(Menu(dov::ID_FILE_SAVE));
  Expect("room again");
  EXPECT_FALSE(ActiveDocument()->IsModified());
  const std::string saved = dovqttest::ReadFile(path);
  EXPECT_NE(dov::ToUtf8(SavedRow(saved, "00010002")).find("容量不足"), std::string::npos);
  EXPECT_FALSE(SavedRow(saved, "00030006").empty()) << "the whole estimate, not the smaller version";
}

// A master whose 30,000 slots are all in use, with categories left empty between
// those that hold rows: it opens and its tree is built without a message (no row
// is being added) and without taking a slot for the empty ones.
TEST_F(HostileFilesFlowTest, AFullMasterWithGapsOpensWithoutAMessagePerEmptyCategory) {
  const int categories[] = {1, 3, 5, 7};
  std::string bytes("\x30\x75\x00\x00", 4);  // 30,000 rows
  for (int c : categories) {
    for (int n = 1; n <= 7500; ++n) {
      std::string row(dov::RowRecord::kSize, ' ');
      char key[16];
      std::snprintf(key, sizeof key, "%04d%04d", c, n);
      row.replace(0, 8, key);
      const std::string name = "ITEM" + std::to_string(c) + "-" + std::to_string(n);
      row.replace(static_cast<size_t>(dov::RowRecord::Slice(5).offset), name.size(), name);
      bytes += std::string("\xFF\x46\x05", 3) + row;
    }
  }
  const std::string path = Path("満杯.MST");
  WriteBytes(path, bytes);
  ASSERT_TRUE(Open(path));
  Settle();
  EXPECT_EQ(answers_.Seen(), QStringList{"file: 開く"}) << "no message while it opens";
  ASSERT_EQ(Windows(), 1);
  // Saved as it stands, it holds the same rows: no empty category took a slot.
  ASSERT_TRUE(SaveAs(Path("満杯2.MST")));
  Expect("save");
  std::vector<std::string> rows;
  const std::string saved = dovqttest::ReadFile(Path("満杯2.MST"));
  dov::ArchiveReader in(saved);
  int32_t count = 0;
  ASSERT_TRUE(in.ReadInt32(count));
  EXPECT_EQ(count, 30000);
  std::string row;
  int kept = 0;
  for (int32_t i = 0; i < count && in.ReadString(row); ++i) kept += dov::RowRecord::ItemNo(row) != 0;
  EXPECT_EQ(kept, 30000);
}

// What an interrupted save left beside the estimate (its temporary names) goes
// with the next save; a link of such a name stays, and so does what it points at.
TEST_F(HostileFilesFlowTest, ASaveClearsWhatAnInterruptedSaveLeft) {
  const std::string path = Path("見積.DOV");
  WriteBytes(path, EstimateFileBytes());
  WriteBytes(Path("他人の.DOV"), "keep me");
  for (const char* left : {".tmp~", ".tmp~4"}) WriteBytes(path + left, EstimateFileBytes().substr(0, 4096));
  ASSERT_EQ(::symlink(Path("他人の.DOV").c_str(), (path + ".tmp~1").c_str()), 0);
  ASSERT_TRUE(Open(path));
  ClickField(5, 2);
  Type(U("後始末"));
  Key(Qt::Key_Return);
  ASSERT_TRUE(Menu(dov::ID_FILE_SAVE));
  Expect("save");
  EXPECT_FALSE(fs::exists(path + ".tmp~"));
  EXPECT_FALSE(fs::exists(path + ".tmp~4"));
  EXPECT_TRUE(fs::is_symlink(path + ".tmp~1"));
  EXPECT_EQ(dovqttest::ReadFile(Path("他人の.DOV")), "keep me");
  EXPECT_NE(dov::ToUtf8(SavedRow(dovqttest::ReadFile(path), "00010002")).find("後始末"), std::string::npos);
}

// Two programs save one estimate at once. The other program, slowed just before
// it replaces the estimate, while this one's save meets a full disk; then this
// one, slowed the same way, while the other's meets a full disk. Each time the
// estimate is one whole version, the one whose program was told it was saved,
// and the program that failed was told why.
TEST_F(HostileFilesFlowTest, TwoProgramsSavingOneEstimateAtOnceLeaveOneWholeVersionAndTellTheTruth) {
  const std::string path = Path("共有.DOV"), theirs = Path("theirs.bin");
  WriteBytes(path, EstimateFileBytes());
  WriteBytes(theirs, LargeEstimateFileBytes());
  ASSERT_TRUE(Open(path));
  Edit(5, 2, "同時保存");

  QProcess other;
  other.start(DOV_SLOW_SAVE, {Q(path), Q(theirs), "--pause"});
  while (!other.canReadLine()) ASSERT_TRUE(other.waitForReadyRead(30000)) << "the other program never got ready";
  EXPECT_EQ(other.readLine().trimmed().toStdString(), "ready");
  dov::SetWriteFailureAfter(100);
  answers_.Next(Refused(kSaveFailed, path, kDiskFull));
  CtrlS();
  Expect("this program's save on a full disk");
  dov::SetWriteFailureAfter(-1);
  EXPECT_TRUE(ActiveDocument()->IsModified());
  other.write("\n");
  other.closeWriteChannel();
  ASSERT_TRUE(other.waitForFinished(30000));
  EXPECT_EQ(other.exitCode(), 0);
  EXPECT_EQ(other.readAllStandardOutput().trimmed().toStdString(), "saved");
  EXPECT_TRUE(dovqttest::ReadFile(path) == LargeEstimateFileBytes()) << "the other program's whole version";
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});

  int code = -1;
  std::string told;
  dov::SetBeforeReplaceHook([&] {
    dov::SetBeforeReplaceHook(nullptr);
    QProcess late;
    late.start(DOV_SLOW_SAVE, {Q(path), Q(theirs), "--fail-after", "100"});
    if (!late.waitForFinished(30000)) return;
    code = late.exitCode();
    told = late.readAllStandardOutput().trimmed().toStdString();
  });
  CtrlS();
  Expect("this program's save while the other one fails");
  EXPECT_FALSE(ActiveDocument()->IsModified());
  EXPECT_EQ(code, 1);
  EXPECT_EQ(told, std::string(kSaveFailed) + "\n" + path + " : " + kDiskFull);
  const std::string saved = dovqttest::ReadFile(path);
  EXPECT_NE(dov::ToUtf8(SavedRow(saved, "00010002")).find("同時保存"), std::string::npos);
  EXPECT_FALSE(SavedRow(saved, "00030006").empty()) << "this program's whole estimate";
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
  ExpectSettledEstimate(path);
}

// A name at the system's limit (83 kanji and ".DOV": 253 bytes, no room for
// ".tmp~" or "BkUp"): opened, edited, saved, closed with its backup beside it,
// opened again, edited and saved again.
TEST_F(HostileFilesFlowTest, AnEstimateNamedToTheSystemsLimitSavesAndIsBackedUp) {
  std::string name;
  for (int i = 0; i < 83; ++i) name += std::string("電気設備工事見積").substr(static_cast<size_t>(i % 8) * 3, 3);
  name += ".DOV";
  ASSERT_EQ(name.size(), 253u);
  const std::string path = Path(name);
  WriteBytes(path, EstimateFileBytes());
  ASSERT_TRUE(Open(path));
  Edit(5, 2, "長い名前");
  CtrlS();
  Expect("save");
  EXPECT_FALSE(ActiveDocument()->IsModified());
  const std::string saved = dovqttest::ReadFile(path);
  EXPECT_NE(dov::ToUtf8(SavedRow(saved, "00010002")).find("長い名前"), std::string::npos);
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});

  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  Expect("close");
  ASSERT_EQ(Windows(), 0);
  std::vector<std::string> backups;
  for (const auto& e : fs::directory_iterator(dir_.path().toStdString())) {
    const std::string n = e.path().filename().string();
    if (n != name && n.find("BkUp.DOV") != std::string::npos) backups.push_back(n);
  }
  ASSERT_EQ(backups.size(), 1u) << "the backup beside the estimate";
  EXPECT_LE(backups[0].size(), 255u);
  EXPECT_EQ(backups[0].rfind(name.substr(0, 120), 0), 0u) << backups[0];
  EXPECT_TRUE(dovqttest::ReadFile(Path(backups[0])) == saved) << "the backup holds the estimate as saved";

  ASSERT_TRUE(Open(path));
  Edit(5, 3, "再び");
  CtrlS();
  Expect("save again");
  const std::string again = dovqttest::ReadFile(path);
  EXPECT_NE(dov::ToUtf8(SavedRow(again, "00010002")).find("長い名前"), std::string::npos);
  EXPECT_NE(dov::ToUtf8(SavedRow(again, "00010003")).find("再び"), std::string::npos);
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
  WriteBytes(Path("settled.DOV"), again);  // the check saves beside it under a longer name
  ExpectSettledEstimate(Path("settled.DOV"));
}

// 名前を付けて保存 onto a link to a device and onto a named pipe: the dialog's
// question answered yes, the save is refused as the readers refuse them, and the
// device, the link and the pipe stay as they were; the estimate keeps its name
// and still saves under it.
TEST_F(HostileFilesFlowTest, SaveAsOntoALinkToADeviceOrANamedPipeIsRefusedAndLeavesThem) {
  const std::string path = Path("見積.DOV"), device = Path("装置"), link = Path("装置へ.DOV"), pipe = Path("管.DOV");
  WriteBytes(path, EstimateFileBytes());
  std::vector<std::string> targets;
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    ASSERT_EQ(::symlink(device.c_str(), link.c_str()), 0);
    targets.push_back(link);
  }
  MakePipe(pipe);
  targets.push_back(pipe);
  ASSERT_TRUE(Open(path));
  Edit(5, 2, "別名保存");
  for (const std::string& target : targets) {
    answers_.Next(TypeFileName(target));
    answers_.Next(ClickMessage("はい", U("置き換えますか")));
    answers_.Next(Refused(kSaveFailed, target, kNotAFile));
    ASSERT_TRUE(Menu(dov::ID_FILE_SAVE_AS));
    Expect(target.c_str());
    EXPECT_TRUE(ActiveDocument()->IsModified());
    EXPECT_EQ(dov::ToUtf8(ActiveDocument()->GetPathName()), path);
  }
  struct stat st {};
  if (targets.size() == 2) {
    ASSERT_EQ(::stat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 3));
    EXPECT_EQ(fs::read_symlink(link).string(), device);
  }
  EXPECT_TRUE(IsPipe(pipe));
  EXPECT_EQ(dog_.Opened(), "") << "the pipe was opened";
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});

  CtrlS();
  Expect("save under its own name");
  EXPECT_NE(dov::ToUtf8(SavedRow(dovqttest::ReadFile(path), "00010002")).find("別名保存"), std::string::npos);
  if (targets.size() < 2) GTEST_SKIP() << "no device node can be made here; the pipe was checked";
}

// A save in place (a folder that takes no new file, a file system that reserves
// no room) over a file that meanwhile has a hole among its bytes, as long as the
// new one: writing over the hole takes room, which is found missing before an
// old byte is written over; with room the same save goes through.
TEST_F(HostileFilesFlowTest, AnInPlaceSaveOverAFileWithAHoleWithoutRoomLeavesTheOldBytes) {
  const std::string path = OpenInPlaceEdited("穴の上");
  ASSERT_FALSE(HasFailure());
  {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 8192, 8192), 0);
    ::close(fd);
  }
  const std::string old = dovqttest::ReadFile(path);
  ASSERT_EQ(old.size(), EstimateFileBytes().size());

  dov::SetRoomReservationUnsupported(true);
  dov::SetWriteFailureAfter(1000);
  answers_.Next(Refused(kSaveFailed, path, kDiskFull));
  CtrlS();
  Expect("no room for the hole");
  EXPECT_TRUE(dovqttest::ReadFile(path) == old) << "the old bytes stay";
  EXPECT_TRUE(ActiveDocument()->IsModified());

  dov::SetWriteFailureAfter(-1);
  CtrlS();
  Expect("room again");
  EXPECT_FALSE(ActiveDocument()->IsModified());
  const std::string saved = dovqttest::ReadFile(path);
  EXPECT_NE(dov::ToUtf8(SavedRow(saved, "00010002")).find("穴の上"), std::string::npos);
  EXPECT_FALSE(SavedRow(saved, "00030006").empty()) << "the whole estimate";
  dov::SetRoomReservationUnsupported(false);
  dov::SetFolderTakesNoNewFile("");
  ExpectSettledEstimate(path);
}

}  // namespace
}  // namespace e2e
