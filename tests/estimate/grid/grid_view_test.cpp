// The shared grid editor over the estimate layout: geometry, caret, navigation,
// field helpers, separators, cursor slots and rows.
#include "estimate/grid/grid_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "estimate/grid/grid_fakes.h"
#include "estimate/row_record.h"
#include "support/fake_window_host.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

using dov::RowRecord;

class TestGridView : public dov::GridView {
 public:
  TestGridView() : GridView(dov::FieldTable, dov::EstimateFieldRoles, dov::ColumnTitleTemplate::BreakdownLine, 10) {}
};

class GridViewTest : public DovTest {
 protected:
  void SetUp() override {
    DovTest::SetUp();
    view_.SetGridDoc(&doc_);
    document_.AddView(&view_);  // whose last change 元に戻す takes back
    host_.SetDc(&canvas_);
    view_.TakeFontMetrics(canvas_);
    view_.CreateGridCaret();
    view_.rowsPerPage = 4;
    view_.LoadRowBuffer();  // the grid stands on row 1, as a shown grid does
  }
  void Fill(int rows) {
    doc_.rows.clear();
    for (int r = 1; r <= rows; ++r) doc_.rows.push_back(TestGridDoc::MakeRow(1, r, "row" + std::to_string(r)));
    doc_.rowsInItem = rows;
    doc_.slotsInUse = rows;
  }
  std::vector<int> Walk(int from, int steps) {
    view_.SelectField(from);
    std::vector<int> seen;
    for (int i = 0; i < steps; ++i) {
      view_.NextField();
      seen.push_back(view_.currentField);
    }
    return seen;
  }

  // What it stores is the rows of doc_.
  class RowsDocument : public dov::CDocument {
   public:
    explicit RowsDocument(const TestGridDoc& rows) : rows_(rows) {}
    std::optional<uint64_t> StoredFingerprint() const override {
      uint64_t h = 0;
      for (const std::string& r : rows_.rows) h = h * 31 + std::hash<std::string>{}(r);
      return h + static_cast<uint64_t>(rows_.rowsInItem);
    }

   private:
    const TestGridDoc& rows_;
  };
  RowsDocument document_{doc_};
  TestGridDoc doc_;
  TestGridView view_;
  FakeWindowHost host_{view_, 1500, 9 * GridCanvas::kLinePitch};
  GridCanvas canvas_;
};

TEST_F(GridViewTest, CaretStandsAtFieldColumnAndTextLineOnBothGridLines) {
  struct Case {
    int field, screenRow, column, line;
  } cases[] = {
      {3, 1, 6, 2},       // 記号, text: caret at the field's start
      {6, 1, 11, 3},      // 規格 on the lower line
      {7, 1, 52, 2},      // 拾出数量, number: caret after its 8 columns
      {14, 2, 80, 5},     // 単価 lower line of screen row 2
      {34, 3, 176, 7},
  };
  for (const Case& c : cases) {
    doc_.screenRow = c.screenRow;
    view_.SelectField(c.field);
    view_.SetFieldCaret();
    EXPECT_EQ(host_.caret().pos, (dov::Point{c.column * 8, c.line * 18})) << "field " << c.field;
  }
}

TEST_F(GridViewTest, NextFieldVisitsTheEnterableFieldsThenWrapsToANewRow) {
  const std::vector<int> expected = {5, 6, 7, 8, 11, 12, 13, 14, 19, 20, 21, 22, 23, 24, 27, 28, 29, 30, 31, 33, 34, 3};
  EXPECT_EQ(Walk(3, 22), expected);
  EXPECT_EQ(doc_.currentRow, 2);
  EXPECT_EQ(doc_.rowsInItem, 2);
  EXPECT_EQ(doc_.screenRow, 2);
  EXPECT_EQ(RowRecord::ItemNo(doc_.rows[1]), 1);
  EXPECT_EQ(RowRecord::RowNo(doc_.rows[1]), 2);
  EXPECT_EQ(RowRecord::Get(doc_.rows[1], 27), "  1.0");
  EXPECT_EQ(RowRecord::RowNo(view_.rowBuffer), 2);
}

TEST_F(GridViewTest, NextFieldPastTheLastFieldOfAMiddleRowLoadsTheNextRow) {
  Fill(3);
  view_.LoadRowBuffer();
  view_.SelectField(34);
  view_.NextField();
  EXPECT_EQ(view_.currentField, 3);
  EXPECT_EQ(doc_.currentRow, 2);
  EXPECT_EQ(doc_.rowsInItem, 3);
  EXPECT_EQ(RowRecord::Trimmed(view_.rowBuffer, 5), "row2");
}

