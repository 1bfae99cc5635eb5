// The address book's 203-byte records and the envelope layout's 386-byte record.
#include "address/adress_records.h"

#include <gtest/gtest.h>

#include "support/text.h"

namespace dovtest {
namespace {

using dov::AdressFields;

// Fills all eight fields, using multi-byte texts in the wide columns.
AdressFields Sample() {
  return {"12", J("東京電設株式会社"), J("東京都千代田区1-2-3"), J("工事部"), J("ビル5F"), "100-0001", "03-1234-5678",
          "03-1234-5679"};
}

// The number is right-aligned in 4 bytes, texts are padded with blanks, and a blank follows each
// column. The widths are 4, four times 40, 8, 12 and a final 12, so 203 in all, and splitting
// gives the fields back exactly.
TEST(AdressRecordTest, FormatsTheFixedColumnsAndSplitsThemBack) {
  const std::string line = dov::FormatAdressRecord(Sample());
  ASSERT_EQ(line.size(), 203u);
  EXPECT_EQ(line.substr(0, 5), "  12 ");
  EXPECT_EQ(line.substr(5, 40), Padded(J("東京電設株式会社"), 40));
  EXPECT_EQ(line.substr(46, 40), Padded(J("東京都千代田区1-2-3"), 40));
  EXPECT_EQ(line.substr(169, 9), "100-0001 ");
  EXPECT_EQ(line.substr(191), "03-1234-5679");
  // The seven separators sit right after each column.
  for (int sep : {4, 45, 86, 127, 168, 177, 190}) EXPECT_EQ(line[static_cast<size_t>(sep)], ' ') << sep;
  EXPECT_EQ(dov::SplitAdressRecord(line), Sample());
}

// Widths count bytes, so 20 double-byte characters exactly fill the 40-byte name column.
TEST(AdressRecordTest, WidthsCountBytesAndNeverMoveAColumn) {
  AdressFields f{};
  f[1] = J("あいうえおかきくけこさしすせそたちつてと");  // 20 double-byte characters: 40 bytes
  f[2] = J("住所");
  std::string line = dov::FormatAdressRecord(f);
  EXPECT_EQ(line.substr(0, 4), "    ") << "an empty number stays blank";
  EXPECT_EQ(line.substr(5, 40), f[1]);
  EXPECT_EQ(line[45], ' ');
  EXPECT_EQ(line.substr(46, 4), J("住所"));
  // A text longer than its field is cut before a character it would split.
  f[1] = "x" + f[1];
  // Here 41 bytes would overflow by one. The last double-byte character would be split, so it is
  // dropped and a blank fills byte 44, leaving the address column where it was.
  line = dov::FormatAdressRecord(f);
  ASSERT_EQ(line.size(), 203u);
  EXPECT_EQ(line.substr(5, 40), "x" + J("あいうえおかきくけこさしすせそたちつて") + " ");
  EXPECT_EQ(line.substr(46, 4), J("住所"));
}

// Split trims blanks, tabs and line breaks at each field's ends, but keeps the full-width blank
// and an inner tab.
TEST(AdressRecordTest, SplitTrimsWhiteSpaceButKeepsTheDoubleByteBlank) {
  std::string line(203, ' ');
  line.replace(0, 4, "\t 12");
  line.replace(5, 8, J("名前　") + "\r\n");
  line.replace(46, 3, "a\tb");
  const AdressFields f = dov::SplitAdressRecord(line);
  EXPECT_EQ(f[0], "12");
  EXPECT_EQ(f[1], J("名前　"));
  EXPECT_EQ(f[2], "a\tb");
  // Columns left blank read back empty.
  EXPECT_EQ(f[7], "");
}

// File bytes are cut into 203-byte lines, and empty data gives no lines.
TEST(AdressRecordTest, FileBytesBecomeLines) {
  const std::string a = dov::FormatAdressRecord(Sample());
  std::string b = a;
  b[0] = '9';
  EXPECT_TRUE(dov::ReadAdressLines("").empty());
  EXPECT_EQ(dov::ReadAdressLines(a + b + a), (std::vector<std::string>{a, b, a}));
  // A damaged file whose last piece is short: that piece is a line padded with blanks.
  const std::vector<std::string> lines = dov::ReadAdressLines(a + "0007 short");
  ASSERT_EQ(lines.size(), 2u);
  // The short tail is padded with blanks to a full line.
  EXPECT_EQ(lines[1], Padded("0007 short", 203));
}

// The number written is the position plus one in four digits. Position 9999 gives 10000, of which
// only the first four digits, 1000, are kept, and the rest of the line is untouched.
TEST(AdressRecordTest, RenumberWritesFourDigitsOfThePosition) {
  std::string line = dov::FormatAdressRecord(Sample());
  const std::string rest = line.substr(4);
  struct Case {
    int position;
    const char* number;
  } cases[] = {{0, "0001"}, {41, "0042"}, {9998, "9999"}, {9999, "1000"}};
  for (const Case& c : cases) {
    dov::RenumberAdressLine(line, c.position);
    EXPECT_EQ(line.substr(0, 4), c.number);
    EXPECT_EQ(line.substr(4), rest);
  }
}

// ---------------------------------------------------------------- PrintSetRecord

TEST(PrintSetRecordTest, ABlankLayoutWritesSeparatorsZerosAndTheTab) {
  // A blank layout is 385 blanks and a NUL at byte 385, with a 0 vertical flag in each of the 11
  // items and a tab at byte 249.
  const std::string r = dov::WritePrintSetRecord({});
  ASSERT_EQ(r.size(), 386u);
  EXPECT_EQ(r[385], '\0');
  std::string expected(385, ' ');
  // Item k starts at 199 + 17 × (k − 1) and its vertical flag is 15 bytes in; for item 11 that
  // gives 199 + 170 + 15 = 384.
  for (int k = 1; k <= 11; ++k) expected[static_cast<size_t>(199 + 17 * (k - 1) + 15)] = '0';
  expected[249] = '\t';
  EXPECT_EQ(r.substr(0, 385), expected);
}

TEST(PrintSetRecordTest, FieldsLandAtTheirOffsetsAndReadBackTrimmed) {
  dov::PrintSetFields f;
  // A text that fills its 40 bytes exactly is written with no padding.
  f.company1 = J("株式会社ルボ電設工業所東京本社営業部門課");  // exactly 40 bytes
  f.address1 = J("東京都港区1-1");
  f.company2 = "B";
  f.address2 = "C";
  f.postal = "105-0001";
  f.comment = J("請求書在中");
  f.honorific = J("様");
  f.items[0] = {"12", "3", "1234", true};
  f.items[4] = {"-5", "", "20", false};
  f.items[10] = {"9999", "1", "1", true};
  const std::string r = dov::WritePrintSetRecord(f);
  ASSERT_EQ(r.size(), 386u);
  EXPECT_EQ(r.substr(0, 40), f.company1);
  EXPECT_EQ(r[40], ' ');
  EXPECT_EQ(r.substr(164, 9), "105-0001 ");
  EXPECT_EQ(r.substr(194, 5), J("様") + "   ");
  // Item 1 sits at 199: x, y and size each padded to 4 bytes, then the vertical flag, each
  // followed by a blank.
  EXPECT_EQ(r.substr(199, 17), "12   3    1234 1 ");
  EXPECT_EQ(r.substr(267, 17), "-5        20   0 ");
  // Item 11 ends the record, so its last separator is the NUL.
  EXPECT_EQ(r.substr(369, 17), std::string("9999 1    1    1") + '\0');
  EXPECT_EQ(r[249], '\t');

  const dov::PrintSetFields back = dov::ReadPrintSetFields(r);
  EXPECT_EQ(back.company1, f.company1);
  EXPECT_EQ(back.honorific, f.honorific);
  EXPECT_EQ(back.comment, f.comment);
  EXPECT_EQ(back.items[0].x, "12");
  EXPECT_EQ(back.items[0].size, "1234");
  EXPECT_TRUE(back.items[0].vertical);
  EXPECT_EQ(back.items[4].x, "-5");
  EXPECT_EQ(back.items[4].y, "");
  EXPECT_FALSE(back.items[4].vertical);
  // Reading trims the padding and writing pads it again, so a round trip gives the same bytes.
  EXPECT_EQ(dov::WritePrintSetRecord(back), r) << "a saved layout reopens unchanged";
}

// In these records text ends at the cut or at the NUL, and every field from there on comes back
// empty.
TEST(PrintSetRecordTest, ShortOrCutRecordsGiveEmptyFieldsBeyondTheirText) {
  dov::PrintSetFields f;
  f.company1 = "A";
  f.items[0] = {"1", "2", "3", true};
  f.items[5] = {"4", "5", "6", true};
  std::string r = dov::WritePrintSetRecord(f);
  // A record cut inside item 6, and one with a NUL there.
  for (std::string damaged : {r.substr(0, 289), r.substr(0, 289) + '\0' + r.substr(290)}) {
    // Item 6 starts at 284, so its x ends before byte 289 and survives, while its y and vertical
    // flag do not.
    const dov::PrintSetFields back = dov::ReadPrintSetFields(damaged);
    EXPECT_EQ(back.company1, "A");
    EXPECT_EQ(back.items[0].size, "3");
    EXPECT_EQ(back.items[5].x, "4");
    EXPECT_EQ(back.items[5].y, "");
    EXPECT_FALSE(back.items[5].vertical);
  }
}

// ReadEnvelopeLayout keeps texts padded to their widths and reads each number like atoi; an item
// is vertical only when its flag is 1.
TEST(PrintSetRecordTest, ThePrintSideKeepsPaddingAndReadsNumbersLikeAtoi) {
  std::string r(385, ' ');
  r += '\0';
  r.replace(0, 3, "ABC");
  r.replace(194, 2, J("様"));
  struct Case {
    const char* x;
    const char* flag;
    int value;
    bool vertical;
  } cases[] = {{"  12", "1", 12, true}, {"-3  ", "2", -3, false}, {"abc ", "0", 0, false},
               {"7x9 ", " ", 7, false}, {"+40 ", "1", 40, true},  {"\t 5 ", "x", 5, false}};
  // Case k writes the x column and the vertical flag of item k.
  for (int k = 1; k <= 6; ++k) {
    const Case& c = cases[k - 1];
    r.replace(static_cast<size_t>(dov::print_set::ItemX(k).pos), 4, c.x);
    r.replace(static_cast<size_t>(dov::print_set::ItemVertical(k).pos), 1, c.flag);
  }
  const dov::EnvelopeLayout l = dov::ReadEnvelopeLayout(r);
  EXPECT_EQ(l.company1, Padded("ABC", 40));
  EXPECT_EQ(l.honorific, J("様") + "  ");
  EXPECT_EQ(l.comment, std::string(20, ' '));
  for (int k = 1; k <= 6; ++k) {
    // For example, an x of 7x9 reads as 7 and abc as 0, while flags 2, blank and x all read as not
    // vertical.
    EXPECT_EQ(l.items[static_cast<size_t>(k - 1)].x, cases[k - 1].value) << k;
    EXPECT_EQ(l.items[static_cast<size_t>(k - 1)].vertical, cases[k - 1].vertical) << k;
  }
  // A blank number column reads as 0.
  EXPECT_EQ(l.items[10].size, 0);
  // A short file reads as blanks beyond its end.
  EXPECT_EQ(dov::ReadEnvelopeLayout("XY").company1, Padded("XY", 40));
}

}  // namespace
}  // namespace dovtest
