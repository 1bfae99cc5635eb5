#include "platform/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace dov {

size_t BoundaryAtOrBefore(std::string_view text, size_t max) {
  size_t i = 0;
  while (i < text.size()) {
    size_t step = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + step > max) break;
    i += step;
  }
  return i < text.size() ? i : std::min(text.size(), max);
}

std::string_view CutAtBoundary(std::string_view text, size_t max) {
  if (text.size() <= max) {
    // A lone lead byte at the very end still counts as a cut character.
    size_t b = BoundaryAtOrBefore(text, text.size());
    return text.substr(0, b);
  }
  return text.substr(0, BoundaryAtOrBefore(text, max));
}

std::string RecordText(std::string_view text, size_t max) {
  std::string out;
  out.reserve(std::min(text.size(), max));
  for (size_t i = 0; i < text.size() && out.size() < max;) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!IsLeadByte(c)) {
      out += text[i++];
    } else if (i + 1 < text.size() && IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
      if (out.size() + 2 > max) break;
      out.append(text.substr(i, 2));
      i += 2;
    } else {
      out += ' ';
      ++i;
    }
  }
  return out;
}

std::string RecordField(std::string_view text, size_t width, FieldAlign align) {
  std::string t = RecordText(text, width);
  // White space beside the padding reads as padding: it is written as blanks.
  auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  if (align == FieldAlign::kLeft) {
    size_t n = t.size();
    while (n > 0 && white(t[n - 1])) --n;
    t.resize(n);
    return t + std::string(width - t.size(), ' ');
  }
  size_t n = 0;
  while (n < t.size() && white(t[n])) ++n;
  return std::string(width - (t.size() - n), ' ') + t.substr(n);
}

bool IsTrailByteAt(std::string_view text, size_t pos) {
  size_t i = 0;
  while (i < text.size() && i < pos) {
    i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  return i > pos;
}

namespace {

// One converter per direction; iconv descriptors are not thread-safe, so guard them.
struct Converter {
  iconv_t cd;
  std::mutex lock;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

// Converts text; on a sequence the source cannot hold, emits `bad` and skips
// `skipBad` input bytes (or one character of UTF-8 when skipBad is 0).
std::string Convert(Converter& conv, std::string_view in, std::string_view bad, bool fromCp932) {
  std::lock_guard<std::mutex> guard(conv.lock);
  std::string out;
  if (conv.cd == reinterpret_cast<iconv_t>(-1)) return out;
  iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  out.reserve(in.size() * 2 + 8);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buf[256];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(conv.cd, &src, &left, &dst, &room);
    out.append(buf, dst - buf);
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: an undecodable or cut sequence.
    out.append(bad);
    size_t skip = 1;
    if (fromCp932) {
      skip = (IsLeadByte(static_cast<unsigned char>(*src)) && left >= 2 && errno == EILSEQ) ? 2 : 1;
    } else {
      unsigned char c = static_cast<unsigned char>(*src);
      skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    }
    if (skip > left) skip = left;
    src += skip;
    left -= skip;
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buf;
  size_t room = sizeof buf;
  iconv(conv.cd, nullptr, nullptr, &dst, &room);
  out.append(buf, dst - buf);
  return out;
}

// ASCII reads the same in CP932 and UTF-8: such text needs no conversion.
bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string ToUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  static Converter conv("UTF-8", "CP932");
  return Convert(conv, cp932, " ", true);
}

std::string FromUtf8(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  static Converter conv("CP932", "UTF-8");
  return Convert(conv, utf8, "", false);
}

}  // namespace dov
