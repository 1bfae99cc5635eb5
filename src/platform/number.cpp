/*
 * Reads and writes numbers without the C locale. ReadNumber skips blank padding a word at a time
 * and reads up to fifteen digits with integer work, handing longer or exponent forms to
 * from_chars. Fixed-point text takes one of two routes: ScaledRound's exact integer, written by
 * WriteScaled, for zero to three places and magnitudes below 1e18; otherwise a long to_chars digit
 * string rounded by hand. PaddedFixed, CutFixed, WriteFixed and WriteFitting lay either result
 * into fixed-width fields, and FormatV parses printf specs itself and sends %f through FixedText,
 * so %f rounds exact ties away from zero as the field writers do.
 */
#include "platform/number.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace dov {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

namespace {

// The digits of t[start, end) with an exponent or more than 15 digits, as
// from_chars reads them.
[[gnu::noinline]] double ReadLongNumber(std::string_view t, size_t start, size_t end, bool negative) {
  double value = 0.0;
  auto r = std::from_chars(t.data() + start, t.data() + end, value, std::chars_format::general);
  // Out of range is judged by the exponent's sign: "1e400" reads as DBL_MAX and "1e-400" as 0; the
  // e must lie before end, so an e past the number's end is not taken.
  if (r.ec == std::errc::result_out_of_range) {
    // Too large reads as the largest finite value, too small as zero: never inf.
    size_t e = t.find_first_of("eE", start);
    bool tiny = e != std::string_view::npos && e < end && t.substr(e + 1, 1) == "-";
    value = tiny ? 0.0 : DBL_MAX;
  } else if (r.ec != std::errc()) {
    // Any other failure reads as 0; the caller has already seen at least one digit.
    value = 0.0;
  }
  return negative ? -value : value;
}

}  // namespace

double ReadNumber(std::string_view t) {
  size_t i = 0;
  const size_t size = t.size();
  // Fields are blank-padded: skip blanks eight at a time first, then up to the
  // first byte of the word that is not a blank (the words are little-endian).
  static constexpr uint64_t kBlanks = 0x2020202020202020ULL;
  static_assert(std::endian::native == std::endian::little);
  // XOR with the blank pattern leaves zero bytes for blanks, and the lowest set bit's byte is the
  // first other byte: for "   7...." that bit lies between 24 and 31, so i moves 3. Tabs and other
  // blanks stop this loop and are skipped by the next one.
  while (i + 8 <= size) {
    uint64_t w;
    std::memcpy(&w, t.data() + i, 8);
    if (uint64_t other = w ^ kBlanks; other != 0) {
      i += static_cast<size_t>(std::countr_zero(other)) / 8;
      break;
    }
    i += 8;
  }
  while (i < size && IsBlank(t[i])) ++i;
  // Empty or all-blank text reads as 0.
  if (i == size) return 0.0;
  bool negative = false;
  if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
  const size_t start = i;
  // One scan gathers the digits; up to 15 of them without an exponent give an
  // exact integer, and one correctly rounded division by an exact power of ten
  // then gives what from_chars gives.
  unsigned long long m = 0;
  // m wraps past about 19 digits, but it is used only when there are at most 15, where it is exact
  // (below 2^53).
  size_t digits = 0;
  int fraction = 0;
  while (i < size && IsDigit(t[i])) m = m * 10 + static_cast<unsigned>(t[i++] - '0'), ++digits;
  if (i < size && t[i] == '.') {
    ++i;
    while (i < size && IsDigit(t[i])) m = m * 10 + static_cast<unsigned>(t[i++] - '0'), ++digits, ++fraction;
  }
  // No digit before or after the point ("-", ".", ".e5") reads as 0.
  if (digits == 0) return 0.0;
  size_t end = i;
  // An exponent counts only with at least one digit: "12e" and "12e+" read as 12, with end left
  // before the e.
  if (i < size && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < size && (t[j] == '+' || t[j] == '-')) ++j;
    if (j < size && IsDigit(t[j])) {
      while (j < size && IsDigit(t[j])) ++j;
      end = j;
    }
  }
  // Example: "12.50" gives m 1250 and fraction 2, so 1250 / 100 = 12.5. fraction never exceeds
  // digits, so kPow10 is indexed within 0..15, and every entry is exact.
  if (end == i && digits <= 15) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double v = static_cast<double>(m);
    if (fraction > 0) v /= kPow10[fraction];
    return negative ? -v : v;
  }
  return ReadLongNumber(t, start, end, negative);
}

