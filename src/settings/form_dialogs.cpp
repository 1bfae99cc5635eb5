/*
 * Two form editors on one base: BuildCover and BuildHeader lay out the cover-form and
 * header/footer dialogs from the id tables, and Controls pairs each edit id with its field of the
 * form record. CFormEditorDialog keeps one string in Fields per entry of that control list, in the
 * same order. On show, ReadFormFields takes the estimate's file image into edited_ and splits it
 * into Fields. On OK, WriteFormRecord rebuilds the image from Fields, StoreEditedFile writes it,
 * and only then does Decode refresh the estimate, so the image read on show is the base of what is
 * written.
 */
#include "settings/form_dialogs.h"

#include <algorithm>

#include "estimate/dov_doc.h"
#include "platform/dialog_layout.h"
#include "platform/message.h"
#include "platform/prompt.h"
#include "settings/settings_messages.h"

namespace dov {

namespace {

// Edit ids of the text, x, y and size of each item (0: no text).
struct ItemIds {
  int text, x, y, size;
};

// Indexed like kCoverLabels; the three items whose text id is 0 get no text edit, only their x, y
// and font numbers.
constexpr ItemIds kCoverIds[cover_form::kItems] = {
    {1153, 1166, 1167, 1168}, {1132, 1169, 1170, 1171}, {1133, 1172, 1173, 1174}, {1134, 1175, 1176, 1177},
    {1207, 1199, 1200, 1201}, {1154, 1178, 1179, 1017}, {1155, 1180, 1181, 1182}, {1156, 1183, 1184, 1185},
    {1157, 1186, 1187, 1188}, {1158, 1189, 1190, 1030}, {1159, 1031, 1032, 1033}, {1160, 1191, 1192, 1193},
    {1161, 1194, 1195, 1196}, {1162, 1197, 1198, 1042}, {1163, 1043, 1044, 1045}, {1164, 1046, 1047, 1048},
    {1165, 1049, 1050, 1051}, {1025, 1052, 1053, 1054}, {0, 1067, 1056, 1057},    {1215, 1058, 1059, 1060},
    {0, 1061, 1062, 1063},    {0, 1064, 1065, 1066},
};
constexpr const char* kCoverLabels[cover_form::kItems] = {
    "見出し", "名称", "相手", "金額", "担当者", "名称1", "名称2", "名称3", "名称4", "名称5", "名称6",
    "条件1",  "条件2", "条件3", "条件4", "条件5", "備考1", "備考2", "年月日", "見積番号", "備考", "枠"};
// The date line's four texts: before the year, after year, month and day.
constexpr int kDateIds[4] = {1214, 1211, 1212, 1213};

constexpr ItemIds kHeaderIds[header_form::kItems] = {
    {1142, 1208, 1209, 1210}, {1143, 1211, 1212, 1213}, {1144, 1214, 1215, 1216},
    {1145, 1217, 1218, 1219}, {1146, 1220, 1221, 1222}, {1147, 1223, 1224, 1225},
};
constexpr const char* kHeaderLabels[header_form::kItems] = {"左", "中央", "右", "左", "ページ位置", "右"};
constexpr int kPageTextId = 1146;  // kept, never shown

// Order matters: per item the text control (when it has one), then x, y and size. Fields[i] pairs
// with the i-th entry, so cover item 0 yields four entries and an item without text yields three.
template <size_t N>
std::vector<FormFieldControl> Controls(const std::array<FormItemLayout, N>& layout, const ItemIds (&ids)[N]) {
  std::vector<FormFieldControl> v;
  for (size_t i = 0; i < N; ++i) {
    const FormItemLayout& l = layout[i];
    if (ids[i].text) v.push_back({ids[i].text, l.text});
    v.push_back({ids[i].x, l.x});
    v.push_back({ids[i].y, l.y});
    v.push_back({ids[i].size, l.size});
  }
  return v;
}

DialogTemplate Base(int id, const char* caption, int cx, int cy) {
  return dlg::GothicTemplate(id, Cp(caption), 10, cx, cy);
}

// One row: label, text edit (when the item has one) and the three number edits.
void AddRow(DialogTemplate& t, const char* label, const ItemIds& ids, int textWidth, int y, int numbersX,
            uint32_t textStyle = 0) {
  auto& c = t.controls;
  c.push_back({IDC_STATIC, ControlKind::kStatic, Cp(label), {7, y + 2, 44, 9}, 0});
  if (ids.text)
    c.push_back({ids.text, ControlKind::kEdit, {}, {52, y, std::min(textWidth * 4 + 8, 168), 12}, textStyle});
  for (int k = 0; k < 3; ++k) {
    // The x, y and size edits sit 30 units apart under the column titles; for the cover at 228,
    // 258 and 288.
    const int id = k == 0 ? ids.x : k == 1 ? ids.y : ids.size;
    c.push_back({id, ControlKind::kEdit, {}, {numbersX + 30 * k, y, 24, 12}, kStyleNumber | kStyleRight});
  }
}

void AddColumnTitles(DialogTemplate& t, int y, int numbersX, const char* xTitle, const char* yTitle) {
  const char* titles[] = {xTitle, yTitle, "ﾌｫﾝﾄ"};
  for (int k = 0; k < 3; ++k)
    t.controls.push_back({IDC_STATIC, ControlKind::kStatic, Cp(titles[k]), {numbersX + 30 * k, y, 28, 9}, 0});
}

DialogTemplate BuildCover() {
  DialogTemplate t = Base(settings_dialog_ids::kForm, "表紙フォーム作成", 329, 317);
  constexpr int kNumbersX = 228;
  AddColumnTitles(t, 5, kNumbersX, "X座標", "Y座標");
  const auto& layout = cover_form::Layout();
  for (int i = 0; i < cover_form::kItems; ++i) {
    // Rows are 12 units apart from 16, so the last of 22 items sits at 268, above the buttons at
    // 296.
    const int y = 16 + 12 * i;
    if (i == cover_form::DateLine) {
      auto& c = t.controls;
      c.push_back({IDC_STATIC, ControlKind::kStatic, Cp(kCoverLabels[i]), {7, y + 2, 44, 9}, 0});
      const int widths[4] = {26, 18, 18, 18};
      // The four date texts run left to right with gaps of 4: x = 52, 82, 104 and 126.
      for (int k = 0, x = 52; k < 4; x += widths[k] + 4, ++k)
        c.push_back({kDateIds[k], ControlKind::kEdit, {}, {x, y, widths[k], 12}, 0});
      for (int k = 0; k < 3; ++k) {
        const int id = k == 0 ? kCoverIds[i].x : k == 1 ? kCoverIds[i].y : kCoverIds[i].size;
        c.push_back({id, ControlKind::kEdit, {}, {kNumbersX + 30 * k, y, 24, 12}, kStyleNumber | kStyleRight});
      }
      continue;
    }
    AddRow(t, kCoverLabels[i], kCoverIds[i], layout[static_cast<size_t>(i)].text.width, y, kNumbersX);
  }
  t.controls.push_back({IDOK, ControlKind::kDefaultButton, "OK", {206, 296, 54, 14}, 0});
  t.controls.push_back({IDCANCEL, ControlKind::kButton, Cp("ｷｬﾝｾﾙ"), {266, 296, 54, 14}, 0});
  return t;
}

DialogTemplate BuildHeader() {
  DialogTemplate t = Base(settings_dialog_ids::kHedder, "ﾍｯﾀｰ､ﾌｯﾀｰ設定", 320, 174);
  constexpr int kNumbersX = 200;
  AddColumnTitles(t, 5, kNumbersX, "x座標", "y座標");
  const auto& layout = header_form::Layout();
  for (int group = 0; group < 2; ++group) {
    // The header group starts at 16 and the footer group at 82, each 60 high, with rows at top+12,
    // +27 and +42.
    const int top = 16 + 66 * group;
    t.controls.push_back({IDC_STATIC, ControlKind::kGroup, Cp(group == 0 ? "ﾍｯﾀｰ" : "ﾌｯﾀｰ"), {4, top, 312, 60}, 0});
    for (int r = 0; r < 3; ++r) {
      const int i = 3 * group + r;
      // The hidden page-position text is still exchanged, so its field is read and written back
      // like the others.
      AddRow(t, kHeaderLabels[i], kHeaderIds[i], layout[static_cast<size_t>(i)].text.width, top + 12 + 15 * r,
             kNumbersX, kHeaderIds[i].text == kPageTextId ? uint32_t{kStyleHidden} : uint32_t{0});
    }
  }
  t.controls.push_back({IDOK, ControlKind::kDefaultButton, "OK", {200, 152, 54, 14}, 0});
  t.controls.push_back({IDCANCEL, ControlKind::kButton, Cp("ｷｬﾝｾﾙ"), {260, 152, 54, 14}, 0});
  return t;
}

}  // namespace

const std::vector<FormFieldControl>& CoverFormControls() {
  static const std::vector<FormFieldControl> v = [] {
    std::vector<FormFieldControl> c = Controls(cover_form::Layout(), kCoverIds);
    // The date texts go after all layout controls, so their Fields are the last four.
    for (int k = 0; k < 4; ++k) c.push_back({kDateIds[k], cover_form::DateTexts()[static_cast<size_t>(k)]});
    return c;
  }();
  return v;
}

const std::vector<FormFieldControl>& HeaderFormControls() {
  static const std::vector<FormFieldControl> v = Controls(header_form::Layout(), kHeaderIds);
  return v;
}

const DialogTemplate& FormDialogTemplate() {
  static const DialogTemplate t = BuildCover();
  return t;
}

const DialogTemplate& HedderDialogTemplate() {
  static const DialogTemplate t = BuildHeader();
  return t;
}

// ---- the shared editor

CFormEditorDialog::CFormEditorDialog(const DialogTemplate& tmpl, const std::vector<FormFieldControl>& controls,
                                     int firstEdit)
    : CDialog(tmpl), Fields(controls.size()), controls_(controls), firstEdit_(firstEdit) {}

void CFormEditorDialog::DoDataExchange(CDataExchange& dx) {
  for (size_t i = 0; i < controls_.size(); ++i) {
    DDX_Text(dx, controls_[i].id, Fields[i]);
    DDV_MaxChars(dx, Fields[i], controls_[i].field.width);
  }
}

void CFormEditorDialog::OnShowWindow(bool show) {
  CDialog::OnShowWindow(show);
  if (ReadFormFields()) GotoDlgCtrl(firstEdit_);
}

bool CFormEditorDialog::ReadFormFields() {
  CDovDoc* doc = SettingsDocument();
  // Without an estimate edited_ stays empty and every field shows blank. OnOK then refuses with
  // its message, so nothing is written.
  edited_ = {};
  // An estimate whose file cannot be taken ends the dialog here, and OnShowWindow then skips
  // moving the focus.
  if (doc && !TakeEditedFile(*doc, Which(), edited_)) {
    EndDialog(IDCANCEL);
    return false;
  }
  const std::string_view text = ImageText(edited_.image);
  for (size_t i = 0; i < controls_.size(); ++i) Fields[i].assign(FieldTrimmed(text, controls_[i].field));
  UpdateData(false);
  return true;
}

std::string CFormEditorDialog::WriteFormRecord() {
  UpdateData(true);
  // The image read on show is the base, so bytes outside the fields keep what the file held.
  std::string image = edited_.image;
  // Bytes past the fields (the header form's 244..255) stay as the image held them.
  image.resize(RecordLength(), ' ');
  // The field area is blanked first so that a text shortened by the user leaves no old characters
  // behind it.
  std::fill(image.begin(), image.begin() + static_cast<long>(FieldsLength()), ' ');
  for (size_t i = 0; i < controls_.size(); ++i) PutField(image, controls_[i].field, Fields[i]);
  // A terminator follows the fields only when the record has room past them.
  if (FieldsLength() < RecordLength()) image[FieldsLength()] = '\0';
  return image;
}

void CFormEditorDialog::OnOK() {
  CDovDoc* doc = SettingsDocument();
  if (!doc) {
    MessageBox(settingsmsg::kNoEstimateForSettings, Buttons::kOk, Icon::kWarning);
    EndDialog(IDCANCEL);
    return;
  }
  // The estimate takes the form once its file holds it.
  if (!StoreEditedFile(*doc, Which(), edited_, WriteFormRecord())) return;
  Decode(*doc);
  CDialog::OnOK();
}

// ---- the two forms

CFormDialog::CFormDialog() : CFormEditorDialog(FormDialogTemplate(), CoverFormControls(), 1153) {}
// Only the decoder differs between the two forms; the template, control list and first focused
// edit come through the base constructor.
void CFormDialog::Decode(CDovDoc& doc) const { doc.DecodeCoverForm(); }

CHedderDialog::CHedderDialog() : CFormEditorDialog(HedderDialogTemplate(), HeaderFormControls(), 1142) {}
void CHedderDialog::Decode(CDovDoc& doc) const { doc.DecodeHeaderForm(); }

}  // namespace dov
