// The master grid's commands: rows and categories, the Edit menu and the row undo,
// the row-range and remark commands, the category-range conversions, labour
// factors, the master file switch, printing and find.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/frames.h"
#include "address/adress_dialogs.h"
#include "app/globals.h"
#include "commands/range_select.h"
#include "estimate/doc_fixture.h"
#include "estimate/grid/grid_fakes.h"
#include "estimate/row_record.h"
#include "master/mst_dialogs.h"
#include "master/mst_doc.h"
#include "master/mst_edit.h"
#include "master/mst_view.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "settings/ban_roumu_dialog.h"
#include "platform/number.h"
#include "platform/print.h"
#include "support/fake_frame_host.h"
#include "support/fake_print.h"
#include "support/fake_window_host.h"

namespace dovtest {
namespace {

using dov::Answer;
using dov::CMstView;
using dov::MstDoc;
using dov::RowRecord;
using namespace dov::mst_dialog_ids;

// A master row of category c, row n: 品名 name, 規格 spec, 単価 price (field 13).
std::string MRow(int c, int n, const std::string& name, const std::string& spec = "", const std::string& price = "") {
  std::string r = RowRecord::Blank();
  RowRecord::SetItemNo(r, c);
  RowRecord::SetRowNo(r, n);
  RowRecord::SetText(r, 5, J(name));
  RowRecord::SetText(r, 6, J(spec));
  if (!price.empty()) RowRecord::SetRight(r, 13, price);
  RowRecord::SetRaw(r, 27, "  1.0");
  return r;
}

// Categories with the given row counts; row k of category c is named "c-k".
std::vector<std::string> Categories(const std::vector<int>& counts) {
  std::vector<std::string> rows;
  for (size_t c = 0; c < counts.size(); ++c)
    for (int n = 1; n <= counts[c]; ++n) {
      const int cat = static_cast<int>(c) + 1;
      rows.push_back(MRow(cat, n, std::to_string(cat) + "-" + std::to_string(n)));
    }
  return rows;
}

std::string MasterBytes(const std::vector<std::string>& rows) {
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const std::string& r : rows) w.WriteString(r);
  return w.Take();
}

// A master window open over a master file.
struct OpenMaster {
  std::unique_ptr<MstDoc> doc;
  std::unique_ptr<CMstView> view;
  std::unique_ptr<FakeWindowHost> host;
  GridCanvas canvas;

  explicit OpenMaster(const std::string& path) {
    doc = std::make_unique<MstDoc>();
    EXPECT_TRUE(doc->OnOpenDocument(path));
    doc->SetPathName(path);
    view = std::make_unique<CMstView>();
    doc->AddView(view.get());
    host = std::make_unique<FakeWindowHost>(*view, 1500, 11 * GridCanvas::kLinePitch);
    host->SetDc(&canvas);
    host->Create();
    view->OnInitialUpdate();
    dov::Dispatch([&] { view->OnShowWindow(true); });
    host->GiveFocus();
    host->Invalidate();
    host->Flush();
  }
  ~OpenMaster() {
    host.reset();
    if (view) view->OnDestroy();
    view.reset();
    if (doc) doc->OnCloseDocument();
    doc.reset();
  }
};

class MstCommandsTest : public DocTest {
 protected:
  void Open(const std::vector<std::string>& rows, const std::string& name = "m.MST") {
    WriteFileBytes(TempPath(name), MasterBytes(rows));
    master_ = std::make_unique<OpenMaster>(TempPath(name));
    doc_ = master_->doc.get();
    view_ = master_->view.get();
  }
  void TearDown() override {
    master_.reset();
    DocTest::TearDown();
  }
  // Category c current, the cursor on row r, field f.
  void At(int c, int r, int f = 5) {
    view_->StoreRowBuffer();
    doc_->StoreCategoryRows();
    doc_->CurCategory = c;
    doc_->LoadCategoryRows();
    doc_->CurRow = r;
    doc_->ScrollOffset = 0;
    doc_->ScreenRow = r;
    view_->SelectField(f);
    view_->LoadRowBuffer();
  }
  void Command(int id) { dov::Dispatch([&] { view_->OnCommand(id); }); }
  // The 品名 of the rows of category c (the working list stored first).
  std::vector<std::string> Names(int c) {
    view_->StoreRowBuffer();
    doc_->StoreCategoryRows();
    const int keepC = doc_->CurCategory, keepR = doc_->CurRow;
    doc_->CurCategory = c;
    doc_->LoadCategoryRows();
    std::vector<std::string> names;
    for (int n = 0; n < doc_->CategoryRowCount; ++n)
      names.push_back(U(RowRecord::Trimmed(doc_->CategoryRows[static_cast<size_t>(n)], 5)));
    doc_->CurCategory = keepC;
    doc_->LoadCategoryRows();
    doc_->CurRow = keepR;
    return names;
  }
  // Row n of category c.
  std::string Row(int c, int n) {
    view_->StoreRowBuffer();
    doc_->StoreCategoryRows();
    for (int i = 0; i < doc_->RowCount; ++i)
      if (doc_->RowCategory[static_cast<size_t>(i)] == c && RowRecord::RowNo(doc_->Rows[static_cast<size_t>(i)]) == n)
        return doc_->Rows[static_cast<size_t>(i)];
    return {};
  }
  std::string Field(int c, int n, int f) { return std::string(RowRecord::Get(Row(c, n), f)); }
  // Every row carries its own category and row number.
  void ExpectNumbered() {
    view_->StoreRowBuffer();
    doc_->StoreCategoryRows();
    for (int c = 1; c <= doc_->MaxCategory; ++c) {
      std::vector<int> seen;
      for (int i = 0; i < doc_->RowCount; ++i)
        if (doc_->RowCategory[static_cast<size_t>(i)] == c) {
          EXPECT_EQ(RowRecord::ItemNo(doc_->Rows[static_cast<size_t>(i)]), c);
          seen.push_back(RowRecord::RowNo(doc_->Rows[static_cast<size_t>(i)]));
        }
      std::sort(seen.begin(), seen.end());
      for (size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], static_cast<int>(k) + 1) << "category " << c;
    }
  }
  // A completed two-click range in this grid: the second call of a range command.
  void Selected(int command, int start, int end) {
    auto& sel = dov::MstRangeSelect;
    sel.PendingCommand[static_cast<size_t>(command)] = 1;
    sel.RangeState = 2;
    sel.owner = view_;
    sel.RangeStartRow = start;
    sel.RangeEndRow = end;
  }

