/*
 * Builds the templates of the print dialog and the two text-export dialogs, and the classes that
 * move their boxes and path to and from members. In the print dialog the seven output kinds act as
 * one choice: a click on any of them rewrites every kind member and leaves the options as ticked.
 * Each text-export dialog proposes an output path when it is shown. On OK it checks the file name
 * and hands the write callback to ExportDialogOk, closing only when that returns true.
 */
#include "output/print/print_dialogs.h"

#include "estimate/dov_doc.h"
#include "output/export_file.h"
#include "platform/cp932.h"
#include "platform/dialog_layout.h"
#include "platform/message.h"
#include "platform/file_dialog.h"
#include "platform/profile.h"

namespace dov {

using namespace print_dialog_ids;

namespace {

using dlg::Ctl;
using dlg::Make;

// Kept in the same order as the members array in OnKindSelect, which is matched index by index;
// reordering only one of them would tick the wrong kind.
constexpr int kKinds[] = {IDC_HYOUSHI_UCHIWAKE, IDC_SOUKATSU, IDC_FUKUGOU, IDC_UCHIWAKE, IDC_HYOUSHI, IDC_A4, IDC_A4_HYOUSHI};

}  // namespace

// ---------------------------------------------------------------- templates

const DialogTemplate& InsatuDialogTemplate() {
  // Built by the lambda on the first call only; every later call returns the same template object.
  static const DialogTemplate t = [] {
    using K = ControlKind;
    return Make(IDD_INSATU, "印刷設定", 200, 176,
                {
                    Ctl(IDC_UCHIWAKE, K::kCheck, "内訳書印刷", {14, 10, 110, 10}),
                    Ctl(IDC_HYOUSHI_UCHIWAKE, K::kCheck, "表紙付内訳書印刷", {14, 24, 110, 10}),
                    Ctl(IDC_SOUKATSU, K::kCheck, "総括表印刷", {14, 38, 110, 10}),
                    Ctl(IDC_FUKUGOU, K::kCheck, "複合単価表印刷", {14, 52, 110, 10}),
                    Ctl(IDC_A4, K::kCheck, "A4縦内訳書", {14, 66, 110, 10}),
                    Ctl(IDC_HYOUSHI, K::kCheck, "表紙印刷", {14, 80, 110, 10}),
                    Ctl(IDC_A4_HYOUSHI, K::kCheck, "A4縦表紙付内訳書印刷", {14, 94, 120, 10}),
                    Ctl(IDC_KANENUKI, K::kCheck, "金抜き印刷する", {14, 114, 110, 10}),
                    Ctl(IDC_BIKOU2, K::kCheck, "備考2を印刷", {14, 128, 110, 10}),
                    Ctl(IDC_NO_PAGE, K::kCheck, "ページＮＯを付けない", {14, 142, 110, 10}),
                    Ctl(IDC_ROUMU_NIN, K::kCheck, "労務費を人で表示", {14, 156, 110, 10}),
                    Ctl(IDOK, K::kDefaultButton, "OK", {146, 10, 46, 14}),
                    Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {146, 28, 46, 14}),
                });
  }();
  return t;
}

const DialogTemplate& TextDialogTemplate() {
  static const DialogTemplate t = [] {
    using K = ControlKind;
    return Make(IDD_TEXT, "内訳書テキストファイル出力", 227, 110,
                {
                    Ctl(IDOK, K::kDefaultButton, "OK", {179, 7, 41, 14}),
                    Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {179, 24, 41, 14}),
                    Ctl(IDC_DOUBLE_SPACING, K::kCheck, "２行間隔で出力", {19, 10, 100, 10}),
                    Ctl(IDC_BIKOU1, K::kCheck, "備考１を出力", {19, 24, 100, 10}),
                    Ctl(IDC_ROUMU_NIN, K::kCheck, "労務費を人数で出力", {19, 38, 100, 10}),
                    Ctl(IDC_FULL_CONTENT, K::kCheck, "労務費付内訳の全内容を出力", {19, 52, 140, 10}),
                    Ctl(IDC_STATIC, K::kStatic, "出力ファイル名", {19, 74, 73, 8}),
                    Ctl(IDC_PATH, K::kEdit, "", {17, 84, 195, 12}, kStylePath),
                });
  }();
  return t;
}

const DialogTemplate& DaikaTextDialogTemplate() {
  static const DialogTemplate t = [] {
    using K = ControlKind;
    return Make(IDD_DAIKA_TEXT, "単価表テキストファイル出力", 227, 74,
                {
                    Ctl(IDOK, K::kDefaultButton, "OK", {179, 7, 41, 14}),
                    Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {179, 24, 41, 14}),
                    Ctl(IDC_DAIKA_DOUBLE, K::kCheck, "２行間隔で出力", {19, 28, 72, 10}),
                    Ctl(IDC_STATIC, K::kStatic, "出力ファイル名", {19, 46, 73, 8}),
                    Ctl(IDC_PATH, K::kEdit, "", {17, 55, 195, 12}, kStylePath),
                });
  }();
  return t;
}

// ---------------------------------------------------------------- 印刷設定

