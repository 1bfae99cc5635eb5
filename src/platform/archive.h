// The framework's archive format: 32-bit little-endian counts and length-prefixed
// strings (one byte below 255, else 0xFF and a 16-bit length, else 0xFF 0xFFFF and
// a 32-bit length). Every read is bounds-checked; a failed read leaves the reader
// in an error state with the framework's message.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/cp932.h"  // NativePath: every path reaches the system through it
#include "platform/message.h"

namespace dov {

// Why a file is not of the expected format: the reason the format message gives
// beside the file's path.
namespace archivemsg {
extern const Message kBadCount;    // a count below zero or past what the file holds
extern const Message kLongString;  // a string longer than the format allows
}  // namespace archivemsg

class ArchiveWriter {
 public:
  ArchiveWriter() = default;
  // Hands the data to sink in pieces as it grows instead of keeping all of it
  // (a large document written without a second copy); Finish sends the rest.
  explicit ArchiveWriter(std::function<bool(std::string_view)> sink) : sink_(std::move(sink)) {}
  // Sends what is left to the sink; false when the sink refused any piece.
  bool Finish();

  void WriteInt32(int32_t v);
  void WriteUInt32(uint32_t v);
  void WriteUInt16(uint16_t v);
  void WriteByte(uint8_t v);
  void WriteString(std::string_view s);
  void WriteBytes(std::string_view s);
  const std::string& Data() const { return data_; }
  std::string Take() { return std::move(data_); }

 private:
  void Spill();  // with a sink: a full piece goes out

  std::string data_;
  std::function<bool(std::string_view)> sink_;
  bool sinkFailed_ = false;
};

class FileSource;

class ArchiveReader {
 public:
  // path names the file in the messages: its name in the end-of-file message,
  // the whole path and the reason on the format message's second line.
  explicit ArchiveReader(std::string_view data, std::string path = {}) : data_(data), path_(std::move(path)) {}
  // The reader keeps a view of the data: it must outlive the reader.
  ArchiveReader(std::string&&, std::string = {}) = delete;
  // Reads an opened file in pieces as the reading goes on (a large document is
  // never held whole beside what is made of it); the file must outlive the reader.
  // A failure of the file ends the reading as the end of the data does, and
  // SourceFailed() tells it apart.
  explicit ArchiveReader(FileSource& file, std::string path = {});

  bool ReadInt32(int32_t& v);
  bool ReadUInt32(uint32_t& v);
  bool ReadUInt16(uint16_t& v);
  bool ReadByte(uint8_t& v);
  // maxLength refuses a string longer than that (a foreign file) with the format message.
  bool ReadString(std::string& s, size_t maxLength = 0x7FFFFFFF);

  bool Failed() const { return failed_; }
  // The file read failed (LastFileError() says why): the failure is the file's,
  // not its format's.
  bool SourceFailed() const { return sourceFailed_; }
  // The framework's message for the failure, CP932.
  const std::string& Error() const { return error_; }
  size_t Position() const { return base_ + pos_; }
  // The bytes after the position: of a file, as large as it was when opened.
  size_t Remaining() const;
  bool AtEnd() const { return Remaining() == 0; }
  // Marks the archive as not of the expected format, for the reason given.
  void FailFormat(const Message& reason = archivemsg::kBadCount);

 private:
  bool Take(size_t n, const char*& p);
  // From a file: at least n bytes after the position in the window, unless the
  // file ends or fails first.
  void Fill(size_t n);
  void FailEnd();

  std::string_view data_;  // the window: all the data, or the part of the file read
  std::string path_;
  size_t pos_ = 0;   // in the window
  size_t base_ = 0;  // where the window starts in the file
  bool failed_ = false;
  bool sourceFailed_ = false;
  std::string error_;
  FileSource* file_ = nullptr;
  std::string window_;  // of a file
};

// The system's error number of the last failed call of the file helpers below
// (0 before any failure), or kNotRegularFile.
int LastFileError();

// LastFileError() for a path that holds something other than a regular file (a
// named pipe, a device, a socket): reading it could wait for ever or never end.
inline constexpr int kNotRegularFile = 0x10000;
// LastFileError() for a save whose temporary file another program removed or
// replaced before it went over the target: nothing of it was installed.
inline constexpr int kTemporaryTaken = 0x10001;

// Every file the program reads goes through these two. The file is opened without
// blocking and checked before a byte is read: anything but a regular file is
// refused (kNotRegularFile, EISDIR for a folder), and so is a file larger than
// maxBytes, the most its format holds (EFBIG); nothing larger is ever held.
// Reads a whole file into out; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out, uint64_t maxBytes);

// A file opened and checked as ReadWholeFile does, then read in pieces.
class FileSource {
 public:
  FileSource() = default;
  ~FileSource();
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // False, with LastFileError() set, when ReadWholeFile would refuse or fail to open it.
  bool Open(const std::string& path, uint64_t maxBytes);
  // Up to n bytes into to: their count, 0 at the end, -1 on a failure (LastFileError()
  // set; EFBIG once the file proves larger than maxBytes: it is read to one byte
  // past the limit, never further).
  long Read(char* to, size_t n);
  // The size the file had when opened.
  uint64_t Size() const { return size_; }

