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

std::string CMstTree::RootText() {
  MstDoc* doc = GetDocument();
  doc->MasterName = AppProfile().GetString("Master_Section", "Master_Dat", "");
  return doc->MasterName;
}

std::vector<TreeLine> CMstTree::Lines() const {
  const MstDoc* doc = GetDocument();
  std::vector<TreeLine> lines;
  int heading = -1;  // the line taking the following categories (-1: the root)
  int category = 0;
  const int count = std::min(doc->MaxCategory + doc->HeadingCount, static_cast<int>(doc->TreeLabels.size()));
  for (int i = 0; i < count; ++i) {
    const std::string& text = doc->TreeLabels[static_cast<size_t>(i)];
    if (text.size() == static_cast<size_t>(kHeadingLength)) {
      heading = i;
      lines.push_back({text, -1, 0});
    } else {
      lines.push_back({text, heading, ++category});
    }
  }
  return lines;
}

int CMstTree::ShownNumber() const { return GetDocument()->CurCategory; }

void CMstTree::RefreshShownLabel() {
  MstDoc* doc = GetDocument();
  doc->RefreshTreeLabel(doc->CurCategory, doc->CategoryRows[0]);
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