CInsatuDialog::CInsatuDialog() : CDialog(InsatuDialogTemplate()) {
  // The seven kind boxes share one click handler, which makes them mutually exclusive.
  OnNotify({IDC_HYOUSHI_UCHIWAKE, IDC_SOUKATSU, IDC_FUKUGOU, IDC_UCHIWAKE, IDC_HYOUSHI, IDC_A4, IDC_A4_HYOUSHI},
           Notify::kClicked, [this](int id) { OnKindSelect(id); });
}

void CInsatuDialog::DoDataExchange(CDataExchange& dx) {
  // UpdateData(false) copies these members into the boxes, and UpdateData(true) copies the boxes
  // into the members.
  DDX_Check(dx, IDC_UCHIWAKE, uchiwake);
  DDX_Check(dx, IDC_HYOUSHI_UCHIWAKE, hyoushiUchiwake);
  DDX_Check(dx, IDC_SOUKATSU, soukatsu);
  DDX_Check(dx, IDC_FUKUGOU, fukugou);
  DDX_Check(dx, IDC_A4, a4);
  DDX_Check(dx, IDC_HYOUSHI, hyoushi);
  DDX_Check(dx, IDC_A4_HYOUSHI, a4Hyoushi);
  DDX_Check(dx, IDC_KANENUKI, kanenuki);
  DDX_Check(dx, IDC_BIKOU2, bikou2);
  DDX_Check(dx, IDC_NO_PAGE, noPage);
  DDX_Check(dx, IDC_ROUMU_NIN, roumuNin);
}

void CInsatuDialog::OnKindSelect(int id) {
  // The options keep what the user ticked; only the kinds are rewritten.
  kanenuki = IsDlgButtonChecked(IDC_KANENUKI);
  // The options are read before UpdateData(false), which writes every member back to its box;
  // without this, option ticks not yet stored would revert.
  bikou2 = IsDlgButtonChecked(IDC_BIKOU2);
  noPage = IsDlgButtonChecked(IDC_NO_PAGE);
  roumuNin = IsDlgButtonChecked(IDC_ROUMU_NIN);
  int* members[] = {&hyoushiUchiwake, &soukatsu, &fukugou, &uchiwake, &hyoushi, &a4, &a4Hyoushi};
  // For example, a click on IDC_FUKUGOU matches only k = 2, so fukugou becomes 1 and the other six
  // kinds become 0.
  for (size_t k = 0; k < std::size(kKinds); ++k) *members[k] = kKinds[k] == id ? 1 : 0;
  UpdateData(false);
}

// ---------------------------------------------------------------- text exports

CTextDialog::CTextDialog(std::string documentPath)
    : CDialog(TextDialogTemplate()), documentPath(std::move(documentPath)) {
  // These three take the boxes into the members at once.
  OnNotify({IDC_DOUBLE_SPACING, IDC_ROUMU_NIN, IDC_FULL_CONTENT}, Notify::kClicked, [this](int) {
    // Every member is read, remarks1 and the path included, so the members already match the
    // dialog before OK.
    doubleSpacing = IsDlgButtonChecked(IDC_DOUBLE_SPACING);
    remarks1 = IsDlgButtonChecked(IDC_BIKOU1);
    labourAsPersons = IsDlgButtonChecked(IDC_ROUMU_NIN);
    fullContent = IsDlgButtonChecked(IDC_FULL_CONTENT);
    path = GetDlgItemText(IDC_PATH);
  });
}

void CTextDialog::DoDataExchange(CDataExchange& dx) {
  // The path is exchanged and passed to DDV_FileName before the boxes, and OnOK writes only when
  // UpdateData(true) returns true.
  DDX_Text(dx, IDC_PATH, path);
  DDV_FileName(dx, path);
  DDX_Check(dx, IDC_DOUBLE_SPACING, doubleSpacing);
  DDX_Check(dx, IDC_BIKOU1, remarks1);
  DDX_Check(dx, IDC_ROUMU_NIN, labourAsPersons);
  DDX_Check(dx, IDC_FULL_CONTENT, fullContent);
}

void CTextDialog::OnOK() {
  // ExportDialogOk runs the write callback; when it returns false the dialog stays open, so the
  // user can fix the path and retry.
  if (UpdateData(true) && ExportDialogOk(*this, IDC_PATH, path, write)) EndDialog(IDOK);
}

void CTextDialog::OnShowWindow(bool show) {
  if (!show) return;
  // Proposed every time the window is shown, from the document's path, replacing whatever path the
  // member held before.
  path = ProposedOutputPath(documentPath, "DOV", "TXT", Cp("内訳書.TXT"));
  UpdateData(false);
}

CDaikaTextDialog::CDaikaTextDialog(std::string documentPath)
    : CDialog(DaikaTextDialogTemplate()), documentPath(std::move(documentPath)) {}

void CDaikaTextDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, IDC_PATH, path);
  DDV_FileName(dx, path);
  // Double spacing is this dialog's only option, and it is read only here, on OK.
  DDX_Check(dx, IDC_DAIKA_DOUBLE, twoLines);
}

void CDaikaTextDialog::OnOK() {
  if (UpdateData(true) && ExportDialogOk(*this, IDC_PATH, path, write)) EndDialog(IDOK);
}

void CDaikaTextDialog::OnShowWindow(bool show) {
  if (!show) return;
  // Beside the breakdown's text, never the same file.
  path = ProposedOutputPath(documentPath, "DOV", "TXT", Cp("単価表.TXT"), Cp("単価表"));
  UpdateData(false);
}

}  // namespace dov
