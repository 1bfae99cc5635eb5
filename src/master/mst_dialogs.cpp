/*
 * Builds the control layouts of three master dialogs, once each as function statics, and wires
 * their behaviour. The category-move dialog fills a tree from lines the caller sets and copies the
 * category number of a picked line into its number field. It closes on double click or Enter, and
 * its new-category button proposes one past the highest category. The two conversion dialogs share
 * one range header and only exchange and validate their fields.
 */
#include "master/mst_dialogs.h"

#include "platform/message.h"
#include "platform/number.h"

namespace dov {

using namespace mst_dialog_ids;

namespace {
using K = ControlKind;

// The style defaults to 0, so only the number edits and the right-aligned factor edit pass one.
DialogControl Ctl(int id, ControlKind kind, std::string_view utf8, DluRect r, uint32_t style = 0) {
  return {id, kind, Cp(utf8), r, style};
}
DialogControl Label(std::string_view utf8, DluRect r) { return Ctl(IDC_STATIC, K::kStatic, utf8, r); }

DialogTemplate Make(int id, std::string_view caption, int cx, int cy, std::vector<DialogControl> controls) {
  DialogTemplate t;
  t.resourceId = id;
  t.caption = Cp(caption);
  t.fontFace = Cp("ＭＳ ゴシック");
  t.fontPoints = 9;
  t.cx = cx;
  t.cy = cy;
  t.controls = std::move(controls);
  return t;
}

// This header is shared by both conversion dialogs: the intro line, the first and last category
// edits, and OK and Cancel at the right. Callers append their own rows from y 42 downward.
std::vector<DialogControl> RangeHead(std::string_view intro) {
  return {Label(intro, {10, 8, 160, 8}), Label("変換分類", {10, 26, 40, 8}),
          Ctl(IDC_FIRST, K::kEdit, "", {52, 24, 36, 13}, kStyleNumber), Label("～", {92, 26, 10, 8}),
          Ctl(IDC_LAST, K::kEdit, "", {104, 24, 36, 13}, kStyleNumber),
          Ctl(IDOK, K::kDefaultButton, "OK", {170, 7, 42, 14}), Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {170, 25, 42, 14})};
}

// The category number a tree line starts with; 0 for the root and the headings.
int CategoryOfLine(const std::string& text) { return text.size() >= 4 ? ReadInt(text.substr(0, 4)) : 0; }
}  // namespace

const DialogTemplate& BunMoveTemplate() {
  // The template is built on the first call and kept for the rest of the run, so the returned
  // reference stays valid.
  static const DialogTemplate t =
      Make(IDD_BUN_MOVE, "分類移動", 300, 240,
           {Ctl(IDC_TREE, K::kTree, "", {7, 7, 286, 200}), Label("分類", {7, 218, 20, 10}),
            Ctl(IDC_NUMBER, K::kEdit, "", {30, 216, 40, 13}, kStyleNumber),
            Ctl(IDC_NEW_BUN, K::kButton, "新分類", {90, 215, 50, 14}),
            Ctl(IDOK, K::kDefaultButton, "OK", {182, 215, 50, 14}),
            Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {243, 215, 50, 14})});
  return t;
}

const DialogTemplate& MtankaHenkanTemplate() {
  // An immediately invoked lambda lets the shared header be extended before the static is
  // initialised.
  static const DialogTemplate t = [] {
    std::vector<DialogControl> c = RangeHead("分類ごとに単価を一括変換します。");
    c.push_back(Label("掛け率", {10, 44, 40, 8}));
    c.push_back(Ctl(IDC_FACTOR, K::kEdit, "", {52, 42, 50, 13}, kStyleRight));
    c.push_back(Label("削除は 0を入力", {108, 44, 70, 8}));
    return Make(IDD_MTANKA_HENKAN, "単価変換、削除", 220, 66, std::move(c));
  }();
  return t;
}

