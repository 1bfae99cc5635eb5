// The totals grid and tree over a totals document on the fake hosts.
#include "totals/total_view.h"

#include <memory>

#include "estimate/grid/grid_fakes.h"
#include "estimate/row_record.h"
#include "platform/window.h"
#include "support/fake_tree_host.h"
#include "support/fake_window_host.h"
#include "totals/total_tree.h"
#include "totals/totals_fixture.h"

namespace dovtest {
namespace {

using dov::CTotalDoc;
using dov::CTotalTree;
using dov::CTotalView;
using dov::RowRecord;

class TotalViewTest : public TotalsTest {
 protected:
  // Opens a totals file of these lines in a tree and a grid, as the frame does.
  void Open(const std::vector<std::string>& lines) {
    WriteFileBytes(TempPath("v.TTL"), TotalFileBytes(lines));
    doc_ = std::make_unique<CTotalDoc>();
    tree_ = std::make_unique<CTotalTree>();
    view_ = std::make_unique<CTotalView>();
    doc_->AddView(tree_.get());
    doc_->AddView(view_.get());
    treeHost_ = std::make_unique<FakeTreeHost>(*tree_);
    host_ = std::make_unique<FakeWindowHost>(*view_, 1200, 11 * GridCanvas::kLinePitch);
    host_->SetDc(&canvas_);
    host_->Create();
    ASSERT_TRUE(doc_->OnOpenDocument(TempPath("v.TTL")));
    doc_->SetPathName(TempPath("v.TTL"), false);
    tree_->OnInitialUpdate();
    view_->OnInitialUpdate();
    dov::Dispatch([&] { view_->OnShowWindow(true); });
    host_->GiveFocus();
    host_->Invalidate();
    host_->Flush();
  }
  void TearDown() override {
    host_.reset();
    treeHost_.reset();
    view_.reset();
    tree_.reset();
    doc_.reset();
    TotalsTest::TearDown();
  }
  std::string Row(int n) {
    doc_->StoreCategoryRows();
    return doc_->Row(n);
  }
  dov::Point At(int column, int textLine) { return {column * 8 + 2, textLine * 18 + 4}; }

