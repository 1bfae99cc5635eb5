#include "estimate/dov_tree.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/reset.h"

namespace dov {

EstimateTreeGlobals estimateTreeGlobals;

void EstimateTreeGlobals::Reset() { estimateTreeGlobals = EstimateTreeGlobals{}; }

namespace {
const ResetRegistration kResetTrees(&EstimateTreeGlobals::Reset);

// The root of an estimate that has no file yet.
const Message kNewEstimateRoot{"新規内訳書"};

const ChooserTreeTraits kTraits{"Font_Size_Section", "Font_Size", CDovTree::kText,
                                 /*refillEveryTree=*/true, /*repaintOnUpdate=*/true,
                                 /*returnResult=*/0, /*resetScrollOnDoubleClick=*/true};
}  // namespace

CDovTree::CDovTree() : CChooserTree(kTraits) {
  OpenTree(this, estimateTreeGlobals.CurrentDovTree, estimateTreeGlobals.openTrees);
  MapCommand(kCmdAddNewItem, [this] { OnAddNewItem(); });
  MapCommand(kCmdRegisterItemName, [this] { OnRegisterItemName(); });
  // The outputs act on the window's estimate whichever pane has the focus.
  for (int id : kGridOutputCommands) {
    MapCommand(id, [this, id] {
      if (auto* grid = dynamic_cast<CView*>(Grid())) grid->OnCommand(id);
    });
    MapUpdate(id, [this](CCmdUI& ui) { ui.Enable(dynamic_cast<CView*>(Grid()) != nullptr); });
  }
}

CDovTree::~CDovTree() { Unregister(); }

void CDovTree::Unregister() {
  // A closed tree is never reached again: CurrentDovTree goes to the most recently
  // created tree still open, or to none.
  CloseTree(this, estimateTreeGlobals.CurrentDovTree, estimateTreeGlobals.openTrees);
}

CDovDoc* CDovTree::GetDocument() const { return dynamic_cast<CDovDoc*>(CView::GetDocument()); }

DovTreeGridLink* CDovTree::Grid() const { return FindSiblingView<DovTreeGridLink>(*this); }

void CDovTree::OnActivateView(bool activate) {
  if (!activate) return;
  if (DovTreeGridLink* grid = Grid()) grid->MakeSendTarget();
}

void CDovTree::PreCreateWindow(TreeStyle& style) {
  CChooserTree::PreCreateWindow(style);
  style.nonEvenHeight = true;
}

// ---------------------------------------------------------------- filling

int* CDovTree::RebuildFlag() const {
  CDovDoc* doc = GetDocument();
  return doc ? &doc->treeRebuild : nullptr;
}

void CDovTree::RebuildLabels() {
  if (DovTreeGridLink* grid = Grid()) grid->BuildItemTotals();
}

std::string CDovTree::RootText() {
  const std::string& path = GetDocument()->GetPathName();
  return path.empty() ? kNewEstimateRoot.Text() : path;
}

void CDovTree::OnPathNameChanged() {
  if (GetDocument()) GetTreeCtrl().SetItemText(RootNode(), RootText());
}

void CDovTree::RefreshShownLabel() {
  if (DovTreeGridLink* grid = Grid()) grid->RefreshItemName();
}

std::vector<TreeLine> CDovTree::Lines() const {
  const CDovDoc* doc = GetDocument();
  std::vector<TreeLine> lines;
  const int items = std::min(doc->itemCount, doc->ItemNames.Capacity());
  // What the lines show: amounts past their width change no node.
  for (int k = 1; k <= items; ++k) lines.push_back({std::string(Label(k)), -1, k});
  return lines;
}

std::string_view CDovTree::Label(int item) const {
  return CutAtBoundary(GetDocument()->ItemNames[item - 1], kNodeTextLength);
}

int CDovTree::ShownNumber() const { return GetDocument()->currentItem; }

void CDovTree::AfterInitialFill() {
  GetTreeCtrl().Expand(RootNode(), TreeExpand::kExpand);
  if (DovTreeGridLink* grid = Grid()) grid->RegisterItemNameAfterFill(filledOverNodes_);
}

void CDovTree::OnDestroy() { Unregister(); }

// ---------------------------------------------------------------- choosing an item

void CDovTree::ChooseItem() {
  CDovDoc* doc = GetDocument();
  if (!doc) return;
  chosenText = SelectedText();
  // Item lines begin with the item number; the root and other lines keep the last choice.
  chosenItem = ChosenNumber(chosenText, chosenItem, doc->itemCount);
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

void CDovTree::ShowChosen() {
  if (DovTreeGridLink* grid = Grid()) grid->RedrawRowTexts();
}

// ---------------------------------------------------------------- commands

void CDovTree::OnAddNewItem() {
  if (DovTreeGridLink* grid = Grid()) grid->OnAddNewItem();
}

void CDovTree::OnRegisterItemName() {
  if (DovTreeGridLink* grid = Grid()) grid->OnRegisterItemName();
}

}  // namespace dov
