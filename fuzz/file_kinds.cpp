// What is found at a file's path, beside the bytes in it: the input picks the kind
// of thing placed there (a regular file holding the rest of the input, a named
// pipe, a folder, a link to one of those, a sparse file past its format's limit, a
// full master with gaps between its categories), what an interrupted save left
// beside it, the room a save in place can have, and the route that reads and saves
// it, another writer saving over it at the same moment, and names near the
// system's limit. Checked on every input: nothing waits on a pipe, a refused thing
// stays as it was, a save that cannot finish leaves the old bytes, two saves at
// once leave one whole version and each is told the truth, a finished save leaves
// no temporary file of ours, and no allocation comes near a giant's size.
//
// The routes that take any name are also given names outside CP932, each beside
// the file CP932 would make of it, which nothing may touch.
//
// Input: byte 0 kind (0xFF the full master), byte 1 route (above it, the name), byte 2 save flags, bytes 3-6 a length (the
// giant's bytes past its limit, the room a save may use, or for the full master
// its categories and the gap between them; its top byte a long name's length);
// the rest the file's contents.
#include <fcntl.h>
#include <sanitizer/allocator_interface.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "address/adress_records.h"
#include "commands/csv_import.h"
#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "fuzz_world.h"
#include "master/mst_doc.h"
#include "master/mst_file.h"
#include "master/mst_view.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "settings/ban_roumu_dialog.h"
#include "settings/roumu_dialog.h"
#include "settings/settings_common.h"
#include "totals/total_doc.h"

using namespace dov;
using dovfuzz::Check;
namespace fs = std::filesystem;

namespace {

enum Kind { kRegular, kPipe, kFolder, kLinkToFile, kLinkToPipe, kLinkToFolder, kGiant, kFullMaster, kKinds };
enum Route { kEstimate, kMaster, kTotals, kAddressBook, kLabourFactors, kLabourList, kSettingsRecord, kCsv, kRoutes };
// Save flags.
constexpr int kLeftover = 1;        // "<name>.tmp~" and "<name>.tmp~7" beside the file
constexpr int kInPlace = 2;         // the folder takes no new file: the save writes in place
constexpr int kNoReservation = 4;   // fallocate unsupported
constexpr int kRoomLimited = 8;     // room for only the input's length of bytes
constexpr int kOlderShorter = 16;   // on disk, a shorter older version: the save grows the file
constexpr int kSecondWriter = 32;   // another writer saves over the file while the save replaces it
constexpr int kLongName = 64;       // a name of 246-255 bytes (routes whose file the user names)

// The largest single allocation since the last reset.
std::atomic<size_t> largest{0};
void OnMalloc(const volatile void*, size_t size) {
  size_t seen = largest.load(std::memory_order_relaxed);
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}
void OnFree(const volatile void*) {}

// Fails the input when the route is still busy a second after the pipe was
// placed: it waits for a writer that never comes.
class PipeWatchdog {
 public:
  explicit PipeWatchdog(bool armed) {
    if (!armed) return;
    thread_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(m_);
      if (!cv_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) {
        std::fprintf(stderr, "property broken: the route waits on a named pipe\n");
        std::abort();
      }
    });
  }
  ~PipeWatchdog() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

// Names outside CP932 for the routes that take any name (the stem before the
// route's extension), and what CP932 would make of each: a look-alike's code
// (U+301C as U+FF5E), characters dropped.
struct OtherName {
  const char* stem;
  const char* decoy;
};
constexpr OtherName kOtherNames[] = {
    {"Müller", "Mller"}, {"見積〜", "見積～"}, {"한국", ""}, {"📐図面", "図面"}, {"ÀOV", "OV"}, {"¥", "\\"}};
constexpr int kOtherNameCount = sizeof kOtherNames / sizeof kOtherNames[0];
bool TakesAnyName(int route) { return route == kEstimate || route == kMaster || route == kTotals || route == kCsv; }

struct RouteFile {
  const char* name;  // the file's name (UTF-8) in the program folder
  uint64_t limit;    // the most its reader takes
};

