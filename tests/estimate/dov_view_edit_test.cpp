// The estimate grid's edit, row and item commands: field and row clipboard, the
// undo snapshot, 行挿入/行削除/行複写, item insertion, deletion and moves, and the
// summary item.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/globals.h"
#include "commands/range_select.h"
#include "estimate/doc_fixture.h"
#include "estimate/dov_view.h"
#include "estimate/grid/grid_fakes.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/window.h"
#include "support/estimate_view_fixture.h"
#include "support/fake_window_host.h"

namespace dovtest {
namespace {

using dov::Answer;
using dov::CDovDoc;
using dov::CDovView;
using dov::RangeSelection;
using dov::RowRecord;
using namespace dov::small_dialog_ids;

dov::RangeSelection& Sel() { return dov::RangeSelect; }

// Everything Undo must give back.
struct DocState {
  std::vector<std::string> slots;
  std::vector<int> slotItems;
  int rowCount, itemCount, currentItem, rowsInItem, currentRow, screenRow, firstVisible;
  bool operator==(const DocState&) const = default;
};

class EditTest : public OpenGridTest {
 protected:
  // Items 1..names.size(), item k with rows named names[k-1]+"1".. ; item 1 current.
  void FillItems(const std::vector<std::string>& prefixes, int rowsEach) {
    for (size_t k = 0; k < prefixes.size(); ++k) {
      doc_->currentItem = static_cast<int>(k) + 1;
      doc_->itemCount = std::max(doc_->itemCount, doc_->currentItem);
      doc_->LoadItemRows();
      Fill(rowsEach, prefixes[k]);
    }
    doc_->currentItem = 1;
    doc_->LoadItemRows();
    At(1);
  }
  std::vector<std::string> Names() { return Names(doc_->currentItem); }
  std::vector<std::string> Names(int item) {
    const int keep = doc_->currentItem, keepRow = doc_->currentRow;
    std::vector<std::string> names = ItemNames(*doc_, item);
    doc_->currentItem = keep;
    doc_->LoadItemRows();
    doc_->currentRow = keepRow;
    return names;
  }
  DocState State() {
    doc_->StoreItemRows();
    DocState s;
    for (int i = 0; i < doc_->rowCount; ++i) s.slots.push_back(doc_->RowSlots[i]);
    s.slotItems.assign(doc_->SlotItems.begin(), doc_->SlotItems.begin() + doc_->rowCount);
    s.rowCount = doc_->rowCount;
    s.itemCount = doc_->itemCount;
    s.currentItem = doc_->currentItem;
    s.rowsInItem = doc_->rowsInItem;
    s.currentRow = doc_->currentRow;
    s.screenRow = doc_->currentScreenRow;
    s.firstVisible = doc_->firstVisibleRow;
    return s;
  }
  // Every row of every item carries its own item and row number.
  void ExpectNumbered() {
    doc_->StoreItemRows();
    for (int i = 0; i < doc_->rowCount; ++i) {
      const std::string& row = doc_->RowSlots[i];
      if (doc_->SlotItems[static_cast<size_t>(i)] == 0) continue;
      EXPECT_EQ(RowRecord::ItemNo(row), doc_->SlotItems[static_cast<size_t>(i)]) << i;
    }
    for (int item = 1; item <= doc_->itemCount; ++item) {
      const int keep = doc_->currentItem;
      doc_->currentItem = item;
      doc_->LoadItemRows();
      for (int r = 1; r <= doc_->rowsInItem; ++r) EXPECT_EQ(RowRecord::RowNo(doc_->WorkingRows[r - 1]), r) << item;
      doc_->currentItem = keep;
      doc_->LoadItemRows();
    }
  }
  // 行複写 of rows start..end of the current item as the range selection leaves it:
  // the prompt, the two rows taken (cursor slot 4 on the end row), the dialog.
  void CopyRows(int start, int end, bool move, Answer pasteAnswer = Answer::kOk) {
    prompter_.Expect(Answer::kOk, "行単位でデーターをコピー・移動します");
    view_->OnGyouCopy();
    ASSERT_EQ(Sel().RangeState, 1);
    TakeRows(start, end);
    dialogs_.Expect(IDD_COPY).Check(IDC_MOVE_ROWS, move ? 1 : 0).Ok();
    prompter_.Expect(pasteAnswer, "張り付けを押してください");
    view_->OnGyouCopy();
  }
};

// ---------------------------------------------------------------- fields

TEST_F(EditTest, FieldCopyPasteCutAndUndo) {
  Fill(2);
  RowRecord::SetRight(view_->rowBuffer, 13, "1500");
  view_->StoreRowBuffer();
  At(1, 13);
  view_->OnEditCopy();
  EXPECT_EQ(dov::AppGlobals.FieldClipboard.text.substr(0, 10), "      1500");  // raw, blanks included
  EXPECT_EQ(RowRecord::Get(doc_->WorkingRows[0], 13), "      1500");  // Copy changes no row

  At(2, 13);
  view_->OnEditPaste();
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[1], 13), 1500);

