#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "platform/message.h"
#include "support/text.h"

using namespace dov;
using dovtest::J;

TEST(Cp932, ConvertsCp932OnlyCharacters) {
  // ㎡ ① ㈱ exist in CP932 but not in plain Shift_JIS.
  std::string s = J("㎡①㈱ｱｲｳ漢字\\~");
  EXPECT_EQ(s, std::string("\x87\x75\x87\x40\x87\x8A\xB1\xB2\xB3\x8A\xBF\x8E\x9A\\~"));
  EXPECT_EQ(ToUtf8(s), "㎡①㈱ｱｲｳ漢字\\~");
}

TEST(Cp932, DropsUnmappableAndBlanksCutCharacters) {
  EXPECT_EQ(FromUtf8("a😀b"), "ab");
  std::string cut = J("漢字").substr(0, 3);  // ends with a lone lead byte
  EXPECT_EQ(ToUtf8(cut), "漢 ");
}

TEST(Cp932, BoundaryCutsNeverSplitACharacter) {
  // "ソ" is 0x83 0x5C: its second byte looks like a backslash.
  std::string s = "a" + J("ソ表") + "b";
  struct Case { size_t max; size_t expect; } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {6, 6}, {99, 6}};
  for (auto c : cases) EXPECT_EQ(CutAtBoundary(s, c.max).size(), c.expect) << c.max;
  EXPECT_TRUE(IsTrailByteAt(s, 2));
  EXPECT_FALSE(IsTrailByteAt(s, 3));
  EXPECT_EQ(CutAtBoundary(s.substr(0, 4), 10).size(), 3u);  // lone lead byte dropped
}

TEST(Cp932, RecordFieldsHoldWholeCharactersOnly) {
  const std::string kan = J("漢");  // 0x8A 0xBF
  struct Case {
    std::string text;
    size_t width;
    dov::FieldAlign align;
    std::string field;
  } cases[] = {
      {"a" + kan + "b", 5, FieldAlign::kLeft, "a" + kan + "b "},
      {"a" + kan, 2, FieldAlign::kLeft, "a "},                    // a character across the end stays out
      {"a\x81 b", 5, FieldAlign::kLeft, "a  b "},                 // lead byte + blank: no character
      {"a\x81\tb\x81\x7f", 6, FieldAlign::kLeft, "a \tb \x7f"},  // + control bytes
      {"ab\x81", 4, FieldAlign::kLeft, "ab  "},                   // + the text's end
      {"abc\x81" + kan, 4, FieldAlign::kLeft, "abc "},            // + a lead byte at the field's end
      {"ab\t\r\n", 6, FieldAlign::kLeft, "ab    "},              // white space by the padding is padding
      {" \tab", 6, FieldAlign::kLeft, " \tab  "},
      {"12", 4, FieldAlign::kRight, "  12"},
      {"\x81\t12", 5, FieldAlign::kRight, "   12"},
      {"12345", 4, FieldAlign::kRight, "1234"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordField(c.text, c.width, c.align), c.field) << c.text;
    EXPECT_EQ(RecordField(c.field, c.width, c.align), c.field) << "settles: " << c.text;
  }
  EXPECT_EQ(RecordText("a\x81", 9), "a ");
  EXPECT_EQ(RecordText("a" + kan, 2), "a");
}

TEST(Message, ConvertsOnceAndFillsArguments) {
  static const Message m{"%1 の末尾以降にアクセスしようとしました。"};
  EXPECT_EQ(&m.Text(), &m.Text());
  EXPECT_EQ(FormatMessage(m, {"a.DOV"}), J("a.DOV の末尾以降にアクセスしようとしました。"));
}
