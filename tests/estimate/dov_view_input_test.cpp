// The estimate grid's input driven key by key and click by click on the fake host:
// typing a row, the caret keys, the function keys, the row-range selection, the
// calculator, the unit picker, the converted-price rule and the grid's small commands.
#include <gtest/gtest.h>

#include <memory>

#include "commands/messages.h"
#include "commands/range_select.h"
#include "estimate/doc_fixture.h"
#include "estimate/dov_view.h"
#include "estimate/grid/grid_fakes.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "platform/frame.h"
#include "support/fake_tree_host.h"
#include "support/estimate_view_fixture.h"
#include "support/fake_window_host.h"

namespace dovtest {
namespace {

using dov::CDovDoc;
using dov::CDovView;
using dov::RangeSelection;
using dov::RowRecord;

constexpr int kDetailDialog = 130;

// A grid with a range command of its own on 単価ｺﾋﾟｰ's id: its second call records
// the range it was given and ends the selection.
class RangeGrid : public CDovView {
 public:
  RangeGrid() {
    MapCommand(32811, [this] {
      auto& sel = dov::RangeSelect;
      if (!dov::RangeCommandCall(sel, RangeSelection::kTankaCopy, dov::msg::kRangePromptTankaCopy, *this)) return;
      ranges.push_back({sel.RangeStartRow, sel.RangeEndRow, sel.RangeRowCount});
      sel.RangeState = 0;
      sel.PendingCommand[RangeSelection::kTankaCopy] = 0;
    });
  }
  std::vector<std::array<int, 3>> ranges;  // start, end, count per second call
};

class DovViewInputTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    doc_ = std::make_unique<CDovDoc>();
    ASSERT_TRUE(doc_->OnNewDocument());
    view_ = Open(host_, canvas_);
  }
  void TearDown() override {
    otherHost_.reset();
    other_.reset();
    host_.reset();
    view_.reset();
    doc_.reset();
    DocTest::TearDown();
  }
  std::unique_ptr<RangeGrid> Open(std::unique_ptr<FakeWindowHost>& host, GridCanvas& canvas) {
    auto view = std::make_unique<RangeGrid>();
    ShowOnFakeHost(*doc_, *view, host, canvas, true);
    return view;
  }
  void Fill(int n) {
    for (int r = 1; r <= n; ++r) AppendRow(*doc_, "r" + std::to_string(r));
    doc_->currentRow = 1;
    view_->LoadRowBuffer();
    view_->RedrawRows();
  }
  // A point inside field f on screen row s of view.
  dov::Point At(int field, int screenRow, CDovView* view = nullptr) {
    CDovView& v = view ? *view : *view_;
    const int keepScreen = doc_->currentScreenRow, keepField = v.currentField;
    doc_->currentScreenRow = screenRow;
    v.SelectField(field);
    const dov::Point p{(v.fieldGeometry.x + 1) * GridCanvas::kCellWidth, v.fieldGeometry.textLine * GridCanvas::kLinePitch + 5};
    doc_->currentScreenRow = keepScreen;
    v.SelectField(keepField);
    return p;
  }
  std::string Field(int row, int field) { return std::string(RowRecord::Get(doc_->WorkingRows[row - 1], field)); }
  void StartRange(dov::Answer answer = dov::Answer::kOk) {
    prompter_.Expect(answer, "行単位でデーターをコピーします");
    view_->OnCommand(32811);
  }
  dov::RangeSelection& Sel() { return dov::RangeSelect; }

  GridCanvas canvas_, otherCanvas_;
  std::unique_ptr<CDovDoc> doc_;
  std::unique_ptr<RangeGrid> view_, other_;
  std::unique_ptr<FakeWindowHost> host_, otherHost_;
};

// ---------------------------------------------------------------- typing and keys

