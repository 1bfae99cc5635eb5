// The Qt tree control of a tree view: a QTreeWidget that is the view's TreeHost.
// Return and double clicks go to the view (selection changes do not); after the
// view's double-click handler the node then under the mouse expands or collapses.
// Texts arrive in CP932 and are kept as given; only the display is UTF-8.
#pragma once

#include <QTreeWidget>
#include <map>
#include <string>

#include "platform/tree_view.h"

namespace dov::qt {

class TreeWidget : public QTreeWidget, public TreeHost {
  Q_OBJECT

 public:
  // Made with the view's creation styles and attached to it; the view is not owned.
  explicit TreeWidget(CTreeView* view, QWidget* parent = nullptr);
  ~TreeWidget() override;

  QTreeWidgetItem* ItemOf(TreeNode node) const;
  TreeNode NodeOf(const QTreeWidgetItem* item) const;

  // --- TreeHost ---
  void ApplyStyle(const TreeStyle& style) override;
  void DeleteAllItems() override;
  TreeNode InsertItem(const std::string& text, TreeNode parent) override;
  void Expand(TreeNode node, TreeExpand action) override;
  bool IsExpanded(TreeNode node) const override;
  TreeNode GetSelectedItem() const override;
  void SelectItem(TreeNode node) override;
  std::string GetItemText(TreeNode node) const override;
  void SetItemText(TreeNode node, const std::string& text) override;
  void SetBkColor(Color c) override;
  void SetTextColor(Color c) override;
  void SetFontHeight(int height) override;
  void ShowScrollBars() override;
  void SetScrollPos(ScrollBar bar, int pos) override;
  int GetScrollPos(ScrollBar bar) const override;
  TreeNode HitTest(Point p) const override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  struct Node {
    QTreeWidgetItem* item;
    std::string text;  // CP932, as inserted
  };
  std::map<TreeNode, Node> nodes_;
  TreeNode next_ = 1;
  int fontHeight_ = 0;
  QFont ownFont_;
};

}  // namespace dov::qt
