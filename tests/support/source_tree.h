// Files of the source tree the tests read (scripts, kept images and digests).
#pragma once

#include <cstdlib>
#include <string>

namespace dovtest {

// relative (to the tree's top) under the tree ctest names in DOV_SOURCE_DIR, else
// under the tree this header was compiled in. The runner's name comes first: a
// compiler cache shared between checkouts can hand a test another checkout's
// compiled-in path.
inline std::string SourceTreeFile(const std::string& relative) {
  if (const char* dir = std::getenv("DOV_SOURCE_DIR"); dir && *dir) return std::string(dir) + "/" + relative;
  std::string top = __FILE__;  // <tree>/tests/support/source_tree.h
  for (int i = 0; i < 3; ++i) top = top.substr(0, top.find_last_of('/'));
  return top + "/" + relative;
}

}  // namespace dovtest
