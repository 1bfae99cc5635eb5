// The item tree on the fake tree host: filling from the document, opening an item
// by Return and by double click, refilling on request, the forwarded commands and
// a tree that has been closed.
#include "estimate/dov_tree.h"

#include <gtest/gtest.h>

#include <memory>

#include "estimate/doc_fixture.h"
#include "estimate/row_record.h"
#include "platform/frame.h"
#include "platform/number.h"
#include "platform/window.h"
#include "support/fake_tree_host.h"

namespace dovtest {
namespace {

using dov::CDovDoc;
using dov::CDovTree;
using dov::TreeNode;

// A grid beside the tree, doing what the estimate grid's commands do to the
// document and recording what the tree asked of it.
class TreeTestGrid : public dov::CView, public dov::DovTreeGridLink {
 public:
  CDovDoc* Doc() const { return dynamic_cast<CDovDoc*>(GetDocument()); }
  // Item lines: "%04d" item number, the first row's name, then `tail`.
  void BuildItemTotals() override {
    ++totals;
    CDovDoc* doc = Doc();
    doc->StoreItemRows();
    for (int k = 1; k <= doc->itemCount; ++k) {
      std::string line = dov::Format("%04d", k) + " " + FirstName(*doc, k) + tail;
      doc->ItemNames.Set(k - 1, line);
    }
  }
  void OnAddNewItem() override { ++added; }
  void OnRegisterItemName() override {
    ++registered;
    itemWhenRegistered = Doc()->currentItem;
    Doc()->StoreItemRows();
    BuildItemTotals();
    Doc()->treeRebuild = 1;
    Doc()->UpdateAllViews(nullptr);
  }
  void RegisterItemNameAfterFill(bool) override { OnRegisterItemName(); }
  void RefreshItemName() override {}
  void RedrawRowTexts() override {
    ++redraws;
    itemWhenRedrawn = Doc()->currentItem;
  }
  void OnUpdate(dov::CView*) override {
    ++updates;
    if (Doc()) itemWhenUpdated = Doc()->currentItem;
  }

  static std::string FirstName(const CDovDoc& doc, int item) {
    for (int i = 0; i < doc.rowCount; ++i)
      if (doc.SlotItems[static_cast<size_t>(i)] == item) return std::string(dov::RowRecord::Trimmed(doc.RowSlots[i], 5));
    return {};
  }

  std::string tail;
  int totals = 0, added = 0, registered = 0, redraws = 0, updates = 0;
  int itemWhenRegistered = 0, itemWhenRedrawn = 0, itemWhenUpdated = 0;
};

// One estimate window: a split frame with the tree and the grid.
struct Window {
  std::unique_ptr<dov::CFrameWnd> frame = std::make_unique<dov::CFrameWnd>();
  CDovTree* tree = nullptr;
  TreeTestGrid* grid = nullptr;
  std::unique_ptr<FakeTreeHost> host;