  // Cut blanks the field; Undo gives it back once.
  At(1, 5);
  view_->OnEditCut();
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 5));
  view_->OnEditUndo();
  EXPECT_EQ(RowRecord::Trimmed(doc_->WorkingRows[0], 5), "r1");
  view_->BlankField();
  view_->StoreRowBuffer();
  prompter_.Expect(Answer::kOk, "元に戻せる操作がありません");
  view_->OnEditUndo();
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 5));

  // An empty field clipboard pastes nothing, and says so.
  At(2, 5);
  view_->ClearCopyBuffer();
  prompter_.Expect(Answer::kOk, "貼り付けるデータがありません");
  view_->OnEditPaste();
  EXPECT_EQ(RowRecord::Trimmed(doc_->WorkingRows[1], 5), "r2");
}

// The desktop's clipboard beside the grid's own: a copy puts the field's text
// there; a paste takes text another program put there after the grid's last
// copy, as typing takes it, and else the grid's own copy.
TEST_F(EditTest, APasteTakesTextAnotherProgramCopiedAfterTheGridsLastCopy) {
  constexpr int kName = 5, kTakeOff = 7, kUnit = 11, kPrice = 13;
  struct Case {
    const char* what;
    bool gridCopyFirst;  // 1500 copied from row 1's 単価 before the other program copies
    const char* outside;  // what the other program copied (UTF-8), after the grid's copy
    bool gridCopyLast;    // 1500 copied again after the other program
    int field;
    const char* field2;   // what row 2's field then reads (trimmed, UTF-8); null: unchanged
    const char* message;  // what the paste says, if anything
  } cases[] = {
      {"outside newer", true, "2,450\r\n", false, kPrice, "2450", nullptr},
      {"own copy newer", false, "2,450", true, kPrice, "1500", nullptr},
      {"a fresh session", false, "2450\n", false, kPrice, "2450", nullptr},
      {"no text there (a picture)", true, "", false, kPrice, nullptr, "貼り付けるデータがありません"},
      {"nothing anywhere", false, "", false, kPrice, nullptr, "貼り付けるデータがありません"},
      {"only a line end", true, "\n", false, kPrice, nullptr, "貼り付けるデータがありません"},
      {"decimals and commas", false, "1,234.5", false, kTakeOff, "1234.5", nullptr},
      {"a comma out of place", true, "12,34", false, kPrice, nullptr, "数値として入力できない文字"},
      {"text in a number field", true, "分電盤", false, kPrice, nullptr, "数値として入力できない文字"},
      {"a price with its currency", false, "￥2,450", false, kPrice, nullptr, "数値として入力できない文字"},
      {"wider than the field", false, "12345678901", false, kPrice, nullptr, "欄の幅を越えています"},
      {"text into a text field", true, "ＶＶＦ 2.0-3C\r\n", false, kName, "ＶＶＦ 2.0-3C", nullptr},
      {"cut at the field's width", false, "ｍ２", false, kUnit, "ｍ", nullptr},
      {"a row of cells", true, "2450\t100\n", false, kPrice, nullptr, "複数のセル"},
      {"lines", false, "分電盤\n盤用", false, kName, nullptr, "複数のセル"},
      {"a character CP932 lacks", true, "Müller", false, kName, nullptr, "扱えない文字"},
      {"a control character", false, "24\x07" "50", false, kPrice, nullptr, "扱えない文字"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid_ = std::make_unique<OpenGrid>();
    doc_ = grid_->doc.get();
    view_ = grid_->view.get();
    view_->ClearCopyBuffer();
    desktopClipboard_.CopyElsewhere("");
    Fill(2);
    RowRecord::SetRight(view_->rowBuffer, kPrice, "1500");
    view_->StoreRowBuffer();
    auto gridCopy = [&] {
      At(1, kPrice);
      view_->OnEditCopy();
    };
    if (c.gridCopyFirst) gridCopy();
    desktopClipboard_.CopyElsewhere(c.outside);
    if (c.gridCopyLast) gridCopy();
    At(2, c.field);
    const std::string before(RowRecord::Get(doc_->WorkingRows[1], c.field));
    if (c.message) prompter_.Expect(Answer::kOk, c.message);
    view_->OnEditPaste();
    EXPECT_EQ(prompter_.Pending(), 0u);
    if (c.field2) {
      std::string_view now = RowRecord::Trimmed(doc_->WorkingRows[1], c.field);
      now.remove_prefix(std::min(now.find_first_not_of(' '), now.size()));
      EXPECT_EQ(dov::ToUtf8(now), c.field2);
    } else {
      EXPECT_EQ(RowRecord::Get(doc_->WorkingRows[1], c.field), before);
    }
  }
  // The program holding the clipboard does not hand it over: nothing pasted, said.
  desktopClipboard_.CopyElsewhere("2450");
  desktopClipboard_.Answers(false);
  At(2, kPrice);
  const std::string before(RowRecord::Get(doc_->WorkingRows[1], kPrice));
  prompter_.Expect(Answer::kOk, "応答しません");
  view_->OnEditPaste();
  EXPECT_EQ(RowRecord::Get(doc_->WorkingRows[1], kPrice), before);
}

TEST_F(EditTest, ACopyOrCutPutsTheFieldsTextOnTheDesktopsClipboard) {
  Fill(2);
  RowRecord::SetText(view_->rowBuffer, 6, dov::Cp("  ＰＦ管 16"));
  RowRecord::SetRight(view_->rowBuffer, 13, "1500");
  view_->StoreRowBuffer();
  // Another program putting the program's own text there again pastes the
  // program's copy, bytes and all: 纊 of the NEC-selected rows would come back
  // from Unicode in the IBM rows.
  const std::string nec = "\xED\x40";
  At(2, 6);
  RowRecord::SetText(view_->rowBuffer, 6, nec);
  view_->StoreRowBuffer();
  view_->OnEditCopy();
  desktopClipboard_.CopyElsewhere(dov::ToUtf8(nec));
  At(2, 5);
  view_->OnEditPaste();
  EXPECT_EQ(RowRecord::Trimmed(doc_->WorkingRows[1], 5), nec);
  const struct {
    int row, field;
    bool cut;
    const char* desktop;  // UTF-8
  } copies[] = {
      {1, 13, false, "1500"},       // a number without its alignment blanks
      {1, 6, false, "  ＰＦ管 16"},  // a text from its start, without the blanks after it
      {2, 13, false, ""},           // a blank field: nothing
      {1, 5, true, "r1"},
  };
  for (const auto& c : copies) {
    desktopClipboard_.CopyElsewhere("another program's");
    At(c.row, c.field);
    if (c.cut) {
      view_->OnEditCut();
    } else {
      view_->OnEditCopy();
    }
    EXPECT_EQ(desktopClipboard_.Text(), c.desktop);
  }
  // The cut comes back as it was cut, whatever another program copied since.
  desktopClipboard_.CopyElsewhere("999");
  At(2, 5);
  view_->OnEditUndo();
  EXPECT_EQ(RowRecord::Trimmed(doc_->WorkingRows[0], 5), "r1");
  // An outside paste changes the document as typing does: a cut before it stays
  // cut. Each command is an input of its own, as the window system delivers it.
  At(1, 5);
  dov::Dispatch([&] { view_->OnEditCut(); });
  desktopClipboard_.CopyElsewhere("999");
  At(2, 13);
  dov::Dispatch([&] { view_->OnEditPaste(); });
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[1], 13), 999);
  prompter_.Expect(Answer::kOk, "元に戻せる操作がありません");
  dov::Dispatch([&] { view_->OnEditUndo(); });
  EXPECT_TRUE(RowRecord::IsBlank(doc_->WorkingRows[0], 5));
}