const RouteFile& RouteOf(int r) {
  static const RouteFile routes[kRoutes] = {
      {"in.DOV", CDovDoc::kMaxFileBytes},
      {"in.MST", kMaxMasterFileBytes},
      {"in.TTL", CTotalDoc::kMaxFileBytes},
      {"相手先.adr", adress_record::kMaxFileBytes},
      {"分電盤.dat", bukake_record::kMaxFileBytes},
      {"労務単価.rab", labour_line::kMaxFileBytes},
      {"設定.stt", settings_record::kLength},
      {"in.csv", kCsvMaxBytes},
  };
  return routes[r];
}

// What lstat sees at a path, to tell that a refused thing stayed as it was.
struct Seen {
  mode_t type = 0;
  off_t size = 0;
  blkcnt_t blocks = 0;
  std::string link;
  bool operator==(const Seen&) const = default;
};

Seen Look(const std::string& native) {
  Seen s;
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0) return s;
  s.type = st.st_mode & S_IFMT;
  if (S_ISREG(st.st_mode)) s.size = st.st_size, s.blocks = st.st_blocks;
  if (S_ISLNK(st.st_mode)) s.link = fs::read_symlink(native).string();
  return s;
}

// A master whose 30,000 slots all hold rows, spread over `categories` categories
// `gap` numbers apart (the empty ones between).
std::string FullMaster(int categories, int gap) {
  std::string bytes("\x30\x75\x00\x00", 4);
  std::string row(RowRecord::kSize, ' ');
  row.replace(static_cast<size_t>(RowRecord::Slice(5).offset), 4, "ITEM");
  bytes.reserve(bytes.size() + kMaxMasterRows * (3 + row.size()));
  const int perCategory = kMaxMasterRows / categories;
  for (int k = 0; k < categories; ++k) {
    const int rows = k + 1 == categories ? kMaxMasterRows - perCategory * k : perCategory;
    for (int n = 1; n <= rows; ++n) {
      char key[16];
      std::snprintf(key, sizeof key, "%04d%04d", 1 + k * gap, n);
      row.replace(0, 8, key);
      bytes.append("\xFF\x46\x05", 3).append(row);
    }
  }
  return bytes;
}

std::string FolderOf(const std::string& native) { return fs::path(native).parent_path().string(); }

// A temporary file of a save (a name with ".tmp~" in it, the short ones of long
// names too) beside native.
bool LeftoversRemain(const std::string& native) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(FolderOf(native), ec))
    if (e.path().filename().string().find(".tmp~") != std::string::npos) return true;
  return false;
}

// A file name of `bytes` bytes (UTF-8) ending in ext: unit over and over, then
// "x" to the length; and the decoy's name, decoyUnit as often, the same "x".
struct NamePair {
  std::string name, decoy;
};
NamePair LongName(const std::string& unit, const std::string& decoyUnit, const std::string& ext, size_t bytes) {
  NamePair n;
  while (n.name.size() + unit.size() + ext.size() <= bytes) n.name += unit, n.decoy += decoyUnit;
  const std::string pad(bytes - n.name.size() - ext.size(), 'x');
  return {n.name + pad + ext, n.decoy + pad + ext};
}

// Writes a file under a native path (the world's writer takes the program's).
void WriteNative(const std::string& native, std::string_view bytes) {
  FILE* f = std::fopen(native.c_str(), "wb");
  Check(f != nullptr, "the harness writes its file");
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  Check(std::fclose(f) == 0 && ok, "the harness writes its file");
}

void RemoveAll(const std::string& native, const std::string& target) {
  std::error_code ec;
  fs::remove_all(native, ec);
  fs::remove_all(target, ec);
  std::vector<fs::path> temporaries;
  for (const auto& e : fs::directory_iterator(FolderOf(native), ec))
    if (e.path().filename().string().find(".tmp~") != std::string::npos) temporaries.push_back(e.path());
  for (const fs::path& p : temporaries) fs::remove_all(p, ec);
}

// The other writer: what it saves over the file, what it was told and what the
// file held just before and just after its save.
struct SecondWriter {
  std::string path, bytes;
  bool ran = false, saved = false;
  std::string before, after;
};