std::string WithoutThousandsSeparators(std::string_view text) {
  // A leading sign and everything from the point on are set aside; without a point, point is the
  // text's size.
  const size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  const size_t point = std::min(text.find('.'), text.size());
  const std::string_view whole = text.substr(sign, point - sign);
  if (whole.find(',') == std::string_view::npos) return std::string(text);
  std::string digits;
  size_t group = 0;  // digits since the last comma
  for (size_t i = 0; i < whole.size(); ++i) {
    const char c = whole[i];
    if (c == ',') {
      // The first group holds one to three digits, every later one three.
      if (group == 0 || group > 3 || (digits.size() > group && group != 3)) return std::string(text);
      group = 0;
    } else if (c >= '0' && c <= '9') {
      digits += c;
      ++group;
    } else {
      return std::string(text);
    }
  }
  // The last group must also be three: "12,34" stays as it is, and "-1,234.5" becomes "-1234.5".
  if (group != 3) return std::string(text);
  return std::string(text.substr(0, sign)) + digits + std::string(text.substr(point));
}

int ReadInt(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && IsBlank(t[i])) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  long long v = 0;
  while (i < t.size() && IsDigit(t[i])) {
    v = v * 10 + (t[i++] - '0');
    // Holding v at INT_MAX + 1 keeps the long long from overflowing on long digit runs and still
    // lets "-2147483648" read exactly; positive text clamps to INT_MAX below.
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return static_cast<int>(v);
}

