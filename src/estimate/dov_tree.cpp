#include "estimate/dov_tree.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/reset.h"

namespace dov {

EstimateTreeGlobals estimateTreeGlobals;

void EstimateTreeGlobals::Reset() { estimateTreeGlobals = EstimateTreeGlobals{}; }

namespace {
const ResetRegistration kResetTrees(&EstimateTreeGlobals::Reset);

// The root of an estimate that has no file yet.
const Message kNewEstimateRoot{"新規内訳書"};

int ProfileFontSize() { return AppProfile().GetInt("Font_Size_Section", "Font_Size", CDovTree::kDefaultFontSize); }
}  // namespace

CDovTree::CDovTree() {
  estimateTreeGlobals.CurrentDovTree = this;
  estimateTreeGlobals.openTrees.push_back(this);
  MapCommand(kCmdAddNewItem, [this] { OnAddNewItem(); });
  MapCommand(kCmdRegisterItemName, [this] { OnRegisterItemName(); });
}

CDovTree::~CDovTree() { Unregister(); }

void CDovTree::Unregister() {
  // A closed tree is never reached again: CurrentDovTree goes to the most recently
  // created tree still open, or to none.
  EstimateTreeGlobals& g = estimateTreeGlobals;
  g.openTrees.erase(std::remove(g.openTrees.begin(), g.openTrees.end(), this), g.openTrees.end());
  if (g.CurrentDovTree == this) g.CurrentDovTree = g.openTrees.empty() ? nullptr : g.openTrees.back();
}

CDovDoc* CDovTree::GetDocument() const { return dynamic_cast<CDovDoc*>(CView::GetDocument()); }

DovTreeGridLink* CDovTree::Grid() const { return FindSiblingView<DovTreeGridLink>(*this); }

void CDovTree::PreCreateWindow(TreeStyle& style) {
  style.hasButtons = true;
  style.hasLines = true;
  style.linesAtRoot = true;
  style.showSelectionAlways = true;
  style.nonEvenHeight = true;
}

// ---------------------------------------------------------------- filling

void CDovTree::BuildTree() {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  if (DovTreeGridLink* grid = Grid()) grid->BuildItemTotals();
  CTreeCtrl tree = GetTreeCtrl();
  fontSize = ProfileFontSize();
  if (fontSize == kDefaultFontSize) tree.SetTextColor(kText);
  const std::string& path = doc->GetPathName();
  root = tree.InsertItem(path.empty() ? kNewEstimateRoot.Text() : path, kTreeTop);
  const int items = std::min(doc->itemCount, doc->ItemNames.Capacity());
  for (int k = 1; k <= items; ++k) tree.InsertItem(std::string(CutAtBoundary(doc->ItemNames[k - 1], kNodeTextLength)), root);
  tree.Expand(root, TreeExpand::kExpand);
  OnPaint();
}

void CDovTree::OnPaint() {
  fontSize = ProfileFontSize();
  CTreeCtrl tree = GetTreeCtrl();
  // Redrawn in the screen font at any other size, in blue on grey.
  tree.SetFontHeight(fontSize == kDefaultFontSize ? 0 : fontSize);
  tree.SetTextColor(kText);
}

void CDovTree::OnInitialUpdate() {
  CTreeCtrl tree = GetTreeCtrl();
  tree.SetBkColor(kBackground);
  tree.ShowScrollBars();
  BuildTree();
  tree.Expand(root, TreeExpand::kExpand);
  // Fills the tree once more with fresh totals, through the update of all views.
  if (DovTreeGridLink* grid = Grid()) grid->OnRegisterItemName();
  if (CDovDoc* doc = GetDocument()) doc->treeRebuild = 0;
}

void CDovTree::OnUpdate(CView* /*sender*/) {
  GetTreeCtrl().SetBkColor(kBackground);
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  if (doc->treeRebuild == 1) {
    // Every tree of the document refills before the flag is cleared, so a second
    // window of the same estimate shows the same items.
    for (CView* v : doc->Views()) {
      auto* t = dynamic_cast<CDovTree*>(v);
      if (!t) continue;
      t->GetTreeCtrl().DeleteAllItems();
      t->BuildTree();
    }
    doc->treeRebuild = 0;
  } else {
    OnPaint();
  }
}

void CDovTree::OnDestroy() { Unregister(); }

// ---------------------------------------------------------------- choosing an item

void CDovTree::ChooseItem() {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  CTreeCtrl tree = GetTreeCtrl();
  chosenText = tree.GetItemText(tree.GetSelectedItem());
  // Item lines begin with the item number; the root and other lines keep the last choice.
  if (int n = ReadInt(CutAtBoundary(chosenText, 4))) chosenItem = n;
  if (chosenItem > doc->itemCount || chosenItem < 1) chosenItem = 1;
  doc->StoreItemRows();
  if (DovTreeGridLink* grid = Grid()) grid->OnRegisterItemName();
  doc->treeRebuild = 0;
  doc->currentItem = chosenItem;
  doc->LoadItemRows();
  doc->currentRow = 1;
  doc->hScrollColumns = 0;
  doc->hScrollFirstField = 7;
  doc->firstVisibleRow = 0;
  doc->currentScreenRow = 1;
}

int CDovTree::OnReturn() {
  ChooseItem();
  if (DovTreeGridLink* grid = Grid()) grid->RedrawRowTexts();
  CTreeCtrl tree = GetTreeCtrl();
  tree.SetScrollPos(ScrollBar::kHorizontal, 0);
  tree.SetScrollPos(ScrollBar::kVertical, 0);
  return 0;
}

void CDovTree::OnLButtonDblClk(Point /*p*/, int /*flags*/) {
  ChooseItem();
  CTreeCtrl tree = GetTreeCtrl();
  tree.SetScrollPos(ScrollBar::kHorizontal, 0);
  tree.SetScrollPos(ScrollBar::kVertical, 0);
  if (CDovDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr);
  // The control then expands or collapses the node under the mouse (TreeHost).
}

// ---------------------------------------------------------------- commands

void CDovTree::OnAddNewItem() {
  if (DovTreeGridLink* grid = Grid()) grid->OnAddNewItem();
}

void CDovTree::OnRegisterItemName() {
  if (DovTreeGridLink* grid = Grid()) grid->OnRegisterItemName();
}

}  // namespace dov
