/*
 * Builds each option dialog's template once and drives the three dialogs. Each OnShowWindow calls
 * TakeRecord, reads one character of record_ at its column into the dialog's members and pushes
 * them to the controls. Each OnOK reads the controls back and hands one character to WriteOption.
 * A column past the record's end reads as '\0', so a short record shows as unset.
 */
#include "settings/option_dialogs.h"

#include "estimate/settings_records.h"
#include "platform/dialog_layout.h"
#include "platform/message.h"

namespace dov {

using namespace option_ids;

namespace {

DialogTemplate Base(int id, const char* caption, int cx, int cy) {
  return dlg::GothicTemplate(id, Cp(caption), 10, cx, cy);
}

// OK and Cancel are stacked in one column at x, at y 7 and y 24.
void AddOkCancel(DialogTemplate& t, int x, int w) {
  t.controls.push_back({IDOK, ControlKind::kDefaultButton, "OK", {x, 7, w, 14}, 0});
  t.controls.push_back({IDCANCEL, ControlKind::kButton, Cp("ｷｬﾝｾﾙ"), {x, 24, w, 14}, 0});
}

DialogTemplate BuildMarume() {
  DialogTemplate t = Base(settings_dialog_ids::kMarume, "桁の丸め", 86, 67);
  // A sorted combo; its four choices are added each time the dialog is shown.
  t.controls.push_back({kDigits, ControlKind::kCombo, {}, {7, 7, 24, 59}, kStyleSorted});
  AddOkCancel(t, 40, 40);
  return t;
}

DialogTemplate BuildFukukirisute() {
  DialogTemplate t = Base(settings_dialog_ids::kFukukirisute, "複合単価丸め設定", 159, 61);
  // Captions padded with full-width blanks to one width.
  t.controls.push_back({kCompensation, ControlKind::kCheck, Cp("補償用切捨てに設定　　　"), {7, 8, 104, 10}, 0});
  t.controls.push_back({kPublicCut, ControlKind::kCheck, Cp("公共事業用切捨てに設定　"), {7, 24, 104, 10}, 0});
  t.controls.push_back({kPublicRound, ControlKind::kCheck, Cp("公共事業用四捨五入に設定"), {7, 40, 104, 10}, 0});
  AddOkCancel(t, 114, 40);
  return t;
}

DialogTemplate BuildFukugou() {
  DialogTemplate t = Base(settings_dialog_ids::kFukugou, "複合単価か労務費を計上して計算", 216, 95);
  // Ids 1020 and 1008 repeat those of the rounding dialog; each dialog has its own template, so
  // they never meet in one window.
  t.controls.push_back({kComposite, ControlKind::kCheck, Cp("複合単価で表示計算する　"), {7, 8, 140, 10}, 0});
  t.controls.push_back({kKeepRows, ControlKind::kCheck, Cp("労務費計上内訳書の内容を残す　"), {7, 24, 140, 10}, 0});
  t.controls.push_back({IDC_STATIC, ControlKind::kStatic, Cp("※労務費計上で積算モードの労務費はマスターファイル"), {7, 50, 204, 9}, 0});
  t.controls.push_back({IDC_STATIC, ControlKind::kStatic, Cp("の労務費分類のの2行目の単価を使用していますので"), {7, 62, 204, 9}, 0});
  t.controls.push_back({IDC_STATIC, ControlKind::kStatic, Cp("複合労務単価に合わせる必要があります。"), {7, 74, 204, 9}, 0});
  AddOkCancel(t, 160, 48);
  return t;
}

// A column past the end yields '\0'; so does a negative one, because the cast to size_t makes it
// huge.
char RecordChar(const std::string& record, int column) {
  return static_cast<size_t>(column) < record.size() ? record[static_cast<size_t>(column)] : '\0';
}

}  // namespace

const DialogTemplate& MarumeDialogTemplate() {
  static const DialogTemplate t = BuildMarume();
  return t;
}
const DialogTemplate& FukukirisuteDialogTemplate() {
  static const DialogTemplate t = BuildFukukirisute();
  return t;
}
const DialogTemplate& FukugouDialogTemplate() {
  static const DialogTemplate t = BuildFukugou();
  return t;
}

// ---- 桁の丸め

CmarumeDialog::CmarumeDialog() : CSettingsDialog(MarumeDialogTemplate()) {}

void CmarumeDialog::DoDataExchange(CDataExchange& dx) {
  DDX_CBString(dx, kDigits, Digit);
  DDV_MaxChars(dx, Digit, 1);
}

void CmarumeDialog::OnShowWindow(bool show) {
  CDialog::OnShowWindow(show);
  // Without a record nothing is loaded, and Digit keeps whatever it held before.
  if (!TakeRecord()) return;
  const char c = RecordChar(record_, settings_record::kMarumeDigitsPos);
  // A '\0' column shows as an empty box rather than as a NUL character.
  Digit = c ? std::string(1, c) : std::string();
  UpdateData(false);
  // The choices "0" to "3" are added after the current digit has been put into the box.
  for (const char* item : {"0", "1", "2", "3"}) ComboAddString(kDigits, item);
}

void CmarumeDialog::OnOK() {
  // A failed validation, such as two characters typed, returns before anything is written.
  if (!UpdateData(true)) return;
  // An emptied box leaves the character as it was.
  WriteOption(settings_record::kMarumeDigitsPos, Digit.empty() ? '\0' : Digit[0]);
}

// ---- 複合単価丸め設定

CfukukirisuteDialog::CfukukirisuteDialog() : CSettingsDialog(FukukirisuteDialogTemplate()) {
  // One handler serves all three boxes and is told by id which one was clicked.
  OnNotify({kCompensation, kPublicCut, kPublicRound}, Notify::kClicked, [this](int id) { OnClickBox(id); });
}

void CfukukirisuteDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kCompensation, Compensation);
  DDX_Check(dx, kPublicCut, PublicCut);
  DDX_Check(dx, kPublicRound, PublicRound);
}

