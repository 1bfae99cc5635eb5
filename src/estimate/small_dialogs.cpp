/*
 * Builds five small estimate dialogs from in-code templates and binds their controls: a
 * calculator, a row copy/move range, a summary-level choice, an item-move target and a unit
 * picker. Each template is built once, on first use, in a function-local static that the dialog's
 * constructor hands to CDialog. The calculator keeps accumulator, operand, pendingOp and entering
 * across button clicks and keypad keys. An operator stores the shown number and blanks the
 * display, and Evaluate applies the pending operator and shows the result. The item-move dialog
 * lists the items of estimateGlobals.CurrentDovDoc and closes with the chosen item number.
 */
#include "estimate/small_dialogs.h"

#include <cmath>

#include "estimate/dov_doc.h"
#include "platform/dialog_layout.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/window.h"

namespace dov {

using namespace small_dialog_ids;

namespace {

using dlg::Ctl;
using dlg::Make;

// Numeric-keypad operator keys.
constexpr int VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DIVIDE = 0x6F;
}  // namespace

// ---------------------------------------------------------------- templates

const DialogTemplate& CalcDialogTemplate() {
  static const DialogTemplate t = [] {
    using K = ControlKind;
    std::vector<DialogControl> c;
    // The display is right-aligned; DoDataExchange limits it to 10 characters, the width of the
    // result format.
    c.push_back(Ctl(IDC_DISPLAY, K::kEdit, "", {7, 7, 77, 13}, kStyleRight));
    c.push_back(Ctl(IDC_STATIC, K::kStatic, "     '    '    '", {7, 21, 77, 8}, kStyleRight));
    // Four columns of buttons, five rows.
    struct B {
      int id;
      const char* text;
    };
    // IDC_DIGIT1 + n is the button for digit n + 1, the same mapping the constructor wires up.
    const B rows[5][4] = {
        {{IDC_DIGIT1 + 6, "7"}, {IDC_DIGIT1 + 7, "8"}, {IDC_DIGIT1 + 8, "9"}, {IDC_DIVIDE, "÷"}},
        {{IDC_DIGIT1 + 3, "4"}, {IDC_DIGIT1 + 4, "5"}, {IDC_DIGIT1 + 5, "6"}, {IDC_TIMES, "×"}},
        {{IDC_DIGIT1, "1"}, {IDC_DIGIT1 + 1, "2"}, {IDC_DIGIT1 + 2, "3"}, {IDC_MINUS, "－"}},
        {{IDC_DIGIT0, "0"}, {IDC_DIGIT00, "00"}, {IDC_POINT, "・"}, {IDC_PLUS, "＋"}},
        {{IDC_AC, "AC"}, {IDC_C, "C"}, {IDC_EQUALS, "＝"}, {IDOK, "OK"}},
    };
    // Button k of row r sits at x 7 + 20k, y 32 + 13r. The OK button (row 4, column 3) lands at
    // 67, 84 and ends at 96, inside the dialog's height of 99. Only OK is the default button.
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 4; ++k)
        c.push_back(Ctl(rows[r][k].id, rows[r][k].id == IDOK ? K::kDefaultButton : K::kButton, rows[r][k].text,
                        {7 + 20 * k, 32 + 13 * r, 18, 12}));
    return Make(IDD_CALC, "電卓", 91, 99, std::move(c));
  }();
  return t;
}

const DialogTemplate& CopyDialogTemplate() {
  static const DialogTemplate t = [] {
    using K = ControlKind;
    return Make(IDD_COPY, "行複写・移動", 180, 84,
                {Ctl(IDC_STATIC, K::kStatic, "複数行の複写・移動をします。", {10, 8, 160, 10}),
                 Ctl(IDC_STATIC, K::kStatic, "開始行", {10, 27, 36, 10}),
                 Ctl(IDC_DISPLAY, K::kEdit, "", {50, 25, 40, 13}, kStyleNumber),
                 Ctl(IDC_STATIC, K::kStatic, "終了行", {10, 45, 36, 10}),
                 Ctl(IDC_END_ROW, K::kEdit, "", {50, 43, 40, 13}, kStyleNumber),
                 Ctl(IDC_MOVE_ROWS, K::kCheck, "行を移動する", {10, 64, 90, 10}),
                 Ctl(IDOK, K::kDefaultButton, "OK", {120, 24, 50, 14}),
                 Ctl(IDCANCEL, K::kButton, "キャンセル", {120, 42, 50, 14})});
  }();
  return t;
}

