/*
 * Keeps a tree control in memory: a map from handle to text, parent and expanded flag, plus the
 * insertion order, which fixes the order of children. Handles come from an increasing counter, and
 * parent 0 means the top level. VisibleNodes walks depth first through expanded nodes only, and
 * HitTest and DoubleClick map between those visible lines and y coordinates kLineHeight apart.
 */
#include "support/fake_tree_host.h"

#include <algorithm>

namespace dovtest {

FakeTreeHost::FakeTreeHost(dov::CTreeView& view) {
  ApplyStyle(view.CreationStyle());
  AttachView(&view);
}

// A visible node is hit at x 4, mid-height on its line. A node that is not visible gets the line
// just below the last visible one, so HitTest on that point answers no node.
void FakeTreeHost::DoubleClick(dov::TreeNode node) {
  selected_ = node;
  std::vector<dov::TreeNode> shown = VisibleNodes();
  auto it = std::find(shown.begin(), shown.end(), node);
  int line = it == shown.end() ? static_cast<int>(shown.size()) : static_cast<int>(it - shown.begin());
  DeliverDoubleClick({4, line * kLineHeight + kLineHeight / 2});
}

// The first node inserted at the top level, or 0 when there is none.
dov::TreeNode FakeTreeHost::Root() const {
  for (dov::TreeNode n : order_)
    if (nodes_.at(n).parent == 0) return n;
  return 0;
}

// Scans every node in insertion order, so children come out in the order they were inserted.
std::vector<dov::TreeNode> FakeTreeHost::Children(dov::TreeNode parent) const {
  std::vector<dov::TreeNode> out;
  for (dov::TreeNode n : order_)
    if (nodes_.at(n).parent == parent) out.push_back(n);
  return out;
}

std::vector<std::string> FakeTreeHost::ChildTexts(dov::TreeNode parent) const {
  std::vector<std::string> out;
  for (dov::TreeNode n : Children(parent)) out.push_back(nodes_.at(n).text);
  return out;
}

std::vector<dov::TreeNode> FakeTreeHost::VisibleNodes() const {
  std::vector<dov::TreeNode> out;
  // The lambda takes itself as a parameter to recurse; a collapsed node's children are skipped
  // along with all their descendants.
  auto walk = [&](auto& self, dov::TreeNode parent) -> void {
    for (dov::TreeNode n : Children(parent)) {
      out.push_back(n);
      if (nodes_.at(n).expanded) self(self, n);
    }
  };
  walk(walk, 0);
  return out;
}

void FakeTreeHost::DeleteAllItems() {
  nodes_.clear();
  order_.clear();
  selected_ = 0;
  ++clears_;
}

dov::TreeNode FakeTreeHost::InsertItem(const std::string& text, dov::TreeNode parent) {
  // Inserting under an unknown parent returns 0 and uses up no handle.
  if (parent != 0 && !Exists(parent)) return 0;
  dov::TreeNode n = next_++;
  nodes_[n] = Node{text, parent, false};
  order_.push_back(n);
  return n;
}

void FakeTreeHost::Expand(dov::TreeNode node, dov::TreeExpand action) {
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return;
  bool& e = it->second.expanded;
  // Any action other than expand or collapse toggles the flag.
  e = action == dov::TreeExpand::kExpand ? true : action == dov::TreeExpand::kCollapse ? false : !e;
}

bool FakeTreeHost::IsExpanded(dov::TreeNode node) const {
  auto it = nodes_.find(node);
  return it != nodes_.end() && it->second.expanded;
}

std::string FakeTreeHost::GetItemText(dov::TreeNode node) const {
  auto it = nodes_.find(node);
  return it == nodes_.end() ? std::string() : it->second.text;
}

void FakeTreeHost::SetItemText(dov::TreeNode node, const std::string& text) {
  auto it = nodes_.find(node);
  if (it != nodes_.end()) it->second.text = text;
}

dov::TreeNode FakeTreeHost::HitTest(dov::Point p) const {
  if (p.y < 0) return 0;
  std::vector<dov::TreeNode> shown = VisibleNodes();
  size_t line = static_cast<size_t>(p.y / kLineHeight);
  return line < shown.size() ? shown[line] : 0;
}

}  // namespace dovtest
