/*
 * Test helpers that turn UTF-8 literals into the program's CP932 text and back, and pad or cut
 * text to a byte width.
 */
#include "support/text.h"

#include "platform/cp932.h"

namespace dovtest {

std::string J(std::string_view utf8) { return dov::FromUtf8(utf8); }
std::string U(std::string_view cp932) { return dov::ToUtf8(cp932); }
std::string Padded(std::string_view text, size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

}  // namespace dovtest
