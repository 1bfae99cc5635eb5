// CTotalTree, the category tree beside a totals grid: the document's path (or
// "分類集計") as its root and one child per category, labelled with the first 60
// characters of its name record; Return or a double click shows the category in
// the grid. CTSplitFrame holds the tree and the grid side by side.
#pragma once

#include <string>

#include "platform/frame.h"
#include "platform/tree_view.h"

namespace dov {

class CTotalDoc;
class CTotalView;

class CTotalTree : public CChooserTree {
 public:
  static constexpr size_t kNodeTextLength = 60;
  static constexpr Color kText = 0x781818;

  CTotalTree();
  ~CTotalTree() override;

  CTotalDoc* GetDocument() const;
  // The grid of this tree's window (the frame's other pane, else the document's).
  CTotalView* Grid() const;

  void OnDestroy() override;
  // The root names the document's new path.
  void OnPathNameChanged() override;

  void FillTree() { FillNodes(); }
  // 分類名登録 and 積算ﾌｧｲﾙを変換, run by the grid.
  void OnBunNameRegister();
  void OnSekisanHenkan();

  std::string chosenText;
  int chosenCategory = 1;

 protected:
  int* RebuildFlag() const override;
  void RebuildLabels() override;
  // The document's path, or 分類集計.
  std::string RootText() override;
  // One line per category: its number, 品名 and the start of its 規格.
  std::vector<TreeLine> Lines() const override;
  int ShownNumber() const override;
  // The current category's name record from its rows as they stand.
  void RefreshShownLabel() override;
  // The root's text into the document's string table: its path, or 分類集計.
  static void NameRoot(CTotalDoc& doc);
  // Return also takes the grid back to its first scrolled field.
  void Choose(bool byReturn) override { ChooseCategory(byReturn); }
  void ShowChosen() override;

 private:
  void ChooseCategory(bool resetFirstScrolledField);
  void Unregister();
};

// A totals window: the category tree beside the grid in a static splitter.
class CTSplitFrame : public CFrameWnd {
 public:
  bool OnCreateClient(CCreateContext& context) override;
};

}  // namespace dov
