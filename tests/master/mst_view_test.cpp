// The master grid and tree on the fake hosts: drawing, caret, typing, the row
// recalculation, the category tree and the transfer into the current estimate.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <set>

#include "calc/detail_dialog.h"
#include "estimate/doc_fixture.h"
#include "estimate/dov_view.h"
#include "estimate/grid/grid_fakes.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "master/mst_dialogs.h"
#include "master/mst_doc.h"
#include "master/mst_file.h"
#include "master/mst_tree.h"
#include "master/mst_view.h"
#include "settings/roumu_dialog.h"
#include "platform/archive.h"
#include "platform/number.h"
#include "platform/print.h"
#include "support/fake_print.h"
#include "support/fake_tree_host.h"
#include "support/fake_window_host.h"

namespace dovtest {
namespace {

using dov::CMstTree;
using dov::CMstView;
using dov::MstDoc;
using dov::RowRecord;

constexpr int kDetailDialog = 130;

std::string MRow(int category, int rowNo, const std::string& name) {
  std::string r = RowRecord::Blank();
  r.replace(0, 8, dov::Format("%04d", category) + dov::Format("%04d", rowNo));
  RowRecord::SetText(r, 5, name);
  RowRecord::SetRight(r, 27, "1.0");
  return r;
}

std::string MasterBytes(const std::vector<std::string>& rows) {
  dov::ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const std::string& r : rows) w.WriteString(r);
  return w.Take();
}

class MstViewTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    std::string priced = MRow(1, 2, "cable");
    RowRecord::SetRight(priced, 13, "1200");
    RowRecord::SetRight(priced, 17, "98765");  // 金額: not shown in the master
    RowRecord::SetRight(priced, 7, "3");       // a quantity the recalculation drops
    std::string heading = MRow(2, 1, "lamps");
    RowRecord::SetText(heading, 19, "LIGHTING");
    Open({MRow(1, 1, "conduit"), priced, MRow(1, 3, "box"), heading, MRow(2, 2, "lamp A"), MRow(2, 3, "lamp B"),
          MRow(3, 1, "fixtures")});
  }
  void Open(const std::vector<std::string>& rows) {
    WriteFileBytes(TempPath("m.MST"), MasterBytes(rows));
    OpenFile(TempPath("m.MST"));
  }
  // Closes the open master's windows and opens path as the program does.
  void OpenFile(const std::string& path) {
    treeHost_.reset();
    host_.reset();
    view_.reset();
    tree_.reset();
    doc_ = std::make_unique<MstDoc>();
    tree_ = std::make_unique<CMstTree>();
    view_ = std::make_unique<CMstView>();
    doc_->AddView(tree_.get());
    doc_->AddView(view_.get());
    treeHost_ = std::make_unique<FakeTreeHost>(*tree_);
    host_ = std::make_unique<FakeWindowHost>(*view_, 1500, 11 * GridCanvas::kLinePitch);
    host_->SetDc(&canvas_);
    host_->Create();
    ASSERT_TRUE(doc_->OnOpenDocument(path));
    doc_->SetPathName(path, false);
    tree_->OnInitialUpdate();
    view_->OnInitialUpdate();
    dov::Dispatch([&] { view_->OnShowWindow(true); });
    host_->GiveFocus();
    host_->Invalidate();
    host_->Flush();
  }
  void TearDown() override {
    estHost_.reset();
    estView_.reset();
    est_.reset();
    treeHost_.reset();
    host_.reset();
    view_.reset();
    tree_.reset();
    doc_.reset();
    DocTest::TearDown();
  }
  // An estimate open beside the master (the current estimate).
  void OpenEstimate() {
    est_ = std::make_unique<dov::CDovDoc>();
    ASSERT_TRUE(est_->OnNewDocument());
    estView_ = std::make_unique<dov::CDovView>();
    est_->AddView(estView_.get());
    estHost_ = std::make_unique<FakeWindowHost>(*estView_, 1500, 11 * GridCanvas::kLinePitch);
    estHost_->SetDc(&estCanvas_);
    estHost_->Create();
    estView_->OnInitialUpdate();
    dov::Dispatch([&] { estView_->OnShowWindow(true); });
    estHost_->Flush();
    host_->GiveFocus();
  }
  dov::Point At(int field, int screenRow) {
    const int keepScreen = doc_->ScreenRow, keepField = view_->currentField;
    doc_->ScreenRow = screenRow;
    view_->SelectField(field);
    const dov::Point p{(view_->fieldGeometry.x + 1) * GridCanvas::kCellWidth,
                       view_->fieldGeometry.textLine * GridCanvas::kLinePitch + 5};
    doc_->ScreenRow = keepScreen;
    view_->SelectField(keepField);
    return p;
  }
  std::string Field(int row, int field) { return std::string(RowRecord::Get(doc_->CategoryRows[row - 1], field)); }

  GridCanvas canvas_, estCanvas_;
  std::unique_ptr<MstDoc> doc_;
  std::unique_ptr<CMstTree> tree_;
  std::unique_ptr<CMstView> view_;
  std::unique_ptr<FakeTreeHost> treeHost_;
  std::unique_ptr<FakeWindowHost> host_;
  std::unique_ptr<dov::CDovDoc> est_;
  std::unique_ptr<dov::CDovView> estView_;
  std::unique_ptr<FakeWindowHost> estHost_;
};