TEST_F(DovViewInputTest, TypingARowAndEnterRecalculatesTheItemAndMovesOn) {
  host_->Type("ABC");  // 記号
  host_->Press(dov::VK_RETURN);
  host_->Type("cable");
  host_->Press(dov::VK_RETURN);
  host_->Press(dov::VK_RETURN);  // 規格 left empty
  EXPECT_EQ(view_->currentField, 7);
  host_->Type("12.5");
  host_->Press(dov::VK_RETURN);
  view_->SelectField(13);
  host_->Type("200");
  host_->Press(dov::VK_RETURN);
  // Enter on a number recalculates the item: the caret goes on from where it stood.
  EXPECT_EQ(doc_->currentRow, 1);
  EXPECT_EQ(view_->currentField, 14);
  EXPECT_EQ(Field(1, 9), "    12.5");
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[0], 17), 2500);
  // A text field's Enter stores and moves on without recalculating.
  view_->SelectField(5);
  host_->Type("x");
  const int modifiedBefore = doc_->recalcNeeded;
  host_->Press(dov::VK_RETURN);
  EXPECT_EQ(view_->currentField, 6);
  EXPECT_EQ(doc_->recalcNeeded, modifiedBefore);
  EXPECT_EQ(RowRecord::Trimmed(doc_->WorkingRows[0], 5), "xcable");  // typed at the field's first column
}

TEST_F(DovViewInputTest, EnterOnTheEmptyLineAfterTheItemAppendsARowAndRecalculates) {
  Fill(2);
  host_->Click(At(7, 3));  // the empty line: a new row, caret on 記号
  EXPECT_EQ(doc_->rowsInItem, 3);
  view_->SelectField(7);
  host_->Type("4");
  view_->SelectField(13);
  host_->Type("25");
  host_->Press(dov::VK_RETURN);
  EXPECT_EQ(doc_->currentRow, 3);
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[2], 17), 100);
  EXPECT_EQ(RowRecord::RowNo(doc_->WorkingRows[2]), 3);
}

TEST_F(DovViewInputTest, CaretKeysCrossBothGridLinesAndRows) {
  Fill(12);  // more rows than the 5 screen rows
  view_->SelectField(5);  // 品名, upper line
  host_->Press(dov::VK_END);  // no effect
  for (int i = 0; i < 31; ++i) host_->Press(dov::VK_RIGHT);  // 30 columns, then the next field
  EXPECT_EQ(view_->currentField, 6);  // 規格, lower line
  host_->Press(dov::VK_LEFT);  // column 0: back to 品名
  EXPECT_EQ(view_->currentField, 5);
  // Down within the screen, then scrolling at the last screen row.
  for (int i = 0; i < 4; ++i) host_->Press(dov::VK_DOWN);
  EXPECT_EQ(doc_->currentRow, 5);
  EXPECT_EQ(doc_->currentScreenRow, 5);
  host_->Press(dov::VK_DOWN);
  EXPECT_EQ(doc_->currentRow, 6);
  EXPECT_EQ(doc_->firstVisibleRow, 1);
  EXPECT_EQ(doc_->currentScreenRow, 5);
  EXPECT_EQ(RowRecord::Trimmed(view_->rowBuffer, 5), "r6");
  // Up at screen row 1 scrolls back.
  for (int i = 0; i < 5; ++i) host_->Press(dov::VK_UP);
  EXPECT_EQ(doc_->currentRow, 1);
  EXPECT_EQ(doc_->firstVisibleRow, 0);
  host_->Press(dov::VK_UP);  // nothing above row 1
  EXPECT_EQ(doc_->currentRow, 1);
  // Right past a row's last field goes on to the next row's first field.
  view_->SelectField(34);
  host_->Press(dov::VK_RIGHT);
  EXPECT_EQ(doc_->currentRow, 2);
  EXPECT_EQ(view_->currentField, 3);
  EXPECT_TRUE(host_->CaretVisible());
}

TEST_F(DovViewInputTest, AClickOnARowBorderTakesTheLowerRowAndAMissChangesNothing) {
  Fill(3);
  view_->SelectField(5);
  host_->Click({12 * GridCanvas::kCellWidth, 4 * GridCanvas::kLinePitch});  // 規格 of row 1 meets 品名 of row 2
  EXPECT_EQ(doc_->currentRow, 2);
  EXPECT_EQ(view_->currentField, 5);
  host_->Click({1490, 5});  // far right of the title lines: no field
  EXPECT_EQ(doc_->currentRow, 2);
  EXPECT_EQ(view_->currentField, 5);
  EXPECT_TRUE(host_->CaretVisible());
}