TEST_F(EditTest, AConvertedPriceIsCautionedAndKeepsItsField) {
  Fill(1);
  RowRecord::SetRight(view_->rowBuffer, 35, "1200");
  RowRecord::SetRight(view_->rowBuffer, 13, "1200");
  view_->StoreRowBuffer();
  At(1, 13);
  prompter_.Expect(Answer::kOk, "行を指定して単価変換された単価なので要注意");
  view_->OnEditCut();
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[0], 13), 1200);
  EXPECT_EQ(view_->ConvertedPriceCaution, 0);
}

// ---------------------------------------------------------------- rows and undo

TEST_F(EditTest, EachRowOperationIsUndoneExactlyOnce) {
  struct Case {
    const char* name;
    bool insert;
    std::vector<std::string> after;
  } cases[] = {
      {"insert", true, {"r1", "", "r2", "r3", "r4"}},
      {"delete", false, {"r1", "r3", "r4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_ = std::make_unique<OpenGrid>();
    doc_ = grid_->doc.get();
    view_ = grid_->view.get();
    FillItems({"a", "r", "c"}, 4);
    doc_->currentItem = 2;
    doc_->LoadItemRows();
    At(2);
    const DocState before = State();
    if (c.insert) {
      view_->OnGyouInsert();
    } else {
      view_->OnGyouDelete();
    }
    EXPECT_EQ(Names(), c.after);
    EXPECT_EQ(Sel().UndoAvailable, 1);
    ExpectNumbered();
    At(4);
    view_->OnEditUndo();
    EXPECT_EQ(State(), before);
    EXPECT_EQ(RowRecord::Trimmed(view_->rowBuffer, 5), "r2");
    EXPECT_EQ(Sel().UndoAvailable, 0);
    EXPECT_EQ(Sel().MoveOnPaste, 2);
    // A second Undo has nothing to take back: nothing changes.
    prompter_.Expect(Answer::kOk, "元に戻せる操作がありません");
    view_->OnEditUndo();
    EXPECT_EQ(State(), before);
  }
}

TEST_F(EditTest, DeletingTheOnlyRowLeavesOneBlankRow) {
  Fill(1);
  view_->OnGyouDelete();
  EXPECT_EQ(Names(), std::vector<std::string>{""});
  EXPECT_EQ(RowRecord::Get(doc_->WorkingRows[0], 27), "  1.0");
  ExpectNumbered();
}

TEST_F(EditTest, RowCopyPastesBeforeTheCaretAndUndoes) {
  Fill(5);
  const DocState before = State();
  CopyRows(2, 3, false);
  EXPECT_EQ(Sel().PendingCommand[RangeSelection::kGyouCopy], 1);
  EXPECT_EQ(Sel().RangeState, 0);
  EXPECT_EQ(RowRecord::Trimmed(dov::AppGlobals.DovRowClipboard[1], 5), "r3");
  EXPECT_EQ(Names(), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));

  // A later selection moves the range; the copied rows stay what was copied.
  Sel().RangeStartRow = 1;
  Sel().RangeEndRow = 4;
  At(5);
  view_->OnEditPaste();
  EXPECT_EQ(doc_->currentRow, 5);  // the first pasted row
  EXPECT_EQ(Names(), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r2", "r3", "r5"}));  // the first pasted row
  EXPECT_EQ(Sel().PendingCommand[RangeSelection::kGyouCopy], 0);
  ExpectNumbered();

  // The next Paste pastes field text, not the rows again (none was copied).
  prompter_.Expect(Answer::kOk, "貼り付けるデータがありません");
  view_->OnEditPaste();
  EXPECT_EQ(doc_->rowsInItem, 7);

  view_->OnEditUndo();
  DocState after = State();
  EXPECT_EQ(after.slots, before.slots);
  EXPECT_EQ(after.rowsInItem, 5);
  EXPECT_EQ(after.currentRow, 3);  // where the range selection ended
}

TEST_F(EditTest, ASingleRowCopyAndAPasteOnTheEmptyLineAppend) {
  Fill(3);
  CopyRows(1, 1, false);
  At(4);  // the empty line after the item
  view_->OnEditPaste();
  EXPECT_EQ(Names(), (std::vector<std::string>{"r1", "r2", "r3", "r1"}));
  ExpectNumbered();
}

TEST_F(EditTest, RowMoveDeletesTheSourceOnConfirmAndUndoRestoresIt) {
  Fill(5);
  const DocState before = State();
  CopyRows(4, 5, true);
  EXPECT_EQ(Names(), (std::vector<std::string>{"r1", "r2", "r3"}));
  EXPECT_LE(doc_->currentRow, doc_->rowsInItem + 1);  // the end row is gone
  At(1);
  view_->OnEditPaste();
  EXPECT_EQ(Names(), (std::vector<std::string>{"r4", "r5", "r1", "r2", "r3"}));
  ExpectNumbered();
  view_->OnEditUndo();
  EXPECT_EQ(State().slots, before.slots);
  EXPECT_EQ(Names(), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
}

TEST_F(EditTest, CancelledPasteQuestionLeavesNothingToPaste) {
  Fill(3);
  CopyRows(1, 2, true, Answer::kCancel);
  EXPECT_EQ(Sel().PendingCommand[RangeSelection::kGyouCopy], 0);
  EXPECT_EQ(Sel().MoveOnPaste, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"r1", "r2", "r3"}));
  prompter_.Expect(Answer::kOk, "貼り付けるデータがありません");
  view_->OnEditPaste();
  EXPECT_EQ(doc_->rowsInItem, 3);
}

TEST_F(EditTest, PasteBeforeTheRowsAreChosenPastesNothing) {
  Fill(3);
  CopyRows(1, 2, false);
  view_->OnEditPaste();  // rows r1, r2 pasted once; the clipboard still holds them
  ASSERT_EQ(doc_->rowsInItem, 5);
  prompter_.Expect(Answer::kOk, "行単位でデーターをコピー・移動します");
  view_->OnGyouCopy();
  view_->OnEditPaste();
  EXPECT_EQ(doc_->rowsInItem, 5);
  // The selection under way goes on.
  EXPECT_EQ(Sel().RangeState, 1);
  EXPECT_EQ(Sel().PendingCommand[RangeSelection::kGyouCopy], 1);
}

TEST_F(EditTest, CopiedUnitPricesFillRowsUpToTheItemsEnd) {
  Fill(4);
  // Five copied rows with prices and remarks, as 単価ｺﾋﾟｰ leaves them.
  for (int j = 0; j < 5; ++j) {
    std::string row = RowRecord::Blank();
    RowRecord::SetText(row, 5, "src");
    RowRecord::SetRight(row, 13, std::to_string(100 * (j + 1)));
    RowRecord::SetRight(row, 48, std::to_string(10 * (j + 1)));
    RowRecord::SetText(row, 20, "rem" + std::to_string(j));
    dov::AppGlobals.DovRowClipboard[static_cast<size_t>(j)] = row;
  }
  for (int remarks : {0, 1}) {
    Sel().PendingCommand[RangeSelection::kTankaCopy] = 1;
    dov::estimateGlobals.priceRowCount = 5;
    view_->tankaCopyRemarks = remarks;
    At(3);
    view_->OnEditPaste();
    EXPECT_EQ(doc_->rowsInItem, 4);  // no row added
    EXPECT_EQ(doc_->currentRow, 3);
    EXPECT_EQ(Sel().PendingCommand[RangeSelection::kTankaCopy], 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"r1", "r2", "r3", "r4"}));
    EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[1], 13), 0);
    EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[2], 13), 100);
    EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[3], 13), 200);
    EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[3], 48), 20);
    EXPECT_EQ(RowRecord::Trimmed(doc_->WorkingRows[3], 20), remarks ? "rem1" : "");
  }
}