  GridCanvas canvas_;
  std::unique_ptr<CTotalDoc> doc_;
  std::unique_ptr<CTotalTree> tree_;
  std::unique_ptr<CTotalView> view_;
  std::unique_ptr<FakeTreeHost> treeHost_;
  std::unique_ptr<FakeWindowHost> host_;
};

TEST_F(TotalViewTest, ShowsTitlesRowsAndAmountsWithSeparatorsInTheTotalsColumns) {
  Open({MakeRow({.item = 1, .row = 1, .name = "ＩＶ線", .qty = "7", .price = "100", .amount = "1234567", .cls = 30}),
        MakeRow({.item = 1, .row = 2, .name = "　小計"})});
  EXPECT_EQ(dov::totalViewGlobals.CurrentTotalView, view_.get());
  EXPECT_EQ(view_->currentField, 5);
  EXPECT_EQ(host_->caret().pos, (dov::Point{6 * 8, 2 * 18}));
  EXPECT_EQ(canvas_.Cells(0, 1, 4), "項目");
  EXPECT_EQ(canvas_.Cells(0, 6, 30), "　　品　　　　　　　　　名　　");
  EXPECT_EQ(canvas_.Cells(0, 112, 4), "分類");
  EXPECT_EQ(canvas_.Cells(2, 1, 4), "0001");
  EXPECT_EQ(canvas_.Cells(3, 1, 4), "0001");
  EXPECT_EQ(canvas_.Cells(2, 6, 6), "ＩＶ線");
  EXPECT_EQ(canvas_.Cells(2, 37, 10), "         7");
  EXPECT_EQ(canvas_.Cells(2, 65, 15), "      1,234,567");
  EXPECT_EQ(canvas_.Cells(2, 112, 4), "0030");
  EXPECT_EQ(dov::ColumnTitleTemplate::Text(dov::ColumnTitleTemplate::TotalLine).size(), 302u);
}

TEST_F(TotalViewTest, CaretVisitsTheTotalsFieldsAndEnterOnTheLastFieldAppendsARow) {
  Open({MakeRow({.item = 1, .row = 1, .name = "A"})});
  std::vector<int> visited;
  for (int i = 0; i < 13; ++i) {
    visited.push_back(view_->currentField);
    host_->Press(dov::VK_RETURN);
  }
  EXPECT_EQ(visited, (std::vector<int>{5, 6, 9, 10, 11, 12, 13, 14, 17, 19, 20, 33, 34}));
  EXPECT_EQ(view_->currentField, 5);
  EXPECT_EQ(doc_->rowsInCategory, 2);
  EXPECT_EQ(doc_->currentRow, 2);
  EXPECT_EQ(Row(2).substr(0, 8), "00010002");
  EXPECT_TRUE(RowRecord::IsBlank(Row(2), 27));  // no 補給 default in a totals row
}

TEST_F(TotalViewTest, TypedQuantityRecomputesTheRowAndTheSubtotalOnEnter) {
  Open({MakeRow({.item = 1, .row = 1, .name = "A", .price = "100"}), MakeRow({.item = 1, .row = 2, .name = "B", .qty = "2", .price = "50"}),
        MakeRow({.item = 1, .row = 3, .name = "　小計"})});
  host_->Click(At(40, 2));  // 積算数量 of row 1
  ASSERT_EQ(view_->currentField, 9);
  host_->Type("3");
  host_->Press(dov::VK_RETURN);
  EXPECT_EQ(RowRecord::Get(Row(1), 17), "         300");
  EXPECT_EQ(RowRecord::Get(Row(2), 17), "         100");
  EXPECT_EQ(RowRecord::Get(Row(3), 17), "         400");
  EXPECT_EQ(view_->currentField, 10);
}

TEST_F(TotalViewTest, ClickBelowTheLastRowAppendsOneAndMarksTheDocumentForRecalculation) {
  Open({MakeRow({.item = 1, .row = 1, .name = "A"})});
  host_->Click(At(70, 4));  // 金額 cannot be clicked
  EXPECT_EQ(doc_->rowsInCategory, 1);
  host_->Click(At(40, 4));  // 積算数量 of the row after the last: a new row, caret on 品名
  EXPECT_EQ(doc_->rowsInCategory, 2);
  EXPECT_EQ(doc_->needsRecalc, 1);
  EXPECT_EQ(view_->currentField, 5);
  EXPECT_EQ(doc_->currentRow, 2);
  host_->Click(At(10, 8));  // two rows below the last: nothing
  EXPECT_EQ(doc_->rowsInCategory, 2);
  EXPECT_EQ(doc_->currentRow, 2);
}

TEST_F(TotalViewTest, TreeShowsTheCategoriesAndReturnShowsTheChosenOne) {
  Open({MakeRow({.item = 1, .row = 1, .name = "分類集計"}), MakeRow({.item = 2, .row = 1, .name = "電線類", .spec = "ＩＶ"}),
        MakeRow({.item = 2, .row = 2, .name = "ＩＶ線"})});
  const dov::TreeNode root = treeHost_->Root();
  EXPECT_EQ(treeHost_->GetItemText(root), TempPath("v.TTL"));
  const std::vector<std::string> children = treeHost_->ChildTexts(root);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(U(children[1]), "0002電線類" + std::string(24, ' ') + "ＩＶ" + std::string(22, ' '));
  treeHost_->Select(treeHost_->Children(root)[1]);
  treeHost_->PressReturn();
  EXPECT_EQ(doc_->currentCategory, 2);
  EXPECT_EQ(doc_->rowsInCategory, 2);
  EXPECT_EQ(U(RowRecord::Trimmed(view_->rowBuffer, 5)), "電線類");
  // The root keeps the last choice.
  treeHost_->Select(root);
  treeHost_->PressReturn();
  EXPECT_EQ(doc_->currentCategory, 2);
}

TEST_F(TotalViewTest, CategoryCommandsAskFirstAndRenumber) {
  Open({MakeRow({.item = 1, .row = 1, .name = "一"}), MakeRow({.item = 2, .row = 1, .name = "二"})});
  prompter_.Expect(dov::Answer::kCancel, "項目の挿入を行います");
  view_->OnCommand(dov::totalcmd::kKoumokuInsert);
  EXPECT_EQ(doc_->categoryCount, 2);
  prompter_.Expect(dov::Answer::kOk, "項目の挿入を行います");
  view_->OnCommand(dov::totalcmd::kKoumokuInsert);
  EXPECT_EQ(doc_->categoryCount, 3);
  EXPECT_EQ(doc_->currentCategory, 1);
  EXPECT_TRUE(RowRecord::IsBlank(view_->rowBuffer, 5));
  prompter_.Expect(dov::Answer::kOk, "項目の削除を行います");
  view_->OnCommand(dov::totalcmd::kKoumokuDelete);
  EXPECT_EQ(doc_->categoryCount, 2);
  EXPECT_EQ(U(RowRecord::Trimmed(view_->rowBuffer, 5)), "一");
}

TEST_F(TotalViewTest, PagesAreCountedPerCategoryInGroupsOfTwentyFive) {
  std::vector<std::string> lines;
  for (int r = 1; r <= 30; ++r) lines.push_back(MakeRow({.item = 1, .row = r, .name = "x"}));
  for (int r = 1; r <= 10; ++r) lines.push_back(MakeRow({.item = 2, .row = r, .name = "y"}));
  Open(lines);
  EXPECT_EQ(view_->CountPages(), 3);
}

}  // namespace
}  // namespace dovtest
