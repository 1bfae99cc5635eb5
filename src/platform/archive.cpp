#include "platform/archive.h"
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <utility>

#include "platform/cp932.h"
#include "platform/framework_messages.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "platform/reset.h"

namespace dov {

namespace msg {
const Message kBadFormat{"予期しないファイル形式です。"};
const Message kPastEnd{"%1 の末尾以降にアクセスしようとしました。"};
}  // namespace msg

namespace archivemsg {
const Message kBadCount{"記録の数が正しくありません。"};
const Message kLongString{"長すぎる文字列があります。"};
}  // namespace archivemsg

namespace {
constexpr size_t kPiece = 64 * 1024;
// The pieces a file is read in.
constexpr size_t kReadPiece = 256 * 1024;
}  // namespace

void ArchiveWriter::Spill() {
  if (!sink_ || data_.size() < kPiece) return;
  if (!sinkFailed_ && !sink_(data_)) sinkFailed_ = true;
  data_.clear();
}

bool ArchiveWriter::Finish() {
  if (sink_ && !data_.empty()) {
    if (!sinkFailed_ && !sink_(data_)) sinkFailed_ = true;
    data_.clear();
  }
  return !sinkFailed_;
}

void ArchiveWriter::WriteBytes(std::string_view s) {
  data_.append(s);
  Spill();
}

void ArchiveWriter::WriteByte(uint8_t v) { data_.push_back(static_cast<char>(v)); }

void ArchiveWriter::WriteUInt16(uint16_t v) {
  WriteByte(v & 0xFF);
  WriteByte(v >> 8);
}

void ArchiveWriter::WriteUInt32(uint32_t v) {
  for (int i = 0; i < 4; ++i) WriteByte((v >> (8 * i)) & 0xFF);
}

void ArchiveWriter::WriteInt32(int32_t v) { WriteUInt32(static_cast<uint32_t>(v)); }

void ArchiveWriter::WriteString(std::string_view s) {
  if (s.size() < 0xFF) {
    WriteByte(static_cast<uint8_t>(s.size()));
  } else if (s.size() < 0xFFFE) {  // 0xFFFE is the framework's wide-string mark
    WriteByte(0xFF);
    WriteUInt16(static_cast<uint16_t>(s.size()));
  } else {
    WriteByte(0xFF);
    WriteUInt16(0xFFFF);
    WriteUInt32(static_cast<uint32_t>(s.size()));
  }
  WriteBytes(s);
}

ArchiveReader::ArchiveReader(FileSource& file, std::string path) : path_(std::move(path)), file_(&file) {}

size_t ArchiveReader::Remaining() const {
  const size_t inWindow = data_.size() - pos_;
  if (!file_) return inWindow;
  const uint64_t after = base_ + data_.size();
  return inWindow + static_cast<size_t>(file_->Size() > after ? file_->Size() - after : 0);
}

void ArchiveReader::Fill(size_t n) {
  // What is left of the window moves to its start; pieces are added after it.
  window_.erase(0, pos_);
  base_ += pos_;
  pos_ = 0;
  while (window_.size() < n && !sourceFailed_) {
    const size_t have = window_.size();
    // A piece at a time, however long a string claims to be: nothing larger
    // than the file is ever held.
    window_.resize(have + std::max(kReadPiece, std::min(n - have, kReadPiece * 4)));
    const long got = file_->Read(window_.data() + have, window_.size() - have);
    window_.resize(have + static_cast<size_t>(std::max(got, 0L)));
    if (got < 0) sourceFailed_ = true;
    if (got <= 0) break;
  }
  data_ = window_;
}

bool ArchiveReader::Take(size_t n, const char*& p) {
  if (failed_) return false;
  if (n > data_.size() - pos_ && file_) Fill(n);
  if (n > data_.size() - pos_) {
    FailEnd();
    return false;
  }
  p = data_.data() + pos_;
  pos_ += n;
  return true;
}

void ArchiveReader::FailEnd() {
  if (failed_) return;
  failed_ = true;
  error_ = FormatMessage(msg::kPastEnd, {path_.substr(path_.find_last_of('/') + 1)});
}

void ArchiveReader::FailFormat(const Message& reason) {
  if (failed_) return;
  failed_ = true;
  error_ = path_.empty() ? msg::kBadFormat.Text() : afxmsg::FileFailure(msg::kBadFormat, path_, reason.Text());
}

bool ArchiveReader::ReadByte(uint8_t& v) {
  const char* p;
  if (!Take(1, p)) return false;
  v = static_cast<uint8_t>(*p);
  return true;
}

bool ArchiveReader::ReadUInt16(uint16_t& v) {
  const char* p;
  if (!Take(2, p)) return false;
  v = static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
  return true;
}

bool ArchiveReader::ReadUInt32(uint32_t& v) {
  const char* p;
  if (!Take(4, p)) return false;
  v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return true;
}

bool ArchiveReader::ReadInt32(int32_t& v) {
  uint32_t u;
  if (!ReadUInt32(u)) return false;
  v = static_cast<int32_t>(u);
  return true;
}

bool ArchiveReader::ReadString(std::string& s, size_t maxLength) {
  uint8_t b;
  if (!ReadByte(b)) return false;
  size_t len = b;
  if (b == 0xFF) {
    uint16_t w;
    if (!ReadUInt16(w)) return false;
    len = w;
    if (w == 0xFFFF) {
      uint32_t d;
      if (!ReadUInt32(d)) return false;
      len = d;
    }
  }
  if (len > maxLength) {
    FailFormat(archivemsg::kLongString);
    return false;
  }
  const char* p;
  if (!Take(len, p)) return false;
  s.assign(p, len);
  return true;
}

namespace {

int g_lastError = 0;
// Records errno (or error when the call left none, or always when forced) as the
// last failure; false.
bool Failed(int error = EIO, bool forced = false) {
  g_lastError = !forced && errno != 0 ? errno : error;
  return false;
}

// How much more a file of at most maxBytes with done read may give: to one byte
// past the limit, which tells a larger file.
uint64_t ReadAllowance(uint64_t maxBytes, uint64_t done) {
  const uint64_t left = maxBytes - done;
  return left == UINT64_MAX ? left : left + 1;
}

// Opens a regular file of at most maxBytes with flags (a read mode) into fd, its
// size into size. Neither the open nor the checks wait: a named pipe without a
// writer, a device or a socket is refused before a byte is read, and so is a file
// larger than its format holds.
bool OpenRegularFile(const std::string& path, int flags, uint64_t maxBytes, int& fd, uint64_t& size) {
  const std::string native = NativePath(path);
  struct stat st {};
  // Looked at before it is opened: opening some devices already does something.
  errno = 0;
  if (::stat(native.c_str(), &st) != 0) return Failed();
  if (S_ISDIR(st.st_mode)) return Failed(EISDIR, true);
  if (!S_ISREG(st.st_mode)) return Failed(kNotRegularFile, true);
  errno = 0;
  fd = ::open(native.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failed();
  // What was opened is what was looked at (the name may have been replaced meanwhile).
  const bool ok = ::fstat(fd, &st) == 0 ? (S_ISDIR(st.st_mode)                                              ? Failed(EISDIR, true)
                                            : !S_ISREG(st.st_mode)                                           ? Failed(kNotRegularFile, true)
                                            : st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes ? Failed(EFBIG, true)
                                                                                                             : true)
                                        : Failed();
  if (!ok) {
    ::close(fd);
    fd = -1;
    return false;
  }
  size = static_cast<uint64_t>(st.st_size);
  return true;
}

// The whole of a regular file of at most maxBytes, opened with flags (a read
// mode), into out, however large it claims or turns out to be.
bool ReadFileOpenedAs(const std::string& path, int flags, std::string& out, uint64_t maxBytes) {
  out.clear();
  int fd = -1;
  uint64_t size = 0;
  if (!OpenRegularFile(path, flags, maxBytes, fd, size)) return false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  try {
    out.resize(static_cast<size_t>(size));
    // A file grown since is read on to one byte past the limit, never further.
    // Once the size it had is read, more is asked for in a small buffer, so the
    // usual file ending there is not moved into a larger string.
    size_t done = 0;
    char more[16 * 1024];
    for (;;) {
      const bool full = done == out.size();
      if (full && out.size() > maxBytes) {
        out = std::string();
        return Failed(EFBIG, true);
      }
      const size_t want = full ? static_cast<size_t>(std::min<uint64_t>(sizeof more, ReadAllowance(maxBytes, out.size())))
                               : out.size() - done;
      const ssize_t n = ::read(fd, full ? more : out.data() + done, want);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out = std::string();
        return Failed();
      }
      if (n == 0) break;
      if (full) out.append(more, static_cast<size_t>(n));
      done += static_cast<size_t>(n);
    }
    out.resize(done);
  } catch (const std::bad_alloc&) {
    out = std::string();
    return Failed(ENOMEM, true);
  }
  return true;
}

}  // namespace

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileSource::Open(const std::string& path, uint64_t maxBytes) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  read_ = 0;
  maxBytes_ = maxBytes;
  return OpenRegularFile(path, O_RDONLY, maxBytes, fd_, size_);
}