TEST_F(MstViewTest, ShowsTheCategoryInTheMasterColumnsWithTheCaretOnTheName) {
  EXPECT_EQ(dov::masterGlobals.CurrentMstView, view_.get());
  const std::string screen = canvas_.Text();
  EXPECT_NE(screen.find("conduit"), std::string::npos);
  EXPECT_NE(screen.find("cable"), std::string::npos);
  EXPECT_EQ(screen.find("lamp"), std::string::npos);   // another category
  EXPECT_EQ(screen.find("98765"), std::string::npos);  // 金額 is not a master column
  // Fields 1 and 2 show the category and row number on the row's upper line.
  EXPECT_NE(canvas_.Line(2).find("0001"), std::string::npos);
  EXPECT_NE(canvas_.Line(0).find("品"), std::string::npos);  // the master's title line
  EXPECT_EQ(view_->currentField, 5);
  view_->SelectField(5);
  EXPECT_EQ(host_->caret().pos, (dov::Point{view_->fieldGeometry.x * GridCanvas::kCellWidth, 2 * GridCanvas::kLinePitch}));
}

TEST_F(MstViewTest, TypingGoesIntoTheWorkingListAtEveryKeystroke) {
  host_->Type("New ");
  EXPECT_EQ(Field(1, 5).substr(0, 11), "New conduit");
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(host_->caret().pos.x, (view_->fieldGeometry.x + 4) * GridCanvas::kCellWidth);
  host_->Press(dov::VK_LEFT);
  host_->Press(dov::VK_BACK);
  EXPECT_EQ(Field(1, 5).substr(0, 10), "Ne conduit");
}

TEST_F(MstViewTest, EnterOnAPriceRecalculatesTheRowAndDropsItsQuantities) {
  host_->Press(dov::VK_DOWN);
  EXPECT_EQ(doc_->CurRow, 2);
  view_->SelectField(13);
  host_->Type("2500");
  EXPECT_EQ(Field(2, 13), "      2500");
  host_->Press(dov::VK_RETURN);
  EXPECT_EQ(Field(2, 15), "      2500");  // the composite unit price
  EXPECT_TRUE(RowRecord::IsBlank(doc_->CategoryRows[1], 7));
  EXPECT_EQ(doc_->CurRow, 2);
  EXPECT_GT(view_->currentField, 13);
}

TEST_F(MstViewTest, EnterOnAnAlwaysCompositePriceSendsTheUserIntoTheDetail) {
  std::string row = doc_->CategoryRows[0];
  RowRecord::SetText(row, 99, "1");
  doc_->CategoryRows[0] = row;
  view_->LoadRowBuffer();
  view_->SelectField(13);
  prompter_.Expect(dov::Answer::kOk, "常時複合単価表示になっています");
  dialogs_.Expect(kDetailDialog).Cancel();
  host_->Press(dov::VK_RETURN);
  EXPECT_EQ(prompter_.Pending(), 0u);
  EXPECT_EQ(view_->currentField, 14);
}

TEST_F(MstViewTest, NumberFieldsTakeDigitsMinusAndEscape) {
  view_->SelectField(14);
  host_->Type("-12");
  EXPECT_EQ(Field(1, 14), "       -12");
  host_->Press(dov::VK_ESCAPE);
  EXPECT_TRUE(RowRecord::IsBlank(doc_->CategoryRows[0], 14));
  host_->Type("x");  // ignored on a number field
  EXPECT_TRUE(RowRecord::IsBlank(doc_->CategoryRows[0], 14));
}

TEST_F(MstViewTest, AClickBelowTheLastRowMakesANewRowOnTheName) {
  host_->Click(At(6, 4));
  EXPECT_EQ(doc_->CategoryRowCount, 4);
  EXPECT_EQ(doc_->CurRow, 4);
  EXPECT_EQ(view_->currentField, 5);
  EXPECT_EQ(Field(4, 1) + Field(4, 2), "00010004");
  EXPECT_EQ(Field(4, 27), "  1.0");
  // Further down nothing is hit.
  host_->Click(At(6, 7));
  EXPECT_EQ(doc_->CurRow, 4);
  EXPECT_EQ(doc_->CategoryRowCount, 4);
  doc_->StoreCategoryRows();
  ASSERT_TRUE(doc_->OnSaveDocument(TempPath("out.MST")));
  std::vector<std::string> rows;
  ASSERT_TRUE(dov::ReadMstRows(TempPath("out.MST"), rows));
  EXPECT_EQ(rows.size(), 8u);
}

TEST_F(MstViewTest, DownStopsOnTheLastRowOfAShortCategory) {
  host_->Press(dov::VK_DOWN);
  host_->Press(dov::VK_DOWN);
  host_->Press(dov::VK_DOWN);
  EXPECT_EQ(doc_->CurRow, 3);
  EXPECT_EQ(doc_->ScreenRow, 3);
  host_->Press(dov::VK_UP);
  EXPECT_EQ(doc_->CurRow, 2);
}

