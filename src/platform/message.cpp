/*
 * Turns catalogue texts into CP932 on first request, caching the result in the Message, and fills
 * %1 to %9 in CP932 text with arguments, copying each lead byte together with the byte after it.
 */
#include "platform/message.h"

#include "platform/cp932.h"

namespace dov {

const std::string& Message::Text() const {
  if (!ready_) {
    cp932_ = FromUtf8(utf8_);
    ready_ = true;
  }
  return cp932_;
}

std::string FormatMessage(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size() + 32);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      out.push_back(c);
      out.push_back(text[++i]);
      continue;
    }
    if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      size_t n = static_cast<size_t>(text[i + 1] - '1');
      // A placeholder without a matching argument, such as %3 with two arguments, writes nothing.
      if (n < args.size()) out.append(*(args.begin() + n));
      ++i;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

std::string Cp(std::string_view utf8) { return FromUtf8(utf8); }

}  // namespace dov
