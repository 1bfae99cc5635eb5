// CDovTree, the item tree beside an estimate's grid: a root for the estimate and
// one node per item, labelled with the item's line of ItemNames. Return or a double
// click opens the chosen item in the grid; the tree refills itself when the
// document sets treeRebuild; its two item commands go to the grid.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "estimate/dov_doc.h"
#include "platform/tree_view.h"

namespace dov {

// What the item tree needs of the grid of its own document (CDovView's commands
// of the same names).
class DovTreeGridLink {
 public:
  virtual ~DovTreeGridLink() = default;
  // Rebuilds the document's ItemNames, recalculating first when it is marked for it.
  virtual void BuildItemTotals() = 0;
  // 新項目追加: appends an item after the last one.
  virtual void OnAddNewItem() = 0;
  // 項目名登録: recalculates and stores the current item, rebuilds the item lines,
  // marks the tree for rebuilding and updates all views.
  virtual void OnRegisterItemName() = 0;
  // The same after the tree's first fill, recalculating the item only when rows
  // changed since the document was last computed as a whole (an opened estimate
  // was computed by its open).
  // overOldNodes: the fill went in beside the nodes of an earlier one.
  virtual void RegisterItemNameAfterFill(bool overOldNodes) = 0;
  // Redraws the texts of the visible rows from the current item.
  virtual void RedrawRowTexts() = 0;
  // The current item's line of ItemNames from its rows as they stand (a name
  // typed into its first row), nothing recalculated.
  virtual void RefreshItemName() = 0;
  // The grid becomes the one rows from the master are sent to (its window was activated).
  virtual void MakeSendTarget() {}
};

class CDovTree;

// The program-wide state of the estimate trees.
struct EstimateTreeGlobals {
  // The most recently created estimate tree still open; none when all are closed.
  CDovTree* CurrentDovTree = nullptr;
  // The open trees in creation order.
  std::vector<CDovTree*> openTrees;

  static void Reset();
};
extern EstimateTreeGlobals estimateTreeGlobals;

class CDovTree : public CChooserTree {
 public:
  static constexpr int kCmdAddNewItem = 32871;        // 新項目追加
  static constexpr int kCmdRegisterItemName = 32872;  // 項目名登録
  static constexpr size_t kNodeTextLength = 60;
  static constexpr Color kText = Rgb(0, 0, 205);
  // 印刷, 印刷ﾌﾟﾚﾋﾞｭｰ, テキストファイル出力, 単価表テキストファイル出力, EXCEL出力 and
  // 単価表EXCEL出力: with the tree focused they go to the grid.
  static constexpr int kGridOutputCommands[] = {57607, 57609, 32808, 32848, 32893, 32894};

  CDovTree();
  ~CDovTree() override;

  CDovDoc* GetDocument() const;
  // The grid of the same document: the frame's other pane, else the document's
  // first grid; none in a document without one.
  DovTreeGridLink* Grid() const;

  // Lines of uneven height besides the chooser tree's styles.
  void PreCreateWindow(TreeStyle& style) override;
  void OnDestroy() override;
  // The root names the estimate's new path.
  void OnPathNameChanged() override;
  // The tree's window activated: its grid is the one rows from the master go to.
  void OnActivateView(bool activate) override;

  void OnAddNewItem();
  void OnRegisterItemName();

  // Fills the tree from the document: the root, one child per item.
  void BuildTree() { FillNodes(); }
  // Runs the initial update again (the screen-font command).
  void CallInitialUpdate() { OnInitialUpdate(); }

  std::string chosenText;
  int chosenItem = 1;

 protected:
  int* RebuildFlag() const override;
  void RebuildLabels() override;
  // The estimate's full path, or 新規内訳書 before its first save.
  std::string RootText() override;
  // One line per item: the start of its line of ItemNames.
  std::vector<TreeLine> Lines() const override;
  int ShownNumber() const override;
  // A change of the current item's first row shows in its line at once.
  void RefreshShownLabel() override;
  // The root opens once more and the grid refills the tree with fresh totals.
  void AfterInitialFill() override;
  void Choose(bool /*byReturn*/) override { ChooseItem(); }
  void ShowChosen() override;

 private:
  // Steps 1-5 of choosing an item, shared by Return and double click.
  void ChooseItem();
  // The line of item's node: the start of its line of ItemNames.
  std::string_view Label(int item) const;
  void Unregister();
};

}  // namespace dov
