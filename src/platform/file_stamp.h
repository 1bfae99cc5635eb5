// What a reader took of a file: whether it found one there and, when it read
// it, its size and a digest of its bytes. An editor keeps the stamp of what it
// read and compares it with the file before writing, to tell whether someone
// changed the file since.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace dov {

struct FileStamp {
  enum class State { kUnknown, kAbsent, kRead };
  State state = State::kUnknown;  // kUnknown: nothing read, nothing to compare
  uint64_t size = 0;
  size_t digest = 0;

  static FileStamp Absent() { return {State::kAbsent, 0, 0}; }
  static FileStamp Of(std::string_view bytes) {
    return {State::kRead, bytes.size(), std::hash<std::string_view>{}(bytes)};
  }
  bool Known() const { return state != State::kUnknown; }
  // Whether bytes now in the file (present) are not what the stamp took.
  bool ChangedTo(bool present, std::string_view bytes) const {
    if (state == State::kUnknown) return false;
    if (!present) return false;  // a file gone loses nothing when it is written anew
    return state == State::kAbsent || *this != Of(bytes);
  }
  bool operator==(const FileStamp&) const = default;
};

}  // namespace dov