TEST_F(DovViewInputTest, FunctionKeysReachTheirCommands) {
  for (int vk : {dov::VK_HOME, dov::VK_F1, dov::VK_F2, dov::VK_F3, dov::VK_F4, dov::VK_F5, dov::VK_F7, dov::VK_F8,
                 dov::VK_F9, dov::VK_F10, dov::VK_F11, dov::VK_F12}) {
    host_->Press(vk);
  }
  EXPECT_EQ(host_->commandsToParent(),
            (std::vector<int>{32779, 32793, 32794, 32786, 32787, 32788, 32774, 32813, 32847, 32837}));
  // F6: the grid's own key; its release deletes the item.
  host_->Press(dov::VK_F6);
  EXPECT_EQ(host_->commandsToParent().back(), 32789);
  EXPECT_EQ(host_->commandsToParent().size(), 11u);
  // Not after a press held with a modifier, whichever is let go first.
  for (int flags : {int{dov::kShift}, int{dov::kControl}, int{dov::kAlt}, int{dov::kMeta}}) {
    host_->KeyDown(dov::VK_F6, flags);
    host_->KeyUp(dov::VK_F6);
    host_->Press(dov::VK_F6, flags);
  }
  EXPECT_EQ(host_->commandsToParent().size(), 11u);
}

TEST_F(DovViewInputTest, EscAndDeleteBlankOnlyNumberFields) {
  Fill(1);
  view_->SelectField(5);
  host_->Press(dov::VK_ESCAPE);
  EXPECT_EQ(RowRecord::Trimmed(view_->rowBuffer, 5), "r1");
  view_->SelectField(7);
  host_->Type("-3");  // '-' into an empty number field starts a negative number
  EXPECT_EQ(RowRecord::Get(view_->rowBuffer, 7), "      -3");
  host_->Press(dov::VK_ESCAPE);
  EXPECT_EQ(RowRecord::Get(view_->rowBuffer, 7), "        ");
  host_->Type("8");
  host_->Press(dov::VK_DELETE);
  EXPECT_EQ(RowRecord::Get(view_->rowBuffer, 7), "        ");
}

// ---------------------------------------------------------------- range selection

TEST_F(DovViewInputTest, ARangeIsTakenByTwoClicks) {
  Fill(6);
  StartRange();
  EXPECT_EQ(Sel().RangeState, 1);
  EXPECT_TRUE(view_->ranges.empty());  // the first call only arms the selection
  host_->Click(At(5, 2));
  EXPECT_EQ(Sel().RangeState, 2);
  EXPECT_EQ(Sel().RangeStartRow, 2);
  EXPECT_EQ(Sel().RangeStartLine, 2);
  host_->Click(At(5, 4));
  ASSERT_EQ(view_->ranges.size(), 1u);
  EXPECT_EQ(view_->ranges[0], (std::array<int, 3>{2, 4, 3}));
  EXPECT_EQ(Sel().RangeState, 0);
  EXPECT_EQ(doc_->currentRow, 4);  // the cursor stays on the end row
  EXPECT_TRUE(host_->CaretVisible());
  // Rows 2 to 4 are painted selected, rows 1 and 5 are not.
  const dov::Color plain = canvas_.BkColorAt(12, 2 * 1);
  for (int s = 2; s <= 4; ++s) EXPECT_NE(canvas_.BkColorAt(12, 2 * s), plain) << s;
  EXPECT_EQ(canvas_.BkColorAt(12, 2 * 5), plain);
}

