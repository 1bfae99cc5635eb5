#include "platform/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <mutex>
#include <vector>

namespace dov {

size_t BoundaryAtOrBefore(std::string_view text, size_t max) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t step = CharLengthAt(text, i);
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
// `skipBad` input bytes (or one character of UTF-8 when skipBad is 0), and clears
// *whole when given.
std::string Convert(Converter& conv, std::string_view in, std::string_view bad, bool fromCp932,
                    bool* whole = nullptr) {
  std::lock_guard<std::mutex> guard(conv.lock);
  std::string out;
  if (conv.cd == reinterpret_cast<iconv_t>(-1)) {
    if (whole) *whole = in.empty();
    return out;
  }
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
    if (whole) *whole = false;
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

Converter& ToUtf8Converter() {
  static Converter conv("UTF-8", "CP932");
  return conv;
}

Converter& FromUtf8Converter() {
  static Converter conv("CP932", "UTF-8");
  return conv;
}

// ---- file names' escapes

constexpr int kUserChars = 1880;  // 0xF040-0xF9FC: lead bytes 0xF0-0xF9, 188 second bytes each
constexpr int kEscapeChar = kUserChars - 1;  // 0xF9FC
constexpr uint32_t kRawByteBase = 0xDC00;    // + a byte that is no UTF-8 (0x80-0xFF)
constexpr uint32_t kUserAreaLast = 0xE757;   // what 0xF9FC reads as

// The index of the user-defined character lead, trail; -1 for any other.
int UserIndex(unsigned char lead, unsigned char trail) {
  if (lead < 0xF0 || lead > 0xF9 || !IsTrailByte(trail)) return -1;
  return (lead - 0xF0) * 188 + (trail < 0x80 ? trail - 0x40 : trail - 0x80 + 63);
}

void AppendUserChar(std::string& out, int index) {
  const int t = index % 188;
  out += static_cast<char>(0xF0 + index / 188);
  out += static_cast<char>(t < 63 ? 0x40 + t : 0x80 + t - 63);
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Converts the whole of in, or nothing: false at the first sequence the target
// cannot hold.
bool ConvertStrict(Converter& conv, std::string_view in, std::string& out) {
  std::lock_guard<std::mutex> guard(conv.lock);
  if (conv.cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  char buf[16];
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char* dst = buf;
  size_t room = sizeof buf;
  if (iconv(conv.cd, &src, &left, &dst, &room) == static_cast<size_t>(-1) || left != 0) return false;
  out.assign(buf, static_cast<size_t>(dst - buf));
  return true;
}

// The CP932 code of a BMP character that comes back from CP932 as itself
// (0x01-0xDF for one byte), else 0. Looked up once per character.
uint16_t RoundTripCode(uint32_t c) {
  constexpr uint16_t kUnknown = 0, kNone = 0xFFFF;
  static std::atomic<uint16_t> known[0x10000];
  uint16_t code = known[c].load(std::memory_order_relaxed);
  if (code == kUnknown) {
    code = kNone;
    std::string utf8, cp932, back;
    AppendUtf8(utf8, c);
    if (ConvertStrict(FromUtf8Converter(), utf8, cp932) && !cp932.empty() && cp932.size() <= 2 &&
        ConvertStrict(ToUtf8Converter(), cp932, back) && back == utf8) {
      code = static_cast<uint8_t>(cp932[0]);
      if (cp932.size() == 2) code = static_cast<uint16_t>(code << 8 | static_cast<uint8_t>(cp932[1]));
    }
    known[c].store(code, std::memory_order_relaxed);
  }
  return code == kNone ? 0 : code;
}

bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// A code an escape may stand for: one that is not written as itself.
bool EscapedCode(uint32_t c) {
  if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) return true;
  if (c < 0x80 || c > 0x10FFFF || IsSurrogate(c)) return false;
  return c == kUserAreaLast || c >= 0x10000 || RoundTripCode(c) == 0;
}

// The code of the escape at text[at], or -1 when none starts there.
long EscapeAt(std::string_view text, size_t at) {
  if (at + 6 > text.size()) return -1;
  const auto b = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  if (UserIndex(b(0), b(1)) != kEscapeChar) return -1;
  const int high = UserIndex(b(2), b(3)), low = UserIndex(b(4), b(5));
  if (high < 0 || low < 0) return -1;
  const uint32_t code = static_cast<uint32_t>(high) * kUserChars + static_cast<uint32_t>(low);
  return EscapedCode(code) ? static_cast<long>(code) : -1;
}

void AppendEscape(std::string& out, uint32_t code) {
  AppendUserChar(out, kEscapeChar);
  AppendUserChar(out, static_cast<int>(code / kUserChars));
  AppendUserChar(out, static_cast<int>(code % kUserChars));
}

// CP932 with escapes -> UTF-8; an escaped byte that is no UTF-8 becomes itself
// (native) or U+FFFD (shown).
std::string Decode(std::string_view cp932, bool native) {
  if (IsAscii(cp932)) return std::string(cp932);
  // Only a text with a 0xF9 byte can hold an escape.
  if (cp932.find('\xF9') == std::string_view::npos) return Convert(ToUtf8Converter(), cp932, " ", true);
  std::string out;
  size_t run = 0, i = 0;
  while (i < cp932.size()) {
    const long code = EscapeAt(cp932, i);
    if (code < 0) {
      i += IsLeadByte(static_cast<unsigned char>(cp932[i])) ? 2 : 1;
      continue;
    }
    out += Convert(ToUtf8Converter(), cp932.substr(run, i - run), " ", true);
    const auto c = static_cast<uint32_t>(code);
    if (c >= kRawByteBase && c <= kRawByteBase + 0xFF)
      native ? void(out += static_cast<char>(c - kRawByteBase)) : AppendUtf8(out, 0xFFFD);
    else
      AppendUtf8(out, c);
    i += 6;
    run = i;
  }
  if (run < cp932.size()) out += Convert(ToUtf8Converter(), cp932.substr(run), " ", true);
  return out;
}

// The length of the UTF-8 character at text[at] and its code; 0 when the bytes
// there are no UTF-8 (stray, cut, overlong, a surrogate, past U+10FFFF).
size_t Utf8At(std::string_view text, size_t at, uint32_t& code) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char c = b(0);
  size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0 || at + n > text.size()) return 0;
  code = n == 1 ? c : c & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (b(i) & 0x3F);
  }
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[n] || code > 0x10FFFF || IsSurrogate(code)) return 0;
  return n;
}

}  // namespace