  std::unique_ptr<OpenMaster> master_;
  MstDoc* doc_ = nullptr;
  CMstView* view_ = nullptr;
};

using NameList = std::vector<std::string>;

// ---------------------------------------------------------------- rows and categories

TEST_F(MstCommandsTest, RowInsertAndDeleteRenumberTheCategory) {
  Open(Categories({3, 1}));
  At(1, 2);
  Command(32786);
  EXPECT_EQ(Names(1), (NameList{"1-1", "", "1-2", "1-3"}));
  EXPECT_EQ(Field(1, 2, 27), "  1.0");
  Command(32787);
  EXPECT_EQ(Names(1), (NameList{"1-1", "1-2", "1-3"}));
  At(2, 1);
  Command(32787);  // the only row: one blank row stays
  EXPECT_EQ(Names(2), (NameList{""}));
  ExpectNumbered();
}

TEST_F(MstCommandsTest, CategoryInsertAndDeleteShiftTheLaterCategories) {
  Open(Categories({1, 2, 1}));
  At(2, 1);
  prompter_.Expect(Answer::kCancel, "分類の挿入を行います");
  Command(32788);
  EXPECT_EQ(Names(2), (NameList{"2-1", "2-2"}));
  prompter_.Expect(Answer::kOk, "分類の挿入を行います");
  Command(32788);
  EXPECT_EQ(doc_->MaxCategory, 4);
  EXPECT_EQ(Names(2), (NameList{""}));
  EXPECT_EQ(Names(3), (NameList{"2-1", "2-2"}));
  EXPECT_EQ(Names(4), (NameList{"3-1"}));
  EXPECT_EQ(doc_->TreeDirty, 1);
  EXPECT_EQ(doc_->CurCategory, 2);
  EXPECT_EQ(doc_->CurRow, 1);
  EXPECT_EQ(view_->currentField, 5);
  prompter_.Expect(Answer::kOk, "分類の削除を行います");
  Command(32789);
  EXPECT_EQ(doc_->MaxCategory, 3);
  EXPECT_EQ(Names(2), (NameList{"2-1", "2-2"}));
  ExpectNumbered();
}

