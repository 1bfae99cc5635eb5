#include "master/mst_tree.h"

#include <algorithm>

#include "master/mst_view.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/profile.h"

namespace dov {

namespace {
int ProfileFontSize() { return AppProfile().GetInt("MFont_Size_Section", "MFont_Size", CMstTree::kDefaultFontSize); }
}  // namespace

CMstTree::CMstTree() {
  masterGlobals.CurrentMstTree = this;
  MapCommand(kCmdNewBun, [this] { OnNewBun(); });
  MapCommand(kCmdBunNameEntry, [this] { OnBunNameEntry(); });
}

CMstTree::~CMstTree() { OnDestroy(); }

void CMstTree::OnDestroy() {
  if (masterGlobals.CurrentMstTree == this) masterGlobals.CurrentMstTree = nullptr;
}

MstDoc* CMstTree::GetDocument() const { return dynamic_cast<MstDoc*>(CView::GetDocument()); }

CMstView* CMstTree::Grid() const { return FindSiblingView<CMstView>(*this); }

void CMstTree::PreCreateWindow(TreeStyle& style) {
  style.hasButtons = true;
  style.hasLines = true;
  style.linesAtRoot = true;
  style.showSelectionAlways = true;
}

void CMstTree::FillTree() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  if (CMstView* grid = Grid()) grid->BuildTreeLabels();
  CTreeCtrl tree = GetTreeCtrl();
  fontSize = ProfileFontSize();
  if (fontSize == kDefaultFontSize) tree.SetTextColor(kText);
  doc->MasterName = AppProfile().GetString("Master_Section", "Master_Dat", "");
  items.assign(1, tree.InsertItem(doc->MasterName, kTreeTop));
  const TreeNode root = items[0];
  size_t heading = 0;  // the item entry taking the following categories (0: the root)
  int sinceHeading = 0;
  const int count = std::min(doc->MaxCategory + doc->HeadingCount, static_cast<int>(doc->TreeLabels.size()));
  for (int i = 0; i < count; ++i) {
    label = doc->TreeLabels[static_cast<size_t>(i)];
    if (label.size() == static_cast<size_t>(kHeadingLength)) {
      heading = static_cast<size_t>(i + 1);
      sinceHeading = 0;
      items.push_back(tree.InsertItem(label, root));
    } else {
      items.push_back(tree.InsertItem(label, items[heading]));
      ++sinceHeading;
    }
  }
  tree.Expand(root, TreeExpand::kExpand);
  OnPaint();
}

void CMstTree::OnPaint() {
  fontSize = ProfileFontSize();
  CTreeCtrl tree = GetTreeCtrl();
  // Other sizes are drawn in the grid's face at that height, green on grey.
  tree.SetFontHeight(fontSize == kDefaultFontSize ? 0 : fontSize);
  tree.SetTextColor(kText);
}

void CMstTree::OnInitialUpdate() {
  CTreeCtrl tree = GetTreeCtrl();
  tree.SetBkColor(kBackground);
  tree.ShowScrollBars();
  FillTree();
  if (MstDoc* doc = GetDocument()) doc->TreeDirty = 0;
}

void CMstTree::OnUpdate(CView* /*sender*/) {
  GetTreeCtrl().SetBkColor(kBackground);
  MstDoc* doc = GetDocument();
  if (!doc || doc->TreeDirty != 1) return;
  GetTreeCtrl().DeleteAllItems();
  FillTree();
  doc->TreeDirty = 0;
}

void CMstTree::RefillTree() {
  GetTreeCtrl().DeleteAllItems();
  OnInitialUpdate();
}

void CMstTree::ChooseCategory() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  CTreeCtrl tree = GetTreeCtrl();
  label = tree.GetItemText(tree.GetSelectedItem());
  // Category labels begin with the number; the root and headings keep the last choice.
  if (int n = ReadInt(CutAtBoundary(label, 4))) selectedCategory = n;
  if (selectedCategory > doc->MaxCategory || selectedCategory < 1) selectedCategory = 1;
  // The grid's edit buffer holds the row on screen: keep it before leaving the category.
  if (CMstView* grid = Grid()) grid->StoreRowBuffer();
  doc->StoreCategoryRows();
  doc->TreeDirty = 0;
  doc->CurCategory = selectedCategory;
  doc->LoadCategoryRows();
  doc->CurRow = 1;
  doc->HScrollPos = 0;
  doc->FirstScrollField = 19;
  doc->ScrollOffset = 0;
  doc->ScreenRow = 1;
}

int CMstTree::OnReturn() {
  ChooseCategory();
  if (CMstView* grid = Grid()) {
    grid->LoadRowBuffer();
    grid->RedrawRowTexts();
  }
  CTreeCtrl tree = GetTreeCtrl();
  tree.SetScrollPos(ScrollBar::kHorizontal, 0);
  tree.SetScrollPos(ScrollBar::kVertical, 0);
  return 0;
}

void CMstTree::OnLButtonDblClk(Point /*p*/, int /*flags*/) {
  ChooseCategory();
  CTreeCtrl tree = GetTreeCtrl();
  tree.SetScrollPos(ScrollBar::kHorizontal, 0);
  tree.SetScrollPos(ScrollBar::kVertical, 0);
  if (MstDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr);
}

void CMstTree::OnNewBun() {
  if (CMstView* grid = Grid()) grid->OnCommand(kCmdNewBun);
}

void CMstTree::OnBunNameEntry() {
  if (CMstView* grid = Grid()) grid->OnCommand(kCmdBunNameEntry);
}

}  // namespace dov