TEST_F(EditTest, CsvRowsArePastedOnceAndUndoneOnce) {
  Fill(2);
  for (int j = 0; j < 3; ++j) {
    std::string row = RowRecord::Blank();
    RowRecord::SetText(row, 5, "csv" + std::to_string(j + 1));
    dov::AppGlobals.DovRowClipboard[static_cast<size_t>(j)] = row;
  }
  view_->CsvPasteRows = 3;
  view_->CsvPastePending = 1;
  At(2);
  const DocState before = State();
  view_->OnEditPaste();
  EXPECT_EQ(Names(), (std::vector<std::string>{"r1", "csv1", "csv2", "csv3", "r2"}));
  EXPECT_EQ(RowRecord::Get(doc_->WorkingRows[1], 27), "  1.0");
  EXPECT_EQ(view_->CsvPastePending, 0);
  EXPECT_EQ(doc_->recalcNeeded, 1);
  ExpectNumbered();
  prompter_.Expect(Answer::kOk, "貼り付けるデータがありません");
  view_->OnEditPaste();  // the rows go once
  EXPECT_EQ(doc_->rowsInItem, 5);
  view_->OnEditUndo();
  EXPECT_EQ(State(), before);
}

TEST_F(EditTest, APasteStopsAtTheItemsRowLimit) {
  Fill(3);
  CopyRows(1, 3, false);
  doc_->rowsInItem = 9998;  // as if the item were nearly full
  At(1);
  prompter_.Expect(Answer::kOk, "１項目の行数が最大値を超えました");
  view_->OnEditPaste();
  EXPECT_EQ(doc_->rowsInItem, 9999);
  EXPECT_EQ(RowRecord::Trimmed(doc_->WorkingRows[0], 5), "r1");
  EXPECT_EQ(RowRecord::Trimmed(doc_->WorkingRows[1], 5), "r1");
  EXPECT_EQ(Sel().PendingCommand[RangeSelection::kGyouCopy], 0);
}

