// The estimate grid over its document: life cycle, registration, rows and the
// estimate-only helpers.
#include "estimate/dov_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/globals.h"
#include "app/status_panes.h"
#include "estimate/doc_fixture.h"
#include "estimate/grid/grid_fakes.h"
#include "estimate/row_record.h"
#include "support/estimate_view_fixture.h"
#include "support/fake_window_host.h"

namespace dovtest {
namespace {

using dov::CDovDoc;
using dov::CDovView;
using dov::RowRecord;

// Each test gets a fresh document and one grid opened over it on a fake host; grids added with
// OpenAnother live in the three vectors below, so each one has its own host and canvas.
class DovViewTest : public DocTest {
 protected:
  // The base setup runs first, and a new document must be created before a grid is opened over it;
  // the ASSERT ends the test if it fails.
  void SetUp() override {
    DocTest::SetUp();
    doc_ = std::make_unique<CDovDoc>();
    ASSERT_TRUE(doc_->OnNewDocument());
    Open(view_, host_, canvas_);
  }
  // Extra hosts and views are released before the main host and view, and all of them before the
  // document they were opened over; the base teardown runs last.
  void TearDown() override {
    hosts_.clear();
    views_.clear();
    host_.reset();
    view_.reset();
    doc_.reset();
    DocTest::TearDown();
  }
  // Creates, shows and focuses a grid over the document as the frame does.
  void Open(std::unique_ptr<CDovView>& view, std::unique_ptr<FakeWindowHost>& host, GridCanvas& canvas) {
    view = std::make_unique<CDovView>();
    ShowOnFakeHost(*doc_, *view, host, canvas, true);
  }
  // Each canvas is heap-allocated, so its address stays fixed when canvases_ grows, which matters
  // because Open takes it by reference. The returned pointer is owned by views_.
  CDovView* OpenAnother() {
    views_.emplace_back();
    hosts_.emplace_back();
    canvases_.emplace_back(std::make_unique<GridCanvas>());
    Open(views_.back(), hosts_.back(), *canvases_.back());
    return views_.back().get();
  }
  // n rows named r1..rn in the current item, loaded into the grid.
  void Fill(int n) {
    for (int r = 1; r <= n; ++r) AppendRow(*doc_, "r" + std::to_string(r));
    // After the rows are appended, the cursor is put back on row 1 and that row is loaded into the
    // grid's row buffer.
    doc_->currentRow = 1;
    view_->LoadRowBuffer();
  }
  std::vector<std::string> Names() { return ItemNames(*doc_, doc_->currentItem); }
  // Rows 1..n carry their own item and row numbers.
  void ExpectNumbered() {
    // Storing and then reloading the item makes WorkingRows reflect the stored slots, so the
    // checks see the stored state rather than the grid's working copy. Row r sits at index r-1.
    doc_->StoreItemRows();
    const int item = doc_->currentItem;
    doc_->LoadItemRows();
    for (int r = 1; r <= doc_->rowsInItem; ++r) {
      EXPECT_EQ(RowRecord::ItemNo(doc_->WorkingRows[r - 1]), item) << r;
      EXPECT_EQ(RowRecord::RowNo(doc_->WorkingRows[r - 1]), r) << r;
    }
    int slots = 0;
    // A bool adds as 0 or 1, so this counts the slots that belong to the item. The count must
    // equal rowsInItem, with no slot missing or left over.
    for (int i = 0; i < doc_->rowCount; ++i) slots += doc_->SlotItems[static_cast<size_t>(i)] == item;
    EXPECT_EQ(slots, doc_->rowsInItem);
  }

