/*
 * Builds the version dialog's template once, on first use; the constructor hands that one template
 * to CDialog, so every version dialog shares it.
 */
#include "app/about_dlg.h"

#include "platform/message.h"

namespace dov {

const DialogTemplate& CAboutDlg::Resource() {
  // The lambda runs only on the first call to Resource; later calls return the same template
  // without building it again.
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.resourceId = IDD;
    d.caption = Cp("ﾊﾞｰｼﾞｮﾝ情報(dov)");
    d.fontFace = Cp("ＭＳ Ｐゴシック");
    d.fontPoints = 9;
    d.cx = 217;
    d.cy = 55;
    d.controls = {
        {IDC_STATIC, ControlKind::kStatic, "", {11, 17, 20, 20}, kStyleIcon},
        {IDC_VERSION, ControlKind::kStatic, "Ruvo Version 10.11", {40, 10, 119, 8}, 0},
        {IDOK, ControlKind::kDefaultButton, "OK", {178, 7, 32, 14}, 0},
    };
    return d;
  }();
  return t;
}

CAboutDlg::CAboutDlg() : CDialog(Resource()) {}

}  // namespace dov