TEST_F(MstViewTest, TreeGroupsCategoriesUnderHeadingsAndShowsTheChosenOne) {
  const dov::TreeNode root = treeHost_->Root();
  const std::vector<std::string> top = treeHost_->ChildTexts(root);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].substr(0, 4), "0001");
  EXPECT_EQ(top[1].substr(0, 8), "LIGHTING");
  EXPECT_EQ(top[1].size(), 30u);
  const dov::TreeNode heading = treeHost_->Children(root)[1];
  ASSERT_EQ(treeHost_->ChildTexts(heading).size(), 2u);
  EXPECT_EQ(treeHost_->ChildTexts(heading)[0].substr(0, 4), "0002");
  EXPECT_EQ(treeHost_->ChildTexts(heading)[1].substr(0, 4), "0003");
  EXPECT_EQ(doc_->HeadingCount, 1);
  treeHost_->Select(treeHost_->Children(heading)[0]);
  treeHost_->PressReturn();
  EXPECT_EQ(doc_->CurCategory, 2);
  EXPECT_EQ(doc_->CategoryRowCount, 3);
  EXPECT_NE(canvas_.Text().find("lamp B"), std::string::npos);
  // The root keeps the choice made before.
  treeHost_->Select(root);
  treeHost_->PressReturn();
  EXPECT_EQ(doc_->CurCategory, 2);
}

// The tree as a user reads it: "# heading", and "0002 name" for a category,
// indented under its heading.
std::vector<std::string> TreeShape(const FakeTreeHost& tree) {
  auto trimmed = [](const std::string& t) { return t.substr(0, t.find_last_not_of(' ') + 1); };
  std::vector<std::string> lines;
  auto walk = [&](auto& self, dov::TreeNode parent, const std::string& indent) -> void {
    for (dov::TreeNode n : tree.Children(parent)) {
      const std::string text = tree.GetItemText(n);
      if (text.size() == static_cast<size_t>(CMstTree::kHeadingLength)) {
        lines.push_back("# " + trimmed(text));
      } else {
        lines.push_back(indent + text.substr(0, 4) + " " + trimmed(text.substr(8, 30)));
      }
      self(self, n, "  ");
    }
  };
  walk(walk, tree.Root(), "");
  return lines;
}

// The tree marks the category the grid shows whatever showed it (its own choice,
// Return on the root, the print preview, which ends on category 1, 分類移動), its
// heading opened; a line the user moves to in the tree stays while the grid shows
// the same.
TEST_F(MstViewTest, TheTreeMarksTheCategoryTheGridShows) {
  const dov::TreeNode root = treeHost_->Root();
  const dov::TreeNode first = treeHost_->Children(root)[0];
  const dov::TreeNode heading = treeHost_->Children(root)[1];
  EXPECT_EQ(treeHost_->GetSelectedItem(), first);
  treeHost_->Select(treeHost_->Children(heading)[1]);
  treeHost_->PressReturn();
  ASSERT_EQ(doc_->CurCategory, 3);
  EXPECT_EQ(treeHost_->GetSelectedItem(), treeHost_->Children(heading)[1]);
  treeHost_->Select(root);
  treeHost_->PressReturn();
  EXPECT_EQ(treeHost_->GetSelectedItem(), treeHost_->Children(heading)[1]);
  treeHost_->Select(first);
  host_->Type("x");
  EXPECT_EQ(treeHost_->GetSelectedItem(), first);

  FakePrintBackend backend;
  backend.previewRequests = {1, 2};
  dov::SetPrintBackend(&backend);
  dov::Dispatch([&] { view_->OnCommand(dov::ID_FILE_PRINT_PREVIEW); });
  dov::SetPrintBackend(nullptr);
  ASSERT_EQ(doc_->CurCategory, 1);
  EXPECT_EQ(treeHost_->GetSelectedItem(), first);

  treeHost_->Expand(heading, dov::TreeExpand::kCollapse);
  dialogs_.Expect(dov::mst_dialog_ids::IDD_BUN_MOVE).SetText(dov::mst_dialog_ids::IDC_NUMBER, "3").Ok();
  dov::Dispatch([&] { view_->OnCommand(32793); });
  ASSERT_EQ(doc_->CurCategory, 3);
  EXPECT_EQ(treeHost_->GetSelectedItem(), treeHost_->Children(heading)[1]);
  EXPECT_TRUE(treeHost_->IsExpanded(heading));
}