long FileSource::Read(char* to, size_t n) {
  if (fd_ < 0) return -1;
  if (read_ > maxBytes_) return Failed(EFBIG, true), -1;
  n = static_cast<size_t>(std::min<uint64_t>(n, ReadAllowance(maxBytes_, read_)));
  for (;;) {
    errno = 0;
    const ssize_t got = ::read(fd_, to, n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failed(), -1;
    read_ += static_cast<uint64_t>(got);
    if (read_ > maxBytes_) return Failed(EFBIG, true), -1;
    return static_cast<long>(got);
  }
}

bool ReadWholeFile(const std::string& path, std::string& out, uint64_t maxBytes) {
  return ReadFileOpenedAs(path, O_RDONLY, out, maxBytes);
}

bool TakeWholeRecord(std::string& bytes, size_t textBytes) {
  if (std::string_view(bytes).substr(0, textBytes).find('\0') == std::string_view::npos) return true;
  bytes = std::string();
  return Failed(kZeroInRecord, true);
}

bool ReadRecordFile(const std::string& path, std::string& out, uint64_t maxBytes, size_t textBytes) {
  return ReadWholeFile(path, out, maxBytes) && TakeWholeRecord(out, textBytes);
}

bool ReadWritableFile(const std::string& path, std::string& out, uint64_t maxBytes) {
  return ReadFileOpenedAs(path, O_RDWR, out, maxBytes);
}

bool FileRefused(int error) { return error != 0 && error != ENOENT && error != ENOTDIR; }

bool CreateEmptyFile(const std::string& path) {
  errno = 0;
  FILE* f = std::fopen(NativePath(path).c_str(), "wbx");
  if (!f) return Failed();
  return std::fclose(f) == 0 || Failed();
}

int LastFileError() { return g_lastError; }

namespace {
long long g_failAfter = -1;
bool g_noReservation = false;
bool g_copyOnWrite = false;
std::string g_refusingFolder;  // native, normalised; "" when none
std::function<void()> g_beforeReplace;
const ResetRegistration kResetHooks([] {
  g_failAfter = -1;
  g_noReservation = false;
  g_copyOnWrite = false;
  g_refusingFolder.clear();
  g_beforeReplace = nullptr;
});

// Runs the test hook on a copy of it: the hook may set another one.
void BeforeReplace() {
  if (const std::function<void()> hook = g_beforeReplace) hook();
}

// The folder of a native path, normalised, for the test hook.
std::string FolderOf(const std::string& native) {
  return std::filesystem::path(native).parent_path().lexically_normal().string();
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// name still names the file open as fd: nobody removed or replaced it.
bool NamesFile(const std::string& name, int fd) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && open.st_nlink > 0 && ::lstat(name.c_str(), &named) == 0 && SameFile(open, named);
}

// The temporary names of target: "<target>.tmp~", "<target>.tmp~1" .. "~99"; the
// short ones, for a name too long for those, take its first whole characters and
// a mark of the whole name before ".tmp~N".
constexpr int kTemporaryNames = 100;
constexpr size_t kShortStart = 64;
std::string TemporaryName(const std::string& target, int n, bool shortName) {
  std::string start = target;
  if (shortName) {
    const size_t nameStart = target.find_last_of('/') + 1;  // 0 without a folder
    const std::string_view name = std::string_view(target).substr(nameStart);
    size_t cut = std::min(name.size(), kShortStart);
    while (cut < name.size() && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    start = target.substr(0, nameStart + cut) + NameMark(name);
  }
  return start + ".tmp~" + (n ? std::to_string(n) : std::string());
}

// Removes what interrupted saves of target left beside it: regular files of its
// temporary names that no save holds (a save holds a lock on its own while it
// lives). Anything else of such a name stays: a link, a folder, a file locked by
// a save under way, or one this user cannot look into.
void RemoveLeftTemporaries(const std::string& target) {
  for (const bool shortName : {false, true}) {
    for (int n = 0; n < kTemporaryNames; ++n) {
      const std::string name = TemporaryName(target, n, shortName);
      struct stat st {};
      if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) continue;
      // Removed only while locked here and still under that name; a save that
      // made it a moment ago and finds it locked, or gone, takes another name.
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && NamesFile(name, fd)) (void)::unlink(name.c_str());
      ::close(fd);
    }
  }
}

// A new temporary file beside target, never one already there (nor a link planted
// under its name): "<target>.tmp~", else the first free "<target>.tmp~N" (short
// names where those are too long), locked for as long as it is open. tmp names
// only a file made here ("" when none was).
int OpenTemporary(const std::string& target, std::string& tmp) {
  tmp.clear();
  if (!g_refusingFolder.empty() && FolderOf(target) == g_refusingFolder) {
    errno = EACCES;
    return -1;
  }
  bool shortName = false;
  for (int n = 0; n < kTemporaryNames;) {
    const std::string name = TemporaryName(target, n, shortName);
    errno = 0;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENAMETOOLONG && !shortName) {
      shortName = true;
      continue;
    }
    ++n;
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    // A clean-up holding it now takes it for left over and removes it; one that
    // removed it already leaves it nameless. Either way it is not ours to use. A
    // file system without locks has clean-ups that remove nothing.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!taken && NamesFile(name, fd)) {
      tmp = name;
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// The folder refused the temporary file as such, not for want of room.
bool FolderRefuses(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The file system of fd writes every change to new room (copy-on-write or
// log-structured): room reserved for a file does not cover writing over it.
bool CopiesOnWrite(int fd) {
  if (g_copyOnWrite) return true;
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<uint32_t>(fs.f_type)) {
    case 0x9123683E:  // btrfs
    case 0xCA451A4E:  // bcachefs
    case 0x2FC12FC1:  // ZFS
    case 0x3434:      // NILFS
      return true;
    default:
      return false;
  }
}

// fallocate does not know the mode here.
bool Unsupported(int error) { return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL; }
}  // namespace

void SetWriteFailureAfter(long long bytes) { g_failAfter = bytes; }

void SetRoomReservationUnsupported(bool unsupported) { g_noReservation = unsupported; }

void SetCopyOnWriteFileSystem(bool copies) { g_copyOnWrite = copies; }

void SetFolderTakesNoNewFile(const std::string& folder) {
  g_refusingFolder = folder.empty() ? std::string() : FolderOf(NativePath(folder) + "/x");
}

void SetBeforeReplaceHook(std::function<void()> hook) { g_beforeReplace = std::move(hook); }

bool WriteFileAtomic(const std::string& path, std::string_view data) {
  AtomicFileWriter file(path);
  return file.Write(data) && file.Commit();
}

AtomicFileWriter::AtomicFileWriter(const std::string& path) {
  errno = 0;
  // A link stays a link: the file it points at takes the new contents.
  if (!LinkTarget(NativePath(path), target_)) {
    ok_ = Failed();
    return;
  }
  // A file already there is replaced only where it could be written in place, and
  // the new one keeps its permissions: a read-only estimate stays as it was. What
  // is no regular file (a device, a named pipe, a folder) is not replaced at all.
  struct stat old {};
  errno = 0;
  const bool there = ::stat(target_.c_str(), &old) == 0;
  if (there && S_ISDIR(old.st_mode)) {
    ok_ = Failed(EISDIR, true);
    return;
  }
  if (there && !S_ISREG(old.st_mode)) {
    ok_ = Failed(kNotRegularFile, true);
    return;
  }
  if (there && (old.st_mode & 0222) == 0) {
    ok_ = Failed(EACCES, true);
    return;
  }
  if (there && ::access(target_.c_str(), W_OK) != 0) {
    ok_ = Failed(EACCES);
    return;
  }
  // A folder that takes no new file gives none of its names up either.
  if (g_refusingFolder.empty() || FolderOf(target_) != g_refusingFolder) RemoveLeftTemporaries(target_);
  errno = 0;
  fd_ = OpenTemporary(target_, tmp_);
  if (fd_ < 0 && there && FolderRefuses(errno)) {
    // A folder that takes no new file: the file, writable itself, is written in
    // place at Commit, once all of it is known (read too: its holes are found).
    errno = 0;
    fd_ = ::open(target_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (fd_ >= 0 && (::fstat(fd_, &opened) != 0 || !S_ISREG(opened.st_mode))) {
      ::close(fd_);
      fd_ = -1;
      errno = kNotRegularFile;  // replaced since it was looked at
    }
    direct_ = fd_ >= 0;
  } else if (fd_ >= 0 && there) {
    (void)::fchmod(fd_, old.st_mode & 0777);
  }
  ok_ = fd_ >= 0 || Failed();
}

AtomicFileWriter::~AtomicFileWriter() {
  Discard();
  if (fd_ >= 0) ::close(fd_);
}

void AtomicFileWriter::Discard() {
  // An unfinished temporary goes, while its name is still this save's.
  if (fd_ >= 0 && !tmp_.empty() && NamesFile(tmp_, fd_)) (void)::unlink(tmp_.c_str());
  tmp_.clear();
}

bool AtomicFileWriter::Write(std::string_view data) {
  if (!ok_) return false;
  if (direct_) {
    pending_.append(data);
    return true;
  }
  size_t limit = data.size();
  const bool injected = g_failAfter >= 0 && written_ + data.size() > static_cast<size_t>(g_failAfter);
  if (injected) limit = static_cast<size_t>(g_failAfter) > written_ ? static_cast<size_t>(g_failAfter) - written_ : 0;
  if (!WriteAll(data.substr(0, limit))) return ok_ = Failed();
  written_ += limit;
  // The injected failure stands for a full disk.
  if (injected) return ok_ = Failed(ENOSPC, true);
  return ok_;
}

bool AtomicFileWriter::WriteAll(std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t w = ::write(fd_, data.data() + done, data.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return false;
    if (w == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

bool AtomicFileWriter::WriteAt(off_t at, std::string_view data) {
  const size_t fits = room_ >= 0 ? Fits(at, data.size()) : data.size();
  size_t done = 0;
  while (done < fits) {
    const ssize_t w = ::pwrite(fd_, data.data() + done, fits - done, at + static_cast<off_t>(done));
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return false;
    if (w == 0) break;
    done += static_cast<size_t>(w);
  }
  if (done < data.size()) return errno = ENOSPC, false;
  return true;
}

// Under the room test hook: how many of the length bytes at `at` fit in the room
// left, which they take.
size_t AtomicFileWriter::Fits(off_t at, size_t length) {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return 0;
  const off_t end = at + static_cast<off_t>(length);
  long long left = room_;
  for (off_t pos = at; pos < end;) {
    // The next stretch from pos over old bytes (which need no room), over a hole
    // or past the end (which do).
    off_t next = end;
    bool hole = true;
    if (pos < st.st_size) {
      const off_t data = ::lseek(fd_, pos, SEEK_DATA);
      if (data == pos) {
        hole = false;
        const off_t after = ::lseek(fd_, pos, SEEK_HOLE);
        next = after > pos ? std::min(after, end) : end;
      } else {
        next = std::min(data > pos ? data : st.st_size, end);
      }
    }
    if (hole && next - pos > left) {
      room_ = 0;
      return static_cast<size_t>(pos - at + left);
    }
    if (hole) left -= next - pos;
    pos = next;
  }
  room_ = left;
  return length;
}

bool AtomicFileWriter::Reserve(int mode, off_t length) {
  errno = 0;
  if (g_noReservation) return errno = EOPNOTSUPP, false;
  const bool reserving = !(mode & FALLOC_FL_UNSHARE_RANGE);
  if (room_ >= 0 && reserving && room_ < length) return errno = ENOSPC, false;
  if (::fallocate(fd_, mode, 0, length) != 0) return false;
  // What is reserved covers every byte written after.
  if (reserving) room_ = -1;
  return true;
}

bool AtomicFileWriter::FillHoles(off_t length) {
  // A hole is whole blocks of the file system, which reads as zeros: every run of
  // zero sectors is written with its zeros, which changes no byte of the file.
  // (Sectors, not the block size the system reports: that may be larger than the
  // blocks a hole is made of.)
  constexpr size_t block = 512;
  std::string piece(kReadPiece, '\0');
  for (off_t at = 0; at < length;) {
    const size_t want = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(piece.size()), length - at));
    const ssize_t got = ::pread(fd_, piece.data(), want, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0 ? (errno = EIO, false) : false;
    const std::string_view read(piece.data(), static_cast<size_t>(got));
    size_t run = std::string_view::npos;  // where the run of zero blocks being gathered starts
    for (size_t b = 0; b < read.size(); b += block) {
      const std::string_view bytes = read.substr(b, block);
      if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; })) {
        run = std::min(run, b);
        continue;
      }
      if (run < b && !WriteAt(at + static_cast<off_t>(run), read.substr(run, b - run))) return false;
      run = std::string_view::npos;
    }
    if (run < read.size() && !WriteAt(at + static_cast<off_t>(run), read.substr(run))) return false;
    at += got;
  }
  return true;
}

bool AtomicFileWriter::MakeRoom(off_t oldSize) {
  const off_t size = static_cast<off_t>(pending_.size());
  // Copy-on-write takes new room for bytes written over too; nothing promises it.
  if (CopiesOnWrite(fd_)) return errno = EOPNOTSUPP, false;
  // Parts shared with another file (a copy by reference) become this file's own,
  // so that writing over them takes no room.
  const off_t kept = std::min(oldSize, size);
  if (kept > 0 && !Reserve(FALLOC_FL_UNSHARE_RANGE | FALLOC_FL_KEEP_SIZE, kept) && !Unsupported(errno)) return false;
  if (Reserve(FALLOC_FL_KEEP_SIZE, size)) return true;
  if (!Unsupported(errno)) return false;
  // Nothing reserved: room is taken by writing, the holes among the old bytes
  // first, then the part past the old end.
  if (!FillHoles(kept)) return false;
  if (size > oldSize && !WriteAt(oldSize, std::string_view(pending_).substr(static_cast<size_t>(oldSize)))) return false;
  return ::fsync(fd_) == 0;
}

bool AtomicFileWriter::CommitInPlace() {
  // One save in place at a time: two would mix their bytes and lengths.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return Failed(EBUSY, true);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return Failed();
  const off_t oldSize = st.st_size;
  const off_t size = static_cast<off_t>(pending_.size());
  room_ = g_failAfter;
  // Not one old byte is written over until room for all of the new file is
  // certain; a full disk leaves the old bytes (and the old length) as they were.
  errno = 0;
  if (size > 0 && !MakeRoom(oldSize)) {
    const int error = errno ? errno : EIO;
    (void)::ftruncate(fd_, oldSize);  // gives back what was taken past the end
    return Failed(error, true);
  }
  BeforeReplace();
  // Only now over the old bytes (and over the part past them again, in room already had).
  if (!WriteAt(0, pending_) || ::ftruncate(fd_, size) != 0 || ::fsync(fd_) != 0) return Failed();
  // What the file holds now is what was written.
  if (::fstat(fd_, &st) != 0) return Failed();
  if (st.st_size != size) return Failed(EIO, true);
  return true;
}

bool AtomicFileWriter::Replace() {
  if (::fsync(fd_) != 0) return Failed();
  BeforeReplace();
  // Only the temporary this save wrote goes over the target: one another program
  // removed or replaced meanwhile is not this save's, and nothing is installed.
  if (!NamesFile(tmp_, fd_)) return Failed(kTemporaryTaken, true);
  if (std::rename(tmp_.c_str(), target_.c_str()) != 0) return Failed();
  tmp_.clear();  // the target's name now
  return true;
}

bool AtomicFileWriter::Commit() {
  if (!ok_ || committed_) return false;
  errno = 0;
  ok_ = direct_ ? CommitInPlace() : Replace();
  pending_ = std::string();
  if (!ok_) {
    Discard();
    return false;
  }
  // Flushed already: closing has nothing more to report. The lock goes with it.
  ::close(std::exchange(fd_, -1));
  committed_ = true;
  return true;
}

}  // namespace dov