void Injections(int flags, uint32_t room, const dovfuzz::World& w, SecondWriter& second) {
  SetFolderTakesNoNewFile(flags & kInPlace ? w.Folder() : "");
  SetRoomReservationUnsupported(flags & kNoReservation);
  SetWriteFailureAfter(flags & kRoomLimited ? static_cast<long long>(room % (1u << 20)) : -1);
  if (!(flags & kSecondWriter)) return;
  // At the moment the save replaces the file, the other writer saves over it
  // whole, under the same injections (in place: while the first one writes).
  SetBeforeReplaceHook([&w, &second] {
    SetBeforeReplaceHook(nullptr);
    second.ran = true;
    second.before = w.Read(second.path);
    second.saved = WriteFileAtomic(second.path, second.bytes);
    second.after = w.Read(second.path);
  });
}
void NoInjections() {
  SetFolderTakesNoNewFile("");
  SetRoomReservationUnsupported(false);
  SetWriteFailureAfter(-1);
  SetBeforeReplaceHook(nullptr);
}

// Reads the file by the route; saves it where the route saves (the save the
// injections apply to). read: the route took the file; saved: the save reported
// success. A route without a save of its own saves what it read through the
// program's writer.
struct Outcome {
  bool read = false;
  bool saved = false;
};

MstDoc& KeptMaster() {
  // Building a master's slots costs far more than reading one (see master_reader).
  static std::unique_ptr<MstDoc> kept;
  if (!kept) kept = std::make_unique<MstDoc>();
  kept->MakeCurrent();
  return *kept;
}