// Row 1 of a category as it is typed is its line at once: a name changes the line
// in place (the tree is not refilled, a heading stays open), a 備考１ typed makes
// a heading of it, one cut takes the heading away.
TEST_F(MstViewTest, TheTreeListsACategoryAsItsFirstRowIsTyped) {
  const int clears = treeHost_->clears();
  EXPECT_EQ(TreeShape(*treeHost_), (std::vector<std::string>{"0001 conduit", "# LIGHTING", "  0002 lamps",
                                                             "  0003 fixtures"}));
  const dov::TreeNode heading = treeHost_->Children(treeHost_->Root())[1];
  treeHost_->Select(treeHost_->Children(heading)[1]);
  treeHost_->PressReturn();
  host_->Type("LED ");
  EXPECT_EQ(TreeShape(*treeHost_), (std::vector<std::string>{"0001 conduit", "# LIGHTING", "  0002 lamps",
                                                             "  0003 LED fixtures"}));
  EXPECT_EQ(treeHost_->clears(), clears);
  EXPECT_TRUE(treeHost_->IsExpanded(heading));

  view_->SelectField(19);
  host_->Type("EMERGENCY");
  const std::vector<std::string> headed = {"0001 conduit", "# LIGHTING", "  0002 lamps", "# EMERGENCY",
                                           "  0003 LED fixtures"};
  EXPECT_EQ(TreeShape(*treeHost_), headed);
  EXPECT_EQ(doc_->HeadingCount, 2);
  EXPECT_EQ(treeHost_->GetItemText(treeHost_->GetSelectedItem()).substr(0, 4), "0003");

  // Refilled with the new heading: LIGHTING is the second line again.
  treeHost_->Select(treeHost_->Children(treeHost_->Children(treeHost_->Root())[1])[0]);
  treeHost_->PressReturn();
  ASSERT_EQ(doc_->CurCategory, 2);
  view_->SelectField(19);
  dov::Dispatch([&] { view_->OnCommand(57635); });  // 切り取り
  EXPECT_EQ(TreeShape(*treeHost_), (std::vector<std::string>{"0001 conduit", "0002 lamps", "# EMERGENCY",
                                                             "  0003 LED fixtures"}));
  EXPECT_EQ(doc_->HeadingCount, 1);
  // The labels built afresh from every category read the same.
  const std::vector<std::string> labels = doc_->TreeLabels;
  view_->BuildTreeLabels();
  EXPECT_EQ(doc_->TreeLabels, labels);
  EXPECT_EQ(doc_->HeadingCount, 1);
}

TEST_F(MstViewTest, CategoryListTakesTheAmountsOfTheSubtotalCategorysLastRow) {
  // The default settings give 小計 the code 10.
  std::vector<std::string> rows;
  for (int r = 1; r <= 3; ++r) {
    std::string row = MRow(10, r, "s");
    RowRecord::SetRight(row, 17, std::to_string(r * 100));
    rows.push_back(row);
  }
  std::string one = MRow(1, 1, "one");
  RowRecord::SetRight(one, 17, "7");
  rows.push_back(one);
  rows.push_back(MRow(1, 2, "two"));
  TearDown();
  DocTest::SetUp();
  Open(rows);
  view_->BuildCategoryList();
  EXPECT_EQ(doc_->CategoryList[9].size(), 92u);
  EXPECT_EQ(doc_->CategoryList[9].substr(68, 12), "         300");
  EXPECT_EQ(doc_->CategoryList[0].substr(68, 12), "           7");
  // An empty category between them shows its blank row 1.
  EXPECT_EQ(doc_->CategoryList[1].substr(0, 4), "0002");
  EXPECT_EQ(doc_->CategoryList[10], " ");
}

TEST_F(MstViewTest, TransferWithoutAnEstimateShowsTheNoWindowMessage) {
  prompter_.Expect(dov::Answer::kOk, "内訳作成用ウィンドウがないか");
  host_->Press(dov::VK_TAB);
  prompter_.Expect(dov::Answer::kOk, "内訳作成用ウィンドウがないか");
  view_->OnCommand(32878);
  prompter_.Expect(dov::Answer::kOk, "内訳作成用ウィンドウがないか");
  host_->DoubleClick(At(5, 1));
  EXPECT_EQ(prompter_.Pending(), 0u);
  EXPECT_FALSE(doc_->IsModified());
}

TEST_F(MstViewTest, TabTransfersTheRowIntoTheCurrentEstimate) {
  OpenEstimate();
  treeHost_->Select(treeHost_->Children(treeHost_->Children(treeHost_->Root())[1])[0]);
  treeHost_->PressReturn();
  host_->Press(dov::VK_DOWN);
  host_->Press(dov::VK_DOWN);
  ASSERT_EQ(doc_->CurRow, 3);
  host_->Press(dov::VK_TAB);
  EXPECT_TRUE(estHost_->HasFocus());
  const int rows = est_->rowsInItem;
  ASSERT_GE(rows, 1);
  std::string inserted;
  for (int r = 0; r < rows; ++r)
    if (RowRecord::Trimmed(est_->WorkingRows[r], 5) == "lamp B") inserted = est_->WorkingRows[r];
  ASSERT_FALSE(inserted.empty());
  EXPECT_EQ(RowRecord::Get(inserted, 33), "0002");
  EXPECT_EQ(RowRecord::Get(inserted, 34), "0003");
  EXPECT_EQ(inserted.substr(0, 4), "0001");
  EXPECT_FALSE(doc_->IsModified());
  // A second transfer after the master is clicked again adds another row.
  host_->GiveFocus();
  host_->Press(dov::VK_TAB);
  EXPECT_EQ(est_->rowsInItem, rows + 1);
  // The blank line after the category's rows hands nothing over.
  doc_->CurRow = doc_->CategoryRowCount + 1;
  view_->OnCommand(32800);
  EXPECT_EQ(est_->rowsInItem, rows + 1);
}