  // Makes the panes (the grid only when withGrid) and runs the initial update.
  Window(CDovDoc& doc, bool withGrid = true) {
    frame->SetSplitter(withGrid);
    tree = static_cast<CDovTree*>(frame->AddPane(std::make_unique<CDovTree>(), &doc, {200, 400}));
    if (withGrid) grid = static_cast<TreeTestGrid*>(frame->AddPane(std::make_unique<TreeTestGrid>(), &doc, {500, 400}));
    host = std::make_unique<FakeTreeHost>(*tree);
    tree->OnInitialUpdate();
    if (grid) grid->OnInitialUpdate();
  }
  void Close() {
    frame->DestroyPanes();
    frame.reset();
    tree = nullptr;
    grid = nullptr;
  }
  std::vector<std::string> Items() const { return host->ChildTexts(host->Root()); }
  TreeNode ItemNode(int k) const { return host->Children(host->Root()).at(static_cast<size_t>(k - 1)); }
};

class DovTreeTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    doc_ = std::make_unique<CDovDoc>();
    ASSERT_TRUE(doc_->OnNewDocument());
  }
  void TearDown() override {
    windows_.clear();
    doc_.reset();
    DocTest::TearDown();
  }
  // Items 1..n, item k with rows named "<k>-1" .. "<k>-rows".
  void MakeItems(CDovDoc& doc, int n, int rows = 2) {
    for (int k = 1; k <= n; ++k) {
      doc.StoreItemRows();
      doc.currentItem = k;
      doc.LoadItemRows();
      for (int r = 1; r <= rows; ++r) AppendRow(doc, std::to_string(k) + "-" + std::to_string(r));
    }
    doc.StoreItemRows();
    doc.RebuildRowIndex();
    doc.currentItem = 1;
    doc.LoadItemRows();
  }
  Window& Open(CDovDoc& doc, bool withGrid = true) {
    windows_.push_back(std::make_unique<Window>(doc, withGrid));
    return *windows_.back();
  }
  std::string Line(int k) const { return dov::Format("%04d", k) + " " + std::to_string(k) + "-1"; }

  std::unique_ptr<CDovDoc> doc_;
  std::vector<std::unique_ptr<Window>> windows_;
};

TEST_F(DovTreeTest, InitialUpdateFillsFromItemLines) {
  MakeItems(*doc_, 3);
  Window& w = Open(*doc_);
  const FakeTreeHost& h = *w.host;
  EXPECT_EQ(h.GetItemText(h.Root()), J("新規内訳書"));
  EXPECT_EQ(w.Items(), (std::vector<std::string>{Line(1), Line(2), Line(3)}));
  EXPECT_TRUE(h.IsExpanded(h.Root()));
  // Refilled once more with fresh totals through the grid's 項目名登録.
  EXPECT_EQ(w.grid->registered, 1);
  EXPECT_EQ(h.clears(), 1);
  EXPECT_EQ(doc_->treeRebuild, 0);
  EXPECT_EQ(h.bkColor(), dov::Rgb(211, 211, 211));
  EXPECT_EQ(h.textColor(), dov::Rgb(0, 0, 205));
  EXPECT_EQ(h.fontHeight(), 0);  // the control's own font at the default size
  EXPECT_TRUE(h.scrollBarsShown());
  EXPECT_TRUE(h.style().hasButtons && h.style().hasLines && h.style().linesAtRoot && h.style().showSelectionAlways &&
              h.style().nonEvenHeight);
}

TEST_F(DovTreeTest, RootShowsThePathAndLongLinesAreCut) {
  MakeItems(*doc_, 2);
  doc_->SetPathName(J("/tmp/見積/house.DOV"), false);
  profile_.WriteInt("Font_Size_Section", "Font_Size", 18);
  // Item 1's line is 70 ASCII bytes; item 2's has a double-byte character on bytes 59-60.
  Window& w = Open(*doc_, false);
  doc_->ItemNames.Set(0, std::string(70, 'a'));
  doc_->ItemNames.Set(1, std::string(59, 'b') + J("字") + "cc");
  doc_->treeRebuild = 1;
  doc_->UpdateAllViews(nullptr);
  EXPECT_EQ(w.host->GetItemText(w.host->Root()), J("/tmp/見積/house.DOV"));
  EXPECT_EQ(w.Items(), (std::vector<std::string>{std::string(60, 'a'), std::string(59, 'b')}));
  // Another screen font size: the nodes in that size, still blue on grey.
  EXPECT_EQ(w.host->fontHeight(), 18);
  EXPECT_EQ(w.host->textColor(), dov::Rgb(0, 0, 205));
}

TEST_F(DovTreeTest, NewEstimateWithoutGridShowsItemOne) {
  Window& w = Open(*doc_, false);
  EXPECT_EQ(w.host->GetItemText(w.host->Root()), J("新規内訳書"));
  EXPECT_EQ(w.Items().size(), 1u);
}

