/*
 * Links a tree control's host to its view, and fills a chooser tree from the document's lines.
 * TreeHost and CTreeView point at each other; AttachView, DetachView and both destructors keep the
 * pair consistent, so neither keeps a pointer to a gone object. The host passes Return and
 * double-click to its view through Dispatch, then does the control's own expand or collapse.
 * CChooserTree builds a root and one node per line of Lines(), keeping lines_ and nodes_
 * index-aligned. After document input it renames nodes in place or rebuilds, and MarkShown selects
 * the shown line's node. A RebuildFlag of 1 makes OnUpdate refill, and filling sets it back to 0.
 */
#include "platform/tree_view.h"

#include <typeinfo>

#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/window.h"

namespace dov {

TreeHost::~TreeHost() { DetachView(); }

void TreeHost::AttachView(CTreeView* view) {
  if (view_ == view) return;
  DetachView();
  // A view attached to another host is taken from it first, so a view has at most one host.
  if (view && view->treeHost_) view->treeHost_->DetachView();
  view_ = view;
  if (view_) view_->treeHost_ = this;
}

void TreeHost::DetachView() {
  if (!view_) return;
  // Clears the view's back pointer only while it still points here.
  if (view_->treeHost_ == this) view_->treeHost_ = nullptr;
  view_ = nullptr;
}

void TreeHost::DeliverReturn() {
  if (!view_) return;
  // The lambda captures a copy, so it does not depend on view_, which the handler may change.
  CTreeView* view = view_;
  Dispatch([view] { view->OnReturn(); });
}

void TreeHost::DeliverDoubleClick(Point p, int flags) {
  if (!view_) return;
  CTreeView* view = view_;
  Dispatch([view, p, flags] { view->OnLButtonDblClk(p, flags); });
  // The control's own double-click step, unless the view went away meanwhile.
  if (!view_) return;
  if (TreeNode node = HitTest(p)) Expand(node, TreeExpand::kToggle);
}

CTreeView::~CTreeView() {
  if (treeHost_) treeHost_->DetachView();
}

TreeStyle CTreeView::CreationStyle() {
  TreeStyle style;
  PreCreateWindow(style);
  return style;
}

// ---------------------------------------------------------------- chooser trees

int CChooserTree::ProfileFontSize() const {
  return AppProfile().GetInt(traits_.fontSection, traits_.fontKey, kDefaultFontSize);
}

void CChooserTree::PreCreateWindow(TreeStyle& style) {
  style.hasButtons = true;
  style.hasLines = true;
  style.linesAtRoot = true;
  style.showSelectionAlways = true;
}

void CChooserTree::FillNodes() {
  if (!RebuildFlag()) return;  // no document
  RebuildLabels();
  InsertAllNodes();
}

void CChooserTree::InsertAllNodes() {
  CTreeCtrl tree = GetTreeCtrl();
  fontSize = ProfileFontSize();
  if (fontSize == kDefaultFontSize) tree.SetTextColor(traits_.text);
  root_ = tree.InsertItem(RootText(), kTreeTop);
  lines_ = Lines();
  nodes_.clear();
  nodes_.reserve(lines_.size());
  for (const TreeLine& line : lines_) {
    const bool underLine = line.parent >= 0 && static_cast<size_t>(line.parent) < nodes_.size();
    nodes_.push_back(tree.InsertItem(line.text, underLine ? nodes_[static_cast<size_t>(line.parent)] : root_));
  }
  holdsNodes_ = true;
  tree.Expand(root_, TreeExpand::kExpand);
  marked_ = -1;
  MarkShown();
  OnPaint();
}

void CChooserTree::ClearNodes() {
  GetTreeCtrl().DeleteAllItems();
  holdsNodes_ = false;
  root_ = 0;
  lines_.clear();
  nodes_.clear();
  marked_ = -1;
}

void CChooserTree::FollowLines() {
  std::vector<TreeLine> lines = Lines();
  if (lines == lines_) return;
  // Same shape means the same count and, line for line, the same parent and number; only texts
  // differ.
  const bool sameShape = lines.size() == lines_.size() &&
                         std::equal(lines.begin(), lines.end(), lines_.begin(), [](const TreeLine& a, const TreeLine& b) {
                           return a.parent == b.parent && a.number == b.number;
                         });
  if (!sameShape) {
    ClearNodes();
    InsertAllNodes();
    return;
  }
  // Renamed lines change in place: headings stay open or closed as the user left them.
  CTreeCtrl tree = GetTreeCtrl();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].text != lines_[i].text) tree.SetItemText(nodes_[i], lines[i].text);
  lines_ = std::move(lines);
}

void CChooserTree::MarkShown() {
  const int shown = ShownNumber();
  marked_ = shown;
  TreeHost* host = GetTreeHost();
  if (!host) return;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].number != shown) continue;
    // Opens every ancestor, walking up parent indexes until one is negative or out of range, so
    // the selected node can be seen.
    for (int p = lines_[i].parent; p >= 0 && static_cast<size_t>(p) < nodes_.size(); p = lines_[static_cast<size_t>(p)].parent)
      host->Expand(nodes_[static_cast<size_t>(p)], TreeExpand::kExpand);
    host->SelectItem(nodes_[i]);
    return;
  }
  // When no line carries the shown number, 0 is selected, the value ClearNodes stores in root_ for
  // no node.
  host->SelectItem(0);
}

