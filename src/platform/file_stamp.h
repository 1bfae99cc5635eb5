// What a reader took of a file: the very bytes it read (their size and a
// digest), or nothing: no file was there (kAbsent), one was there that it could
// not read (kUnreadable: too large, a folder, damaged), or it never looked
// (kNotRead: a chain of files that stopped before it). An editor keeps the stamp
// of what it read; the settings store writes over a file without asking only
// while the file holds the very bytes stamped.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace dov {

struct FileStamp {
  enum class State { kNotRead, kUnreadable, kAbsent, kRead };
  State state = State::kNotRead;
  uint64_t size = 0;
  size_t digest = 0;

  static FileStamp Absent() { return {State::kAbsent, 0, 0}; }
  static FileStamp Unreadable() { return {State::kUnreadable, 0, 0}; }
  // After a read that failed: a file there that could not be read (refused), or none.
  static FileStamp Failed(bool refused) { return refused ? Unreadable() : Absent(); }
  static FileStamp Of(std::string_view bytes) {
    return {State::kRead, bytes.size(), std::hash<std::string_view>{}(bytes)};
  }
  // Whether the reader took bytes of the file (else it took nothing).
  bool Read() const { return state == State::kRead; }
  // Whether bytes are the very bytes the reader took.
  bool Holds(std::string_view bytes) const { return Read() && *this == Of(bytes); }
  bool operator==(const FileStamp&) const = default;
};

}  // namespace dov
