#include "address/adress_file_dialog.h"

#include <map>

#include "platform/file_dialog.h"
#include "platform/message.h"
#include "platform/profile.h"

namespace dov {

const ProfileFileChoice& AdressPrintFileChoice() {
  static const ProfileFileChoice c{187, "宛先印刷設定ﾌｧｲﾙ切り替え", 1260, "相手先印刷設定ﾌｧｲﾙを選択", 103,
                                   "AdressPrint_Section", "AdressPrint_Set", "宛先印刷設定.aps", "APS"};
  return c;
}

const DialogTemplate& ProfileFileDialogTemplate(const ProfileFileChoice& choice) {
  // One template per choice, built on first use.
  static std::map<int, DialogTemplate> templates;
  auto it = templates.find(choice.resourceId);
  if (it != templates.end()) return it->second;
  DialogTemplate t;
  t.resourceId = choice.resourceId;
  t.caption = Cp(choice.caption);
  t.fontFace = Cp("ＭＳ ゴシック");
  t.fontPoints = 10;
  t.cx = 227;
  t.cy = 74;
  t.controls = {
      {IDOK, ControlKind::kDefaultButton, "OK", {179, 7, 41, 14}, 0},
      {IDCANCEL, ControlKind::kButton, Cp("ｷｬﾝｾﾙ"), {179, 24, 41, 14}, 0},
      {choice.pathId, ControlKind::kEdit, "", {19, 52, 195, 13}, 0},
      {IDC_STATIC, ControlKind::kStatic, Cp(choice.label), {19, 40, choice.labelWidth, 8}, 0},
      {kFileChoiceBrowseId, ControlKind::kButton, Cp("参照"), {7, 7, 40, 13}, 0},
  };
  return templates.emplace(choice.resourceId, std::move(t)).first->second;
}

CProfileFileDialog::CProfileFileDialog(const ProfileFileChoice& choice)
    : CDialog(ProfileFileDialogTemplate(choice)), choice_(choice) {
  OnNotify(kFileChoiceBrowseId, Notify::kClicked, &CProfileFileDialog::OnBrowse);
}

void CProfileFileDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, choice_.pathId, path);
  DDV_MaxChars(dx, path, 120);
}

void CProfileFileDialog::OnShowWindow(bool show) {
  if (!show) return;
  path = AppProfile().GetString(choice_.section, choice_.entry, ProgramFolder() + Cp(choice_.defaultName));
  SetDlgItemText(choice_.pathId, path);
}

void CProfileFileDialog::OnBrowse() {
  const std::string ext = choice_.extension;
  FileDialogSpec spec;
  spec.open = true;
  spec.initialName = "*." + ext;
  spec.defaultExt = ext;
  spec.filter = ext + "(*." + ext + ")|*." + ext + "|" + Cp("全て") + "(*.*)|*.*|";
  spec.hideReadOnly = true;
  std::string chosen;
  if (!RunFileDialog(spec, chosen)) return;
  path = chosen;
  SetDlgItemText(choice_.pathId, path);
  AppProfile().WriteString(choice_.section, choice_.entry, path);
}

}  // namespace dov