TEST_F(DovViewInputTest, ARangeIsTakenByEnterAndUpDownLeaveTheStartRowAlone) {
  Fill(4);
  view_->SelectField(5);
  StartRange();
  host_->Press(dov::VK_RETURN);  // start: row 1, the caret stays in its field
  EXPECT_EQ(Sel().RangeStartRow, 1);
  EXPECT_EQ(view_->currentField, 5);
  const int puts = doc_->IsModified();
  host_->Press(dov::VK_DOWN);
  host_->Press(dov::VK_DOWN);
  EXPECT_EQ(doc_->IsModified(), puts);
  host_->Press(dov::VK_RETURN);  // end: row 3
  ASSERT_EQ(view_->ranges.size(), 1u);
  EXPECT_EQ(view_->ranges[0], (std::array<int, 3>{1, 3, 3}));
  // The same row twice is a range of one row.
  StartRange();
  host_->Press(dov::VK_RETURN);
  host_->Press(dov::VK_RETURN);
  ASSERT_EQ(view_->ranges.size(), 2u);
  EXPECT_EQ(view_->ranges[1], (std::array<int, 3>{3, 3, 1}));
}

TEST_F(DovViewInputTest, AReversedRangeIsRefusedAndNothingStaysPending) {
  Fill(5);
  StartRange();
  host_->Click(At(5, 4));
  prompter_.Expect(dov::Answer::kOk, "開始行が終了行より大きすぎます");
  host_->Click(At(5, 2));
  EXPECT_TRUE(view_->ranges.empty());
  EXPECT_EQ(Sel().RangeState, 0);
  EXPECT_EQ(Sel().PendingCommand, (std::array<int, 7>{}));
  EXPECT_EQ(doc_->currentRow, 2);
  EXPECT_EQ(canvas_.BkColorAt(12, 2 * 4), canvas_.BkColorAt(12, 2 * 1));  // the start row's paint is gone
  // A later click is an ordinary click.
  host_->Click(At(5, 3));
  EXPECT_TRUE(view_->ranges.empty());
  EXPECT_EQ(doc_->currentRow, 3);
}

// Rows copied and not pasted yet leave 行複写's flag up: a range armed after that
// by another command goes back to that command, and the copy stays armed.
TEST_F(DovViewInputTest, ACompletedRangeGoesBackToTheCommandThatArmedIt) {
  Fill(4);
  Sel().PendingCommand[RangeSelection::kGyouCopy] = 1;
  StartRange();
  host_->Click(At(5, 2));
  host_->Click(At(5, 3));
  ASSERT_EQ(view_->ranges.size(), 1u);
  EXPECT_EQ(view_->ranges[0], (std::array<int, 3>{2, 3, 2}));
  EXPECT_EQ(Sel().PendingCommand[RangeSelection::kGyouCopy], 1);
}

TEST_F(DovViewInputTest, CancelAtThePromptArmsNothing) {
  Fill(3);
  StartRange(dov::Answer::kCancel);
  EXPECT_EQ(Sel().RangeState, 0);
  EXPECT_EQ(Sel().PendingCommand[RangeSelection::kTankaCopy], 0);
  host_->Click(At(5, 2));
  host_->Click(At(5, 3));
  EXPECT_TRUE(view_->ranges.empty());
}

TEST_F(DovViewInputTest, ASelectionBelongsToTheWindowThatStartedIt) {
  Fill(5);
  other_ = Open(otherHost_, otherCanvas_);
  StartRange();
  otherHost_->Click(At(5, 2, other_.get()));  // another window: an ordinary click
  EXPECT_EQ(Sel().RangeState, 1);
  host_->Click(At(5, 2));
  otherHost_->Click(At(5, 5, other_.get()));
  EXPECT_EQ(Sel().RangeState, 2);
  EXPECT_TRUE(other_->ranges.empty());
  host_->Click(At(5, 3));
  ASSERT_EQ(view_->ranges.size(), 1u);
  EXPECT_EQ(view_->ranges[0], (std::array<int, 3>{2, 3, 2}));
  // A range command chosen in another window starts afresh there.
  StartRange();
  host_->Click(At(5, 1));
  prompter_.Expect(dov::Answer::kOk, "行単位でデーターをコピーします");
  other_->OnCommand(32811);
  EXPECT_EQ(Sel().RangeState, 1);
  EXPECT_EQ(Sel().owner, other_.get());
  otherHost_->Click(At(5, 1, other_.get()));
  otherHost_->Click(At(5, 2, other_.get()));
  ASSERT_EQ(other_->ranges.size(), 1u);
  EXPECT_EQ(other_->ranges[0], (std::array<int, 3>{1, 2, 2}));
  // A window closed during a selection ends it.
  StartRange();
  view_->OnDestroy();
  EXPECT_EQ(Sel().RangeState, 0);
  EXPECT_EQ(Sel().PendingCommand[RangeSelection::kTankaCopy], 0);
}