namespace {

// Writes "%.Df" of a value whose ScaledRound is n so that it ends at end; returns
// where it starts (at most 24 characters).
char* WriteScaled(char* end, unsigned long long n, int decimals, bool negative) {
  // Digits are written backwards from end: n 12345 with 2 decimals gives 5, 4, the point, then
  // pair 23 and the final 1, "123.45". n 5 gives "0.05", because the last write always adds the
  // units digit, even when it is zero.
  char* p = end;
  for (int k = 0; k < decimals; ++k) {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  if (decimals > 0) *--p = '.';
  // The whole part two digits to a division.
  while (n >= 100) {
    const unsigned pair = static_cast<unsigned>(n % 100);
    n /= 100;
    *--p = static_cast<char>('0' + pair % 10);
    *--p = static_cast<char>('0' + pair / 10);
  }
  if (n >= 10) {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  *--p = static_cast<char>('0' + n);
  if (negative) *--p = '-';
  return p;
}

}  // namespace

std::string FixedText(double value, int decimals) {
  // Non-finite values print as 0, and negative decimals as none.
  if (!std::isfinite(value)) value = 0.0;
  if (decimals < 0) decimals = 0;
  if (unsigned long long n; ScaledRound(value, decimals, n)) {
    char buf[32];
    char* end = buf + sizeof buf;
    // signbit rather than value < 0, so -0.001 at two places keeps its minus sign: "-0.00".
    char* p = WriteScaled(end, n, decimals, std::signbit(value));
    return std::string(p, end);
  }
  bool negative = std::signbit(value);
  double mag = std::fabs(value);
  // Exact enough digits that no tie is misjudged, then round the digit string.
  int extra = 30;
  // The buffer covers the up to 309 whole digits of a finite double plus the requested places.
  std::string buf(400 + decimals + extra, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), mag, std::chars_format::fixed,
                         decimals + extra);
  std::string digits(buf.data(), r.ptr);
  size_t point = digits.find('.');
  std::string intPart = digits.substr(0, point);
  std::string frac = point == std::string::npos ? std::string() : digits.substr(point + 1);
  // Any digit of 5 or more just past the kept places rounds up; since the magnitude is rounded and
  // the sign added afterwards, ties go away from zero.
  bool up = frac.size() > static_cast<size_t>(decimals) && frac[decimals] >= '5';
  frac.resize(decimals);
  std::string all = intPart + frac;
  // The carry runs through trailing nines: "1299" becomes "1300", and "999" becomes "1000" with
  // the inserted 1 lengthening the whole part, so 9.99996 at four places gives "10.0000".
  if (up) {
    int k = static_cast<int>(all.size()) - 1;
    while (k >= 0 && all[k] == '9') all[k--] = '0';
    if (k >= 0) {
      ++all[k];
    } else {
      all.insert(all.begin(), '1');
    }
  }
  std::string out;
  if (negative) out.push_back('-');
  size_t intLen = all.size() - decimals;
  out.append(all, 0, intLen);
  if (decimals > 0) {
    out.push_back('.');
    out.append(all, intLen, decimals);
  }
  return out;
}

double RoundHalfAway(double value, int decimals) {
  // Goes through the decimal text, so only exact ties go away from zero: 0.125 at two places gives
  // 0.13, while 2.675, stored just below, gives 2.67.
  std::string text = FixedText(value, decimals);
  double out = 0;
  std::string_view t = text;
  bool neg = !t.empty() && t[0] == '-';
  if (neg) t.remove_prefix(1);
  std::from_chars(t.data(), t.data() + t.size(), out);
  return neg ? -out : out;
}

namespace {

// One conversion's flags; precision -1 means none was written.
struct Spec {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  int width = 0;
  int precision = -1;
};

void Pad(std::string& out, const Spec& s, std::string_view sign, std::string_view body, bool numeric) {
  size_t len = sign.size() + body.size();
  size_t fill = s.width > 0 && static_cast<size_t>(s.width) > len ? s.width - len : 0;
  // '-' wins over '0', and zeros go between the sign and the digits only for numbers: "%05d" of
  // -42 gives "-0042".
  if (s.left) {
    out.append(sign).append(body).append(fill, ' ');
  } else if (s.zero && numeric) {
    out.append(sign).append(fill, '0').append(body);
  } else {
    out.append(fill, ' ').append(sign).append(body);
  }
}

std::string_view SignOf(bool negative, const Spec& s) {
  if (negative) return "-";
  if (s.plus) return "+";
  if (s.space) return " ";
  return "";
}

// A text argument reads as 0 in numeric conversions.
double ArgDouble(const FormatArg& a) {
  if (a.kind == FormatArg::kDouble) return a.d;
  if (a.kind == FormatArg::kInt) return static_cast<double>(a.i);
  return 0.0;
}

long long ArgInt(const FormatArg& a) {
  if (a.kind == FormatArg::kInt) return a.i;
  // Doubles truncate toward zero; NaN and infinity give 0.
  if (a.kind == FormatArg::kDouble && std::isfinite(a.d)) return static_cast<long long>(a.d);
  return 0;
}

}  // namespace

std::string FormatV(std::string_view f, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(f.size() + 16);
  size_t next = 0;
  // Arguments are taken in order, one per * and one per conversion; past the end, take gives null
  // and the conversion uses kNone, an int 0.
  auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };
  static const FormatArg kNone{0};
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') {
      out.push_back(f[i]);
      continue;
    }
    // A lone '%' ending the format writes nothing.
    if (++i >= f.size()) break;
    if (f[i] == '%') {
      out.push_back('%');
      continue;
    }
    Spec s;
    for (; i < f.size(); ++i) {
      char c = f[i];
      if (c == '-') s.left = true;
      else if (c == '+') s.plus = true;
      else if (c == ' ') s.space = true;
      else if (c == '0') s.zero = true;
      else if (c == '#') s.alt = true;
      else break;
    }
    if (i < f.size() && f[i] == '*') {
      const FormatArg* a = take();
      long long w = a ? ArgInt(*a) : 0;
      // A negative * width left-justifies with its magnitude.
      if (w < 0) s.left = true, w = -w;
      s.width = static_cast<int>(w);
      ++i;
    } else {
      while (i < f.size() && IsDigit(f[i])) s.width = s.width * 10 + (f[i++] - '0');
    }
    if (i < f.size() && f[i] == '.') {
      ++i;
      s.precision = 0;
      if (i < f.size() && f[i] == '*') {
        const FormatArg* a = take();
        long long p = a ? ArgInt(*a) : 0;
        // A negative * precision counts as none given.
        s.precision = p < 0 ? -1 : static_cast<int>(p);
        ++i;
      } else {
        while (i < f.size() && IsDigit(f[i])) s.precision = s.precision * 10 + (f[i++] - '0');
      }
    }
    // Length modifiers (l, h, z, I64) are skipped: each FormatArg carries its own kind.
    while (i < f.size() && (f[i] == 'l' || f[i] == 'h' || f[i] == 'z' || f[i] == 'I' || f[i] == '6' ||
                            f[i] == '4'))
      ++i;
    // A spec cut off by the end of the format writes nothing and takes no argument.
    if (i >= f.size()) break;
    char conv = f[i];
    const FormatArg* ap = take();
    const FormatArg& a = ap ? *ap : kNone;
    switch (conv) {
      case 'd':
      case 'i':
      case 'u': {
        long long v = ArgInt(a);
        bool neg = v < 0;
        // The magnitude is negated in unsigned arithmetic, so LLONG_MIN needs no overflowing
        // negation.
        unsigned long long m = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        std::string body = std::to_string(m);
        // A precision is the minimum digit count and turns off zero padding; "%.0d" of 0 prints
        // only its padding.
        if (s.precision >= 0) {
          if (static_cast<int>(body.size()) < s.precision) body.insert(0, s.precision - body.size(), '0');
          if (s.precision == 0 && m == 0) body.clear();
          s.zero = false;
        }
        Pad(out, s, SignOf(neg, s), body, true);
        break;
      }
      case 'x':
      case 'X': {
        // Negative values print their 64-bit two's-complement pattern, with no sign and no '#'
        // prefix.
        unsigned long long m = static_cast<unsigned long long>(ArgInt(a));
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, m, 16);
        std::string body(buf, r.ptr);
        if (conv == 'X')
          for (char& c : body) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Pad(out, s, "", body, true);
        break;
      }
      case 'f':
      case 'F': {
        double v = ArgDouble(a);
        if (!std::isfinite(v)) v = 0.0;
        // %f goes through FixedText, six places by default; the sign is taken off the text so Pad
        // can place it with the + and space flags.
        std::string text = FixedText(v, s.precision < 0 ? 6 : s.precision);
        bool neg = !text.empty() && text[0] == '-';
        std::string_view body = text;
        if (neg) body.remove_prefix(1);
        std::string b(body);
        // '#' keeps the point when there are no places: "%#.0f" of 3 gives "3.".
        if (s.alt && s.precision == 0) b.push_back('.');
        Pad(out, s, SignOf(neg, s), b, true);
        break;
      }
      case 'e':
      case 'E':
      case 'g':
      case 'G': {
        double v = ArgDouble(a);
        if (!std::isfinite(v)) v = 0.0;
        bool neg = std::signbit(v);
        char buf[512];
        int prec = s.precision < 0 ? 6 : s.precision;
        std::to_chars_result r;
        if (conv == 'e' || conv == 'E') {
          r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, prec);
        } else {
          // Precision 0 means 1 for %g; '#' is not applied to %e or %g.
          r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::general, prec == 0 ? 1 : prec);
        }
        std::string body(buf, r.ptr);
        // printf writes at least two exponent digits.
        size_t e = body.find('e');
        // A one-digit exponent such as "e+5" becomes "e+05".
        if (e != std::string::npos && body.size() - e == 3) body.insert(e + 2, "0");
        if (conv == 'E' || conv == 'G')
          for (char& c : body) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Pad(out, s, SignOf(neg, s), body, true);
        break;
      }
      case 's': {
        // A non-text argument prints as empty; the precision cuts by bytes.
        std::string_view t = a.kind == FormatArg::kText ? a.s : std::string_view();
        if (s.precision >= 0 && t.size() > static_cast<size_t>(s.precision)) t = t.substr(0, s.precision);
        Pad(out, s, "", t, false);
        break;
      }
      case 'c': {
        char c = static_cast<char>(ArgInt(a));
        Pad(out, s, "", std::string_view(&c, 1), false);
        break;
      }
      // An unknown conversion is copied out with its '%', and the argument it took stays used.
      default:
        out.push_back('%');
        out.push_back(conv);
        break;
    }
  }
  return out;
}

