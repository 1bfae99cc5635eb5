#include "platform/tree_view.h"

#include "platform/window.h"

namespace dov {

TreeHost::~TreeHost() { DetachView(); }

void TreeHost::AttachView(CTreeView* view) {
  if (view_ == view) return;
  DetachView();
  if (view && view->treeHost_) view->treeHost_->DetachView();
  view_ = view;
  if (view_) view_->treeHost_ = this;
}

void TreeHost::DetachView() {
  if (!view_) return;
  if (view_->treeHost_ == this) view_->treeHost_ = nullptr;
  view_ = nullptr;
}

void TreeHost::DeliverReturn() {
  if (!view_) return;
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

}  // namespace dov
