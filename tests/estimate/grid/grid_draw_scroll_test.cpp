// Drawing the grid on the character-cell canvas, and scrolling it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "estimate/grid/grid_fakes.h"
#include "estimate/grid/grid_view.h"
#include "estimate/row_record.h"
#include "support/fake_window_host.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

using dov::RowRecord;

class DrawView : public dov::GridView {
 public:
  DrawView() : GridView(dov::FieldTable, dov::EstimateFieldRoles, dov::ColumnTitleTemplate::BreakdownLine, 10) {}
};

class GridDrawTest : public DovTest {
 protected:
  void SetUp() override {
    DovTest::SetUp();
    view_.SetGridDoc(&doc_);
    host_.SetDc(&canvas_);
    view_.CreateGridCaret();
  }
  void Fill(int rows) {
    doc_.rows.clear();
    for (int r = 1; r <= rows; ++r) doc_.rows.push_back(TestGridDoc::MakeRow(1, r, "row" + std::to_string(r)));
    doc_.rowsInItem = rows;
    doc_.slotsInUse = rows;
    view_.LoadRowBuffer();
  }
  // The name shown on screen row s.
  std::string NameOn(int s) { return Trim(canvas_.Cells(2 * s, 11, 30)); }
  static std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  void Draw() {
    canvas_.Clear();
    view_.OnDraw(canvas_);
    view_.SetFieldCaret();
  }

  TestGridDoc doc_;
  DrawView view_;
  FakeWindowHost host_{view_, 1500, 11 * GridCanvas::kLinePitch};  // five whole grid rows
  GridCanvas canvas_;
};

TEST_F(GridDrawTest, DrawsTitlesRowsSeparatedNumbersAndTheCaret) {
  Fill(3);
  RowRecord::SetRight(doc_.rows[1], 13, "1234567");
  RowRecord::SetRight(doc_.rows[1], 17, "-1234567");
  Draw();
  EXPECT_EQ(view_.rowsPerPage, 5);
  const CanvasDc& c = canvas_;
  EXPECT_EQ(c.Cells(0, 1, 4), "項目");
  EXPECT_EQ(c.Cells(1, 1, 4), "ＮＯ");
  EXPECT_EQ(c.Cells(0, 6, 4), "記号");
  EXPECT_EQ(c.Cells(0, 70, 10), "単　　　価");
  EXPECT_EQ(c.Cells(1, 172, 4), "ＮＯ");
  EXPECT_EQ(c.Cells(2, 1, 4), "0001");
  EXPECT_EQ(c.Cells(3, 1, 4), "0001");
  EXPECT_EQ(c.Cells(5, 1, 4), "0002");
  EXPECT_EQ(Trim(c.Cells(2, 11, 30)), "row1");
  EXPECT_EQ(Trim(c.Cells(6, 11, 30)), "row3");
  EXPECT_EQ(c.Cells(4, 67, 13), "    1,234,567");    // 単価, widened by 3 to the left
  EXPECT_EQ(c.Cells(4, 95, 15), "     -1,234,567");  // 金額
  EXPECT_EQ(c.Cells(2, 154, 5), "  1.0");
  EXPECT_EQ(c.Line(8), "");  // screen rows past the item stay empty
  EXPECT_EQ(c.TextColorAt(1, 0), dov::Rgb(0, 0, 205));  // titles
  EXPECT_EQ(c.BkColorAt(1, 0), dov::Rgb(211, 211, 211));
  EXPECT_EQ(c.BkColorAt(11, 2), dov::Rgb(255, 255, 255));  // row cells
  EXPECT_EQ(host_.caret().pos, (dov::Point{6 * 8, 2 * 18}));
  EXPECT_EQ(doc_.currentRow, 1);
  EXPECT_EQ(doc_.screenRow, 1);
}

TEST_F(GridDrawTest, AHighlightedRowIsPaintedGrey) {
  Fill(3);
  Draw();
  doc_.screenRow = 2;
  doc_.currentRow = 2;
  view_.LoadRowBuffer();
  view_.HighlightRow();
  EXPECT_EQ(canvas_.BkColorAt(11, 4), dov::Rgb(200, 200, 200));
  EXPECT_EQ(Trim(canvas_.Cells(4, 11, 30)), "row2");
  view_.RepaintRow();
  EXPECT_EQ(canvas_.BkColorAt(11, 4), dov::Rgb(255, 255, 255));
}