TEST_F(DovViewInputTest, RowCopyTakesItsRangeFromTheGrid) {
  Fill(4);
  prompter_.Expect(dov::Answer::kOk, "行単位でデーターをコピー・移動します");
  view_->OnCommand(32794);
  host_->Click(At(5, 2));
  dialogs_.Expect(dov::small_dialog_ids::IDD_COPY)
      .ExpectText(dov::small_dialog_ids::IDC_DISPLAY, "2")
      .ExpectText(dov::small_dialog_ids::IDC_END_ROW, "3")
      .Cancel();
  host_->Click(At(5, 3));
  EXPECT_EQ(Sel().RangeState, 0);
}

TEST_F(DovViewInputTest, ACompletedRangeReentersItsCommandAndItsCancelEndsTheSelection) {
  Fill(3);
  auto& sel = dov::RangeSelect;
  prompter_.Expect(dov::Answer::kOk, "行単位で数量を変換します");
  EXPECT_FALSE(dov::RangeCommandCall(sel, RangeSelection::kSuuHenkan, dov::msg::kRangePromptSuuHenkan, *view_));
  host_->Click(At(5, 1));
  dialogs_.Expect(172).Cancel();  // 数量変換's dialog, re-entered by the end row
  host_->Click(At(5, 2));
  EXPECT_EQ(sel.RangeState, 0);
  EXPECT_EQ(sel.PendingCommand, (std::array<int, 7>{}));
}

// ---------------------------------------------------------------- mouse tools

TEST_F(DovViewInputTest, DoubleClickOpensTheCalculatorOnANumberField) {
  Fill(1);
  dialogs_.Expect(dov::small_dialog_ids::IDD_CALC).SetText(1000, "40").Ok();
  host_->DoubleClick(At(7, 1));
  EXPECT_EQ(Field(1, 7), "      40");
  EXPECT_EQ(Field(1, 9), "      40");  // the item was recalculated
  EXPECT_EQ(view_->currentField, 7);
  // Wider than the field: refused, the field unchanged.
  dialogs_.Expect(dov::small_dialog_ids::IDD_CALC).SetText(1000, "123456789").Ok();
  prompter_.Expect(dov::Answer::kOk, "計算結果の桁数が欄の幅を越えています");
  host_->DoubleClick(At(7, 1));
  EXPECT_EQ(Field(1, 7), "      40");
  // Cancelled: unchanged; on a text field or during a selection: no calculator.
  dialogs_.Expect(dov::small_dialog_ids::IDD_CALC).Cancel();
  host_->DoubleClick(At(7, 1));
  host_->DoubleClick(At(5, 1));
  StartRange();
  host_->DoubleClick(At(7, 1));
  EXPECT_EQ(Field(1, 7), "      40");
}

TEST_F(DovViewInputTest, TheUnitPickerReplacesTheWholeUnit) {
  Fill(1);
  std::string row = doc_->WorkingRows[0];
  row.replace(108, 4, J("ヶ所"));
  doc_->WorkingRows.Set(0, std::string_view(row));
  view_->LoadRowBuffer();
  view_->SelectField(11);
  dialogs_.Expect(dov::small_dialog_ids::IDD_TANNI).SetText(dov::small_dialog_ids::IDC_UNIT, "式").Ok();
  host_->RightClick(At(20, 1));  // acts on the current field, not the clicked one
  EXPECT_EQ(U(Field(1, 11)), "式");
  EXPECT_EQ(Field(1, 12), "  ");
  EXPECT_NE(view_->currentField, 11);
  EXPECT_EQ(doc_->recalcNeeded, 1);
  // Elsewhere the right click opens the row detail.
  view_->SelectField(5);
  dialogs_.Expect(kDetailDialog).Ok();
  host_->RightClick(At(5, 1));
  EXPECT_EQ(view_->currentField, 6);
}

