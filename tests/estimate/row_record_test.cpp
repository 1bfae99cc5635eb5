/*
 * Checks the fixed-width row record that estimate rows are persisted in, read and written only
 * through RowRecord. The layout is 104 fields, each with an offset, a width and a text flag. The
 * fields cover the row once each, except for two aliased fields and a five-character gap. Further
 * checks cover the helpers that locate material lines and price columns, how numbers and texts are
 * written and read, and how rows are fitted to kSize characters. The last test checks that the
 * older alignment of characters 282-301 is converted exactly once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "estimate/row_record.h"
#include "support/text.h"

using namespace dov;
using dovtest::J;

namespace {

// One expected field: its number, its first character, its character count, and whether it holds
// left-aligned text rather than a right-aligned number.
struct LayoutRow {
  int field, offset, width;
  bool text;
};

// The persisted layout, field by field (characters offset .. offset + width - 1).
constexpr LayoutRow kLayout[] = {
    {1, 0, 4, false}, {2, 4, 4, false}, {3, 8, 4, true}, {4, 12, 4, false},
    {5, 16, 30, true}, {6, 46, 30, true}, {7, 76, 8, false}, {8, 84, 8, false},
    {9, 92, 8, false}, {10, 100, 8, false}, {11, 108, 2, true}, {12, 110, 2, true},
    {13, 112, 10, false}, {14, 122, 10, false}, {15, 132, 10, false}, {16, 142, 10, false},
    {17, 152, 12, false}, {18, 164, 12, false}, {19, 176, 30, true}, {20, 206, 30, true},
    {21, 236, 6, false}, {22, 242, 6, false}, {23, 248, 4, false}, {24, 252, 4, false},
    {25, 256, 4, false}, {26, 260, 4, false}, {27, 264, 5, false}, {28, 269, 5, false},
    {29, 274, 4, false}, {30, 278, 4, false}, {31, 282, 6, false}, {32, 288, 6, false},
    {33, 294, 4, false}, {34, 298, 4, false}, {35, 307, 10, false}, {36, 317, 30, true},
    {37, 347, 30, true}, {38, 377, 5, false}, {39, 382, 4, true}, {40, 386, 10, false},
    {41, 396, 10, false}, {42, 406, 30, true}, {43, 436, 10, false}, {44, 446, 30, true},
    {45, 476, 30, true}, {46, 506, 5, false}, {47, 511, 4, true}, {48, 515, 10, false},
    {49, 525, 10, false}, {50, 535, 30, true}, {51, 565, 10, false}, {52, 575, 30, true},
    {53, 605, 30, true}, {54, 635, 5, false}, {55, 640, 4, true}, {56, 644, 10, false},
    {57, 654, 10, false}, {58, 664, 30, true}, {59, 694, 10, false}, {60, 704, 30, true},
    {61, 734, 30, true}, {62, 764, 5, false}, {63, 769, 4, true}, {64, 773, 10, false},
    {65, 783, 10, false}, {66, 793, 30, true}, {67, 823, 10, false}, {68, 833, 30, true},
    {69, 863, 30, true}, {70, 893, 5, false}, {71, 898, 4, true}, {72, 902, 10, false},
    {73, 912, 10, false}, {74, 922, 30, true}, {75, 952, 10, false}, {76, 962, 30, true},
    {77, 992, 30, true}, {78, 1022, 5, false}, {79, 1027, 4, true}, {80, 1031, 10, false},
    {81, 1041, 10, false}, {82, 1051, 30, true}, {83, 1081, 10, false}, {84, 1091, 30, true},
    {85, 1121, 30, true}, {86, 1151, 5, false}, {87, 1156, 4, true}, {88, 1160, 10, false},
    {89, 1170, 10, false}, {90, 1180, 30, true}, {91, 1210, 10, false}, {92, 1220, 10, false},
    {93, 1230, 2, false}, {94, 1232, 2, false}, {95, 1234, 2, false}, {96, 236, 6, false},
    {97, 242, 6, false}, {98, 1236, 6, false}, {99, 1242, 1, false}, {100, 1243, 1, false},
    {101, 1244, 30, true}, {102, 1274, 30, true}, {103, 1304, 30, true}, {104, 1334, 16, true},
};

}  // namespace

// Slice must return exactly the table's entries, and a zero width for any field number outside
// 1-104, so a zero width marks a field that does not exist.
TEST(RowRecord, LayoutIsThePersistedOne) {
  // Asserting the count first makes a dropped table entry fail here, instead of that field going
  // unchecked in the loop.
  ASSERT_EQ(std::size(kLayout), 104u);
  for (const LayoutRow& r : kLayout) {
    FieldSlice s = RowRecord::Slice(r.field);
    EXPECT_EQ(s.offset, r.offset) << r.field;
    EXPECT_EQ(s.width, r.width) << r.field;
    EXPECT_EQ(s.text, r.text) << r.field;
  }
  for (int f : {0, -1, 105, 106, 1000}) EXPECT_EQ(RowRecord::Slice(f).width, 0) << f;
}

// Counts how many fields claim each character of the row. Fields 96 and 97 are left out because
// they overlay 21 and 22, which the checks at the end confirm.
TEST(RowRecord, FieldsTileTheRowExactly) {
  std::vector<int> owners(RowRecord::kSize, 0);
  for (int f = 1; f <= RowRecord::kFields; ++f) {
    if (f == 96 || f == 97) continue;
    FieldSlice s = RowRecord::Slice(f);
    for (int c = s.offset; c < s.offset + s.width; ++c) {
      // Stops before owners is indexed past its end when a slice runs beyond kSize.
      ASSERT_LT(c, static_cast<int>(RowRecord::kSize)) << f;
      ++owners[c];
    }
  }
  for (int c = 0; c < static_cast<int>(RowRecord::kSize); ++c)
    EXPECT_EQ(owners[c], c >= 302 && c <= 306 ? 0 : 1) << "character " << c;
  FieldSlice f21 = RowRecord::Slice(21), f96 = RowRecord::Slice(96);
  FieldSlice f22 = RowRecord::Slice(22), f97 = RowRecord::Slice(97);
  EXPECT_EQ(f21.offset, f96.offset);
  EXPECT_EQ(f21.width, f96.width);
  EXPECT_EQ(f22.offset, f97.offset);
  EXPECT_EQ(f22.width, f97.width);
}

TEST(RowRecord, MaterialLinesAndPriceColumns) {
  EXPECT_EQ(RowRecord::MaterialField(1, MaterialPart::InputUnitPrice), 35);
  EXPECT_EQ(RowRecord::MaterialField(1, MaterialPart::Price1), 40);
  EXPECT_EQ(RowRecord::MaterialField(7, MaterialPart::Remark), 90);
  for (int line = 1; line <= 7; ++line)
    EXPECT_EQ(RowRecord::Slice(RowRecord::MaterialField(line, MaterialPart::InputUnitPrice)).offset,
              307 + 129 * (line - 1));
  // Number pairs from 7/8 through 21/22 map to price column 1 for the first field and column 2 for
  // the second. The text pair 11/12, field 23 and the material field 40 give 0.
  int column1[] = {7, 9, 13, 15, 17, 21}, column2[] = {8, 10, 14, 16, 18, 22};
  for (int f : column1) EXPECT_EQ(RowRecord::PriceColumn(f), 1) << f;
  for (int f : column2) EXPECT_EQ(RowRecord::PriceColumn(f), 2) << f;
  for (int f : {5, 6, 11, 12, 23, 40}) EXPECT_EQ(RowRecord::PriceColumn(f), 0) << f;
}

// Fields 96 and 97 have the same offset and width as 21 and 22. A write through either name shows
// in the other, and blanking 96 blanks 21.
TEST(RowRecord, AliasedLabourFactorsShareTheirCharacters) {
  std::string row = RowRecord::Blank();
  RowRecord::SetRight(row, 21, "1.25");
  // "1.25" right-aligned in six characters reads "  1.25".
  EXPECT_EQ(RowRecord::Get(row, 96), "  1.25");
  RowRecord::SetRight(row, 97, "0.5");
  EXPECT_EQ(RowRecord::Get(row, 22), "   0.5");
  EXPECT_DOUBLE_EQ(RowRecord::Number(row, 22), 0.5);
  RowRecord::BlankField(row, 96);
  EXPECT_TRUE(RowRecord::IsBlank(row, 21));
}

TEST(RowRecord, NumbersAndTexts) {
  std::string row = RowRecord::Blank();
  // Every character of a blank row is a blank, so its item number reads 0.
  EXPECT_EQ(RowRecord::ItemNo(row), 0);  // a blank row marks a free slot
  EXPECT_EQ(RowRecord::Number(row, 13), 0.0);
  RowRecord::SetItemNo(row, 1);
  RowRecord::SetRowNo(row, 23);
  // The item and row numbers are written as four zero-padded digits each, in characters 0-3 and
  // 4-7.
  EXPECT_EQ(row.substr(0, 8), "00010023");
  EXPECT_EQ(RowRecord::ItemNo(row), 1);
  EXPECT_EQ(RowRecord::RowNo(row), 23);

  RowRecord::SetRight(row, 13, "1500");
  // SetRight pads on the left, so "1500" in the ten-wide field 13 gains six blanks, and Int reads
  // it back as 1500.
  EXPECT_EQ(RowRecord::Get(row, 13), "      1500");
  EXPECT_EQ(RowRecord::Int(row, 13), 1500);
  RowRecord::SetRight(row, 27, "123456");  // too wide: the first five characters stay
  EXPECT_EQ(RowRecord::Get(row, 27), "12345");

  // Text is left-aligned and never cut inside a double-byte character.
  RowRecord::SetText(row, 11, J("式"));
  EXPECT_EQ(RowRecord::Get(row, 11), J("式"));
  EXPECT_TRUE(RowRecord::IsBlank(row, 12));
  // Field 3 is four characters wide, and "A" plus two double-byte characters would need five. The
  // second character is dropped whole, and the fourth position is left blank.
  RowRecord::SetText(row, 3, "A" + J("漢字"));
  EXPECT_EQ(RowRecord::Get(row, 3), "A" + J("漢") + " ");
  EXPECT_EQ(RowRecord::Trimmed(row, 3), "A" + J("漢"));
  EXPECT_EQ(row.size(), RowRecord::kSize);
  // The unowned characters 302-306 stay blank after all of these writes.
  EXPECT_EQ(row.substr(302, 5), "     ");
}

TEST(RowRecord, RowsAreAlwaysExactly1350Bytes) {
  // Fitted pads a short row with blanks and cuts a long one, so 2000 x's become the first kSize of
  // them.
  EXPECT_EQ(RowRecord::Fitted("0001").size(), RowRecord::kSize);
  EXPECT_EQ(RowRecord::Fitted(std::string(2000, 'x')), std::string(RowRecord::kSize, 'x'));
  std::string shortRow = "00020001";
  RowRecord::SetText(shortRow, 104, "x");  // writing into a short row pads it first
  EXPECT_EQ(shortRow.size(), RowRecord::kSize);
  EXPECT_EQ(RowRecord::ItemNo(shortRow), 2);
  // Field 5 starts at offset 16, past the end of a four-character row, so the read returns an
  // empty string instead of running off the row.
  EXPECT_EQ(RowRecord::Get(std::string_view("0003"), 5), "");  // reads stay inside a short row
}

// ConvertOlderAlignment reports whether it changed the row. In the first case, "0.850" moves one
// place right to fill field 31's six characters, and the eight digits at 292-299 move two places
// to 294-301, where fields 33 and 34 sit.
TEST(RowRecord, OlderAlignmentMovesOnceAndNeverAgain) {
  // Characters 282-301 of each case; the rest of the row is blank.
  struct Case {
    const char* what;
    const char* before;  // 282..301
    const char* after;   // 282..301, the same when the row is not older-aligned
  } cases[] = {
      {"older 分類 and ＮＯ", "0.850     00120003  ", " 0.850      00120003"},
      {"older 分類, blank ＮＯ", "1.000     0045      ", " 1.000      0045    "},
      {"292-293 set, the rest blank", "          12        ", "            12      "},
      {"current short 分類, blank ＮＯ", "              12    ", "              12    "},
      {"current full 分類, blank ＮＯ", "            0012    ", "            0012    "},
      {"current full ＮＯ", "            00120003", "            00120003"},
      {"blank", "                    ", "                    "},
      {"character 301 set", "          ab00120003", "          ab00120003"},
      {"text of field 32 in 290-293", "        \x8C\x6F\x94\xEF        ", "        \x8C\x6F  \x94\xEF      "},
      // Shifted, this would read as older-aligned again: it is no older row.
      {"moves again once shifted", "          1 2 3     ", "          1 2 3     "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(std::string_view(c.before).size(), 20u);
    ASSERT_EQ(std::string_view(c.after).size(), 20u);
    std::string row = RowRecord::Blank();
    // Only characters 282-301 differ from a blank row, so the comparison below also proves that
    // nothing outside them is touched.
    row.replace(282, 20, c.before);
    std::string expected = RowRecord::Blank();
    expected.replace(282, 20, c.after);
    // The return value must be true exactly when the case's expected text differs from its input.
    EXPECT_EQ(RowRecord::ConvertOlderAlignment(row), std::string(c.before) != c.after);
    EXPECT_EQ(row, expected);
    // A second call must find nothing older-aligned in the converted row, so a row is never
    // shifted twice.
    EXPECT_FALSE(RowRecord::ConvertOlderAlignment(row)) << "a converted row stays";
    EXPECT_EQ(row, expected);
  }
  // Rows of any length from 302 on (master rows are kept as read); shorter ones stay.
  std::string longer(1400, ' ');
  // A 1400-character row converts the same way: the digits move from 292 to 294, and the row keeps
  // its length.
  longer.replace(292, 8, "00120003");
  EXPECT_TRUE(RowRecord::ConvertOlderAlignment(longer));
  EXPECT_EQ(longer.substr(292, 10), "  00120003");
  EXPECT_EQ(longer.size(), 1400u);
  // A 301-character row stops short of character 301, which the conversion reads, so it is left as
  // it is and the call returns false.
  std::string shorter(301, ' ');
  shorter.replace(292, 8, "00120003");
  EXPECT_FALSE(RowRecord::ConvertOlderAlignment(shorter));
}
