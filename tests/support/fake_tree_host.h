// A TreeHost for tests: the nodes in memory, selection, expansion, colours, font
// and scroll positions as the view set them, and the user's Return and double
// click delivered as the Qt widget delivers them. Visible nodes lie one per line of
// kLineHeight pixels from the top, so a double click names a node by its line.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/tree_view.h"

namespace dovtest {

class FakeTreeHost : public dov::TreeHost {
 public:
  static constexpr int kLineHeight = 16;

  // Attaches itself to view, made with the view's creation styles.
  explicit FakeTreeHost(dov::CTreeView& view);
  ~FakeTreeHost() override = default;

  // --- The user's side ---
  void Select(dov::TreeNode node) { selected_ = node; }
  void PressReturn() { DeliverReturn(); }
  // Selects the node (as the first press does), then double-clicks on its line.
  void DoubleClick(dov::TreeNode node);

  // --- What the view set ---
  dov::TreeNode Root() const;  // the first top-level node
  std::vector<dov::TreeNode> Children(dov::TreeNode parent) const;
  // Texts of parent's children (CP932).
  std::vector<std::string> ChildTexts(dov::TreeNode parent) const;
  // Nodes shown: top-level nodes and the children of expanded nodes, in order.
  std::vector<dov::TreeNode> VisibleNodes() const;
  bool Exists(dov::TreeNode node) const { return nodes_.count(node) != 0; }
  const dov::TreeStyle& style() const { return style_; }
  dov::Color bkColor() const { return bk_; }
  dov::Color textColor() const { return text_; }
  bool textColorSet() const { return textSet_; }
  int fontHeight() const { return fontHeight_; }
  bool scrollBarsShown() const { return scrollBarsShown_; }
  int clears() const { return clears_; }

  // --- TreeHost ---
  void ApplyStyle(const dov::TreeStyle& style) override { style_ = style; }
  void DeleteAllItems() override;
  dov::TreeNode InsertItem(const std::string& text, dov::TreeNode parent) override;
  void Expand(dov::TreeNode node, dov::TreeExpand action) override;
  bool IsExpanded(dov::TreeNode node) const override;
  dov::TreeNode GetSelectedItem() const override { return Exists(selected_) ? selected_ : 0; }
  void SelectItem(dov::TreeNode node) override { selected_ = node; }
  std::string GetItemText(dov::TreeNode node) const override;
  void SetItemText(dov::TreeNode node, const std::string& text) override;
  void SetBkColor(dov::Color c) override { bk_ = c; }
  void SetTextColor(dov::Color c) override {
    text_ = c;
    textSet_ = true;
  }
  void SetFontHeight(int height) override { fontHeight_ = height; }
  void ShowScrollBars() override { scrollBarsShown_ = true; }
  void SetScrollPos(dov::ScrollBar bar, int pos) override { (bar == dov::ScrollBar::kVertical ? vpos_ : hpos_) = pos; }
  int GetScrollPos(dov::ScrollBar bar) const override { return bar == dov::ScrollBar::kVertical ? vpos_ : hpos_; }
  dov::TreeNode HitTest(dov::Point p) const override;

 private:
  struct Node {
    std::string text;
    dov::TreeNode parent = 0;
    bool expanded = false;
  };
  std::map<dov::TreeNode, Node> nodes_;
  std::vector<dov::TreeNode> order_;  // insertion order
  dov::TreeNode next_ = 1;
  dov::TreeNode selected_ = 0;
  dov::TreeStyle style_;
  dov::Color bk_ = dov::Rgb(255, 255, 255), text_ = dov::Rgb(0, 0, 0);
  bool textSet_ = false;
  int fontHeight_ = 0;
  bool scrollBarsShown_ = false;
  int vpos_ = 0, hpos_ = 0;
  int clears_ = 0;
};

}  // namespace dovtest
