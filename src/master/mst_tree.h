// CMstTree, the master's category tree beside the grid: the file as root, the
// categories under it, grouped under the headings that row 1's 備考１ names.
// Return or a double click shows the chosen category in the grid.
#pragma once

#include <string>
#include <vector>

#include "master/mst_doc.h"
#include "platform/tree_view.h"

namespace dov {

class CMstTree : public CChooserTree {
 public:
  static constexpr int kCmdNewBun = 32870;        // 新分類追加
  static constexpr int kCmdBunNameEntry = 32873;  // 分類名登録
  static constexpr int kHeadingLength = 30;
  static constexpr Color kText = Rgb(0, 123, 67);

  CMstTree();
  ~CMstTree() override;

  MstDoc* GetDocument() const;
  // The grid of the same document.
  CMstView* Grid() const;

  void OnDestroy() override;
  // Forwarded to the grid (its category commands).
  void OnNewBun();
  void OnBunNameEntry();

  void FillTree() { FillNodes(); }

  // The item of each label: entry 0 the root, entry i + 1 that of TreeLabels[i].
  std::vector<TreeNode> items;
  std::string label;
  int selectedCategory = 1;

 protected:
  int* RebuildFlag() const override;
  void RebuildLabels() override;
  TreeNode InsertNodes(CTreeCtrl& tree) override;
  std::string NodeSource() const override;
  void Choose(bool /*byReturn*/) override { ChooseCategory(); }
  // The grid takes the chosen category's first row into its edit buffer.
  void ShowChosen() override;

 private:
  void ChooseCategory();
};

}  // namespace dov