  GridCanvas canvas_;
  std::unique_ptr<CDovDoc> doc_;
  std::unique_ptr<CDovView> view_;
  std::unique_ptr<FakeWindowHost> host_;
  std::vector<std::unique_ptr<GridCanvas>> canvases_;
  std::vector<std::unique_ptr<CDovView>> views_;
  std::vector<std::unique_ptr<FakeWindowHost>> hosts_;
};

TEST_F(DovViewTest, OpensWithTheBackupTimerFontMetricsAndTheCaretAtHome) {
  EXPECT_EQ(host_->timers().at(1), 600000);
  EXPECT_EQ(view_->cellWidth, 8);
  EXPECT_EQ(view_->linePitch, 18);
  EXPECT_EQ(view_->fontHeight, 14);
  EXPECT_EQ(view_->currentField, 3);
  EXPECT_TRUE(host_->CaretVisible());
  EXPECT_EQ(host_->caret().height, 14);
  EXPECT_EQ(host_->caret().pos, (dov::Point{6 * 8, 2 * 18}));
  EXPECT_EQ(dov::estimateGlobals.CurrentDovView, view_.get());
  EXPECT_EQ(canvas_.Cells(2, 1, 4), "0001");
  EXPECT_EQ(canvas_.Cells(0, 1, 4), "項目");
}

TEST_F(DovViewTest, FocusLossHidesStoresAndDestroysTheCaret) {
  host_->TakeFocus();
  // After focus is lost, the caret no longer exists, but its home position (48, 36) is kept in
  // savedCaretPos.
  EXPECT_FALSE(host_->caret().exists);
  EXPECT_EQ(view_->savedCaretPos, (dov::Point{48, 36}));
}

// The field clipboard is the program's: a window shown keeps what was copied.
TEST_F(DovViewTest, ShowingAgainPutsTheWholeCursorHomeAndKeepsTheFieldClipboard) {
  // The cursor is moved well away from home: row 12, scrolled to row 9 and two columns across,
  // with field 5 of row 12 copied.
  Fill(30);
  doc_->currentRow = 12;
  doc_->firstVisibleRow = 9;
  doc_->currentScreenRow = 3;
  doc_->hScrollColumns = 2;
  view_->LoadRowBuffer();
  view_->SelectField(5);
  view_->CopyField();
  view_->OnShowWindow(true);
  EXPECT_EQ(doc_->currentRow, 1);
  EXPECT_EQ(doc_->firstVisibleRow, 0);
  EXPECT_EQ(doc_->currentScreenRow, 1);
  EXPECT_EQ(doc_->hScrollColumns, 0);
  // Home also resets the first horizontally scrolled field to 7.
  EXPECT_EQ(doc_->hScrollFirstField, 7);
  EXPECT_EQ(RowRecord::Trimmed(view_->rowBuffer, 5), "r1");
  // The copied field keeps its full width of 30: "r12" plus 27 spaces.
  EXPECT_EQ(dov::AppGlobals.FieldClipboard.text, "r12" + std::string(27, ' '));
}

TEST_F(DovViewTest, CurrentViewPassesToTheNextOpenGridWhenOneCloses) {
  // Views register in the order they open: view_ is entry 0, second is 1 and third is 2. The most
  // recently opened grid becomes current.
  CDovView* second = OpenAnother();
  CDovView* third = OpenAnother();
  EXPECT_EQ(dov::estimateGlobals.CurrentDovView, third);
  EXPECT_EQ(second->viewIndex, 1);
  third->OnDestroy();
  EXPECT_EQ(dov::estimateGlobals.CurrentDovView, second);
  // Closing a grid that is not current leaves the current one unchanged.
  view_->OnDestroy();
  EXPECT_EQ(dov::estimateGlobals.CurrentDovView, second);
  second->OnDestroy();
  EXPECT_EQ(dov::estimateGlobals.CurrentDovView, nullptr);
  EXPECT_EQ(OpenAnother()->viewIndex, 3);  // entries are never reused
}

TEST_F(DovViewTest, DestroyingEntryZeroMakesEntryOneCurrent) {
  CDovView* second = OpenAnother();
  // Entry 0 is made current by hand, so its destruction has to hand over to entry 1.
  dov::estimateGlobals.CurrentDovView = view_.get();
  view_->OnDestroy();
  EXPECT_EQ(dov::estimateGlobals.CurrentDovView, second);
}

TEST_F(DovViewTest, InsertionAndDeletionKeepRowsNumberedAndSlotsConsistent) {
  Fill(3);
  doc_->currentRow = 1;
  // Inserting at row 1 pushes r1..r3 down. The new blank row gets "  1.0" in field 27.
  ASSERT_TRUE(view_->InsertRow());
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "r1", "r2", "r3"}));
  EXPECT_EQ(RowRecord::Get(doc_->WorkingRows[0], 27), "  1.0");
  ExpectNumbered();

  // After the first insert the item has four rows, so row 5 is the line just after them.
  doc_->currentRow = 5;  // the empty line after the last row: appends
  ASSERT_TRUE(view_->InsertRow());
  EXPECT_EQ(doc_->rowsInItem, 5);
  ExpectNumbered();

  doc_->currentRow = 2;
  // Deleting row 2 (r1) leaves the cursor on row 2, which now holds r2.
  view_->DeleteRow();
  EXPECT_EQ(doc_->currentRow, 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "r2", "r3", ""}));
  ExpectNumbered();

  doc_->currentRow = 4;  // the last row: the cursor moves up
  doc_->currentScreenRow = 4;
  view_->DeleteRow();
  EXPECT_EQ(doc_->currentRow, 3);
  EXPECT_EQ(doc_->currentScreenRow, 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "r2", "r3"}));
  ExpectNumbered();

  doc_->currentRow = 9;  // past the item: nothing deleted
  view_->DeleteRow();
  EXPECT_EQ(doc_->rowsInItem, 3);
}