 private:
  int fd_ = -1;
  uint64_t size_ = 0, read_ = 0, maxBytes_ = 0;
};

// Reads a whole file that can be opened for reading and writing; false when it
// is missing, read-only or unreadable (the settings files' "open, else offer to
// create").
bool ReadWritableFile(const std::string& path, std::string& out, uint64_t maxBytes);

// The failure (a LastFileError() value) found something there and could not
// read it (no regular file, a folder, larger than its format holds, unreadable or
// read-only where it must be written): not a missing file. Such a file is named
// in its kind's message with the reason, and never replaced by a new one.
bool FileRefused(int error);

// Creates path as an empty file; false when it already exists (nothing is
// truncated) or cannot be made.
bool CreateEmptyFile(const std::string& path);

// Writes data to path through a temporary file in the same folder that is flushed
// and renamed over the target, so a failure leaves the old file as it was. A
// symbolic link stays: the file it points at is replaced. A target that is there
// and is no regular file (a folder, a named pipe, a device, once links are
// followed) is refused as the readers refuse it (EISDIR, kNotRegularFile) and left
// as it is. A file there keeps its permissions; one without write permission is
// not replaced (LastFileError() EACCES).
//
// Saves of one file at once never fight: each writes a temporary of its own
// ("<name>.tmp~", else the first free "<name>.tmp~N"; a name too long for those
// takes a short one: its first characters, a mark of the whole name, ".tmp~N"),
// holds a lock on it while it lives, and renames only that file; one another
// program removed or replaced meanwhile fails the save (kTemporaryTaken).
// Temporaries of path that no save holds are what interrupted saves left: they
// are removed first (regular files of the writer's own names only; links stay).
//
// In a folder that takes no new file, a writable file there is written in place
// instead, one such save at a time (another under way: EBUSY). No old byte is
// written over until room for every byte is certain: reserved by the file system
// (shared parts made the file's own first), or, where it reserves nothing, the
// holes among the old bytes filled and the part past the old end written first.
// A file system that writes every change to new room (copy-on-write) can promise
// none: there the save is refused (EOPNOTSUPP) and the old bytes stay.
bool WriteFileAtomic(const std::string& path, std::string_view data);

class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::string& path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool Write(std::string_view data);
  bool Commit();

 private:
  bool WriteAll(std::string_view data);
  void Discard();
  bool Replace();
  bool CommitInPlace();
  bool MakeRoom(off_t oldSize);
  bool Reserve(int mode, off_t length);
  bool FillHoles(off_t length);
  bool WriteAt(off_t at, std::string_view data);
  size_t Fits(off_t at, size_t length);

  std::string target_, tmp_;  // native; tmp_ "" when writing in place or once renamed
  int fd_ = -1;
  bool ok_ = false;
  bool committed_ = false;
  bool direct_ = false;  // the folder took no temporary file: the target itself is open
  std::string pending_;  // what an in-place write holds until Commit
  size_t written_ = 0;
  long long room_ = -1;  // in place, under the room test hook: what may still be taken
};

// Test hook: the next atomic writes fail after the given number of bytes (-1: off);
// written in place, room for no more than that many bytes can be had: a
// reservation of more fails, and without one, bytes written over a hole or past
// the end take room (over old bytes none).
void SetWriteFailureAfter(long long bytes);
// Test hook: the file system reserves no room ahead (fallocate unsupported, as on
// ext2 and some network file systems).
void SetRoomReservationUnsupported(bool unsupported);
// Test hook: the file system copies on write (as btrfs does), so writing over old
// bytes takes new room.
void SetCopyOnWriteFileSystem(bool copies);
// Test hook: runs when a save's bytes are all written and flushed, just before
// they replace the target (the rename, or in place the first old byte written
// over): a slow save, during which another one may run. Empty: none.
void SetBeforeReplaceHook(std::function<void()> hook);
// Test hook: folder (CP932) takes no new file, as a read-only folder does for a
// user who is not its owner ("": none). Files already there stay writable.
void SetFolderTakesNoNewFile(const std::string& folder);

}  // namespace dov
