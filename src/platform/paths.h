// Paths as the file system knows them: the one spelling the program keeps for a
// document, whether two spellings name one file, and the file a write reaches.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dov {

// The longest name after the last folder a Linux file system stores: 255 bytes,
// counted as stored (UTF-8). Every box that takes a file's path takes exactly the
// names up to it, and no name the program makes up is longer.
inline constexpr size_t kFileNameMax = 255;

// An absolute, normalised path (CP932): "." and ".." taken out, links kept as
// the user spelled them.
std::string FullPath(const std::string& path);

// The name of a CP932 path after its last folder separator ("\\" or "/"), scanned
// from the start: a second byte of a double-byte character can be "\\".
std::string_view FileNameOf(std::string_view path);

// The bytes the file system stores for the name of a CP932 path after its last
// folder (a character outside CP932 is six bytes inside the program, its own
// length on the disk).
size_t StoredNameLength(std::string_view path);

// Two paths name the same file: the same device and inode where both exist (a
// link and its target, "./" and "../" spellings), else the same place once the
// links on the way are followed. Empty paths name no file.
bool SamePath(const std::string& a, const std::string& b);

// The file a write to nativePath reaches: symbolic links of the last component
// followed, also one that points at no file yet (native in, native out). False
// for a loop of links (errno ELOOP) or an unreadable link.
bool LinkTarget(const std::string& nativePath, std::string& target);

// A short mark of a name ("~" and eight hex digits of its hash), which tells apart
// two long names cut to the same start.
std::string NameMark(std::string_view name);

// start + end (CP932) as a path whose last name the file system takes: as it is
// when that name fits its folder's limit (never more than kFileNameMax), else
// with the name's part in start cut at a character boundary and marked with
// NameMark of the whole name, so that two long names keep two names. end (the
// name's last part) is kept whole.
std::string PathWithinNameLimit(const std::string& start, const std::string& end);

}  // namespace dov