const DialogTemplate& KoumokuDialogTemplate() {
  static const DialogTemplate t = [] {
    using K = ControlKind;
    return Make(IDD_KOUMOKU, "項目作成", 186, 94,
                {Ctl(IDC_STATIC, K::kStatic, "この項目以降の項目の集計を", {10, 7, 120, 10}),
                 Ctl(IDC_STATIC, K::kStatic, "挿入して作成します", {10, 18, 120, 10}),
                 Ctl(IDC_SAIMOKU, K::kCheck, "細目の集計作成", {14, 34, 100, 10}),
                 Ctl(IDC_SHOU, K::kCheck, "小項目の集計作成", {14, 47, 100, 10}),
                 Ctl(IDC_CHUU, K::kCheck, "中項目の集計作成", {14, 60, 100, 10}),
                 Ctl(IDC_DAI, K::kCheck, "大項目の集計作成", {14, 73, 100, 10}),
                 Ctl(IDOK, K::kDefaultButton, "OK", {128, 32, 50, 14}),
                 Ctl(IDCANCEL, K::kButton, "キャンセル", {128, 50, 50, 14})});
  }();
  return t;
}

const DialogTemplate& MoveDialogTemplate() {
  static const DialogTemplate t = [] {
    using K = ControlKind;
    return Make(IDD_MOVE, "項目移動", 490, 247,
                {Ctl(IDC_ITEM_LIST, K::kListView, "", {7, 7, 476, 200}),
                 Ctl(IDC_STATIC, K::kStatic, "項目", {7, 218, 20, 10}),
                 Ctl(IDC_TARGET_ITEM, K::kEdit, "", {30, 216, 40, 13}, kStyleNumber),
                 Ctl(IDC_NEW_ITEM, K::kButton, "新項目", {90, 215, 50, 14}),
                 Ctl(IDOK, K::kDefaultButton, "OK", {372, 215, 50, 14}),
                 Ctl(IDCANCEL, K::kButton, "キャンセル", {433, 215, 50, 14})});
  }();
  return t;
}

const DialogTemplate& TanniDialogTemplate() {
  static const DialogTemplate t = [] {
    using K = ControlKind;
    return Make(IDD_TANNI, "単位入力", 130, 64,
                {Ctl(IDC_UNIT, K::kCombo, "", {10, 10, 56, 90}),
                 Ctl(IDOK, K::kDefaultButton, "OK", {74, 9, 48, 14}),
                 Ctl(IDCANCEL, K::kButton, "キャンセル", {74, 27, 48, 14})});
  }();
  return t;
}

// ---------------------------------------------------------------- calculator

CCalcDialog::CCalcDialog() : CDialog(CalcDialogTemplate()) {
  static const char* const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  // List index i maps to IDC_DIGIT1 + i and appends digits[i], matching the template's layout.
  for (int i = 0; i < 9; ++i) OnNotify(IDC_DIGIT1 + i, Notify::kClicked, [this, i] { Digit(digits[i]); });
  OnNotify(IDC_DIGIT0, Notify::kClicked, [this] { Digit("0"); });
  OnNotify(IDC_DIGIT00, Notify::kClicked, [this] { Digit("00"); });
  OnNotify(IDC_POINT, Notify::kClicked, [this] { Digit("."); });
  OnNotify(IDC_PLUS, Notify::kClicked, [this] { Operator('+'); });
  OnNotify(IDC_MINUS, Notify::kClicked, [this] { Operator('-'); });
  OnNotify(IDC_TIMES, Notify::kClicked, [this] { Operator('*'); });
  OnNotify(IDC_DIVIDE, Notify::kClicked, [this] { Operator('/'); });
  // AC and C only set a marker; the next Evaluate zeroes the accumulator for 'a' or the operand
  // for 'c'.
  OnNotify(IDC_AC, Notify::kClicked, [this] { pendingOp = 'a'; });
  OnNotify(IDC_C, Notify::kClicked, [this] { pendingOp = 'c'; });
  OnNotify(IDC_EQUALS, Notify::kClicked, [this] { Evaluate(); });
}

void CCalcDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, IDC_DISPLAY, display);
  DDV_MaxChars(dx, display, 10);
}

bool CCalcDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Focus is placed on the display by hand, so false is returned to keep it there.
  GotoDlgCtrl(IDC_DISPLAY);
  return false;
}

std::string CCalcDialog::Display() const { return GetDlgItemText(IDC_DISPLAY); }

