#include "totals/total_tree.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "totals/messages.h"
#include "totals/total_amounts.h"
#include "totals/total_doc.h"
#include "totals/total_view.h"

namespace dov {

namespace {
int ProfileFontSize() {
  return AppProfile().GetInt("TFont_Size_Section", "TFont_Size", CTotalTree::kDefaultFontSize);
}
}  // namespace

CTotalTree::CTotalTree() {
  totalViewGlobals.CurrentTotalTree = this;
  totalViewGlobals.openTrees.push_back(this);
  MapCommand(totalcmd::kBunNameRegister, [this] { OnBunNameRegister(); });
  MapCommand(totalcmd::kSekisanHenkan, [this] { OnSekisanHenkan(); });
}

CTotalTree::~CTotalTree() { Unregister(); }

void CTotalTree::Unregister() {
  TotalViewGlobals& g = totalViewGlobals;
  g.openTrees.erase(std::remove(g.openTrees.begin(), g.openTrees.end(), this), g.openTrees.end());
  if (g.CurrentTotalTree == this) g.CurrentTotalTree = g.openTrees.empty() ? nullptr : g.openTrees.back();
}

void CTotalTree::OnDestroy() { Unregister(); }

CTotalDoc* CTotalTree::GetDocument() const { return dynamic_cast<CTotalDoc*>(CView::GetDocument()); }

CTotalView* CTotalTree::Grid() const { return FindSiblingView<CTotalView>(*this); }

void CTotalTree::PreCreateWindow(TreeStyle& style) {
  style.hasButtons = true;
  style.hasLines = true;
  style.linesAtRoot = true;
  style.showSelectionAlways = true;
}

void CTotalTree::FillTree() {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  if (CTotalView* grid = Grid()) {
    grid->RebuildCategoryNames();
  } else {
    RebuildCategoryNames(*doc);
  }
  CTreeCtrl tree = GetTreeCtrl();
  fontSize = ProfileFontSize();
  if (fontSize == kDefaultFontSize) tree.SetTextColor(kText);
  const std::string& path = doc->GetPathName();
  doc->TotalStringTable[5] = path.empty() ? totalmsg::kRootLabel.Text() : path;
  root = tree.InsertItem(doc->TotalStringTable[5], kTreeTop);
  const int count = std::min(doc->categoryCount, CTotalDoc::kNameEntries);
  for (int c = 1; c <= count; ++c) {
    const std::string& rec = doc->CategoryNameList[static_cast<size_t>(c) - 1];
    tree.InsertItem(std::string(CutAtBoundary(rec, kNodeTextLength)), root);
  }
  tree.Expand(root, TreeExpand::kExpand);
  OnPaint();
}

void CTotalTree::OnPaint() {
  fontSize = ProfileFontSize();
  CTreeCtrl tree = GetTreeCtrl();
  tree.SetFontHeight(fontSize == kDefaultFontSize ? 0 : fontSize);
  tree.SetTextColor(kText);
}

void CTotalTree::OnInitialUpdate() {
  CTreeCtrl tree = GetTreeCtrl();
  tree.SetBkColor(kBackground);
  tree.ShowScrollBars();
  FillTree();
  if (CTotalDoc* doc = GetDocument()) doc->treeRebuild = 0;
}

void CTotalTree::RefillTree() {
  GetTreeCtrl().DeleteAllItems();
  OnInitialUpdate();
}

void CTotalTree::OnUpdate(CView* /*sender*/) {
  GetTreeCtrl().SetBkColor(kBackground);
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  if (doc->treeRebuild == 1) {
    // Every tree of the document refills before the flag is cleared.
    for (CView* v : doc->Views()) {
      auto* t = dynamic_cast<CTotalTree*>(v);
      if (!t) continue;
      t->GetTreeCtrl().DeleteAllItems();
      t->FillTree();
    }
    doc->treeRebuild = 0;
  } else {
    OnPaint();
  }
}

void CTotalTree::ChooseCategory(bool resetFirstScrolledField) {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  CTreeCtrl tree = GetTreeCtrl();
  chosenText = tree.GetItemText(tree.GetSelectedItem());
  // Category lines begin with the number; the root keeps the last choice.
  if (int n = ReadInt(CutAtBoundary(chosenText, 4))) chosenCategory = n;
  if (chosenCategory > doc->categoryCount || chosenCategory < 1) chosenCategory = 1;
  CTotalView* grid = Grid();
  if (grid) grid->StoreRowBufferIfChanged();
  doc->StoreCategoryRows();
  doc->treeRebuild = 0;
  doc->currentCategory = chosenCategory;
  doc->LoadCategoryRows();
  doc->currentRow = 1;
  if (resetFirstScrolledField) doc->hScrollFirstField = 19;
  doc->hScrollColumns = 0;
  doc->firstVisibleRow = 0;
  doc->currentScreenRow = 1;
  if (grid) grid->LoadRowBuffer();
}

int CTotalTree::OnReturn() {
  ChooseCategory(true);
  if (CTotalView* grid = Grid()) grid->RedrawRows();
  CTreeCtrl tree = GetTreeCtrl();
  tree.SetScrollPos(ScrollBar::kHorizontal, 0);
  tree.SetScrollPos(ScrollBar::kVertical, 0);
  return 1;
}

void CTotalTree::OnLButtonDblClk(Point /*p*/, int /*flags*/) {
  ChooseCategory(false);
  if (CTotalDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr);
}

void CTotalTree::OnBunNameRegister() {
  if (CTotalView* grid = Grid()) grid->OnBunNameRegister();
  if (CTotalDoc* doc = GetDocument()) doc->treeRebuild = 1;
}

void CTotalTree::OnSekisanHenkan() {
  if (CTotalView* grid = Grid()) grid->OnSekisanHenkan();
}

bool CTSplitFrame::OnCreateClient(CCreateContext& context) {
  WindowSize client = ClientSize();
  const int w = client.width, h = client.height;
  SetSplitter(true);
  AddPane(std::make_unique<CTotalTree>(), context.document, {static_cast<int>(w / 3.5), h});
  AddPane(std::make_unique<CTotalView>(), context.document, {static_cast<int>(w / 1.4), h});
  return true;
}

}  // namespace dov