TEST_F(DovViewTest, DeletingTheOnlyRowLeavesABlankRowOne) {
  Fill(1);
  // The item never drops to zero rows. Its single row is blanked instead, and field 27 is reset to
  // the same "  1.0".
  view_->DeleteRow();
  EXPECT_EQ(doc_->rowsInItem, 1);
  EXPECT_EQ(Names(), std::vector<std::string>{""});
  EXPECT_EQ(RowRecord::Get(doc_->WorkingRows[0], 27), "  1.0");
  ExpectNumbered();
}

TEST_F(DovViewTest, DeletingTheLastRowOnTheFirstScreenRowScrollsBack) {
  Fill(10);
  // Row 10 is the top screen row, shown at firstVisibleRow 9. Deleting it moves the cursor to row
  // 9 and scrolls back one line to 8, so row 9 stays on screen row 1.
  doc_->firstVisibleRow = 9;
  doc_->currentRow = 10;
  doc_->currentScreenRow = 1;
  view_->DeleteRow();
  EXPECT_EQ(doc_->currentRow, 9);
  EXPECT_EQ(doc_->currentScreenRow, 1);
  EXPECT_EQ(doc_->firstVisibleRow, 8);
  EXPECT_EQ(RowRecord::Trimmed(view_->rowBuffer, 5), "r9");
}

TEST_F(DovViewTest, InsertionIsRefusedAtTheItemAndDocumentLimits) {
  Fill(2);
  doc_->rowsInItem = 9999;  // as if the item were full
  prompter_.Expect(dov::Answer::kOk, "１項目の行数が最大値を超えました。これ以上は入力できません。");
  EXPECT_FALSE(view_->InsertRow());
  EXPECT_EQ(doc_->rowsInItem, 9999);
  doc_->rowsInItem = 2;
  // Every usable slot is filled with blank rows of item 5, and the index is rebuilt, so the
  // document itself is full while the item still has only two rows.
  for (int i = 0; i < CDovDoc::kUsableSlots; ++i) doc_->RowSlots.Set(i, doc_->MakeBlankRow(5, i + 1));
  doc_->rowCount = CDovDoc::kUsableSlots;
  doc_->RebuildRowIndex();
  prompter_.Expect(dov::Answer::kOk, "データ数が最大値を超えました");
  EXPECT_FALSE(view_->InsertRow());
  EXPECT_EQ(doc_->rowsInItem, 2);
  // After each refusal the caret is shown again.
  EXPECT_TRUE(host_->caret().shown);
}

TEST_F(DovViewTest, RowsTransferredOneAfterAnotherKeepTheirOrder) {
  Fill(3);
  doc_->currentRow = 2;
  doc_->currentScreenRow = 2;
  view_->LoadRowBuffer();
  // Each master row is built with item 5 and row 1, then inserted at the cursor, which advances.
  // The three rows land at rows 2 to 4 in order, and the cursor ends on row 4.
  for (const char* name : {"m1", "m2", "m3"}) {
    std::string master = RowRecord::Blank();
    RowRecord::SetItemNo(master, 5);
    RowRecord::SetRowNo(master, 1);
    RowRecord::SetText(master, 5, name);
    doc_->MasterRowText = master;
    ASSERT_TRUE(doc_->InsertMasterRow());
  }
  EXPECT_EQ(doc_->currentRow, 4);
  EXPECT_EQ(doc_->currentScreenRow, 4);
  // Activating the grid again reloads the transferred row and ends the chain.
  view_->OnActivateView(true);
  EXPECT_EQ(view_->TransferChained, 0);
  EXPECT_EQ(RowRecord::Trimmed(view_->rowBuffer, 5), "m3");
  EXPECT_EQ(Names(), (std::vector<std::string>{"r1", "m1", "m2", "m3", "r2", "r3"}));
  // Field 33 of the transferred row keeps the master's item number "0005", while ExpectNumbered
  // shows its item and row numbers were rewritten to fit this item.
  EXPECT_EQ(RowRecord::Get(doc_->WorkingRows[1], 33), "0005");
  ExpectNumbered();
}

