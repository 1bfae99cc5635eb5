// Test sources are UTF-8; the program's text is CP932.
#pragma once

#include <string>
#include <string_view>

namespace dovtest {

// CP932 bytes of a UTF-8 literal.
std::string J(std::string_view utf8);
// UTF-8 of CP932 bytes (for readable failure messages).
std::string U(std::string_view cp932);
// text padded with blanks (or cut) to width bytes.
std::string Padded(std::string_view text, size_t width);

}  // namespace dovtest