TEST_F(GridViewTest, NextFieldOnTheBottomScreenRowScrollsTheGrid) {
  Fill(6);
  doc_.currentRow = 4;
  doc_.screenRow = 4;  // the last whole screen row
  view_.LoadRowBuffer();
  view_.SelectField(34);
  view_.NextField();
  EXPECT_EQ(doc_.currentRow, 5);
  EXPECT_EQ(doc_.screenRow, 4);
  EXPECT_EQ(doc_.firstVisibleRow, 1);
}

TEST_F(GridViewTest, NextFieldAtTheItemsRowLimitStaysOnTheLastRow) {
  doc_.slotLimit = 1;  // the document has no free row slot
  prompter_.Expect(dov::Answer::kOk, "データ数が最大値");
  view_.SelectField(34);
  view_.NextField();
  EXPECT_EQ(doc_.currentRow, 1);
  EXPECT_EQ(doc_.rowsInItem, 1);
  EXPECT_EQ(doc_.screenRow, 1);
  EXPECT_EQ(doc_.rows.size(), 1u);
  EXPECT_EQ(view_.currentField, 3);
}

TEST_F(GridViewTest, HorizontalScrollHidesPairsAndShiftsTheFieldsToTheirRight) {
  doc_.hScrollColumns = 4;  // fields 7-14 hidden
  // The caret-skip test is not repeated after hidden fields: 15 is entered.
  EXPECT_EQ(Walk(6, 1), std::vector<int>{15});

  doc_.hScrollColumns = 3;  // fields 7-12 hidden
  view_.SelectField(6);
  view_.NextField();
  EXPECT_EQ(view_.currentField, 13);
  EXPECT_EQ(view_.hScrollShift, 25);
  EXPECT_EQ(view_.fieldGeometry.x, 45);
  view_.PutNumberWithCommas();
  EXPECT_EQ(view_.fieldGeometry.x, 42);
  for (int f = 7; f <= 12; ++f) EXPECT_FALSE(view_.Entry(f).visible) << f;
  EXPECT_TRUE(view_.Entry(13).visible);
  doc_.hScrollColumns = 0;
  for (int f = 7; f <= 23; ++f) EXPECT_TRUE(view_.Entry(f).visible) << f;
}

TEST_F(GridViewTest, PrevFieldTakesComputedFieldsAndSkipsHiddenOnes) {
  view_.SelectField(19);
  view_.PrevField();
  EXPECT_EQ(view_.currentField, 18);
  doc_.hScrollColumns = 7;  // fields 7-20 hidden
  view_.SelectField(21);
  view_.PrevField();
  EXPECT_EQ(view_.currentField, 6);
  view_.SelectField(3);
  view_.PrevField();
  EXPECT_EQ(view_.currentField, 3);
}

TEST_F(GridViewTest, RowClassReadsTheClassField) {
  RowRecord::SetRaw(view_.rowBuffer, 33, "  12");
  view_.GetRowClass();
  EXPECT_EQ(view_.rowClass, 12);
  EXPECT_EQ(view_.currentField, 33);
  RowRecord::BlankField(view_.rowBuffer, 33);
  view_.GetRowClass();
  EXPECT_EQ(view_.rowClass, 0);
}

TEST(GridSeparators, LayOutNumbersRightAlignedWithACommaEveryThreeDigits) {
  struct Case {
    const char* field;
    const char* shown;
  } cases[] = {
      {"   1234567", "    1,234,567"},          // 10 wide, widened by 3
      {"      123456", "        123,456"},       // 12 wide
      {"  1234.5", "   1,234.5"},              // 8 wide, widened by 2
      {"1234567890", "1,234,567,890"},
      {"  1234567890", "  1,234,567,890"},
      {"    -1234567", "     -1,234,567"},       // the sign stays before the first digit
      {"       123", "          123"},          // three digits: no separator
      {"          ", "             "},
      {"  12", "   12"},                         // 4 wide: one extra column
      {"12", "12"},
  };
  for (const Case& c : cases) {
    dov::SeparatedNumber n = dov::LayOutWithSeparators(c.field);
    EXPECT_EQ(n.text, c.shown) << c.field;
  }
}