// 項目挿入 and 項目削除 after a paste of copied rows: the master is marked
// modified, and 元に戻す takes back neither the category change nor the rows
// pasted before it.
TEST_F(MstCommandsTest, ACategoryInsertedOrDeletedIsAChangeOfItsOwn) {
  const struct {
    int command;
    const char* question;
    std::vector<NameList> after;  // categories 1.. after the command
  } cases[] = {
      {32788, "分類の挿入を行います", {{""}, {"1-1", "1-2", "1-1", "1-2", "1-3"}, {"2-1"}}},
      {32789, "分類の削除を行います", {{"2-1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    Open(Categories({3, 1}));
    At(1, 1);
    Selected(dov::MstRangeSelection::kGyouCopy, 1, 2);
    dialogs_.Expect(156).Ok();
    prompter_.Expect(Answer::kOk, "コピー・移動したい場所");
    Command(32794);
    Command(dov::ID_EDIT_PASTE);
    ASSERT_EQ(Names(1), (NameList{"1-1", "1-2", "1-1", "1-2", "1-3"}));
    ASSERT_TRUE(doc_->OnSaveDocument(TempPath("m.MST")));
    ASSERT_FALSE(doc_->IsModified());
    At(1, 1);
    prompter_.Expect(Answer::kOk, c.question);
    Command(c.command);
    EXPECT_TRUE(doc_->IsModified());
    prompter_.Expect(Answer::kOk, "元に戻せる操作がありません");
    Command(dov::ID_EDIT_UNDO);
    EXPECT_EQ(doc_->MaxCategory, static_cast<int>(c.after.size()));
    for (size_t k = 0; k < c.after.size(); ++k) EXPECT_EQ(Names(static_cast<int>(k) + 1), c.after[k]) << k + 1;
    master_.reset();
  }
}

TEST_F(MstCommandsTest, CategoryMoveGoesToANumberAddsTheNextOrRefusesBeyond) {
  Open(Categories({2, 3}));
  At(1, 2, 6);
  // A heading in the tree leaves the number alone; a category line sets it.
  dialogs_.Expect(IDD_BUN_MOVE)
      .Inspect([](dov::CDialog& d) {
        EXPECT_EQ(d.TreeGetCount(IDC_TREE), 3);
        EXPECT_EQ(d.GetDlgItemText(IDC_NUMBER), "1");
      })
      .Select(IDC_TREE, 3)
      .ExpectText(IDC_NUMBER, "2")
      .Ok();
  Command(32793);
  EXPECT_EQ(doc_->CurCategory, 2);
  EXPECT_EQ(doc_->CurRow, 1);
  EXPECT_EQ(view_->currentField, 5);
  // Two above the highest: refused, the category stays.
  dialogs_.Expect(IDD_BUN_MOVE).SetText(IDC_NUMBER, "4").Ok();
  prompter_.Expect(Answer::kOk, "入力された数値が大きすぎます");
  Command(32793);
  EXPECT_EQ(doc_->CurCategory, 2);
  // 新分類, then Cancel at the question: back where it was.
  At(2, 3, 6);
  dialogs_.Expect(IDD_BUN_MOVE).Click(IDC_NEW_BUN);
  prompter_.Expect(Answer::kCancel, "新しい分類を追加します");
  Command(32793);
  EXPECT_EQ(doc_->CurCategory, 2);
  EXPECT_EQ(doc_->CurRow, 3);
  EXPECT_EQ(view_->currentField, 6);
  dialogs_.Expect(IDD_BUN_MOVE).Click(IDC_NEW_BUN);
  prompter_.Expect(Answer::kOk, "新しい分類を追加します");
  Command(32793);
  EXPECT_EQ(doc_->MaxCategory, 3);
  EXPECT_EQ(doc_->CurCategory, 3);
  EXPECT_EQ(Row(3, 1).substr(0, 8), "00030001");
  EXPECT_EQ(doc_->TreeDirty, 1);
}

TEST_F(MstCommandsTest, NewCategoryAndCategoryNamesRefreshTheLabels) {
  Open(Categories({1, 1}));
  prompter_.Expect(Answer::kOk, "新しい分類を追加します");
  Command(32870);
  EXPECT_EQ(doc_->MaxCategory, 3);
  EXPECT_EQ(doc_->CurCategory, 3);
  EXPECT_EQ(Row(3, 1).substr(0, 8), "00030001");
  At(1, 1);
  view_->rowBuffer.replace(16, 4, "NEW ");
  view_->StoreRowBuffer();
  doc_->TreeDirty = 0;
  Command(32873);
  EXPECT_EQ(doc_->TreeDirty, 1);
  EXPECT_NE(doc_->TreeLabels[0].find("NEW "), std::string::npos);
}

// ---------------------------------------------------------------- 行複写, Paste and Undo

TEST_F(MstCommandsTest, RowCopyPastesOnceBeforeTheCursorRenumbered) {
  Open(Categories({5, 2}));
  At(1, 1);
  prompter_.Expect(Answer::kOk, "行単位でデーターをコピーします");
  Command(32794);
  EXPECT_EQ(dov::MstRangeSelect.RangeState, 1);
  Selected(dov::MstRangeSelection::kGyouCopy, 3, 4);
  dialogs_.Expect(156).ExpectText(1000, "3").Ok();
  prompter_.Expect(Answer::kOk, "コピー・移動したい場所");
  Command(32794);
  EXPECT_EQ(dov::MstRangeSelect.RangeState, 0);
  // A later selection does not change how many rows are pasted.
  dov::MstRangeSelect.RangeEndRow = 9;
  At(2, 2);
  Command(dov::ID_EDIT_PASTE);
  EXPECT_EQ(Names(2), (NameList{"2-1", "1-3", "1-4", "2-2"}));
  EXPECT_EQ(Names(1), (NameList{"1-1", "1-2", "1-3", "1-4", "1-5"}));
  ExpectNumbered();
  // The next Paste pastes the field clipboard (empty: nothing, and it says so).
  prompter_.Expect(Answer::kOk, "貼り付けるデータがありません");
  Command(dov::ID_EDIT_PASTE);
  EXPECT_EQ(Names(2).size(), 4u);
}

TEST_F(MstCommandsTest, RowMoveRemovesTheRowsAndUndoPutsTheMasterBack) {
  Open(Categories({10, 1}));
  At(1, 1);
  Selected(dov::MstRangeSelection::kGyouCopy, 9, 12);
  dialogs_.Expect(156).Check(1020).Ok();
  prompter_.Expect(Answer::kOk, "コピー・移動したい場所");
  Command(32794);
  EXPECT_EQ(Names(1).size(), 8u);  // rows 9 and 10 exist of 9..12
  EXPECT_EQ(dov::MstRangeSelect.UndoAvailable, 1);
  At(2, 1);
  Command(dov::ID_EDIT_PASTE);
  EXPECT_EQ(Names(2), (NameList{"1-9", "1-10", "", "", "2-1"}));
  Command(dov::ID_EDIT_UNDO);
  EXPECT_EQ(Names(1).size(), 10u);
  EXPECT_EQ(Names(2), (NameList{"2-1"}));
  ExpectNumbered();
  // A second Undo puts back the last cut field instead.
  At(2, 1);
  Command(dov::ID_EDIT_CUT);
  EXPECT_EQ(Field(2, 1, 5), std::string(30, ' '));
  Command(dov::ID_EDIT_UNDO);
  EXPECT_EQ(U(RowRecord::Trimmed(Row(2, 1), 5)), "2-1");
}

TEST_F(MstCommandsTest, MovingEveryRowLeavesOneBlankRow) {
  Open(Categories({3}));
  Selected(dov::MstRangeSelection::kGyouCopy, 1, 3);
  dialogs_.Expect(156).Check(1020).Ok();
  prompter_.Expect(Answer::kOk, "コピー・移動したい場所");
  Command(32794);
  EXPECT_EQ(Names(1), (NameList{""}));
  ExpectNumbered();
}

TEST_F(MstCommandsTest, AFullMasterTakesNoPastedRowsAndNoNewCategory) {
  Open(Categories({3}));
  Selected(dov::MstRangeSelection::kGyouCopy, 1, 2);
  dialogs_.Expect(156).Ok();
  prompter_.Expect(Answer::kOk, "コピー・移動したい場所");
  Command(32794);
  // Every row slot taken.
  std::fill(doc_->RowCategory.begin() + doc_->RowCount, doc_->RowCategory.end(), 99);
  At(1, 1);
  prompter_.Expect(Answer::kOk, "データ数が最大値を超えました");
  Command(dov::ID_EDIT_PASTE);
  EXPECT_EQ(Names(1), (NameList{"1-1", "1-2", "1-3"}));
  prompter_.Expect(Answer::kOk, "新しい分類を追加します");
  prompter_.Expect(Answer::kOk, "データ数が最大値を超えました");
  Command(32870);
  EXPECT_EQ(doc_->MaxCategory, 1);
  EXPECT_EQ(doc_->CurCategory, 1);
}

// 元に戻す in another master says where the snapshot is, and leaves it there to
// be taken back in its own master.
TEST_F(MstCommandsTest, UndoInAnotherMasterIsRefusedAndKeptForItsOwn) {
  Open(Categories({3}));
  Selected(dov::MstRangeSelection::kGyouCopy, 1, 1);
  dialogs_.Expect(156).Check(1020).Ok();
  prompter_.Expect(Answer::kOk, "コピー・移動したい場所");
  Command(32794);
  auto first = std::move(master_);
  Open(Categories({2}), "other.MST");
  prompter_.Expect(Answer::kOk, "コピー・移動元のファイルにカーソルがない場合");
  Command(dov::ID_EDIT_UNDO);
  EXPECT_EQ(Names(1), (NameList{"1-1", "1-2"}));
  master_.reset();
  master_ = std::move(first);
  doc_ = master_->doc.get();
  view_ = master_->view.get();
  Command(dov::ID_EDIT_UNDO);
  EXPECT_EQ(Names(1), (NameList{"1-1", "1-2", "1-3"}));
  EXPECT_EQ(dov::MstRangeSelect.UndoAvailable, 0);
}

TEST_F(MstCommandsTest, RowCopyCancelledAtTheSecondQuestionLeavesNoPasteMode) {
  Open(Categories({3}));
  At(1, 1);
  view_->OnEditCopy();
  Selected(dov::MstRangeSelection::kGyouCopy, 1, 2);
  dialogs_.Expect(156).Ok();
  prompter_.Expect(Answer::kCancel, "コピー・移動したい場所");
  Command(32794);
  EXPECT_EQ(dov::MstRangeSelect.PendingCommand[dov::MstRangeSelection::kGyouCopy], 0);
  At(1, 2);
  Command(dov::ID_EDIT_PASTE);  // the field copy buffer: 1-1
  EXPECT_EQ(Names(1), (NameList{"1-1", "1-1", "1-3"}));
}

// ---------------------------------------------------------------- 単価ｺﾋﾟｰ and conversions

TEST_F(MstCommandsTest, PriceCopyOverwritesPricesDownToTheCategoryEnd) {
  std::vector<std::string> rows;
  for (int n = 1; n <= 3; ++n) {
    std::string r = MRow(1, n, "p" + std::to_string(n), "", std::to_string(100 * n));
    RowRecord::SetText(r, 20, "remark" + std::to_string(n));
    rows.push_back(r);
  }
  for (int n = 1; n <= 4; ++n) rows.push_back(MRow(2, n, "q" + std::to_string(n), "", "5"));
  Open(rows);
  At(1, 1);
  Selected(dov::MstRangeSelection::kTankaCopy, 1, 3);
  dialogs_.Expect(164).Check(1025, 0).Ok();
  prompter_.Expect(Answer::kOk, "コピーしたい場所にカーソルを移動");
  Command(32811);
  At(2, 3);
  Command(dov::ID_EDIT_PASTE);
  EXPECT_EQ(Field(2, 2, 13), "         5");
  EXPECT_EQ(Field(2, 3, 13), "       100");
  EXPECT_EQ(Field(2, 4, 13), "       200");
  EXPECT_EQ(Field(2, 3, 20), std::string(30, ' '));
  EXPECT_EQ(U(RowRecord::Trimmed(Row(2, 3), 5)), "q3");
  // With 備考2もコピー the remarks come along.
  Selected(dov::MstRangeSelection::kTankaCopy, 1, 1);
  dialogs_.Expect(164).Ok();
  prompter_.Expect(Answer::kOk, "コピーしたい場所にカーソルを移動");
  At(1, 1);
  Command(32811);
  At(2, 1);
  Command(dov::ID_EDIT_PASTE);
  EXPECT_EQ(U(RowRecord::Trimmed(Row(2, 1), 20)), "remark1");
}

// Each product goes in as typing it into the 10-character price would, with the
// decimals the field holds.
TEST_F(MstCommandsTest, RowPriceConversionKeepsDecimalsAndBlanks) {
  std::vector<std::string> rows;
  for (const char* p : {"1234", "123.45", "1359.96", "", "999999999"}) rows.push_back(MRow(1, static_cast<int>(rows.size()) + 1, "r", "", p));
  Open(rows);
  At(1, 1);
  Selected(dov::MstRangeSelection::kGyouTankaHenkan, 1, 2);
  dialogs_.Expect(205).SetText(1201, "1.1").Ok();
  prompter_.Expect(Answer::kOk, "選択した行の単価を変換します");
  Command(32889);
  EXPECT_EQ(Field(1, 1, 13), "    1357.4");
  EXPECT_EQ(Field(1, 2, 13), "   135.795");
  EXPECT_EQ(Field(1, 3, 13), "   1359.96");  // outside the range
  EXPECT_EQ(doc_->CurRow, 1);
  EXPECT_EQ(view_->currentField, 5);
  // Factor 1.0 keeps a price as it was typed; a blank price stays blank; a product
  // too wide for the field is not written.
  Selected(dov::MstRangeSelection::kGyouTankaHenkan, 3, 5);
  dialogs_.Expect(205).SetText(1201, "1.0").Ok();
  prompter_.Expect(Answer::kOk, "選択した行の単価を変換します");
  Command(32889);
  EXPECT_EQ(Field(1, 3, 13), "   1359.96");
  EXPECT_EQ(Field(1, 4, 13), std::string(10, ' '));
  Selected(dov::MstRangeSelection::kGyouTankaHenkan, 5, 5);
  dialogs_.Expect(205).SetText(1201, "20").Ok();
  prompter_.Expect(Answer::kOk, "選択した行の単価を変換します");
  prompter_.Expect(Answer::kOk, "5 行目の変換結果が桁数を超える");
  Command(32889);
  EXPECT_EQ(Field(1, 5, 13), " 999999999");
  // Factor 0 blanks.
  Selected(dov::MstRangeSelection::kGyouTankaHenkan, 1, 1);
  dialogs_.Expect(205).SetText(1201, "0").Ok();
  prompter_.Expect(Answer::kOk, "選択した行の単価を変換します");
  Command(32889);
  EXPECT_EQ(Field(1, 1, 13), std::string(10, ' '));
}

TEST_F(MstCommandsTest, RemarkDeletionClearsTheCategoryOrAll) {
  std::vector<std::string> rows;
  for (int c = 1; c <= 3; ++c) {
    std::string r = MRow(c, 1, "n");
    RowRecord::SetText(r, 20, "rem");
    RowRecord::SetText(r, 42, "mat");
    RowRecord::SetText(r, 19, "keep");
    rows.push_back(r);
  }
  Open(rows);
  At(2, 1);
  prompter_.Expect(Answer::kOk, "各分類の備考２と詳細の備考を消去します");
  Command(32850);
  EXPECT_EQ(RowRecord::Trimmed(Row(2, 1), 20), "");
  EXPECT_EQ(RowRecord::Trimmed(Row(2, 1), 42), "");
  EXPECT_EQ(RowRecord::Trimmed(Row(2, 1), 19), "keep");
  EXPECT_EQ(RowRecord::Trimmed(Row(1, 1), 20), "rem");
  prompter_.Expect(Answer::kOk, "全分類の備考２と詳細の備考を消去します");
  Command(32875);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(RowRecord::Trimmed(Row(c, 1), 42), "");
  EXPECT_EQ(doc_->CurCategory, 2);
}

TEST_F(MstCommandsTest, CategoryRangePriceConversion) {
  std::vector<std::string> rows;
  for (int c = 1; c <= 4; ++c) rows.push_back(MRow(c, 1, "n", "", c == 4 ? "" : "1000"));
  rows.push_back(MRow(3, 2, "n", "", "999"));
  Open(rows);
  At(1, 1, 6);
  prompter_.Expect(Answer::kOk, "分類毎に単価を変換、削除します");
  dialogs_.Expect(207).DoubleClick(1013, 3).DoubleClick(1013, 5).Ok();
  dialogs_.Expect(IDD_MTANKA_HENKAN).ExpectText(IDC_FIRST, "2").ExpectText(IDC_LAST, "4").SetText(IDC_FACTOR, "1.2").Ok();
  prompter_.Expect(Answer::kOk, "実行すると元には戻りません");
  Command(32812);
  EXPECT_EQ(Field(1, 1, 13), "      1000");
  EXPECT_EQ(Field(2, 1, 13), "      1200");
  EXPECT_EQ(Field(3, 2, 13), "    1198.8");
  EXPECT_EQ(Field(4, 1, 13), std::string(10, ' '));
  EXPECT_EQ(doc_->CurCategory, 1);
  EXPECT_EQ(view_->currentField, 6);
  EXPECT_EQ(dov::MstRangeSelect.MstTankaHenkanActive, 0);
  // Picked in reverse: refused, nothing converted.
  prompter_.Expect(Answer::kOk, "分類毎に単価を変換、削除します");
  dialogs_.Expect(207).DoubleClick(1013, 3).DoubleClick(1013, 2).Ok();
  dialogs_.Expect(IDD_MTANKA_HENKAN).SetText(IDC_FACTOR, "0").Ok();
  prompter_.Expect(Answer::kOk, "最初の数値をあとの数値より小さく");
  Command(32812);
  EXPECT_EQ(Field(2, 1, 13), "      1200");
  // Cancel at the question, or in the range dialog: the command ends, no factor
  // is asked for and no price changes.
  prompter_.Expect(Answer::kCancel, "分類毎に単価を変換、削除します");
  Command(32812);
  prompter_.Expect(Answer::kOk, "分類毎に単価を変換、削除します");
  dialogs_.Expect(207).Cancel();
  Command(32812);
  EXPECT_EQ(Field(1, 1, 13), "      1000");
  EXPECT_EQ(Field(2, 1, 13), "      1200");
  EXPECT_EQ(dov::MstRangeSelect.MstTankaHenkanActive, 0);
  EXPECT_EQ(doc_->CurCategory, 1);
  EXPECT_EQ(view_->currentField, 6);
}

// A row with one price that would grow too wide keeps every byte; the rest of the
// range is converted, and the message names the row by its category.
TEST_F(MstCommandsTest, ACategoryRowWithAPriceTooWideKeepsAllItsPrices) {
  std::string wide = MRow(3, 2, "w", "", "999");
  RowRecord::SetRight(wide, 14, "1000000000");
  RowRecord::SetRight(wide, 40, "10");
  Open({MRow(1, 1, "a", "", "7"), MRow(2, 1, "b", "", "1000"), MRow(3, 1, "c", "", "500"), wide,
        MRow(3, 3, "d", "", "40")});
  At(1, 1);
  const std::string before = Row(3, 2);
  prompter_.Expect(Answer::kOk, "分類毎に単価を変換、削除します");
  dialogs_.Expect(207).DoubleClick(1013, 3).DoubleClick(1013, 4).Ok();
  dialogs_.Expect(IDD_MTANKA_HENKAN).SetText(IDC_FACTOR, "10").Ok();
  prompter_.Expect(Answer::kOk, "実行すると元には戻りません");
  prompter_.Expect(Answer::kOk, "分類 3 の 2 行目の変換結果が桁数を超えるので変換しません。");
  Command(32812);
  EXPECT_EQ(Row(3, 2), before);
  EXPECT_EQ(Field(1, 1, 13), "         7");
  EXPECT_EQ(Field(2, 1, 13), "     10000");
  EXPECT_EQ(Field(3, 1, 13), "      5000");
  EXPECT_EQ(Field(3, 3, 13), "       400");
}

// A row of two summed materials of 600,000,000 whose prices fit x 10 but whose
// 複合単価 would pass ten digits keeps every byte, through either conversion,
// quietly: no word of the composite price then, nor at a later recalculation; the
// message names it, and the other rows are converted.
TEST_F(MstCommandsTest, AConversionLeavesARowWhoseCompositePriceWouldNotFit) {
  std::string summed = MRow(1, 2, "summed");
  RowRecord::SetRaw(summed, 100, "1");
  for (int line : {1, 2}) {
    RowRecord::SetText(summed, RowRecord::MaterialField(line, dov::MaterialPart::Name), "m");
    RowRecord::SetRight(summed, RowRecord::MaterialField(line, dov::MaterialPart::Quantity), "1");
    RowRecord::SetRight(summed, RowRecord::MaterialField(line, dov::MaterialPart::Price1), "600000000");
  }
  const struct {
    const char* what;
    std::function<void()> run;
  } runs[] = {
      {"行を選択して単価変換",
       [&] {
         Selected(dov::MstRangeSelection::kGyouTankaHenkan, 1, 3);
         dialogs_.Expect(205).SetText(1201, "10").Ok();
         prompter_.Expect(Answer::kOk, "選択した行の単価を変換します");
         prompter_.Expect(Answer::kOk, "2 行目の変換結果が桁数を超えるので変換しません。");
         Command(32889);
       }},
      {"単価変換削除",
       [&] {
         prompter_.Expect(Answer::kOk, "分類毎に単価を変換、削除します");
         dialogs_.Expect(207).DoubleClick(1013, 2).Ok();
         dialogs_.Expect(IDD_MTANKA_HENKAN).SetText(IDC_FACTOR, "10").Ok();
         prompter_.Expect(Answer::kOk, "実行すると元には戻りません");
         prompter_.Expect(Answer::kOk, "分類 1 の 2 行目の変換結果が桁数を超えるので変換しません。");
         Command(32812);
       }},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    Open({MRow(1, 1, "a", "", "0.8"), summed, MRow(1, 3, "c", "", "12.5")});
    view_->RecalcAllRows();
    At(1, 1);
    const std::string before = Row(1, 2);
    ASSERT_EQ(RowRecord::Number(before, 15), 1200000000);
    run.run();
    EXPECT_EQ(Row(1, 2), before);
    EXPECT_EQ(Field(1, 1, 13), "         8");
    EXPECT_EQ(Field(1, 3, 13), "       125");
    view_->RecalcAllRows();
    EXPECT_EQ(Row(1, 2), before);
  }
}

TEST_F(MstCommandsTest, SonotaConversionWritesRatesWhereLabourOrMiscExists) {
  std::vector<std::string> rows;
  std::string withLabour = MRow(1, 1, "a");
  RowRecord::SetRight(withLabour, 28, "0.05");  // 雑材
  std::string bare = MRow(1, 2, "b");
  RowRecord::SetRaw(bare, 29, "0.30");
  rows = {withLabour, bare};
  Open(rows);
  prompter_.Expect(Answer::kOk, "分類毎にその他を変換します");
  dialogs_.Expect(207).Ok();
  dialogs_.Expect(IDD_MSONOTA_HENKAN).SetText(IDC_RATE1, "0.05").SetText(IDC_RATE2, ".1").Ok();
  prompter_.Expect(Answer::kOk, "実行すると元には戻りません");
  Command(32876);
  // Each rate as typing it into the field enters it.
  EXPECT_EQ(Field(1, 1, 29), "0.05");
  EXPECT_EQ(Field(1, 1, 30), " 0.1");
  EXPECT_EQ(Field(1, 2, 29), "0.30");
  // A rate typing would not enter converts nothing.
  prompter_.Expect(Answer::kOk, "分類毎にその他を変換します");
  dialogs_.Expect(207).Ok();
  dialogs_.Expect(IDD_MSONOTA_HENKAN).SetText(IDC_RATE1, "0.5").SetText(IDC_RATE2, "0.1x").Ok();
  prompter_.Expect(Answer::kOk, "入力された数値が不適切です");
  prompter_.Expect(Answer::kOk, "実行すると元には戻りません");
  Command(32876);
  EXPECT_EQ(Field(1, 1, 29), "0.05");
  EXPECT_EQ(Field(1, 1, 30), " 0.1");
  // Both rates empty: every row of the range is blanked.
  prompter_.Expect(Answer::kOk, "分類毎にその他を変換します");
  dialogs_.Expect(207).Ok();
  dialogs_.Expect(IDD_MSONOTA_HENKAN).Ok();
  prompter_.Expect(Answer::kOk, "実行すると元には戻りません");
  Command(32876);
  EXPECT_EQ(Field(1, 1, 29), "    ");
  EXPECT_EQ(Field(1, 2, 29), "    ");
  EXPECT_EQ(dov::masterEdit.MstSonotaHenkanActive, 0);
}

// ---------------------------------------------------------------- labour factor, file switch

TEST_F(MstCommandsTest, LabourFactorSentLandsInField21OfTheCurrentRow) {
  for (const char* table : {"分電盤.dat", "配線器具.dat"}) WriteFileBytes(TempPath(table), std::string(73, ' '));
  Open(Categories({8}));
  At(1, 7, 5);
  dialogs_.Expect(154).Inspect([](dov::CDialog& d) {
    auto& ban = static_cast<dov::CBanRoumuDialog&>(d);
    EXPECT_EQ(ban.BukakeMode, 3);
    ban.BukakeSyusei = 2.5;
    d.EndDialog(dov::ban_ids::kSend);
  });
  // The row is calculated as Enter calculates it: it has no labour price, which
  // is asked for in its detail.
  prompter_.Expect(dov::Answer::kOk, "編集中の行に労務単価1が入力されていません。");
  dialogs_.Expect(130).Cancel();
  Command(32840);
  EXPECT_EQ(Field(1, 7, 21), " 2.500");
  EXPECT_EQ(doc_->CurRow, 7);
  EXPECT_EQ(view_->currentField, 5);
  dialogs_.Expect(154).Cancel();
  Command(32837);
  EXPECT_EQ(Field(1, 7, 21), " 2.500");
}

TEST_F(MstCommandsTest, HomeOpensTheAddressBookAndTakesNothingFromIt) {
  WriteFileBytes(TempPath("相手先.adr"), "");
  Open(Categories({2}));
  At(1, 2, 6);
  dialogs_.Expect(dov::adress_ids::IDD_ADRESS).Cancel();
  Command(32779);
  EXPECT_EQ(dialogs_.Runs(), std::vector<int>{dov::adress_ids::IDD_ADRESS});
  EXPECT_EQ(doc_->CurRow, 2);
  EXPECT_EQ(view_->currentField, 6);
}

TEST_F(MstCommandsTest, MasterChangeWritesTheProfileAndAsksForTheMaster) {
  Open(Categories({1}));
  ScriptedFileDialog files;
  files.Answer("");
  Command(32852);
  EXPECT_TRUE(master_->host->commandsToParent().empty());
  files.Answer("/x/other.MST");
  Command(32852);
  EXPECT_EQ(profile_.GetString("Master_Section", "Master_Dat", ""), "/x/other.MST");
  EXPECT_EQ(master_->host->commandsToParent(), (std::vector<int>{32796}));
  EXPECT_EQ(files.Shown().back().defaultExt, "MST");
}

// ---------------------------------------------------------------- printing

// 30 categories: 1, 28, 29 and 60 rows in categories 1 to 4, one in each other;
// row n of category c named "Ccc-nn".
std::vector<std::string> PrintedMaster() {
  std::vector<std::string> rows;
  for (int c = 1; c <= 30; ++c) {
    const int count = c == 1 ? 1 : c == 2 ? 28 : c == 3 ? 29 : c == 4 ? 60 : 1;
    for (int n = 1; n <= count; ++n) rows.push_back(MRow(c, n, dov::Format("C%02d-%02d", c, n)));
  }
  return rows;
}

// The texts of one printed page on a character canvas in the print font's metrics.
std::string PrintedPage(CMstView& view, int page) {
  CanvasDc dc(400, 70, 8, 16, 10);
  dc.SetPrinting(true);
  view.PrintPage(dc, page);
  view.PrintPageNumber(dc, page);
  std::string all;
  for (int n = 0; n < 70; ++n) all += dc.Line(n) + "\n";
  return all;
}

TEST_F(MstCommandsTest, PrintingCountsIndexAndCategoryPagesAndEndsOnCategoryOne) {
  Open(PrintedMaster());
  At(7, 1, 6);
  view_->rowBuffer.replace(16, 6, "EDITED");
  view_->StoreRowBuffer();  // in the working list only
  FakePrintBackend backend;
  dov::SetPrintBackend(&backend);
  Command(dov::ID_FILE_PRINT);
  dov::SetPrintBackend(nullptr);
  ASSERT_EQ(backend.pages.size(), 35u);
  // Printing walked every category through the working list and changed no row.
  for (int c : {1, 2, 3, 4, 30}) {
    const NameList names = Names(c);
    ASSERT_EQ(names.size(), static_cast<size_t>(c == 1 ? 1 : c == 2 ? 28 : c == 3 ? 29 : c == 4 ? 60 : 1));
    for (size_t n = 0; n < names.size(); ++n) EXPECT_EQ(names[n], dov::Format("C%02d-%02d", c, static_cast<int>(n) + 1));
  }
  EXPECT_EQ(Names(7).front(), "EDITED");
  bool edited = false;
  for (const std::string& t : backend.dc.Texts()) edited = edited || t.find("EDITED") != std::string::npos;
  EXPECT_TRUE(edited);
  EXPECT_EQ(doc_->CurCategory, 1);
  EXPECT_EQ(doc_->CurRow, 1);
  EXPECT_EQ(doc_->ScreenRow, 1);
  EXPECT_EQ(view_->currentField, 5);
  // A cancelled print dialog leaves the grid where it was.
  At(5, 1);
  backend.dialogAnswer = false;
  dov::SetPrintBackend(&backend);
  Command(dov::ID_FILE_PRINT);
  EXPECT_EQ(doc_->CurCategory, 5);
  EXPECT_EQ(doc_->CurRow, 1);
  // The preview walks the same pages.
  backend.previewRequests = {3, 35};
  Command(dov::ID_FILE_PRINT_PREVIEW);
  dov::SetPrintBackend(nullptr);
  EXPECT_EQ(doc_->CurCategory, 1);
}

TEST_F(MstCommandsTest, PrintedPagesHoldTheirRowsAndNumbers) {
  std::vector<std::string> rows = PrintedMaster();
  // Category 5 has no row 1: its index line stays empty.
  for (std::string& r : rows)
    if (RowRecord::ItemNo(r) == 5) RowRecord::SetRowNo(r, 2);
  Open(rows);
  const std::string index2 = PrintedPage(*view_, 2);
  EXPECT_NE(index2.find("C29-01"), std::string::npos);
  EXPECT_NE(index2.find("C30-01"), std::string::npos);
  EXPECT_EQ(index2.find("C28-01"), std::string::npos);
  EXPECT_NE(index2.find("-2-"), std::string::npos);
  const std::string index1 = PrintedPage(*view_, 1);
  EXPECT_NE(index1.find("C04-01"), std::string::npos);
  EXPECT_EQ(index1.find("C05-"), std::string::npos);
  const std::string first = PrintedPage(*view_, 3);
  EXPECT_NE(first.find("C01-01"), std::string::npos);
  EXPECT_NE(first.find("-3-"), std::string::npos);
  const std::string cat3a = PrintedPage(*view_, 5), cat3b = PrintedPage(*view_, 6);
  EXPECT_NE(cat3a.find("C03-28"), std::string::npos);
  EXPECT_EQ(cat3a.find("C03-29"), std::string::npos);
  EXPECT_NE(cat3b.find("C03-29"), std::string::npos);
  EXPECT_EQ(cat3b.find("C04-"), std::string::npos);
  const std::string last = PrintedPage(*view_, 35);
  EXPECT_NE(last.find("C30-01"), std::string::npos);
  EXPECT_NE(last.find("-35-"), std::string::npos);
}

// ---------------------------------------------------------------- find

TEST(MstFindKeyTest, KeysDropBlanksAndMatchWholeCharacters) {
  EXPECT_EQ(dov::WithoutBlanks(J("電線　ケーブル ＶＶＦ")), J("電線ケーブルＶＶＦ"));
  // "Aイ" is in the bytes of "アイ" (the second byte of ア is "A"), not in its characters.
  EXPECT_FALSE(dov::KeyContains(J("アイ"), J("Aイ")));
  EXPECT_TRUE(dov::KeyContains(J("ケーブルAイ"), J("Aイ")));
  EXPECT_TRUE(dov::KeyContains(J("ア"), ""));
}

class MstFindTest : public MstCommandsTest {
 protected:
  // Opens the find window with a right-click on 品名.
  dov::CFindReplaceDialog* OpenFind() {
    At(doc_->CurCategory, doc_->CurRow, 5);
    dov::Dispatch([&] { view_->OnRButtonDown({0, 0}, 0); });
    return dov::masterFind.MstFindDialog.Get();
  }
  void FindNext(const std::string& utf8) {
    dov::CFindReplaceDialog* dlg = dov::masterFind.MstFindDialog.Get();
    ASSERT_NE(dlg, nullptr);
    dlg->SetDlgItemText(dov::CFindReplaceDialog::kFindWhat, J(utf8));
    dov::Dispatch([&] { dlg->OnOK(); });
  }
  dov::CMainFrame frame_;
};

TEST_F(MstFindTest, FindsAcrossBlanksAndTheNameSpecificationJoin) {
  std::vector<std::string> rows = Categories({3, 2});
  rows.push_back(MRow(3, 1, "電線　ケーブル", "ＶＶＦ２．０"));
  Open(rows);
  ASSERT_NE(OpenFind(), nullptr);
  EXPECT_EQ(dov::masterFind.MstFindDialogState, 1);
  FindNext("電線ケーブル");
  EXPECT_EQ(doc_->CurCategory, 3);
  EXPECT_EQ(doc_->CurRow, 1);
  EXPECT_EQ(doc_->ScrollOffset, 0);
  EXPECT_EQ(view_->currentField, 5);
  OpenFind();  // the window stays; the search starts from the top again
  FindNext("ケーブルＶＶＦ");
  EXPECT_EQ(doc_->CurCategory, 3);
  FindNext("ＶＶＦ");  // the resume point is behind the hit
  EXPECT_EQ(doc_->CurCategory, 3);
  EXPECT_EQ(dov::masterFind.MstFindDialogState, 1);
}

TEST_F(MstFindTest, FindNextWalksHitsThenReportsAndReturns) {
  std::vector<std::string> rows = Categories({2, 2, 2, 2, 3, 1});
  RowRecord::SetText(rows[9], 6, J("XY"));    // category 5 row 2
  RowRecord::SetText(rows[10], 6, J("X Y"));  // category 5 row 3 (last)
  Open(rows);
  At(2, 2, 6);
  OpenFind();
  FindNext("XY");
  EXPECT_EQ(doc_->CurCategory, 5);
  EXPECT_EQ(doc_->CurRow, 2);
  FindNext("XY");
  EXPECT_EQ(doc_->CurRow, 3);
  EXPECT_EQ(view_->FindCategory, 5);
  EXPECT_EQ(view_->FindRow, 4);
  FindNext("6-1");  // a new text starts from the top
  EXPECT_EQ(doc_->CurCategory, 6);
  At(2, 2, 6);
  prompter_.Expect(Answer::kOk, "終了まで検索しましたが該当しませんでした");
  FindNext("6-1");  // no further hit: the cursor stays where it was
  EXPECT_EQ(doc_->CurCategory, 2);
  EXPECT_EQ(doc_->CurRow, 2);
  EXPECT_EQ(view_->currentField, 5);
  prompter_.Expect(Answer::kOk, "終了まで検索しましたが該当しませんでした");
  FindNext("6-1");
}

TEST_F(MstFindTest, AHitShowsItsRowAtTheTopAndAClosedMasterIsNotSearched) {
  Open(Categories({1, 1, 1, 1, 60}));
  OpenFind();
  FindNext("5-40");
  EXPECT_EQ(doc_->CurCategory, 5);
  EXPECT_EQ(doc_->CurRow, 40);
  EXPECT_EQ(doc_->ScrollOffset, 39);
  EXPECT_EQ(doc_->ScreenRow, 1);
  EXPECT_NE(master_->canvas.Line(2).find("5-40"), std::string::npos);
  master_.reset();
  dov::CFindReplaceDialog* dlg = dov::masterFind.MstFindDialog.Get();
  ASSERT_NE(dlg, nullptr);
  dlg->SetDlgItemText(dov::CFindReplaceDialog::kFindWhat, "5-1");
  EXPECT_EQ(frame_.OnFindReplace(*dlg), 0);
  dov::Dispatch([&] { dlg->OnCancel(); });
  EXPECT_EQ(dov::masterFind.MstFindDialogState, 0);
}

// The find window holds the keyboard across its searches: each Find Next, a hit
// or none, leaves the grid without the focus and the 品名 of the row shown at the
// top framed. Closing the window moves no keyboard itself (the window system
// gives it back to the main window, where the search left it: this grid), and
// the grid that gets it has its caret there.
TEST_F(MstFindTest, FindNextMarksItsRowAndLeavesTheKeyboardWithTheFindWindow) {
  Open(Categories({2, 3}));
  OpenFind();
  master_->host->TakeFocus();  // the find window opens active
  std::vector<dov::Rect> marks;
  for (const auto& [text, category, row, hit] : {std::tuple{"2-2", 2, 2, true}, std::tuple{"1-", 1, 1, true},
                                                 std::tuple{"1-", 1, 2, true}, std::tuple{"1-", 1, 2, false}}) {
    SCOPED_TRACE(std::string(text) + " to " + std::to_string(category) + "-" + std::to_string(row));
    if (!hit) prompter_.Expect(Answer::kOk, "終了まで検索しましたが該当しませんでした");
    FindNext(text);
    EXPECT_EQ(doc_->CurCategory, category);
    EXPECT_EQ(doc_->CurRow, row);
    EXPECT_EQ(doc_->ScreenRow, 1);
    EXPECT_EQ(view_->currentField, 5);
    EXPECT_FALSE(master_->host->focused());
    EXPECT_TRUE(master_->host->CellMarked());
    marks.push_back(master_->host->markedCell());
    EXPECT_FALSE(doc_->IsModified());
  }
  dov::Dispatch([&] { dov::masterFind.MstFindDialog.Get()->OnCancel(); });
  EXPECT_FALSE(master_->host->focused());
  master_->host->GiveFocus();
  EXPECT_FALSE(master_->host->CellMarked());
  EXPECT_EQ(doc_->CurRow, 2);
  ASSERT_TRUE(master_->host->CaretVisible());
  const dov::Point caret = master_->host->caret().pos;
  for (const dov::Rect& cell : marks)
    EXPECT_TRUE(caret.x >= cell.left && caret.x < cell.right && caret.y >= cell.top && caret.y < cell.bottom)
        << caret.x << "," << caret.y << " outside " << cell.left << "," << cell.top << "-" << cell.right << ","
        << cell.bottom;
}

// ---------------------------------------------------------------- CSV import

TEST_F(MstCommandsTest, CsvImportInsertsItsRowsAtTheNextPaste) {
  Open(Categories({2}));
  WriteFileBytes(TempPath("in.csv"), J("ケーブル,ＶＶＦ,ｍ,120,備考\r\n管,ＶＥ,本,300,\r\n"));
  auto importDialog = [&] {
    dialogs_.Expect(202).SetText(1322, TempPath("in.csv")).Ok();
  };
  importDialog();
  prompter_.Expect(Answer::kCancel, "表計算ソフト等で作成したCSVファイル");
  Command(32879);
  EXPECT_EQ(view_->CsvPastePending, 0);
  importDialog();
  prompter_.Expect(Answer::kOk, "表計算ソフト等で作成したCSVファイル");
  prompter_.Expect(Answer::kOk, "コピーしたい場所にカーソルを移動して張り付けか");
  Command(32879);
  ASSERT_EQ(view_->CsvPastePending, 1);
  At(1, 2);
  Command(dov::ID_EDIT_PASTE);
  EXPECT_EQ(Names(1), (NameList{"1-1", "ケーブル", "管", "1-2"}));
  EXPECT_EQ(view_->CsvPastePending, 0);
  ExpectNumbered();
}

// ---------------------------------------------------------------- the two clicks

TEST_F(MstCommandsTest, TwoClicksCompleteARangeCommandInTheMasterGrid) {
  std::vector<std::string> rows;
  for (int n = 1; n <= 4; ++n) rows.push_back(MRow(1, n, "r" + std::to_string(n), "", "100"));
  Open(rows);
  auto at = [&](int field, int screenRow) {
    const int keepScreen = doc_->ScreenRow, keepField = view_->currentField;
    doc_->ScreenRow = screenRow;
    view_->SelectField(field);
    const dov::Point p{(view_->fieldGeometry.x + 1) * GridCanvas::kCellWidth,
                       view_->fieldGeometry.textLine * GridCanvas::kLinePitch + 5};
    doc_->ScreenRow = keepScreen;
    view_->SelectField(keepField);
    return p;
  };
  prompter_.Expect(Answer::kOk, "行単位で単価を変換します");
  Command(32889);
  EXPECT_EQ(dov::MstRangeSelect.RangeState, 1);
  master_->host->Click(at(5, 2));
  EXPECT_EQ(dov::MstRangeSelect.RangeState, 2);
  dialogs_.Expect(205).ExpectText(1204, "2").ExpectText(1205, "3").SetText(1201, "2").Ok();
  prompter_.Expect(Answer::kOk, "選択した行の単価を変換します");
  master_->host->Click(at(5, 3));
  EXPECT_EQ(Field(1, 1, 13), "       100");
  EXPECT_EQ(Field(1, 2, 13), "       200");
  EXPECT_EQ(Field(1, 3, 13), "       200");
  EXPECT_EQ(Field(1, 4, 13), "       100");
  EXPECT_EQ(dov::MstRangeSelect.RangeState, 0);
  EXPECT_EQ(dov::MstRangeSelect.PendingCommand, (std::array<int, 7>{}));
  EXPECT_EQ(doc_->CurRow, 3);
}

}  // namespace
}  // namespace dovtest