void CfukukirisuteDialog::OnShowWindow(bool show) {
  CDialog::OnShowWindow(show);
  if (!TakeRecord()) return;
  const char c = RecordChar(record_, settings_record::kCompositeRoundingPos);
  // Only '1', '2' or '3' ticks a box; any other character, '\0' included, shows all three
  // unticked.
  Compensation = c == '1';
  PublicCut = c == '2';
  PublicRound = c == '3';
  UpdateData(false);
}

void CfukukirisuteDialog::OnClickBox(int id) {
  // Example: clicking 1008 sets the boxes to 0, 1, 0. Clicking a box that is already ticked leaves
  // it ticked, so once a choice is made one box always stays ticked.
  Compensation = id == kCompensation;
  PublicCut = id == kPublicCut;
  PublicRound = id == kPublicRound;
  UpdateData(false);
}

void CfukukirisuteDialog::OnOK() {
  UpdateData(true);
  // The first ticked box in the order '1', '2', '3' decides; with none ticked, '\0' is written.
  const char c = Compensation ? '1' : PublicCut ? '2' : PublicRound ? '3' : '\0';
  WriteOption(settings_record::kCompositeRoundingPos, c);
}

// ---- calculation mode

CfukugouDialog::CfukugouDialog() : CSettingsDialog(FukugouDialogTemplate()) {}

void CfukugouDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kComposite, Composite);
  DDX_Check(dx, kKeepRows, KeepRows);
}

void CfukugouDialog::OnShowWindow(bool show) {
  CDialog::OnShowWindow(show);
  if (!TakeRecord()) return;
  // Any character other than '1', '\0' included, shows as not composite.
  Composite = RecordChar(record_, settings_record::kCalcModePos) == '1';
  // KeepRows starts unticked at every showing; it is not read from or written to the record.
  KeepRows = 0;
  UpdateData(false);
}

void CfukugouDialog::OnOK() {
  UpdateData(true);
  // Unlike the other two dialogs, this one always writes a definite '0' or '1'.
  WriteOption(settings_record::kCalcModePos, Composite ? '1' : '0');
}

}  // namespace dov