TEST_F(MstViewTest, PartialTransferMergesIntoTheEstimatesRowAndOpensItsDetail) {
  OpenEstimate();
  const int rows = est_->rowsInItem;
  dialogs_.Expect(kDetailDialog).Cancel();
  view_->OnCommand(32878);
  EXPECT_EQ(est_->rowsInItem, rows);
  EXPECT_EQ(RowRecord::Get(est_->WorkingRows[0], 33), "0001");
  EXPECT_EQ(RowRecord::Get(est_->WorkingRows[0], 34), "0001");
  EXPECT_TRUE(estHost_->HasFocus());
}

TEST_F(MstViewTest, DestroyingTheGridStoresTheMastersPathInTheProfile) {
  dov::Dispatch([&] { view_->OnDestroy(); });
  EXPECT_EQ(profile_.GetString("Master_Section", "Master_Dat", ""), TempPath("m.MST"));
  host_.reset();
  treeHost_.reset();
  view_.reset();
  EXPECT_EQ(dov::masterGlobals.CurrentMstView, nullptr);
}

TEST_F(MstViewTest, DownAtTheBottomScrollsOntoTheBlankLineAfterTheCategory) {
  std::vector<std::string> rows;
  for (int r = 1; r <= 8; ++r) rows.push_back(MRow(1, r, "row" + std::to_string(r)));
  TearDown();
  DocTest::SetUp();
  Open(rows);
  ASSERT_EQ(view_->rowsPerPage, 5);
  for (int i = 0; i < 10; ++i) host_->Press(dov::VK_DOWN);
  EXPECT_EQ(doc_->CurRow, 9);
  EXPECT_EQ(doc_->ScrollOffset, 4);
  EXPECT_EQ(doc_->ScreenRow, 5);
  EXPECT_EQ(doc_->CategoryRowCount, 8);
  // The wheel scrolls one row per turn and keeps the cursor on its screen row.
  host_->Wheel(120);
  host_->Wheel(120);
  EXPECT_EQ(doc_->ScrollOffset, 2);
  EXPECT_EQ(doc_->CurRow, 7);
  EXPECT_EQ(doc_->ScreenRow, 5);
  EXPECT_NE(canvas_.Text().find("row3"), std::string::npos);
}

TEST_F(MstViewTest, SidewaysScrollHidesTheRemarkColumnsFirst) {
  view_->SelectField(19);
  const int remarkX = view_->fieldGeometry.x;
  EXPECT_TRUE(view_->fieldGeometry.visible);
  host_->Scroll(dov::ScrollBar::kHorizontal, dov::SB_LINEDOWN);
  EXPECT_EQ(doc_->HScrollPos, 1);
  view_->SelectField(19);
  EXPECT_FALSE(view_->fieldGeometry.visible);
  view_->SelectField(21);
  EXPECT_LE(view_->fieldGeometry.x, remarkX + 1);
  host_->Scroll(dov::ScrollBar::kHorizontal, dov::SB_LINEDOWN);
  host_->Scroll(dov::ScrollBar::kHorizontal, dov::SB_LINEDOWN);
  EXPECT_EQ(doc_->HScrollPos, 2);
}

TEST_F(MstViewTest, ScreenFontSizeGoesToTheMastersProfileEntryAndRefillsTheTree) {
  const int clears = treeHost_->clears();
  prompter_.Expect(dov::Answer::kNo, "文字表示の大きさを変更するには");
  view_->OnCommand(32868);
  EXPECT_EQ(profile_.GetInt("MFont_Size_Section", "MFont_Size", 0), 14);
  EXPECT_FALSE(profile_.Has("Font_Size_Section", "Font_Size"));
  EXPECT_GT(treeHost_->clears(), clears);
  prompter_.Expect(dov::Answer::kYes);
  commonDialogs_.ExpectFont("");
  profile_.WriteInt("MFont_Size_Section", "MFont_Size", 11);
  view_->OnCommand(32868);
  EXPECT_EQ(profile_.GetInt("MFont_Size_Section", "MFont_Size", 0), 11);
}

TEST_F(MstViewTest, StoringTheLabourListRecalculatesEveryMasterRow) {
  // On opening only row 1 of category 1 was recalculated.
  EXPECT_TRUE(RowRecord::IsBlank(doc_->CategoryRows[1], 15));
  ASSERT_TRUE(dov::CurrentLabourListHooks().recalcMaster);
  EXPECT_TRUE(dov::CurrentLabourListHooks().recalcMaster());
  EXPECT_EQ(Field(2, 15), "      1200");
  EXPECT_TRUE(RowRecord::IsBlank(doc_->CategoryRows[1], 7));
  doc_->OnCloseDocument();
  EXPECT_FALSE(dov::CurrentLabourListHooks().recalcMaster());
}

