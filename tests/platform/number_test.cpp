/*
 * Checks the text-to-number readers, thousands-separator removal and printf-style formatting
 * against fixed tables of inputs and expected results. ReadNumber and ReadInt are held to atof-
 * and atoi-like reading with no locale, hex, infinity or NaN. Format and FormatV are held to
 * rounding exact binary ties away from zero, while values stored just below a tie round down. Each
 * row is checked on its own, and the streamed text names the failing input.
 */
#include <gtest/gtest.h>

#include "platform/number.h"

using namespace dov;

// Reading stops at the first character that cannot continue a number, so "12abc" gives 12 and
// "1,234" gives 1. An exponent with no digits is ignored, an overflowing exponent gives the
// largest finite double, an underflowing one gives zero, and unreadable text gives 0.
TEST(ReadNumber, BehavesLikeAtofWithoutLocaleOrSpecials) {
  struct Case { const char* text; double expect; } cases[] = {
      {"", 0},          {"    ", 0},      {"  12", 12},      {"-3.5", -3.5},  {"+7", 7},
      {"1e3", 1000},    {"1e", 1},        {"1e+", 1},        {"2.5E-1", 0.25}, {".5", 0.5},
      {"5.", 5},        {"inf", 0},       {"nan", 0},        {"0x10", 0},      {"12abc", 12},
      {"- 5", 0},       {"1,234", 1},     {"\t\n 9", 9},     {"1e999", 1.7976931348623157e308},
      {"1e-999", 0},
  };
  for (auto c : cases) EXPECT_EQ(ReadNumber(c.text), c.expect) << c.text;
  EXPECT_EQ(ReadInt(" -0042x"), -42);
  // ReadInt clamps rather than wraps: 99999999999 exceeds the 32-bit range and reads as
  // 2147483647.
  EXPECT_EQ(ReadInt("99999999999"), 2147483647);
}

// Commas that separate thousands go; any other comma keeps the text as it is.
TEST(WithoutThousandsSeparators, DropsOnlyCommasBetweenGroupsOfThree) {
  struct Case { const char* text; const char* expect; } cases[] = {
      {"2,450", "2450"},         {"1,234.5", "1234.5"},       {"-1,234,567", "-1234567"},
      {"999,999,999", "999999999"}, {"2450", "2450"},          {"1.5", "1.5"},
      {"12,34", "12,34"},         {"1234,567", "1234,567"},    {"1,23,456", "1,23,456"},
      {",123", ",123"},           {"1,", "1,"},                {"1,234.5,6", "1234.5,6"},
      {"A,123", "A,123"},         {"1.234,5", "1.234,5"},      {"", ""},
  };
  for (auto c : cases) EXPECT_EQ(WithoutThousandsSeparators(c.text), c.expect) << c.text;
}

TEST(Format, RoundsExactTiesAwayFromZero) {
  // 0.125 is exact in binary, so %.2f lifts it to 0.13, while 2.675 is stored just below the tie
  // and stays 2.67. An infinite value prints as 0.0 in its field.
  struct FCase { const char* fmt; double v; std::string expect; } fc[] = {
      {"%.0f", 4.5, "5"},          {"%.0f", -2.5, "-3"},        {"%.2f", 0.125, "0.13"},
      {"%.2f", 2.675, "2.67"},     {"%.0f", 0.49999999999999994, "0"},
      {"%14.1f", 123.45, "         123.5"},  // 123.45 is below the tie in binary
      {"%14.1f", 0.25, "           0.3"},    {"%12.0f", 9999.5, "       10000"},
      {"%13.2f", -1.005, "        -1.00"},   {"%-6.1f|", 1.25, "1.3   |"},
      {"%06.1f", -1.5, "-001.5"},            {"%+.1f", 2.0, "+2.0"},
      {"%.0f", 1e22, "10000000000000000000000"},
      {"%5.1f", 1.0 / 0.0, "  0.0"},
  };
  for (auto& c : fc) EXPECT_EQ(FormatV(c.fmt, {c.v}), c.expect) << c.fmt << " " << c.v;
}

TEST(Format, IntegersStringsAndCuts) {
  EXPECT_EQ(Format("%04d", 7), "0007");
  EXPECT_EQ(Format("%04d", 12345), "12345");
  EXPECT_EQ(Format("%-4s|%4s|%.2s", "ab", "cd", "xyz"), "ab  |  cd|xy");
  EXPECT_EQ(Format("%d%%", -5), "-5%");
  EXPECT_EQ(Format("%*d", 5, 42), "   42");
  EXPECT_EQ(Format("%1.4f", 1.0), "1.0000");
  EXPECT_EQ(Format("%6.3f", 1.2345), " 1.234");  // 1.2345 sits below the tie in binary
  EXPECT_EQ(AmountText12(1234567.89), "     1234567");
  EXPECT_EQ(AmountText12(99.96), "         100");
  EXPECT_EQ(Whole12(2.5), "           3");
  EXPECT_EQ(RoundHalfAway(-2.5, 0), -3.0);
  EXPECT_EQ(RoundHalfAway(1234.5, 0), 1235.0);
}
