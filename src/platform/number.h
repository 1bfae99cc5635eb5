// Locale-independent numbers: the atof-like reader every field goes through and
// printf-style formatting that rounds exact ties away from zero (四捨五入).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dov {

// Like atof: leading blanks, sign, digits, point, exponent; the longest valid
// prefix; 0 when there is none. No "inf", "nan" or hex.
double ReadNumber(std::string_view text);
// Like atoi: leading blanks, sign, digits; 0 when none; clamps to the int range.
int ReadInt(std::string_view text);

// A number written with thousands separators ("2,450", "-1,234.5") without
// them; a text whose commas are not thousands separators (each after one to
// three digits, then after three more, before any point) comes back as it is.
std::string WithoutThousandsSeparators(std::string_view text);

// Rounds to `decimals` places, exact ties away from zero.
double RoundHalfAway(double value, int decimals);

// One argument of Format.
struct FormatArg {
  enum Kind { kInt, kDouble, kText } kind;
  long long i = 0;
  double d = 0;
  std::string_view s;
  FormatArg(int v) : kind(kInt), i(v) {}
  FormatArg(long v) : kind(kInt), i(v) {}
  FormatArg(long long v) : kind(kInt), i(v) {}
  FormatArg(unsigned v) : kind(kInt), i(v) {}
  FormatArg(double v) : kind(kDouble), d(v) {}
  FormatArg(const char* v) : kind(kText), s(v) {}
  FormatArg(std::string_view v) : kind(kText), s(v) {}
  FormatArg(const std::string& v) : kind(kText), s(v) {}
};

// printf-style formatting of %d %i %u %ld %s %c %f %e %g %x %% with flags - + space 0 #,
// width and precision (numbers or *). %f rounds exact ties away from zero and
// never depends on the locale. Infinite or NaN values print as 0.
std::string FormatV(std::string_view format, const std::vector<FormatArg>& args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
  return FormatV(format, std::vector<FormatArg>{FormatArg(args)...});
}

// Fixed-point text of value with `decimals` places, no padding ("%.Nf").
std::string FixedText(double value, int decimals);

// |value| * 10^decimals rounded to a whole number, exact ties away from zero, for
// 0 <= decimals <= 3 and magnitudes below 10^18; false when out of that range.
inline bool ScaledRound(double value, int decimals, unsigned long long& out) {
  // |value| = m x 2^e exactly, and m x 10^d (53 bits times at most 10) fits 64
  // bits: the scaled value, its whole part and the tie test are exact integer
  // work (a long double product would be as exact, but its conversion to an
  // integer stalls on the x87 control word, in every figure written).
  static constexpr unsigned long long kScale[] = {1, 10, 100, 1000};
  if (decimals < 0 || decimals > 3 || !std::isfinite(value)) return false;
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  if (biased != 0) m |= uint64_t{1} << 52;
  const int e = (biased == 0 ? 1 : biased) - 1075;
  const uint64_t p = m * kScale[decimals];
  constexpr uint64_t kLimit = 1000000000000000000ULL;  // 1e18
  unsigned long long n;
  bool up;
  if (e >= 0) {
    if (p != 0 && (e >= 64 || p > (kLimit >> e))) return false;  // at least 1e18 (or near it)
    n = p << e;
    up = false;
  } else if (-e >= 64) {
    n = 0;
    up = -e == 64 && (p >> 63) != 0;
  } else {
    const int shift = -e;
    n = p >> shift;
    up = ((p >> (shift - 1)) & 1) != 0;
  }
  if (n >= kLimit) return false;
  out = n + (up ? 1 : 0);
  return true;
}


// The length of "%.Df" of a value whose ScaledRound is n (sign included).
inline int ScaledLength(unsigned long long n, int decimals, bool negative) {
  static constexpr unsigned long long kPow10[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL,
                                                  1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL,
                                                  10000000000ULL, 100000000000ULL, 1000000000000ULL,
                                                  10000000000000ULL, 100000000000000ULL,
                                                  1000000000000000ULL, 10000000000000000ULL,
                                                  100000000000000000ULL, 1000000000000000000ULL};
  int digits = 1;
  unsigned long long whole = n / kPow10[decimals];
  while (digits < 19 && whole >= kPow10[digits]) ++digits;
  return digits + (negative ? 1 : 0) + (decimals > 0 ? decimals + 1 : 0);
}

// "%W.Df" of value (blanks on the left up to width; never cut).
std::string PaddedFixed(double value, int width, int decimals);
// The first `keep` characters of "%W.Df" of value.
std::string CutFixed(double value, int width, int decimals, size_t keep);
// The first `size` characters of "%W.Df" of value, blanks after a shorter text,
// over out[0, size): CutFixed written into a field of that size, without a string.
void WriteFixed(char* out, size_t size, double value, int width, int decimals);
// WriteFixed when "%.Df" of value fits in width (FitsWidth); false, writing
// nothing, when it does not.
bool WriteFitting(char* out, size_t size, double value, int width, int decimals);
// Whether "%.Df" of value (sign included) needs at most width characters, so that
// "%W.Df" is exactly W characters and a cut of it loses no integer digit.
bool FitsWidth(double value, int width, int decimals);

// value as typing it into a number field `width` characters wide would leave it,
// without the blanks before it: as many decimals as the field holds after the
// sign and the whole part, 四捨五入 at the last one kept, trailing zeros and a
// bare point dropped ("18.75", "0.88", "1357.4"). The value is taken at the 15
// significant digits a double holds, so a product of decimal figures rounds as
// their own product does (12345.5 x 1.15 = 14197.325 gives "14197.33" in eight
// characters). Empty when the whole part does not fit, or a value other than 0
// would read 0.
std::string TypedFigure(double value, int width);

// The cuts the fixed-width fields use, written once.
// Amounts: the first 12 characters of "%14.1f" (the fraction is dropped).
std::string AmountText12(double value);
// Quantities and whole values: "%12.0f".
std::string Whole12(double value);
// Unit prices and calculation terms: the first 10 characters of "%12.1f".
std::string UnitPriceText10(double value);
// Whole values ten wide: "%10.f".
std::string Whole10(double value);
// Two decimals, thirteen wide: "%13.2f".
std::string Cents13(double value);
// Labour-factor totals: "%8.2f", and the first 8 characters of "%9.3f".
std::string Hundredths8(double value);
std::string Thousandths8(double value);

}  // namespace dov