TEST_F(DovViewTest, RecalculatingTheItemLeavesTheCursorWhereItWas) {
  Fill(4);
  doc_->currentRow = 3;
  doc_->currentScreenRow = 3;
  view_->LoadRowBuffer();
  view_->SelectField(13);
  // With 2 in field 7 and 1500 in field 13, the recalculation gives 2 × 1500 = 3000 in field 17,
  // both in the stored row and in the grid's buffer.
  RowRecord::SetRight(view_->rowBuffer, 7, "2");
  RowRecord::SetRight(view_->rowBuffer, 13, "1500");
  view_->RecalcItem();
  EXPECT_EQ(doc_->currentRow, 3);
  EXPECT_EQ(doc_->currentScreenRow, 3);
  EXPECT_EQ(view_->currentField, 13);
  EXPECT_EQ(RowRecord::Trimmed(view_->rowBuffer, 5), "r3");
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[2], 17), 3000);
  EXPECT_EQ(RowRecord::Number(view_->rowBuffer, 17), 3000);
}

TEST_F(DovViewTest, PrintGeometryFollowsSlotLayoutModeAndRemarkOption) {
  struct Case {
    int field, calcMode;
    bool a4, cover, remark2;
    int slot;
    int x, line;
    bool visible;
  } cases[] = {
      {5, 0, false, false, false, 1, 15, 4, true},
      {13, 0, false, false, false, 2, 96, 5, true},   // unit price in set A
      {13, 1, false, false, false, 2, 96, 5, false},  // composite mode prints 15 instead
      {15, 1, false, false, false, 2, 96, 5, true},
      {19, 0, false, true, false, 1, 123, 16, true},  // below the cover block
      {19, 0, true, true, false, 1, 123, 20, false},  // A4 portrait: no remarks
      {19, 0, false, false, true, 1, 123, 4, false},  // 備考2を印刷 prints 20 instead
      {20, 1, false, false, true, 1, 123, 4, true},
  };
  for (const Case& c : cases) {
    doc_->CalcMode = c.calcMode;
    view_->printA4Portrait = c.a4;
    view_->printCoverPage = c.cover;
    view_->printRemark2 = c.remark2;
    view_->printRowSlot = c.slot;
    view_->currentField = c.field;
    view_->SetPrintGeometry();
    EXPECT_EQ(view_->fieldGeometry.x, c.x) << c.field;
    EXPECT_EQ(view_->fieldGeometry.textLine, c.line) << c.field;
    EXPECT_EQ(view_->fieldGeometry.visible, c.visible) << c.field << " mode " << c.calcMode;
  }
  view_->printCoverPage = true;
  view_->printA4Portrait = true;
  view_->currentField = 17;
  view_->SetPrintHeaderGeometry();
  EXPECT_EQ(view_->fieldGeometry.textLine, 19);
  EXPECT_TRUE(view_->fieldGeometry.text);
  EXPECT_TRUE(view_->fieldGeometry.visible);
}

TEST_F(DovViewTest, GrandTotalTextHasSeparatorsWhateverTheTotalsLength) {
  struct Case {
    std::string total, text;
  } cases[] = {
      {"  1234567890", "    1,234,567,890"},
      {"        1500", "            1,500"},
      {"", "  "},
      {"123456789012345678901234", "  123,456,789,012,345,678,901,234"},
  };
  // The padding depends on the input. A 12-character total gives 17 characters, for example 4
  // spaces plus "1,234,567,890". An empty total gives two spaces, and a 24-digit total gives two
  // spaces followed by 31 characters of digits and commas.
  for (const Case& c : cases) {
    doc_->grandTotal = c.total;
    view_->FormatTotalWithCommas();
    EXPECT_EQ(doc_->grandTotalText, c.text) << c.total;
  }
  doc_->grandTotal = "  1234567890";
  view_->FormatTotalWithCommas();
  EXPECT_EQ(doc_->grandTotalText.size(), 17u);
}