TEST_F(EditTest, ARangeOutsideTheItemIsRefused) {
  Fill(3);
  struct Case {
    const char* start;
    const char* end;
    const char* message;
  } cases[] = {{"2", "4", "終了行が項目の行数を超えています"}, {"3", "2", "開始行が終了行より大きすぎます"}};
  for (const Case& c : cases) {
    prompter_.Expect(Answer::kOk, "行単位でデーターをコピー・移動します");
    view_->OnGyouCopy();
    Sel().RangeState = 2;
    dialogs_.Expect(IDD_COPY).SetText(IDC_DISPLAY, c.start).SetText(IDC_END_ROW, c.end).Ok();
    prompter_.Expect(Answer::kOk, c.message);
    view_->OnGyouCopy();
    EXPECT_EQ(Sel().PendingCommand[RangeSelection::kGyouCopy], 0);
    EXPECT_EQ(Sel().RangeState, 0);
    EXPECT_EQ(Sel().UndoAvailable, 0);
    prompter_.Expect(Answer::kOk, "貼り付けるデータがありません");
    view_->OnEditPaste();
    EXPECT_EQ(Names(), (std::vector<std::string>{"r1", "r2", "r3"}));
  }
}

// 元に戻す in another estimate says where the snapshot is and leaves it there: its
// own estimate takes it back. One of a closed estimate is taken back nowhere.
TEST_F(EditTest, UndoBelongsToTheDocumentItWasTakenIn) {
  Fill(3);
  OpenGrid other;  // a second untitled estimate
  AppendRow(*other.doc, "o1");
  other.doc->currentRow = 1;
  At(1);
  view_->OnGyouInsert();
  ASSERT_EQ(doc_->rowsInItem, 4);

  prompter_.Expect(Answer::kOk, "コピー・移動元のファイルにカーソルがない場合はもとに戻りません");
  other.view->OnEditUndo();
  EXPECT_EQ(ItemNames(*other.doc, 1), std::vector<std::string>{"o1"});
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "r1", "r2", "r3"}));
  view_->OnEditUndo();
  EXPECT_EQ(Names(), (std::vector<std::string>{"r1", "r2", "r3"}));
  EXPECT_EQ(Sel().UndoAvailable, 0);

  other.view->OnGyouInsert();
  other.host.reset();
  other.view->OnDestroy();
  other.view.reset();
  other.doc.reset();
  OpenGrid third;
  prompter_.Expect(Answer::kOk, "元に戻せる操作がありません");
  third.view->OnEditUndo();
  EXPECT_EQ(third.doc->rowsInItem, 1);
}

