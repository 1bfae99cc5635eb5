// Typing into a field: CP932 text in insert mode and calculator-style numbers.
#include <gtest/gtest.h>

#include "estimate/grid/grid_fakes.h"
#include "estimate/grid/grid_view.h"
#include "estimate/row_record.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

using dov::RowRecord;

// A plain grid view over the estimate table and the breakdown title line, used for typing into the
// row buffer without drawing.
class EntryView : public dov::GridView {
 public:
  EntryView() : GridView(dov::FieldTable, dov::EstimateFieldRoles, dov::ColumnTitleTemplate::BreakdownLine, 10) {}
};

// One keystroke in a case: typed bytes, or an editing or caret key.
struct Key {
  enum Kind { kType, kBack, kDelete, kLeft, kRight } kind;
  std::string bytes;  // CP932 for kType
};
// Turns UTF-8 test text into CP932 bytes with J, so cases can be written readably.
Key T(std::string_view utf8) { return {Key::kType, J(utf8)}; }
const Key kBack{Key::kBack, {}};
const Key kDel{Key::kDelete, {}};
const Key kLeft{Key::kLeft, {}};
const Key kRight{Key::kRight, {}};

// One typing scenario: the field's raw text and caret before, the keys, and the expected field
// text and caret after.
struct EntryCase {
  const char* name;
  int field;
  std::string before;  // CP932 field text, padded
  int caret;           // -1: as the field selection leaves it
  std::vector<Key> keys;
  std::string after;   // CP932, compared with the field padded to its width
  int caretAfter;      // -1: not checked
};

class GridEntryTest : public DovTest {
 protected:
  void SetUp() override {
    DovTest::SetUp();
    view_.SetGridDoc(&doc_);
  }
  // Selects the field first, because the selection sets the field geometry and caret that the raw
  // text and keys then act on.
  void Run(const EntryCase& c) {
    view_.SelectField(c.field);
    RowRecord::SetRaw(view_.rowBuffer, c.field, c.before);
    if (c.caret >= 0) view_.caretColumn = c.caret;
    const std::string rowBefore = view_.rowBuffer;
    for (const Key& k : c.keys) {
      switch (k.kind) {
        case Key::kType:
          // A double-byte character reaches the view as two separate typed bytes. The cast keeps
          // lead bytes above 0x7F from going negative.
          for (char b : k.bytes) {
            view_.typedChar = static_cast<unsigned char>(b);
            // Text fields insert at the caret. Numeric fields go through the calculator-style
            // digit entry.
            if (view_.fieldGeometry.text) view_.InsertChar(); else view_.PutDigit();
          }
          break;
        case Key::kBack: view_.BackspaceChar(); break;
        case Key::kDelete: view_.DeleteChar(); break;
        case Key::kLeft: view_.StepBack(); break;
        case Key::kRight: view_.StepForward(); break;
      }
    }
    const int w = RowRecord::Slice(c.field).width;
    // The expected text is padded to the field's width, so trailing blanks left by a deletion are
    // checked too.
    EXPECT_EQ(U(std::string(RowRecord::Get(view_.rowBuffer, c.field))), U(Padded(c.after, static_cast<size_t>(w)))) << c.name;
    if (c.caretAfter >= 0) {
      EXPECT_EQ(view_.caretColumn, c.caretAfter) << c.name;
    }
    // Nothing outside the field changes.
    std::string outside = view_.rowBuffer, outsideBefore = rowBefore;
    const auto s = RowRecord::Slice(c.field);
    outside.replace(static_cast<size_t>(s.offset), static_cast<size_t>(s.width), static_cast<size_t>(s.width), ' ');
    outsideBefore.replace(static_cast<size_t>(s.offset), static_cast<size_t>(s.width), static_cast<size_t>(s.width), ' ');
    EXPECT_EQ(outside, outsideBefore) << c.name;
  }

  TestGridDoc doc_;
  EntryView view_;
};