// Opening recalculates the first row; a row whose materials beyond line 1 force
// 材料を合計して表示 gets its rounded price at once and keeps it when reopened.
TEST_F(MstViewTest, ARowForcedToSumItsMaterialsKeepsItsPriceWhenReopened) {
  std::string row = MRow(1, 1, "panel");
  RowRecord::SetRight(row, 46, "1");
  RowRecord::SetRight(row, 48, "1234");
  prompter_.Expect(dov::Answer::kOk, "材料を合計して表示にチェックは解除されません");
  Open({row, MRow(1, 2, "box")});
  EXPECT_EQ(Field(1, 100), "1");
  EXPECT_EQ(Field(1, 13), "      1234");
  EXPECT_EQ(Field(1, 15), "      1230");
  doc_->StoreCategoryRows();
  ASSERT_TRUE(doc_->OnSaveDocument(TempPath("out.MST")));
  const std::string saved = ReadFileBytes(TempPath("out.MST"));
  OpenFile(TempPath("out.MST"));
  EXPECT_EQ(prompter_.Pending(), 0u);
  ASSERT_TRUE(doc_->OnSaveDocument(TempPath("again.MST")));
  EXPECT_EQ(ReadFileBytes(TempPath("again.MST")), saved);
}

// A first row forced to sum its materials whose 補給 reads 0, so that its first
// price column totals 0: that column keeps its 単価 32 and line 1's blank price, as
// the detail dialog's OK keeps them, and the open that forces the flag prices the
// row as every open after it does (line 1 adds nothing to the accessories).
TEST_F(MstViewTest, AMasterWhoseFirstRowIsForcedToSumSettlesInOneOpen) {
  std::string row = MRow(1, 1, "IV 1.6");
  RowRecord::SetRight(row, 27, "[x]");
  RowRecord::SetRight(row, 13, "32");
  RowRecord::SetRight(row, 23, "2000");
  RowRecord::SetRight(row, 62, "00100");  // line 4: 100 at 単価2 1.6
  RowRecord::SetRight(row, 65, "1.6");
  prompter_.Expect(dov::Answer::kOk, "材料を合計して表示にチェックは解除されません");
  Open({MRow(2, 2, "lamp A"), row, MRow(3, 1, "fixtures"), MRow(1, 3, "box"), MRow(2, 1, "lamps"),
        MRow(1, 2, "cable")});
  EXPECT_EQ(Field(1, 13), "        32");
  EXPECT_EQ(Field(1, 40), "          ");
  EXPECT_EQ(Field(1, 15), "          ");
  EXPECT_EQ(Field(1, 14), "       160");
  EXPECT_EQ(Field(1, 16), "    320000");
  ASSERT_TRUE(doc_->OnSaveDocument(TempPath("a.MST")));
  const std::string saved = ReadFileBytes(TempPath("a.MST"));
  OpenFile(TempPath("a.MST"));
  EXPECT_EQ(prompter_.Pending(), 0u);
  EXPECT_EQ(Field(1, 16), "    320000");
  ASSERT_TRUE(doc_->OnSaveDocument(TempPath("b.MST")));
  EXPECT_EQ(ReadFileBytes(TempPath("b.MST")), saved);
}

TEST_F(MstViewTest, TheDetailsTradePickerFallsBackToTheMastersList) {
  const dov::LabourListRef list = dov::CurrentDetailLabourSource().Current();
  ASSERT_TRUE(list.Valid());
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list.LineInUse(1).substr(0, 2), " 1");
}

TEST_F(MstViewTest, APrintedRowShowsItsTradesAndLabourPricesInTheRemark) {
  doc_->LabourLines[0] = dov::FormatLabourLine(" 1", J("電工"), "     18000", "     20000");
  doc_->LabourLines[1] = dov::FormatLabourLine(" 2", J("配管工"), "     15500", "     16000");
  doc_->LabourLines[2] = dov::FormatLabourLine(" 3", J("土工"), "      9000", "      9500");
  doc_->LabourCount = 3;
  std::string row = doc_->CategoryRows[0];
  RowRecord::SetRight(row, 93, "1");
  RowRecord::SetRight(row, 94, "2");
  doc_->CategoryRows[0] = row;
  view_->LoadRowBuffer();
  GridCanvas paper;
  view_->PrintRules2(paper);
  view_->PrintHeader(paper);
  view_->PrintRules(paper);
  view_->PrintRow(paper);
  EXPECT_NE(paper.Text().find("電工18,000 配管工15,500"), std::string::npos);
  EXPECT_NE(paper.Line(5).find("conduit"), std::string::npos);  // row slot 1: text line 2, printed 3 lower
  EXPECT_NE(paper.Line(3).find("品"), std::string::npos);
  RowRecord::SetRight(row, 95, "3");
  doc_->CategoryRows[0] = row;
  view_->LoadRowBuffer();
  view_->PrintRow(paper);
  EXPECT_EQ(view_->LabourRemark(), J("電18,000 配15,500 土 9,000 "));
  EXPECT_EQ(view_->currentField, 5);
}