// A copy pasted into another field takes what that field holds: a text from its
// start, cut at the field's width; a number without its alignment blanks,
// entered as typing enters it (into a narrower number field as well), or
// refused with the message when it is wider. Nothing copied, nothing pasted:
// the message says so.
TEST_F(GridViewTest, FieldCopyAndPaste) {
  const struct Case {
    const char* name;
    int from;
    const char* copied;  // UTF-8; right-aligned into a number field
    int to;
    const char* pasted;  // the field afterwards; nullptr: refused
    const char* message;
  } cases[] = {
      {"text into a narrower text field", 5, "配管工事 ＶＥ管", 3, "配管", nullptr},
      {"price into 歩掛 (6 wide)", 13, "2450", 21, "  2450", nullptr},
      {"price into 付属 (4 wide)", 13, "2450", 23, "2450", nullptr},
      {"decimals into 付属", 21, "0.15", 23, "0.15", nullptr},
      {"price into a text field", 13, "2450", 3, "2450", nullptr},
      {"amount into 付属, too wide", 17, "123456", 23, nullptr, "桁数が欄の幅を越えています"},
      {"a blank field copied", 6, "", 3, nullptr, "貼り付けるデータがありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_.rowBuffer = RowRecord::Blank();
    RowRecord::SetText(view_.rowBuffer, c.to, "77");
    view_.SelectField(c.from);
    const std::string copied = J(c.copied);
    if (view_.fieldGeometry.text) {
      RowRecord::SetText(view_.rowBuffer, c.from, copied);
    } else {
      RowRecord::SetRight(view_.rowBuffer, c.from, copied);
    }
    view_.CopyField();
    view_.SelectField(c.to);
    const std::string before(view_.FieldText());
    if (c.message) prompter_.Expect(dov::Answer::kOk, c.message);
    EXPECT_EQ(view_.PasteField(), c.pasted != nullptr);
    if (c.pasted) {
      const std::string want = J(c.pasted);
      EXPECT_EQ(std::string(view_.FieldText()).substr(0, want.size()), want);
    } else {
      EXPECT_EQ(view_.FieldText(), before);
    }
    EXPECT_EQ(prompter_.Pending(), 0u);
  }
}

// A cut field comes back into its own row and field, wherever the caret went,
// once; the caret's row and field stay as they were.
TEST_F(GridViewTest, UndoPutsTheCutTextBackWhereItWasCut) {
  Fill(4);
  doc_.currentRow = 2;
  view_.LoadRowBuffer();
  view_.SelectField(5);
  view_.CutCurrentField();
  EXPECT_TRUE(RowRecord::IsBlank(doc_.rows[1], 5));

  doc_.currentRow = 3;
  view_.LoadRowBuffer();
  view_.SelectField(6);
  view_.caretColumn = 2;
  const std::string row3 = doc_.rows[2];
  EXPECT_TRUE(view_.UndoLastChange(nullptr));
  EXPECT_EQ(RowRecord::Trimmed(doc_.rows[1], 5), "row2");
  EXPECT_EQ(doc_.rows[2], row3);
  EXPECT_EQ(doc_.currentRow, 3);
  EXPECT_EQ(view_.currentField, 6);
  EXPECT_EQ(view_.caretColumn, 2);
  EXPECT_EQ(view_.rowBuffer, row3);
  EXPECT_TRUE(view_.HoldsCurrentRow());

  EXPECT_EQ(prompter_.Shown().size(), 0u);
  // A second undo has nothing to take back, and says so.
  const std::vector<std::string> rows = doc_.rows;
  prompter_.Expect(dov::Answer::kOk, "元に戻せる操作がありません");
  EXPECT_FALSE(view_.UndoLastChange(nullptr));
  EXPECT_EQ(doc_.rows, rows);
  EXPECT_EQ(prompter_.Pending(), 0u);
}

// The row the cut came from is gone, moved, edited or out of sight in another
// item (changes made behind the document's back: 元に戻す refuses any change it
// hears of first): a message saying which, and no row changes.
TEST_F(GridViewTest, UndoWithTheCutRowGoneChangesNothing) {
  const struct Case {
    const char* name;
    std::function<void(TestGridDoc&)> after;
    const char* message;
  } cases[] = {
      {"row deleted", [](TestGridDoc& d) {
         d.rows.erase(d.rows.begin() + 1);
         for (size_t i = 0; i < d.rows.size(); ++i) RowRecord::SetRowNo(d.rows[i], static_cast<int>(i) + 1);
         d.rowsInItem = 3;
       }, "削除されたか変更された"},
      {"last row deleted", [](TestGridDoc& d) { d.rowsInItem = 1; }, "削除されたか変更された"},
      {"row moved down", [](TestGridDoc& d) {
         d.rows.insert(d.rows.begin() + 1, TestGridDoc::MakeRow(1, 2, "new"));
         for (size_t i = 0; i < d.rows.size(); ++i) RowRecord::SetRowNo(d.rows[i], static_cast<int>(i) + 1);
         d.rowsInItem = 5;
       }, "位置が変わった"},
      {"another field edited", [](TestGridDoc& d) { RowRecord::SetText(d.rows[1], 6, "x"); }, "削除されたか変更された"},
      {"field filled again", [](TestGridDoc& d) { RowRecord::SetText(d.rows[1], 5, "new"); }, "削除されたか変更された"},
      {"another item shown", [](TestGridDoc& d) { d.item = 2; }, "別の項目"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(4);
    doc_.item = 1;
    doc_.currentRow = 2;
    view_.LoadRowBuffer();
    view_.SelectField(5);
    view_.CutCurrentField();
    c.after(doc_);
    doc_.currentRow = 1;
    view_.LoadRowBuffer();
    view_.SelectField(5);
    const std::vector<std::string> rows = doc_.rows;
    prompter_.Expect(dov::Answer::kOk, c.message);
    EXPECT_FALSE(view_.UndoLastChange(nullptr));
    EXPECT_EQ(doc_.rows, rows);
    EXPECT_EQ(prompter_.Pending(), 0u);
  }
}

// A paste into a number field enters what typing its characters would, or
// nothing: a character typing refuses there refuses the whole paste.
TEST_F(GridViewTest, PastingIntoANumberFieldTakesWhatTypingTakes) {
  const struct Case {
    const char* copied;  // UTF-8, into the 30-wide 品名 that is copied
    const char* field;   // the 10-wide 単価 after the paste; nullptr: refused
  } cases[] = {
      {"185000", "    185000"},
      {"  -12.5  ", "     -12.5"},
      {".5", "       0.5"},  // a point first enters 0.
      {"AB12", nullptr},
      {"分電盤", nullptr},
      {"12 34", nullptr},
      {"1-2", nullptr},
      {"1.2.3", nullptr},
      {"+5", nullptr},
      {"1,234", "      1234"},  // thousands separators pass as typing passes a comma
      {"-1,234.5", "   -1234.5"},
      {"12,34", nullptr},
      {"1,2345", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copied);
    RowRecord::SetRight(view_.rowBuffer, 13, "777");
    RowRecord::SetText(view_.rowBuffer, 5, J(c.copied));
    view_.SelectField(5);
    view_.CopyField();
    view_.SelectField(13);
    if (!c.field) prompter_.Expect(dov::Answer::kOk, "数値として入力できない文字");
    EXPECT_EQ(view_.PasteField(), c.field != nullptr);
    EXPECT_EQ(view_.FieldText(), c.field ? c.field : "       777");
    EXPECT_EQ(prompter_.Pending(), 0u);
  }
}

TEST_F(GridViewTest, CursorSlotsSaveAndRestoreAcrossAnItemChange) {
  Fill(8);
  doc_.item = 2;
  doc_.currentRow = 6;
  doc_.firstVisibleRow = 3;
  doc_.screenRow = 3;
  view_.SelectField(13);
  view_.SaveCursor(4);
  doc_.item = 5;
  doc_.currentRow = 1;
  doc_.firstVisibleRow = 0;
  doc_.screenRow = 1;
  view_.rowsPerPage = 9;
  view_.SelectField(3);
  view_.RestoreCursor(4);
  EXPECT_EQ(doc_.item, 2);
  EXPECT_EQ(doc_.currentRow, 6);
  EXPECT_EQ(doc_.firstVisibleRow, 3);
  EXPECT_EQ(doc_.screenRow, 3);
  EXPECT_EQ(view_.rowsPerPage, 4);
  EXPECT_EQ(view_.currentField, 13);
}

TEST_F(GridViewTest, ANeverSavedSlotRestoresCursorHome) {
  Fill(8);
  doc_.currentRow = 6;
  doc_.firstVisibleRow = 3;
  doc_.screenRow = 3;
  view_.SelectField(13);
  view_.RestoreCursor(5);
  EXPECT_EQ(doc_.currentRow, 1);
  EXPECT_EQ(doc_.firstVisibleRow, 0);
  EXPECT_EQ(doc_.screenRow, 1);
  EXPECT_EQ(view_.currentField, 3);
}

TEST_F(GridViewTest, AnInnerSaveOfTheSameSlotDoesNotMoveTheOuterCommand) {
  doc_.item = 3;
  doc_.currentRow = 2;
  view_.SaveCursor(3);  // outer command
  {
    dov::CursorSlotKeeper keep(view_, 3);
    doc_.item = 7;  // inner operation walks another item with the same slot
    doc_.currentRow = 9;
    view_.SaveCursor(3);
    view_.RestoreCursor(3);
  }
  view_.RestoreCursor(3);
  EXPECT_EQ(doc_.item, 3);
  EXPECT_EQ(doc_.currentRow, 2);
}

TEST_F(GridViewTest, AppendingRowsStopsAtTheItemLimit) {
  doc_.rowsInItem = 9998;
  EXPECT_TRUE(view_.AppendItemRow());
  EXPECT_EQ(doc_.rowsInItem, 9999);
  prompter_.Expect(dov::Answer::kOk, "１項目の行数が最大値を超えました。これ以上は入力できません。");
  EXPECT_FALSE(view_.AppendItemRow());
  EXPECT_EQ(doc_.rowsInItem, 9999);
}

}  // namespace
}  // namespace dovtest
