#include "master/mst_tree.h"

#include <algorithm>

#include "master/mst_view.h"
#include "platform/profile.h"

namespace dov {

namespace {
// One tree to a master window: only this one refills, and an update without a
// rebuild leaves the font as it is.
const ChooserTreeTraits kTraits{"MFont_Size_Section", "MFont_Size", CMstTree::kText,
                                 /*refillEveryTree=*/false, /*repaintOnUpdate=*/false,
                                 /*returnResult=*/0, /*resetScrollOnDoubleClick=*/true};
}  // namespace

CMstTree::CMstTree() : CChooserTree(kTraits) {
  OpenTree(this, masterGlobals.CurrentMstTree, masterGlobals.openTrees);
  MapCommand(kCmdNewBun, [this] { OnNewBun(); });
  MapCommand(kCmdBunNameEntry, [this] { OnBunNameEntry(); });
}

CMstTree::~CMstTree() { OnDestroy(); }

void CMstTree::OnDestroy() { CloseTree(this, masterGlobals.CurrentMstTree, masterGlobals.openTrees); }

MstDoc* CMstTree::GetDocument() const { return dynamic_cast<MstDoc*>(CView::GetDocument()); }

CMstView* CMstTree::Grid() const { return FindSiblingView<CMstView>(*this); }

int* CMstTree::RebuildFlag() const {
  MstDoc* doc = GetDocument();
  return doc ? &doc->TreeDirty : nullptr;
}

void CMstTree::RebuildLabels() {
  if (CMstView* grid = Grid()) grid->BuildTreeLabels();
}

TreeNode CMstTree::InsertNodes(CTreeCtrl& tree) {
  MstDoc* doc = GetDocument();
  doc->MasterName = AppProfile().GetString("Master_Section", "Master_Dat", "");
  items.assign(1, tree.InsertItem(doc->MasterName, kTreeTop));
  const TreeNode root = items[0];
  size_t heading = 0;  // the item entry taking the following categories (0: the root)
  const int count = std::min(doc->MaxCategory + doc->HeadingCount, static_cast<int>(doc->TreeLabels.size()));
  for (int i = 0; i < count; ++i) {
    label = doc->TreeLabels[static_cast<size_t>(i)];
    if (label.size() == static_cast<size_t>(kHeadingLength)) {
      heading = static_cast<size_t>(i + 1);
      items.push_back(tree.InsertItem(label, root));
    } else {
      items.push_back(tree.InsertItem(label, items[heading]));
    }
  }
  return root;
}

std::string CMstTree::NodeSource() const {
  const MstDoc* doc = GetDocument();
  std::string source = std::to_string(doc->MaxCategory) + ' ' + std::to_string(doc->HeadingCount);
  const int count = std::min(doc->MaxCategory + doc->HeadingCount, static_cast<int>(doc->TreeLabels.size()));
  for (int i = 0; i < count; ++i) (source += '\n') += doc->TreeLabels[static_cast<size_t>(i)];
  return source;
}

void CMstTree::ChooseCategory() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  label = SelectedText();
  // Category labels begin with the number; the root and headings keep the last choice.
  selectedCategory = ChosenNumber(label, selectedCategory, doc->MaxCategory);
  // The grid's edit buffer holds the row on screen: keep it before leaving the category.
  if (CMstView* grid = Grid()) grid->StoreCurrentEdit();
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

void CMstTree::ShowChosen() {
  if (CMstView* grid = Grid()) {
    grid->LoadRowBuffer();
    grid->RedrawRowTexts();
  }
}

void CMstTree::OnNewBun() {
  if (CMstView* grid = Grid()) grid->OnCommand(kCmdNewBun);
}

void CMstTree::OnBunNameEntry() {
  if (CMstView* grid = Grid()) grid->OnCommand(kCmdBunNameEntry);
}

}  // namespace dov
