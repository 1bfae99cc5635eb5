#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "platform/number.h"

using namespace dov;

namespace {

// Fixed text by exact decimal expansion and digit-string rounding (slow, obvious).
std::string Reference(double v, int decimals) {
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, decimals + 40);
  std::string digits(buf, r.ptr);
  size_t point = digits.find('.');
  std::string all = digits.substr(0, point) + digits.substr(point + 1, decimals);
  if (digits[point + 1 + decimals] >= '5') {
    int k = static_cast<int>(all.size()) - 1;
    while (k >= 0 && all[k] == '9') all[k--] = '0';
    if (k < 0) all.insert(all.begin(), '1'); else ++all[k];
  }
  std::string out = std::signbit(v) ? "-" : "";
  out += all.substr(0, all.size() - decimals);
  if (decimals) out += "." + all.substr(all.size() - decimals);
  return out;
}

TEST(FixedText, FastPathMatchesExactRounding) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mag(-15, 15);
  for (int i = 0; i < 200000; ++i) {
    double v = std::pow(10.0, mag(rng)) * (rng() & 1 ? -1 : 1);
    if (i % 3 == 0) v = std::round(v * 1000) / 1000 + (i % 2 ? 0.0005 : 0.05);  // near ties
    int d = static_cast<int>(rng() % 4);
    ASSERT_EQ(FixedText(v, d), Reference(v, d)) << v << " " << d;
  }
  for (double tie : {0.5, 1.5, 2.5, -2.5, 0.25, 0.125, 1e17 + 0.0, 123456789012.25})
    for (int d = 0; d < 4; ++d) EXPECT_EQ(FixedText(tie, d), Reference(tie, d)) << tie << " " << d;
}

TEST(NamedCuts, WidthsAndCuts) {
  EXPECT_EQ(UnitPriceText10(12.96), "        13");
  EXPECT_EQ(UnitPriceText10(-3.5), "        -3");
  EXPECT_EQ(UnitPriceText10(9999999999.9), "9999999999");
  EXPECT_EQ(Whole10(99.5), "       100");
  EXPECT_EQ(Cents13(1234.565), "      1234.57");  // 1234.565 lies above the tie in binary
  EXPECT_EQ(Hundredths8(1.105), "    1.10");      // below the tie in binary
  EXPECT_EQ(Thousandths8(1.1), "    1.10");
  EXPECT_EQ(AmountText12(-99999999999.0), "-99999999999");
  EXPECT_TRUE(FitsWidth(-99999999999.0, 14, 1));
  EXPECT_FALSE(FitsWidth(-100000000000.0, 14, 1));
  EXPECT_FALSE(FitsWidth(1e10, 12, 1));
  EXPECT_TRUE(FitsWidth(9999999999.94, 12, 1));
}

// A figure as typing it into a field of the width leaves it: every decimal the
// width leaves room for, 四捨五入 at the last one kept on the figure's decimal
// digits, no trailing zeros; nothing when the whole part does not fit or a figure
// other than 0 would read 0.
TEST(TypedFigure, KeepsTheDecimalsTheFieldHolds) {
  const struct {
    double value;
    int width;
    const char* text;
  } cases[] = {
      {12.5 * 1, 8, "12.5"},          {12.5 * 1.5, 8, "18.75"},       {0.5 * 1.5, 8, "0.75"},
      {3 * 1.5, 8, "4.5"},            {0.8 * 1.1, 10, "0.88"},        {1234 * 1.1, 10, "1357.4"},
      {1000 * 1.08, 10, "1080"},      {0.1 * 3, 8, "0.3"},            {1.0 / 3, 8, "0.333333"},
      {2.0 / 3, 8, "0.666667"},       {12345.5 * 1.15, 8, "14197.33"},  // 14197.325 in decimal
      {1.15 * 3, 3, "3.5"},           {1234567.86, 8, "1234568"},     {12345678, 8, "12345678"},
      {9.99999999, 8, "10"},          {99.999999, 8, "100"},          {-0.5 * 1.5, 8, "-0.75"},
      {-1234567.4, 8, "-1234567"},    {9999999999.4, 10, "9999999999"}, {0.00000001, 10, "0.00000001"},
      {99999999.6, 8, ""},            {123456789, 8, ""},             {-12345678, 8, ""},
      {0.000000004, 10, ""},          {1e300, 10, ""},                {0, 8, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(TypedFigure(c.value, c.width), c.text) << c.value << " in " << c.width;
}

// The in-place writers are CutFixed laid into a field of its size, blanks after,
// the second only where FitsWidth allows: short texts, cut texts, widths below
// the text, values beyond the fast path.
TEST(WriteFixed, WritesWhatCutFixedGives) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> mag(-3, 20);
  for (int i = 0; i < 20000; ++i) {
    double v = std::pow(10.0, mag(rng)) * (rng() & 1 ? -1 : 1);
    if (i % 5 == 0) v = std::round(v) + 0.05;
    if (i == 0) v = std::numeric_limits<double>::quiet_NaN();
    if (i == 1) v = -0.0;
    const int width = static_cast<int>(rng() % 16), decimals = static_cast<int>(rng() % 4);
    const size_t size = 1 + rng() % 14;
    std::string field(size + 2, '#');
    WriteFixed(field.data() + 1, size, v, width, decimals);
    std::string expect = CutFixed(v, width, decimals, size);
    expect.resize(size, ' ');
    ASSERT_EQ(field, "#" + expect + "#") << v << " " << width << " " << decimals << " " << size;
    // Only when the text fits its width.
    std::string fitted(size + 2, '#');
    const bool fits = FitsWidth(v, width, decimals);
    ASSERT_EQ(WriteFitting(fitted.data() + 1, size, v, width, decimals), fits) << v << " " << width;
    ASSERT_EQ(fitted, fits ? field : std::string(size + 2, '#')) << v << " " << width << " " << decimals;
  }
}

}  // namespace

namespace {

TEST(ReadNumber, ShortDecimalsReadAsFromChars) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 100000; ++i) {
    int intDigits = static_cast<int>(rng() % 13), fracDigits = static_cast<int>(rng() % 6);
    std::string text;
    for (int k = 0; k < intDigits; ++k) text += static_cast<char>('0' + rng() % 10);
    if (fracDigits || intDigits == 0) text += '.';
    for (int k = 0; k < fracDigits || text == "."; ++k) text += static_cast<char>('0' + rng() % 10);
    double expect = 0;
    std::from_chars(text.data(), text.data() + text.size(), expect);
    ASSERT_EQ(ReadNumber(text), expect) << text;
    ASSERT_EQ(ReadNumber("  -" + text), -expect) << text;
  }
}

TEST(FitsWidth, CountsSignDigitsAndDecimals) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> mag(-3, 14);
  for (int i = 0; i < 50000; ++i) {
    double v = std::pow(10.0, mag(rng)) * (rng() & 1 ? -1 : 1);
    int d = static_cast<int>(rng() % 4), w = 6 + static_cast<int>(rng() % 10);
    ASSERT_EQ(FitsWidth(v, w, d), static_cast<int>(FixedText(v, d).size()) <= w) << v;
  }
  EXPECT_FALSE(FitsWidth(-0.0, 3, 1));  // "-0.0"
}

}  // namespace
