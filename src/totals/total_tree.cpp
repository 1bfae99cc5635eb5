/*
 * Implements the category tree beside a totals grid by supplying the chooser-tree base with a root
 * text, one line per category and the number currently shown. Choosing a line stores the grid's
 * pending edit and the current category's rows into the document, switches the document to the
 * chosen category and reloads the grid. The commands the tree receives are passed on to its
 * sibling grid. Trees join the shared totalViewGlobals when constructed and leave on destroy or
 * destruction, and CTSplitFrame builds the window with the tree and grid side by side.
 */
#include "totals/total_tree.h"

#include <algorithm>

#include "platform/cp932.h"
#include "totals/messages.h"
#include "totals/total_amounts.h"
#include "totals/total_doc.h"
#include "totals/total_view.h"

namespace dov {

namespace {
// Uses the same profile section and key that the grid's font code reads, so both panes share one
// font-size setting.
const ChooserTreeTraits kTraits{"TFont_Size_Section", "TFont_Size", CTotalTree::kText,
                                 /*refillEveryTree=*/true, /*repaintOnUpdate=*/true,
                                 /*returnResult=*/1, /*resetScrollOnDoubleClick=*/false};
}  // namespace

CTotalTree::CTotalTree() : CChooserTree(kTraits) {
  OpenTree(this, totalViewGlobals.CurrentTotalTree, totalViewGlobals.openTrees);
  MapCommand(totalcmd::kBunNameRegister, [this] { OnBunNameRegister(); });
  MapCommand(totalcmd::kSekisanHenkan, [this] { OnSekisanHenkan(); });
}

// Unregister is reached from both OnDestroy and the destructor, so a tree leaves the shared list
// whichever way it ends.
CTotalTree::~CTotalTree() { Unregister(); }

void CTotalTree::Unregister() {
  CloseTree(this, totalViewGlobals.CurrentTotalTree, totalViewGlobals.openTrees);
}

void CTotalTree::OnDestroy() { Unregister(); }

CTotalDoc* CTotalTree::GetDocument() const { return dynamic_cast<CTotalDoc*>(CView::GetDocument()); }

CTotalView* CTotalTree::Grid() const { return FindSiblingView<CTotalView>(*this); }

// Points at the document's treeRebuild, the flag that commands here and in the grid set to 1 when
// labels must be rebuilt; null when no document is attached.
int* CTotalTree::RebuildFlag() const {
  CTotalDoc* doc = GetDocument();
  return doc ? &doc->treeRebuild : nullptr;
}

// Prefers the grid's rebuild, which shows a wait cursor, and rebuilds straight on the document
// when no grid is found.
void CTotalTree::RebuildLabels() {
  if (CTotalView* grid = Grid()) {
    grid->RebuildCategoryNames();
  } else {
    RebuildCategoryNames(*GetDocument());
  }
}

void CTotalTree::NameRoot(CTotalDoc& doc) {
  const std::string& path = doc.GetPathName();
  // The root label is stored in string slot 5 of the document, so RootText and OnPathNameChanged
  // both read one value.
  doc.TotalStringTable[5] = path.empty() ? totalmsg::kRootLabel.Text() : path;
}

void CTotalTree::OnPathNameChanged() {
  if (!GetDocument()) return;
  NameRoot(*GetDocument());
  // Only the root item's text changes; the category nodes are left as they are.
  GetTreeCtrl().SetItemText(RootNode(), GetDocument()->TotalStringTable[5]);
}

std::string CTotalTree::RootText() {
  NameRoot(*GetDocument());
  return GetDocument()->TotalStringTable[5];
}

std::vector<TreeLine> CTotalTree::Lines() const {
  const CTotalDoc* doc = GetDocument();
  std::vector<TreeLine> lines;
  // Limited to the entries CategoryNameList has, so a category count above kNameEntries lists only
  // the first kNameEntries categories.
  const int count = std::min(doc->categoryCount, CTotalDoc::kNameEntries);
  for (int c = 1; c <= count; ++c)
    lines.push_back({std::string(CutAtBoundary(doc->CategoryNameList[static_cast<size_t>(c) - 1], kNodeTextLength)), -1, c});
  return lines;
}

int CTotalTree::ShownNumber() const { return GetDocument()->currentCategory; }

void CTotalTree::RefreshShownLabel() {
  CTotalDoc* doc = GetDocument();
  const int c = doc->currentCategory;
  // An out-of-range current category leaves the list untouched, so an index beyond kNameEntries
  // never writes past its end.
  if (c < 1 || c > std::min(doc->categoryCount, CTotalDoc::kNameEntries)) return;
  // The label is rebuilt from the working rows (CategoryRows, rowsInCategory) rather than from the
  // stored category.
  doc->CategoryNameList[static_cast<size_t>(c) - 1] = CategoryNameRecordOf(*doc, doc->CategoryRows, doc->rowsInCategory);
}

void CTotalTree::ChooseCategory(bool resetFirstScrolledField) {
  CTotalDoc* doc = GetDocument();
  if (!doc) return;
  chosenText = SelectedText();
  // Category lines begin with the number; the root keeps the last choice.
  chosenCategory = ChosenNumber(chosenText, chosenCategory, doc->categoryCount);
  CTotalView* grid = Grid();
  // Order matters: the grid's buffer goes into the working list, then the working list into the
  // document, and only then does the new category replace it; reversed, the last edit would be
  // lost.
  if (grid) grid->StoreRowBufferIfChanged();
  doc->StoreCategoryRows();
  doc->treeRebuild = 0;
  doc->currentCategory = chosenCategory;
  doc->LoadCategoryRows();
  doc->currentRow = 1;
  // Only a choice by Return resets the first scrolled field, to 19; a double click keeps it, while
  // the column scroll, top row and screen row reset either way.
  if (resetFirstScrolledField) doc->hScrollFirstField = 19;
  doc->hScrollColumns = 0;
  doc->firstVisibleRow = 0;
  doc->currentScreenRow = 1;
  // Without a grid, only the document is switched; with one, the buffer reloads row 1 of the new
  // category.
  if (grid) grid->LoadRowBuffer();
}

void CTotalTree::ShowChosen() {
  if (CTotalView* grid = Grid()) grid->RedrawRows();
}

void CTotalTree::OnBunNameRegister() {
  if (CTotalView* grid = Grid()) grid->OnBunNameRegister();
  // The labels are marked for rebuilding even when no grid was found.
  if (CTotalDoc* doc = GetDocument()) doc->treeRebuild = 1;
}

void CTotalTree::OnSekisanHenkan() {
  if (CTotalView* grid = Grid()) grid->OnSekisanHenkan();
}

bool CTSplitFrame::OnCreateClient(CCreateContext& context) {
  WindowSize client = ClientSize();
  const int w = client.width, h = client.height;
  SetSplitter(true);
  // Pane widths are the client width over 3.5 and over 1.4; e.g. a width of 700 gives 200 for the
  // tree and 500 for the grid.
  AddPane(std::make_unique<CTotalTree>(), context.document, {static_cast<int>(w / 3.5), h});
  AddPane(std::make_unique<CTotalView>(), context.document, {static_cast<int>(w / 1.4), h});
  return true;
}

}  // namespace dov
