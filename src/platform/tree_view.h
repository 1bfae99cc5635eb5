// Tree views: the estimate, master and totals trees are chooser trees, views over
// a TreeHost, the window system's tree control (a QTreeWidget, or the test fake).
// The host delivers Return and double clicks to the view; selection changes reach
// no handler. After a double-click handler the host toggles the node under the
// mouse, looked up again because the handler may have refilled the tree.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/document.h"
#include "platform/frame.h"

namespace dov {

// A node of a tree control; 0 is none (and, as a parent, the top level).
using TreeNode = std::uint64_t;
constexpr TreeNode kTreeTop = 0;

enum class TreeExpand { kExpand, kCollapse, kToggle };

// The creation styles of a tree control.
struct TreeStyle {
  bool hasButtons = false;
  bool hasLines = false;
  bool linesAtRoot = false;
  bool showSelectionAlways = false;
  bool nonEvenHeight = false;
};

class CTreeView;

// The window system's side of a tree view. Node handles are never reused, so a
// handle from before DeleteAllItems names nothing.
class TreeHost {
 public:
  virtual ~TreeHost();

  virtual void ApplyStyle(const TreeStyle& style) = 0;
  virtual void DeleteAllItems() = 0;
  // Inserts a node with CP932 text as the last child of parent (kTreeTop: top level).
  virtual TreeNode InsertItem(const std::string& text, TreeNode parent) = 0;
  virtual void Expand(TreeNode node, TreeExpand action) = 0;
  virtual bool IsExpanded(TreeNode node) const = 0;
  virtual TreeNode GetSelectedItem() const = 0;
  // The node becomes the selected one (0: none), with no notification.
  virtual void SelectItem(TreeNode node) = 0;
  // The node's CP932 text as inserted; "" for none.
  virtual std::string GetItemText(TreeNode node) const = 0;
  virtual void SetItemText(TreeNode node, const std::string& text) = 0;
  virtual void SetBkColor(Color c) = 0;
  virtual void SetTextColor(Color c) = 0;
  // The screen font at this height; 0: the control's own font.
  virtual void SetFontHeight(int height) = 0;
  // Both scroll bars stay shown.
  virtual void ShowScrollBars() = 0;
  virtual void SetScrollPos(ScrollBar bar, int pos) = 0;
  virtual int GetScrollPos(ScrollBar bar) const = 0;
  // The node at a point of the client area, or 0.
  virtual TreeNode HitTest(Point p) const = 0;

  // --- Shared by every host ---
  // Attaches the view: it draws through this host from now on.
  void AttachView(CTreeView* view);
  // The view is going away: nothing reaches it afterwards.
  void DetachView();
  CTreeView* View() const { return view_; }
  // Return in the control: the view's OnReturn, through the dispatcher.
  void DeliverReturn();
  // A double click at p: the view's OnLButtonDblClk through the dispatcher, then
  // the node under p, looked up again, expands or collapses.
  void DeliverDoubleClick(Point p, int flags = 0);

 private:
  CTreeView* view_ = nullptr;
};

// The tree control of a view: calls go to its host, and do nothing without one
// (before the window is made or after it is gone).
class CTreeCtrl {
 public:
  explicit CTreeCtrl(TreeHost* host) : host_(host) {}
  void DeleteAllItems() {
    if (host_) host_->DeleteAllItems();
  }
  TreeNode InsertItem(const std::string& text, TreeNode parent = kTreeTop) {
    return host_ ? host_->InsertItem(text, parent) : 0;
  }
  void Expand(TreeNode node, TreeExpand action) {
    if (host_ && node) host_->Expand(node, action);
  }
  TreeNode GetSelectedItem() const { return host_ ? host_->GetSelectedItem() : 0; }
  std::string GetItemText(TreeNode node) const { return host_ && node ? host_->GetItemText(node) : std::string(); }
  void SetItemText(TreeNode node, const std::string& text) {
    if (host_ && node) host_->SetItemText(node, text);
  }
  void SetBkColor(Color c) {
    if (host_) host_->SetBkColor(c);
  }
  void SetTextColor(Color c) {
    if (host_) host_->SetTextColor(c);
  }
  void SetFontHeight(int height) {
    if (host_) host_->SetFontHeight(height);
  }
  void ShowScrollBars() {
    if (host_) host_->ShowScrollBars();
  }
  void SetScrollPos(ScrollBar bar, int pos) {
    if (host_) host_->SetScrollPos(bar, pos);
  }

 private:
  TreeHost* host_;
};

// The view base of the three trees.
class CTreeView : public CView {
 public:
  ~CTreeView() override;
  ViewKind Kind() const override { return ViewKind::kTree; }

  // The styles the control is made with; a tree view adds its own.
  virtual void PreCreateWindow(TreeStyle& /*style*/) {}
  TreeStyle CreationStyle();

  CTreeCtrl GetTreeCtrl() const { return CTreeCtrl(treeHost_); }
  TreeHost* GetTreeHost() const { return treeHost_; }

  // Return in the control (the reflected notification); the result goes back to it.
  virtual int OnReturn() { return 0; }