TEST_F(DovTreeTest, ReturnOpensTheSelectedItem) {
  MakeItems(*doc_, 3);
  Window& w = Open(*doc_);
  // An edit of item 1 not yet stored, an odd cursor and scrolled tree.
  std::string row = doc_->WorkingRows[0];
  dov::RowRecord::SetText(row, 5, "edited");
  doc_->WorkingRows.Set(0, row);
  doc_->currentRow = 2;
  doc_->firstVisibleRow = 1;
  doc_->currentScreenRow = 2;
  doc_->hScrollColumns = 4;
  doc_->hScrollFirstField = 19;
  w.host->SetScrollPos(dov::ScrollBar::kVertical, 5);
  w.host->SetScrollPos(dov::ScrollBar::kHorizontal, 3);

  w.host->Select(w.ItemNode(3));
  w.host->PressReturn();

  EXPECT_EQ(w.tree->chosenItem, 3);
  EXPECT_EQ(w.tree->chosenText, Line(3));
  EXPECT_EQ(doc_->currentItem, 3);
  EXPECT_EQ(ItemNames(*doc_, 3), (std::vector<std::string>{"3-1", "3-2"}));
  EXPECT_EQ(ItemNames(*doc_, 1), (std::vector<std::string>{"edited", "1-2"}));
  // The item left was registered before the switch; the grid redrew the new one.
  EXPECT_EQ(w.grid->itemWhenRegistered, 1);
  EXPECT_EQ(w.grid->redraws, 1);
  EXPECT_EQ(w.grid->itemWhenRedrawn, 3);
  EXPECT_EQ(w.host->GetScrollPos(dov::ScrollBar::kVertical), 0);
  EXPECT_EQ(w.host->GetScrollPos(dov::ScrollBar::kHorizontal), 0);
  EXPECT_EQ(doc_->treeRebuild, 0);
  EXPECT_EQ(w.Items()[0], "0001 edited");  // the refill shows the stored edit
}

TEST_F(DovTreeTest, ReturnResetsTheCursor) {
  MakeItems(*doc_, 2);
  Window& w = Open(*doc_);
  doc_->currentRow = 2;
  doc_->firstVisibleRow = 1;
  doc_->currentScreenRow = 2;
  doc_->hScrollColumns = 4;
  doc_->hScrollFirstField = 19;
  w.host->Select(w.ItemNode(2));
  w.host->PressReturn();
  EXPECT_EQ(doc_->currentRow, 1);
  EXPECT_EQ(doc_->firstVisibleRow, 0);
  EXPECT_EQ(doc_->currentScreenRow, 1);
  EXPECT_EQ(doc_->hScrollColumns, 0);
  EXPECT_EQ(doc_->hScrollFirstField, 7);
  EXPECT_EQ(doc_->rowsInItem, 2);
}

TEST_F(DovTreeTest, RootOrNoNumberKeepsTheLastChoice) {
  MakeItems(*doc_, 3);
  Window& w = Open(*doc_);
  // The root the first time: item 1.
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  w.host->Select(w.host->Root());
  w.host->PressReturn();
  EXPECT_EQ(doc_->currentItem, 1);
  // After choosing item 3, the root (or no selection) opens item 3 again.
  w.host->Select(w.ItemNode(3));
  w.host->PressReturn();
  w.host->Select(w.host->Root());
  w.host->PressReturn();
  EXPECT_EQ(doc_->currentItem, 3);
  w.host->Select(0);
  w.host->PressReturn();
  EXPECT_EQ(doc_->currentItem, 3);
}

TEST_F(DovTreeTest, NodeBeyondTheItemCountOpensItemOne) {
  MakeItems(*doc_, 3);
  Window& w = Open(*doc_);
  TreeNode third = w.ItemNode(3);
  // The document lost item 3 since the tree was filled.
  doc_->currentItem = 3;
  doc_->LoadItemRows();
  doc_->DeleteItem();
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  ASSERT_EQ(doc_->itemCount, 2);
  w.host->Select(third);
  w.host->PressReturn();
  EXPECT_EQ(w.tree->chosenItem, 1);
  EXPECT_EQ(doc_->currentItem, 1);
  EXPECT_EQ(w.Items().size(), 2u);
}

