// The steps the three grids' item and category commands share: 項目移動's choice
// of target and its end, and the question before 項目挿入 and 項目削除.
#include "estimate/grid/grid_view.h"
#include "platform/prompt.h"

namespace dov {

bool GridView::MoveToNumber(int n, int count, const std::string& tooLarge, const std::function<bool()>& addNew,
                            const std::function<bool()>& goTo) {
  if (n > count + 1) {
    MessageBox(tooLarge, Buttons::kOk, Icon::kWarning);
    return false;
  }
  return n == count + 1 ? addNew() : goTo();
}

void GridView::FinishMove(bool moved, const std::function<void()>& home, const std::function<void()>& restore) {
  if (moved)
    home();
  else
    restore();
  LoadRowBuffer();
  SetFieldGeometry();
  if (Host()) {
    Host()->SetScrollPos(ScrollBar::kVertical, 0);
    Host()->SetScrollPos(ScrollBar::kHorizontal, 0);
  }
  if (CDocument* doc = CView::GetDocument()) doc->UpdateAllViews(nullptr);
}

bool GridView::ConfirmStructureChange(const std::string& question) {
  if (MessageBox(question, Buttons::kOkCancel, Icon::kQuestion) != Answer::kOk) return false;
  HideCaret();
  return true;
}

}  // namespace dov