TEST_F(EditTest, TransferredRowsKeepTheirOrderOnTheLastScreenRow) {
  Fill(12);
  const int page = view_->rowsPerPage;
  ASSERT_GE(page, 2);
  doc_->currentRow = page;
  doc_->currentScreenRow = page;
  view_->LoadRowBuffer();
  for (const char* name : {"m1", "m2", "m3"}) {
    std::string master = RowRecord::Blank();
    RowRecord::SetText(master, 5, name);
    doc_->MasterRowText = master;
    ASSERT_TRUE(doc_->InsertMasterRow());
    EXPECT_LE(doc_->currentScreenRow, page);
    EXPECT_EQ(doc_->currentRow, doc_->firstVisibleRow + doc_->currentScreenRow);
  }
  std::vector<std::string> names = Names();
  EXPECT_EQ(names[static_cast<size_t>(page - 1)], "m1");
  EXPECT_EQ(names[static_cast<size_t>(page)], "m2");
  EXPECT_EQ(names[static_cast<size_t>(page + 1)], "m3");
  EXPECT_EQ(names[static_cast<size_t>(page + 2)], "r" + std::to_string(page));
  ExpectNumbered();
}

// ---------------------------------------------------------------- items

TEST_F(EditTest, ItemInsertAndDeleteRenumberItemsAndRows) {
  FillItems({"a", "b", "c"}, 2);
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  At(2);
  prompter_.Expect(Answer::kOk, "項目の挿入を行います");
  view_->OnKoumokuInsert();
  EXPECT_EQ(doc_->itemCount, 4);
  EXPECT_EQ(doc_->currentItem, 2);
  EXPECT_EQ(doc_->currentRow, 1);
  EXPECT_EQ(doc_->treeRebuild, 1);  // for the tree, which this grid has not
  EXPECT_EQ(Names(2), std::vector<std::string>{""});
  EXPECT_EQ(Names(3), (std::vector<std::string>{"b1", "b2"}));
  EXPECT_EQ(Names(4), (std::vector<std::string>{"c1", "c2"}));
  ExpectNumbered();

  prompter_.Expect(Answer::kCancel, "項目の削除を行います");
  view_->OnKoumokuDelete();
  EXPECT_EQ(doc_->itemCount, 4);

  doc_->currentItem = 3;
  doc_->LoadItemRows();
  prompter_.Expect(Answer::kOk, "項目の削除を行います");
  view_->OnKoumokuDelete();
  EXPECT_EQ(doc_->itemCount, 3);
  EXPECT_EQ(Names(3), (std::vector<std::string>{"c1", "c2"}));
  ExpectNumbered();

  // The last item: the cursor goes to the item before it.
  doc_->currentItem = 3;
  doc_->LoadItemRows();
  prompter_.Expect(Answer::kOk, "項目の削除を行います");
  view_->OnKoumokuDelete();
  EXPECT_EQ(doc_->itemCount, 2);
  EXPECT_EQ(doc_->currentItem, 2);
  EXPECT_EQ(doc_->currentRow, 1);
}