TEST_F(DovTreeTest, DoubleClickOpensTheItemAndTogglesTheNodeUnderTheMouse) {
  MakeItems(*doc_, 3);
  Window& w = Open(*doc_);
  const int updatesBefore = w.grid->updates;
  w.host->SetScrollPos(dov::ScrollBar::kVertical, 2);
  w.host->DoubleClick(w.ItemNode(2));
  EXPECT_EQ(doc_->currentItem, 2);
  EXPECT_EQ(w.grid->itemWhenUpdated, 2);
  EXPECT_GE(w.grid->updates, updatesBefore + 2);  // the refill's update and the final one
  EXPECT_EQ(w.grid->redraws, 0);
  EXPECT_EQ(w.host->GetScrollPos(dov::ScrollBar::kVertical), 0);
  EXPECT_TRUE(w.host->IsExpanded(w.host->Root()));

  // On the root: the refill replaced every node, and the new root under the mouse collapses.
  TreeNode oldRoot = w.host->Root();
  w.host->DoubleClick(oldRoot);
  EXPECT_FALSE(w.host->Exists(oldRoot));
  EXPECT_FALSE(w.host->IsExpanded(w.host->Root()));
  EXPECT_EQ(doc_->currentItem, 2);  // the root keeps the last choice
}

TEST_F(DovTreeTest, RefillsOnlyWhenTheDocumentAsks) {
  MakeItems(*doc_, 2);
  Window& w = Open(*doc_);
  Window& second = Open(*doc_);  // a second window of the same estimate
  const int clears = w.host->clears();
  w.grid->tail = second.grid->tail = " x";
  doc_->UpdateAllViews(nullptr);
  EXPECT_EQ(w.host->clears(), clears);
  EXPECT_EQ(w.Items()[0], Line(1));

  doc_->treeRebuild = 1;
  doc_->UpdateAllViews(nullptr);
  EXPECT_EQ(doc_->treeRebuild, 0);
  EXPECT_EQ(w.Items()[0], Line(1) + " x");
  EXPECT_EQ(second.Items()[0], Line(1) + " x");
  EXPECT_EQ(second.Items().size(), 2u);
  // The chosen item survives a refill.
  w.host->Select(w.ItemNode(2));
  w.host->PressReturn();
  doc_->treeRebuild = 1;
  doc_->UpdateAllViews(nullptr);
  EXPECT_EQ(w.tree->chosenItem, 2);
}

// In two windows of an estimate each tree marks the item the grids show, whichever
// window's input showed it, and a line renamed by an input changes in place.
TEST_F(DovTreeTest, EveryTreeMarksTheItemShownAndFollowsItsLine) {
  MakeItems(*doc_, 3);
  Window& w1 = Open(*doc_);
  Window& w2 = Open(*doc_);
  auto expectMarked = [&](int k, const char* after) {
    for (Window* w : {&w1, &w2}) EXPECT_EQ(w->host->GetSelectedItem(), w->ItemNode(k)) << after;
  };
  expectMarked(1, "the open");
  w1.host->Select(w1.ItemNode(3));
  w1.host->PressReturn();
  expectMarked(3, "Return in window 1");
  // Another route shows item 2 (the grid of window 2, say 項目移動).
  dov::Dispatch([&] {
    doc_->ViewInputStarts(w2.grid);
    doc_->StoreItemRows();
    doc_->currentItem = 2;
    doc_->LoadItemRows();
  });
  expectMarked(2, "an item shown by the grid");

  const int clears = w2.host->clears();
  w1.grid->tail = w2.grid->tail = " renamed";
  dov::Dispatch([&] {
    doc_->ViewInputStarts(w2.grid);
    w2.grid->BuildItemTotals();
    doc_->SetModifiedFlag();
  });
  EXPECT_EQ(w1.Items()[1], Line(2) + " renamed");
  EXPECT_EQ(w2.Items()[1], Line(2) + " renamed");
  EXPECT_EQ(w2.host->clears(), clears);
  expectMarked(2, "the lines renamed");
}