void CCalcDialog::Show(const std::string& text) {
  // Keeps the bound display member and the control in step.
  display = text;
  SetDlgItemText(IDC_DISPLAY, text);
}

void CCalcDialog::Digit(const char* text) {
  std::string shown = Display();
  // After Evaluate, entering is 0, so the first digit replaces the shown result instead of being
  // appended to it; later digits append.
  if (entering == 0) {
    shown.clear();
    entering = 1;
  }
  Show(shown + text);
}

void CCalcDialog::Operator(char op) {
  // Takes the shown number as the left operand; the display is blanked so the right operand is
  // typed into an empty field, e.g. "12" then + leaves accumulator 12.
  accumulator = ReadNumber(Display());
  pendingOp = op;
  Show("");
  GotoDlgCtrl(IDC_DISPLAY);
}

void CCalcDialog::Evaluate() {
  if (pendingOp != 0) {
    // The right operand is what the display holds now: with 12 stored and + pending, typing 3 and
    // evaluating gives 15.
    operand = ReadNumber(Display());
    switch (pendingOp) {
      case '+': accumulator += operand; break;
      case '-': accumulator -= operand; break;
      case '*': accumulator *= operand; break;
      // Division by zero shows 0, never an infinite or undefined result.
      case '/': accumulator = operand == 0 ? 0 : accumulator / operand; break;
      case 'a': accumulator = 0; break;
      case 'c': operand = 0; break;
      default: break;
    }
    // An infinite or NaN result, as from overflow, is replaced by 0, like a division by zero.
    if (!std::isfinite(accumulator)) accumulator = 0;
    // Shown as a whole number right-aligned in 10 characters: 10 / 3 shows as nine blanks and 3.
    Show(Format("%10.0f", accumulator));
  }
  pendingOp = 0;
  // Runs with or without a pending operator: the display is read back into accumulator and
  // rewritten in the same format, so a typed number is reformatted too.
  accumulator = ReadNumber(Display());
  Show(Format("%10.0f", accumulator));
  entering = 0;
  GotoDlgCtrl(IDC_DISPLAY);
  SetEditSel(IDC_DISPLAY, 0, -1);
}

void CCalcDialog::OnOK() {
  // Evaluates first, so a pending operation is applied before the dialog closes.
  Evaluate();
  CDialog::OnOK();
}

bool CCalcDialog::PreTranslateKey(int vk, int /*flags*/) {
  switch (vk) {
    // Keypad operators are handled here and return true, so they are not typed into the display as
    // characters.
    case VK_ADD: Operator('+'); return true;
    case VK_SUBTRACT: Operator('-'); return true;
    case VK_MULTIPLY: Operator('*'); return true;
    case VK_DIVIDE: Operator('/'); return true;
    case VK_RETURN:
      // Evaluate, then Enter's own handling: OK from the display, the button from a button.
      Evaluate();
      return false;
    default: return false;
  }
}

// ---------------------------------------------------------------- row copy

CCopyDialog::CCopyDialog() : CDialog(CopyDialogTemplate()) {}

void CCopyDialog::DoDataExchange(CDataExchange& dx) {
  // The start row is bound to IDC_DISPLAY, the id the template gives its first edit; both rows
  // must lie in 1..999.
  DDX_Text(dx, IDC_DISPLAY, startRow);
  DDV_MinMaxInt(dx, startRow, 1, 999);
  DDX_Text(dx, IDC_END_ROW, endRow);
  DDV_MinMaxInt(dx, endRow, 1, 999);
  DDX_Check(dx, IDC_MOVE_ROWS, moveRows);
}

// ---------------------------------------------------------------- summary level

CKoumokuDialog::CKoumokuDialog() : CDialog(KoumokuDialogTemplate()) {
  // All four check boxes route to Choose, which makes them behave as a single choice.
  for (int id : {IDC_SAIMOKU, IDC_SHOU, IDC_CHUU, IDC_DAI}) OnNotify(id, Notify::kClicked, [this, id] { Choose(id); });
}

void CKoumokuDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, IDC_SAIMOKU, saimoku);
  DDX_Check(dx, IDC_SHOU, shouKoumoku);
  DDX_Check(dx, IDC_CHUU, chuuKoumoku);
  DDX_Check(dx, IDC_DAI, daiKoumoku);
}