TEST_F(EditTest, RebuildingTheItemLinesLeavesTheCaretOnItsRow) {
  FillItems({"a", "b"}, 4);
  At(3);
  doc_->recalcNeeded = 1;
  view_->BuildItemTotals();
  EXPECT_EQ(doc_->currentItem, 1);
  EXPECT_EQ(doc_->currentRow, 3);
  EXPECT_EQ(doc_->currentScreenRow, 3);
  EXPECT_EQ(RowRecord::Trimmed(view_->rowBuffer, 5), "a3");
  EXPECT_EQ(doc_->ItemNames[0].substr(0, 4), "0001");
}

TEST_F(EditTest, ItemMoveOpensAnItemOrANewOne) {
  FillItems({"a", "b", "c"}, 2);
  At(2);
  dialogs_.Expect(IDD_MOVE).SetText(IDC_TARGET_ITEM, "3").Ok();
  view_->OnKoumokuMove();
  EXPECT_EQ(doc_->currentItem, 3);
  EXPECT_EQ(doc_->currentRow, 1);
  EXPECT_EQ(RowRecord::Trimmed(view_->rowBuffer, 5), "c1");

  dialogs_.Expect(IDD_MOVE).SetText(IDC_TARGET_ITEM, "9").Ok();
  prompter_.Expect(Answer::kOk, "入力された数値が大きすぎます");
  view_->OnKoumokuMove();
  EXPECT_EQ(doc_->currentItem, 3);

  dialogs_.Expect(IDD_MOVE).SetText(IDC_TARGET_ITEM, "4").Ok();
  prompter_.Expect(Answer::kCancel, "新しい項目を追加します");
  view_->OnKoumokuMove();
  EXPECT_EQ(doc_->currentItem, 3);
  EXPECT_EQ(doc_->itemCount, 3);

  dialogs_.Expect(IDD_MOVE).Click(IDC_NEW_ITEM);
  prompter_.Expect(Answer::kOk, "新しい項目を追加します");
  view_->OnKoumokuMove();
  EXPECT_EQ(doc_->itemCount, 4);
  EXPECT_EQ(doc_->currentItem, 4);
  EXPECT_EQ(doc_->rowsInItem, 1);
  EXPECT_EQ(Names(3), (std::vector<std::string>{"c1", "c2"}));
  ExpectNumbered();
}

// ---------------------------------------------------------------- summary item

class SummaryTest : public EditTest {
 protected:
  // Codes of the test settings: 大項目 1, 中項目 2, 小項目 3, 細目 12.
  static constexpr int kCodes[4] = {12, 3, 2, 1};  // 細目, 小項目, 中項目, 大項目
  static constexpr int kBoxes[4] = {IDC_SAIMOKU, IDC_SHOU, IDC_CHUU, IDC_DAI};
  // Item `item` gets a heading row of class `code` with symbol `symbol` and a plain row.
  void Heading(int item, int code, const std::string& symbol) {
    doc_->currentItem = item;
    doc_->itemCount = std::max(doc_->itemCount, item);
    doc_->LoadItemRows();
    AppendRow(*doc_, "h" + std::to_string(item));
    AppendRow(*doc_, "p" + std::to_string(item));
    std::string row = doc_->WorkingRows[0];
    RowRecord::SetText(row, 3, symbol);
    RowRecord::SetRight(row, 33, dov::Format("%d", code));
    doc_->WorkingRows.Set(0, row);
    doc_->StoreItemRows();
  }
  // The command at `level`, answering the messages given (UTF-8 parts) in order.
  void Run(int level, const std::vector<std::string>& messages = {}) {
    dialogs_.Expect(IDD_KOUMOKU).Click(kBoxes[level]).Ok();
    for (const std::string& m : messages) prompter_.Expect(Answer::kOk, m);
    view_->OnKoumokuSakusei();
  }
  std::vector<std::string> Symbols(int item) {
    doc_->currentItem = item;
    doc_->LoadItemRows();
    std::vector<std::string> s;
    for (int r = 1; r <= doc_->rowsInItem; ++r) s.emplace_back(RowRecord::Trimmed(doc_->WorkingRows[r - 1], 3));
    return s;
  }
};