TEST_F(GridDrawTest, AFullRepaintKeepsAnEditInProgress) {
  Fill(3);
  doc_.currentRow = 2;
  doc_.screenRow = 2;
  view_.LoadRowBuffer();
  RowRecord::SetText(view_.rowBuffer, 5, "typed");  // not stored yet
  Draw();
  EXPECT_EQ(RowRecord::Trimmed(view_.rowBuffer, 5), "typed");
  EXPECT_EQ(Trim(canvas_.Cells(4, 11, 30)), "typed");
  EXPECT_EQ(RowRecord::Trimmed(doc_.rows[1], 5), "row2");
}

// A redraw of the rows paints a screen row only where the window may show
// something else than the row as it is now: after each step, the screen rows it
// paints (the canvas is wiped first, so a row left alone stays blank).
TEST_F(GridDrawTest, RowRedrawsPaintOnlyTheScreenRowsThatMayDiffer) {
  auto onRow = [&](int s) {
    doc_.screenRow = s;
    doc_.currentRow = doc_.firstVisibleRow + s;
    view_.LoadRowBuffer();
  };
  const struct {
    const char* step;
    std::function<void()> act;
    const char* painted;
  } cases[] = {
      {"nothing", [] {}, ""},
      {"row 3 changed in the document", [&] { RowRecord::SetText(doc_.rows[2], 5, "new3"); }, "3"},
      {"row 2 highlighted", [&] { onRow(2); view_.HighlightRow(); }, "2"},
      {"a field drawn on row 4", [&] { onRow(4); view_.SelectField(5); view_.DrawField(); }, "4"},
      {"row 5 drawn with its edit", [&] { onRow(5); view_.DrawRow(); }, "5"},
      // The pixels moved: all but the two rows the step painted after the move.
      {"one row scrolled", [&] { view_.OnVScroll(dov::SB_LINEDOWN, 0); }, "1236"},
      {"columns scrolled sideways", [&] { doc_.hScrollColumns = 2; }, "123456"},
      {"another font size", [&] { view_.fontHeight = 16; }, "123456"},
      {"a full drawing", [&] { Draw(); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    view_.fontHeight = 14;
    doc_.firstVisibleRow = 0;
    doc_.hScrollColumns = 0;
    Fill(8);
    Draw();
    view_.RedrawRows();  // settles the rows a full drawing leaves as they are
    c.act();
    canvas_.Clear();
    view_.RedrawRows();
    std::string painted;
    for (int s = 1; s <= 6; ++s)
      if (!NameOn(s).empty()) painted += std::to_string(s);
    EXPECT_EQ(painted, c.painted);
    if (doc_.firstVisibleRow == 0 && !NameOn(3).empty()) {
      EXPECT_EQ(NameOn(3), RowRecord::Trimmed(doc_.rows[2], 5));
    }
  }

  // A window the view is attached to afresh knows none of them.
  Fill(8);
  Draw();
  GridCanvas other;
  {
    FakeWindowHost second(view_, 1500, 11 * GridCanvas::kLinePitch);
    second.SetDc(&other);
    view_.RedrawRows();
    EXPECT_EQ(Trim(other.Cells(2, 11, 30)), "row1");
    EXPECT_EQ(Trim(other.Cells(12, 11, 30)), "row6");
  }
  view_.AttachHost(&host_);
}

TEST_F(GridDrawTest, ScrollsByRowsWheelPagesAndThumb) {
  Fill(50);
  Draw();
  const int draws = host_.fullDraws() + host_.redrawsNow();
  view_.OnVScroll(dov::SB_LINEDOWN, 0);
  // A row step moves the pixels once and paints two rows, never the window.
  EXPECT_EQ(host_.pixelScrolls().size(), 1u);
  EXPECT_EQ(host_.fullDraws() + host_.redrawsNow(), draws);
  EXPECT_EQ(doc_.firstVisibleRow, 1);
  EXPECT_EQ(doc_.currentRow, 2);
  EXPECT_EQ(doc_.screenRow, 1);
  EXPECT_EQ(NameOn(1), "row2");
  EXPECT_EQ(NameOn(4), "row5");
  EXPECT_EQ(NameOn(5), "row6");
  EXPECT_EQ(RowRecord::Trimmed(view_.rowBuffer, 5), "row2");
  EXPECT_EQ(host_.bar(dov::ScrollBar::kVertical).pos, 2);

  view_.OnMouseWheel(-120, 0);
  EXPECT_EQ(doc_.firstVisibleRow, 2);
  view_.OnVScroll(dov::SB_PAGEDOWN, 0);
  EXPECT_EQ(doc_.firstVisibleRow, 5);
  EXPECT_EQ(NameOn(1), "row6");
  EXPECT_EQ(NameOn(5), "row10");
  view_.OnMouseWheel(120, 0);
  EXPECT_EQ(doc_.firstVisibleRow, 4);
  EXPECT_EQ(NameOn(1), "row5");
  EXPECT_EQ(doc_.currentRow, 5);

  view_.OnVScroll(dov::SB_THUMBTRACK, 10);  // dragged down: one row down
  EXPECT_EQ(doc_.firstVisibleRow, 5);
  view_.OnVScroll(dov::SB_THUMBTRACK, 10);  // same position: one row up
  EXPECT_EQ(doc_.firstVisibleRow, 4);
  view_.OnVScroll(dov::SB_PAGEUP, 0);
  view_.OnVScroll(dov::SB_PAGEUP, 0);
  EXPECT_EQ(doc_.firstVisibleRow, 0);
  EXPECT_EQ(NameOn(1), "row1");
  view_.OnVScroll(dov::SB_LINEUP, 0);  // nothing above
  EXPECT_EQ(doc_.firstVisibleRow, 0);
  EXPECT_EQ(doc_.currentRow, 1);
}

TEST_F(GridDrawTest, RowStepsStopOneEmptyRowBelowTheItem) {
  Fill(5);  // exactly five rows: one step down is allowed
  Draw();
  view_.OnVScroll(dov::SB_LINEDOWN, 0);
  view_.OnVScroll(dov::SB_LINEDOWN, 0);
  EXPECT_EQ(doc_.firstVisibleRow, 1);
  EXPECT_EQ(NameOn(4), "row5");
  EXPECT_EQ(NameOn(5), "");
}

TEST_F(GridDrawTest, ColumnPairsScrollSidewaysBetweenZeroAndEight) {
  Fill(3);
  RowRecord::SetRight(doc_.rows[0], 13, "1500");
  view_.LoadRowBuffer();
  Draw();
  for (int i = 0; i < 3; ++i) view_.OnHScroll(dov::SB_LINEDOWN, 0);
  EXPECT_EQ(doc_.hScrollColumns, 3);
  EXPECT_EQ(host_.bar(dov::ScrollBar::kHorizontal).pos, 3);
  const CanvasDc& c = canvas_;
  EXPECT_EQ(c.Cells(0, 45, 10), "単　　　価");  // 7-12 hidden: 13 moves 25 left
  EXPECT_EQ(c.Cells(2, 42, 13), "        1,500");
  EXPECT_EQ(Trim(c.Cells(2, 11, 30)), "row1");  // frozen columns stay
  for (int i = 0; i < 9; ++i) view_.OnHScroll(dov::SB_PAGEDOWN, 0);
  EXPECT_EQ(doc_.hScrollColumns, 8);
  for (int i = 0; i < 10; ++i) view_.OnHScroll(dov::SB_LINEUP, 0);
  EXPECT_EQ(doc_.hScrollColumns, 0);
  EXPECT_EQ(c.Cells(0, 70, 10), "単　　　価");
}

TEST_F(GridDrawTest, AWindowOfLessThanTwoRowsNeverScrollsPastTheItem) {
  Fill(3);
  host_.Resize(1500, GridCanvas::kLinePitch + 10);
  Draw();
  EXPECT_EQ(view_.rowsPerPage, 0);
  EXPECT_EQ(Trim(canvas_.Cells(2, 11, 30)), "row1");
  EXPECT_EQ(canvas_.Line(0).empty(), false);
  for (int i = 0; i < 5; ++i) view_.OnVScroll(dov::SB_LINEDOWN, 0);
  EXPECT_EQ(doc_.currentRow, 3);
  EXPECT_EQ(doc_.screenRow, 1);
  EXPECT_EQ(Trim(canvas_.Cells(2, 11, 30)), "row3");
  EXPECT_EQ(canvas_.Cells(0, 1, 4), "項目");  // the titles were never overdrawn
  for (int i = 0; i < 5; ++i) view_.OnVScroll(dov::SB_LINEUP, 0);
  EXPECT_EQ(doc_.currentRow, 1);
  EXPECT_EQ(doc_.firstVisibleRow, 0);
}

}  // namespace
}  // namespace dovtest