TEST_F(DovViewInputTest, AUnitOrCalculatorResultOnTheEmptyLineMakesItARow) {
  Fill(5);
  host_->Click(At(11, 5));
  host_->Press(dov::VK_DOWN);  // the last screen row: scrolls to the empty line
  ASSERT_EQ(doc_->currentRow, 6);
  ASSERT_EQ(doc_->rowsInItem, 5);
  dialogs_.Expect(dov::small_dialog_ids::IDD_TANNI).SetText(dov::small_dialog_ids::IDC_UNIT, "ｍ").Ok();
  host_->RightClick(At(11, 5));
  EXPECT_EQ(doc_->rowsInItem, 6);
  EXPECT_EQ(U(Field(6, 11)), "ｍ");
  EXPECT_EQ(RowRecord::RowNo(doc_->WorkingRows[5]), 6);
}

TEST_F(DovViewInputTest, EnterOnAPriceKeptInTheDetailOpensTheDetail) {
  Fill(2);
  struct Case {
    int flagField;
    const char* message;
  };
  const std::string plain = doc_->WorkingRows[0];
  for (const Case c : {Case{99, "常時複合単価表示になっています"}, Case{100, "複数の材料が登録されています"}}) {
    SCOPED_TRACE(c.flagField);
    std::string row = plain;
    RowRecord::SetRaw(row, c.flagField, "1");
    doc_->WorkingRows.Set(0, std::string_view(row));
    doc_->currentRow = 1;
    view_->LoadRowBuffer();
    view_->SelectField(14);
    prompter_.Expect(dov::Answer::kOk, c.message);
    dialogs_.Expect(kDetailDialog).Ok();
    host_->Press(dov::VK_RETURN);
    EXPECT_EQ(doc_->currentRow, 1);
    EXPECT_NE(view_->currentField, 14);
  }
  // Another number field: no detail.
  view_->SelectField(7);
  host_->Press(dov::VK_RETURN);
}

// ---------------------------------------------------------------- converted prices

TEST_F(DovViewInputTest, EditingAConvertedPriceClearsTheConversion) {
  Fill(2);
  std::string row = doc_->WorkingRows[0];
  RowRecord::SetRight(row, 13, "900");
  RowRecord::SetRight(row, 35, "1000");
  RowRecord::SetRight(row, 31, "0.9");
  RowRecord::SetText(row, 20, "x0.9000");
  doc_->WorkingRows.Set(0, std::string_view(row));
  view_->LoadRowBuffer();
  // Typing elsewhere and passing through the price clears nothing.
  view_->SelectField(7);
  host_->Type("2");
  view_->SelectField(13);
  host_->Press(dov::VK_RIGHT);
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[0], 35), 1000);
  // Typing into the price and leaving it does.
  view_->SelectField(13);
  host_->Type("950");
  prompter_.Expect(dov::Answer::kOk, "元の単価をクリアします");
  host_->Press(dov::VK_RIGHT);
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 35));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 31));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 20));
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[0], 13), 950);
  EXPECT_EQ(view_->priceTypedCount, 0);
  // Deleting a converted price without typing clears it too.
  row = doc_->WorkingRows[1];
  RowRecord::SetRight(row, 13, "500");
  RowRecord::SetRight(row, 35, "600");
  doc_->WorkingRows.Set(1, std::string_view(row));
  host_->Click(At(13, 2));
  prompter_.Expect(dov::Answer::kOk, "元の単価をクリアします");
  host_->Press(dov::VK_DELETE);
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[1], 35));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[1], 13));
  prompter_.Expect(dov::Answer::kOk, "単価変換された単価なので要注意");
  row = doc_->WorkingRows[1];
  RowRecord::SetRight(row, 35, "600");
  doc_->WorkingRows.Set(1, std::string_view(row));
  view_->LoadRowBuffer();
  view_->CautionConvertedPrice();
  EXPECT_EQ(view_->ConvertedPriceCaution, 1);
}