 private:
  friend class TreeHost;
  TreeHost* treeHost_ = nullptr;
};

// What sets one chooser tree apart from the others.
struct ChooserTreeTraits {
  // The profile entry of the tree's screen font size.
  const char* fontSection;
  const char* fontKey;
  Color text;
  // On a rebuild every tree of this kind in the document refills, not just this one.
  bool refillEveryTree;
  // Without a rebuild an update redraws the screen font and colour.
  bool repaintOnUpdate;
  // What Return hands back to the control.
  int returnResult;
  // A double click, like Return, scrolls the tree back to the start.
  bool resetScrollOnDoubleClick;
};

// A line of a chooser tree under its root: its text, the line it hangs under
// (-1: the root) and the number of what it stands for (an item or a category;
// 0: a heading, which stands for none).
struct TreeLine {
  std::string text;
  int parent = -1;
  int number = 0;
  bool operator==(const TreeLine&) const = default;
};

// A tree beside a grid from which the user chooses the rows to show (an item, a
// category): grey, in its own colour and the screen font of the profile, refilled
// when its document marks it for rebuilding. It always marks the line of what
// its grid shows, and its lines follow the rows they are made from.
class CChooserTree : public CTreeView {
 public:
  static constexpr int kDefaultFontSize = 14;
  static constexpr Color kBackground = Rgb(211, 211, 211);

  explicit CChooserTree(const ChooserTreeTraits& traits) : traits_(traits) {}
  CChooserTree(const CChooserTree&) = delete;
  CChooserTree& operator=(const CChooserTree&) = delete;

  // Buttons and lines from the root, the selection shown always.
  void PreCreateWindow(TreeStyle& style) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender) override;
  // The screen font of the profile: the control's own at the default size, else
  // the grid's face at that height; in the tree's colour either way.
  void OnPaint();
  // Empties the tree and runs the initial update again (the screen-font command).
  void RefillTree();
  // Return shows the chosen node's rows in the grid; a double click shows them
  // through the update of all views.
  int OnReturn() override;
  void OnLButtonDblClk(Point p, int flags) override;
  // A command from the tree starts from the document with every window's edit in it.
  // 元に戻す goes to the grid beside the tree: the change it takes back is that
  // window's document's.
  bool OnCommand(int id) override;
  bool HandlesCommand(int id) const override;
  // After an input in any window of the document, whatever route it took: the
  // label of what the grid shows taken from its rows as they stand, the lines
  // brought up to date when what they show changed (an item or category made,
  // removed or renamed there), and the line of what the grid shows marked.
  void AfterDocumentInput(CView* sender, bool changed) override;

  int fontSize = kDefaultFontSize;

 protected:
  // Rebuilds the labels, inserts the nodes, opens the root and draws in the font.
  void FillNodes();
  // The same from the labels as they stand.
  void InsertAllNodes();
  // The document's rebuild flag (1: refill); none without a document.
  virtual int* RebuildFlag() const = 0;
  // Rebuilds the labels from the document (there is one).
  virtual void RebuildLabels() = 0;
  // The root's text, at a fill.
  virtual std::string RootText() = 0;
  // The lines under the root, from the document's labels as they stand.
  virtual std::vector<TreeLine> Lines() const = 0;
  // The number of what the grid shows (the document's current item or category).
  virtual int ShownNumber() const = 0;
  // The label of what the grid shows, from its rows as they stand (nothing
  // recalculated, no row reloaded).
  virtual void RefreshShownLabel() {}
  // Runs after the first fill, before the rebuild flag is cleared.
  virtual void AfterInitialFill() {}
  // Makes the selected node's rows the document's current ones.
  virtual void Choose(bool byReturn) = 0;
  // After a choice by Return: the grid redraws the chosen rows.
  virtual void ShowChosen() = 0;

  // The root node of the last fill (0 before one).
  TreeNode RootNode() const { return root_; }
  // The grid view of the tree's window; none when it has none.
  CView* GridBeside() const;
  // The text of the selected node ("" for none).
  std::string SelectedText() const;
  // The number a chosen line begins with, else the last choice; 1 outside 1..count.
  static int ChosenNumber(const std::string& text, int last, int count);
  // Both scroll bars back to the start.
  void ResetScroll();

  // The initial update's fill went in beside nodes the tree held already (it was
  // run again without emptying the tree).
  bool filledOverNodes_ = false;

 private:
  int ProfileFontSize() const;
  void ClearNodes();
  // The lines shown brought to what the labels read: texts changed in place,
  // anything else refilled.
  void FollowLines();
  // Selects the line of what the grid shows (its heading opened); none when no
  // line stands for it.
  void MarkShown();
  bool holdsNodes_ = false;
  ChooserTreeTraits traits_;
  TreeNode root_ = 0;
  std::vector<TreeLine> lines_;  // the lines shown
  std::vector<TreeNode> nodes_;  // the node of each line
  int marked_ = -1;              // the number marked last (-1: none since the fill)
};

// The current-tree hand-over (trees, and the masters' documents and views): the
// most recently created one still open is the current one, so a closed one is
// never reached again.
template <class T>
void OpenTree(T* tree, T*& current, std::vector<T*>& open) {
  current = tree;
  open.push_back(tree);
}
template <class T>
void CloseTree(T* tree, T*& current, std::vector<T*>& open) {
  open.erase(std::remove(open.begin(), open.end(), tree), open.end());
  if (current == tree) current = open.empty() ? nullptr : open.back();
}

// The view a view works with beside it: the other pane of its frame, else the
// first other view of that kind in its document, else none.
template <class T>
T* FindSiblingView(const CView& self) {
  if (CFrameWnd* frame = self.GetParentFrame()) {
    if (T* t = dynamic_cast<T*>(frame->OtherPane(&self))) return t;
  }
  if (CDocument* doc = self.GetDocument()) {
    for (CView* v : doc->Views()) {
      if (v == &self) continue;
      if (T* t = dynamic_cast<T*>(v)) return t;
    }
  }
  return nullptr;
}

}  // namespace dov