TEST_F(DovTreeTest, ItemCommandsGoToTheGrid) {
  MakeItems(*doc_, 2);
  Window& w = Open(*doc_);
  EXPECT_TRUE(w.tree->OnCommand(CDovTree::kCmdAddNewItem));
  EXPECT_TRUE(w.tree->OnCommand(CDovTree::kCmdRegisterItemName));
  EXPECT_EQ(w.grid->added, 1);
  EXPECT_EQ(w.grid->registered, 2);
  // A tree-only window reaches the document's grid in another window.
  Window& treeOnly = Open(*doc_, false);
  treeOnly.tree->OnCommand(CDovTree::kCmdAddNewItem);
  EXPECT_EQ(w.grid->added, 2);
}

TEST_F(DovTreeTest, WithoutAnyGridCommandsAndChoicesDoNoHarm) {
  MakeItems(*doc_, 2);
  Window& w = Open(*doc_, false);
  // Nothing builds the item lines: the tree shows them as the document holds them.
  doc_->ItemNames.Set(0, "0001 a");
  doc_->ItemNames.Set(1, "0002 b");
  doc_->treeRebuild = 1;
  doc_->UpdateAllViews(nullptr);
  EXPECT_TRUE(w.tree->OnCommand(CDovTree::kCmdAddNewItem));
  EXPECT_TRUE(w.tree->OnCommand(CDovTree::kCmdRegisterItemName));
  w.host->Select(w.ItemNode(2));
  w.host->PressReturn();
  EXPECT_EQ(doc_->currentItem, 2);
  w.host->DoubleClick(w.ItemNode(1));
  EXPECT_EQ(doc_->currentItem, 1);
}

TEST_F(DovTreeTest, AClosedTreeIsNeverReachedAgain) {
  auto other = std::make_unique<CDovDoc>();
  ASSERT_TRUE(other->OnNewDocument());
  MakeItems(*doc_, 2);
  MakeItems(*other, 3);
  Window& first = Open(*doc_);
  Window& second = Open(*other);
  auto& g = dov::estimateTreeGlobals;
  EXPECT_EQ(g.CurrentDovTree, second.tree);

  // Closing the newest tree hands CurrentDovTree to the one still open.
  FakeTreeHost* secondHost = second.host.get();
  CDovTree* firstTree = first.tree;
  second.Close();
  EXPECT_EQ(g.CurrentDovTree, firstTree);
  // Its control is no longer attached to anything: input reaches no view.
  EXPECT_EQ(secondHost->View(), nullptr);
  secondHost->PressReturn();
  secondHost->DoubleClick(secondHost->Root());
  // The screen-font command runs the initial update of the tree still open.
  g.CurrentDovTree->CallInitialUpdate();
  EXPECT_EQ(first.Items().size(), 2u);

  first.Close();
  EXPECT_EQ(g.CurrentDovTree, nullptr);
  EXPECT_TRUE(g.openTrees.empty());
  windows_.clear();
  other.reset();
}

TEST_F(DovTreeTest, ATreeWhoseControlIsGoneDoesNothing) {
  MakeItems(*doc_, 2);
  Window& w = Open(*doc_);
  w.host.reset();  // the window system took the control away first
  EXPECT_EQ(w.tree->GetTreeHost(), nullptr);
  w.tree->CallInitialUpdate();
  doc_->treeRebuild = 1;
  doc_->UpdateAllViews(nullptr);
  EXPECT_EQ(w.tree->OnReturn(), 0);
  EXPECT_EQ(doc_->currentItem, 1);
}

}  // namespace
}  // namespace dovtest