// ---------------------------------------------------------------- commands

TEST_F(DovViewInputTest, ScreenFontSizeGoesToTheProfile) {
  // No: the default size.
  prompter_.Expect(dov::Answer::kNo, "文字表示の大きさを変更するには");
  view_->OnCommand(32868);
  EXPECT_EQ(profile_.GetInt("Font_Size_Section", "Font_Size", 0), 14);
  // Yes, then a cancelled font dialog: nothing written.
  profile_.WriteInt("Font_Size_Section", "Font_Size", 11);
  prompter_.Expect(dov::Answer::kYes);
  commonDialogs_.ExpectFont("");
  view_->OnCommand(32868);
  EXPECT_EQ(profile_.GetInt("Font_Size_Section", "Font_Size", 0), 11);
  // Yes and a font of character height 16: size 12, into the view at once.
  prompter_.Expect(dov::Answer::kYes);
  commonDialogs_.ExpectFont("ＭＳ ゴシック", -16);
  prompter_.Expect(dov::Answer::kOk, "このウィンドを終了後");
  view_->OnCommand(32868);
  EXPECT_EQ(profile_.GetInt("Font_Size_Section", "Font_Size", 0), 12);
  EXPECT_EQ(view_->fontHeight, 12);
  EXPECT_TRUE(host_->CaretVisible());
  // Cancel: nothing written.
  prompter_.Expect(dov::Answer::kCancel);
  view_->OnCommand(32868);
  EXPECT_EQ(profile_.GetInt("Font_Size_Section", "Font_Size", 0), 12);
}

TEST_F(DovViewInputTest, NewItemAppendsAnItemAfterTheLastAndGoesHome) {
  Fill(8);
  host_->Click(At(5, 3));
  prompter_.Expect(dov::Answer::kCancel, "新しい項目を追加します");
  view_->OnCommand(32871);
  EXPECT_EQ(doc_->itemCount, 1);
  prompter_.Expect(dov::Answer::kOk, "新しい項目を追加します");
  view_->OnCommand(32871);
  EXPECT_EQ(doc_->itemCount, 2);
  EXPECT_EQ(doc_->currentItem, 2);
  EXPECT_EQ(doc_->rowsInItem, 1);
  EXPECT_EQ(doc_->currentRow, 1);
  EXPECT_EQ(view_->currentField, 3);
  EXPECT_EQ(RowRecord::ItemNo(doc_->WorkingRows[0]), 2);
  EXPECT_EQ(RowRecord::RowNo(doc_->WorkingRows[0]), 1);
  EXPECT_EQ(doc_->treeRebuild, 1);
  EXPECT_EQ(ItemNames(*doc_, 1).size(), 8u);  // the first item kept its rows
}

TEST_F(DovViewInputTest, RegisteringTheItemNameRebuildsTheItemLinesAndGoesHome) {
  Fill(8);
  host_->Click(At(5, 4));
  host_->Type("z");
  doc_->treeRebuild = 0;
  view_->OnCommand(32872);
  EXPECT_EQ(doc_->treeRebuild, 1);
  EXPECT_EQ(doc_->currentRow, 1);
  EXPECT_EQ(doc_->firstVisibleRow, 0);
  EXPECT_EQ(view_->currentField, 3);
  EXPECT_EQ(RowRecord::Trimmed(doc_->WorkingRows[3], 5), "zr4");
}