Outcome Run(int route, dovfuzz::World& w, const std::string& path, bool save, int flags, uint32_t room,
            SecondWriter& second, const std::function<void()>& beforeSave = [] {}) {
  Outcome o;
  auto inject = [&] {
    beforeSave();
    Injections(flags, room, w, second);
  };
  switch (route) {
    case kEstimate: {
      CDovDoc doc;
      o.read = doc.OnOpenDocument(path);
      if (o.read && save) inject(), o.saved = doc.OnSaveDocument(path);
      break;
    }
    case kMaster: {
      MstDoc& doc = KeptMaster();
      o.read = doc.OnOpenDocument(path);
      if (o.read && save) inject(), o.saved = doc.OnSaveDocument(path);
      break;
    }
    case kTotals: {
      CTotalDoc doc;
      o.read = doc.OnOpenDocument(path);
      if (o.read && save) inject(), o.saved = doc.OnSaveDocument(path);
      break;
    }
    case kAddressBook: {
      std::string data;
      o.read = ReadOrOfferToCreate(path, data, adress_record::kMaxFileBytes) == OpenResult::kRead;
      if (o.read && save) {
        std::string book;
        int position = 0;
        for (std::string line : ReadAdressLines(data)) RenumberAdressLine(line, position++), book += line;
        inject(), o.saved = WriteFileAtomic(path, book);
      }
      break;
    }
    case kLabourFactors: {
      CBanRoumuDialog dlg;
      dlg.BukakeMode = 1;
      if (save) inject();
      w.dialogs.okNext = save;
      o.saved = dlg.DoModal() == IDOK;
      o.read = true;
      break;
    }
    case kLabourList:
    case kSettingsRecord: {
      CDovDoc doc;
      Check(doc.OnNewDocument(), "a new estimate opens whatever its settings");
      o.read = w.prompter.shown == 0;
      if (!o.read || !save) break;
      if (route == kSettingsRecord) {
        o.saved = dovfuzz::StoreSettingsAsEditor(doc, inject);
      } else {
        std::vector<std::string> lines;
        for (int i = 0; i < doc.labourCount; ++i) lines.push_back(doc.labourLines[i]);
        inject(), o.saved = WriteFileAtomic(path, LabourFileBytes(lines));
      }
      break;
    }
    default: {
      CsvImportSettings s;
      s.SetEstimateColumns({"1", "2", "3", "4", "5", "6"});
      s.category = "12";
      s.detail = 1;
      s.path = path;
      std::vector<std::string> clipboard;
      o.read = ReadCsvIntoClipboard(s, clipboard) >= 0;
      break;
    }
  }
  NoInjections();
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  dovfuzz::World& w = dovfuzz::World::Fresh();
  NoInjections();
  // A full master costs seconds to build: only the one value of the kind byte.
  const int kind = data[0] == 0xFF ? kFullMaster : data[0] % kFullMaster;
  const int route = kind == kFullMaster ? kMaster : data[1] % kRoutes;
  const int flags = data[2];
  uint32_t length = 0;
  std::memcpy(&length, data + 3, 4);
  const std::string_view contents = dovfuzz::Bytes(data + 7, size - 7);

  // Byte 1 above the route: the route's own name, or one outside CP932 beside the
  // file CP932 would make of it; only a file the user names is named long.
  const int other = kind == kFullMaster || !TakesAnyName(route) ? 0 : data[1] / kRoutes % (kOtherNameCount + 1);
  const bool longName = (flags & kLongName) && TakesAnyName(route);
  const std::string own = RouteOf(route).name, ext = own.substr(own.find('.'));
  const std::string unit = other > 0 ? kOtherNames[other - 1].stem : longName ? "見" : "";
  const std::string decoyUnit = other > 0 ? kOtherNames[other - 1].decoy : "";
  const NamePair names = longName ? LongName(unit, decoyUnit, ext, 246 + (length >> 24) % 10)
                         : other > 0 ? NamePair{unit + ext, decoyUnit + ext}
                                     : NamePair{own, ""};
  const std::string& name = names.name;
  const std::string decoy = other > 0 ? NativePath(w.Folder()) + "/" + names.decoy : "";
  const std::string path = w.Path(name);
  const std::string native = NativePath(path);
  const std::string target = longName ? FolderOf(native) + "/target" : native + ".target";
  Check(native == NativePath(w.Folder()) + "/" + name, "the program's path names the file as given");
  RemoveAll(native, target);
  constexpr std::string_view kDecoyBytes = "the file a name cut to CP932 would reach";
  if (!decoy.empty()) WriteNative(decoy, kDecoyBytes);
  const Seen decoySeen = decoy.empty() ? Seen{} : Look(decoy);
  std::string original(contents);
  uint64_t giant = 0;
  switch (kind) {
    case kRegular:
      w.Write(path, contents);
      break;
    case kFullMaster:
      // At least four categories: a category's rows are numbered in four digits.
      original = FullMaster(4 + length % 5, 2 + (length >> 8) % 4);
      w.Write(path, original);
      break;
    case kPipe:
      Check(::mkfifo(native.c_str(), 0644) == 0, "the harness makes a pipe");
      break;
    case kFolder:
      Check(::mkdir(native.c_str(), 0755) == 0, "the harness makes a folder");
      break;
    case kGiant: {
      // Sparse: its length is set, not a byte of it written.
      giant = RouteOf(route).limit + 1 + length;
      const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      Check(fd >= 0 && ::ftruncate(fd, static_cast<off_t>(giant)) == 0 && ::close(fd) == 0, "the harness makes a giant");
      break;
    }
    default: {
      if (kind == kLinkToFile) WriteNative(target, contents);
      if (kind == kLinkToPipe) Check(::mkfifo(target.c_str(), 0644) == 0, "the harness makes a pipe");
      if (kind == kLinkToFolder) Check(::mkdir(target.c_str(), 0755) == 0, "the harness makes a folder");
      Check(::symlink(target.c_str(), native.c_str()) == 0, "the harness makes a link");
      break;
    }
  }
  // A save writes beside the file a link points at, and leaves there what it left.
  const std::string real = kind >= kLinkToFile && kind <= kLinkToFolder ? target : native;
  auto leave = [&] {
    // (A name too long for "<name>.tmp~" has short temporaries, which the tests check.)
    if (!(flags & kLeftover) || real.size() - FolderOf(real).size() + 6 > 255) return;
    WriteNative(real + ".tmp~", "left by a save that was cut short");
    WriteNative(real + ".tmp~7", "left too");
  };
  leave();
  const bool regular = kind == kRegular || kind == kFullMaster || kind == kLinkToFile;
  const bool pipe = kind == kPipe || kind == kLinkToPipe;
  const Seen before = Look(native), beforeTarget = Look(target);

  // The route reads (and where it saves, saves with no injection): the bytes a
  // whole save writes.
  std::string expected;
  largest = 0;
  Outcome first;
  {
    PipeWatchdog watchdog(pipe);
    // A full master is opened once, below, for its tree.
    SecondWriter none;
    if (kind != kFullMaster) first = Run(route, w, path, regular, 0, 0, none);
  }
  // (A giant just past a small limit is no larger than what a route holds anyway.)
  if (giant) Check(largest < std::max<uint64_t>(giant / 2, uint64_t{64} << 20), "no allocation near a giant's size");
  if (pipe) {
    // No descriptor of ours is left open on the pipe: a writer finds no reader.
    const int fd = ::open((kind == kLinkToPipe ? target : native).c_str(), O_WRONLY | O_NONBLOCK);
    Check(fd < 0 && errno == ENXIO, "the pipe is left unopened");
  }
  Check(!longName || !regular || !first.read || route == kCsv || first.saved, "a file named long saves");
  if (!regular) {
    Check(first.saved == false || route == kLabourFactors, "nothing is saved over what is no file");
    Check(!first.read || route == kLabourFactors, "what is no file of its kind is refused");
    Check(w.prompter.shown > 0, "a refused file is named in a message");
    Check(Look(native) == before && Look(target) == beforeTarget, "a refused file is left as it was");
  } else if (first.saved) {
    expected = w.Read(path);
    Check(!LeftoversRemain(real), "a save leaves no temporary file of ours");
  }

  // The same save again over the old bytes, with the room the input gives.
  if (first.saved && (flags & (kInPlace | kNoReservation | kRoomLimited | kOlderShorter | kSecondWriter))) {
    w.Write(path, original);
    leave();
    const int shown = w.prompter.shown;
    // The file on disk may be an older, shorter version of what is saved: the save
    // must grow it in place (the labour-factor dialog would read it, so not there).
    std::string old = original;
    SecondWriter second;
    second.path = path;
    second.bytes = original + "\x02second writer";
    const Outcome again = Run(route, w, path, true, flags, length, second, [&] {
      if (!(flags & kOlderShorter) || route == kLabourFactors) return;
      old.resize(old.size() / 2);
      WriteNative(real, old);
    });
    const std::string now = w.Read(path);
    if (second.ran) {
      // The other writer is told the truth: saved, its bytes stand; else what stood.
      dovfuzz::CheckSame(second.saved ? second.bytes : second.before, second.after,
                         "a second save at once is told the truth");
      Check(!second.saved || !(flags & kInPlace), "a second save in place while one writes is refused");
      // Its bytes were written and flushed when the other one ran: nothing of the
      // other's can fail it now.
      Check(again.saved || (flags & kInPlace), "a save goes through whatever another save at once does");
    }
    if (again.saved) {
      dovfuzz::CheckSame(expected, now, "a save with its room writes the whole file");
      // A folder that takes no new file gives up none of its names either.
      Check((flags & kInPlace) || !LeftoversRemain(real), "a save leaves no temporary file of ours");
    } else {
      // What a second save at once wrote stands; else the old bytes.
      dovfuzz::CheckSame(second.ran && second.saved ? second.bytes : old, now,
                         "a save without its room leaves the old bytes");
      // The address book and the labour list are saved here through the writer alone.
      const bool ownWriter = route == kAddressBook || route == kLabourList;
      Check(ownWriter || w.prompter.shown > shown, "a save without its room says so");
    }
    Check(Look(native).type == before.type, "a save keeps a link a link");
  }

  if (kind == kFullMaster) {
    // The tree of a full master is built without a message and without a slot.
    MstDoc& doc = KeptMaster();
    Check(doc.OnOpenDocument(path), "a full master opens");
    const int shown = w.prompter.shown, rows = doc.RowCount;
    CMstView view;
    doc.AddView(&view);
    view.BuildTreeLabels();
    doc.RemoveView(&view);
    Check(w.prompter.shown == shown, "a full master's tree is built without a message");
    Check(doc.RowCount == kMaxMasterRows && rows == kMaxMasterRows, "the tree claims no slot");
  }

  if (!decoy.empty()) {
    std::string now;
    Check(Look(decoy) == decoySeen && ReadWholeFile(PathFromNative(decoy), now, 1024) && now == kDecoyBytes,
          "the file CP932 would make of the name is left as it was");
    std::error_code ec;
    fs::remove(decoy, ec);
  }
  RemoveAll(native, target);
  if (route == kLabourList || route == kSettingsRecord || route == kLabourFactors) w.WriteDefaultSettingsFiles();
  return 0;
}
