// The tree-view base: input delivery through the host, the control's own
// double-click step, a view that goes away, and the sibling lookup.
#include "platform/tree_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/fake_tree_host.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

using dov::TreeNode;

// Counts Return presses and double-clicks and keeps the point of the last double-click. The hook
// runs inside the double-click handler, so a test can change the tree before the control's own
// toggle step runs after it.
class RecordingTree : public dov::CTreeView {
 public:
  int OnReturn() override {
    ++returns;
    return 0;
  }
  void OnLButtonDblClk(dov::Point p, int) override {
    ++doubleClicks;
    at = p;
    // The base is not called here, yet the tests still see the node toggle, so that step runs
    // after this override returns and after the hook.
    if (onDoubleClick) onDoubleClick();
  }
  int returns = 0, doubleClicks = 0;
  dov::Point at;
  std::function<void()> onDoubleClick;
};

// Has no overrides; it serves only as the type that FindSiblingView is asked for.
class OtherView : public dov::CView {};

using TreeViewTest = DovTest;

// Return on the selected child reaches OnReturn and leaves the root's expansion as it was. Each
// double-click on the root reaches the handler and then flips its expansion: expanded, then
// collapsed, then expanded again.
TEST_F(TreeViewTest, HostDeliversReturnAndDoubleClickThenToggles) {
  RecordingTree tree;
  FakeTreeHost host(tree);
  EXPECT_EQ(tree.GetTreeHost(), &host);
  TreeNode root = host.InsertItem("root", dov::kTreeTop);
  TreeNode child = host.InsertItem("child", root);
  host.Expand(root, dov::TreeExpand::kExpand);

  host.Select(child);
  host.PressReturn();
  EXPECT_EQ(tree.returns, 1);
  EXPECT_TRUE(host.IsExpanded(root));

  host.DoubleClick(root);
  EXPECT_EQ(tree.doubleClicks, 1);
  // Dividing the y of the point by the line height gives the row, so 0 is the first row, the root.
  EXPECT_EQ(tree.at.y / FakeTreeHost::kLineHeight, 0);
  EXPECT_FALSE(host.IsExpanded(root));
  host.DoubleClick(root);
  EXPECT_TRUE(host.IsExpanded(root));
}

// The hook deletes every item and inserts new ones. The toggle that follows must look up the node
// under the mouse again, so it flips "root again" and not the stale root handle.
TEST_F(TreeViewTest, ToggleLooksTheNodeUpAfterTheHandlerRefilled) {
  RecordingTree tree;
  FakeTreeHost host(tree);
  TreeNode root = host.InsertItem("root", dov::kTreeTop);
  host.Expand(root, dov::TreeExpand::kExpand);
  TreeNode fresh = 0;
  tree.onDoubleClick = [&] {
    tree.GetTreeCtrl().DeleteAllItems();
    fresh = tree.GetTreeCtrl().InsertItem("root again");
    tree.GetTreeCtrl().InsertItem("child", fresh);
  };
  host.DoubleClick(root);
  EXPECT_FALSE(host.Exists(root));
  EXPECT_TRUE(host.IsExpanded(fresh));  // the node now under the mouse was toggled
}

// PostAfterHandler runs the reset once the handler has returned. The host then holds no view, the
// control's toggle is skipped, and the last two calls have no expectation: they must run without
// reaching the destroyed view.
TEST_F(TreeViewTest, AViewDeletedByItsHandlerIsNotReachedAfterwards) {
  auto tree = std::make_unique<RecordingTree>();
  FakeTreeHost host(*tree);
  TreeNode root = host.InsertItem("root", dov::kTreeTop);
  tree->onDoubleClick = [&] { dov::PostAfterHandler([&] { tree.reset(); }); };
  host.DoubleClick(root);
  EXPECT_EQ(tree, nullptr);
  EXPECT_EQ(host.View(), nullptr);
  EXPECT_FALSE(host.IsExpanded(root));  // no step of the control for a view that is gone
  host.PressReturn();
  host.DoubleClick(root);
}

// A control taken from a view with no host returns 0 or an empty string and ignores commands.
// GetTreeHost is set while a FakeTreeHost exists and is cleared when it is destroyed at the end of
// the block.
TEST_F(TreeViewTest, CallsWithoutAControlDoNothing) {
  RecordingTree tree;
  dov::CTreeCtrl ctrl = tree.GetTreeCtrl();
  EXPECT_EQ(ctrl.InsertItem("x"), 0u);
  EXPECT_EQ(ctrl.GetSelectedItem(), 0u);
  EXPECT_EQ(ctrl.GetItemText(1), "");
  ctrl.Expand(1, dov::TreeExpand::kToggle);
  ctrl.SetScrollPos(dov::ScrollBar::kVertical, 0);
  {
    FakeTreeHost host(tree);
    EXPECT_EQ(tree.GetTreeHost(), &host);
  }
  EXPECT_EQ(tree.GetTreeHost(), nullptr);
  EXPECT_EQ(tree.Kind(), dov::ViewKind::kTree);
}

// The lookup first tries another pane of the requested type in the view's own frame. It then falls
// back to the document's views in the order they were added, never returns the view itself, and
// returns nullptr for a view with neither frame nor document.
TEST_F(TreeViewTest, SiblingIsTheOtherPaneElseTheDocumentsFirstElseNone) {
  dov::CDocument doc;
  dov::CFrameWnd frame, treeOnly;
  OtherView* early = static_cast<OtherView*>(treeOnly.AddPane(std::make_unique<OtherView>(), &doc, {}));
  auto* tree = static_cast<RecordingTree*>(frame.AddPane(std::make_unique<RecordingTree>(), &doc, {}));
  auto* pane = static_cast<OtherView*>(frame.AddPane(std::make_unique<OtherView>(), &doc, {}));
  EXPECT_EQ(dov::FindSiblingView<OtherView>(*tree), pane);

  dov::CFrameWnd alone;
  auto* lone = static_cast<RecordingTree*>(alone.AddPane(std::make_unique<RecordingTree>(), &doc, {}));
  // lone's frame holds no OtherView, so the document is used, and early was added to it first.
  EXPECT_EQ(dov::FindSiblingView<OtherView>(*lone), early);
  EXPECT_EQ(dov::FindSiblingView<RecordingTree>(*lone), tree);  // never itself

  RecordingTree stray;
  EXPECT_EQ(dov::FindSiblingView<OtherView>(stray), nullptr);
}

}  // namespace
}  // namespace dovtest