TEST_F(DovViewInputTest, TheItemTreesCommandsReachTheGridBesideIt) {
  dov::CFrameWnd frame;
  frame.SetSplitter(true);
  auto* tree = static_cast<dov::CDovTree*>(frame.AddPane(std::make_unique<dov::CDovTree>(), doc_.get(), {200, 400}));
  auto* grid = static_cast<CDovView*>(frame.AddPane(std::make_unique<CDovView>(), doc_.get(), {500, 400}));
  FakeTreeHost treeHost(*tree);
  GridCanvas canvas;
  FakeWindowHost gridHost(*grid, 1500, 11 * GridCanvas::kLinePitch);
  gridHost.SetDc(&canvas);
  gridHost.Create();
  tree->OnInitialUpdate();
  grid->OnInitialUpdate();
  EXPECT_EQ(treeHost.ChildTexts(treeHost.Root()).size(), 1u);
  prompter_.Expect(dov::Answer::kOk, "新しい項目を追加します");
  tree->OnCommand(dov::CDovTree::kCmdAddNewItem);
  EXPECT_EQ(doc_->itemCount, 2);
  EXPECT_EQ(treeHost.ChildTexts(treeHost.Root()).size(), 2u);
  // The screen font command refills the tree in the new size.
  profile_.WriteInt("Font_Size_Section", "Font_Size", 11);
  tree->OnPaint();
  ASSERT_EQ(tree->fontSize, 11);
  prompter_.Expect(dov::Answer::kNo);
  grid->OnCommand(32868);
  EXPECT_EQ(treeHost.ChildTexts(treeHost.Root()).size(), 2u);
  EXPECT_EQ(tree->fontSize, 14);
}


// A window's tree is filled once by its initial update: registering the item
// names after it would build the same lines again. The screen-font refill takes
// the row the grid still held into its lines, and the initial update run again
// over the nodes leaves one root; a second window of the estimate fills the
// first window's tree again, so both show the same lines.
TEST_F(DovViewInputTest, AWindowsTreeIsFilledOnceByItsInitialUpdate) {
  Fill(3);
  doc_->StoreItemRows();
  struct Pane {
    dov::CFrameWnd frame;
    dov::CDovTree* tree;
    CDovView* grid;
    std::unique_ptr<FakeTreeHost> treeHost;
    GridCanvas canvas;
    std::unique_ptr<FakeWindowHost> gridHost;
    std::string FirstLine() const { return treeHost->ChildTexts(treeHost->Root()).at(0); }
  };
  auto open = [&] {
    auto w = std::make_unique<Pane>();
    w->frame.SetSplitter(true);
    w->tree = static_cast<dov::CDovTree*>(w->frame.AddPane(std::make_unique<dov::CDovTree>(), doc_.get(), {200, 400}));
    w->grid = static_cast<CDovView*>(w->frame.AddPane(std::make_unique<CDovView>(), doc_.get(), {500, 400}));
    w->treeHost = std::make_unique<FakeTreeHost>(*w->tree);
    w->gridHost = std::make_unique<FakeWindowHost>(*w->grid, 1500, 11 * GridCanvas::kLinePitch);
    w->gridHost->SetDc(&w->canvas);
    w->gridHost->Create();
    w->tree->OnInitialUpdate();
    w->grid->OnInitialUpdate();
    return w;
  };
  std::unique_ptr<Pane> first = open();
  EXPECT_EQ(first->treeHost->clears(), 0);
  EXPECT_NE(first->FirstLine().find("r1"), std::string::npos) << first->FirstLine();
  EXPECT_EQ(doc_->treeRebuild, 0);

  ASSERT_EQ(doc_->currentRow, 1);
  RowRecord::SetText(first->grid->rowBuffer, 5, "renamed");
  first->tree->RefillTree();
  EXPECT_EQ(first->treeHost->clears(), 1);
  EXPECT_NE(first->FirstLine().find("renamed"), std::string::npos) << first->FirstLine();
  EXPECT_EQ(RowRecord::Trimmed(doc_->WorkingRows[0], 5), "renamed");

  // The screen-font command runs the initial update again over the nodes it has:
  // registering then fills the tree anew, with one root.
  first->tree->CallInitialUpdate();
  EXPECT_EQ(first->treeHost->clears(), 2);
  EXPECT_EQ(first->treeHost->Children(dov::kTreeTop).size(), 1u);

  std::unique_ptr<Pane> second = open();
  EXPECT_EQ(first->treeHost->clears(), 3);
  EXPECT_EQ(second->FirstLine(), first->FirstLine());
  EXPECT_EQ(doc_->treeRebuild, 0);
  second->frame.DestroyPanes();
  first->frame.DestroyPanes();
}

}  // namespace
}  // namespace dovtest