TEST_F(DovViewTest, StatusPanesFollowModeRoundingAndLabourFile) {
  doc_->CalcMode = 1;
  doc_->CompositeRounding = 2;
  doc_->labourListPath = J("C:\\積算\\労務単価.rab");
  // The labour pane names only the list file's last path component, so the directory C:\積算 is not
  // shown.
  dov::StatusPaneTexts t = dov::StatusPanesFor(*doc_);
  EXPECT_EQ(U(t.mode), "複合単価で積算");
  EXPECT_EQ(U(t.rounding), "複合単価を切捨てに設定");
  EXPECT_EQ(U(t.labour), "複合単価労務費は 労務単価.rab を使用");
  doc_->CompositeRounding = 0;
  doc_->labourListPath = "roumu.rab";
  t = dov::StatusPanesFor(*doc_);
  EXPECT_EQ(t.rounding, "");
  EXPECT_EQ(U(t.labour), "複合単価労務費は roumu.rab を使用");
  // In mode 0 the labour pane is empty whatever labourListPath holds.
  doc_->CalcMode = 0;
  t = dov::StatusPanesFor(*doc_);
  EXPECT_EQ(U(t.mode), "労務費を計上して積算");
  EXPECT_EQ(t.labour, "");
}

TEST_F(DovViewTest, MatchKeysCompareNameSpecAndMaterialLinesExactly) {
  view_->BlankRow();
  view_->BlankMasterRow();
  // Two blank buffers give equal keys (0).
  view_->BuildMatchKeys();
  EXPECT_EQ(view_->matchKeysDiffer, 0);
  RowRecord::SetText(view_->rowBuffer, 5, "CV 2sq");
  view_->masterRowBuffer = view_->rowBuffer;
  RowRecord::SetText(view_->masterRowBuffer, 53, "x");  // line 3 規格
  view_->BuildMatchKeys();
  EXPECT_EQ(view_->matchKeysDiffer, 1);
  view_->masterRowBuffer = view_->rowBuffer;
  // Names are compared untrimmed: one leading space is enough to make the keys differ.
  RowRecord::SetText(view_->masterRowBuffer, 5, " CV 2sq");
  view_->BuildMatchKeys();
  EXPECT_EQ(view_->matchKeysDiffer, 1);
  view_->masterRowBuffer = view_->rowBuffer;
  view_->BuildMatchKeys();
  EXPECT_EQ(view_->matchKeysDiffer, 0);
  // Building the keys leaves currentField at 85.
  EXPECT_EQ(view_->currentField, 85);
}

}  // namespace
}  // namespace dovtest

namespace dovtest {
namespace {

TEST_F(DovViewTest, TypingFillsTheRowFieldByField) {
  // Field 3 is four wide, so "AB" is stored left-aligned as "AB  ". Return moves on to field 5 and
  // opens the IME for text.
  host_->Type("AB");
  host_->Press(dov::VK_RETURN);
  EXPECT_EQ(view_->currentField, 5);
  EXPECT_TRUE(host_->imeOpen());
  host_->Type("配線x");
  host_->Press(dov::VK_BACK);  // the x
  host_->Press(dov::VK_RETURN);
  host_->Type("CV");
  host_->Press(dov::VK_RETURN);
  EXPECT_EQ(view_->currentField, 7);
  // The IME closes on the numeric field 7, where "12" is stored right-aligned in 8 columns.
  EXPECT_FALSE(host_->imeOpen());
  host_->Type("12");
  host_->Press(dov::VK_RETURN);  // a number: the item is recalculated
  EXPECT_EQ(view_->currentField, 8);
  host_->Type("5");
  host_->Press(dov::VK_ESCAPE);  // blanks the number field
  // From field 8, Return skips to field 11, passing fields 9 and 10.
  host_->Press(dov::VK_RETURN);
  EXPECT_EQ(view_->currentField, 11);
  const std::string& row = doc_->WorkingRows[0];
  EXPECT_EQ(RowRecord::Get(row, 3), "AB  ");
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(row, 5))), "配線");
  EXPECT_EQ(RowRecord::Trimmed(row, 6), "CV");
  EXPECT_EQ(RowRecord::Get(row, 7), "      12");
  EXPECT_EQ(RowRecord::Get(row, 8), "        ");
  EXPECT_EQ(RowRecord::Get(row, 9), "      12");  // estimate quantity, computed
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(canvas_.Cells(2, 11, 4), "配線");
  EXPECT_EQ(host_->caret().pos, (dov::Point{64 * 8, 2 * 18}));
}