TEST_F(GridEntryTest, TypingCases) {
  // Fifteen double-byte characters fill the 30-byte name field exactly.
  const std::string full30 = J("あいうえおかきくけこさしすせそ");  // 30 bytes
  // In the number cases, the value stays right-aligned in the field. A leading point reads as 0.
  // and takes two columns, which is why ".1234567" keeps only six digits after it in 8 columns.
  const EntryCase cases[] = {
      {"ascii inserts at the caret", 5, "BCD", 0, {T("A")}, "ABCD", 1},
      {"half-width kana is one column", 5, "", 0, {T("ｱｲ")}, J("ｱｲ"), 2},
      {"double-byte takes two columns", 5, "", 0, {T("字")}, J("字"), 2},
      {"insert into a full field drops the last character whole", 5, full30, 0, {T("A")},
       "A" + J("あいうえおかきくけこさしすせ"), 1},
      {"typing in the last column replaces it", 3, "ABCD", 3, {T("x")}, "ABCx", 4},
      {"caret after the last character: refused", 3, "ABCD", 4, {T("x")}, "ABCD", 4},
      {"double-byte at the last column: refused whole", 3, "ABC", 3, {T("字")}, "ABC", 3},
      {"double-byte that fits at the end", 3, "AB", 2, {T("字")}, "AB" + J("字"), 4},
      {"backspace removes a whole double-byte character", 5, J("字"), 2, {kBack}, "", 0},
      {"backspace after 字a removes only a", 5, J("字") + "a", 3, {kBack}, J("字"), 2},
      {"backspace at column 0 does nothing", 5, "AB", 0, {kBack}, "AB", 0},
      {"delete on a double-byte removes both bytes", 5, J("字") + "ab", 0, {kDel}, "ab", 0},
      {"delete after the last character does nothing", 3, "ABCD", 4, {kDel}, "ABCD", 4},
      {"left and right step over whole characters", 5, "a" + J("字") + "b", 0, {kRight, kRight, kLeft}, "a" + J("字") + "b", 1},
      {"a trail byte that looks like a lead byte", 5, J("ソ") + "a", 3, {kBack, kLeft}, J("ソ"), 0},
      {"number: point first reads 0.", 7, "", -1, {T(".5")}, "     0.5", 8},
      {"number: sign first", 7, "", -1, {T("-12")}, "     -12", 8},
      {"number: minus after a digit is dropped", 7, "", -1, {T("1-2")}, "      12", 8},
      {"number: a second point is dropped", 7, "", -1, {T("1.2.3")}, "    1.23", 8},
      {"number: a ninth character is refused", 7, "", -1, {T("123456789")}, "12345678", 8},
      {"number: point counts two", 7, "", -1, {T(".1234567")}, "0.123456", 8},
      {"number: a digit replaces the value", 13, "      9999", -1, {T("5")}, "         5", 10},
      {"number: an amount with a point", 17, "", -1, {T("12.5")}, "        12.5", 12},
  };
  for (const EntryCase& c : cases) Run(c);
}

// Inserting Z shifts every byte right by one, which would leave the last character's lead byte
// alone in column 29. That byte must be blanked rather than stored as half a character.
TEST_F(GridEntryTest, NoLoneLeadByteIsLeftAtTheFieldsEnd) {
  // 30 bytes ending in a double-byte character: an insert pushes its lead byte
  // into the last column, where it is blanked.
  const std::string text = "ABCD" + J("あいうえおかきくけこさ") + "xy" + J("す");
  ASSERT_EQ(text.size(), 30u);
  view_.SelectField(5);
  RowRecord::SetRaw(view_.rowBuffer, 5, text);
  view_.caretColumn = 0;
  view_.typedChar = 'Z';
  view_.InsertChar();
  const std::string field(RowRecord::Get(view_.rowBuffer, 5));
  EXPECT_EQ(field.back(), ' ');
  EXPECT_EQ(field.substr(0, 29), "ZABCD" + J("あいうえおかきくけこさ") + "xy");
}

TEST_F(GridEntryTest, EscapeStyleBlankRestartsTheNumber) {
  view_.SelectField(7);
  for (char ch : std::string("12")) {
    view_.typedChar = static_cast<unsigned char>(ch);
    view_.PutDigit();
  }
  // After blanking, digitCount is reset by hand so the next digit starts a new number instead of
  // appending to "12".
  view_.BlankField();
  view_.digitCount = 0;
  view_.typedChar = '7';
  view_.PutDigit();
  EXPECT_EQ(RowRecord::Get(view_.rowBuffer, 7), "       7");
}

}  // namespace
}  // namespace dovtest