const DialogTemplate& MsonotahenkanTemplate() {
  static const DialogTemplate t = [] {
    std::vector<DialogControl> c = RangeHead("分類ごとにその他率を一括変換します。");
    c.push_back(Label("その他１率", {10, 44, 50, 8}));
    c.push_back(Ctl(IDC_RATE1, K::kEdit, "", {62, 42, 36, 13}));
    c.push_back(Label("その他２率", {10, 62, 50, 8}));
    c.push_back(Ctl(IDC_RATE2, K::kEdit, "", {62, 60, 36, 13}));
    return Make(IDD_MSONOTA_HENKAN, "その他一括変換", 220, 84, std::move(c));
  }();
  return t;
}

// ---------------------------------------------------------------- 分類移動

CBunMoveDialog::CBunMoveDialog() : CDialog(BunMoveTemplate()) {
  // A selection change only copies the line's number, while a double click or Enter also accepts
  // the dialog.
  OnNotify(IDC_TREE, Notify::kSelChange, [this] { TakeSelection(); });
  const auto pick = [this] {
    TakeSelection();
    OnOK();
  };
  OnNotify(IDC_TREE, Notify::kDblClk, pick);
  OnNotify(IDC_TREE, Notify::kReturn, pick);
  // The field holds maxCategory + 1 when OnOK runs; for example, a highest category of 12 proposes
  // 13.
  OnNotify(IDC_NEW_BUN, Notify::kClicked, [this] {
    SetDlgItemInt(IDC_NUMBER, maxCategory + 1);
    OnOK();
  });
}

void CBunMoveDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, IDC_NUMBER, number);
  // A number outside 1 to 9999 fails validation.
  DDV_MinMaxInt(dx, number, 1, 9999);
}

bool CBunMoveDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Every label becomes a child of the single root, which is expanded so the labels show at once.
  const int root = TreeInsertItem(IDC_TREE, rootText);
  for (const std::string& label : labels) TreeInsertItem(IDC_TREE, label, root);
  TreeExpand(IDC_TREE, root);
  return true;
}

void CBunMoveDialog::OnShowWindow(bool /*show*/) {
  // Each showing resets the number to 1 before it is pushed to the field, and the tree is focused
  // last.
  number = 1;
  UpdateData(false);
  GotoDlgCtrl(IDC_NUMBER);
  GotoDlgCtrl(IDC_TREE);
}

void CBunMoveDialog::TakeSelection() {
  // A line whose first four characters read as 0 leaves the field unchanged, as the root, the
  // headings and any line shorter than four characters do.
  selectedText = TreeGetItemText(IDC_TREE, TreeGetSelectedItem(IDC_TREE));
  if (const int n = CategoryOfLine(selectedText)) SetDlgItemInt(IDC_NUMBER, n);
}

// ---------------------------------------------------------------- conversions

CMtankaHenkanDialog::CMtankaHenkanDialog() : CDialog(MtankaHenkanTemplate()) {}

void CMtankaHenkanDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, IDC_FIRST, first);
  // Both ends must lie in 1 to 999, and their order is not checked here.
  DDV_MinMaxInt(dx, first, 1, 999);
  DDX_Text(dx, IDC_LAST, last);
  DDV_MinMaxInt(dx, last, 1, 999);
  DDX_Text(dx, IDC_FACTOR, factor);
  // The factor is accepted from 0 to 10, and the label beside the field offers 0 for deletion.
  DDV_MinMaxDouble(dx, factor, 0, 10);
}

// Showing only pushes the members' current values into the fields.
void CMtankaHenkanDialog::OnShowWindow(bool /*show*/) { UpdateData(false); }

CMsonotahenkanDialog::CMsonotahenkanDialog() : CDialog(MsonotahenkanTemplate()) {}

void CMsonotahenkanDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, IDC_FIRST, first);
  DDV_MinMaxInt(dx, first, 1, 999);
  DDX_Text(dx, IDC_LAST, last);
  DDV_MinMaxInt(dx, last, 1, 999);
  DDX_Text(dx, IDC_RATE1, rate1);
  // The rates are kept as text of at most four characters each, with no numeric check.
  DDV_MaxChars(dx, rate1, 4);
  DDX_Text(dx, IDC_RATE2, rate2);
  DDV_MaxChars(dx, rate2, 4);
}

void CMsonotahenkanDialog::OnShowWindow(bool /*show*/) { UpdateData(false); }

}  // namespace dov