size_t CharLengthAt(std::string_view text, size_t at) {
  if (!IsLeadByte(static_cast<unsigned char>(text[at]))) return 1;
  return EscapeAt(text, at) >= 0 ? 6 : 2;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (!from.empty() && text.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
      continue;
    }
    const size_t n = std::min(CharLengthAt(text, i), text.size() - i);
    out += text.substr(i, n);
    i += n;
  }
  return out;
}

std::string ToUtf8(std::string_view cp932) { return Decode(cp932, false); }

std::string NativePath(std::string_view path) { return Decode(path, true); }

std::string FromUtf8(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return Convert(FromUtf8Converter(), utf8, "", false);
}

bool FromUtf8Whole(std::string_view utf8, std::string& out) {
  bool whole = true;
  out = IsAscii(utf8) ? std::string(utf8) : Convert(FromUtf8Converter(), utf8, "", false, &whole);
  if (!whole) out.clear();
  return whole;
}

size_t Utf8CharAt(std::string_view bytes, size_t at, uint32_t& code) { return Utf8At(bytes, at, code); }

bool IsUtf8(std::string_view bytes) {
  uint32_t code = 0;
  for (size_t i = 0, n = 0; i < bytes.size(); i += n)
    if ((n = Utf8At(bytes, i, code)) == 0) return false;
  return true;
}

bool IsCp932(std::string_view bytes) {
  if (IsAscii(bytes)) return true;
  bool whole = true;
  Convert(ToUtf8Converter(), bytes, "", true, &whole);
  return whole;
}

std::string PathFromNative(std::string_view native) {
  if (IsAscii(native)) return std::string(native);
  // Each character's CP932 form; a 0xF9FC of the name waits for what follows it.
  std::vector<std::string> forms;
  std::vector<size_t> userAreaLast;
  for (size_t i = 0; i < native.size();) {
    uint32_t code = 0;
    size_t n = Utf8At(native, i, code);
    if (n == 0) code = kRawByteBase + static_cast<unsigned char>(native[i]), n = 1;
    std::string form;
    if (code < 0x80) {
      form = static_cast<char>(code);
    } else if (code == kUserAreaLast) {
      userAreaLast.push_back(forms.size());
    } else if (const uint16_t cp = code < 0x10000 && !IsSurrogate(code) ? RoundTripCode(code) : 0) {
      if (cp > 0xFF) form += static_cast<char>(cp >> 8);
      form += static_cast<char>(cp & 0xFF);
    } else {
      AppendEscape(form, code);
    }
    forms.push_back(std::move(form));
    i += n;
  }
  // From the last: a 0xF9FC stays itself unless it and the two characters written
  // after it would read as an escape.
  for (auto it = userAreaLast.rbegin(); it != userAreaLast.rend(); ++it) {
    std::string after = "\xF9\xFC";
    for (size_t k = *it + 1; k < forms.size() && after.size() < 6; ++k) after += forms[k];
    if (EscapeAt(after, 0) >= 0)
      AppendEscape(forms[*it], kUserAreaLast);
    else
      forms[*it] = "\xF9\xFC";
  }
  std::string out;
  for (const std::string& f : forms) out += f;
  return out;
}

}  // namespace dov