TEST_F(DovViewTest, CaretKeysMoveWithinAndBetweenFields) {
  Fill(3);
  view_->SelectField(5);
  // Typing goes in at the start of field 5, giving "abr1". Two Lefts put the caret before the a,
  // and Delete removes it, leaving "br1".
  host_->Type("ab");
  host_->Press(dov::VK_LEFT);
  host_->Press(dov::VK_LEFT);
  host_->Press(dov::VK_DELETE);
  EXPECT_EQ(RowRecord::Trimmed(view_->rowBuffer, 5), "br1");
  host_->Press(dov::VK_LEFT);  // at column 0: the previous field, skipped ones included
  EXPECT_EQ(view_->currentField, 4);
  host_->Press(dov::VK_DOWN);
  EXPECT_EQ(doc_->currentRow, 2);
  EXPECT_EQ(doc_->currentScreenRow, 2);
  EXPECT_EQ(RowRecord::Trimmed(view_->rowBuffer, 5), "r2");
  host_->Press(dov::VK_DOWN);
  // Row 3 is the item's last row, so a further Down does nothing.
  host_->Press(dov::VK_DOWN);  // the item's last row within the screen: stays
  EXPECT_EQ(doc_->currentRow, 3);
  host_->Press(dov::VK_UP);
  EXPECT_EQ(doc_->currentRow, 2);
  // Moving off row 1 stored the edited buffer, so the working copy keeps "br1".
  EXPECT_EQ(RowRecord::Trimmed(doc_->WorkingRows[0], 5), "br1");
}

TEST_F(DovViewTest, TypingOnTheEmptyLineAfterTheItemMakesItARow) {
  Fill(5);
  // After scrolling one line, row n sits on screen row n-1, so row 6 is on screen row 5.
  host_->Scroll(dov::ScrollBar::kVertical, dov::SB_LINEDOWN);  // screen row 1 shows row 2
  doc_->currentRow = 6;  // the caret on the empty line below the item (screen row 5)
  doc_->currentScreenRow = 5;
  view_->LoadRowBuffer();
  view_->SelectField(5);
  host_->Type("new");
  // The row count grows as soon as a character is typed on the empty line, before Return is
  // pressed.
  EXPECT_EQ(doc_->rowsInItem, 6);
  host_->Press(dov::VK_RETURN);
  EXPECT_EQ(Names(), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5", "new"}));
  ExpectNumbered();
}

TEST_F(DovViewTest, AnOperatorKeyOnANumberOpensTheCalculator) {
  view_->SelectField(13);
  host_->Type("100");
  // The calculator dialog 142 opens with the field's 100. Returning 25 adds to it, so 125 is
  // stored right-aligned in 10 columns and the cursor moves to field 14.
  dialogs_.Expect(142).ExpectText(1000, "100").SetText(1000, "25").Key(dov::VK_RETURN);
  host_->Type("+");
  EXPECT_EQ(RowRecord::Get(doc_->WorkingRows[0], 13), "       125");
  EXPECT_EQ(view_->currentField, 14);

  view_->SelectField(7);  // 8 wide: a result of nine digits is refused, not cut
  host_->Type("9");
  dialogs_.Expect(142).SetText(1000, "123456789").Key(dov::VK_RETURN);
  prompter_.Expect(dov::Answer::kOk, "計算結果の桁数が欄の幅を越えています");
  host_->Type("*");
  // The refused result leaves field 7 as it was before the operator key.
  EXPECT_EQ(RowRecord::Get(doc_->WorkingRows[0], 7), "       9");
}

TEST_F(DovViewTest, AClickPutsTheCaretIntoTheFieldUnderIt) {
  Fill(3);
  host_->Click({20 * 8, 4 * 18 + 5});  // 品名 of screen row 2
  EXPECT_EQ(doc_->currentRow, 2);
  EXPECT_EQ(view_->currentField, 5);
  host_->Click({46 * 8, 9 * 18 + 2});  // 拾出数量 lower line of the empty row after the item
  EXPECT_EQ(doc_->rowsInItem, 4);
  EXPECT_EQ(doc_->currentRow, 4);
  EXPECT_EQ(view_->currentField, 3);
  host_->Click({46 * 8, 13 * 18 + 2});  // further below: ignored
  EXPECT_EQ(doc_->rowsInItem, 4);
  EXPECT_EQ(doc_->currentRow, 4);
}

}  // namespace
}  // namespace dovtest
