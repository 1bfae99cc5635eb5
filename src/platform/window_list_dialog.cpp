/*
 * Lets the user pick a document window from a list. The constructor keeps the titles and the
 * active index, and OnInitDialog fills the list and selects that index. OnOK, reached by the OK
 * button or a double click, stores the chosen index for Chosen and closes.
 */
#include "platform/window_list_dialog.h"

#include "platform/dialog_layout.h"

namespace dov {

const DialogTemplate& CWindowListDialog::Resource() {
  using namespace dlg;
  // The template is built once, on the first call, and every dialog shares it.
  static const DialogTemplate t = Make(IDD, "ｳｨﾝﾄﾞｳの選択", 200, 130,
                                       {Label("ｳｨﾝﾄﾞｳ(&W):", {7, 7, 120, 8}),
                                        Ctl(IDC_WINDOWS, ControlKind::kList, "", {7, 18, 186, 86}, kStyleVScroll),
                                        Ctl(IDOK, ControlKind::kDefaultButton, "OK", {86, 110, 50, 14}),
                                        Ctl(IDCANCEL, ControlKind::kButton, "ｷｬﾝｾﾙ", {143, 110, 50, 14})});
  return t;
}

CWindowListDialog::CWindowListDialog(std::vector<std::string> titles, int active)
    : CDialog(Resource()), titles_(std::move(titles)), active_(active) {
  OnNotify(IDC_WINDOWS, Notify::kDblClk, [this] { OnOK(); });
}

bool CWindowListDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const std::string& title : titles_) ListAddString(IDC_WINDOWS, title);
  ListSetCurSel(IDC_WINDOWS, active_);
  GotoDlgCtrl(IDC_WINDOWS);
  return false;
}

void CWindowListDialog::OnOK() {
  const int sel = ListGetCurSel(IDC_WINDOWS);
  // A selection outside the titles, including none (negative), leaves -1.
  chosen_ = sel >= 0 && sel < static_cast<int>(titles_.size()) ? sel : -1;
  EndDialog(IDOK);
}

}  // namespace dov