namespace {

// "%.Df" of value written to end at the common case (ScaledRound takes it): where
// it starts; null otherwise.
const char* ScaledText(char* end, double value, int decimals) {
  unsigned long long n;
  if (!std::isfinite(value) || decimals < 0 || !ScaledRound(value, decimals, n)) return nullptr;
  return WriteScaled(end, n, decimals, std::signbit(value));
}

}  // namespace

std::string PaddedFixed(double value, int width, int decimals) {
  // The common case built in one piece: the blanks and the digits together.
  char buf[32];
  char* end = buf + sizeof buf;
  // Example: 3.14159 with width 8 and 2 decimals: ScaledText gives "3.14", copied to the end of
  // eight blanks, "    3.14".
  if (const char* p = ScaledText(end, value, decimals)) {
    const size_t length = static_cast<size_t>(end - p);
    const size_t size = width > 0 && static_cast<size_t>(width) > length ? static_cast<size_t>(width) : length;
    std::string text(size, ' ');
    std::memcpy(text.data() + (size - length), p, length);
    return text;
  }
  // Values out of ScaledRound's range, more than three places, and non-finite values (printed as
  // 0) go through FixedText.
  std::string text = FixedText(value, decimals);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

namespace {

// The first `size` characters of text right-aligned in width (never cut), blanks
// after a shorter result, over out[0, size).
void LayOut(char* out, size_t size, std::string_view text, int width) {
  // Example: "12.5" in width 6 over size 4 gives two blanks, then "12"; a text wider than width
  // gets no blanks and is cut at size.
  const size_t fill = width > 0 && static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
  const size_t lead = std::min(fill, size), kept = std::min(text.size(), size - lead);
  std::memset(out, ' ', lead);
  std::memcpy(out + lead, text.data(), kept);
  std::memset(out + lead + kept, ' ', size - lead - kept);
}

}  // namespace

void WriteFixed(char* out, size_t size, double value, int width, int decimals) {
  char buf[32];
  char* end = buf + sizeof buf;
  if (const char* p = ScaledText(end, value, decimals)) {
    LayOut(out, size, std::string_view(p, static_cast<size_t>(end - p)), width);
  } else {
    // PaddedFixed has already padded, so width 0 here.
    LayOut(out, size, PaddedFixed(value, width, decimals), 0);
  }
}

bool WriteFitting(char* out, size_t size, double value, int width, int decimals) {
  char buf[32];
  char* end = buf + sizeof buf;
  const char* p = ScaledText(end, value, decimals);
  if (!p) {
    if (!FitsWidth(value, width, decimals)) return false;
    WriteFixed(out, size, value, width, decimals);
    return true;
  }
  // Its length is the one FitsWidth compares.
  if (end - p > width) return false;
  LayOut(out, size, std::string_view(p, static_cast<size_t>(end - p)), width);
  return true;
}

std::string CutFixed(double value, int width, int decimals, size_t keep) {
  std::string text = PaddedFixed(value, width, decimals);
  if (text.size() > keep) text.resize(keep);
  return text;
}

std::string TypedFigure(double value, int width) {
  // Non-finite values or a width below 1 give empty; zero gives "0" whatever the width.
  if (!std::isfinite(value) || width < 1) return {};
  if (value == 0) return "0";
  // The 15 significant digits d.dddddddddddddde±x: value = 0.d... x 10^whole.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = sci.find('e');
  std::string digits(1, sci[0]);
  digits.append(sci.substr(2, e - 2));
  // The exponent plus one: "e+01" makes whole 2, and "e-03" makes whole -2.
  const int whole = ReadInt(sci.substr(e + 1)) + 1;
  // Positions before the digits (values below 0.1) and after the fifteenth read as '0'.
  auto digitAt = [&](int p) { return p >= 0 && p < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(p)] : '0'; };
  const int sign = std::signbit(value) ? 1 : 0;
  // The most decimals the field leaves room for; one fewer when rounding carries
  // into a new whole digit.
  for (int decimals = std::max(width - sign - std::max(whole, 1) - 1, 0);; --decimals) {
    // Example: 18.75 in width 6: the digits are "187500000000000" and whole is 2, so decimals
    // start at 3; "18750" fits in six characters and prints as "18.75".
    std::string all;  // the whole part's digits, then the decimals
    for (int p = 0; p < whole; ++p) all.push_back(digitAt(p));
    if (all.empty()) all.push_back('0');
    for (int k = 0; k < decimals; ++k) all.push_back(digitAt(whole + k));
    if (digitAt(whole + decimals) >= '5') {
      size_t k = all.size();
      while (k > 0 && all[k - 1] == '9') all[--k] = '0';
      if (k > 0) {
        ++all[k - 1];
      } else {
        all.insert(all.begin(), '1');
      }
    }
    // A carry can push the text past width: 9.96 in width 3 first gives "100" with one decimal,
    // four characters, so the loop retries with none and returns "10".
    if (sign + static_cast<int>(all.size()) + (decimals > 0 ? 1 : 0) > width) {
      if (decimals == 0) return {};
      continue;
    }
    // A nonzero value that rounds to all zeros is refused: 0.004 in width 4 would read "0.00".
    if (all.find_first_not_of('0') == std::string::npos) return {};
    std::string text = sign ? "-" : "";
    const size_t wholeDigits = all.size() - static_cast<size_t>(decimals);
    text.append(all, 0, wholeDigits);
    const size_t last = all.find_last_not_of('0');
    // Trailing zeros and a bare point are dropped: "1357.40" prints as "1357.4".
    if (decimals > 0 && last >= wholeDigits) {
      text.push_back('.');
      text.append(all, wholeDigits, last + 1 - wholeDigits);
    }
    return text;
  }
}

// Example: 1234.56 as "%14.1f" is "        1234.6"; its first 12 characters, "        1234", drop
// the point and the fraction.
std::string AmountText12(double value) { return CutFixed(value, 14, 1, 12); }

std::string Whole12(double value) { return PaddedFixed(value, 12, 0); }

std::string UnitPriceText10(double value) { return CutFixed(value, 12, 1, 10); }

std::string Whole10(double value) { return PaddedFixed(value, 10, 0); }

std::string Cents13(double value) { return PaddedFixed(value, 13, 2); }

std::string Hundredths8(double value) { return PaddedFixed(value, 8, 2); }

std::string Thousandths8(double value) { return CutFixed(value, 9, 3, 8); }

bool FitsWidth(double value, int width, int decimals) {
  unsigned long long n = 0;
  // Out of ScaledRound's range, the length comes from FixedText; otherwise it comes from n alone:
  // 123.456 at two places is n 12346, "123.46", six characters, so it fits width 6 but not 5.
  if (!ScaledRound(value, decimals, n)) return static_cast<int>(FixedText(value, decimals).size()) <= width;
  return ScaledLength(n, decimals, std::signbit(value)) <= width;
}

}  // namespace dov