// A printed frame, of a row or of the title line: solid black rectangles, then
// one dotted grey rule along the top of the row and nothing more, from the left
// edge of field 2's frame to the right edge of the last frame (field 32's).
TEST_F(MstViewTest, PrintedFramesDrawTheirGreyRuleDotted) {
  for (bool title : {false, true}) {
    RecordingDc dc;
    if (title) {
      view_->PrintRules2(dc);
    } else {
      view_->PrintRules(dc);
    }
    const std::vector<std::string>& calls = dc.Calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls.front(), "pen #000000 1");
    std::set<int> tops, lefts;
    int frameLeft = INT_MAX, frameRight = INT_MIN;
    for (size_t i = 1; i + 3 < calls.size(); ++i) {
      int left = 0, top = 0, right = 0, bottom = 0;
      ASSERT_EQ(std::sscanf(calls[i].c_str(), "rect %d,%d,%d,%d", &left, &top, &right, &bottom), 4) << calls[i];
      tops.insert(top);
      lefts.insert(left);
      frameLeft = std::min(frameLeft, left);
      frameRight = std::max(frameRight, right);
    }
    EXPECT_EQ(calls[calls.size() - 3], "pen #c8c8c8 1 dotted");
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(calls[calls.size() - 2].c_str(), "move %d,%d", &x1, &y1), 2);
    ASSERT_EQ(std::sscanf(calls[calls.size() - 1].c_str(), "lineto %d,%d", &x2, &y2), 2);
    EXPECT_EQ(y1, y2);
    EXPECT_TRUE(tops.count(y1)) << y1;
    // Within the table: from a frame's left edge, none of it in the margin, to the
    // right edge of the rightmost frame.
    EXPECT_TRUE(lefts.count(x1)) << x1;
    EXPECT_GE(x1, frameLeft);
    EXPECT_EQ(x2, frameRight);
  }
}

TEST_F(MstViewTest, TheCalculatorFillsANumberFieldAndRecalculatesTheRow) {
  dialogs_.Expect(dov::small_dialog_ids::IDD_CALC).SetText(1000, "40").Ok();
  host_->DoubleClick(At(13, 1));
  EXPECT_EQ(Field(1, 13), "        40");
  EXPECT_EQ(Field(1, 15), "        40");
  EXPECT_EQ(view_->currentField, 13);
  // A result wider than the field is refused rather than cut.
  view_->SelectField(21);
  dialogs_.Expect(dov::small_dialog_ids::IDD_CALC).SetText(1000, "1234567").Ok();
  prompter_.Expect(dov::Answer::kOk, "計算結果の桁数が欄の幅を越えています");
  host_->DoubleClick(At(21, 1));
  EXPECT_TRUE(RowRecord::IsBlank(doc_->CategoryRows[0], 21));
  // An operator typed into a field holding a number opens the calculator with it.
  view_->SelectField(13);
  dialogs_.Expect(dov::small_dialog_ids::IDD_CALC)
      .Inspect([](dov::CDialog& d) { EXPECT_EQ(static_cast<dov::CCalcDialog&>(d).pendingOp, '*'); })
      .SetText(1000, "80")
      .Ok();
  host_->Type("*");
  EXPECT_EQ(Field(1, 13), "      3200");  // 40 * 80
  EXPECT_EQ(Field(1, 15), "      3200");
  EXPECT_EQ(view_->currentField, 14);
}

TEST_F(MstViewTest, TheRightButtonOpensTheUnitPickerOrTheDetail) {
  view_->SelectField(11);
  dialogs_.Expect(dov::small_dialog_ids::IDD_TANNI).SetText(dov::small_dialog_ids::IDC_UNIT, "式").Ok();
  host_->RightClick(At(20, 1));  // acts on the current field
  EXPECT_EQ(U(Field(1, 11)), "式");
  EXPECT_NE(view_->currentField, 11);
  // On a number field the detail: its price goes back into the row, recomputed.
  view_->SelectField(14);
  dialogs_.Expect(kDetailDialog).SetText(dov::detail_ids::kMatPrice1[0], "1500").Ok();
  host_->RightClick(At(14, 1));
  EXPECT_EQ(Field(1, 15), "      1500");
  EXPECT_TRUE(doc_->IsModified());
  // On a text field with nothing pending no dialog opens.
  view_->SelectField(5);
  host_->RightClick(At(5, 1));
}

TEST_F(MstViewTest, FunctionKeysSendTheirCommandsToTheFrame) {
  // F6 is the grid's own key (not the next pane): 項目削除 when it is let go.
  EXPECT_TRUE(view_->KeepsKey(dov::VK_F6, 0));
  EXPECT_FALSE(view_->KeepsKey(dov::VK_F6, dov::kShift));
  for (int vk : {dov::VK_F1, dov::VK_F2, dov::VK_F3, dov::VK_F4, dov::VK_F5, dov::VK_HOME, dov::VK_F6}) host_->Press(vk);
  EXPECT_EQ(host_->commandsToParent(), (std::vector<int>{32793, 32794, 32786, 32787, 32788, 32779, 32789}));
}

