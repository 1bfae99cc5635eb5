#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/archive.h"
#include "platform/cp932.h"

namespace dov {

std::string_view FileNameOf(std::string_view path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/') start = i + 1;
  }
  return path.substr(start);
}

size_t StoredNameLength(std::string_view path) { return NativePath(FileNameOf(path)).size(); }

namespace fs = std::filesystem;

std::string FullPath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(NativePath(path)), ec);
  if (ec) return path;
  return PathFromNative(p.lexically_normal().string());
}

bool LinkTarget(const std::string& nativePath, std::string& target) {
  // As many links as the system follows in one path before it gives up.
  constexpr int kMaxLinks = 40;
  target = nativePath;
  for (int i = 0; i <= kMaxLinks; ++i) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string to(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), to.data(), to.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) == to.size()) {  // grown meanwhile: taken as unreadable
      errno = ENAMETOOLONG;
      return false;
    }
    to.resize(static_cast<size_t>(n));
    // A relative link is read from the link's own folder.
    target = fs::path(to).is_absolute() ? to : (fs::path(target).parent_path() / to).lexically_normal().string();
  }
  errno = ELOOP;
  return false;
}

std::string NameMark(std::string_view name) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const unsigned char c : name) hash = (hash ^ c) * 16777619u;
  char mark[16];
  std::snprintf(mark, sizeof mark, "~%08x", static_cast<unsigned>(hash));
  return mark;
}

namespace {
// The longest name the file system takes in the folder of a native path; a name
// the program makes up is never longer than the path boxes take.
size_t NameLimit(const std::string& nativePath) {
  const size_t slash = nativePath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : nativePath.substr(0, slash);
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? std::min(static_cast<size_t>(limit), kFileNameMax) : kFileNameMax;
}
}  // namespace

std::string PathWithinNameLimit(const std::string& start, const std::string& end) {
  const std::string whole = start + end;
  // "/" is never the second byte of a character.
  const size_t slash = whole.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string name = whole.substr(nameStart);
  const size_t limit = NameLimit(NativePath(whole));
  if (NativePath(name).size() <= limit || nameStart > start.size()) return whole;
  const std::string mark = NameMark(name);
  const size_t fixed = NativePath(mark + end).size();
  if (fixed >= limit) return whole;
  // The whole characters of the name's start whose system spelling fits.
  const std::string_view cut = std::string_view(start).substr(nameStart);
  size_t taken = 0, bytes = 0;
  while (taken < cut.size()) {
    const size_t length = std::min(CharLengthAt(cut, taken), cut.size() - taken);  // an escape whole
    const size_t native = NativePath(std::string(cut.substr(taken, length))).size();
    if (fixed + bytes + native > limit) break;
    bytes += native;
    taken += length;
  }
  return start.substr(0, nameStart + taken) + mark + end;
}

namespace {
// Where a path leads once every link on the way is followed ("" when unknown).
fs::path Resolved(const std::string& cp932) {
  std::string target;
  if (!LinkTarget(NativePath(FullPath(cp932)), target)) return {};
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(target), ec);
  return ec ? fs::path() : p;
}
}  // namespace

bool SamePath(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (FullPath(a) == FullPath(b)) return true;
  struct stat sa {}, sb {};
  const bool hasA = ::stat(NativePath(a).c_str(), &sa) == 0, hasB = ::stat(NativePath(b).c_str(), &sb) == 0;
  if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (hasA != hasB) return false;
  const fs::path ra = Resolved(a);
  return !ra.empty() && ra == Resolved(b);
}

}  // namespace dov
