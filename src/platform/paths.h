// Paths as the file system knows them: the one spelling the program keeps for a
// document, whether two spellings name one file, and the file a write reaches.
#pragma once

#include <string>
#include <string_view>

namespace dov {

// An absolute, normalised path (CP932): "." and ".." taken out, links kept as
// the user spelled them.
std::string FullPath(const std::string& path);

// The name of a CP932 path after its last folder separator ("\\" or "/"), scanned
// from the start: a second byte of a double-byte character can be "\\".
std::string_view FileNameOf(std::string_view path);

// Two paths name the same file: the same device and inode where both exist (a
// link and its target, "./" and "../" spellings), else the same place once the
// links on the way are followed. Empty paths name no file.
bool SamePath(const std::string& a, const std::string& b);

// The file a write to nativePath reaches: symbolic links of the last component
// followed, also one that points at no file yet (native in, native out). False
// for a loop of links (errno ELOOP) or an unreadable link.
bool LinkTarget(const std::string& nativePath, std::string& target);

}  // namespace dov