// Held with Control, Shift, Alt or Meta they are keys of their own: no command,
// nothing changed, whether the key or the modifier is let go first (F6 let go
// after Shift, the previous pane's key, deletes nothing).
TEST_F(MstViewTest, FunctionKeysHeldWithAModifierSendNothing) {
  const std::string before = doc_->CategoryRows[0];
  for (int flags : {int{dov::kShift}, int{dov::kControl}, dov::kShift | dov::kControl, int{dov::kAlt}, int{dov::kMeta}})
    for (int vk : {dov::VK_F1, dov::VK_F2, dov::VK_F3, dov::VK_F4, dov::VK_F5, dov::VK_F6, dov::VK_F7, dov::VK_F10,
                   dov::VK_F12, dov::VK_HOME}) {
      host_->Press(vk, flags);
      host_->KeyDown(vk, flags);
      host_->KeyUp(vk);
    }
  EXPECT_EQ(host_->commandsToParent(), std::vector<int>{});
  EXPECT_TRUE(doc_->CategoryRows[0] == before);
  EXPECT_FALSE(doc_->IsModified());
}

// Only the master's composite unit price mode asks; in labour-cost mode the row
// is computed without a word.
TEST_F(MstViewTest, AFactorWithoutALabourPriceSendsTheUserIntoTheDetailOnlyInCompositeMode) {
  std::string row = doc_->CategoryRows[0];
  RowRecord::SetRight(row, 21, "1.0");
  RowRecord::SetRight(row, 93, "1");
  RowRecord::SetRight(row, 13, "500");
  doc_->CategoryRows[0] = row;
  doc_->LabourLines[0] = dov::FormatLabourLine(" 1", J("電工"), "", "");
  for (int mode : {1, 0, 2}) {
    doc_->CalcMode = mode;
    view_->LoadRowBuffer();
    if (mode == 1) {
      prompter_.Expect(dov::Answer::kOk, "労務単価1が入力されていません");
      dialogs_.Expect(kDetailDialog).Cancel();
    }
    view_->RecalcRow();
    EXPECT_EQ(prompter_.Pending(), 0u) << mode;
    EXPECT_EQ(doc_->CurRow, 1);
    EXPECT_EQ(Field(1, 15), "       500") << mode;
  }
}

TEST_F(MstViewTest, AnEditBufferNotHoldingTheCurrentRowIsNeverStoredOverIt) {
  view_->BlankRow();
  view_->BuildTreeLabels();
  view_->BuildCategoryList();
  EXPECT_EQ(Field(1, 5).substr(0, 7), "conduit");
  // Typing is stored as always.
  host_->Type("A");
  EXPECT_EQ(Field(1, 5).substr(0, 8), "Aconduit");
}

TEST_F(MstViewTest, MovingPastTheLastFieldOfTheLastRowMakesANewRow) {
  host_->Press(dov::VK_DOWN);
  host_->Press(dov::VK_DOWN);
  ASSERT_EQ(doc_->CurRow, 3);
  view_->SelectField(20);
  for (int i = 0; i < 40 && doc_->CurRow == 3; ++i) host_->Press(dov::VK_RETURN);
  EXPECT_EQ(doc_->CurRow, 4);
  EXPECT_EQ(doc_->CategoryRowCount, 4);
  EXPECT_EQ(view_->currentField, 5);
  EXPECT_EQ(Field(4, 1) + Field(4, 2), "00010004");
  host_->Type("new");
  doc_->StoreCategoryRows();
  EXPECT_EQ(RowRecord::Trimmed(doc_->Rows[7], 5), "new");  // the first free slot
}

TEST_F(MstViewTest, RowInsertionAndDeletionOfTheGridCoreKeepTheSlots) {
  host_->Press(dov::VK_DOWN);
  ASSERT_TRUE(view_->InsertRow());
  EXPECT_EQ(doc_->CategoryRowCount, 4);
  EXPECT_EQ(Field(2, 1) + Field(2, 2), "00010002");
  EXPECT_TRUE(RowRecord::IsBlank(doc_->CategoryRows[1], 5));
  EXPECT_EQ(Field(3, 2), "0003");
  EXPECT_EQ(RowRecord::Trimmed(doc_->CategoryRows[2], 5), "cable");
  doc_->StoreCategoryRows();
  EXPECT_EQ(doc_->RowCount, 8);
  view_->DeleteRow();
  view_->DeleteRow();
  EXPECT_EQ(doc_->CategoryRowCount, 2);
  EXPECT_EQ(RowRecord::Trimmed(doc_->CategoryRows[1], 5), "box");
  EXPECT_EQ(Field(2, 2), "0002");
  doc_->StoreCategoryRows();
  doc_->LoadCategoryRows();
  EXPECT_EQ(doc_->CategoryRowCount, 2);
  EXPECT_EQ(doc_->RowCount, 8);  // a high-water mark
}

}  // namespace
}  // namespace dovtest
