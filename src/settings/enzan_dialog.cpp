#include "settings/enzan_dialog.h"

#include <algorithm>

#include "estimate/dov_doc.h"
#include "platform/dialog_layout.h"
#include "platform/message.h"
#include "platform/prompt.h"
#include "settings/settings_messages.h"

namespace dov {

using enzan_ids::kCodeEdit;

namespace {

struct CodePlace {
  bool right;  // right column
  int row;     // 1-based, from the top
};

// Place of code k; its label is the class's name (none for the spare code).
constexpr CodePlace kPlaces[settings_record::kCodeCount] = {
    {false, 1}, {false, 2}, {false, 3}, {false, 6},  {false, 7},  {false, 8}, {false, 5}, {false, 9},  {false, 10},
    {false, 11}, {false, 13}, {false, 4}, {true, 13}, {true, 1},  {true, 2},  {true, 3},  {true, 4},   {true, 5},
    {true, 6},  {true, 7},  {true, 8},  {true, 9},   {true, 10},  {true, 11}, {true, 12}, {false, 12},
};

// The edits in tab order, as indexes of their codes.
constexpr int kTabOrder[settings_record::kCodeCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  13, 14, 15,
                                                        16, 17, 18, 19, 20, 21, 22, 10, 12, 25, 23, 24, 11};

DialogTemplate BuildTemplate() {
  DialogTemplate t = dlg::GothicTemplate(settings_dialog_ids::kEnzan, Cp("演算分類の設定"), 10, 283, 223);
  auto& c = t.controls;
  c.push_back({IDOK, ControlKind::kDefaultButton, "OK", {228, 7, 48, 14}, 0});
  c.push_back({IDCANCEL, ControlKind::kButton, Cp("ｷｬﾝｾﾙ"), {228, 24, 48, 14}, 0});
  for (int k : kTabOrder) {
    const CodePlace& p = kPlaces[k];
    const int x = p.right ? 112 : 8;
    const int y = 8 + (p.row - 1) * 16;
    if (const char* label = EnzanClassName(static_cast<EnzanClass>(k)); *label)
      c.push_back({IDC_STATIC, ControlKind::kStatic, Cp(label), {x, y + 2, 64, 9}, 0});
    c.push_back({kCodeEdit[static_cast<size_t>(k)], ControlKind::kEdit, {}, {x + 66, y, 24, 12},
                 kStyleNumber | kStyleRight});
  }
  return t;
}

}  // namespace

const DialogTemplate& EnzanDialogTemplate() {
  static const DialogTemplate t = BuildTemplate();
  return t;
}

CEnzanDialog::CEnzanDialog() : CSettingsDialog(EnzanDialogTemplate()) {
  for (int k = 0; k < settings_record::kCodeCount; ++k)
    OnNotify(kCodeEdit[static_cast<size_t>(k)], Notify::kKillFocus, [this, k] { OnKillFocusCode(k); });
}

void CEnzanDialog::DoDataExchange(CDataExchange& dx) {
  for (size_t k = 0; k < Codes.size(); ++k) {
    DDX_Text(dx, kCodeEdit[k], Codes[k]);
    DDV_MaxChars(dx, Codes[k], 4);
  }
}

void CEnzanDialog::OnShowWindow(bool show) {
  CDialog::OnShowWindow(show);
  if (!TakeRecord()) return;
  SplitEnzanCodes();
  GotoDlgCtrl(kCodeEdit[0]);
}

void CEnzanDialog::SplitEnzanCodes() {
  for (int k = 0; k < settings_record::kCodeCount; ++k)
    Codes[static_cast<size_t>(k)].assign(FieldBytes(record_, EnzanCodes::Field(k)));
  Rest.assign(FieldBytes(record_, {4 * settings_record::kCodeCount, kRestLength}));
  Rest.resize(kRestLength, ' ');
  UpdateData(false);
}

void CEnzanDialog::JoinEnzanCodes() {
  UpdateData(true);
  record_.clear();
  for (const std::string& code : Codes) record_ += code;
  record_ += Rest;
}

std::string CEnzanDialog::JoinedImage(const std::string& image) const {
  // The record and its terminator; a code the user left short cannot shift the
  // rest, since OK pads every code first.
  std::string joined = image;
  if (joined.size() < static_cast<size_t>(settings_record::kLength)) joined.resize(settings_record::kLength, ' ');
  const size_t n = std::min(record_.size(), joined.size() - 1);
  joined.replace(0, n, record_, 0, n);
  joined[n] = '\0';
  return joined;
}

void CEnzanDialog::OnKillFocusCode(int k) {
  if (Ended()) return;
  UpdateData(true);
  std::string& code = Codes[static_cast<size_t>(k)];
  if (code.size() >= 4) return;
  code.insert(0, 4 - code.size(), '0');
  UpdateData(false);
  MessageBox(FormatMessage(settingsmsg::kPadded, {code}), Buttons::kOk, Icon::kInformation);
}

void CEnzanDialog::OnOK() {
  CDovDoc* doc = SettingsDocument();
  if (!doc) {
    MessageBox(settingsmsg::kNoEstimateForSettings, Buttons::kOk, Icon::kWarning);
    EndDialog(IDCANCEL);
    return;
  }
  for (int k = 0; k < settings_record::kCodeCount; ++k) OnKillFocusCode(k);
  JoinEnzanCodes();
  // The estimate takes the codes once its settings file holds them: a write that
  // fails leaves both as they were, whatever the dialog is answered next.
  if (!StoreRecord(JoinedImage(edited_.image))) return;
  doc->DecodeSettings();
  EndDialog(IDOK);
}

}  // namespace dov
