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
  static constexpr int kHeadingLength = MstDoc::kTreeHeadingLength;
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

  std::string label;
  int selectedCategory = 1;

 protected:
  int* RebuildFlag() const override;
  void RebuildLabels() override;
  // The master last named in the profile (not necessarily this document's file).
  std::string RootText() override;
  // Each heading under the root with the categories after it up to the next; the
  // categories before the first heading under the root.
  std::vector<TreeLine> Lines() const override;
  int ShownNumber() const override;
  // The current category's label and heading from its row 1 as it stands.
  void RefreshShownLabel() override;
  void Choose(bool /*byReturn*/) override { ChooseCategory(); }
  // The grid takes the chosen category's first row into its edit buffer.
  void ShowChosen() override;

 private:
  void ChooseCategory();
};

}  // namespace dov
