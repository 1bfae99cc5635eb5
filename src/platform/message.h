// Message catalogue entries: texts written in UTF-8 in the source and converted to
// CP932 once, on first use. Each subsystem keeps its texts in one catalogue of these.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace dov {

class Message {
 public:
  constexpr explicit Message(const char* utf8) : utf8_(utf8) {}
  // The CP932 text, converted once.
  const std::string& Text() const;
  operator const std::string&() const { return Text(); }
  const char* Utf8() const { return utf8_; }

 private:
  const char* utf8_;
  mutable std::string cp932_;
  mutable bool ready_ = false;
};

// Replaces %1, %2, ... in a CP932 text by the given CP932 arguments.
std::string FormatMessage(std::string_view text, std::initializer_list<std::string_view> args);
inline std::string FormatMessage(const Message& m, std::initializer_list<std::string_view> args) {
  return FormatMessage(std::string_view(m.Text()), args);
}

// A CP932 string from a UTF-8 literal (for tables of captions and labels).
std::string Cp(std::string_view utf8);

}  // namespace dov