void CKoumokuDialog::Choose(int id) {
  // Only the clicked box is set and the other three are cleared, then all are written to the
  // controls; clicking a checked box leaves it checked.
  saimoku = id == IDC_SAIMOKU;
  shouKoumoku = id == IDC_SHOU;
  chuuKoumoku = id == IDC_CHUU;
  daiKoumoku = id == IDC_DAI;
  UpdateData(false);
}

// ---------------------------------------------------------------- item move

CMoveDialog::CMoveDialog() : CDialog(MoveDialogTemplate()) {
  OnNotify(IDC_NEW_ITEM, Notify::kClicked, [this] { NewItem(); });
  OnNotify(IDC_ITEM_LIST, Notify::kDblClk, [this] { PickRow(); });
  OnNotify(IDC_ITEM_LIST, Notify::kReturn, [this] { PickRow(); });
}

void CMoveDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, IDC_TARGET_ITEM, targetItem);
  DDV_MinMaxInt(dx, targetItem, 1, 999);
}

bool CMoveDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  static const struct {
    const char* title;
    int width;
    Align align;
  } columns[] = {{"項目", 80, Align::kLeft},
                 {"記号", 80, Align::kLeft},
                 {"　　　　品　　　　　　名", 540, Align::kLeft},
                 {"　　　　規　　　　　　格", 540, Align::kLeft},
                 {"金額１", 200, Align::kRight},
                 {"金額２", 200, Align::kRight}};
  // Offset and width of each column's slice of the item name: 4 + 4 + 30 + 30 + 12 + 12, covering
  // characters 0..91 back to back.
  static const int cuts[6][2] = {{0, 4}, {4, 4}, {8, 30}, {38, 30}, {68, 12}, {80, 12}};
  for (int c = 0; c < 6; ++c) ListInsertColumn(IDC_ITEM_LIST, c, Cp(columns[c].title), columns[c].width, columns[c].align);
  ListSetExtendedStyle(IDC_ITEM_LIST, true, true);
  // With no current document, the list stays empty.
  if (const CDovDoc* doc = estimateGlobals.CurrentDovDoc) {
    // Items are numbered from 1 in the dialog and from 0 in GetItemNameField; listing stops at
    // itemCount or at kItemLists, whichever comes first. PickRow takes the selection + 1 as the
    // item number.
    for (int item = 1; item <= doc->itemCount && item <= CDovDoc::kItemLists; ++item) {
      const int row = ListAddString(IDC_ITEM_LIST, doc->GetItemNameField(item - 1, cuts[0][0], cuts[0][1]));
      for (int c = 1; c < 6; ++c)
        ListSetCell(IDC_ITEM_LIST, row, c, doc->GetItemNameField(item - 1, cuts[c][0], cuts[c][1]));
    }
  }
  GotoDlgCtrl(IDC_ITEM_LIST);
  return false;
}

void CMoveDialog::NewItem() {
  const CDovDoc* doc = estimateGlobals.CurrentDovDoc;
  // One past the last item means a new item: with 7 items the target is 8, and OK runs at once.
  targetItem = (doc ? doc->itemCount : 0) + 1;
  SetDlgItemInt(IDC_TARGET_ITEM, targetItem);
  OnOK();
}

void CMoveDialog::PickRow() {
  // The picked list row becomes item row + 1 and is written into the edit before OK runs.
  targetItem = ListGetCurSel(IDC_ITEM_LIST) + 1;
  SetDlgItemInt(IDC_TARGET_ITEM, targetItem);
  GotoDlgCtrl(IDC_TARGET_ITEM);
  OnOK();
}

// ---------------------------------------------------------------- unit picker

CTanniDialog::CTanniDialog() : CDialog(TanniDialogTemplate()) {}

void CTanniDialog::DoDataExchange(CDataExchange& dx) {
  DDX_CBString(dx, IDC_UNIT, unit);
  // A unit is at most 4 characters.
  DDV_MaxChars(dx, unit, 4);
}

void CTanniDialog::OnShowWindow(bool /*show*/) {
  // Each time the window is shown, the unit resets to 式 and the 16 choices are added to the combo
  // list.
  unit = Cp("式");
  SetDlgItemText(IDC_UNIT, unit);
  static const char* const units[] = {"ケ", "ヶ", "個", "本", "台", "枚", "基", "面",
                                      "式", "組", "ヶ所", "箇所", "ｍ", "㎡", "ｍ2", "ｍ3"};
  for (const char* u : units) ComboAddString(IDC_UNIT, Cp(u));
}

}  // namespace dov