bool CChooserTree::OnCommand(int id) {
  // Undo goes to the grid view in the same frame when there is one, so it reverts the grid's
  // edits; other commands first tell the document that input starts.
  if (id == ID_EDIT_UNDO) {
    if (CView* grid = GridBeside()) return grid->OnCommand(id);
  }
  if (CDocument* doc = CView::GetDocument()) doc->ViewInputStarts(this, InputKind::kCommand);
  return CTreeView::OnCommand(id);
}

bool CChooserTree::HandlesCommand(int id) const {
  if (id == ID_EDIT_UNDO && GridBeside()) return true;
  return CTreeView::HandlesCommand(id);
}

CView* CChooserTree::GridBeside() const {
  CDocument* doc = CView::GetDocument();
  if (!doc || !GetParentFrame()) return nullptr;
  // The first other view of the document that is of kind kWindow and sits in this tree's frame.
  for (CView* v : doc->Views())
    if (v != this && v->Kind() == ViewKind::kWindow && v->GetParentFrame() == GetParentFrame()) return v;
  return nullptr;
}

void CChooserTree::AfterDocumentInput(CView* /*sender*/, bool changed) {
  // Nothing happens without a document or before the nodes are inserted.
  if (!RebuildFlag() || !holdsNodes_) return;
  if (changed) {
    // Shown as they stand, nothing rebuilt (which could recalculate, or reload the
    // grid's row under a key typed).
    RefreshShownLabel();
    FollowLines();
  }
  // The selection is set again only when the shown number changed, so the user's own selection
  // survives other input.
  if (ShownNumber() != marked_) MarkShown();
}

void CChooserTree::OnPaint() {
  fontSize = ProfileFontSize();
  CTreeCtrl tree = GetTreeCtrl();
  tree.SetFontHeight(fontSize == kDefaultFontSize ? 0 : fontSize);
  tree.SetTextColor(traits_.text);
}

void CChooserTree::OnInitialUpdate() {
  CTreeCtrl tree = GetTreeCtrl();
  tree.SetBkColor(kBackground);
  tree.ShowScrollBars();
  // Records whether nodes were present before this fill; through RefillTree it is always false,
  // since ClearNodes runs first.
  filledOverNodes_ = holdsNodes_;
  FillNodes();
  AfterInitialFill();
  // Cleared after the first fill, so the next OnUpdate does not fill again.
  if (int* flag = RebuildFlag()) *flag = 0;
}

void CChooserTree::OnUpdate(CView* /*sender*/) {
  GetTreeCtrl().SetBkColor(kBackground);
  int* flag = RebuildFlag();
  if (!flag) return;
  if (*flag == 1) {
    if (traits_.refillEveryTree) {
      // Every tree of the document refills before the flag is cleared, so a second
      // window of the same document shows the same nodes.
      for (CView* v : CView::GetDocument()->Views()) {
        auto* t = dynamic_cast<CChooserTree*>(v);
        // The exact-type match refills only trees of this concrete class, this one included.
        if (!t || typeid(*t) != typeid(*this)) continue;
        t->ClearNodes();
        t->FillNodes();
      }
    } else {
      ClearNodes();
      FillNodes();
    }
    *flag = 0;
  } else if (traits_.repaintOnUpdate) {
    OnPaint();
  }
}

void CChooserTree::RefillTree() {
  ClearNodes();
  OnInitialUpdate();
}

int CChooserTree::OnReturn() {
  if (CDocument* doc = CView::GetDocument()) doc->ViewInputStarts(this);
  Choose(true);
  MarkShown();
  ShowChosen();
  ResetScroll();
  // Return leaves the views as they are here and gives the traits' result; a double-click instead
  // updates every view.
  return traits_.returnResult;
}

void CChooserTree::OnLButtonDblClk(Point /*p*/, int /*flags*/) {
  if (CDocument* doc = CView::GetDocument()) doc->ViewInputStarts(this);
  Choose(false);
  MarkShown();
  if (traits_.resetScrollOnDoubleClick) ResetScroll();
  if (CDocument* doc = CView::GetDocument()) doc->UpdateAllViews(nullptr);
  // The control then expands or collapses the node under the mouse (TreeHost).
}

std::string CChooserTree::SelectedText() const {
  CTreeCtrl tree = GetTreeCtrl();
  return tree.GetItemText(tree.GetSelectedItem());
}

int CChooserTree::ChosenNumber(const std::string& text, int last, int count) {
  int chosen = last;
  // A number read from the text's start (CutAtBoundary(text, 4)) replaces last, and a read of 0
  // keeps last; anything outside 1..count becomes 1. Text "12" with count 10 gives 1; a read of 0
  // with last 3 and count 5 gives 3.
  if (int n = ReadInt(CutAtBoundary(text, 4))) chosen = n;
  return chosen > count || chosen < 1 ? 1 : chosen;
}

void CChooserTree::ResetScroll() {
  CTreeCtrl tree = GetTreeCtrl();
  tree.SetScrollPos(ScrollBar::kHorizontal, 0);
  tree.SetScrollPos(ScrollBar::kVertical, 0);
}

}  // namespace dov