TEST_F(SummaryTest, EachLevelSummarisesTheFollowingItems) {
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE(level);
    grid_ = std::make_unique<OpenGrid>();
    doc_ = grid_->doc.get();
    view_ = grid_->view.get();
    Fill(1, "first");
    for (int item = 2; item <= 4; ++item) Heading(item, kCodes[level], dov::Format("%d", item));
    doc_->currentItem = 2;
    doc_->LoadItemRows();
    At(1);
    Run(level);
    EXPECT_EQ(doc_->itemCount, 5);
    EXPECT_EQ(doc_->currentItem, 2);
    EXPECT_EQ(Symbols(2), (std::vector<std::string>{"2", "3", "4", ""}));
    doc_->currentItem = 2;
    doc_->LoadItemRows();
    for (int r = 1; r <= 3; ++r) {
      const std::string& row = doc_->WorkingRows[r - 1];
      EXPECT_EQ(RowRecord::Get(row, 7), "       1");
      EXPECT_EQ(RowRecord::Get(row, 11), dov::Cp("式"));
      EXPECT_EQ(RowRecord::ItemNo(row), 2);
      EXPECT_EQ(RowRecord::Trimmed(row, 5), "h" + std::to_string(r + 1));
    }
    EXPECT_EQ(Names(3), (std::vector<std::string>{"h2", "p2"}));
    EXPECT_EQ(Names(5), (std::vector<std::string>{"h4", "p4"}));
    EXPECT_EQ(Names(1), std::vector<std::string>{"first1"});
    ExpectNumbered();
  }
}

TEST_F(SummaryTest, ALevelWithoutRowsGivesOneBlankRowAndTheMessage) {
  for (int item = 2; item <= 4; ++item) Heading(item, kCodes[0], dov::Format("%d", item));
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  At(1);
  Run(1, {"作成した項目の１行目の分類が小項目でないもの"});
  EXPECT_EQ(doc_->itemCount, 5);
  EXPECT_EQ(Symbols(2), std::vector<std::string>{""});
}

TEST_F(SummaryTest, ARepeatedSymbolEndsTheSummaryBelowTheMiddleLevel) {
  for (int level : {0, 2}) {
    grid_ = std::make_unique<OpenGrid>();
    doc_ = grid_->doc.get();
    view_ = grid_->view.get();
    Heading(1, kCodes[level], "2");
    Heading(2, kCodes[level], "3");
    Heading(3, kCodes[level], "2");
    doc_->currentItem = 1;
    doc_->LoadItemRows();
    At(1);
    // Under 中項目 both rows stay, and the recalculation names the repeated symbol.
    if (level == 0) {
      Run(level);
    } else {
      Run(level, {"同じ記号の中項目が２箇所以上あります", "同じ記号の中項目が２箇所以上あります"});
    }
    if (level == 0) {
      EXPECT_EQ(Symbols(1), std::vector<std::string>{""});
    } else {
      EXPECT_EQ(Symbols(1), (std::vector<std::string>{"2", "3", "2", ""}));
    }
    ExpectNumbered();
  }
}

TEST_F(SummaryTest, TheScanStopsAfterAnItemEndingInAnotherLevelsHeading) {
  Heading(2, kCodes[0], "2");
  Heading(3, kCodes[0], "3");
  Heading(4, kCodes[0], "4");
  // Item 3 ends in a 中項目 heading: item 4 is not scanned.
  doc_->currentItem = 3;
  doc_->LoadItemRows();
  std::string last = doc_->WorkingRows[1];
  RowRecord::SetRight(last, 33, "2");
  doc_->WorkingRows.Set(1, last);
  doc_->StoreItemRows();
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  At(1);
  Run(0);
  EXPECT_EQ(Symbols(2), (std::vector<std::string>{"2", "3", ""}));
}

TEST_F(SummaryTest, ThePendingRowPasteSurvivesTheSummary) {
  Heading(2, kCodes[0], "2");
  doc_->currentItem = 1;
  doc_->LoadItemRows();
  Fill(3);
  CopyRows(1, 2, false);
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  At(1);
  Run(0);
  EXPECT_EQ(RowRecord::Trimmed(dov::AppGlobals.DovRowClipboard[0], 5), "r1");
  doc_->currentItem = 1;
  doc_->LoadItemRows();
  At(4);
  view_->OnEditPaste();
  EXPECT_EQ(Names(1), (std::vector<std::string>{"r1", "r2", "r3", "r1", "r2"}));
}

}  // namespace
}  // namespace dovtest
